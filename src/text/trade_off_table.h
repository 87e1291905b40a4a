// The table `pllcfg --best --trade-off F` prints: the sets of the trade-off between f3
// and input 2's error, one line each, highest f3 first.
#pragma once

#include <cstddef>

#include "pllcfg/pllcfg.h"
#include "text/printf_text.h"

namespace pllcfg {

// Room for any one of the table's texts, its line ends widened.
inline constexpr std::size_t TABLE_TEXT_CAPACITY = 2 * MAX_FORMATTED_LENGTH;

// The two lines before the sets: F (and the board, when one was given) with the number
// of sets, then the columns' names. `first` is any set's record (they share F and the
// board). CR LF line ends, as the report's.
std::size_t format_trade_off_head(const pllcfg_result& first, std::size_t count, char* out);

// One set's line: f3, input 2's error and LBW, then N1_HS, NC1_LS, (NC2_LS where the
// board sets output 2,) N2_HS, N2_LS, N31 and N32, each right-aligned under its name.
std::size_t format_trade_off_line(const pllcfg_result& set, char* out);

}  // namespace pllcfg
