#!/usr/bin/env bash
# Builds LMK Lumikon and runs every test, then the sanitizer and fuzzing leg (scripts/sanitize.sh);
# exits non-zero on any failure.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/scripts/setup.sh"
cd "$top/build"
# The 100-megapixel road (label "big") takes minutes and runs on its own: see the README.
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" -LE big
"$top/scripts/sanitize.sh"
