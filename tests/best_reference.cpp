#include "best_reference.h"

#ifdef PLLCFG_HAVE_INT128
#include <algorithm>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using u128 = native_u128;

u128 power_of_ten(int n) {
  u128 p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

bool is_valid_n2(std::uint64_t n2, std::uint32_t& hs, std::uint32_t& ls) {
  for (std::uint32_t h = 4; h <= 11; ++h) {
    if (n2 % h == 0 && (n2 / h) % 2 == 0 && n2 / h >= 2 && n2 / h <= (1u << 20)) {
      hs = h;
      ls = static_cast<std::uint32_t>(n2 / h);
      return true;
    }
  }
  return false;
}

}  // namespace

namespace {

// For every N31 with a valid set, the set the best plan's order prefers, N31 upward,
// handed to `visit` with its error |reference x N31 - F x N32| on one scale and its
// exact ratios.
template <typename Visit>
void for_each_set(std::uint64_t digits, int decimals, const reference_board& board, Visit visit) {
  const u128 p = digits, q = power_of_ten(decimals);
  // Every valid (N1, N1_HS, NC1_LS), smallest N1 first, then smallest N1_HS.
  std::vector<std::pair<std::uint64_t, std::uint32_t>> outputs;
  for (std::uint32_t hs = 6; hs <= 11; ++hs) {
    // NC1_LS between 4850 x q / (p x hs) and 5670 x q / (p x hs), 1 or even, below 2^20.
    const u128 low = (4850 * q + p * hs - 1) / (p * hs), high = 5670 * q / (p * hs);
    for (u128 ls = std::max<u128>(low, 1); ls <= high && ls < (1u << 20); ++ls) {
      if (ls == 1 || ls % 2 == 0) outputs.push_back({static_cast<std::uint64_t>(ls) * hs, hs});
    }
  }
  std::sort(outputs.begin(), outputs.end());
  // F and the reference on one scale, 10^scale_decimals.
  const int scale_decimals = std::max(decimals, board.reference_decimals);
  const u128 scale = power_of_ten(scale_decimals);
  const u128 f = p * power_of_ten(scale_decimals - decimals);
  const u128 reference =
      u128{board.reference_digits} * power_of_ten(scale_decimals - board.reference_decimals);
  // value / n in kHz (value in MHz on the common scale) against a window end.
  auto at_least = [&](u128 value, u128 n, std::uint64_t end, int end_decimals) {
    return 1000 * value * power_of_ten(end_decimals) >= u128{end} * scale * n;
  };
  auto at_most = [&](u128 value, u128 n) {
    return board.f3_max_digits == 0 || 1000 * value * power_of_ten(board.f3_max_decimals) <=
                                           u128{board.f3_max_digits} * scale * n;
  };
  auto in_window = [&](u128 value, u128 n) {
    return at_least(value, n, board.f3_min_digits, board.f3_min_decimals) && at_most(value, n);
  };
  // The N32 of the window, first to last: f3 falls as N32 grows.
  u128 first_n32 = 1;
  while (!at_most(reference, first_n32)) ++first_n32;
  u128 last_n32 = first_n32 - 1;
  while (in_window(reference, last_n32 + 1)) ++last_n32;

  for (std::uint64_t n31 = 1; at_least(f, n31, board.f3_min_digits, board.f3_min_decimals); ++n31) {
    if (!at_most(f, n31) || first_n32 > last_n32) continue;
    std::uint32_t n1_hs = 0, n1 = 0, n2_hs = 0, n2_ls = 0;
    for (const auto& [n1_value, hs] : outputs) {
      if (is_valid_n2(n31 * n1_value, n2_hs, n2_ls)) {
        n1 = static_cast<std::uint32_t>(n1_value);
        n1_hs = hs;
        break;
      }
    }
    if (n1 == 0) continue;
    // reference x n31 / n32 falls as n32 grows, so its distance to F falls and then
    // rises: the nearest n32 lie on either side of reference x n31 / F, or at the end
    // of the window nearer to it.
    const u128 below = reference * n31 / f;
    reference_best set{};
    u128 set_error = 0;
    for (u128 n32 : {below, below + 1}) {
      n32 = std::clamp<u128>(n32, first_n32, last_n32);
      const u128 out = reference * n31, want = f * n32;
      const u128 error = out > want ? out - want : want - out;
      if (set.found && error * set.n32 >= set_error * n32) continue;
      set = {true,
             n1_hs,
             n1 / n1_hs,
             n2_hs,
             n2_ls,
             static_cast<std::uint32_t>(n31),
             static_cast<std::uint32_t>(n32),
             {},
             {},
             {},
             {},
             0};
      set_error = error;
    }
    set.error = set_error;
    // The exact ratios, worked out only for the sets kept.
    visit(set, [&](reference_best& kept) {
      kept.fosc[0] = p * kept.n1_hs * kept.nc1_ls, kept.fosc[1] = q;
      kept.f3[0] = 1000 * p, kept.f3[1] = q * kept.n31;
      kept.lbw[0] = 40 * p, kept.lbw[1] = q * kept.n31;
      kept.error_ppm[0] = 1000000 * kept.error, kept.error_ppm[1] = f * kept.n32;
    });
  }
}

// Whether a's error is below b's: |reference x N31 / N32 - F| compared cross-multiplied,
// below 2^99 x 2^19.
bool lower_error(const reference_best& a, const reference_best& b) {
  return a.error * b.n32 < b.error * a.n32;
}

}  // namespace

reference_best reference_best_plan(std::uint64_t digits, int decimals,
                                   const reference_board& board) {
  reference_best best{};
  // The lowest error, then the smaller N31: the first of the lowest, N31 upward.
  for_each_set(digits, decimals, board, [&best](const reference_best& set, auto complete) {
    if (best.found && !lower_error(set, best)) return;
    best = set;
    complete(best);
  });
  return best;
}

std::vector<reference_best> reference_trade_off(std::uint64_t digits, int decimals,
                                                const reference_board& board) {
  // N31 upward is f3 downward: a set is on the trade-off when its error is below that of
  // every set before it.
  std::vector<reference_best> front;
  for_each_set(digits, decimals, board, [&front](const reference_best& set, auto complete) {
    if (!front.empty() && !lower_error(set, front.back())) return;
    front.push_back(set);
    complete(front.back());
  });
  return front;
}

double reference_nearest_double(u128 numerator, u128 denominator) {
  // The integer part, then 200 decimals and a final 1 if anything is left: a tie between
  // two doubles in the printed range has far fewer digits, so strtod rounds this text
  // exactly as it would the whole expansion.
  std::string text;
  u128 whole = numerator / denominator, rest = numerator % denominator;
  do {
    text.insert(text.begin(), static_cast<char>('0' + static_cast<int>(whole % 10)));
    whole /= 10;
  } while (whole != 0);
  text += '.';
  for (int k = 0; k < 200; ++k) {
    rest *= 10;
    text += static_cast<char>('0' + static_cast<int>(rest / denominator));
    rest %= denominator;
  }
  if (rest != 0) text += '1';
  return std::strtod(text.c_str(), nullptr);
}
#endif
