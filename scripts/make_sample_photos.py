#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws landscape photos for the program's screenshots: a sky with a sun, mountain ridges fading
# into the haze, a lake mirroring them and a meadow, each scene with its own light. The same
# seed gives the same pictures, so a new screenshot differs from the last only where the window
# changed.
#   /usr/bin/python3 scripts/make_sample_photos.py OUTPUT_FOLDER
# It needs Pillow (python3-pil); it writes landschaft1.jpg ... landschaft4.jpg (1600 x 1067).
import random
import sys
from pathlib import Path

from PIL import Image, ImageChops, ImageDraw, ImageFilter

WIDTH, HEIGHT = 1600, 1067
HORIZON = 0.62  # the lake's shore, as a share of the height
JPEG_QUALITY = 90

# (sky top, sky at the horizon, sun centre as shares, sun colour, far ridge, near ridge, meadow)
SCENES = [
    ((0x2E, 0x6F, 0xC0), (0xBF, 0xDC, 0xF0), (0.72, 0.18), (0xFF, 0xFB, 0xE8),
     (0x8A, 0xA4, 0xC4), (0x3E, 0x5A, 0x4A), (0x5C, 0x8A, 0x32)),
    ((0x3A, 0x2C, 0x6E), (0xF6, 0x9A, 0x4A), (0.30, 0.50), (0xFF, 0xE0, 0x90),
     (0x8E, 0x5A, 0x78), (0x3A, 0x2A, 0x40), (0x4A, 0x4A, 0x2A)),
    ((0x5B, 0x8F, 0xC8), (0xE8, 0xEE, 0xF2), (0.15, 0.12), (0xFF, 0xFF, 0xF4),
     (0xB8, 0xC4, 0xD4), (0x6A, 0x7A, 0x86), (0x86, 0x9A, 0x48)),
    ((0x14, 0x3A, 0x6A), (0x9C, 0xC4, 0xD8), (0.55, 0.30), (0xFF, 0xF0, 0xC8),
     (0x6E, 0x8C, 0x9C), (0x2A, 0x48, 0x3A), (0x3E, 0x6E, 0x2C)),
]


def mix(a, b, t):
    return tuple(round(x + (y - x) * t) for x, y in zip(a, b))


def sky(top, horizon_colour, sun_at, sun_colour):
    picture = Image.new("RGB", (WIDTH, HEIGHT))
    draw = ImageDraw.Draw(picture)
    for y in range(HEIGHT):
        draw.line([(0, y), (WIDTH, y)], fill=mix(top, horizon_colour, min(1.0, y / (HEIGHT * HORIZON))))
    # the sun's glow: a bright disc blurred wide, added onto the sky
    glow = Image.new("RGB", (WIDTH, HEIGHT))
    cx, cy = sun_at[0] * WIDTH, sun_at[1] * HEIGHT
    ImageDraw.Draw(glow).ellipse([cx - 160, cy - 160, cx + 160, cy + 160], fill=mix((0, 0, 0), sun_colour, 0.5))
    picture = ImageChops.add(picture, glow.filter(ImageFilter.GaussianBlur(120)))
    ImageDraw.Draw(picture).ellipse([cx - 38, cy - 38, cx + 38, cy + 38], fill=sun_colour)
    return picture


def ridge(rng, base, roughness):
    """A mountain line by midpoint displacement: heights in pixels for every column."""
    points = [base + rng.uniform(-roughness, roughness), base + rng.uniform(-roughness, roughness)]
    spread = roughness
    while len(points) < WIDTH:
        refined = []
        for a, b in zip(points, points[1:]):
            refined += [a, (a + b) / 2 + rng.uniform(-spread, spread)]
        points = refined + [points[-1]]
        spread *= 0.55
    return points[:WIDTH]


def mountains(picture, rng, far, near, haze):
    shore = HEIGHT * HORIZON
    layers = 4
    for i in range(layers):
        t = i / (layers - 1)
        colour = mix(mix(far, haze, 0.35), near, t)
        line = ridge(rng, shore - 300 + 70 * i, 170 - 30 * i)
        mask = Image.new("L", (WIDTH, HEIGHT))
        ImageDraw.Draw(mask).polygon([(0, shore)] + list(enumerate(line)) + [(WIDTH, shore)], fill=255)
        # lit slopes above, shadowed feet below: each ridge darkens towards the shore
        shade = Image.new("RGB", (WIDTH, HEIGHT))
        draw = ImageDraw.Draw(shade)
        top = min(line)
        for y in range(round(top), round(shore) + 1):
            depth = (y - top) / max(1.0, shore - top)
            draw.line([(0, y), (WIDTH, y)], fill=mix(mix(colour, haze, 0.1), mix(colour, (0, 0, 0), 0.15), depth))
        picture.paste(shade, (0, 0), mask.filter(ImageFilter.GaussianBlur(1)))
    return picture


def lake_and_meadow(picture, rng, meadow_colour):
    shore = round(HEIGHT * HORIZON)
    # the water mirrors the land above it, a little darker and broken up by ripples
    mirror = picture.crop((0, shore - (HEIGHT - shore), WIDTH, shore)).transpose(Image.Transpose.FLIP_TOP_BOTTOM)
    mirror = Image.blend(mirror, Image.new("RGB", mirror.size, (0x10, 0x24, 0x3A)), 0.35)
    ripples = mirror.copy()
    for y in range(0, mirror.height, 3):
        shift = round(rng.uniform(-6, 6) * (0.3 + y / mirror.height))
        ripples.paste(mirror.crop((0, y, WIDTH, y + 3)), (shift, y))
    picture.paste(ripples.filter(ImageFilter.GaussianBlur(1.2)), (0, shore))

    # a meadow in the front right, shore to bottom, its grass a blurred noise
    mask = Image.new("L", (WIDTH, HEIGHT))
    bank = ridge(rng, HEIGHT * 0.80, 50)
    outline = [(x, y - 0.25 * HEIGHT * max(0.0, x / WIDTH - 0.35)) for x, y in enumerate(bank)]
    ImageDraw.Draw(mask).polygon(outline + [(WIDTH, HEIGHT), (0, HEIGHT)], fill=255)
    grass = noise(rng, 70).filter(ImageFilter.GaussianBlur(0.8))
    meadow = Image.merge("RGB", [grass.point(lambda v, c=c: max(0, min(255, c + (v - 128)))) for c in meadow_colour])
    picture.paste(meadow, (0, 0), mask.filter(ImageFilter.GaussianBlur(2)))
    return picture


def noise(rng, spread):
    """Grey noise around 128, within +-spread, drawn from the scene's own random numbers."""
    uniform = Image.frombytes("L", (WIDTH, HEIGHT), rng.randbytes(WIDTH * HEIGHT))
    return uniform.point(lambda v: 128 + (v - 128) * spread // 128)


def grain(picture, rng):
    """A film-like grain, so the picture looks photographed rather than drawn."""
    noise_layer = noise(rng, 9)
    return Image.merge("RGB", [ImageChops.add(band, noise_layer, 1.0, -128) for band in picture.split()])


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_sample_photos.py OUTPUT_FOLDER")
    folder = Path(sys.argv[1])
    folder.mkdir(parents=True, exist_ok=True)
    for number, (top, horizon, sun_at, sun, far, near, meadow) in enumerate(SCENES, start=1):
        rng = random.Random(number)
        picture = sky(top, horizon, sun_at, sun)
        picture = mountains(picture, rng, far, near, horizon)
        picture = lake_and_meadow(picture, rng, meadow)
        grain(picture, rng).save(folder / f"landschaft{number}.jpg", quality=JPEG_QUALITY)


if __name__ == "__main__":
    main()
