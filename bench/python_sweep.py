#!/usr/bin/env python3
"""The Python package's sweep against a loop of single calls, and against the C call,
side by side in one run.

  .venv/bin/python bench/python_sweep.py [COUNT] [ROUNDS] [API_SWEEP]

Draws COUNT texts (default 20000) log-uniformly over 0.008 to 808 MHz with six decimals
and times, for each plan, in alternating rounds (default 5): a loop of `solve` (a refusal
caught), `solve_many(errors="return")`, and the same loop shared by two threads. Prints
the fastest round of each in microseconds per frequency, and each against the loop; and
the C call, pllcfg_solve, on the same texts (API_SWEEP, default
build/bench/pllcfg_api_sweep), with `solve` against it. On one core: `taskset -c 0`.
Run it from outside python/, with the package installed as the README shows.
"""
import pathlib
import random
import subprocess
import sys
import threading
import time

import pllcfg


def one(text, plan):
    try:
        return pllcfg.solve(text, plan)
    except pllcfg.Error as error:
        return error


def loop(texts, plan):
    return [one(text, plan) for text in texts]


def sweep(texts, plan):
    return pllcfg.solve_many(texts, plan, errors="return")


def two_threads(texts, plan):
    threads = [threading.Thread(target=loop, args=(texts[k::2], plan)) for k in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()


def main():
    count = int(sys.argv[1]) if len(sys.argv) > 1 else 20000
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    rng = random.Random(20261213)
    texts = [f"{10 ** rng.uniform(-2.0969, 2.9074):.6f}" for _ in range(count)]
    ways = {"loop of solve": loop, "solve_many": sweep, "loop, two threads": two_threads}
    api_sweep = pathlib.Path(sys.argv[3] if len(sys.argv) > 3 else
                             pathlib.Path(__file__).resolve().parents[1] / "build" / "bench" /
                             "pllcfg_api_sweep")
    c_call = {}
    if api_sweep.exists():
        timed = subprocess.run([str(api_sweep), str(rounds)], input="\n".join(texts) + "\n",
                               capture_output=True, text=True, check=True).stdout
        c_call = {plan: float(us) for plan, us in (line.split() for line in timed.splitlines())}
    print(f"{count} log-uniform texts, fastest of {rounds} rounds, us a frequency")
    for plan in ("contract", "best"):
        best = {name: float("inf") for name in ways}
        for _ in range(rounds):
            for name, way in ways.items():
                started = time.perf_counter()
                way(texts, plan)
                best[name] = min(best[name], time.perf_counter() - started)
        base = best["loop of solve"]
        for name, seconds in best.items():
            print(f"  {plan:8} {name:18} {seconds / count * 1e6:6.2f} us  "
                  f"{seconds / base:5.2f}x the loop")
        if plan in c_call:
            # A loop keeps every Record, as a sweep does; one solve alone is cheaper still.
            print(f"  {plan:8} {'the C call':18} {c_call[plan]:6.2f} us  solve is "
                  f"{base / count * 1e6 / c_call[plan]:5.2f}x it")


if __name__ == "__main__":
    main()
