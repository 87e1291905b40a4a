// The library's formatting calls, for the front ends: whole texts, however long.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "pllcfg/pllcfg.h"

using format_call = pllcfg_status (*)(const pllcfg_result*, char*, std::size_t, std::size_t*);

// The text `format` (pllcfg_format_report or pllcfg_format_json) gives for `result`.
// Most fit a buffer on the stack; a long argument's record (up to 6 bytes of JSON a
// byte) gets one from the heap. Empty when the call refuses the result.
std::string formatted(format_call format, const pllcfg_result& result);

// Whether the program says the message of `status` on standard error, and nothing on
// standard output: a frequency written as a ratio and refused. The messages the register
// contract prints keep their place on standard output, with --best too.
inline bool said_on_standard_error(pllcfg_status status) { return status == PLLCFG_BAD_RATIO; }

// The warnings for standard error, one a line (pllcfg_format_warning): what was not read,
// and an f3 chosen on a board with no upper limit; empty when there is neither.
//   pllcfg: warning: read "8,13" as 8 MHz; ",13" was not read
std::string program_warnings(const pllcfg_result& result);

// Why `board` is refused for `plan`, naming the option, its value and what is wrong with
// it (pllcfg_format_board_error); empty for a board taken.
std::string board_error(const pllcfg_board* board, pllcfg_plan plan);

// What the program gives for one frequency text with `plan` (and `board`), as `pllcfg
// [--best [board]] TEXT` and `pllcfg --json [--best [board]] TEXT` do: for the front ends
// that hand the texts to another language (the JavaScript module). A board refused
// prints nothing on standard output, with --json too, and its message on standard error.
struct program_texts {
  int exit_status;
  std::string printed;  // on standard output: the report or message, CR LF line ends
  std::string warning;  // on standard error, without its line feed; empty when all was read
  std::string record;   // the --json record, without its line feed; empty for a board refused
};
program_texts program_texts_for(const char* text, std::size_t length, pllcfg_plan plan,
                                const pllcfg_board* board = nullptr);

// What `pllcfg [--json] --check [board] WORDS... TEXT` gives for the dividers' NAME=VALUE
// words (read_divider_words), as program_texts_for does for a plan. A board or words
// refused print nothing, with --json too: no record, and their message (without the
// program's hint) as the warning.
program_texts check_texts_for(const char* text, std::size_t length, const pllcfg_board* board,
                              const std::vector<std::string>& words);

// The trade-off for one frequency text on `board` (pllcfg_trade_off), every set of it,
// highest f3 first; for a text or board refused, or a window without a set, the one
// record that says so, whose status is not PLLCFG_OK.
std::vector<pllcfg_result> trade_off_records(const char* text, std::size_t length,
                                             const pllcfg_board* board);

// Texts handed on to `write` in pieces of about 64 KiB: a front of tens of thousands of
// sets is written in few calls and never held whole. flush() hands on the rest.
class piece_writer {
 public:
  explicit piece_writer(std::function<void(std::string_view)> write) : write_(std::move(write)) {}
  void add(std::string_view text) {
    piece_ += text;
    if (piece_.size() >= PIECE) flush();
  }
  void flush() {
    if (!piece_.empty()) write_(piece_);
    piece_.clear();
  }

 private:
  static constexpr std::size_t PIECE = 1 << 16;
  std::function<void(std::string_view)> write_;
  std::string piece_;
};

// What `pllcfg --best --trade-off TEXT` prints for those records: the table, or the
// report's message for the one record that says why there is none; handed to `write` a
// piece at a time, so that a front of tens of thousands of sets is not held whole.
void print_trade_off(const std::vector<pllcfg_result>& records,
                     const std::function<void(std::string_view)>& write);
std::string trade_off_printed(const std::vector<pllcfg_result>& records);
