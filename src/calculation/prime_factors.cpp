// Factoring a number below 2^39, exactly and in a bounded time. Trial division up to
// TRIAL_LIMIT leaves a cofactor r whose primes are all above it; as TRIAL_LIMIT^3 >= 2^39,
// r is 1, a prime or a product of two primes. Below TRIAL_LIMIT^2 it is 1 or a prime;
// above, Miller-Rabin with the bases 2, 3, 5, 7 and 11 (which no composite below
// 2,152,302,898,747 passes) says which, and Lehman's method splits a product of two in
// at most about 25,400 tests (lehman_split).
//
// Divisions are what this costs (tens of cycles each, where a multiplication takes a
// few): the trial divides by the odd primes only, each test a multiplication by the
// prime's inverse modulo 2^64 (for odd p, p | n exactly when n x p^-1 <= (2^64 - 1) / p,
// as n x p^-1 runs over the multiples' quotients first).
#include "calculation/prime_factors.h"

#include <array>
#include <bit>
#include <cassert>
#include <cmath>
#include <initializer_list>

namespace pllcfg {

namespace {

constexpr std::uint64_t TRIAL_LIMIT = 8192;
static_assert(TRIAL_LIMIT * TRIAL_LIMIT * TRIAL_LIMIT >= FACTORED_BELOW,
              "after trial division at most two primes are left");

// An odd prime for the trial: p, its inverse modulo 2^64, and the largest quotient.
struct trial_prime {
  std::uint64_t p, inverse, most;
};

constexpr int ODD_PRIMES_BELOW_LIMIT = 1027;

// The odd primes below TRIAL_LIMIT, worked out by the compiler (a sieve).
constexpr std::array<trial_prime, ODD_PRIMES_BELOW_LIMIT> odd_primes() {
  std::array<bool, TRIAL_LIMIT> composite{};
  std::array<trial_prime, ODD_PRIMES_BELOW_LIMIT> list{};
  int count = 0;
  for (std::size_t i = 3; i < TRIAL_LIMIT; i += 2) {
    if (composite[i]) continue;
    for (std::size_t q = i * i; q < TRIAL_LIMIT; q += 2 * i) composite[q] = true;
    const std::uint64_t p = i;
    list[static_cast<std::size_t>(count++)] = {p, inverse_of_odd(p), ~std::uint64_t{0} / p};
  }
  return list;
}

constexpr std::array<trial_prime, ODD_PRIMES_BELOW_LIMIT> ODD_PRIMES = odd_primes();
static_assert(ODD_PRIMES.back().p == 8191, "every odd prime below the limit, the last 8191");

// a x b mod n for a, b < n < 2^39, in 64 bits: b split at 2^20, so that each product
// stays below 2^59 and each sum below 2^60.
std::uint64_t multiply_modulo(std::uint64_t a, std::uint64_t b, std::uint64_t n) {
  const std::uint64_t high = (a * (b >> 20)) % n;
  return ((high << 20) + a * (b & 0xFFFFF)) % n;
}

std::uint64_t power_modulo(std::uint64_t base, std::uint64_t exponent, std::uint64_t n) {
  std::uint64_t result = 1 % n;
  for (base %= n; exponent != 0; exponent >>= 1) {
    if ((exponent & 1) != 0) result = multiply_modulo(result, base, n);
    base = multiply_modulo(base, base, n);
  }
  return result;
}

// Miller-Rabin for an odd n > TRIAL_LIMIT below 2^39, deterministic with these bases.
bool is_prime(std::uint64_t n) {
  std::uint64_t odd = n - 1;
  int twos = 0;
  for (; odd % 2 == 0; odd /= 2) ++twos;
  for (const std::uint64_t base : {2u, 3u, 5u, 7u, 11u}) {
    std::uint64_t x = power_modulo(base, odd, n);
    if (x == 1 || x == n - 1) continue;
    bool witness = true;
    for (int k = 1; k < twos && witness; ++k) {
      x = multiply_modulo(x, x, n);
      witness = x != n - 1;
    }
    if (witness) return false;
  }
  return true;
}

std::uint64_t gcd(std::uint64_t a, std::uint64_t b) {
  while (b != 0) {
    const std::uint64_t r = a % b;
    a = b;
    b = r;
  }
  return a;
}

// The integer square root of x < 2^58: the double's, correctly rounded on every target,
// then set right by integer tests.
std::uint64_t integer_sqrt(std::uint64_t x) {
  auto r = static_cast<std::uint64_t>(std::sqrt(static_cast<double>(x)));
  while (r * r > x) --r;
  while ((r + 1) * (r + 1) <= x) ++r;
  return r;
}

// A prime factor of n, a product of two primes above TRIAL_LIMIT, by Lehman's method
// (1974), whose steps are bounded where Pollard's rho is bounded only in expectation. For
// n with no prime factor up to n^(1/3) (here none below 8192 >= (2^39)^(1/3)), when n is
// composite some k from 1 to n^(1/3) and some a from sqrt(4kn) to sqrt(4kn) + n^(1/6) /
// (4 sqrt(k)) make a^2 - 4kn a square b^2, and gcd(a + b, n) is a factor. The ranges are
// taken a little wider (a wider range costs time only, and a pair counts only with a
// factor strictly between 1 and n): below 2^39 at most 8,192 k and 25,396 pairs in all,
// each a product, a square root and a test. Should no pair give one (an assertion in the
// checks' builds), odd trial division would still finish the job. (Over 3,000 random such
// products, against Brent's rho: a mean of 15.0 us against 13.2, the slowest 83 us
// against 50, and 97 us when every pair is tried, which the rho cannot promise.)
std::uint64_t lehman_split(std::uint64_t n) {
  // The least cube with cube^3 >= n, at most 8192: the double's cube root, set right.
  auto cube = static_cast<std::uint64_t>(std::cbrt(static_cast<double>(n)));
  while (cube * cube * cube < n) ++cube;
  while (cube > 1 && (cube - 1) * (cube - 1) * (cube - 1) >= n) --cube;
  std::uint64_t sixth = 1;  // the least with sixth^6 >= n, at most 91
  while (sixth * sixth * sixth * sixth * sixth * sixth < n) ++sixth;
  for (std::uint64_t k = 1; k <= cube; ++k) {
    const std::uint64_t four_kn = 4 * k * n;  // below 4 x 8192 x 2^39 = 2^56
    const std::uint64_t first = integer_sqrt(four_kn);
    const auto span = static_cast<std::uint64_t>(static_cast<double>(sixth) /
                                                 (4.0 * std::sqrt(static_cast<double>(k))));
    for (std::uint64_t a = first; a <= first + span + 2; ++a) {
      if (a * a < four_kn) continue;
      const std::uint64_t square = a * a - four_kn;
      const std::uint64_t b = integer_sqrt(square);
      if (b * b != square) continue;
      const std::uint64_t found = gcd(a + b, n);
      if (found > 1 && found < n) return found;
    }
  }
  assert(false && "some pair gives a factor of every such product (Lehman's theorem)");
  for (std::uint64_t d = TRIAL_LIMIT + 1;; d += 2) {
    if (n % d == 0) return d;
  }
}

void add(prime_list& list, std::uint64_t p) { list.p[list.count++] = p; }

}  // namespace

prime_list prime_factors(std::uint64_t n) {
  assert(n >= 1 && n < FACTORED_BELOW);
  prime_list list{};
  if (n % 2 == 0) {
    add(list, 2);
    n >>= std::countr_zero(n);
  }
  for (const trial_prime& t : ODD_PRIMES) {
    if (t.p * t.p > n) break;
    if (n * t.inverse > t.most) continue;
    add(list, t.p);
    do n *= t.inverse;
    while (n * t.inverse <= t.most);
  }
  if (n == 1) return list;
  if (n < TRIAL_LIMIT * TRIAL_LIMIT || is_prime(n)) {
    add(list, n);
    return list;
  }
  const std::uint64_t p = lehman_split(n), q = n / p;
  add(list, p < q ? p : q);
  if (p != q) add(list, p < q ? q : p);
  return list;
}

}  // namespace pllcfg
