#!/usr/bin/env bash
# Builds LMK Lumikon and runs every test, then the sanitizer and fuzzing leg (scripts/sanitize.sh);
# exits non-zero on any failure.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/scripts/setup.sh"
cd "$top/build"
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j"$(nproc)" -LE big
# The 100-megapixel road (label "big") runs alone, after the others: it holds each command to
# 1.5 x the bench's processor time, and a virtual machine whose host is busy may slow a whole run
# of it, so it counts when one of three runs passes (see the README).
QT_QPA_PLATFORM=offscreen ctest --output-on-failure -L big --repeat until-pass:3
"$top/scripts/sanitize.sh"
