#include "text/trade_off_table.h"

#include <cstring>
#include <string_view>

#include "text/messages.h"

namespace pllcfg {

namespace {

// Each column as wide as the widest value it can hold: both inputs' f3 (input 1's the
// report's, input 2's reference / N32; the window bounds both) up to 808,000 kHz and an
// error that passes 100,000 ppm only on boards far from F, with six and nine decimals
// (the --json record has every digit); dividers of up to seven digits.
constexpr char COLUMNS[] =
    "     f3 (kHz)  in2 f3 (kHz)       error (ppm)     LBW (kHz)  N1_HS  NC1_LS  N2_HS    N2_LS"
    "     N31     N32\n";
constexpr char LINE_FORMAT[] = "%13.6lf %13.6lf %17.9lf %13.6lf %6ld %7ld %6ld %8ld %7ld %7ld\n";
// Where the board sets output 2, its own divider after NC1_LS, as the report shows it.
constexpr char COLUMNS_WITH_OUTPUT2[] =
    "     f3 (kHz)  in2 f3 (kHz)       error (ppm)     LBW (kHz)  N1_HS  NC1_LS  NC2_LS  N2_HS"
    "    N2_LS     N31     N32\n";
constexpr char LINE_WITH_OUTPUT2_FORMAT[] =
    "%13.6lf %13.6lf %17.9lf %13.6lf %6ld %7ld %7ld %6ld %8ld %7ld %7ld\n";

}  // namespace

std::size_t format_trade_off_head(const pllcfg_result& first, std::size_t count, char* out) {
  char text[MAX_FORMATTED_LENGTH];
  std::size_t length = format_text("Freq=%lfMHz", {first.frequency_mhz}, text);
  if (first.board_given != 0) {
    // The report's board line, without the report's "\n\r" before it, after a blank.
    char board[MAX_FORMATTED_LENGTH];
    const std::size_t size = format_board_line(first, false, board);
    text[length++] = ' ';
    std::memcpy(text + length, board + 2, size - 2);
    length += size - 2;
  }
  length +=
      format_text(count == 1 ? ": %ld divider set, the highest f3 and the lowest error\n"
                             : ": %ld divider sets, from the highest f3 to the lowest error\n",
                  {static_cast<std::uint32_t>(count)}, text + length);
  const std::string_view columns = first.output2_mhz > 0.0 ? COLUMNS_WITH_OUTPUT2 : COLUMNS;
  std::memcpy(text + length, columns.data(), columns.size());
  length += columns.size();
  return widen_line_ends({text, length}, out);
}

std::size_t format_trade_off_line(const pllcfg_result& set, char* out) {
  char text[MAX_FORMATTED_LENGTH];
  const std::size_t length =
      set.output2_mhz > 0.0
          ? format_text(
                LINE_WITH_OUTPUT2_FORMAT,
                {set.f3_khz, set.input2_f3_khz, set.error_ppm, set.lbw_khz, set.N1_HS, set.NC1_LS,
                 set.output_low_speed_dividers[1], set.N2_HS, set.N2_LS, set.N31, set.N32},
                text)
          : format_text(LINE_FORMAT,
                        {set.f3_khz, set.input2_f3_khz, set.error_ppm, set.lbw_khz, set.N1_HS,
                         set.NC1_LS, set.N2_HS, set.N2_LS, set.N31, set.N32},
                        text);
  return widen_line_ends({text, length}, out);
}

}  // namespace pllcfg
