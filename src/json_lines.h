// The form for scripts: one JSON object per frequency, one per line (JSON Lines).
#pragma once

#include <cstdio>
#include <string>
#include <string_view>

// What one frequency argument gives, judged alone as the one-argument form judges it:
// that form's exit status, and the JSON object (one line, no line end) with the
// argument, the status, and either every value of the solution or the message.
struct json_record {
  int status;
  std::string line;
};
json_record frequency_record(std::string_view argument);

// Writes the record of each of `count` arguments, or, with none, of each line of
// standard input, each followed by a line feed; stops at the first failed write.
// Returns 0 when every frequency gave 0, else the largest status any gave.
int run_json_lines(const char* const* arguments, int count);

// The same over the lines of `input`: a carriage return before the line feed is
// dropped, and lines of nothing but blanks are skipped.
int run_json_lines_from(std::FILE* input);
