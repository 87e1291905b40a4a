#include "frequency_check.h"

#include "argument.h"
#include "command_line.h"

frequency_check check_frequency(std::string_view argument) {
  const frequency_argument read = read_frequency_argument(argument);
  if (!read.is_number) return {EXIT_USAGE, "error in argument - not a float\n", 0.0};
  const double requested = read.mhz;
  if (requested < LOWEST_MHZ) {
    return {EXIT_USAGE,
            "error in argument - the freuqnecy must be greater than or equal to 0.008 MHz\n", 0.0};
  }
  if (read.mhz > HIGHEST_MHZ) {
    // No line end: the contract prints this one without.
    return {EXIT_USAGE, "error in argument - the frequency must be less than or equal to 808 MHz",
            0.0};
  }
  return {EXIT_REPORT, nullptr, requested};
}
