// A decimal text rounded to a float by exact integer arithmetic, as the "%f" conversion
// rounds it, without the C library: its strtof reads the process's locale, which a
// library called from any program cannot assume.
#pragma once

#include <cstdint>

namespace pllcfg {

// The most decimal digits nearest_float takes, and the range of powers of ten it takes
// with them: every value is then below 10^40 and, when not zero, above 10^-170.
inline constexpr int MAX_FLOAT_DIGITS = 121;
inline constexpr std::int64_t MAX_FLOAT_EXPONENT = 40;
inline constexpr std::int64_t MIN_FLOAT_EXPONENT = -170;

// The float nearest digits[0..count) x 10^exponent, a tie going to the even neighbour;
// an infinity past the largest float, and a zero below half the smallest subnormal, as
// strtof gives in the default rounding mode. `digits` are '0' to '9', count from 1 to
// MAX_FLOAT_DIGITS, and exponent from MIN_FLOAT_EXPONENT to MAX_FLOAT_EXPONENT - count.
float nearest_float(const char* digits, int count, std::int64_t exponent);

}  // namespace pllcfg
