// Factoring a number below 2^39, exactly and in a bounded time. Trial division up to
// TRIAL_LIMIT leaves a cofactor r whose primes are all above it; as TRIAL_LIMIT^3 >= 2^39,
// r is 1, a prime or a product of two primes. Below TRIAL_LIMIT^2 it is 1 or a prime;
// above, Miller-Rabin with the bases 2, 3, 5, 7 and 11 (which no composite below
// 2,152,302,898,747 passes) says which, and Pollard's rho splits a product of two: its
// expected steps grow as the square root of the smaller prime, below 2^19.5, so a few
// hundred. The rho's walk depends only on n, so every target finds the same factors.
//
// Divisions are what this costs (tens of cycles each, where a multiplication takes a
// few): the trial divides by the odd primes only, each test a multiplication by the
// prime's inverse modulo 2^64 (for odd p, p | n exactly when n x p^-1 <= (2^64 - 1) / p,
// as n x p^-1 runs over the multiples' quotients first), and the rho takes Brent's cycle
// finding, one gcd for a batch of steps rather than one a step.
#include "calculation/prime_factors.h"

#include <array>
#include <bit>
#include <cassert>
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

// x -> x^2 + c modulo n.
std::uint64_t rho_step(std::uint64_t x, std::uint64_t c, std::uint64_t n) {
  return (multiply_modulo(x, x, n) + c) % n;
}

std::uint64_t distance(std::uint64_t a, std::uint64_t b) { return a > b ? a - b : b - a; }

// A prime factor of n, a product of two primes above TRIAL_LIMIT: Pollard's rho with
// x -> x^2 + c and Brent's cycle finding. y runs on from x, its value at the last power
// of two; the distances are multiplied together modulo n and tested with one gcd for
// each BATCH steps, a batch whose gcd is n itself replayed step by step. A c whose walk
// closes without a factor is followed by the next.
std::uint64_t split(std::uint64_t n) {
  constexpr std::uint64_t BATCH = 64;
  for (std::uint64_t c = 1;; ++c) {
    std::uint64_t x = 2, y = 2, batch_start = 2, product = 1, found = 1;
    for (std::uint64_t run = 1; found == 1; run *= 2) {
      x = y;
      for (std::uint64_t k = 0; k < run; ++k) y = rho_step(y, c, n);
      for (std::uint64_t k = 0; k < run && found == 1; k += BATCH) {
        batch_start = y;
        for (std::uint64_t j = 0; j < BATCH && k + j < run; ++j) {
          y = rho_step(y, c, n);
          product = multiply_modulo(product, distance(x, y), n);
        }
        found = gcd(product, n);
      }
    }
    if (found == n) {
      do {
        batch_start = rho_step(batch_start, c, n);
        found = gcd(distance(x, batch_start), n);
      } while (found == 1);
    }
    if (found != n) return found;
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
  const std::uint64_t p = split(n), q = n / p;
  add(list, p < q ? p : q);
  if (p != q) add(list, p < q ? q : p);
  return list;
}

}  // namespace pllcfg
