#include "text/report.h"

#include "text/check_lines.h"
#include "text/messages.h"

namespace pllcfg {

std::size_t format_printed(const pllcfg_result& r, char* out) {
  if (!is_program_status(r.status)) return 0;
  char text[MAX_FORMATTED_LENGTH];
  std::size_t length = 0;
  if (has_banner(r.status)) length += widen_line_ends(BANNER, out);
  std::size_t body = 0;
  // A checked set's report, as a plan's, whether or not it keeps every rule; NC2_LS
  // wherever output 2 is set or has a divider of its own.
  const bool check = r.plan == PLLCFG_PLAN_CHECK;
  const bool holds_set = r.status == PLLCFG_OK || (check && r.status == PLLCFG_RULE_BROKEN);
  const bool own_output2 =
      r.output2_mhz > 0.0 || (check && r.output_low_speed_dividers[1] != r.NC1_LS);
  if (!holds_set) {
    body = format_message(r, text);
  } else if (own_output2) {
    body = format_text(REPORT_WITH_OUTPUT2_FORMAT,
                       {r.frequency_mhz, r.fosc_mhz, r.f3_khz, r.lbw_khz, r.N1, r.N1_HS, r.NC1_LS,
                        r.output_low_speed_dividers[1], r.N2, r.N2_HS, r.N2_LS, r.N31, r.N32},
                       text);
  } else {
    body = format_text(REPORT_FORMAT,
                       {r.frequency_mhz, r.fosc_mhz, r.f3_khz, r.lbw_khz, r.N1, r.N1_HS, r.NC1_LS,
                        r.N2, r.N2_HS, r.N2_LS, r.N31, r.N32},
                       text);
  }
  if (!holds_set || (r.board_given == 0 && !check)) {
    return length + widen_line_ends({text, body}, out + length);
  }
  // The board's line after the report's last, before the report's closing line feed,
  // and a check's lines after that.
  std::size_t with_board = body - 1;
  if (r.board_given != 0) with_board += format_board_line(r, true, text + with_board);
  if (!check && r.tolerance_ppm > 0.0) with_board += format_output_line(r, text + with_board);
  if (check) with_board += format_check_lines(r, text + with_board);
  text[with_board++] = '\n';
  return length + widen_line_ends({text, with_board}, out + length);
}

}  // namespace pllcfg
