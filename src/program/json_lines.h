// The form for scripts: one JSON object per frequency, one per line (JSON Lines).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "pllcfg/pllcfg.h"

// What one frequency argument gives, judged alone as the text form of its plan judges
// it: that form's exit status, and the JSON object (one line, no line end) with the
// argument, the status, and either every value of the solution or the message.
struct json_record {
  int status;
  std::string line;
};
json_record frequency_record(std::string_view argument, pllcfg_plan plan = PLLCFG_PLAN_CONTRACT,
                             const pllcfg_board* board = nullptr);

// The longest line of standard input that is read as a frequency. No frequency text
// needs more than a few dozen bytes; a longer line is read through without being kept
// and answered with one status-2 record, so memory stays flat whatever the input.
inline constexpr std::size_t MAX_LINE_BYTES = PLLCFG_MAX_LINE_BYTES;

// Where lines come from: up to `capacity` bytes into `buffer`; returns the count, 0 at
// the end of the input, or -1 with errno set when the input failed.
using input_source = long (*)(void* context, char* buffer, std::size_t capacity);

// Writes the record of each of `count` arguments, or, with none, of each line of
// standard input, each followed by a line feed; stops at the first failed write.
// Returns 0 when every frequency gave 0, else the largest status any gave.
// With a `board` (checked already), the best plan on it.
// With `trade_off`, the records of every set of each frequency's trade-off instead.
int run_json_lines(const char* const* arguments, int count, pllcfg_plan plan,
                   const pllcfg_board* board = nullptr, bool trade_off = false);

// The same over the lines `read` supplies: each answered as soon as its end is read. A
// line ends at a line feed, a carriage return, or both together (CR LF is one end, as
// old Mac files and serial terminals end lines with CR alone); lines of nothing but
// blanks are skipped; a last line without its end counts. A failed read ends the input:
// the line it cut gets no record, "pllcfg: read error: <reason>" goes to standard
// error, and the status is at least 1.
int run_json_lines_from(input_source read, void* context, pllcfg_plan plan,
                        const pllcfg_board* board = nullptr, bool trade_off = false);
