#!/usr/bin/env bash
# Whole-process timings, side by side with a bare C++ process, in one hyperfine run.
# Usage: bench/process_timings.sh [build-dir]   (a Release build with the benchmark)
set -euo pipefail
build=${1:-build}
here=$(dirname "$0")
pllcfg=$build/pllcfg
bare=$build/bench/pllcfg_bare_process
command -v hyperfine >/dev/null || { echo "needs hyperfine (apt-get install hyperfine)" >&2; exit 1; }
# Sweeps: 300 frequencies, log-uniform (every decade alike, the long-scan family at its
# natural share of about 4%) and linear (40% in the long-scan family), each process
# started by xargs as a script would.
# Through --json, xargs passes the whole sweep to one process.
hyperfine -N --warmup 2 --runs 10 \
  "xargs -n1 -a $here/sweep_frequencies.txt $bare" \
  "xargs -n1 -a $here/sweep_frequencies.txt $pllcfg" \
  "xargs -n1 -a $here/sweep_linear_frequencies.txt $pllcfg" \
  "xargs -a $here/sweep_frequencies.txt $pllcfg --json" \
  "xargs -a $here/sweep_linear_frequencies.txt $pllcfg --json" \
  "xargs -n1 -a $here/sweep_frequencies.txt $pllcfg --best" \
  "xargs -n1 -a $here/sweep_linear_frequencies.txt $pllcfg --best" \
  "xargs -a $here/sweep_frequencies.txt $pllcfg --json --best" \
  "xargs -a $here/sweep_linear_frequencies.txt $pllcfg --json --best"
# Single runs: the slowest frequencies the worst-case scan finds (see docs/speed.md), the
# near-tie families, an average one and the lowest.
hyperfine -N --warmup 20 --runs 300 \
  "$bare" "$pllcfg 761.899536" "$pllcfg 380.949829" "$pllcfg 685.710449" \
  "$pllcfg 684.937012" "$pllcfg 685.709961" "$pllcfg 285.712341" "$pllcfg 27.3" "$pllcfg 0.008"
# The best plan: the highest frequency (N31 up to 404,000), the lowest (hundreds of
# thousands of N1 in the window), the slowest texts `pllcfg_worst_case_scan best` finds,
# and 19-digit texts with the largest numbers the search divides.
hyperfine -N --warmup 20 --runs 300 \
  "$bare" "$pllcfg --best 808" "$pllcfg --best 0.008" "$pllcfg --best 0.009411984061186516" \
  "$pllcfg --best 314.863847" "$pllcfg --best 13.416363" \
  "$pllcfg --best 0.008206272967338314137" "$pllcfg --best 806.7787293082734537"
# The best plan on boards: a typical one, and the slowest that `pllcfg_board_scan` finds
# (a reference near F, a narrow window of low f3, where the search walks longest).
hyperfine -N --warmup 20 --runs 300 \
  "$bare" "$pllcfg --best --ref 38.88 --f3-min 100 --f3-max 200 155.52" \
  "$pllcfg --best --ref 645.4383 --f3-min 3.242 --f3-max 3.505 645.432669" \
  "$pllcfg --best --ref 708.4525 --f3-min 2.578 --f3-max 2.801 708.439826"
# Frequency plans (--in1, --out2): the translations of the README, and the slowest that
# `pllcfg_board_scan` finds among them (a low F beside a usual clock, a narrow window).
hyperfine -N --warmup 20 --runs 300 \
  "$bare" "$pllcfg --best --in1 125 156.25" "$pllcfg --best --in1 19.44 --out2 77.76 155.52" \
  "$pllcfg --best --in1 156.25 --ref 25 --f3-max 1000 161.1328125" \
  "$pllcfg --best --ref 94.9813 --f3-min 3.048 --f3-max 4.545 --in1 155.52 0.008861"
# The trade-off: fronts of a few dozen sets on the default board, a typical board, and
# long fronts (thousands of sets near a simple ratio; 77,760 with a reference of 8 kHz).
hyperfine -N --warmup 20 --runs 300 \
  "$bare" "$pllcfg --best --trade-off 8.13" "$pllcfg --best --trade-off 808" \
  "$pllcfg --best --trade-off --ref 25 --f3-max 1000 155.52" \
  "$pllcfg --json --best --trade-off 8.13" "$pllcfg --best --trade-off 228.5666"
hyperfine -N --warmup 3 --runs 20 \
  "$bare" "$pllcfg --best --trade-off --ref 0.008 622.08" \
  "$pllcfg --json --best --trade-off --ref 0.008 622.08"
