#include "best_reference.h"

#ifdef PLLCFG_HAVE_INT128
#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace {

using u128 = native_u128;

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

// An output divider pair: N1 = N1_HS x NC1_LS, and NC2_LS.
struct output {
  std::uint64_t n1;
  std::uint32_t hs, ls, nc2;
};

// Every (N1_HS, NC1_LS) whose output 1 can come within any tolerance up to 100 ppm of F =
// p / q with fosc in its window: NC1_LS 1 or even below 2^20, N1 x F from 4850 / 1.0001 to
// 5670 / 0.9999 MHz (a superset; each set is judged exactly).
std::vector<output> outputs_within(u128 p, u128 q, const reference_board&) {
  std::vector<output> outputs;
  for (std::uint32_t hs = 6; hs <= 11; ++hs) {
    for (u128 ls = 1; ls < (1u << 20); ls = ls == 1 ? 2 : ls + 2) {
      const u128 mhz_scaled = p * hs * ls;  // N1 x F x q
      if (mhz_scaled * 10001 < 4850 * q * 10000) continue;
      if (mhz_scaled * 9999 > 5670 * q * 10000) break;
      outputs.push_back(
          {static_cast<std::uint64_t>(ls) * hs, hs, static_cast<std::uint32_t>(ls), 0});
    }
  }
  return outputs;
}

// The set the order prefers for one N31 within the tolerance: every valid N2 of the
// oscillator's window for every output pair, and for output 2 of its own the NC2_LS
// nearest fosc / (N1_HS x out2) on either side and 1.
struct tolerant_set {
  bool found;
  output out;
  std::uint32_t n2_hs, n2_ls;
  u128 difference1, difference2;  // |achieved - wanted| over wanted's common factors
};
tolerant_set best_within(const std::vector<output>& outputs, u128 p, u128 q, u128 in_p, u128 in_q,
                         u128 out_p, u128 out_q, bool own_output2, reference_value tolerance,
                         std::uint64_t n31) {
  tolerant_set best{};
  // fosc = in_p x N2 / (in_q x N31) within 4850 to 5670.
  const u128 n2_first = (4850 * in_q * n31 + in_p - 1) / in_p, n2_last = 5670 * in_q * n31 / in_p;
  // |e| <= t exactly: difference x 10^6 x tolerance.den <= tolerance.num x wanted.
  auto within = [&](u128 difference, u128 wanted) {
    return difference * 1000000 * tolerance.den <= tolerance.num * wanted;
  };
  for (const output& o : outputs) {
    // Output 1: fosc / N1 against F: in_p x N2 x q against p x N1 x N31 x in_q. Only the
    // N2 within 1.01 times the tolerance of N2 = wanted1 / (in_p x q) can keep it.
    const u128 wanted1 = p * o.n1 * n31 * in_q;
    const u128 centre = wanted1 / (in_p * q);
    const u128 slack = centre * tolerance.num * 101 / (tolerance.den * 100000000) + 3;
    const u128 low = centre > slack ? std::max(centre - slack, n2_first) : n2_first;
    const u128 high = std::min(centre + slack, n2_last);
    for (u128 n2 = low; n2 <= high; ++n2) {
      std::uint32_t hs2 = 0, ls2 = 0;
      if (!is_valid_n2(static_cast<std::uint64_t>(n2), hs2, ls2)) continue;
      const u128 achieved1 = in_p * n2 * q;
      const u128 d1 = achieved1 > wanted1 ? achieved1 - wanted1 : wanted1 - achieved1;
      if (!within(d1, wanted1)) continue;
      output chosen = o;
      u128 d2 = d1;
      if (own_output2) {
        // Output 2: fosc / (N1_HS x NC2_LS) against out2.
        const u128 achieved2 = in_p * n2 * out_q;
        const u128 middle = achieved2 / (out_p * o.hs * n31 * in_q);
        bool any = false;
        for (u128 nc2 = middle > 4 ? middle - 4 : 1; nc2 <= middle + 4; ++nc2) {
          if ((nc2 != 1 && nc2 % 2 != 0) || nc2 >= (1u << 20)) continue;
          const u128 wanted2 = out_p * o.hs * nc2 * n31 * in_q;
          const u128 d = achieved2 > wanted2 ? achieved2 - wanted2 : wanted2 - achieved2;
          if (!within(d, wanted2)) continue;
          // The lower |e2| = d / wanted2, then the smaller NC2_LS.
          if (any && d * chosen.nc2 >= d2 * nc2) continue;
          any = true;
          chosen.nc2 = static_cast<std::uint32_t>(nc2);
          d2 = d;
        }
        if (!any) continue;
      } else {
        chosen.nc2 = o.ls;
      }
      if (best.found) {
        // The lower |e1| (d1 / N1 over common factors), |e2| (d2 / (N1_HS x NC2_LS)),
        // the smaller N1, N1_HS, N2 (met in order), NC2_LS.
        const u128 e1 = d1 * best.out.n1, e1_best = best.difference1 * chosen.n1;
        if (e1 != e1_best) {
          if (e1 > e1_best) continue;
        } else {
          const u128 e2 = d2 * best.out.hs * best.out.nc2;
          const u128 e2_best = best.difference2 * chosen.hs * chosen.nc2;
          if (e2 != e2_best) {
            if (e2 > e2_best) continue;
          } else if (chosen.n1 != best.out.n1) {
            if (chosen.n1 > best.out.n1) continue;
          } else if (chosen.hs != best.out.hs) {
            if (chosen.hs > best.out.hs) continue;
          } else {
            continue;  // the same N1 and N1_HS at a larger N2, or a larger NC2_LS
          }
        }
      }
      best = {true, chosen, hs2, ls2, d1, d2};
    }
  }
  return best;
}

// For every N31 with a valid set, the set the best plan's order prefers, N31 upward,
// handed to `visit` with its error |reference x N31 - in1 x N32| on one scale and its
// exact ratios.
template <typename Visit>
void for_each_set(reference_value f, const reference_board& board, Visit visit) {
  const u128 p = f.num, q = f.den;
  // Input 1 and output 2 as ratios, F where the board leaves them.
  const bool own_input1 = board.input1.num != 0, own_output2 = board.output2.num != 0;
  const u128 in_p = own_input1 ? board.input1.num : p;
  const u128 in_q = own_input1 ? board.input1.den : q;
  const u128 out_p = own_output2 ? board.output2.num : p;
  const u128 out_q = own_output2 ? board.output2.den : q;
  // F / out2 and F / in1 in lowest terms (1 / 1 at F, where a 19-digit F would overflow
  // the products below).
  auto lowest = [](u128 num, u128 den, bool own) {
    if (!own) return std::array<u128, 2>{1, 1};
    u128 a = num, b = den;
    while (b != 0) a = std::exchange(b, a % b);
    return std::array<u128, 2>{num / a, den / a};
  };
  const std::array<u128, 2> out_ratio = lowest(p * out_q, q * out_p, own_output2);
  const std::array<u128, 2> in_ratio = lowest(p * in_q, q * in_p, own_input1);
  // Every valid (N1, N1_HS, NC1_LS, NC2_LS), smallest N1 first, then smallest N1_HS.
  std::vector<output> outputs;
  for (std::uint32_t hs = 6; hs <= 11; ++hs) {
    // NC1_LS between 4850 x q / (p x hs) and 5670 x q / (p x hs), 1 or even, below 2^20.
    const u128 low = (4850 * q + p * hs - 1) / (p * hs), high = 5670 * q / (p * hs);
    for (u128 ls = std::max<u128>(low, 1); ls <= high && ls < (1u << 20); ++ls) {
      if (ls != 1 && ls % 2 != 0) continue;
      // NC2_LS = fosc / (N1_HS x out2) = F x NC1_LS / out2: whole, 1 or even, below 2^20.
      const u128 num = ls * out_ratio[0];
      if (num % out_ratio[1] != 0) continue;
      const u128 nc2 = num / out_ratio[1];
      if ((nc2 != 1 && nc2 % 2 != 0) || nc2 >= (1u << 20)) continue;
      outputs.push_back({static_cast<std::uint64_t>(ls) * hs, hs, static_cast<std::uint32_t>(ls),
                         static_cast<std::uint32_t>(nc2)});
    }
  }
  std::sort(outputs.begin(), outputs.end(), [](const output& a, const output& b) {
    return a.n1 != b.n1 ? a.n1 < b.n1 : a.hs < b.hs;
  });
  // Input 1 and the reference over one denominator, scale.
  const u128 scale = in_q * board.reference.den;
  const u128 in1 = in_p * board.reference.den;
  const u128 reference = board.reference.num * in_q;
  // value / n in kHz (value in MHz over scale) against a window end.
  auto at_least = [&](u128 value, u128 n, reference_value end) {
    return 1000 * value * end.den >= end.num * scale * n;
  };
  auto at_most = [&](u128 value, u128 n) {
    return board.f3_max.num == 0 || 1000 * value * board.f3_max.den <= board.f3_max.num * scale * n;
  };
  auto in_window = [&](u128 value, u128 n) {
    return at_least(value, n, board.f3_min) && at_most(value, n);
  };
  // The N32 of the window, first to last: f3 falls as N32 grows.
  u128 first_n32 = 1;
  while (!at_most(reference, first_n32)) ++first_n32;
  u128 last_n32 = first_n32 - 1;
  while (in_window(reference, last_n32 + 1)) ++last_n32;

  const bool tolerant = board.tolerance.num != 0;
  const std::vector<output> tolerance_outputs = tolerant ? outputs_within(p, q, board) : outputs;
  for (std::uint64_t n31 = 1; at_least(in1, n31, board.f3_min); ++n31) {
    if (!at_most(in1, n31) || first_n32 > last_n32) continue;
    const output* chosen = nullptr;
    std::uint32_t n2_hs = 0, n2_ls = 0;
    tolerant_set within{};
    if (tolerant) {
      within = best_within(tolerance_outputs, p, q, in_p, in_q, out_p, out_q, own_output2,
                           board.tolerance, n31);
      if (!within.found) continue;
      chosen = &within.out;
      n2_hs = within.n2_hs;
      n2_ls = within.n2_ls;
    }
    for (const output& o : outputs) {
      if (tolerant) break;
      // N2 = fosc x N31 / in1 = F x N1 x N31 / in1, a whole number that factors validly.
      const u128 num = in_ratio[0] * o.n1 * n31;
      if (num % in_ratio[1] == 0 &&
          is_valid_n2(static_cast<std::uint64_t>(num / in_ratio[1]), n2_hs, n2_ls)) {
        chosen = &o;
        break;
      }
    }
    if (chosen == nullptr) continue;
    // reference x n31 / n32 falls as n32 grows, so its distance to in1 falls and then
    // rises: the nearest n32 lie on either side of reference x n31 / in1, or at the end
    // of the window nearer to it.
    const u128 below = reference * n31 / in1;
    reference_best set{};
    u128 set_error = 0;
    for (u128 n32 : {below, below + 1}) {
      n32 = std::clamp<u128>(n32, first_n32, last_n32);
      const u128 out = reference * n31, want = in1 * n32;
      const u128 error = out > want ? out - want : want - out;
      if (set.found && error * set.n32 >= set_error * n32) continue;
      set = reference_best{};
      set.found = true;
      set.n1_hs = chosen->hs;
      set.nc1_ls = chosen->ls;
      set.nc2_ls = chosen->nc2;
      set.n2_hs = n2_hs;
      set.n2_ls = n2_ls;
      set.n31 = static_cast<std::uint32_t>(n31);
      set.n32 = static_cast<std::uint32_t>(n32);
      set_error = error;
    }
    set.error = set_error;
    // The exact ratios, worked out only for the sets kept.
    visit(set, [&](reference_best& kept) {
      kept.fosc[0] = p * kept.n1_hs * kept.nc1_ls, kept.fosc[1] = q;
      if (tolerant) {
        // fosc = in1 x N2 / N31, and each output's error from it.
        const u128 n2 = u128{kept.n2_hs} * kept.n2_ls;
        kept.fosc[0] = in_p * n2, kept.fosc[1] = in_q * n31;
        // fosc / (N1_HS x NC_LS) against out_num / out_den: in_p x N2 x out_den against
        // out_num x N1_HS x NC_LS x N31 x in_q.
        const auto error_of = [&](u128 out_num, u128 out_den, std::uint32_t ls,
                                  native_u128(&ppm)[2], bool& lower) {
          const u128 wanted = out_num * kept.n1_hs * ls * n31 * in_q,
                     achieved = in_p * n2 * out_den;
          lower = achieved < wanted;
          ppm[0] = 1000000 * (lower ? wanted - achieved : achieved - wanted);
          ppm[1] = wanted;
        };
        error_of(p, q, kept.nc1_ls, kept.output1_error_ppm, kept.output1_below);
        error_of(out_p, out_q, kept.nc2_ls, kept.output2_error_ppm, kept.output2_below);
      }
      kept.f3[0] = 1000 * in_p, kept.f3[1] = in_q * kept.n31;
      kept.lbw[0] = 40 * in_p, kept.lbw[1] = in_q * kept.n31;
      kept.error_ppm[0] = 1000000 * kept.error, kept.error_ppm[1] = in1 * kept.n32;
    });
  }
}

// Whether a's error is below b's: |reference x N31 / N32 - F| compared cross-multiplied,
// below 2^99 x 2^19.
bool lower_error(const reference_best& a, const reference_best& b) {
  return a.error * b.n32 < b.error * a.n32;
}

}  // namespace

reference_best reference_best_plan(reference_value f, const reference_board& board) {
  reference_best best{};
  // The lowest error, then the smaller N31: the first of the lowest, N31 upward.
  for_each_set(f, board, [&best](const reference_best& set, auto complete) {
    if (best.found && !lower_error(set, best)) return;
    best = set;
    complete(best);
  });
  return best;
}

std::vector<reference_best> reference_trade_off(reference_value f, const reference_board& board) {
  // N31 upward is f3 downward: a set is on the trade-off when its error is below that of
  // every set before it.
  std::vector<reference_best> front;
  for_each_set(f, board, [&front](const reference_best& set, auto complete) {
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
