# SPDX-License-Identifier: GPL-3.0-or-later
"""The timing half of bench/compare.sh: reads the table of operations on standard input and
prints one line per operation.

Times are processor times (user and system) of the one thread each program works in, not
wall-clock times: on a machine shared with other work a program waits for the processor for as
long again as it computes, and that wait says nothing about the program.

The machine's speed still drifts (other work sharing the caches, clock changes): timing all of
our operations first and all peers afterwards lets a line's ratio swing with it. So each
operation is timed in rounds, and in each round once for us and once for each peer, close
together (every other round in the opposite order); each round gives one ratio ours / peer. A
line shows the median of our times, the best peer's median time, the median of the ratios
against that peer and their spread (smallest and largest ratio). The best peer is the fastest
one: the one with the largest median ratio.

Our operation is timed by lumikon_bench itself, one benchmark per call, which makes the photo
before it starts the clock. In-process peers (Pillow, OpenCV) and our benchmark repeat an
operation until MIN_SECONDS have passed and give the mean; the command-line peers are timed once
per round, and their start-up (and loading) is timed in the same round and taken off.
"""
import argparse
import json
import os
import re
import resource
import statistics
import subprocess
import sys
import time

import cv2 as cv
import numpy as np
from PIL import Image, ImageEnhance, ImageFilter, ImageOps

MIN_SECONDS = 0.2

arguments = argparse.ArgumentParser()
arguments.add_argument("--work", required=True)
arguments.add_argument("--runs", type=int, required=True)
arguments.add_argument("--bench", required=True)
arguments.add_argument("--before", default="")
arguments.add_argument("--only", default=".")
options = arguments.parse_args()

work = options.work
JPG, IN_V, IN_MPC, OUT = f"{work}/photo.jpg", f"{work}/photo.v", f"{work}/photo.mpc", f"{work}/out"


def fill(text, source):
    return text.replace("{JPG}", JPG).replace("{IN}", source).replace("{OUT}", OUT).replace("{WORK}", work)


def children_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def command_ms(argv):
    """The processor time of running a command, in milliseconds."""
    start = children_seconds()
    subprocess.run(argv, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    return (children_seconds() - start) * 1000


def vips(args):
    return command_ms(["vips"] + fill(args, IN_V).split())


def magick(args):
    return command_ms(["convert", "-limit", "thread", "1"] + fill(args, IN_MPC).split())


def vips_baseline(kind):
    return vips({"start": f"avg {work}/tiny.v", "copy": "copy {IN} {OUT}.v"}[kind])


def magick_baseline(decodes_own_file):
    """Start-up alone when the line decodes a file of its own (the JPEG, the HEIC), else start-up
    with the loading of {IN}."""
    return magick(f"{work}/tiny.ppm null:" if decodes_own_file else "{IN} null:")


def lumikon(program, benchmark):
    """One timing of `benchmark` by the lumikon_bench `program` in milliseconds, or None when
    that program has no such benchmark."""
    out = subprocess.run([program, f"--benchmark_filter=^{re.escape(benchmark)}$",
                          f"--benchmark_min_time={MIN_SECONDS}", "--benchmark_format=json"],
                         check=True, capture_output=True, text=True,
                         env=dict(os.environ, LUMIKON_BENCH_PHOTO=JPG)).stdout
    results = json.loads(out)["benchmarks"]
    return results[0]["cpu_time"] if results else None  # the benchmarks report milliseconds


# The in-process peers, one thread each, and what their statements use.
cv.setNumThreads(1)
photo = Image.open(JPG)
photo.load()
img = cv.imread(JPG)
img4 = cv.cvtColor(img, cv.COLOR_BGR2BGRA)
SHARPEN = np.array([[0, -1, 0], [-1, 9, -1], [0, -1, 0]], np.float32) / 5
COLORIZE = np.array([[[v * t // 255 for t in (0, 128, 255)] for v in range(256)]], np.uint8)
AUTOADJUST = np.array([min(max(int((v - 154) * 1.07 + 128), 0), 255) for v in range(256)], np.uint8)


def auto_levels(image):
    """Each channel stretched from its own minimum ... maximum onto 0 ... 255."""
    table = np.zeros((1, 256, 3), np.uint8)
    values = np.arange(256, dtype=np.float64)
    for c, channel in enumerate(cv.split(image)):
        low, high = cv.minMaxLoc(channel)[:2]
        table[0, :, c] = np.clip((values - low) * (255.0 / max(high - low, 1)), 0, 255).astype(np.uint8)
    return cv.LUT(image, table)


def rotated(image, degrees):
    """Turned clockwise with bilinear sampling onto a white background that holds all of it."""
    h, w = image.shape[:2]
    m = cv.getRotationMatrix2D((w / 2, h / 2), -degrees, 1.0)
    c, s = abs(m[0, 0]), abs(m[0, 1])
    nw, nh = int(np.ceil(w * c + h * s)), int(np.ceil(w * s + h * c))
    m[0, 2] += nw / 2 - w / 2
    m[1, 2] += nh / 2 - h / 2
    return cv.warpAffine(image, m, (nw, nh), flags=cv.INTER_LINEAR, borderValue=(255, 255, 255))


# The calendar page as Pillow would hold it: white A4 at 300 dpi with the photo band on top.
calendar_page = Image.new("RGB", (2480, 3508), "white")
calendar_page.paste(photo.resize((3000, 2000), Image.Resampling.BICUBIC).crop((260, 0, 2740, 2000)))

scope = {"Image": Image, "ImageEnhance": ImageEnhance, "ImageFilter": ImageFilter, "ImageOps": ImageOps,
         "cv": cv, "np": np, "im": photo, "img": img, "img4": img4, "JPG": JPG, "OUT": OUT,
         "SHARPEN": SHARPEN, "COLORIZE": COLORIZE, "AUTOADJUST": AUTOADJUST,
         "auto_levels": auto_levels, "rotated": rotated, "calendar_page": calendar_page}


def in_process(code):
    """The mean time of one evaluation of `code` in milliseconds."""
    count, start = 0, time.process_time()
    while True:
        eval(code, scope)
        count += 1
        elapsed = time.process_time() - start
        if elapsed >= MIN_SECONDS:
            return elapsed * 1000 / count


def peers_of(kind, pil, ocv, vip, mag, other, benchmark):
    """The peers of one operation: name -> function giving one timing in milliseconds."""
    peers = {}
    if pil != "-":
        code = compile(pil, "<pillow>", "eval")
        peers["pillow"] = lambda: in_process(code)
    if ocv != "-":
        code_cv = compile(ocv, "<opencv>", "eval")
        peers["opencv"] = lambda: in_process(code_cv)
    if vip != "-":
        peers["vips"] = lambda: max(vips(vip) - vips_baseline(kind), 0.1)
    if mag != "-":
        peers["magick"] = lambda: max(magick(mag) - magick_baseline("{IN}" not in mag), 0.1)
    if other != "-":
        peers[other.split()[0]] = lambda: command_ms(fill(other, JPG).split())
    return peers


BEFORE = "before"  # the older lumikon_bench: not a peer, its own column "ours / before"
print(f"{'name':26} {'ours_ms':>9} {'best_peer':>10} {'peer_ms':>9} {'ratio':>6}  {'spread':10}"
      + ("  vs_before  spread" if options.before else ""), flush=True)
for line in sys.stdin.read().strip().splitlines():
    name, benchmark, kind, pil, ocv, vip, mag, other = line.split("|")
    if not re.search(options.only, name):
        continue
    peers = peers_of(kind, pil, ocv, vip, mag, other, benchmark)
    if options.before:
        peers[BEFORE] = lambda: lumikon(options.before, benchmark)
    for timer in peers.values():  # one untimed call each, so that no peer is timed cold
        timer()
    ours, theirs = [], {peer: [] for peer in peers}
    for round_ in range(options.runs):
        # Every other round runs in the opposite order, so that no program is always the one
        # that comes after another (and finds, say, the memory the other has just freed).
        order = [None] + list(peers)
        for who in order if round_ % 2 == 0 else reversed(order):
            if who is None:
                ours.append(lumikon(options.bench, benchmark))
            else:
                theirs[who].append(peers[who]())
        if ours[-1] is None:
            ours.pop()
            break
    if not ours:
        print(f"{name:26} {'-':>9} (benchmark {benchmark} did not run)", flush=True)
        continue
    ratios = {peer: [m / p for m, p in zip(ours, times) if p] for peer, times in theirs.items()}
    ratios = {peer: r for peer, r in ratios.items() if r}
    spread = lambda r: f"{min(r):.2f}-{max(r):.2f}"
    text = f"{name:26} {statistics.median(ours):9.1f}"
    others = [peer for peer in ratios if peer != BEFORE]
    if others:
        best = max(others, key=lambda peer: statistics.median(ratios[peer]))
        text += (f" {best:>10} {statistics.median(theirs[best]):9.1f} {statistics.median(ratios[best]):6.2f}"
                 f"  {spread(ratios[best]):10}")
    else:
        text += f" {'-':>10} {'-':>9} {'-':>6}  {'':10}"
    if BEFORE in ratios:
        text += f"  {statistics.median(ratios[BEFORE]):9.2f}  {spread(ratios[BEFORE])}"
    print(text, flush=True)
