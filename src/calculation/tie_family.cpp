#include "calculation/tie_family.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <numeric>

#include "calculation/exact_arithmetic.h"
#include "calculation/feedback_error.h"
#include "calculation/fraction_screen.h"

namespace pllcfg {

// Near-ties are the slowest frequencies: F close to 114.285 x p / q makes every p-th
// multiple of N1 land on y = in2 x N2 / (F x N1) just off an integer by the same
// relative amount, so hundreds of thousands of candidates pass every screen with the
// same true error as the best and differ from it only by rounding. This proves, for
// the rest of the search, that none of them can be kept.
//
// Let the family's candidate have m* = N2 / N1 and N32 = n*, and P / Q be m* / n* in
// lowest terms. A candidate (m, N32) is a member of the family when m / N32 = P / Q.
//
// A. Member-only walk. Below a bound on N2, only members can be kept. With c = in2 / F
//    and delta = c - Q / P, a non-member has |N32 / m - Q / P| >= 1 / (m P), so
//    |y - N32| = m |c - N32 / m| >= 1 / P - m |delta|. A kept candidate has
//    |y - N32| < best x 10^-6 x (y + 1) (1 + 4u) + 4.01u y (the fixed-point screen),
//    with y = m c. Both hold only if m (|delta| + c (best x 10^-6 (1 + 4u) + 4.01u))
//    > 1 / P - best x 10^-6 (1 + 4u): below that m, a non-member cannot be kept.
//
// B. Tie-family exhaustion: no member can be kept, and so, with A, nothing below A's
//    bound. A member's fosc2 = ((in2 / N32) x hs) x ls is the real V = in2 x N1 x P / Q,
//    the same for every member, after three roundings (two when hs is a power of two,
//    which makes the middle product exact), each within a relative 2^-53. Its error is a function
//    of fosc2 alone. So if no double within that distance of V gives an error below the best, no
//    member can be kept. V is known only to a double's precision, so the distance of each double
//    from V is measured exactly with Dekker's products, which round nothing under the project's
//    arithmetic (no fused operations, every operation rounded to double).

namespace {

constexpr double UNIT_ROUNDOFF = 0x1p-53;
// Relative slack on every bound below: far larger than the few roundings that form each
// of them, far smaller than what separates a near-tie family from anything else.
constexpr double SLACK = 0x1p-40;
// A member's fosc2 lies within a few doubles of V; past this many the proof gives up.
constexpr int MAX_DOUBLES_EACH_SIDE = 16;

// a x b = hi + lo exactly (Dekker): the split halves have at most 26 significant bits,
// so each partial product is exact and the sum recovers the rounding error of a x b.
struct double_double {
  double hi;
  double lo;
};

double_double two_product(double a, double b) {
  constexpr double SPLITTER = 134217729.0;  // 2^27 + 1
  const double ca = SPLITTER * a;
  const double a_hi = ca - (ca - a);
  const double a_lo = a - a_hi;
  const double cb = SPLITTER * b;
  const double b_hi = cb - (cb - b);
  const double b_lo = b - b_hi;
  const double hi = a * b;
  const double lo = ((a_hi * b_hi - hi) + a_hi * b_lo + a_lo * b_hi) + a_lo * b_lo;
  return {hi, lo};
}

// V x Q = in2 x K exactly, with K = N1 x P below 2^53.
double_double v_times_q(const tie_family& f, std::uint64_t p) {
  return two_product(f.in2, static_cast<double>(f.n1) * static_cast<double>(p));
}

// d x Q - V x Q for a double d near V: the high parts lie within a few units of each
// other, so their difference is exact, and the low parts add far less than any slack it
// is compared with.
double beyond_v_times_q(double d, double q, const double_double& v_q) {
  const double_double d_q = two_product(d, q);
  return (d_q.hi - v_q.hi) + (d_q.lo - v_q.lo);
}

// The N2 below which only members can be kept (A), or 0.
double members_only_below_ratio(const tie_family& f, double best, std::uint64_t p,
                                std::uint64_t q) {
  const double in2_p = f.in2 * static_cast<double>(p);
  const double requested_q = f.requested * static_cast<double>(q);
  // |in2 P - F Q| formed in three roundings, each within 2^-53 of its operands' size.
  const double numerator = std::fabs(in2_p - requested_q) + 0x1p-50 * (in2_p + requested_q);
  const double delta = numerator / (f.requested * static_cast<double>(p)) * (1.0 + SLACK);
  const double c = f.in2 / f.requested * (1.0 + SLACK);
  const double near_integer_ratio = best * PPM_RATIO_WITH_MARGIN * (1.0 + SLACK);
  const double room = 1.0 / static_cast<double>(p) * (1.0 - SLACK) - near_integer_ratio;
  if (!(room > 0.0)) return 0.0;
  const double per_m = (delta + c * (near_integer_ratio + NEAR_INTEGER_ROUNDING)) * (1.0 + SLACK);
  return room / per_m * (1.0 - SLACK) * static_cast<double>(f.n1);
}

bool no_member_can_be_kept(const tie_family& f, double best, std::uint64_t p, std::uint64_t q,
                           std::uint32_t hs) {
  const int roundings = (hs & (hs - 1)) == 0 ? 2 : 3;
  const double rho = roundings * UNIT_ROUNDOFF * (1.0 + SLACK);
  const double qd = static_cast<double>(q);
  const double_double v_q = v_times_q(f, p);
  const double reach = rho * v_q.hi;
  // |d x Q - in2 x K| <= rho x in2 x K.
  auto within_reach = [&](double d) { return std::fabs(beyond_v_times_q(d, qd, v_q)) <= reach; };
  const double n1 = f.n1;
  const double v = v_q.hi / qd;
  if (!within_reach(v)) return false;
  if (best > feedback_error_ppm(v, n1, f.requested)) return false;
  // v is positive, so its neighbours are one bit pattern away on either side.
  for (const std::uint64_t direction : {~std::uint64_t{0}, std::uint64_t{1}}) {
    std::uint64_t bits = double_bits(v);
    for (int step = 0;; ++step) {
      bits += direction;
      const double d = double_from_bits(bits);
      if (!within_reach(d)) break;
      if (step == MAX_DOUBLES_EACH_SIDE || best > feedback_error_ppm(d, n1, f.requested))
        return false;
    }
  }
  return true;
}

// The least power of two at or below a positive finite double: its exponent bits alone.
double power_of_two_below(double x) {
  return double_from_bits(double_bits(x) & 0xFFF0000000000000u);
}

}  // namespace

double keep_impossible_below(const tie_family& f, double best, std::uint32_t hs) {
  std::uint64_t p = 0;
  std::uint64_t q = 0;
  if (!family_ratio(f, p, q) || !no_member_can_be_kept(f, best, p, q, hs)) return 0.0;
  return members_only_below_ratio(f, best, p, q);
}

bool family_ratio(const tie_family& f, std::uint64_t& p, std::uint64_t& q) {
  if (f.n1 == 0 || f.ratio_n32 == 0 || f.ratio_n2 % f.n1 != 0) return false;
  const std::uint64_t m = f.ratio_n2 / f.n1;
  const std::uint64_t common = std::gcd(m, std::uint64_t{f.ratio_n32});
  p = m / common;
  q = f.ratio_n32 / common;
  return true;
}

bool members_for_bar(const tie_family& f, double bar, family_members& m) {
  if (!family_ratio(f, m.p, m.q)) return false;
  const double qd = static_cast<double>(m.q);
  const double_double v_q = v_times_q(f, m.p);
  const double v = v_q.hi / qd;
  m.v_high = v * (1.0 + SLACK);  // v is V within two roundings
  auto from_v = [&](double d) { return beyond_v_times_q(d, qd, v_q) / qd; };
  // The doubles within REACH_NEIGHBOURS of v take in every one a member can reach:
  // |z - V| is below 2^-53 x 2.01 V, under 2.01 of V's units in the last place, and v is
  // within one of V, so 3.01 units of v's binade, 6.02 steps where the binade below
  // begins. Each such double with an error below the bar is reached by the z between the
  // midpoints to its neighbours; the least distance from V to those stretches is what a
  // member needs.
  constexpr int REACH_NEIGHBOURS = 8;
  m.needed = std::numeric_limits<double>::infinity();
  const std::uint64_t centre = double_bits(v);
  for (int n = -REACH_NEIGHBOURS; n <= REACH_NEIGHBOURS; ++n) {
    const std::uint64_t bits = centre + static_cast<std::uint64_t>(n);
    const double d = double_from_bits(bits);
    if (!(bar > feedback_error_ppm(d, f.n1, f.requested))) continue;
    const double low = (from_v(double_from_bits(bits - 1)) + from_v(d)) / 2.0;
    const double high = (from_v(d) + from_v(double_from_bits(bits + 1))) / 2.0;
    if (low <= 0.0 && high >= 0.0) {
      m.needed = 0.0;
      return true;
    }
    m.needed = std::min(m.needed, low > 0.0 ? low : -high);
  }
  // The low parts and the divisions by Q err by far less than this, relatively and in
  // units of v's last place.
  m.needed = std::max(0.0, m.needed * (1.0 - SLACK) - v * 0x1p-90);
  return true;
}

double members_certain_below(const family_members& m, const tie_family& f, double fosc) {
  // V / fosc - 1 = (V x Q - fosc x Q) / (fosc x Q).
  const double qd = static_cast<double>(m.q);
  const double excess = -beyond_v_times_q(fosc, qd, v_times_q(f, m.p)) / (fosc * qd);
  constexpr double Y_ROUNDING = 0x1p-51;  // above three roundings of 2^-53 and the slack
  if (!(excess * (1.0 - SLACK) > Y_ROUNDING)) return 0.0;
  const double per_n2 = qd / (static_cast<double>(f.n1) * static_cast<double>(m.p));
  return 1.0 / (per_n2 * (excess * (1.0 + SLACK) + Y_ROUNDING)) * (1.0 - SLACK);
}

reach_stretch reach_from(const family_members& m, std::uint32_t hs, double n2) {
  // in2 / N32 = V / N2 for a member, at most v_high / n2 from n2 on; the rounding of the
  // division may lift it by one unit, which the slack on the product with hs covers.
  const double x_high = m.v_high / n2;
  const double e1 = power_of_two_below(x_high);
  const bool exact_product = (hs & (hs - 1)) == 0;
  const double e2 = exact_product ? 0.0 : power_of_two_below(x_high * hs * (1.0 + SLACK));
  const double per_n2 = (e1 + e2 / hs) * 0x1p-53 * (1.0 + SLACK);
  // From where x falls under e1 or the product under e2 the bound is smaller still.
  const double until_e1 = m.v_high / e1 * (1.0 - SLACK);
  const double until =
      exact_product ? until_e1 : std::min(until_e1, m.v_high * hs / e2 * (1.0 - SLACK));
  return {m.needed / per_n2 * (1.0 - SLACK), std::max(until, n2)};
}

double members_only_below(const tie_family& f, double best, std::uint64_t& multiple) {
  std::uint64_t q = 0;
  if (!family_ratio(f, multiple, q)) return 0.0;
  return members_only_below_ratio(f, best, multiple, q);
}

}  // namespace pllcfg
