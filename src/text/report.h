// The bytes the program prints on standard output for one solved (or refused) frequency.
#pragma once

#include <cstddef>

#include "pllcfg/pllcfg.h"
#include "text/printf_text.h"

namespace pllcfg {

// Each line begins with "\n\r", as the serial console the report was made for expects;
// the last ends with a single "\n". Twelve values: F, fosc, f3, LBW, then the dividers.
inline constexpr char REPORT_FORMAT[] =
    "\n\rFreq=%lfMHz fosc=%lfMHz f3=%lfKHz LBW=%lfKHz\n\rN1=%ld\n\rN1_HS=%ld\n\rNC1_LS=%ld"
    "\n\rN2=%ld\n\rN2_HS=%ld\n\rN2_LS=%ld\n\rN31=%ld\n\rN32=%ld\n";

// The same with output 2's divider after NC1_LS, for a board that sets output 2: its
// thirteen values have NC2_LS after NC1_LS.
inline constexpr char REPORT_WITH_OUTPUT2_FORMAT[] =
    "\n\rFreq=%lfMHz fosc=%lfMHz f3=%lfKHz LBW=%lfKHz\n\rN1=%ld\n\rN1_HS=%ld\n\rNC1_LS=%ld"
    "\n\rNC2_LS=%ld\n\rN2=%ld\n\rN2_HS=%ld\n\rN2_LS=%ld\n\rN31=%ld\n\rN32=%ld\n";

// Room for the banner with the report or a message, every line end widened.
inline constexpr std::size_t PRINTED_CAPACITY = 4 * MAX_FORMATTED_LENGTH;

// Writes into `out` (PRINTED_CAPACITY bytes) what `pllcfg TEXT` prints on standard
// output for `result`: the banner and the report, the banner and the no-solution
// message, or the argument's message; every line feed widened to CR LF. Returns the
// length, 0 for a status that is not the program's.
std::size_t format_printed(const pllcfg_result& result, char* out);

}  // namespace pllcfg
