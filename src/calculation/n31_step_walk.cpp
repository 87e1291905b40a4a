// The steps of N31 through one N2_HS h (fact 3, n31_steps.cpp).
//
// Each step divides some m, so some m_h. The steps are found by one walk for each h over
// the divisors d of m_h, for every family at once: with G = m_h / d, N1 = T x k serves
// d through h exactly when G | T x k, that is when G / gcd(G, g) divides k (g = gcd(m_h, T),
// gcd(G, T) = gcd(G, g) as G | m_h). A d that some family serves ends its branch, so a
// step that many families share is found once for each h, not once for each family. A
// family of a few k gives its steps m / gcd(m, k) k by k instead.
#include "calculation/n31_step_walk.h"

#include <bit>
#include <cassert>

namespace pllcfg {

namespace {

// A run of fewer k than this is served k by k, each a gcd, rather than asked at every
// divisor of the walk.
inline constexpr std::uint64_t SHORT_RUN = 8;

// m_h < 22 x 2^39 < 2^44: no prime's exponent in it passes 43.
inline constexpr int MOST_EXPONENT = 44;

// m_h's prime powers, over the primes of `primes` (all of m_h's).
struct prime_powers {
  std::uint64_t prime[MOST_PRIMES];
  std::uint64_t power[MOST_PRIMES][MOST_EXPONENT];  // power[i][x] = prime[i]^x
  // The prime's inverse modulo 2^64 (odd primes): G x inverse is G / prime whenever the
  // prime divides G, a multiplication where a division would cost tens of cycles.
  std::uint64_t inverse[MOST_PRIMES];
  int most[MOST_PRIMES];
  std::uint64_t below[MOST_PRIMES];  // below[i]: the largest part of m_h from primes before i
  int count;
};

// G / p for a prime p that divides G.
std::uint64_t exact_quotient(std::uint64_t c, std::uint64_t p, std::uint64_t inverse) {
  return p == 2 ? c >> 1 : c * inverse;
}

// How many times the prime q divides v < 2^44 (m_h or an N1), v left divided by them.
// For an odd q below 2^20 no division is needed: when q divides v, v x inverse is v / q,
// below 2^44; when it does not, v x inverse (mod 2^64) is at least 2^44, for below it
// its product with q would stay below 2^64 and so be v itself. A larger q, a prime of b
// (at most one of them, as b < 2^39), divides.
int strip(std::uint64_t& v, std::uint64_t q, std::uint64_t inverse) {
  constexpr std::uint64_t LIMIT = std::uint64_t{1} << 44;
  int e = 0;
  if (q == 2) {
    e = v == 0 ? 0 : std::countr_zero(v);
    v >>= e;
  } else if (q < (std::uint64_t{1} << 20)) {
    for (; v * inverse < LIMIT; ++e) v *= inverse;
  } else {
    for (; v % q == 0; ++e) v /= q;
  }
  return e;
}

// One family as the walk of an h asks it: its run of k, its length, and g = gcd(m_h, T)
// as prime powers (the few primes of m_h that T has).
struct family_rule {
  std::uint64_t first, last, span;
  std::uint64_t g;         // gcd(m_h, T)
  int shared;              // how many of m_h's primes g has
  int prime[MOST_PRIMES];  // their indices among m_h's
  int most[MOST_PRIMES];   // g's exponents
};

// A walk over the divisors d of m_h from `low` to `high`, depth first over the primes
// from the last: a branch ends where d passes `high`, or where even the full powers of
// the primes left cannot bring it up to `low`. Beside d it carries G = m_h / d and d's
// exponents, so that no step of it divides.
struct divisor_walk {
  const prime_powers* powers;
  const family_rule* family;
  int families;
  std::uint64_t low, high;
  std::uint64_t n1_first, n1_last;  // the least and the largest N1 of any family
  n31_step_visit visit;
  void* context;
  int exponent[MOST_PRIMES];  // of d: those of the primes the walk has not reached are 0
};

// Whether a family serves G = m_h / d, d's exponents those of the walk but for the one
// of prime `less`, one lower (-1: none): c = G / gcd(G, g) has a multiple in the run,
// which every c no longer than the run has. G is compared with the run's bounds times
// gcd(G, g), and only a G between them takes a division.
bool family_serves(const divisor_walk& w, const family_rule& f, std::uint64_t G, int less) {
  // c >= G / g: most families are out of reach of most G at once.
  if (G > f.last * f.g) return false;
  std::uint64_t shared = 1;  // gcd(G, g)
  for (int j = 0; j < f.shared; ++j) {
    const int i = f.prime[j];
    const int in_g = w.powers->most[i] - w.exponent[i] + (i == less ? 1 : 0);
    shared *= w.powers->power[i][in_g < f.most[j] ? in_g : f.most[j]];
  }
  if (G <= f.span * shared) return true;
  if (G > f.last * shared) return false;
  // With c = G / shared, last / c = last x shared / G, and its multiple of c is at least
  // first exactly when that times G is at least first x shared (every product here at
  // most last x g, an N1, below 2^20).
  const std::uint64_t times = f.last * shared / G;
  return times * G >= f.first * shared;
}

bool serves(const divisor_walk& w, std::uint64_t G, int less) {
  // N1 = T x k is a multiple of G: without one in the families' N1 at all, none serves.
  // (Any G no longer than their span has one; only a longer one needs the division.)
  if (G > w.n1_last || (G > w.n1_last - w.n1_first && w.n1_last / G * G < w.n1_first)) {
    return false;
  }
  for (int i = 0; i < w.families; ++i) {
    if (family_serves(w, w.family[i], G, less)) return true;
  }
  return false;
}

// A step that serves, handed on when it is one of the least: a step that serves makes
// every multiple of it serve, so only those of which no d / p serves; for d / p, G x p.
// d / prime[i], for the prime the walk raised last, is known not to serve
// (visit_divisors).
bool visit_least(const divisor_walk& w, std::uint64_t d, std::uint64_t G, int i) {
  const prime_powers& p = *w.powers;
  for (int k = 0; k < p.count; ++k) {
    if (k != i && w.exponent[k] > 0 && serves(w, G * p.prime[k], k)) return true;
  }
  return w.visit(w.context, d);
}

// Each divisor the walk reaches is judged once, where it is formed by raising prime i
// (1, before the walk, by visit_steps_through), and the walk goes on from it only when
// it does not serve. So the d handed down needs no judging again, and when d x prime[i]
// serves, d, judged before it or below `low` where nothing serves, does not.
bool visit_divisors(divisor_walk& w, int i, std::uint64_t d, std::uint64_t G) {
  const prime_powers& p = *w.powers;
  const std::uint64_t q = p.prime[i];
  int e = 0;  // d and G are those handed down times and over q^e
  if (i == 0 && d < w.low) {
    // The first prime is the last to vary, with nothing left below it: its powers that
    // leave d below low are passed at once (for 2, the one most exponents come from, by
    // bit lengths: d x 2^e has low's length or one more).
    if (q == 2) {
      e = static_cast<int>(std::bit_width(w.low)) - static_cast<int>(std::bit_width(d));
      if ((d << e) < w.low) ++e;
      if (e > p.most[0]) return true;
      d <<= e;
      G >>= e;
    } else {
      for (; d < w.low; ++e) {
        if (e == p.most[0]) return true;
        d *= q;
        G = exact_quotient(G, q, p.inverse[0]);
      }
    }
  }
  bool going = true;
  for (;;) {
    if (e > 0) {
      if (d > w.high) break;
      w.exponent[i] = e;
      // Where d serves, every divisor built on it is a multiple of it, and so is every
      // higher power: d alone may be one of the least.
      if (d >= w.low && serves(w, G, -1)) {
        going = visit_least(w, d, G, i);
        break;
      }
    }
    // The primes before i bring at most below[i] more.
    if (i > 0 && d * p.below[i] >= w.low) {
      going = visit_divisors(w, i - 1, d, G);
      if (!going) break;
    }
    if (e == p.most[i]) break;
    d *= q;
    G = exact_quotient(G, q, p.inverse[i]);
    ++e;
  }
  w.exponent[i] = 0;
  return going;
}

}  // namespace

bool visit_steps_through(std::uint64_t m_h, const prime_list& primes, const output_options& o,
                         std::uint64_t last_n31, n31_step_visit visit, void* context) {
  prime_powers powers;  // each table filled below as far as m_h's exponents reach
  powers.count = 0;
  std::uint64_t rest = m_h;
  // 2 first, where it is a prime of m_h: the walk varies the first prime last, and passes
  // its powers below `low` by bit lengths.
  if (rest % 2 == 0) {
    powers.prime[0] = 2;
    powers.inverse[0] = 1;  // never used
    powers.most[0] = strip(rest, 2, 1);
    powers.count = 1;
  }
  for (int i = 0; i < primes.count; ++i) {
    const std::uint64_t q = primes.p[i];
    if (q == 2) continue;
    const std::uint64_t inverse = inverse_of_odd(q);
    const int e = strip(rest, q, inverse);
    if (e > 0) {
      powers.prime[powers.count] = q;
      powers.inverse[powers.count] = inverse;
      powers.most[powers.count++] = e;
    }
  }
  assert(rest == 1 && "every prime of m_h is b's or 2h's");
  for (int i = 0; i < powers.count; ++i) {
    powers.power[i][0] = 1;
    for (int e = 1; e <= powers.most[i]; ++e) {
      powers.power[i][e] = powers.power[i][e - 1] * powers.prime[i];
    }
    powers.below[i] = i == 0 ? 1 : powers.below[i - 1] * powers.power[i - 1][powers.most[i - 1]];
  }
  // A family serves d only with c = G / gcd(G, g) <= last_k, so G <= last_k x g: no d
  // below m_h / (last_k x g) is served. (last_k x g <= N1 < 2^20.)
  // A family of a short run serves the multiples of m / gcd(m, k) for each of its k, m
  // = m_h / g: those few steps are handed on at once, and the walk asks only the others.
  family_rule families[MAX_OUTPUT_FAMILIES];
  int walked = 0;
  std::uint64_t low = m_h, n1_first = ~std::uint64_t{0}, n1_last = 0;
  for (int f = 0; f < o.count; ++f) {
    const output_family& family = o.family[f];
    const std::uint64_t t = family.hs * family.step;
    family_rule& rule = families[walked];
    // g = gcd(m_h, T) from T's exponents in m_h's primes, each the lesser of the two.
    rule.g = 1;
    rule.shared = 0;
    std::uint64_t t_left = t;
    for (int i = 0; i < powers.count && t_left > 1; ++i) {
      const int in_t = strip(t_left, powers.prime[i], powers.inverse[i]);
      const int e = in_t < powers.most[i] ? in_t : powers.most[i];
      if (e == 0) continue;
      rule.g *= powers.power[i][e];
      rule.prime[rule.shared] = i;
      rule.most[rule.shared++] = e;
    }
    if (family.last_k - family.first_k < SHORT_RUN) {
      const std::uint64_t m = m_h / rule.g;
      for (std::uint64_t k = family.first_k; k <= family.last_k; ++k) {
        const std::uint64_t d = m / gcd64(m, k);
        if (d <= last_n31 && !visit(context, d)) return false;
      }
      continue;
    }
    ++walked;
    rule.first = family.first_k;
    rule.last = family.last_k;
    rule.span = family.last_k - family.first_k + 1;
    if (t * family.first_k < n1_first) n1_first = t * family.first_k;
    if (t * family.last_k > n1_last) n1_last = t * family.last_k;
    const std::uint64_t bound = ceil_div(m_h, family.last_k * rule.g);
    if (bound < low) low = bound;
  }
  if (walked == 0 || low > last_n31) return true;
  divisor_walk w{&powers, families, walked, low, last_n31, n1_first, n1_last, visit, context, {}};
  if (low <= 1 && serves(w, m_h, -1)) return visit(context, 1);
  assert(powers.count > 0 && "m_h is even");
  return visit_divisors(w, powers.count - 1, 1, m_h);
}

}  // namespace pllcfg
