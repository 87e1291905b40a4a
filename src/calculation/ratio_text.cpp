// A ratio's value is the product of its numbers m x 10^e (m below 10^19, so below 2^64),
// each to the power +1 or -1: the m of the multiplied ones over those of the divided
// ones, times 10 to the sum of their signed exponents. Read left to right or all at once
// this is the same exact value, so it is worked out at once, in lowest terms, with no
// number wider than 128 bits however large the partial products would be:
// - every multiplied m against every divided one, each pair divided by its gcd: after
//   a / g and b / g no pair shares a factor (gcd(a / g, b / g) = 1, and later divisions
//   only take factors away), so neither do the two products;
// - the power of ten on one side only, its 2s and 5s cancelled against the other side's
//   m, one factor at a time (at most 63 twos and 27 fives each);
// - then the products, each refused as it passes 2^64.
#include "calculation/ratio_text.h"

#include "calculation/plan_search.h"
#include "calculation/text_part.h"

namespace pllcfg {

namespace {

struct number {
  std::uint64_t m;
  std::int64_t exponent;
  bool divides;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One number, digits with at most one point and at least one digit, as m x 10^exponent
// with m's leading and trailing zeros dropped.
ratio_fault read_number(std::string_view text, number& n) {
  if (text.empty()) return ratio_fault::empty_number;
  bool point = false, digit = false;
  for (const char c : text) {
    if (c == '.' && !point) {
      point = true;
    } else if (is_digit(c)) {
      digit = true;
    } else {
      return ratio_fault::not_plain;
    }
  }
  if (!digit) return ratio_fault::not_plain;
  // The digits without the point, and the place of the last one.
  std::size_t first = 0, last = text.size();
  while (first < last && (text[first] == '0' || text[first] == '.')) ++first;
  std::int64_t exponent = 0;
  const std::size_t at = text.find('.');
  if (at != std::string_view::npos) {
    exponent = -static_cast<std::int64_t>(text.size() - at - 1);
  }
  while (last > first && (text[last - 1] == '0' || text[last - 1] == '.')) {
    // A zero before the point raises the exponent; one after it only shortens the digits.
    if (text[last - 1] == '0') ++exponent;
    --last;
  }
  n.m = 0;
  int digits = 0;
  for (std::size_t i = first; i < last; ++i) {
    if (text[i] == '.') continue;
    if (++digits > 19) return ratio_fault::too_many_digits;
    n.m = n.m * 10 + static_cast<std::uint64_t>(text[i] - '0');
  }
  n.exponent = n.m == 0 ? 0 : exponent;
  return ratio_fault::none;
}

// Takes out of `factor` the 2s or 5s (`prime`) that `count` still has to cancel.
void cancel(std::uint64_t& factor, std::uint64_t prime, std::int64_t& count) {
  while (count > 0 && factor % prime == 0) {
    factor /= prime;
    --count;
  }
}

// The product of `factors` and 2^twos x 5^fives, or false past 2^64 - 1.
bool product(const std::uint64_t* factors, std::size_t count, std::int64_t twos, std::int64_t fives,
             std::uint64_t& out) {
  u128 p{1};
  const auto times = [&p](std::uint64_t f) {
    p = p * f;
    return p.high == 0;
  };
  for (std::size_t i = 0; i < count; ++i) {
    if (!times(factors[i])) return false;
  }
  for (; twos > 0; --twos) {
    if (!times(2)) return false;
  }
  for (; fives > 0; --fives) {
    if (!times(5)) return false;
  }
  out = p.low;
  return true;
}

}  // namespace

bool looks_like_ratio(std::string_view text) {
  return text.find_first_of("*/") != std::string_view::npos;
}

ratio_reading read_ratio(std::string_view text) {
  if (!looks_like_ratio(text)) return {ratio_fault::not_a_ratio, 0, 1};
  number numbers[MOST_RATIO_NUMBERS];
  std::size_t count = 0;
  bool divides = false;
  for (std::size_t from = 0;;) {
    const std::size_t end = text.find_first_of("*/", from);
    const std::string_view piece =
        part_of(text, from, end == std::string_view::npos ? text.size() - from : end - from);
    if (count == MOST_RATIO_NUMBERS) return {ratio_fault::too_many_numbers, 0, 1};
    number& n = numbers[count++];
    if (const ratio_fault fault = read_number(piece, n); fault != ratio_fault::none) {
      return {fault, 0, 1};
    }
    n.divides = divides;
    if (end == std::string_view::npos) break;
    divides = text[end] == '/';
    from = end + 1;
  }
  bool zero = false;
  for (std::size_t i = 0; i < count; ++i) {
    if (numbers[i].m == 0 && numbers[i].divides) return {ratio_fault::division_by_zero, 0, 1};
    zero = zero || numbers[i].m == 0;
  }
  if (zero) return {ratio_fault::none, 0, 1};
  std::uint64_t up[MOST_RATIO_NUMBERS], down[MOST_RATIO_NUMBERS];
  std::size_t ups = 0, downs = 0;
  std::int64_t exponent = 0;
  for (std::size_t i = 0; i < count; ++i) {
    if (numbers[i].divides) {
      down[downs++] = numbers[i].m;
      exponent -= numbers[i].exponent;
    } else {
      up[ups++] = numbers[i].m;
      exponent += numbers[i].exponent;
    }
  }
  for (std::size_t i = 0; i < ups; ++i) {
    for (std::size_t j = 0; j < downs; ++j) {
      const std::uint64_t g = gcd64(up[i], down[j]);
      up[i] /= g;
      down[j] /= g;
    }
  }
  // 10^exponent on the numerator's side when positive, the denominator's when negative.
  std::int64_t up_twos = exponent > 0 ? exponent : 0, up_fives = up_twos;
  std::int64_t down_twos = exponent < 0 ? -exponent : 0, down_fives = down_twos;
  for (std::size_t j = 0; j < downs; ++j) {
    cancel(down[j], 2, up_twos);
    cancel(down[j], 5, up_fives);
  }
  for (std::size_t i = 0; i < ups; ++i) {
    cancel(up[i], 2, down_twos);
    cancel(up[i], 5, down_fives);
  }
  ratio_reading r{ratio_fault::none, 0, 1};
  if (!product(up, ups, up_twos, up_fives, r.num) ||
      !product(down, downs, down_twos, down_fives, r.den)) {
    return {ratio_fault::too_large, 0, 1};
  }
  return r;
}

}  // namespace pllcfg
