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
results=$(mktemp)
trap 'rm -f "$results"' EXIT
hyperfine -N --style none --warmup 20 --runs 200 --export-json "$results" "${commands[@]}"
python3 - "$results" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["results"]
bare = runs[0]["mean"]
for r in runs:
    print("%-40s %8.3f ms +- %.3f  %.2fx" % (r["command"], r["mean"] * 1000, r["stddev"] * 1000, r["mean"] / bare))
PY
