#include "program/json_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "calculation/argument.h"
#include "program/console.h"
#include "program/formatted.h"
#include "text/exit_status.h"

using pllcfg::EXIT_READ_ERROR;
using pllcfg::EXIT_REPORT;

namespace {

// Writes the record of one frequency text and its line feed; false once standard
// output has failed.
bool write_record(const pllcfg_result& result, int& worst) {
  console_write(formatted(pllcfg_format_json, result));
  worst = std::max(worst, pllcfg_exit_status(result.status));
  return console_failure() == 0;
}

// What the records of one text are for: a plan, or the best plan's trade-off.
struct request {
  pllcfg_plan plan;
  const pllcfg_board* board;
  bool trade_off;
};

bool answer(std::string_view text, const request& asked, int& worst) {
  if (asked.trade_off) {
    piece_writer out(console_write);
    for (const pllcfg_result& set : trade_off_records(text.data(), text.size(), asked.board)) {
      out.add(formatted(pllcfg_format_json, set));
      worst = std::max(worst, pllcfg_exit_status(set.status));
    }
    out.flush();
    return console_failure() == 0;
  }
  pllcfg_result result;
  pllcfg_result_init(&result);
  pllcfg_solve_board(text.data(), text.size(), asked.plan, asked.board, &result);
  return write_record(result, worst);
}

// A line of standard input past MAX_LINE_BYTES: its beginning, marked as cut, and why
// it was not read.
bool answer_too_long(std::string_view beginning, pllcfg_plan plan, int& worst) {
  constexpr std::size_t SHOWN = 32;
  std::string shown(beginning.substr(0, SHOWN));
  shown += "...";
  pllcfg_result result;
  pllcfg_result_init(&result);
  result.plan = plan;
  result.status = PLLCFG_LINE_TOO_LONG;
  result.argument = shown.data();
  result.argument_length = shown.size();
  return write_record(result, worst);
}

}  // namespace

json_record frequency_record(std::string_view argument, pllcfg_plan plan,
                             const pllcfg_board* board) {
  pllcfg_result result;
  pllcfg_result_init(&result);
  pllcfg_solve_board(argument.data(), argument.size(), plan, board, &result);
  json_record record{pllcfg_exit_status(result.status), formatted(pllcfg_format_json, result)};
  if (!record.line.empty()) record.line.pop_back();
  return record;
}

int run_json_lines(const char* const* arguments, int count, pllcfg_plan plan,
                   const pllcfg_board* board, bool trade_off) {
  if (count == 0) {
    return run_json_lines_from(
        [](void*, char* buffer, std::size_t capacity) { return console_read(buffer, capacity); },
        nullptr, plan, board, trade_off);
  }
  int worst = EXIT_REPORT;
  const request asked{plan, board, trade_off};
  for (int i = 0; i < count; ++i) {
    if (!answer(arguments[i], asked, worst)) break;
  }
  return worst;
}

int run_json_lines_from(input_source read, void* context, pllcfg_plan plan,
                        const pllcfg_board* board, bool trade_off) {
  int worst = EXIT_REPORT;
  const request asked{plan, board, trade_off};
  char line[MAX_LINE_BYTES];  // the line so far, up to the limit
  std::size_t length = 0;
  bool cut = false;  // bytes past the buffer were read through
  bool only_blanks = true;
  // Answers the line read so far; false once standard output has failed. The LF of a
  // CR LF ends an empty line, which is skipped like any blank one.
  auto end_line = [&] {
    const bool answered = only_blanks || (cut ? answer_too_long({line, length}, plan, worst)
                                              : answer({line, length}, asked, worst));
    length = 0;
    cut = false;
    only_blanks = true;
    return answered;
  };
  char chunk[1 << 14];
  for (;;) {
    const long got = read(context, chunk, sizeof chunk);
    if (got < 0) {
      // The line the failure cut short is not a whole frequency: no record for it.
      console_diagnose(std::string("pllcfg: read error: ") + std::strerror(errno));
      return std::max(worst, int{EXIT_READ_ERROR});
    }
    if (got == 0) {  // the end: a last line without its line end counts
      if (length > 0 || cut) end_line();
      return worst;
    }
    // Each line is answered as soon as its end is here, before the next read, so the
    // form works between two programs that talk line by line.
    for (long i = 0; i < got; ++i) {
      const char c = chunk[i];
      if (c == '\n' || c == '\r') {
        if (!end_line()) return worst;
        continue;
      }
      only_blanks = only_blanks && pllcfg::is_blank(c);
      if (length < sizeof line) {
        line[length++] = c;
      } else {
        cut = true;
      }
    }
  }
}
