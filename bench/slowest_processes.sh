#!/usr/bin/env bash
# The whole-process cost of given frequencies against a bare C++ process: time (hyperfine,
# all in one run) and instructions (valgrind's callgrind), each with its ratio to the bare
# process. For the slowest ones `pllcfg_worst_case_scan scan` prints (see docs/speed.md).
# Usage: bench/slowest_processes.sh build-dir frequency...   (a Release build with the benchmark)
set -euo pipefail
build=$1
shift
pllcfg=$build/pllcfg
bare=$build/bench/pllcfg_bare_process
command -v hyperfine >/dev/null || { echo "needs hyperfine (apt-get install hyperfine)" >&2; exit 1; }
command -v valgrind >/dev/null || { echo "needs valgrind (apt-get install valgrind)" >&2; exit 1; }
instructions() {
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>&1 >/dev/null |
    sed -n 's/.*I *refs: *//p' | tr -d ,
}
bare_instructions=$(instructions "$bare")
echo "instructions: bare process $bare_instructions"
for f in "$@"; do
  n=$(instructions "$pllcfg" "$f")
  awk -v f="$f" -v n="$n" -v b="$bare_instructions" 'BEGIN { printf "%14s MHz %10d  %.2fx\n", f, n, n / b }'
done
commands=("$bare")
for f in "$@"; do commands+=("$pllcfg $f"); done
hyperfine -N --warmup 20 --runs 200 --export-json /dev/stdout "${commands[@]}" |
  awk '/"command"/ { c = $0; sub(/.*"command": "/, "", c); sub(/",$/, "", c) }
       /"mean"/ { m = $2; sub(/,/, "", m); if (!bare) bare = m; printf "%-40s %8.3f ms  %.2fx\n", c, m * 1000, m / bare }'
