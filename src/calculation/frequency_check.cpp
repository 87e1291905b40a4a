#include "calculation/frequency_check.h"

#include <cstddef>
#include <cstdint>

#include "calculation/argument.h"
#include "calculation/ratio_text.h"
#include "calculation/text_part.h"
#include "calculation/wide_integer.h"

namespace pllcfg {

namespace {

// What the reader took and left of `argument`.
void describe_reading(frequency_check& check, const frequency_argument& read,
                      std::string_view argument) {
  if (!read.is_number) return;
  check.number = part_of(argument, read.start, read.end - read.start);
  const std::string_view rest = part_of(argument, read.end);
  for (char c : rest) {
    if (!is_blank(c)) {
      check.unread = rest;
      return;
    }
  }
}

// The sign of (digits x 10^exponent, plus something when `more`) - bound x 10^bound_exponent,
// for a positive value. A value of up to MAX_EXACT_DIGITS digits and a bound of a few lie
// on a common grid of 10^(lower exponent); equal kept digits with more behind are above.
int compare_exact(const exact_decimal& value, std::uint64_t bound, std::int64_t bound_exponent) {
  auto magnitude = [](std::uint64_t digits, std::int64_t exponent) {
    std::int64_t order = exponent;
    for (; digits >= 10; digits /= 10) ++order;
    return order;  // the power of ten of the leading digit
  };
  const std::int64_t order = magnitude(value.digits, value.exponent);
  const std::int64_t bound_order = magnitude(bound, bound_exponent);
  if (order != bound_order) return order < bound_order ? -1 : 1;
  // Same leading power, so the exponents differ by less than 20 digits: 10^38 < 2^128.
  u128 a{value.digits}, b{bound};
  for (std::int64_t e = value.exponent; e > bound_exponent; --e) a = a * 10;
  for (std::int64_t e = bound_exponent; e > value.exponent; --e) b = b * 10;
  if (a != b) return a < b ? -1 : 1;
  return value.more ? 1 : 0;
}

// An accepted value as digits / 10^decimals, when it has at most MAX_EXACT_DIGITS
// significant digits. Accepted values lie within 0.008 and 808 or a float's rounding of
// them, so an exponent of at least 0 leaves a whole number of at most 808, and decimals
// are at most MAX_EXACT_DECIMALS (19 digits from the 10^-3 place).
bool exact_value(const exact_decimal& exact, exact_mhz& value) {
  if (exact.more || exact.negative || exact.digits == 0) return false;
  std::uint64_t digits = exact.digits;
  for (std::int64_t e = exact.exponent; e > 0; --e) digits *= 10;
  value = exact_mhz::decimal(digits, static_cast<int>(exact.exponent < 0 ? -exact.exponent : 0));
  return true;
}

// A ratio's value against 0.008 to 808 MHz: -1 below, 0 within, 1 above (num and den
// below 2^64, so each product stays inside 128 bits).
int compare_with_range(const ratio_reading& r) {
  if (multiply(r.num, 1000) < multiply(r.den, 8)) return -1;
  return u128{r.num} > multiply(r.den, 808) ? 1 : 0;
}

// A plain decimal's exact value, digits / 10^decimals: false for any other text, for
// more than MAX_EXACT_DIGITS significant digits, and for a value above `most` (a whole
// number, so that the value fits 64 bits). Leading and trailing zeros count for nothing.
bool read_plain_decimal(const char* data, std::size_t length, std::uint64_t most,
                        exact_decimal& read, exact_mhz& value) {
  bool point = false, digit = false;
  for (std::size_t i = 0; i < length; ++i) {
    if (data[i] == '.' && !point) {
      point = true;
    } else if (data[i] >= '0' && data[i] <= '9') {
      digit = true;
    } else {
      return false;
    }
  }
  if (!digit) return false;
  read = read_frequency_argument({data, length}).exact;
  if (read.more || (read.digits != 0 && compare_exact(read, most, 0) > 0)) return false;
  std::uint64_t digits = read.digits;
  for (std::int64_t e = read.exponent; e > 0; --e) digits *= 10;
  value = exact_mhz::decimal(digits, static_cast<int>(read.exponent < 0 ? -read.exponent : 0));
  return true;
}

// F written as a ratio: read whole, or refused whole, never in part.
frequency_check check_ratio(std::string_view argument) {
  frequency_check check{PLLCFG_BAD_RATIO, 0.0, {}, false, {}, {}};
  const ratio_reading r = read_ratio(argument);
  if (r.fault != ratio_fault::none) return check;
  check.number = argument;
  const int range = r.num == 0 ? -1 : compare_with_range(r);
  if (range != 0) {
    check.status = range < 0 ? PLLCFG_BELOW_RANGE : PLLCFG_ABOVE_RANGE;
    return check;
  }
  check.status = PLLCFG_OK;
  check.exact = exact_mhz::ratio(r.num, r.den);
  check.exact_known = true;
  check.mhz = nearest_double_of(check.exact);
  return check;
}

// A frequency of the board, from 0.008 to 808 MHz as the requested one (0.008 = 8 x
// 10^-3); false when it is neither a plain decimal nor a ratio in that range.
bool read_board_frequency(const char* data, std::size_t length, exact_mhz& value) {
  if (looks_like_ratio({data, length})) {
    const ratio_reading r = read_ratio({data, length});
    if (r.fault != ratio_fault::none || r.num == 0 || compare_with_range(r) != 0) return false;
    value = exact_mhz::ratio(r.num, r.den);
    return true;
  }
  exact_decimal read{};
  return read_plain_decimal(data, length, 808, read, value) && read.digits != 0 &&
         compare_exact(read, 8, -3) >= 0;
}

}  // namespace

board_check check_board(const pllcfg_board& texts, pllcfg_plan plan) {
  board_check check{PLLCFG_OK, false, DEFAULT_BOARD, 0.0, 0.0, 0.0, 0.0, 0.0, false, 0.0};
  exact_decimal read{};
  if (texts.reference_mhz != nullptr) {
    check.given = true;
    if (!read_board_frequency(texts.reference_mhz, texts.reference_mhz_length,
                              check.exact.reference_mhz)) {
      check.status = PLLCFG_BAD_REFERENCE;
      return check;
    }
  }
  if (texts.f3_min_khz != nullptr) {
    check.given = true;
    if (!read_plain_decimal(texts.f3_min_khz, texts.f3_min_khz_length, LAST_F3_KHZ, read,
                            check.exact.f3_min_khz) ||
        read.digits == 0 || compare_exact(read, 2, 0) < 0) {
      check.status = PLLCFG_BAD_F3_MIN;
      return check;
    }
  }
  if (texts.f3_max_khz != nullptr) {
    check.given = true;
    if (!read_plain_decimal(texts.f3_max_khz, texts.f3_max_khz_length, LAST_F3_KHZ, read,
                            check.exact.f3_max_khz)) {
      check.status = PLLCFG_BAD_F3_MAX;
      return check;
    }
    // Both ends below 2^64 over at most 10^18 < 2^60: the products fit 128 bits.
    const exact_mhz& low = check.exact.f3_min_khz;
    const exact_mhz& high = check.exact.f3_max_khz;
    if (read.digits == 0 || high.num() * low.den().low < low.num() * high.den().low) {
      check.status = PLLCFG_EMPTY_WINDOW;
      return check;
    }
  }
  // Input 1 and output 2, whose defaults (digits 0) are F itself.
  const struct {
    const char* text;
    std::size_t length;
    exact_mhz& value;
    pllcfg_status refusal;
  } frequencies[] = {
      {texts.input1_mhz, texts.input1_mhz_length, check.exact.input1_mhz, PLLCFG_BAD_INPUT1},
      {texts.output2_mhz, texts.output2_mhz_length, check.exact.output2_mhz, PLLCFG_BAD_OUTPUT2},
  };
  const bool window_or_reference = check.given;
  for (const auto& f : frequencies) {
    if (f.text == nullptr) continue;
    check.given = true;
    if (!read_board_frequency(f.text, f.length, f.value)) {
      check.status = f.refusal;
      return check;
    }
  }
  // The tolerance, 0 included: 0 holds the outputs exact, as without it.
  if (texts.tolerance_ppm != nullptr) {
    check.tolerance_given = true;
    if (!read_plain_decimal(texts.tolerance_ppm, texts.tolerance_ppm_length, 100, read,
                            check.exact.tolerance_ppm)) {
      check.status = PLLCFG_BAD_TOLERANCE;
      return check;
    }
  }
  if (check.given && plan == PLLCFG_PLAN_CONTRACT) {
    // The message names the options given: the reference and window's, or else input
    // 1's and output 2's.
    check.status =
        window_or_reference ? PLLCFG_BOARD_WITHOUT_BEST : PLLCFG_FREQUENCY_PLAN_WITHOUT_BEST;
    return check;
  }
  // A check holds the outputs exact, as the contract's plan does.
  if (check.tolerance_given && plan != PLLCFG_PLAN_BEST) {
    check.status = PLLCFG_TOLERANCE_WITHOUT_BEST;
    return check;
  }
  check.tolerance_ppm = nearest_double_of(check.exact.tolerance_ppm);
  check.reference_mhz = nearest_double_of(check.exact.reference_mhz);
  check.f3_min_khz = nearest_double_of(check.exact.f3_min_khz);
  check.f3_max_khz =
      check.exact.f3_max_khz.given() ? nearest_double_of(check.exact.f3_max_khz) : 0.0;
  check.input1_mhz =
      check.exact.input1_mhz.given() ? nearest_double_of(check.exact.input1_mhz) : 0.0;
  check.output2_mhz =
      check.exact.output2_mhz.given() ? nearest_double_of(check.exact.output2_mhz) : 0.0;
  return check;
}

frequency_check check_frequency(std::string_view argument) {
  const frequency_argument read = read_frequency_argument(argument);
  frequency_check check{PLLCFG_NOT_A_FLOAT, 0.0, {}, false, {}, {}};
  describe_reading(check, read, argument);
  if (!read.is_number) return check;
  const double requested = read.mhz;
  if (requested < LOWEST_MHZ) {
    check.status = PLLCFG_BELOW_RANGE;
  } else if (read.mhz > HIGHEST_MHZ) {
    check.status = PLLCFG_ABOVE_RANGE;
  } else {
    check.status = PLLCFG_OK;
    check.mhz = requested;
    check.exact_known = exact_value(read.exact, check.exact);
  }
  return check;
}

frequency_check check_exact_frequency(std::string_view argument) {
  if (looks_like_ratio(argument)) return check_ratio(argument);
  const frequency_argument read = read_frequency_argument(argument);
  frequency_check check{PLLCFG_NOT_A_FLOAT, 0.0, {}, false, {}, {}};
  describe_reading(check, read, argument);
  if (!read.is_number) return check;
  const exact_decimal& exact = read.exact;
  // 0.008 = 8 x 10^-3 and 808 = 808 x 10^0.
  if (exact.negative || exact.digits == 0 || compare_exact(exact, 8, -3) < 0) {
    check.status = PLLCFG_BELOW_RANGE;
  } else if (compare_exact(exact, 808, 0) > 0) {
    check.status = PLLCFG_ABOVE_RANGE;
  } else if (exact.more) {
    check.status = PLLCFG_TOO_MANY_DIGITS;
  } else {
    check.exact_known = exact_value(exact, check.exact);
    check.status = PLLCFG_OK;
    check.mhz = static_cast<double>(read.mhz);
  }
  return check;
}

}  // namespace pllcfg
