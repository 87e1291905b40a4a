// Fact 3: which N31 an N1 serves. Input 1 locks when N2 = fosc x N31 / in1 = N1 x N31 x
// a / b (F / in1 = a / b in lowest terms) is a whole multiple of 2h for an N2_HS h from 4
// to 11, so that N2_LS = N2 / h is even (it stays below 2^20 by itself: f3 >= 2 kHz holds
// N2 = fosc / f3 to at most 5670 / 0.002 = 2,835,000 < 4 x 2^20). That is
//
//   2hb | N1 x N31 x a  <=>  m_h | N1 x N31,  m_h = 2hb / gcd(2h, a)
//
// as a shares no factor with b. For a family N1 = T x k (T = N1_HS x step), with g =
// gcd(m_h, T) and m = m_h / g, the same is m | (T / g) x k x N31, and as m and T / g
// share no factor, m | k x N31. So N1 = T x k serves N31 through h exactly when
// m / gcd(m, N31) divides k: given N31, its smallest k is the first multiple of that in
// the family's run (smallest_output_divider); and the N31 the family serves through h
// are the multiples of m / g' for the divisors g' of m that have a multiple in the run.
// The union over families and h are the multiples of a few steps d: the least of them
// (find_n31_steps), and only d = 1 where some m has a multiple in its run, as on the
// register contract's board (a = b = 1, m = 1 for h = N1_HS and every even NC1_LS).
//
// The steps are found by walking the divisors of each m_h (n31_step_walk.cpp).
//
// Bounds: a valid set has N2 = a x (N1 x N31 / b) >= a, so a <= 2,835,000, and b divides
// N1 x N31 < 2^39 (N1 <= 5670 / 0.008, N31 <= 808 / 0.002). Past either no N1 serves.
// Then m_h < 22 x 2^39 and its primes are b's and those of 2h.
#include "calculation/n31_steps.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <initializer_list>

#include "calculation/chip_limits.h"
#include "calculation/n31_step_walk.h"

namespace pllcfg {

namespace {

constexpr std::uint64_t MOST_N2 = 2835000;  // 5670 MHz / 2 kHz

bool has_multiple_in(std::uint64_t g, std::uint64_t first, std::uint64_t last) {
  return g <= last && last / g * g >= first;
}

// The steps gathered before the least of them are kept: 300,000 random boards of the
// benchmark's scan gave at most 163, frequency plans whose input 1 has thousands of
// divisors up to 562. More are searched as they come (for_each_n31_step).
constexpr int GATHERED_STEPS = 2 * MAX_N31_STEPS;

// Shell's sort with Ciura's gaps, for the few hundred steps at most that any board gives:
// libc++ keeps std::sort of unsigned values in its compiled library, which the sealed
// static library must not call on.
void sort_steps(std::uint32_t* d, int count) {
  static constexpr int GAPS[] = {701, 301, 132, 57, 23, 10, 4, 1};
  for (const int gap : GAPS) {
    for (int i = gap; i < count; ++i) {
      const std::uint32_t x = d[i];
      int j = i;
      for (; j >= gap && d[j - gap] > x; j -= gap) d[j] = d[j - gap];
      d[j] = x;
    }
  }
}

// Whether the sorted d[0, kept) holds y, by bisection.
bool holds(const std::uint32_t* d, int kept, std::uint64_t y) {
  int low = 0, high = kept;
  while (low < high) {
    const int middle = low + (high - low) / 2;
    if (d[middle] < y) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return low < kept && d[low] == y;
}

// Sorts `d` and keeps the least of them, each once, none a multiple of another: how
// many, or MAX_N31_STEPS + 1 where there are more. In order, only a kept step at most
// half of x can divide x, or x itself again. Two ways to ask whether one does, the
// cheaper taken for each x:
// - Each kept step y at most x / 2 in turn, y = 2^t x o (o odd) testing x without
//   dividing: with z = x / 2^t and o's inverse modulo 2^64, z x inverse is z / o when o
//   divides z, so at most z; when it does not, it is more than z, for at most z (below
//   2^32) its product with o would stay below 2^64 and so be z itself.
// - Each cofactor: a kept y that divides x is at least the least kept, d[0], so x = t x y
//   for a t from 2 to x / d[0], and x / t is looked up among the kept. Where the steps lie
//   within a small ratio of one another, as the many steps of a frequency plan whose
//   input 1 has thousands of divisors do, that is a few lookups where the first way
//   would test hundreds of steps.
int keep_least(std::uint32_t* d, int count) {
  sort_steps(d, count);
  std::uint64_t inverse[MAX_N31_STEPS];
  int kept = 0;
  int halves = 0;  // the kept steps at most x / 2, which grow with x
  for (int i = 0; i < count; ++i) {
    const std::uint32_t x = d[i];
    if (kept > 0 && d[kept - 1] == x) continue;
    while (halves < kept && 2 * std::uint64_t{d[halves]} <= x) ++halves;
    bool multiple = false;
    // A lookup costs a division and a bisection, about as much as eight tests.
    const std::uint64_t most_t = kept > 0 ? x / d[0] : 1;
    if (8 * (most_t - 1) < static_cast<std::uint64_t>(halves)) {
      for (std::uint64_t t = 2; t <= most_t && !multiple; ++t) {
        multiple = x % t == 0 && holds(d, kept, x / t);
      }
    } else {
      const int x_twos = std::countr_zero(x);
      for (int j = 0; j < halves && !multiple; ++j) {
        const int twos = std::countr_zero(d[j]);
        const std::uint64_t z = x >> twos;
        multiple = x_twos >= twos && z * inverse[j] <= z;
      }
    }
    if (multiple) continue;
    if (kept == MAX_N31_STEPS) return MAX_N31_STEPS + 1;
    inverse[kept] = inverse_of_odd(x >> std::countr_zero(x));
    d[kept++] = x;
  }
  return kept;
}

}  // namespace

input_rule find_input_rule(const output_options& o, const u128& a, const u128& b) {
  input_rule r{};
  if (a > u128{MOST_N2} || b >= u128{FACTORED_BELOW} || o.count == 0) return r;
  r.possible = true;
  r.a = a.low;
  r.b = b.low;
  r.primes = prime_factors(r.b);
  // 2h <= 22 brings no prime but these; add those b lacks.
  for (const std::uint64_t p : {2u, 3u, 5u, 7u, 11u}) {
    bool listed = false;
    for (int i = 0; i < r.primes.count; ++i) listed = listed || r.primes.p[i] == p;
    if (!listed) r.primes.p[r.primes.count++] = p;
  }
  for (int h = 0; h < FEEDBACK_HIGH_SPEEDS; ++h) {
    const std::uint64_t twice = 2 * (FIRST_N2_HIGH_SPEED + static_cast<std::uint32_t>(h));
    r.base[h] = twice * r.b / gcd64(twice, r.a);
  }
  for (int i = 0; i < o.count; ++i) {
    const output_family& f = o.family[i];
    const std::uint64_t t = f.hs * f.step;
    for (int h = 0; h < FEEDBACK_HIGH_SPEEDS; ++h) {
      r.modulus[i][h] = r.base[h] / gcd64(r.base[h], t);
    }
  }
  return r;
}

output_choice smallest_output_divider(const output_options& o, const input_rule& r,
                                      std::uint64_t n31) {
  output_choice best{0, 0};
  std::uint64_t best_n1 = 0;
  for (int i = 0; i < o.count && r.possible; ++i) {
    const output_family& f = o.family[i];
    const std::uint64_t t = f.hs * f.step;
    // The families come by their smallest N1: none after this one can do better.
    if (best.hs != 0 && t * f.first_k > best_n1) break;
    for (int h = 0; h < FEEDBACK_HIGH_SPEEDS; ++h) {
      const std::uint64_t m = r.modulus[i][h];
      const std::uint64_t w = m / gcd64(m, n31);
      if (w > f.last_k) continue;
      const std::uint64_t k = ceil_div(f.first_k, w) * w;
      if (k > f.last_k) continue;
      const std::uint64_t n1 = t * k;
      if (best.hs == 0 || n1 < best_n1 || (n1 == best_n1 && f.hs < best.hs)) {
        best = {f.hs, static_cast<std::uint32_t>(f.step * k)};
        best_n1 = n1;
      }
    }
  }
  return best;
}

namespace {

// Every family's and N2_HS's steps to `visit`. An N2_HS whose m_h is a multiple of
// another's serves no N31 the other does not (N1 x N31 a multiple of the larger is one
// of the smaller), so it is left out.
void visit_every_step(const output_options& o, const input_rule& r, std::uint64_t last_n31,
                      n31_step_visit visit, void* context) {
  if (!r.possible) return;
  for (int h = 0; h < FEEDBACK_HIGH_SPEEDS; ++h) {
    const std::uint64_t m = r.base[h];
    bool redundant = false;
    for (int other = 0; other < FEEDBACK_HIGH_SPEEDS && !redundant; ++other) {
      const std::uint64_t n = r.base[other];
      // Of two equal moduli the first is walked.
      redundant = other != h && m % n == 0 && (m != n || other < h);
    }
    if (!redundant && !visit_steps_through(m, r.primes, o, last_n31, visit, context)) return;
  }
}

}  // namespace

void for_each_n31_step(const output_options& o, const input_rule& r, std::uint64_t last_n31,
                       n31_step_visit visit, void* context) {
  visit_every_step(o, r, last_n31, visit, context);
}

void find_n31_steps(const output_options& o, const input_rule& r, std::uint64_t last_n31,
                    n31_steps& s) {
  s.count = 0;
  s.complete = true;
  if (!r.possible) return;
  // One modulus with a multiple in its run serves every N31.
  for (int i = 0; i < o.count; ++i) {
    for (int h = 0; h < FEEDBACK_HIGH_SPEEDS; ++h) {
      if (has_multiple_in(r.modulus[i][h], o.family[i].first_k, o.family[i].last_k)) {
        s.d[0] = 1;
        s.count = 1;
        return;
      }
    }
  }
  // Otherwise the least of every family's steps, gathered first: a step that is a
  // multiple of another adds nothing.
  struct gathering {
    std::uint32_t d[GATHERED_STEPS];
    int count;
  } g;  // only as far as count
  g.count = 0;
  visit_every_step(
      o, r, last_n31,
      [](void* context, std::uint64_t d) {
        gathering& at = *static_cast<gathering*>(context);
        if (at.count == GATHERED_STEPS) {
          at.count = GATHERED_STEPS + 1;
          return false;
        }
        at.d[at.count++] = static_cast<std::uint32_t>(d);
        return true;
      },
      &g);
  const int kept = g.count > GATHERED_STEPS ? MAX_N31_STEPS + 1 : keep_least(g.d, g.count);
  if (kept > MAX_N31_STEPS) {
    s.complete = false;
    return;
  }
  std::copy(g.d, g.d + kept, s.d);
  s.count = kept;
}

}  // namespace pllcfg
