#include "text/json_record.h"

#include <nlohmann/json.hpp>
#include <string_view>

#include "text/messages.h"
#include "text/printf_text.h"

namespace pllcfg {

namespace {

// Keys in the order a person reads them; the values are the doubles the calculation
// holds, which the library writes in the shortest text that reads back as the same
// double, with its own digit generation, so every target prints the same bytes.
using ordered_json = nlohmann::ordered_json;

std::string text_of(const char* data, std::size_t length) {
  return length == 0 ? std::string() : std::string(data, length);
}

void add_solution(ordered_json& record, const pllcfg_result& r) {
  record["frequency_mhz"] = r.frequency_mhz;
  record["fosc_mhz"] = r.fosc_mhz;
  record["f3_khz"] = r.f3_khz;
  record["lbw_khz"] = r.lbw_khz;
  record["error_ppm"] = r.error_ppm;
  if (r.typed_error_ppm >= 0.0) record["typed_error_ppm"] = r.typed_error_ppm;
  if (r.typed_fosc_outside_window != 0) record["typed_fosc_outside_window"] = true;
  record["N1"] = r.N1;
  record["N1_HS"] = r.N1_HS;
  record["NC1_LS"] = r.NC1_LS;
  record["N2"] = r.N2;
  record["N2_HS"] = r.N2_HS;
  record["N2_LS"] = r.N2_LS;
  record["N31"] = r.N31;
  record["N32"] = r.N32;
  record["N33"] = r.N33;
  record["N34"] = r.N34;
  record["output_low_speed_dividers"] = r.output_low_speed_dividers;
  record["input_range_codes"] = r.input_range_codes;
}

}  // namespace

std::string json_line(const pllcfg_result& r) {
  if (!is_program_status(r.status)) return {};
  ordered_json record;
  // Arguments may hold any bytes; those that are not UTF-8 become U+FFFD in dump().
  record["argument"] = text_of(r.argument, r.argument_length);
  record["status"] = exit_status_of(r.status);
  if (r.plan == PLLCFG_PLAN_BEST) record["plan"] = "best";
  if (r.unread_length != 0) record["unread"] = text_of(r.unread, r.unread_length);
  if (r.status == PLLCFG_OK) {
    add_solution(record, r);
  } else {
    // The message as the text form prints it, less its line end.
    char message[MAX_FORMATTED_LENGTH];
    std::string_view text(message, format_message(r.status, r.frequency_mhz, message));
    if (text.ends_with('\n')) text.remove_suffix(1);
    record["error"] = std::string(text);
  }
  std::string line = record.dump(-1, ' ', false, ordered_json::error_handler_t::replace);
  line += '\n';
  return line;
}

}  // namespace pllcfg
