// The best plan timed in-process as the scans time it: the least of several calls, so
// that a burst of another process's work on the machine does not count.
#pragma once

#include <algorithm>
#include <chrono>
#include <string>

#include "pllcfg/pllcfg.h"

// The least time of `calls` calls of the best plan for `text` on `board`, in
// microseconds; the last call's status into `status` when it is given.
inline double least_solve_microseconds(const std::string& text, const pllcfg_board& board,
                                       int calls, pllcfg_status* status = nullptr) {
  double best = 1e30;
  for (int k = 0; k < calls; ++k) {
    pllcfg_result r;
    pllcfg_result_init(&r);
    const auto start = std::chrono::steady_clock::now();
    pllcfg_solve_board(text.c_str(), text.size(), PLLCFG_PLAN_BEST, &board, &r);
    const std::chrono::duration<double, std::micro> took = std::chrono::steady_clock::now() - start;
    best = std::min(best, took.count());
    if (status != nullptr) *status = r.status;
  }
  return best;
}
