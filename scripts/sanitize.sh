#!/usr/bin/env bash
# The checking leg of test.sh: a second build in build-asan with Clang, AddressSanitizer,
# UndefinedBehaviorSanitizer and libFuzzer. Builds only the pixel-core tests (without those that
# render whole print pages, label "pages"), the archive tests and the fuzz targets, runs the
# tests, and runs each fuzz target over its seeds for a short, fixed number of inputs. Exits
# non-zero on any failure or sanitizer report.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${LUMIKON_ASAN_BUILD:-$top/build-asan}"
labels='^(imaging|archive|fuzz)$'
slow='^pages$'

cmake -S "$top" -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_CXX_COMPILER=clang++ \
  -DLUMIKON_SANITIZE=ON -DLUMIKON_FUZZ=ON >/dev/null
# Every test of these labels is built by the target of its own name.
mapfile -t targets < <(ctest --test-dir "$build" -N -L "$labels" -LE "$slow" 2>/dev/null | sed -n 's/^ *Test *#[0-9]*: *//p')
cmake --build "$build" -j"$(nproc)" --target "${targets[@]}"

export UBSAN_OPTIONS="print_stacktrace=1"
QT_QPA_PLATFORM=offscreen ctest --test-dir "$build" -L "$labels" -LE "$slow" --output-on-failure -j"$(nproc)"
