// The register contract's texts besides the report: the banner and the messages, as the
// program prints them before line ends are widened.
#pragma once

#include <cstddef>
#include <string_view>

#include "pllcfg/pllcfg.h"

namespace pllcfg {

// The text for anything but exactly one frequency; its misspelt program names are the
// contract's.
inline constexpr char USAGE[] =
    "The requested frequency must be provided for proper use of this program:\n"
    "\tUsage: pllcfg.exe <frequency_in_mhz>\n"
    "\tExample: pllset.exe 8.13\n";

// Printed before the report, and before a "No N1/N2 solution" message too.
inline constexpr char BANNER[] = "These are the register values for the Si5328:\n";

// Writes the message the program prints for `status` into `out` (MAX_FORMATTED_LENGTH
// bytes), its line end included where the contract has one, and returns the length: 0
// for PLLCFG_OK and for the library's own statuses. The no-solution messages name F
// (`requested_mhz`), which they print with width 13 and ten decimals.
std::size_t format_message(pllcfg_status status, double requested_mhz, char* out);

// The same for the status of `r`, whose board the message for PLLCFG_NO_PLAN_IN_WINDOW
// names with F.
std::size_t format_message(const pllcfg_result& r, char* out);

// The line that follows the report of a best plan on a board given (board_given), its
// leading "\n\r" included and its line end not: "\n\rRef=25MHz f3ref=5.000000KHz
// f3min=2KHz f3max=none", then " In1=125MHz" and " Out2=100MHz" where input 1 and output
// 2 are set, and " Tol=0.01ppm" for a tolerance above 0. Input 2's f3 only
// `with_input2_f3`: the trade-off's head names no one set.
std::size_t format_board_line(const pllcfg_result& r, bool with_input2_f3, char* out);

// The line after the board's for a best plan within a tolerance above 0, its leading
// "\n\r" included and its line end not: what output 1 runs at and its error, and output
// 2's where it is set: "\n\rOut1=148.35164835164836MHz err=+0.0024ppm".
std::size_t format_output_line(const pllcfg_result& r, char* out);

// The message of a board's status, without its line end (as pllcfg_status_text gives
// it); empty for any other status.
std::string_view board_message(pllcfg_status status);

// Whether the program prints BANNER before the text of `status`: for the report and for
// the messages of a frequency that was accepted but not solved.
bool has_banner(pllcfg_status status);

// Whether `status` is one that the program gives a frequency (not the library's own).
bool is_program_status(pllcfg_status status);

// The exit status the text form ends with for `status`: 0 the report, 1 no solution, 2
// a refused argument; -1 for the library's own statuses.
int exit_status_of(pllcfg_status status);

}  // namespace pllcfg
