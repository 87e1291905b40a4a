#!/usr/bin/env python3
"""The contract's plan against the best plan, on frequencies drawn log-uniformly.

  bench/compare_plans.py PLLCFG [COUNT] [SEED]

Draws COUNT frequencies (default 3000) log-uniformly over 0.008 to 808 MHz with six
decimals, runs `PLLCFG --json` and `PLLCFG --json --best` over them, and prints, for each
plan, the error of input 2's output against the decimal as typed, computed here in exact
fractions from the printed N31 and N32: median, 90th and 99th percentile, how many lie
above 4.6 ppm and how many have no solution; then how often the best plan is at least
ten times closer, and whether it is ever further.
"""
import json
import math
import random
import subprocess
import sys
from fractions import Fraction

REFERENCE_MHZ = Fraction(114285, 1000)


def records(pllcfg, options, texts):
    done = subprocess.run([pllcfg, "--json"] + options + texts, capture_output=True, check=False)
    return [json.loads(line) for line in done.stdout.decode().splitlines()]


def error_ppm(record, text):
    if record["status"] != 0:
        return None
    f = Fraction(text)
    return abs(REFERENCE_MHZ * record["N31"] / record["N32"] - f) / f * 1000000


def percentile(values, p):
    ordered = sorted(values)
    return float(ordered[min(len(ordered) - 1, int(p * len(ordered)))])


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    pllcfg = sys.argv[1]
    count = int(sys.argv[2]) if len(sys.argv) > 2 else 3000
    rng = random.Random(int(sys.argv[3]) if len(sys.argv) > 3 else 2026)
    low, high = math.log(0.008), math.log(808)
    texts = ["%.6f" % math.exp(rng.uniform(low, high)) for _ in range(count)]
    texts = [t if Fraction(t) >= Fraction(8, 1000) else "0.008000" for t in texts]
    errors = {}
    for name, options in (("contract", []), ("best", ["--best"])):
        errors[name] = [error_ppm(r, t) for r, t in zip(records(pllcfg, options, texts), texts)]
    print("%d frequencies, log-uniform over 0.008 to 808 MHz, six decimals" % count)
    print("| | contract plan | best plan |")
    print("|---|---|---|")
    rows = [("median error (ppm)", lambda e: "%.3g" % percentile(e, 0.5)),
            ("90th / 99th percentile (ppm)",
             lambda e: "%.3g / %.3g" % (percentile(e, 0.9), percentile(e, 0.99))),
            ("above 4.6 ppm", lambda e: "%d (%.1f %%)" % (sum(x > 4.6 for x in e),
                                                       100.0 * sum(x > 4.6 for x in e) / count))]
    solved = {name: [e for e in errs if e is not None] for name, errs in errors.items()}
    for label, show in rows:
        print("| %s | %s | %s |" % (label, show(solved["contract"]), show(solved["best"])))
    print("| no solution | %d | %d |" % tuple(errors[n].count(None) for n in ("contract", "best")))
    pairs = [(c, b) for c, b in zip(errors["contract"], errors["best"]) if c is not None]
    closer = sum(1 for c, b in pairs if b is not None and b * 10 <= c and c > 0)
    worse = sum(1 for c, b in pairs if b is None or b > c)
    print("best plan at least 10x closer: %d; further than the contract's: %d" % (closer, worse))


if __name__ == "__main__":
    main()
