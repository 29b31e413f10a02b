#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Makes the seed files of the fuzz targets in fuzz/corpus/<target>/: small pictures of every
# kind each reader takes (pixel depths, colour kinds, compressions, interlacing, embedded colour
# profiles), written by Pillow, libjpeg-turbo's cjpeg, libheif's heif-enc and ImageMagick, scanner
# transfers, settings files, and help files compiled by chmcmd (the program's own from a build
# folder, which must exist: build the target lumikon_help_file), so that fuzzing starts from
# inputs that reach deep into the readers. Small sizes keep every run fast. Run it again after
# changing it and commit the result:
#     /usr/bin/python3 fuzz/make_corpus.py
import io
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile

from PIL import Image

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "corpus")
WIDTH, HEIGHT = 12, 9


def noise(mode, seed=7):
    rng = random.Random(seed)
    bands = len(Image.new(mode, (1, 1)).getbands())
    if mode in ("1", "L", "P"):
        data = bytes(rng.randrange(256) for _ in range(WIDTH * HEIGHT))
        picture = Image.frombytes("L", (WIDTH, HEIGHT), data)
        return picture.convert(mode) if mode != "P" else picture.convert("RGB").quantize(16)
    data = bytes(rng.randrange(256) for _ in range(WIDTH * HEIGHT * bands))
    return Image.frombytes(mode, (WIDTH, HEIGHT), data)


def encoded(picture, fmt, **options):
    out = io.BytesIO()
    picture.save(out, fmt, **options)
    return out.getvalue()


def write(target, name, data):
    folder = os.path.join(OUT, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def s15(value):
    return struct.pack(">i", round(value * 65536))


def icc_profile(device_class, space, pcs, tags):
    """A version 2 ICC profile of the given tags (signature, data), each tag's data 4-byte aligned."""
    table = b""
    data = b""
    offset = 128 + 4 + 12 * len(tags)
    for signature, body in tags:
        table += struct.pack(">4sII", signature, offset + len(data), len(body))
        data += body + b"\0" * (-len(body) % 4)
    size = offset + len(data)
    header = (struct.pack(">I4sI4s4s4s", size, b"lcms", 0x02100000, device_class, space, pcs) + bytes(12) + b"acsp"
              + bytes(24) + struct.pack(">I", 0) + s15(0.9642) + s15(1.0) + s15(0.8249) + bytes(48))
    return header + struct.pack(">I", len(tags)) + table + data


def xyz_tag(x, y, z):
    return b"XYZ " + bytes(4) + s15(x) + s15(y) + s15(z)


def gamma_tag(gamma):
    return b"curv" + bytes(4) + struct.pack(">IH", 1, round(gamma * 256))


def adobe_like_profile():
    """A matrix/TRC display profile with the Adobe RGB (1998) colorants, adapted to D50, and gamma 563/256."""
    curve = gamma_tag(563 / 256)
    return icc_profile(b"mntr", b"RGB ", b"XYZ ", [
        (b"wtpt", xyz_tag(0.9642, 1.0, 0.8249)),
        (b"rXYZ", xyz_tag(0.6097, 0.3111, 0.0195)),
        (b"gXYZ", xyz_tag(0.2053, 0.6257, 0.0609)),
        (b"bXYZ", xyz_tag(0.1492, 0.0632, 0.7446)),
        (b"rTRC", curve), (b"gTRC", curve), (b"bTRC", curve)])


def grey_profile():
    return icc_profile(b"mntr", b"GRAY", b"XYZ ", [(b"wtpt", xyz_tag(0.9642, 1.0, 0.8249)), (b"kTRC", gamma_tag(1.8))])


def cmyk_profile():
    """A printer profile of CMYK to Lab through an 8-bit table with two grid points per ink."""
    identity = bytes(range(256))
    grid = b""
    for c in (0, 1):
        for m in (0, 1):
            for y in (0, 1):
                for k in (0, 1):
                    lightness = (1 - k) * (1 - 0.25 * (c + m + y))
                    grid += bytes((round(255 * lightness), 128 - 40 * c + 50 * m, 128 + 30 * m - 60 * c + 70 * y - 20 * y))
    matrix = b"".join(s15(1.0 if row == column else 0.0) for row in range(3) for column in range(3))
    lut = b"mft1" + bytes(4) + bytes((4, 3, 2, 0)) + matrix + identity * 4 + grid + identity * 3
    return icc_profile(b"prtr", b"CMYK", b"Lab ", [(b"wtpt", xyz_tag(0.9642, 1.0, 0.8249)), (b"A2B0", lut)])


def jpeg_seeds():
    rgb = noise("RGB")
    write("fuzz_jpeg", "baseline.jpg", encoded(rgb, "JPEG", quality=75))
    write("fuzz_jpeg", "progressive.jpg", encoded(rgb, "JPEG", quality=75, progressive=True))
    write("fuzz_jpeg", "grey.jpg", encoded(noise("L"), "JPEG", quality=75))
    write("fuzz_jpeg", "cmyk.jpg", encoded(noise("CMYK"), "JPEG", quality=75))
    write("fuzz_jpeg", "444.jpg", encoded(rgb, "JPEG", quality=90, subsampling=0))
    write("fuzz_jpeg", "adobe-rgb-profile.jpg", encoded(rgb, "JPEG", quality=75, icc_profile=adobe_like_profile()))
    write("fuzz_jpeg", "grey-profile.jpg", encoded(noise("L"), "JPEG", quality=75, icc_profile=grey_profile()))
    write("fuzz_jpeg", "cmyk-profile.jpg", encoded(noise("CMYK"), "JPEG", quality=75, icc_profile=cmyk_profile()))
    # Arithmetic coding and restart markers, which Pillow does not write.
    ppm = encoded(rgb, "PPM")
    for name, options in (("arithmetic.jpg", ["-arithmetic"]), ("restart.jpg", ["-restart", "1"])):
        result = subprocess.run(["cjpeg", *options], input=ppm, capture_output=True, check=True)
        write("fuzz_jpeg", name, result.stdout)


def png_seeds():
    write("fuzz_png", "rgb.png", encoded(noise("RGB"), "PNG"))
    write("fuzz_png", "rgba.png", encoded(noise("RGBA"), "PNG"))
    write("fuzz_png", "grey.png", encoded(noise("L"), "PNG"))
    write("fuzz_png", "grey16.png", encoded(noise("L").convert("I").point(lambda v: v * 257), "PNG"))
    write("fuzz_png", "bilevel.png", encoded(noise("1"), "PNG"))
    write("fuzz_png", "palette-transparent.png", encoded(noise("P"), "PNG", transparency=3))
    write("fuzz_png", "interlaced.png", encoded(noise("RGB"), "PNG", interlace=1))
    write("fuzz_png", "adobe-rgb-profile.png", encoded(noise("RGB"), "PNG", icc_profile=adobe_like_profile()))
    write("fuzz_png", "grey-profile.png", encoded(noise("L"), "PNG", icc_profile=grey_profile()))


def tiff_seeds():
    rgb = noise("RGB")
    for compression in ("raw", "tiff_lzw", "tiff_adobe_deflate", "packbits", "jpeg"):
        write("fuzz_tiff", f"rgb-{compression}.tif", encoded(rgb, "TIFF", compression=compression))
    write("fuzz_tiff", "rgba.tif", encoded(noise("RGBA"), "TIFF", compression="tiff_lzw"))
    write("fuzz_tiff", "grey.tif", encoded(noise("L"), "TIFF"))
    write("fuzz_tiff", "bilevel-g4.tif", encoded(noise("1"), "TIFF", compression="group4"))
    write("fuzz_tiff", "palette.tif", encoded(noise("P"), "TIFF"))
    write("fuzz_tiff", "adobe-rgb-profile.tif", encoded(rgb, "TIFF", icc_profile=adobe_like_profile()))
    write("fuzz_tiff", "grey-profile.tif", encoded(noise("L"), "TIFF", icc_profile=grey_profile()))
    write("fuzz_tiff", "cmyk.tif", encoded(noise("CMYK"), "TIFF", compression="tiff_lzw"))
    write("fuzz_tiff", "float.tif", encoded(noise("L").convert("F").point(lambda v: v / 200), "TIFF"))
    write("fuzz_tiff", "grey16.tif", encoded(noise("L").convert("I").point(lambda v: v * 257).convert("I;16"), "TIFF"))
    # Kinds Pillow does not write: ImageMagick's 16-bit CMYK, 16-bit RGB with alpha, float with
    # a predictor, tiles and planes (libtiff's tiffcp).
    png = encoded(noise("RGBA"), "PNG")
    for name, options in (("cmyk16.tif", ["-alpha", "off", "-colorspace", "CMYK", "-depth", "16"]),
                          ("rgba16.tif", ["-depth", "16", "-compress", "zip"]),
                          ("float-predictor.tif", ["-alpha", "off", "-define", "quantum:format=floating-point",
                                                   "-depth", "32", "-compress", "zip",
                                                   "-define", "tiff:predictor=3"]),
                          ("grey-alpha.tif", ["-colorspace", "Gray", "-depth", "8"])):
        result = subprocess.run(["convert", "png:-", *options, "tiff:-"], input=png, capture_output=True, check=True)
        write("fuzz_tiff", name, result.stdout)
    source = os.path.join(OUT, "fuzz_tiff", "rgb-raw.tif")
    for name, options in (("tiles.tif", ["-t", "-w", "16", "-l", "16"]), ("planes.tif", ["-p", "separate"])):
        target = os.path.join(OUT, "fuzz_tiff", name)
        subprocess.run(["tiffcp", *options, source, target], check=True)


def bmp_with_bit_masks():
    """16 bits per pixel, 5-6-5 masks after a 40-byte header, top-down rows."""
    row = b"".join(struct.pack("<H", (x * 2977) & 0xFFFF) for x in range(WIDTH))
    row_bytes = (WIDTH * 2 + 3) // 4 * 4
    pixels = b"".join(row.ljust(row_bytes, b"\0") for _ in range(HEIGHT))
    offset = 14 + 40 + 12
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, -HEIGHT, 1, 16, 3, len(pixels), 2835, 2835, 0, 0)
    masks = struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    return header + info + masks + pixels


def bmp_run_lengths(bits, top_down=False):
    """Run-length coded rows (4 or 8 bits): runs, a literal stretch with its padding byte, a
    jump, an early end of line and the end code."""
    per_byte = 8 // bits
    codes = bytearray()
    for y in range(HEIGHT):
        if y == 4:
            continue  # reached by the jump in row 3
        if y == 3:
            # Jump 2 right and 1 up, into row 4, and fill it from there.
            codes += bytes((0, 2, 2, 1, WIDTH - 2, 7 if bits == 8 else 0x56, 0, 0))
            continue
        codes += bytes((4, (y * 17 + 1) & 0xFF if bits == 8 else 0x12))
        codes += bytes((0, 5)) + bytes(((y + i) * 37) & 0xFF for i in range((5 + per_byte - 1) // per_byte))
        if len(codes) % 2:
            codes += b"\0"
        if y % 2 == 0:
            codes += bytes((WIDTH - 9, 3 if bits == 8 else 0x34))
        codes += b"\0\0"  # end of line
    codes += b"\0\1"
    colours = 1 << bits
    table = b"".join(struct.pack("<BBBB", (i * 53) & 0xFF, (i * 97) & 0xFF, (i * 11) & 0xFF, 0) for i in range(colours))
    offset = 14 + 40 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(codes), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, -HEIGHT if top_down else HEIGHT, 1, bits, 1 if bits == 8 else 2,
                       len(codes), 2835, 2835, colours, 0)
    return header + info + table + bytes(codes)


def bmp_with_alpha_mask(header_bytes, bits):
    """32 bits with 8-bit masks or 16 bits with 4-bit masks, alpha among them, after a 40-byte
    header (alpha bit fields) or inside a long one."""
    rng = random.Random(3)
    step = bits // 8
    row = bytes(rng.randrange(256) for _ in range(WIDTH * step))
    row_bytes = (WIDTH * step + 3) // 4 * 4
    pixels = row.ljust(row_bytes, b"\0") * HEIGHT
    masks = ((0xFF0000, 0xFF00, 0xFF, 0xFF000000) if bits == 32 else (0x0F00, 0x00F0, 0x000F, 0xF000))
    if header_bytes == 40:
        info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, bits, 6, len(pixels), 0, 0, 0, 0)
        info += struct.pack("<IIII", *masks)
    else:
        info = struct.pack("<IiiHHIIiiII", header_bytes, WIDTH, HEIGHT, 1, bits, 3, len(pixels), 0, 0, 0, 0)
        info += struct.pack("<IIII", *masks) + bytes(header_bytes - 56)
    offset = 14 + len(info)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + info + pixels


def bmp_os2():
    """The old OS/2 header of 12 bytes with a 3-byte colour table, 8 bits per pixel."""
    row_bytes = (WIDTH + 3) // 4 * 4
    pixels = b"".join(bytes((x + y) % 4 for x in range(WIDTH)).ljust(row_bytes, b"\0") for y in range(HEIGHT))
    table = b"\x00\x00\x00\xff\x00\x00\x00\xff\x00\x00\x00\xff" + b"\x80\x80\x80" * 252
    offset = 14 + 12 + len(table)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    return header + struct.pack("<IHHHH", 12, WIDTH, HEIGHT, 1, 8) + table + pixels


def bmp_seeds():
    write("fuzz_bmp", "rgb24.bmp", encoded(noise("RGB"), "BMP"))
    write("fuzz_bmp", "rgba32.bmp", encoded(noise("RGBA"), "BMP"))
    write("fuzz_bmp", "palette8.bmp", encoded(noise("P"), "BMP"))
    write("fuzz_bmp", "bilevel.bmp", encoded(noise("1"), "BMP"))
    write("fuzz_bmp", "bitfields16.bmp", bmp_with_bit_masks())
    write("fuzz_bmp", "os2.bmp", bmp_os2())
    write("fuzz_bmp", "rle8.bmp", bmp_run_lengths(8))
    write("fuzz_bmp", "rle4.bmp", bmp_run_lengths(4))
    write("fuzz_bmp", "rle8-top-down.bmp", bmp_run_lengths(8, top_down=True))
    write("fuzz_bmp", "alpha32-v5.bmp", bmp_with_alpha_mask(124, 32))
    write("fuzz_bmp", "alpha32-bitfields.bmp", bmp_with_alpha_mask(40, 32))
    write("fuzz_bmp", "argb4444-v4.bmp", bmp_with_alpha_mask(108, 16))


def heif_seeds():
    """HEIC by libheif's encoder (lossy, lossless, plain and premultiplied alpha, 10 bits) and
    AVIF by ImageMagick, each made from a PNG in a folder of its own."""
    with tempfile.TemporaryDirectory() as folder:
        def made(name, picture, *commands):
            """Runs the commands, where IN is the picture as PNG, MID a file between two steps
            and OUT the seed."""
            paths = {"IN": os.path.join(folder, name + ".png"), "MID": os.path.join(folder, name + ".mid.png"),
                     "OUT": os.path.join(folder, name)}
            picture.save(paths["IN"], "PNG")
            for command in commands:
                arguments = [arg for arg in command]
                for key, path in paths.items():
                    arguments = [arg.replace(key, path) for arg in arguments]
                subprocess.run(arguments, capture_output=True, check=True)
            with open(paths["OUT"], "rb") as f:
                write("fuzz_heif", name, f.read())

        rgb, rgba = noise("RGB"), noise("RGBA")
        lossless = ["-L", "-p", "chroma=444", "--matrix_coefficients=0"]
        made("bild.heic", rgb, ["heif-enc", "-q", "50", "IN", "-o", "OUT"])
        made("verlustfrei.heic", rgb, ["heif-enc", *lossless, "IN", "-o", "OUT"])
        made("alpha.heic", rgba, ["heif-enc", "-q", "50", "IN", "-o", "OUT"])
        made("vormultipliziert.heic", rgba, ["heif-enc", "-q", "50", "--premultiplied-alpha", "IN", "-o", "OUT"])
        made("zehnbit.heic", rgb, ["convert", "IN", "-depth", "16", "PNG48:MID"],
             ["heif-enc", "-q", "50", "MID", "-o", "OUT"])
        # heif-enc carries the PNG's embedded profile over into the HEIC.
        with_profile = rgb.copy()
        with_profile.info["icc_profile"] = adobe_like_profile()
        made("adobe-rgb-profile.heic", with_profile, ["heif-enc", "-q", "50", "IN", "-o", "OUT"])
        made("bild.avif", rgb, ["convert", "IN", "-quality", "50", "OUT"])
        made("alpha.avif", rgba, ["convert", "IN", "-quality", "50", "OUT"])


def qt_seeds():
    rgb = noise("RGB")
    write("fuzz_qt_plugins", "bild.gif", encoded(noise("P"), "GIF"))
    frames = [noise("P", seed) for seed in (1, 2)]
    out = io.BytesIO()
    frames[0].save(out, "GIF", save_all=True, append_images=frames[1:], duration=50, loop=0)
    write("fuzz_qt_plugins", "animation.gif", out.getvalue())
    write("fuzz_qt_plugins", "bild.ico", encoded(noise("RGBA"), "ICO", sizes=[(WIDTH, HEIGHT)]))
    write("fuzz_qt_plugins", "bild.webp", encoded(rgb, "WEBP", quality=50))
    write("fuzz_qt_plugins", "verlustfrei.webp", encoded(rgb, "WEBP", lossless=True))
    write("fuzz_qt_plugins", "bild.tga", encoded(rgb, "TGA", compression="tga_rle"))
    write("fuzz_qt_plugins", "bild.ppm", encoded(rgb, "PPM"))
    write("fuzz_qt_plugins", "bild.xbm", encoded(noise("1"), "XBM"))
    write("fuzz_qt_plugins", "bild.svg",
          b'<svg xmlns="http://www.w3.org/2000/svg" width="12" height="9">'
          b'<rect x="1" y="1" width="8" height="5" fill="#c04020"/>'
          b'<circle cx="8" cy="5" r="3" fill="none" stroke="blue"/></svg>')
    write("fuzz_qt_plugins", "bild.xpm",
          b'/* XPM */\nstatic char *bild[] = {\n"4 3 2 1",\n"a c #FF0000",\n"b c None",\n'
          b'"abab",\n"baba",\n"abab"};\n')


def thumbnail_bmp(seed):
    """A thumbnail as the program writes it: 40-byte header, 32 bits, bottom row first."""
    rng = random.Random(seed)
    pixels = b"".join(bytes((rng.randrange(256), rng.randrange(256), rng.randrange(256), 255))
                      for _ in range(WIDTH * HEIGHT))
    header = struct.pack("<2sIHHI", b"BM", 54 + len(pixels), 0, 0, 54)
    info = struct.pack("<IiiHHIIiiII", 40, WIDTH, HEIGHT, 1, 32, 0, len(pixels), 0, 0, 0, 0)
    return header + info + pixels


def archive_record(name, image):
    block = (bytes((len(name),)) + name).ljust(256, b"\0")
    return struct.pack("<I", 256 + len(image)) + block + image


def archive_seeds():
    # "/proc/self/exe" exists in every process, "fehlt.jpg" hardly ever.
    one = archive_record(b"/proc/self/exe", thumbnail_bmp(1))
    write("fuzz_archive", "ein-bild.dat", one)
    write("fuzz_archive", "drei-bilder.dat",
          one + archive_record(b"fehlt.jpg", thumbnail_bmp(2)) + archive_record(b"/proc/self/exe", encoded(noise("P"), "BMP")))
    write("fuzz_archive", "ende-mitten-drin.dat", one + struct.pack("<I", 0) + one)


def ini_seeds():
    write("fuzz_ini", "einstellungen.ini",
          "\ufeff; Einstellungen\r\n[Allgemein]\r\nSprache = Deutsch\r\nFenster=$1F\r\n"
          "Zahl=-0x7FFFFFFF\r\n\r\n[Pfade]\nLetzterOrdner=/home/anna/Bilder/Urlaub 2024\n"
          "# Kommentar\n[allgemein]\nSprache=Englisch\nohne Gleichheitszeichen\n".encode("utf-8"))
    write("fuzz_ini", "alt.ini", "[Drucker]\r\nName=Büro\r\nRand=12\r\n".encode("cp1252"))


def exif_seeds():
    # An EXIF block with the camera's name; the fuzzer grows the rest of the directory from it.
    exif = Image.Exif()
    exif[0x010F] = "Kamera"
    exif[0x0110] = "Modell 1"
    exif[0x0132] = "2021:09:15 00:00:00"
    write("fuzz_exif", "camera.jpg", encoded(noise("RGB"), "JPEG", quality=75, exif=exif.tobytes()))
    write("fuzz_exif", "vorschaubild.jpg", encoded(noise("RGB"), "JPEG", quality=75, exif=exif_with_preview()))


def exif_with_preview():
    """An EXIF block whose second directory holds the camera's JPEG preview, which the EXIF
    window decodes: the camera's name in the first directory, the preview's offset and length
    (tags 513, 514) in the second, the preview behind it."""
    preview = encoded(noise("RGB", seed=3).resize((8, 6)), "JPEG", quality=50)
    make = b"Kamera\0\0"
    first = 8
    make_at = first + 2 + 12 + 4
    second = make_at + len(make)
    preview_at = second + 2 + 2 * 12 + 4
    tiff = b"II*\0" + struct.pack("<I", first)
    tiff += struct.pack("<H", 1) + struct.pack("<HHII", 0x010F, 2, len(make) - 1, make_at) + struct.pack("<I", second)
    tiff += make
    tiff += struct.pack("<H", 2) + struct.pack("<HHII", 0x0201, 4, 1, preview_at)
    tiff += struct.pack("<HHII", 0x0202, 4, 1, len(preview)) + struct.pack("<I", 0)
    return b"Exif\0\0" + tiff + preview


def scan_frame(fmt, depth, bytes_per_line, pixels_per_line, lines, pieces, last=True):
    """One frame of the scanner transfer target: the parameters as SANE announces them, then
    the pieces, each (kind, length, data): an even kind carries its bytes, an odd one repeats
    the byte `kind` `length` times."""
    out = struct.pack("<iBiiiiB", fmt, int(last), depth, bytes_per_line, pixels_per_line, lines, len(pieces))
    for kind, length, data in pieces:
        out += struct.pack("<BI", kind, length) + data
    return out


def scan_bytes(count, seed):
    rng = random.Random(seed)
    return bytes(rng.randrange(256) for _ in range(count))


def scan_seeds():
    grey, rgb, red, green, blue = range(5)
    rows = scan_bytes(12, 1)
    write("fuzz_scan", "grau-in-zwei-stuecken", scan_frame(grey, 8, 4, 4, 3, [(0, 5, rows[:5]), (0, 7, rows[5:])]))
    write("fuzz_scan", "farbe-16bit", scan_frame(rgb, 16, 12, 2, 2, [(0, 24, scan_bytes(24, 2))]))
    write("fuzz_scan", "strichzeichnung", scan_frame(grey, 1, 2, 12, 3, [(0, 6, scan_bytes(6, 3))]))
    write("fuzz_scan", "farbe-1bit", scan_frame(rgb, 1, 1, 2, 2, [(0, 2, scan_bytes(2, 4))]))
    write("fuzz_scan", "zeilen-mit-fuellbytes", scan_frame(rgb, 8, 8, 2, 2, [(0, 16, scan_bytes(16, 5))]))
    write("fuzz_scan", "drei-durchgaenge",
          b"".join(scan_frame(kind, 8, 3, 3, 2, [(0, 6, scan_bytes(6, 6 + kind))], last=kind == red)
                   for kind in (blue, green, red)))
    write("fuzz_scan", "handscanner", scan_frame(grey, 8, 5, 5, -1, [(0x41, 25, b""), (0x43, 5, b"")]))
    write("fuzz_scan", "handscanner-drei-durchgaenge",
          scan_frame(red, 16, 4, 2, -1, [(0x11, 12, b"")], last=False) +
          scan_frame(green, 16, 4, 2, -1, [(0x21, 12, b"")], last=False) +
          scan_frame(blue, 16, 4, 2, -1, [(0x31, 12, b"")]))
    # Parameters that lie: frame kinds SANE does not have (a number beyond every kind must be
    # read as a number, never as a kind of frame), a last row that never comes.
    write("fuzz_scan", "unbekanntes-format", scan_frame(7, 8, 4, 4, 1, [(0, 4, rows[:4])]))
    write("fuzz_scan", "format-jenseits-aller-arten", scan_frame(100000, 8, 4, 4, 1, [(0, 4, rows[:4])]))
    write("fuzz_scan", "zu-wenig-daten", scan_frame(grey, 8, 4, 4, 3, [(0, 10, rows[:10])]))



def print_settings_seeds():
    # The keys of every print kind as the program writes them, and values it never writes.
    write("fuzz_print_settings", "gespeichert.ini",
          b"[PRINTER]\r\nIndex=1\r\nFormat=6\r\nMargin=3\r\nCenter=1\r\nFitPage=1\r\nFrame=0\r\n"
          b"Layout1=1\r\nLayout2=0\r\nLayout3=1\r\nLayout4=0\r\nSpace=7\r\nInMarks=0\r\nOutMarks=1\r\n"
          b"Split=2\r\n[CALENDAR]\r\nFont=DejaVu Serif\r\nText=Sommer am See\r\nWeeks=0\r\nHolis=1\r\n"
          b"Region=3\r\n")
    write("fuzz_print_settings", "unsinn.ini",
          "[PRINTER]\nIndex=-7\nFormat=99\nMargin=-2147483648\nSpace=$7FFFFFFF\nSplit=3\n"
          "Layout1=ja\n[CALENDAR]\nFont=\nText=Ä€\u00ad\u202e\nRegion=18\nWeeks=-1\n".encode("utf-8"))



HELP_PROJECT = {
    "Lumikon.hhp": "[OPTIONS]\nCompiled file=Lumikon.chm\nContents file=Lumikon.hhc\nDefault topic=index.html\n"
                   "Title=Hilfe\n\n[FILES]\nindex.html\nseite.html\nstil.css\n\n[ALIAS]\nIDH_1000=seite.html\n\n"
                   "[MAP]\n#define IDH_1000 1000\n",
    "Lumikon.hhc": '<html><body><ul><li><object type="text/sitemap"><param name="Name" value="Start">'
                   '<param name="Local" value="index.html"></object><ul><li><object type="text/sitemap">'
                   '<param name="Name" value="Seite"><param name="Local" value="seite.html"></object></ul></ul>'
                   "</body></html>\n",
    "index.html": '<html><head><title>Start</title><link rel="stylesheet" href="stil.css"></head>'
                  '<body><p>Start <a href="seite.html">Seite</a></p></body></html>\n',
    "seite.html": "<html><head><title>Seite</title></head><body><p>Seite</p></body></html>\n",
    "stil.css": "/* Seiten */\np { color: #123456 }\n",
}


def compiled_help_file(folder):
    """Compiles HELP_PROJECT as the build compiles the program's help file (under proot with the
    project folder as root, so that the context map names the pages by their paths in the file)."""
    for name, text in HELP_PROJECT.items():
        with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
            f.write(text)
    subprocess.run(["proot", "-r", folder, "-b", "/usr", "-b", "/lib", "-b", "/lib64", "-b", "/etc", "-b", "/proc",
                    "-w", "/", "chmcmd", "Lumikon.hhp"], check=True, capture_output=True)
    chm = os.path.join(folder, "Lumikon.chm")
    subprocess.run([sys.executable, os.path.join(HERE, "..", "resources", "help", "NormalizeChm.py"), chm], check=True)
    with open(chm, "rb") as f:
        return f.read()


def program_help_file():
    """The help file of a build folder of this checkout (build/ or build-asan/)."""
    for build in ("build", "build-asan"):
        path = os.path.join(HERE, "..", build, "Lumikon.chm")
        if os.path.isfile(path):
            with open(path, "rb") as f:
                return f.read()
    sys.exit("make_corpus.py: no Lumikon.chm in build/ or build-asan/; build the target lumikon_help_file first")


def help_seeds(program):
    # The program's own help file, a small one, and cut-off copies of both: a cut file must be
    # refused, not read with zeros for the missing part.
    with tempfile.TemporaryDirectory() as folder:
        small = compiled_help_file(folder)
    write("fuzz_help", "klein.chm", small)
    write("fuzz_help", "klein-halb.chm", small[:len(small) // 2])
    write("fuzz_help", "klein-ohne-ende.chm", small[:len(small) - 100])
    # A directory whose blocks claim 3.8 GB each, which the reader must refuse before chmlib
    # allocates one (found by fuzzing).
    directory = struct.unpack_from("<Q", small, 0x48)[0]
    write("fuzz_help", "riesige-verzeichnisbloecke.chm",
          small[:directory + 0x10] + struct.pack("<I", 0xE4E4E4E4) + small[directory + 0x14:])
    # A listing block that names itself as the next one, which chmlib would read for ever.
    next_block = directory + 0x54 + 0x10
    write("fuzz_help", "endlose-verzeichniskette.chm",
          small[:next_block] + struct.pack("<i", 0) + small[next_block + 4:])
    write("fuzz_help", "programm.chm", program)
    write("fuzz_help", "programm-ohne-ende.chm", program[:len(program) * 9 // 10])


def photo_metadata_seeds():
    # A camera photo lying on its side with date, place and a preview, as JPEG, PNG and TIFF,
    # and an XMP packet: everything the metadata kept on saving is copied from.
    exif = Image.Exif()
    exif[0x010F] = "Kamera"
    exif[0x0112] = 6
    exif[0x0132] = "2021:09:15 08:30:00"
    exif[0x010E] = "Am See"
    gps = exif.get_ifd(0x8825)
    gps[1] = "N"
    gps[2] = (48.0, 8.0, 13.2)
    block = exif.tobytes()
    picture = noise("RGB")
    write("fuzz_photo_metadata", "camera.jpg", encoded(picture, "JPEG", quality=75, exif=block))
    write("fuzz_photo_metadata", "camera.png", encoded(picture, "PNG", exif=block))
    write("fuzz_photo_metadata", "camera.tif", encoded(picture, "TIFF", exif=block))
    xmp = (b'<x:xmpmeta xmlns:x="adobe:ns:meta/"><rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">'
           b'<rdf:Description xmlns:tiff="http://ns.adobe.com/tiff/1.0/" tiff:Orientation="8"/></rdf:RDF></x:xmpmeta>')
    segment = b"http://ns.adobe.com/xap/1.0/\0" + xmp
    plain = encoded(picture, "JPEG", quality=75)
    write("fuzz_photo_metadata", "xmp.jpg", plain[:2] + b"\xff\xe1" + struct.pack(">H", len(segment) + 2) + segment
          + plain[2:])


def main():
    program_help = program_help_file()  # before the old seeds go: it may be missing
    if os.path.isdir(OUT):
        shutil.rmtree(OUT)
    for make in (jpeg_seeds, png_seeds, tiff_seeds, bmp_seeds, heif_seeds, qt_seeds, archive_seeds, ini_seeds,
                 exif_seeds, photo_metadata_seeds, scan_seeds, print_settings_seeds, lambda: help_seeds(program_help)):
        make()
    return 0


if __name__ == "__main__":
    sys.exit(main())
