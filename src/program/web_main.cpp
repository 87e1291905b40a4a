// The browser's front end: the library's calls on the argument the page passes, with the
// texts handed back to the page instead of written to a descriptor.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "pllcfg/pllcfg.h"
#include "program/diagnostics.h"
#include "program/formatted.h"

namespace {

// Copies `text` into `out` as a C string of at most `capacity` bytes.
void copy_out(const std::string& text, char* out, int capacity) {
  if (capacity <= 0) return;
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(capacity) - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

pllcfg_result solved(const char* argument, int best) {
  pllcfg_result result;
  pllcfg_result_init(&result);
  pllcfg_solve(argument, std::strlen(argument), best != 0 ? PLLCFG_PLAN_BEST : PLLCFG_PLAN_CONTRACT,
               &result);
  return result;
}

}  // namespace

// What `pllcfg ARGUMENT` or, with `best`, `pllcfg --best ARGUMENT` prints for one
// argument: its standard output, CR LF line ends included, into `out`, and its warning
// for unread text (with the line feed it ends in on standard error) into `err`, each as
// a C string of at most `capacity` bytes; returns the exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int page_run(const char* argument, int best, char* out, char* err,
                                             int capacity) {
  const pllcfg_result result = solved(argument, best);
  std::string warning = unread_warning(result);
  if (!warning.empty()) warning += '\n';
  copy_out(formatted(pllcfg_format_report, result), out, capacity);
  copy_out(warning, err, capacity);
  return pllcfg_exit_status(result.status);
}

// The record `pllcfg --json [--best]` prints for `argument`, with its line feed, into
// `out` as above; returns its status.
extern "C" EMSCRIPTEN_KEEPALIVE int page_json(const char* argument, int best, char* out,
                                              int capacity) {
  const pllcfg_result result = solved(argument, best);
  copy_out(formatted(pllcfg_format_json, result), out, capacity);
  return pllcfg_exit_status(result.status);
}
