// The browser's front end: the same command line, run on the argument the page passes,
// with the text captured for the page to show instead of written to a descriptor.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "command_line.h"
#include "console.h"
#include "json_lines.h"

namespace {

// Copies `text` into `out` as a C string of at most `capacity` bytes.
void copy_out(const std::string& text, char* out, int capacity) {
  if (capacity <= 0) return;
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(capacity) - 1);
  std::memcpy(out, text.data(), length);
  out[length] = '\0';
}

plan_kind kind_of(int best) { return best != 0 ? plan_kind::best : plan_kind::contract; }

}  // namespace

// Runs the program on `argument` (one argument, as the shell would pass it; nullptr for
// none), as `pllcfg ARGUMENT` or, with `best`, `pllcfg --best ARGUMENT`; copies what it
// prints, CR LF line ends included, into `out`, and what it says on standard error into
// `err`, each as a C string of at most `capacity` bytes; returns the exit status.
extern "C" EMSCRIPTEN_KEEPALIVE int pllcfg_run(const char* argument, int best, char* out, char* err,
                                               int capacity) {
  std::string printed, said;
  console_capture(&printed);
  console_capture_diagnostics(&said);
  int status;
  if (best != 0 && argument != nullptr) {
    status = run_text_form(argument, plan_kind::best);
  } else {
    const char* argv[] = {"pllcfg", argument, nullptr};
    status = run_command_line(argument != nullptr ? 2 : 1, argv);
  }
  console_capture(nullptr);
  console_capture_diagnostics(nullptr);
  copy_out(printed, out, capacity);
  copy_out(said, err, capacity);
  return status;
}

// The record `pllcfg --json [--best]` prints for `argument`, with its line feed, into
// `out` as above; returns its status.
extern "C" EMSCRIPTEN_KEEPALIVE int pllcfg_json(const char* argument, int best, char* out,
                                                int capacity) {
  const json_record record = frequency_record(argument, kind_of(best));
  copy_out(record.line + "\n", out, capacity);
  return record.status;
}
