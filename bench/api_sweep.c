/* The C call per frequency, for bench/python_sweep.py to show beside the Python package:
 * reads one frequency text a line from standard input and prints, for each plan, the
 * fastest of ROUNDS rounds of pllcfg_solve over all of them, in microseconds a frequency.
 *   pllcfg_api_sweep [ROUNDS] < texts */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "pllcfg/pllcfg.h"

static double seconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return (double)now.tv_sec + (double)now.tv_nsec * 1e-9;
}

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? atoi(argv[1]) : 5;
  size_t count = 0, room = 1024;
  char(*texts)[64] = malloc(room * sizeof *texts);
  while (texts != NULL && fgets(texts[count], sizeof texts[count], stdin) != NULL) {
    texts[count][strcspn(texts[count], "\n")] = '\0';
    if (++count == room) texts = realloc(texts, (room *= 2) * sizeof *texts);
  }
  if (texts == NULL || count == 0) return 1;
  const char* names[2] = {"contract", "best"};
  for (int plan = 0; plan < 2; ++plan) {
    double best = 1e30;
    for (int round = 0; round < rounds; ++round) {
      const double started = seconds();
      for (size_t i = 0; i < count; ++i) {
        pllcfg_result r;
        pllcfg_result_init(&r);
        pllcfg_solve(texts[i], strlen(texts[i]), (pllcfg_plan)plan, &r);
      }
      const double took = seconds() - started;
      if (took < best) best = took;
    }
    printf("%s %.3f\n", names[plan], best / (double)count * 1e6);
  }
  free(texts);
  return 0;
}
