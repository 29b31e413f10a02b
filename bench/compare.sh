#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times our whole-picture operations beside Pillow, OpenCV, libvips and ImageMagick (and djpeg
# for decoding) on one 6000 x 4000 photo, every program held to one thread, and prints one line
# per operation:
#     name ours_ms best_peer peer_ms ratio spread      (ratio = ours / best peer)
# A peer without the operation is left out of its line. Times are processor times, and the
# machine's speed drifts, so the operation is timed for us and for each peer in turn, round after
# round, and the ratio is the median of the rounds' ratios (bench/compare.py says why and how). The programs' own start-up and the
# loading of their input are measured in the same round and taken off. Then the peak memory of
# opening the photo.
#
#   bench/compare.sh                 builds lumikon_bench (release) in build-bench and runs
#   LUMIKON_BUILD=dir RUNS=7 bench/compare.sh
#   LUMIKON_BEFORE=old/lumikon_bench bench/compare.sh
#                                    adds an older lumikon_bench as the peer "before", timed in the
#                                    same rounds: its ratio is the change of our speed
#   ONLY='sharpen2|smooth1' bench/compare.sh
#                                    only the lines whose name matches the regular expression
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${LUMIKON_BUILD:-$ROOT/build-bench}
RUNS=${RUNS:-5}

if [[ ! -x $BUILD/bench/lumikon_bench ]]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target lumikon_bench -j2 >/dev/null
fi
BENCH=$BUILD/bench/lumikon_bench

# Outputs go to memory where possible, so no peer is timed for a disk.
BASE=/tmp
[[ -w /dev/shm ]] && BASE=/dev/shm
WORK=$(mktemp -d "$BASE/lumikon-compare.XXXXXX")
trap 'rm -rf "$WORK"' EXIT

export OMP_NUM_THREADS=1 VIPS_CONCURRENCY=1 MAGICK_THREAD_LIMIT=1 OPENCV_FOR_THREADS_NUM=1 QT_QPA_PLATFORM=offscreen

# The test photo: a smooth colour field with blotches and grain, JPEG quality 92.
JPG=$WORK/photo.jpg
convert -size 6000x4000 -seed 7 gradient:'#2a4f7a-#e8c890' \
  \( -size 300x200 xc: +noise Random -blur 0x1.5 -resize '6000x4000!' \) \
  -compose overlay -composite -attenuate 0.25 +noise Gaussian -quality 92 "$JPG"
# A 12-megapixel HEIC (4032 x 3024, as phones take them) cut from the photo, for the HEIC line
# and lumikon_bench's BM_DecodeHeic.
convert "$JPG" -crop 4032x3024+0+0 +repage "$WORK/heic-source.png"
heif-enc -q 90 "$WORK/heic-source.png" -o "$WORK/photo.heic" >/dev/null
export LUMIKON_BENCH_HEIC=$WORK/photo.heic
# Inputs each peer loads fastest, so that its load is small beside the operation.
vips copy "$JPG" "$WORK/photo.v"
convert "$JPG" "$WORK/photo.mpc"
vips black "$WORK/tiny.v" 8 8
convert -size 8x8 xc:gray "$WORK/tiny.ppm"
# 3 x 3 kernels (vips matrix files: width height scale offset, then the rows) of our sharpening at
# strength 2 and smoothing at level 1.
printf '3 3 5 0\n0 -1 0\n-1 9 -1\n0 -1 0\n' >"$WORK/sharpen.mat"
printf '3 3 14 0\n1 1 1\n1 6 1\n1 1 1\n' >"$WORK/smooth.mat"

# One line per operation, fields separated by |:
#   name | our benchmark | vips baseline | Pillow statement | OpenCV statement | vips arguments |
#   ImageMagick arguments | other tool
# Placeholders of the command lines: {JPG} the photo as JPEG, {IN} the photo in the peer's own
# fast format, {OUT} an output file name, {WORK} the folder of the inputs. Pillow statements see
# the photo as im; OpenCV statements see it as img (blue, green, red) and img4 (with a fourth
# byte), the modules cv and np and the helpers of bench/compare.py; both see JPG and OUT. "-"
# means the program has no such operation.
# The vips baseline is what is taken off its time: "start" (its start-up) or "copy" (start-up,
# loading {IN} and writing a picture of the same size: for results as large as the photo, which
# vips must write while the others keep them in memory). ImageMagick's baseline is its start-up
# with the loading of its input ({IN}, or a tiny file when it decodes the JPEG itself).
# The frame lines compare with Pillow's way to the same picture: a crop pasted onto a larger canvas
# for "Standard", a composite through a mask stretched from 500 x 500 for the shapes (a disc; the
# work is the same for any shape), 300 x 300 tiles for the textured covering; the shadow line
# pastes the photo onto a larger canvas and pastes black through fading strips.
# ImageMagick has no 12000 x 8000 line: its resource policy on this system (1 GiB pixel cache)
# refuses a result that large. OpenCV's bicubic resize has no prefilter, so it does our work only
# when enlarging; for the shrinking lines it has no peer but the area average of the scaled copy.
# OpenCV writes PNG at our compression level (2), so that both do the same work.
# The HEIC line's peers decode through the same libheif; Pillow has no HEIC reader here. heif-convert
# writes the decoded planes to a .y4m file, which skips both the PNG writing and the conversion
# to RGB that we do: it stands for "heif-convert to PNG minus its PNG writing" and is the
# stricter peer. Our time is the processor time of the whole process (libheif's threads).
OPS='
decode_heic_12mp|BM_DecodeHeic/process_time|start|-|-|avg {WORK}/photo.heic|{WORK}/photo.heic null:|heif-convert --quiet {WORK}/photo.heic {OUT}.y4m
decode_jpeg|BM_DecodeJpeg|start|Image.open(JPG).load()|cv.imread(JPG)|avg {JPG}|{JPG} null:|djpeg -dct fast -nosmooth -outfile /dev/null {JPG}
encode_jpeg_q90|BM_EncodeJpeg90|start|im.save(OUT + ".jpg", quality=90)|cv.imwrite(OUT + ".jpg", img, [cv.IMWRITE_JPEG_QUALITY, 90])|copy {IN} {OUT}.jpg[Q=90]|{IN} -quality 90 {OUT}.jpg|-
write_png|BM_WritePng|start|im.save(OUT + ".png")|cv.imwrite(OUT + ".png", img, [cv.IMWRITE_PNG_COMPRESSION, 2])|copy {IN} {OUT}.png|{IN} {OUT}.png|-
resize_bicubic_3000x2000|BM_ResizeBicubic3000x2000|start|im.resize((3000, 2000), Image.Resampling.BICUBIC)|-|resize {IN} {OUT}.v 0.5 --kernel cubic|{IN} -filter Catrom -resize 3000x2000! null:|-
resize_bicubic_105x78|BM_ResizeBicubic105x78|start|im.resize((105, 78), Image.Resampling.BICUBIC)|-|resize {IN} {OUT}.v 0.0175 --vscale 0.0195 --kernel cubic|{IN} -filter Catrom -resize 105x78! null:|-
scaledcopy_240x270|BM_ScaledCopy240x270|start|im.resize((240, 160), Image.Resampling.BOX)|cv.resize(img, (240, 160), interpolation=cv.INTER_AREA)|shrink {IN} {OUT}.v 25 25|{IN} -scale 240x160! null:|-
memcpy_32bit|BM_Memcpy32|start|im.copy()|img4.copy()|copy {IN} {OUT}.v|-|-
rotateflip_0|BM_RotateFlip/0|copy|im.transpose(Image.Transpose.ROTATE_270)|cv.rotate(img, cv.ROTATE_90_CLOCKWISE)|rot {IN} {OUT}.v d90|{IN} -rotate 90 null:|-
rotateflip_1|BM_RotateFlip/1|copy|im.transpose(Image.Transpose.ROTATE_90)|cv.rotate(img, cv.ROTATE_90_COUNTERCLOCKWISE)|rot {IN} {OUT}.v d270|{IN} -rotate 270 null:|-
rotateflip_2|BM_RotateFlip/2|copy|im.transpose(Image.Transpose.FLIP_LEFT_RIGHT)|cv.flip(img, 1)|flip {IN} {OUT}.v horizontal|{IN} -flop null:|-
rotateflip_3|BM_RotateFlip/3|copy|im.transpose(Image.Transpose.FLIP_TOP_BOTTOM)|cv.flip(img, 0)|flip {IN} {OUT}.v vertical|{IN} -flip null:|-
grayscale|BM_Grayscale|copy|im.convert("L")|cv.cvtColor(img, cv.COLOR_BGR2GRAY)|colourspace {IN} {OUT}.v b-w|{IN} -colorspace Gray null:|-
sepia|BM_Sepia|copy|Image.merge("RGB", [im.convert("L").point(lambda v: min(v + a, 255)) for a in (27, 10, 0)])|-|-|{IN} -sepia-tone 80% null:|-
invert|BM_InvertColors|copy|im.point(lambda v: 255 - v)|cv.bitwise_not(img)|invert {IN} {OUT}.v|{IN} -negate null:|-
colorize|BM_Colorize|copy|im.point([v * t // 255 for t in (255, 128, 0) for v in range(256)])|cv.LUT(img, COLORIZE)|-|{IN} -channel G -evaluate multiply 0.502 -channel B -evaluate set 0 +channel null:|-
autolevels|BM_AutoLevels|copy|ImageOps.autocontrast(im)|auto_levels(img)|-|{IN} -channel RGB -separate -auto-level -combine null:|-
autoadjust|BM_AutoAdjust|copy|im.point(lambda v: min(max(int((v - 154) * 1.07 + 128), 0), 255))|cv.LUT(img, AUTOADJUST)|-|{IN} -brightness-contrast -20x10 null:|-
rotate3|BM_RotateBitmap3|copy|im.rotate(3, Image.Resampling.BILINEAR, expand=True, fillcolor="white")|rotated(img, 3)|rotate {IN} {OUT}.v 3|{IN} -background white -rotate 3 null:|-
sharpen2|BM_Sharpen2|copy|im.filter(ImageFilter.SHARPEN)|cv.filter2D(img, -1, SHARPEN)|conv {IN} {OUT}.v {WORK}/sharpen.mat --precision integer|{IN} -define convolve:scale=! -morphology Convolve 3x3:0,-1,0,-1,9,-1,0,-1,0 null:|-
smooth1|BM_Smooth1|copy|im.filter(ImageFilter.SMOOTH)|cv.boxFilter(img, -1, (3, 3))|conv {IN} {OUT}.v {WORK}/smooth.mat --precision integer|{IN} -define convolve:scale=! -morphology Convolve 3x3:1,1,1,1,6,1,1,1,1 null:|-
adjust_picture|BM_AdjustPicture|copy|ImageEnhance.Color(ImageEnhance.Contrast(ImageEnhance.Brightness(im).enhance(1.2)).enhance(1.2)).enhance(1.5)|-|-|{IN} -brightness-contrast 20x20 -modulate 100,150 null:|-
saturate200|BM_Saturate200|copy|ImageEnhance.Color(im).enhance(2.0)|-|-|{IN} -modulate 100,200 null:|-
resize_bicubic_12000x8000|BM_ResizeBicubic12000x8000|copy|im.resize((12000, 8000), Image.Resampling.BICUBIC)|cv.resize(img, (12000, 8000), interpolation=cv.INTER_CUBIC)|resize {IN} {OUT}.v 2 --kernel cubic|-|-
print_photo_page_15x20|BM_PrintPhotoPage|start|Image.new("RGB", (2480, 3508), "white").paste(im.resize((2362, 1575), Image.Resampling.BOX), (50, 50))|-|-|-|-
print_poster_pages_4|BM_PrintPosterPages4|start|[Image.new("RGB", (2480, 3508), "white").paste(p.crop(b)) for p in [im.transpose(Image.Transpose.ROTATE_90).resize((4960, 7440), Image.Resampling.BICUBIC).crop((0, 212, 4960, 7228))] for b in ((0, 0, 2480, 3508), (2480, 0, 4960, 3508), (0, 3508, 2480, 7016), (2480, 3508, 4960, 7016))]|-|-|-|-
print_card_sheet|BM_PrintCardSheet|start|[pg.paste(c, xy) for c in [im.transpose(Image.Transpose.ROTATE_90).resize((1240, 1860), Image.Resampling.BICUBIC).crop((0, 0, 1240, 1754))] for pg in [Image.new("RGB", (2480, 3508), "white")] for xy in ((0, 0), (1240, 0), (0, 1754), (1240, 1754))]|-|-|-|-
print_calendar_page|BM_PrintCalendarPage|start|Image.new("RGB", (2480, 3508), "white").paste(im.resize((3000, 2000), Image.Resampling.BICUBIC).crop((260, 0, 2740, 2000)))|-|-|-|-
save_calendar_page_jpeg_q90|BM_SaveCalendarPageJpeg90|start|calendar_page.save(OUT + "_calendar.jpg", quality=90, dpi=(300, 300))|cv.imwrite(OUT + "_calendar.jpg", np.asarray(calendar_page)[:, :, ::-1], [cv.IMWRITE_JPEG_QUALITY, 90])|-|-|-
frame_standard|BM_Frame/0|copy|ImageOps.expand(im.crop((300, 300, im.width - 301, im.height - 301)), border=(300, 300, 301, 301), fill="white")|-|-|-|-
frame_ellipse|BM_Frame/1|copy|Image.composite(im, Image.new("RGB", im.size, "white"), Image.radial_gradient("L").resize((500, 500)).point(lambda v: 255 if v < 118 else 0).resize(im.size, Image.Resampling.NEAREST))|-|-|-|-
frame_polygon|BM_Frame/2|copy|Image.composite(im, Image.new("RGB", im.size, "white"), Image.radial_gradient("L").resize((500, 500)).point(lambda v: 255 if v < 118 else 0).resize(im.size, Image.Resampling.NEAREST))|-|-|-|-
frame_heart|BM_Frame/3|copy|Image.composite(im, Image.new("RGB", im.size, "white"), Image.radial_gradient("L").resize((500, 500)).point(lambda v: 255 if v < 118 else 0).resize(im.size, Image.Resampling.NEAREST))|-|-|-|-
frame_star|BM_Frame/4|copy|Image.composite(im, Image.new("RGB", im.size, "white"), Image.radial_gradient("L").resize((500, 500)).point(lambda v: 255 if v < 118 else 0).resize(im.size, Image.Resampling.NEAREST))|-|-|-|-
frame_clover|BM_Frame/5|copy|Image.composite(im, Image.new("RGB", im.size, "white"), Image.radial_gradient("L").resize((500, 500)).point(lambda v: 255 if v < 118 else 0).resize(im.size, Image.Resampling.NEAREST))|-|-|-|-
frame_standard_texture|BM_FrameTexture/0|copy|(t := im.crop((0, 0, 300, 300)), c := Image.new("RGB", im.size), [c.paste(t, (x, y)) for y in range(0, im.height, 300) for x in range(0, im.width, 300)], c.paste(im.crop((300, 300, im.width - 301, im.height - 301)), (300, 300)))|-|-|-|-
frame_ellipse_texture|BM_FrameTexture/1|copy|(t := im.crop((0, 0, 300, 300)), c := Image.new("RGB", im.size), [c.paste(t, (x, y)) for y in range(0, im.height, 300) for x in range(0, im.width, 300)], Image.composite(im, c, Image.radial_gradient("L").resize((500, 500)).point(lambda v: 255 if v < 118 else 0).resize(im.size, Image.Resampling.NEAREST)))|-|-|-|-
frame_polygon_texture|BM_FrameTexture/2|copy|(t := im.crop((0, 0, 300, 300)), c := Image.new("RGB", im.size), [c.paste(t, (x, y)) for y in range(0, im.height, 300) for x in range(0, im.width, 300)], Image.composite(im, c, Image.radial_gradient("L").resize((500, 500)).point(lambda v: 255 if v < 118 else 0).resize(im.size, Image.Resampling.NEAREST)))|-|-|-|-
frame_heart_texture|BM_FrameTexture/3|copy|(t := im.crop((0, 0, 300, 300)), c := Image.new("RGB", im.size), [c.paste(t, (x, y)) for y in range(0, im.height, 300) for x in range(0, im.width, 300)], Image.composite(im, c, Image.radial_gradient("L").resize((500, 500)).point(lambda v: 255 if v < 118 else 0).resize(im.size, Image.Resampling.NEAREST)))|-|-|-|-
frame_star_texture|BM_FrameTexture/4|copy|(t := im.crop((0, 0, 300, 300)), c := Image.new("RGB", im.size), [c.paste(t, (x, y)) for y in range(0, im.height, 300) for x in range(0, im.width, 300)], Image.composite(im, c, Image.radial_gradient("L").resize((500, 500)).point(lambda v: 255 if v < 118 else 0).resize(im.size, Image.Resampling.NEAREST)))|-|-|-|-
frame_clover_texture|BM_FrameTexture/5|copy|(t := im.crop((0, 0, 300, 300)), c := Image.new("RGB", im.size), [c.paste(t, (x, y)) for y in range(0, im.height, 300) for x in range(0, im.width, 300)], Image.composite(im, c, Image.radial_gradient("L").resize((500, 500)).point(lambda v: 255 if v < 118 else 0).resize(im.size, Image.Resampling.NEAREST)))|-|-|-|-
add_shadow|BM_AddShadow|copy|(n := Image.new("RGB", (im.width + 10, im.height + 10), "white"), n.paste(im, (0, 0)), n.paste((0, 0, 0), (im.width, 0, im.width + 10, im.height + 10), Image.linear_gradient("L").rotate(-90).resize((10, im.height + 10))), n.paste((0, 0, 0), (0, im.height, im.width + 10, im.height + 10), Image.linear_gradient("L").rotate(180).resize((im.width + 10, 10))))|-|-|-|-
'

/usr/bin/python3 "$ROOT/bench/compare.py" --work "$WORK" --runs "$RUNS" --bench "$BENCH" \
  --before "${LUMIKON_BEFORE:-}" --only "${ONLY:-.}" <<<"$OPS"

# Peak memory of opening the photo (decoding it and making the 32-bit picture).
read -r W H BYTES < <("$BENCH" --open "$JPG")
PEAK_KB=$(/usr/bin/time -v "$BENCH" --open "$JPG" 2>&1 >/dev/null | awk -F: '/Maximum resident/ { gsub(/ /, "", $2); print $2 }')
awk -v kb="$PEAK_KB" -v bytes="$BYTES" -v w="$W" -v h="$H" 'BEGIN {
  printf "open_jpeg_peak_memory %dx%d: %.1f MiB = %.2f x the 32-bit picture (%.1f MiB)\n",
         w, h, kb / 1024, kb * 1024 / bytes, bytes / 1048576 }'
