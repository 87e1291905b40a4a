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
// Each step divides some m, so some m_h. The steps are found by one walk for each h over
// the divisors d of m_h, for every family at once: with G = m_h / d, N1 = T x k serves
// d through h exactly when G | T x k, that is when G / gcd(G, g) divides k (g as above,
// gcd(G, T) = gcd(G, g) as G | m_h). A d that some family serves ends its branch, so a
// step that many families share is found once for each h, not once for each family. A
// family of a few k gives its steps m / gcd(m, k) k by k instead.
//
// Bounds: a valid set has N2 = a x (N1 x N31 / b) >= a, so a <= 2,835,000, and b divides
// N1 x N31 < 2^39 (N1 <= 5670 / 0.008, N31 <= 808 / 0.002). Past either no N1 serves.
// Then m_h < 22 x 2^39 and its primes are b's and those of 2h.
#include "calculation/n31_steps.h"

#include <cassert>
#include <initializer_list>

#include "calculation/chip_limits.h"

namespace pllcfg {

namespace {

constexpr std::uint64_t MOST_N2 = 2835000;  // 5670 MHz / 2 kHz

bool has_multiple_in(std::uint64_t g, std::uint64_t first, std::uint64_t last) {
  return g <= last && last / g * g >= first;
}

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
bool visit_least(const divisor_walk& w, std::uint64_t d, std::uint64_t G) {
  const prime_powers& p = *w.powers;
  for (int k = 0; k < p.count; ++k) {
    if (w.exponent[k] > 0 && serves(w, G * p.prime[k], k)) return true;
  }
  return w.visit(w.context, d);
}

bool visit_divisors(divisor_walk& w, int i, std::uint64_t d, std::uint64_t G) {
  if (i < 0) return !serves(w, G, -1) || visit_least(w, d, G);
  const prime_powers& p = *w.powers;
  bool going = true;
  for (int e = 0; e <= p.most[i] && going; ++e) {
    if (d > w.high) break;
    w.exponent[i] = e;
    // Where d serves, every divisor built on it is a multiple of it, and so is every
    // higher power: d alone may be one of the least.
    if (d >= w.low && serves(w, G, -1)) {
      going = visit_least(w, d, G);
      break;
    }
    // The primes before i bring at most below[i] more. Past the first prime there is
    // nothing left to vary, and d itself was just judged.
    if (i > 0 && d * p.below[i] >= w.low) going = visit_divisors(w, i - 1, d, G);
    if (e < p.most[i]) {
      d *= p.prime[i];
      G = exact_quotient(G, p.prime[i], p.inverse[i]);
    }
  }
  w.exponent[i] = 0;
  return going;
}

// The steps through h, of modulus m_h (whose primes are all in `primes`), for every
// family of `o`: each divisor d <= last_n31 of m_h that some family serves, and none of
// whose d / p any serves, is handed to `visit`; false when `visit` asked to stop.
bool visit_steps_of(std::uint64_t m_h, const prime_list& primes, const output_options& o,
                    std::uint64_t last_n31, n31_step_visit visit, void* context) {
  prime_powers powers;  // each table filled below as far as m_h's exponents reach
  powers.count = 0;
  std::uint64_t rest = m_h;
  for (int i = 0; i < primes.count; ++i) {
    int e = 0;
    for (; rest % primes.p[i] == 0; rest /= primes.p[i]) ++e;
    if (e > 0) {
      const std::uint64_t q = primes.p[i];
      // Newton's iteration doubles the bits of an inverse right: q x q = 1 mod 8 for odd
      // q, and five steps give 3 x 2^5 = 96 >= 64.
      std::uint64_t inverse = q;
      for (int step = 0; step < 5; ++step) inverse *= 2 - q * inverse;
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
    std::uint64_t g = gcd64(m_h, t);
    if (family.last_k - family.first_k < SHORT_RUN) {
      const std::uint64_t m = m_h / g;
      for (std::uint64_t k = family.first_k; k <= family.last_k; ++k) {
        const std::uint64_t d = m / gcd64(m, k);
        if (d <= last_n31 && !visit(context, d)) return false;
      }
      continue;
    }
    family_rule& rule = families[walked++];
    rule.first = family.first_k;
    rule.last = family.last_k;
    rule.span = family.last_k - family.first_k + 1;
    rule.g = g;
    if (t * family.first_k < n1_first) n1_first = t * family.first_k;
    if (t * family.last_k > n1_last) n1_last = t * family.last_k;
    const std::uint64_t bound = ceil_div(m_h, family.last_k * g);
    if (bound < low) low = bound;
    rule.shared = 0;
    for (int i = 0; i < powers.count && g > 1; ++i) {
      int e = 0;
      for (; g % powers.prime[i] == 0; g /= powers.prime[i]) ++e;
      if (e > 0) rule.prime[rule.shared] = i, rule.most[rule.shared++] = e;
    }
  }
  if (walked == 0 || low > last_n31) return true;
  divisor_walk w{&powers, families, walked, low, last_n31, n1_first, n1_last, visit, context, {}};
  return visit_divisors(w, powers.count - 1, 1, m_h);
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
    if (!redundant && !visit_steps_of(m, r.primes, o, last_n31, visit, context)) return;
  }
}

}  // namespace

void for_each_n31_step(const output_options& o, const input_rule& r, std::uint64_t last_n31,
                       n31_step_visit visit, void* context) {
  visit_every_step(o, r, last_n31, visit, context);
}

n31_steps find_n31_steps(const output_options& o, const input_rule& r, std::uint64_t last_n31) {
  n31_steps s{};
  s.complete = true;
  if (!r.possible) return s;
  // One modulus with a multiple in its run serves every N31.
  for (int i = 0; i < o.count; ++i) {
    for (int h = 0; h < FEEDBACK_HIGH_SPEEDS; ++h) {
      if (has_multiple_in(r.modulus[i][h], o.family[i].first_k, o.family[i].last_k)) {
        s.d[0] = 1;
        s.count = 1;
        return s;
      }
    }
  }
  // Otherwise the least of every family's steps: a step that is a multiple of another
  // adds nothing.
  visit_every_step(
      o, r, last_n31,
      [](void* context, std::uint64_t d) {
        n31_steps& steps = *static_cast<n31_steps*>(context);
        // Only d itself or a step at most half of it divides d, and only a step at least
        // twice it is a multiple of it.
        for (int i = 0; i < steps.count; ++i) {
          if (steps.d[i] == d || (2 * steps.d[i] <= d && d % steps.d[i] == 0)) return true;
        }
        int kept = 0;
        for (int i = 0; i < steps.count; ++i) {
          if (steps.d[i] < 2 * d || steps.d[i] % d != 0) steps.d[kept++] = steps.d[i];
        }
        steps.count = kept;
        if (steps.count == MAX_N31_STEPS) {
          steps.complete = false;
          return false;
        }
        steps.d[steps.count++] = static_cast<std::uint32_t>(d);
        return true;
      },
      &s);
  return s;
}

}  // namespace pllcfg
