#include "json_lines.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <nlohmann/json.hpp>

#include "command_line.h"
#include "console.h"
#include "divider_plan.h"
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
  record["lbw_khz"] = loop_bandwidth_khz(values.f3);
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

bool is_blank_line(std::string_view line) {
  return std::all_of(line.begin(), line.end(), [](char c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r';
  });
}

// Writes one record and its line feed; false once standard output has failed.
bool write_record(std::string_view argument, int& worst) {
  json_record record = frequency_record(argument);
  record.line += '\n';
  console_write(record.line);
  worst = std::max(worst, record.status);
  return console_failure() == 0;
}

}  // namespace

json_record frequency_record(std::string_view argument) {
  ordered_json record;
  // Arguments may hold any bytes; those that are not UTF-8 become U+FFFD in dump().
  record["argument"] = std::string(argument);
  const frequency_check check = check_frequency(argument);
  int status = check.status;
  if (status != EXIT_REPORT) {
    record["status"] = status;
    record["error"] = without_line_end(check.message);
  } else {
    divider_plan plan{};
    plan.out_freq[0] = check.mhz;
    solver_values values{};
    // The report or the "No N2 solution" message, as the one-argument form prints it:
    // here it only supplies the message.
    std::string printed;
    std::string* const previous = console_capture(&printed);
    status = plan_setup(plan, values) == 0 ? EXIT_REPORT : EXIT_NO_SOLUTION;
    console_capture(previous);
    record["status"] = status;
    if (status == EXIT_REPORT) {
      add_solution(record, plan, values);
    } else {
      record["error"] = without_line_end(printed);
    }
  }
  return {status, record.dump(-1, ' ', false, ordered_json::error_handler_t::replace)};
}

int run_json_lines(const char* const* arguments, int count) {
  if (count == 0) return run_json_lines_from(stdin);
  int worst = EXIT_REPORT;
  for (int i = 0; i < count; ++i) {
    if (!write_record(arguments[i], worst)) break;
  }
  return worst;
}

int run_json_lines_from(std::FILE* input) {
  int worst = EXIT_REPORT;
  std::string line;
  // Character by character through the C library's buffer: each line is answered as
  // soon as its line feed arrives, so the form works as a filter between two programs
  // that talk line by line, and a NUL byte is just another byte of the line.
  for (int c = std::getc(input);; c = std::getc(input)) {
    if (c != EOF && c != '\n') {
      line += static_cast<char>(c);
      continue;
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!is_blank_line(line) && !write_record(line, worst)) return worst;
    line.clear();
    if (c == EOF) break;
  }
  if (std::ferror(input) != 0) {
    console_diagnose(std::string("pllcfg: read error: ") + std::strerror(errno));
    worst = std::max(worst, int{EXIT_READ_ERROR});
  }
  return worst;
}
