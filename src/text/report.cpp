#include "text/report.h"

#include "text/messages.h"

namespace pllcfg {

std::size_t format_printed(const pllcfg_result& r, char* out) {
  if (!is_program_status(r.status)) return 0;
  char text[MAX_FORMATTED_LENGTH];
  std::size_t length = 0;
  if (has_banner(r.status)) length += widen_line_ends(BANNER, out);
  std::size_t body = 0;
  if (r.status != PLLCFG_OK) {
    body = format_message(r, text);
  } else if (r.output2_mhz > 0.0) {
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
  if (r.status != PLLCFG_OK || r.board_given == 0) {
    return length + widen_line_ends({text, body}, out + length);
  }
  // The board's line after the report's last, before the report's closing line feed.
  std::size_t with_board = body - 1 + format_board_line(r, true, text + body - 1);
  text[with_board++] = '\n';
  return length + widen_line_ends({text, with_board}, out + length);
}

}  // namespace pllcfg
