#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Draws the about box's banner (400 x 130): the program's mark of three overlapping photo frames,
# its name and its purpose on a dark band, like the start window. Run it again after a change:
#   /usr/bin/python3 resources/about/make_banner.py   (the system Python, where python3-pil lives)
# It needs Pillow (python3-pil) and the Liberation fonts (fonts-liberation).
from pathlib import Path

from PIL import Image, ImageDraw, ImageFont

WIDTH, HEIGHT = 400, 130
FONTS = Path("/usr/share/fonts/truetype/liberation")
HERE = Path(__file__).resolve().parent


def main():
    banner = Image.new("RGB", (WIDTH, HEIGHT))
    draw = ImageDraw.Draw(banner)
    # a band from gray at the top to near black at the bottom
    top, bottom = (0x4A, 0x4A, 0x4A), (0x1E, 0x1E, 0x1E)
    for y in range(HEIGHT):
        t = y / (HEIGHT - 1)
        draw.line([(0, y), (WIDTH, y)], fill=tuple(round(a + (b - a) * t) for a, b in zip(top, bottom)))
    draw.rectangle([0, 0, WIDTH - 1, HEIGHT - 1], outline=(0x2A, 0x82, 0xDA))

    # the mark: three prints lying on each other
    for i, colour in enumerate([(0xE0, 0x8A, 0x2E), (0x4F, 0xA3, 0x4F), (0x2A, 0x82, 0xDA)]):
        x, y = 24 + 12 * i, 34 + 9 * i
        draw.rounded_rectangle([x, y, x + 54, y + 44], radius=5, outline=colour, width=3)

    title = ImageFont.truetype(str(FONTS / "LiberationSans-Bold.ttf"), 36)
    line = ImageFont.truetype(str(FONTS / "LiberationSans-Regular.ttf"), 15)
    draw.text((118, 26), "LMK Lumikon", font=title, fill=(0xFF, 0xFF, 0xFF))
    draw.text((120, 72), "Fotos scannen, bearbeiten und drucken", font=line, fill=(0xC8, 0xC8, 0xC8))
    draw.line([(120, 100), (WIDTH - 24, 100)], fill=(0x2A, 0x82, 0xDA), width=2)

    banner.save(HERE / "banner.png", optimize=True)


if __name__ == "__main__":
    main()
