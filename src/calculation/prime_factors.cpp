// Factoring a number below 2^39, exactly and in a bounded time. Trial division up to
// TRIAL_LIMIT leaves a cofactor r whose primes are all above it; as TRIAL_LIMIT^3 >= 2^39,
// r is 1, a prime or a product of two primes. Below TRIAL_LIMIT^2 it is 1 or a prime;
// above, Miller-Rabin with the bases 2, 3, 5, 7 and 11 (which no composite below
// 2,152,302,898,747 passes) says which, and Pollard's rho splits a product of two: its
// expected steps grow as the square root of the smaller prime, below 2^19.5, so a few
// hundred. The rho's walk depends only on n, so every target finds the same factors.
#include "calculation/prime_factors.h"

#include <cassert>
#include <initializer_list>

namespace pllcfg {

namespace {

constexpr std::uint64_t TRIAL_LIMIT = 8192;
static_assert(TRIAL_LIMIT * TRIAL_LIMIT * TRIAL_LIMIT >= FACTORED_BELOW,
              "after trial division at most two primes are left");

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

// A prime factor of n, a product of two primes above TRIAL_LIMIT: Pollard's rho with
// x -> x^2 + c, Floyd's cycle finding; a c whose walk closes without a factor is
// followed by the next.
std::uint64_t split(std::uint64_t n) {
  for (std::uint64_t c = 1;; ++c) {
    std::uint64_t slow = 2, fast = 2, found = 1;
    while (found == 1) {
      slow = (multiply_modulo(slow, slow, n) + c) % n;
      fast = (multiply_modulo(fast, fast, n) + c) % n;
      fast = (multiply_modulo(fast, fast, n) + c) % n;
      found = gcd(slow > fast ? slow - fast : fast - slow, n);
    }
    if (found != n) return found;
  }
}

void add(prime_list& list, std::uint64_t p) { list.p[list.count++] = p; }

}  // namespace

prime_list prime_factors(std::uint64_t n) {
  assert(n >= 1 && n < FACTORED_BELOW);
  prime_list list{};
  for (std::uint64_t p = 2; p < TRIAL_LIMIT && p * p <= n; p += p == 2 ? 1 : 2) {
    if (n % p != 0) continue;
    add(list, p);
    while (n % p == 0) n /= p;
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
