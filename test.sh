#!/usr/bin/env bash
# Builds LMK Lumikon and runs every test, then the sanitizer and fuzzing leg (scripts/sanitize.sh);
# exits non-zero on any failure.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/scripts/setup.sh"
cd "$top/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)"
"$top/scripts/sanitize.sh"
