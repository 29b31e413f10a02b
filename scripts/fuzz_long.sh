#!/usr/bin/env bash
# A long fuzzing run of one target on one core at the lowest priority, from the committed seeds
# and what earlier long runs of the target found, with the checking build of scripts/sanitize.sh
# (build-asan/, or LUMIKON_ASAN_BUILD):
#
#     scripts/fuzz_long.sh fuzz_scan 10
#
# One input may take 10 s (LUMIKON_FUZZ_TIMEOUT seconds: more on a machine busy with other work).
# New inputs stay in found/<target>/ (outside the committed seeds); a crash, leak, time-out or
# memory excess is left as found/<target>-crash-* (-leak-*, -timeout-*, -oom-*). At the end the
# script prints one line of figures: runs, runs per second, coverage (cov: edges, ft: features),
# inputs in the corpus and findings. Exits non-zero when the run found something.
set -euo pipefail
if [ $# -ne 2 ]; then
  echo "usage: $0 TARGET MINUTES" >&2
  exit 2
fi
target="$1"
minutes="$2"
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LUMIKON_ASAN_BUILD:-$top/build-asan}"
program="$build/fuzz/$target"
seeds="$top/fuzz/corpus/$target"
found="$top/found/$target"
log="$top/found/$target.log"
if [ ! -x "$program" ] || [ ! -d "$seeds" ]; then
  echo "$0: no fuzz target $target (build it with scripts/sanitize.sh, seeds in fuzz/corpus/)" >&2
  exit 2
fi
mkdir -p "$found"
# Crashes, leaks, time-outs and memory excesses; a slow input (slow-unit-*) is no fault.
count_findings() {
  find "$top/found" -maxdepth 1 \( -name "$target-crash-*" -o -name "$target-leak-*" \
    -o -name "$target-timeout-*" -o -name "$target-oom-*" \) | wc -l
}
findings_before=$(count_findings)

export QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 UBSAN_OPTIONS="print_stacktrace=1"
set +e
nice -n 19 "$program" -max_total_time=$((minutes * 60)) -timeout="${LUMIKON_FUZZ_TIMEOUT:-10}" -rss_limit_mb=3072 \
  -print_final_stats=1 -artifact_prefix="$top/found/$target-" "$found" "$seeds" >"$log" 2>&1
status=$?
set -e

findings=$(($(count_findings) - findings_before))
runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
speed=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -1)
last=$(grep -E '^#[0-9]+.*cov: ' "$log" | tail -1)
cov=$(sed -n 's/.* cov: \([0-9]*\).*/\1/p' <<<"$last")
ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
corpus=$(find "$found" -type f | wc -l)
echo "$target: ${minutes} min, ${runs:-?} runs, ${speed:-?} exec/s, cov: ${cov:-?}, ft: ${ft:-?}," \
     "corpus: $corpus inputs, findings: $findings (log: $log)"
[ "$status" -eq 0 ] && [ "$findings" -eq 0 ]
