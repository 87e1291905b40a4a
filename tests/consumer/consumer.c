/* A C99 program on the installed library, as a user's would be: a few frequencies, each
 * status family, and what only C can pass (a plan no enumerator names). */
#include <pllcfg/pllcfg.h>
#include <stdio.h>
#include <string.h>

static int failures = 0;

/* Each failed check is printed to standard error and counted, and the checks go on, so one run
   reports every failure. */
static void expect(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "consumer: failed: %s\n", what);
    ++failures;
  }
}

/* The library takes the text with a length, so strlen supplies it here. */
static pllcfg_status solve(const char* text, pllcfg_plan plan, pllcfg_result* r) {
  return pllcfg_solve(text, strlen(text), plan, r);
}

int main(void) {
  pllcfg_result r;
  char text[1024];
  size_t length = 0;
  /* The record must be set up before the first check, which expects it to read as not solved. */
  pllcfg_result_init(&r);

  /* A NULL text is refused, the record stays unsolved, and formatting an unsolved record returns
     that status too. */
  expect(r.status == PLLCFG_NOT_SOLVED &&
             pllcfg_solve(NULL, 4, PLLCFG_PLAN_CONTRACT, &r) == PLLCFG_INVALID_ARGUMENT &&
             r.status == PLLCFG_NOT_SOLVED &&
             pllcfg_format_report(&r, text, sizeof text, &length) == PLLCFG_NOT_SOLVED,
         "a record that was never solved does not read or format as solved");
  expect(solve("8.13", PLLCFG_PLAN_CONTRACT, &r) == PLLCFG_OK, "8.13 is solved");
  expect(r.N1 == 600 && r.N2_LS == 574350 && r.N31 == 3829 && r.N32 == 53825, "8.13's dividers");
  /* Report lines end in CR LF, and the length written out must equal strlen of the text. */
  expect(pllcfg_format_report(&r, text, sizeof text, &length) == PLLCFG_OK &&
             strstr(text, "\r\n\rN32=53825\r\n") != NULL && length == strlen(text),
         "8.13's report");
  expect(solve("8.13", PLLCFG_PLAN_BEST, &r) == PLLCFG_OK && r.N31 == 542 && r.N32 == 7619,
         "--best 8.13");
  expect(pllcfg_format_json(&r, text, sizeof text, NULL) == PLLCFG_OK &&
             strncmp(text, "{\"argument\":\"8.13\",\"status\":0,\"plan\":\"best\"", 43) == 0,
         "--best 8.13's JSON record");
  /* No solution maps to exit status 1, and a frequency above the range to 2. */
  expect(solve("0.0095", PLLCFG_PLAN_CONTRACT, &r) == PLLCFG_NO_N2_SOLUTION &&
             pllcfg_exit_status(r.status) == 1 &&
             strcmp(r.message, "No N2 solution found for freq  0.0094999997") == 0,
         "0.0095 has no solution");
  expect(solve("808.00004", PLLCFG_PLAN_CONTRACT, &r) == PLLCFG_ABOVE_RANGE &&
             pllcfg_exit_status(r.status) == 2,
         "808.00004 is refused");
  /* Reading stops at the comma: 8 is solved, and the 3 bytes ",13" come back as unread. */
  expect(solve("8,13", PLLCFG_PLAN_CONTRACT, &r) == PLLCFG_OK && r.unread_length == 3 &&
             strncmp(r.unread, ",13", 3) == 0,
         "8,13 leaves ,13 unread");
  /* The cast gives a plan value the enumeration lacks, and N1 reads 0 because the earlier solution
     was cleared. */
  expect(pllcfg_solve("8.13", 4, (pllcfg_plan)7, &r) == PLLCFG_INVALID_ARGUMENT &&
             r.status == PLLCFG_NOT_SOLVED && r.N1 == 0,
         "an unknown plan is refused, and the record's earlier solution cleared");
  /* This solves again so the small-buffer check starts from a solved record. */
  solve("8.13", PLLCFG_PLAN_CONTRACT, &r);
  expect(pllcfg_format_report(&r, text, 4, &length) == PLLCFG_BUFFER_TOO_SMALL && text[0] == 0,
         "a small buffer gets an empty string");
  expect(pllcfg_version_number() == PLLCFG_VERSION_NUMBER &&
             strcmp(pllcfg_version_string(), PLLCFG_VERSION_STRING) == 0,
         "the library is the header's version");

  printf("consumer: %s, library %s\n", failures == 0 ? "every check passed" : "checks failed",
         pllcfg_version_string());
  /* The exit status is 0 only if every check passed. */
  return failures == 0 ? 0 : 1;
}
