#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every source file includes only headers of its own folder and of the folders
below it, so that the libraries keep pointing one way:

    imaging <- controls <- shell <- editing, tools, view, scan, print <- app
    archive needs only imaging and controls; app may include everything.

Tests, benchmarks and fuzz targets see what the folder they test sees (tests/<folder>/) or, for
the shared test support, benchmarks and fuzz targets, everything but the main window.

    check_includes.py ROOT          prints every wrong include as file:line and exits 1
    check_includes.py --self-test   plants a wrong include in a scratch tree and expects a failure
"""
import pathlib
import re
import sys
import tempfile

DIALOG_FOLDERS = ("editing", "tools", "view", "scan", "print")
BELOW = {
    "imaging": set(),
    "controls": {"imaging"},
    "archive": {"imaging", "controls"},
    "shell": {"imaging", "controls"},
    **{folder: {"imaging", "controls", "shell"} for folder in DIALOG_FOLDERS},
    "app": {"imaging", "controls", "shell", "archive", *DIALOG_FOLDERS},
}
EVERYTHING_BUT_APP = set(BELOW) - {"app"}
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc"}
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"/]+)/')


def allowed_folders(path: pathlib.PurePosixPath):
    """The top folders a file at `path` (relative to the root) may include, or None if unchecked."""
    parts = path.parts
    top = parts[0]
    if top in BELOW:
        return BELOW[top] | {top}
    if top == "tests":
        tested = parts[1] if len(parts) > 2 else ""
        if tested in BELOW:
            return BELOW[tested] | {tested, "tests"}
        return EVERYTHING_BUT_APP | {"tests"}
    if top in ("bench", "fuzz"):
        return EVERYTHING_BUT_APP | {top}
    return None


def wrong_includes(root: pathlib.Path):
    for file in sorted(root.rglob("*")):
        if file.suffix not in SOURCE_SUFFIXES or not file.is_file():
            continue
        relative = pathlib.PurePosixPath(file.relative_to(root).as_posix())
        if relative.parts[0].startswith("build"):
            continue
        allowed = allowed_folders(relative)
        if allowed is None:
            continue
        for number, line in enumerate(file.read_text(encoding="utf-8", errors="replace").splitlines(), 1):
            match = INCLUDE.match(line)
            if match and match.group(1) in BELOW.keys() | {"tests", "bench", "fuzz"} and match.group(1) not in allowed:
                yield f"{relative}:{number}: includes {match.group(1)}/, which is not below {relative.parts[0]}/"


def self_test() -> int:
    with tempfile.TemporaryDirectory() as scratch:
        root = pathlib.Path(scratch)
        (root / "shell").mkdir()
        (root / "imaging").mkdir()
        (root / "imaging" / "Bitmap.h").write_text("#pragma once\n")
        (root / "shell" / "Ok.cpp").write_text('#include "imaging/Bitmap.h"\n')
        if list(wrong_includes(root)):
            print("self-test: an include from below was refused")
            return 1
        (root / "imaging" / "Planted.cpp").write_text('#include "imaging/Bitmap.h"\n\n#include "shell/Ok.h"\n')
        found = list(wrong_includes(root))
        if found != ["imaging/Planted.cpp:3: includes shell/, which is not below imaging/"]:
            print("self-test: the planted include was not found as expected:", found)
            return 1
    print("self-test passed")
    return 0


def main() -> int:
    if sys.argv[1:] == ["--self-test"]:
        return self_test()
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")
    problems = list(wrong_includes(root))
    for problem in problems:
        print(problem)
    print(f"{len(problems)} wrong include(s)" if problems else "every include points down")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
