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

// m's prime powers, over the primes of `primes` (all of m's).
struct prime_powers {
  std::uint64_t prime[MOST_PRIMES];
  // The prime's inverse modulo 2^64 (odd primes): c x inverse is c / prime whenever the
  // prime divides c, a multiplication where a division would cost tens of cycles.
  std::uint64_t inverse[MOST_PRIMES];
  int most[MOST_PRIMES];
  std::uint64_t below[MOST_PRIMES];  // below[i]: the largest part of m from primes before i
  int count;
};

// c / p for a prime p that divides c.
std::uint64_t exact_quotient(std::uint64_t c, std::uint64_t p, std::uint64_t inverse) {
  return p == 2 ? c >> 1 : c * inverse;
}

// A walk over the divisors d of m from `low` to `high`, depth first over the primes
// from the last: a branch ends where d passes `high`, or where even the full powers of
// the primes left cannot bring it up to `low`. Beside d it carries its co-divisor
// c = m / d and its exponents, so that no step of it divides.
struct divisor_walk {
  const prime_powers* powers;
  std::uint64_t low, high;
  std::uint64_t first, last, span;  // the family's run of k, and its length
  n31_step_visit visit;
  void* context;
  int exponent[MOST_PRIMES];  // of d: those of the primes the walk has not reached are 0
};

// Whether a co-divisor c serves: it has a multiple in the family's run, which any c no
// longer than the run has.
bool serves(const divisor_walk& w, std::uint64_t c) {
  return c <= w.span || (c <= w.last && w.last / c * c >= w.first);
}

// A step that serves, handed on when it is one of the least: a step that serves makes
// every multiple of it serve (a co-divisor's multiples are its divisors' too), so only
// those of which no d / p serves; the co-divisor of d / p is c x p.
bool visit_least(const divisor_walk& w, std::uint64_t d, std::uint64_t c) {
  const prime_powers& p = *w.powers;
  for (int k = 0; k < p.count; ++k) {
    if (w.exponent[k] > 0 && serves(w, c * p.prime[k])) return true;
  }
  return w.visit(w.context, d);
}

bool visit_divisors(divisor_walk& w, int i, std::uint64_t d, std::uint64_t c) {
  if (i < 0) return !serves(w, c) || visit_least(w, d, c);
  const prime_powers& p = *w.powers;
  bool going = true;
  for (int e = 0; e <= p.most[i] && going; ++e) {
    if (d > w.high) break;
    w.exponent[i] = e;
    // Where d serves, every divisor built on it is a multiple of it, and so is every
    // higher power: d alone may be one of the least.
    if (d >= w.low && serves(w, c)) {
      going = visit_least(w, d, c);
      break;
    }
    // The primes before i bring at most below[i] more. Past the first prime there is
    // nothing left to vary, and d itself was just judged.
    if (i > 0 && d * p.below[i] >= w.low) going = visit_divisors(w, i - 1, d, c);
    if (e < p.most[i]) {
      d *= p.prime[i];
      c = exact_quotient(c, p.prime[i], p.inverse[i]);
    }
  }
  w.exponent[i] = 0;
  return going;
}

// The steps of one family and N2_HS: each divisor d <= last_n31 of m (whose primes are
// all in `primes`) whose co-divisor m / d has a multiple in the family's run is handed
// to `visit`; false when `visit` asked to stop. A co-divisor is at most the run's last
// k, so no d below m / last_k serves.
bool visit_steps_of(std::uint64_t m, const prime_list& primes, const output_family& f,
                    std::uint64_t last_n31, n31_step_visit visit, void* context) {
  const std::uint64_t low = ceil_div(m, f.last_k);
  if (low > last_n31) return true;
  prime_powers powers{};
  std::uint64_t rest = m;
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
  assert(rest == 1 && "every prime of m is b's or 2h's");
  powers.below[0] = 1;
  for (int i = 1; i < powers.count; ++i) {
    std::uint64_t full = 1;
    for (int e = 0; e < powers.most[i - 1]; ++e) full *= powers.prime[i - 1];
    powers.below[i] = powers.below[i - 1] * full;
  }
  divisor_walk w{&powers, low,     last_n31, f.first_k, f.last_k, f.last_k - f.first_k + 1,
                 visit,   context, {}};
  return visit_divisors(w, powers.count - 1, 1, m);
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
  for (int i = 0; i < o.count; ++i) {
    const output_family& f = o.family[i];
    const std::uint64_t t = f.hs * f.step;
    for (int h = 0; h < FEEDBACK_HIGH_SPEEDS; ++h) {
      const std::uint64_t twice = 2 * (FIRST_N2_HIGH_SPEED + static_cast<std::uint32_t>(h));
      const std::uint64_t m_h = twice * r.b / gcd64(twice, r.a);
      r.modulus[i][h] = m_h / gcd64(m_h, t);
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

// Every family's and N2_HS's steps to `visit`. Of one family, an N2_HS whose modulus is
// a multiple of another's serves no N31 the other does not (k x N31 a multiple of the
// larger is one of the smaller), so it is left out.
void visit_every_step(const output_options& o, const input_rule& r, std::uint64_t last_n31,
                      n31_step_visit visit, void* context) {
  if (!r.possible) return;
  for (int i = 0; i < o.count; ++i) {
    for (int h = 0; h < FEEDBACK_HIGH_SPEEDS; ++h) {
      const std::uint64_t m = r.modulus[i][h];
      bool redundant = false;
      for (int other = 0; other < FEEDBACK_HIGH_SPEEDS && !redundant; ++other) {
        const std::uint64_t n = r.modulus[i][other];
        // Of two equal moduli the first is walked.
        redundant = other != h && m % n == 0 && (m != n || other < h);
      }
      if (!redundant && !visit_steps_of(m, r.primes, o.family[i], last_n31, visit, context)) {
        return;
      }
    }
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
        // Only a smaller step can divide d, and only a larger one be its multiple.
        for (int i = 0; i < steps.count; ++i) {
          if (steps.d[i] <= d && d % steps.d[i] == 0) return true;
        }
        int kept = 0;
        for (int i = 0; i < steps.count; ++i) {
          if (steps.d[i] < d || steps.d[i] % d != 0) steps.d[kept++] = steps.d[i];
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
