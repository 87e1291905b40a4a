/* A program built against the header of the first 1.4.0, kept here as it was released:
 * a program of any 1.x must run unchanged against every later library of major version 1,
 * shared or static. Its record is the first version's, 304 bytes on x86-64; the library
 * must fill that much of it and not a byte more, and read nothing past it. */
#include <stdio.h>
#include <string.h>

#include "pllcfg-1.4.0.h"

static int failures = 0;

static void expect(int ok, const char* what) {
  if (!ok) {
    fprintf(stderr, "first_release: failed: %s\n", what);
    ++failures;
  }
}

/* The record with a guard after it that no call may write. */
struct guarded {
  pllcfg_result r;
  unsigned char after[64];
};

static int guard_intact(const struct guarded* g) {
  size_t k;
  for (k = 0; k < sizeof g->after; ++k) {
    if (g->after[k] != 0xA5) return 0;
  }
  return 1;
}

int main(void) {
  static const pllcfg_plan plans[2] = {PLLCFG_PLAN_CONTRACT, PLLCFG_PLAN_BEST};
  char text[2048];
  size_t length = 0;
  int k;
  for (k = 0; k < 2; ++k) {
    struct guarded g;
    memset(&g, 0xA5, sizeof g);
    memset(&g.r, 0, sizeof g.r); /* as 1.4.0's README set a record up */
    g.r.size = sizeof g.r;
    expect(pllcfg_solve("8.13", 4, plans[k], &g.r) == PLLCFG_OK, "8.13 solves");
    expect(g.r.N32 == (plans[k] == PLLCFG_PLAN_CONTRACT ? 53825u : 7619u), "8.13's N32");
    expect(pllcfg_format_report(&g.r, text, sizeof text, &length) == PLLCFG_OK &&
               strstr(text, "\n\rN1=600\r\n") != NULL,
           "the report");
    expect(pllcfg_format_json(&g.r, text, sizeof text, &length) == PLLCFG_OK &&
               strstr(text, "\"N1\":600,") != NULL && strstr(text, "typed") == NULL,
           "the record, with no field its size does not hold");
    expect(pllcfg_solve("900", 3, plans[k], &g.r) == PLLCFG_ABOVE_RANGE &&
               strstr(g.r.message, "808 MHz") != NULL,
           "a frequency out of range");
    expect(guard_intact(&g), "nothing written past the record");
  }
  printf("a record of %u bytes, as the first 1.4.0 declared it, against library %s: %s\n",
         (unsigned)sizeof(pllcfg_result), pllcfg_version_string(), failures ? "FAILED" : "ok");
  return failures != 0;
}
