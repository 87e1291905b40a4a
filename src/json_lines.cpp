#include "json_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "argument.h"
#include "best_plan.h"
#include "console.h"
#include "divider_plan.h"
#include "exit_status.h"
#include "frequency_check.h"

namespace {

// The message as the one-argument form prints it, less the line end it ends with.
std::string without_line_end(std::string_view message) {
  if (message.ends_with("\r\n")) message.remove_suffix(2);
  if (message.ends_with("\n")) message.remove_suffix(1);
  return std::string(message);
}

// Keys in the order a person reads them; the values are the doubles the calculation
// holds, which the library writes in the shortest text that reads back as the same
// double, with its own digit generation, so every target prints the same bytes.
using ordered_json = nlohmann::ordered_json;

void add_solution(ordered_json& record, const divider_plan& plan, const solver_values& values) {
  record["frequency_mhz"] = plan.out_freq[0];
  record["fosc_mhz"] = values.fosc;
  record["f3_khz"] = values.f3;
  record["lbw_khz"] = values.lbw;
  record["error_ppm"] = values.error_ppm;
  record["N1"] = plan.N1;
  record["N1_HS"] = plan.N1_HS;
  record["NC1_LS"] = plan.NC1_LS;
  record["N2"] = plan.N2;
  record["N2_HS"] = plan.N2_HS;
  record["N2_LS"] = plan.N2_LS;
  record["N31"] = plan.N31;
  record["N32"] = plan.N32;
  record["N33"] = plan.N33;
  record["N34"] = plan.N34;
  record["output_low_speed_dividers"] = plan.NC_LS_out;
  record["input_range_codes"] = plan.in_rate_code;
}

// The fields every record starts with: what it answers, and how it went.
ordered_json record_head(std::string_view argument, int status, plan_kind kind,
                         std::string_view unread) {
  ordered_json record;
  // Arguments may hold any bytes; those that are not UTF-8 become U+FFFD in dump().
  record["argument"] = std::string(argument);
  record["status"] = status;
  if (kind == plan_kind::best) record["plan"] = "best";
  if (!unread.empty()) record["unread"] = std::string(unread);
  return record;
}

json_record finished(const ordered_json& record, int status) {
  return {status, record.dump(-1, ' ', false, ordered_json::error_handler_t::replace)};
}

// Writes one record and its line feed; false once standard output has failed.
bool write_record(const json_record& record, int& worst) {
  std::string line = record.line;
  line += '\n';
  console_write(line);
  worst = std::max(worst, record.status);
  return console_failure() == 0;
}

// A line of standard input past MAX_LINE_BYTES: its beginning, marked as cut, and why
// it was not read.
json_record too_long_record(std::string_view beginning, plan_kind kind) {
  constexpr std::size_t SHOWN = 32;
  std::string shown(beginning.substr(0, SHOWN));
  shown += "...";
  ordered_json record = record_head(shown, EXIT_USAGE, kind, {});
  record["error"] = "error in input - a line longer than 4096 bytes is not read";
  static_assert(MAX_LINE_BYTES == 4096, "the message names the limit");
  return finished(record, EXIT_USAGE);
}

}  // namespace

json_record frequency_record(std::string_view argument, plan_kind kind) {
  const frequency_check check =
      kind == plan_kind::best ? check_exact_frequency(argument) : check_frequency(argument);
  if (check.status != EXIT_REPORT) {
    ordered_json record = record_head(argument, check.status, kind, check.unread);
    record["error"] = without_line_end(check.message);
    return finished(record, check.status);
  }
  divider_plan plan{};
  plan.out_freq[0] = check.mhz;
  solver_values values{};
  // The report or the "No N2 solution" message, as the text form prints it: here it
  // only supplies the message.
  std::string printed;
  std::string* const previous = console_capture(&printed);
  const int solved =
      kind == plan_kind::best ? best_plan(check.exact, plan, values) : plan_setup(plan, values);
  console_capture(previous);
  const int status = solved == 0 ? EXIT_REPORT : EXIT_NO_SOLUTION;
  ordered_json record = record_head(argument, status, kind, check.unread);
  if (status == EXIT_REPORT) {
    add_solution(record, plan, values);
  } else {
    record["error"] = without_line_end(printed);
  }
  return finished(record, status);
}

int run_json_lines(const char* const* arguments, int count, plan_kind kind) {
  if (count == 0) {
    return run_json_lines_from(
        [](void*, char* buffer, std::size_t capacity) { return console_read(buffer, capacity); },
        nullptr, kind);
  }
  int worst = EXIT_REPORT;
  for (int i = 0; i < count; ++i) {
    if (!write_record(frequency_record(arguments[i], kind), worst)) break;
  }
  return worst;
}

int run_json_lines_from(input_source read, void* context, plan_kind kind) {
  int worst = EXIT_REPORT;
  // The line so far: at most MAX_LINE_BYTES and a carriage return that may end it.
  char line[MAX_LINE_BYTES + 1];
  std::size_t length = 0;
  bool cut = false;  // bytes past the buffer were read through
  bool only_blanks = true;
  // Answers the line read so far; false once standard output has failed.
  auto end_line = [&] {
    std::size_t used = length;
    if (used > 0 && line[used - 1] == '\r') --used;
    const bool answered = only_blanks || write_record(cut || used > MAX_LINE_BYTES
                                                          ? too_long_record({line, used}, kind)
                                                          : frequency_record({line, used}, kind),
                                                      worst);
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
    if (got == 0) {  // the end: a last line without its line feed counts
      if (length > 0 || cut) end_line();
      return worst;
    }
    // Each line is answered as soon as its line feed is here, before the next read, so
    // the form works between two programs that talk line by line.
    for (long i = 0; i < got; ++i) {
      const char c = chunk[i];
      if (c == '\n') {
        if (!end_line()) return worst;
      } else if (length < sizeof line) {
        line[length++] = c;
        only_blanks = only_blanks && is_blank(c);
      } else {
        cut = true;
        only_blanks = only_blanks && is_blank(c);
      }
    }
  }
}
