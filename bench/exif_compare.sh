#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Times reading the EXIF data of a camera JPEG as a whole process: the program's reader
# (lumikon_exif_read) against `exiv2 -pa`, on the same file, by turns, and prints the median
# time per process of each and the ratio (ours / exiv2). The camera file is a 6000 x 4000 JPEG
# with what a camera writes: about eighty entries including a maker note, and a preview.
#
#   bench/exif_compare.sh                      builds lumikon_exif_read in build-bench and runs
#   LUMIKON_BUILD=build RUNS=9 CALLS=20 bench/exif_compare.sh
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${LUMIKON_BUILD:-$ROOT/build-bench}
RUNS=${RUNS:-9}
CALLS=${CALLS:-20}

if [[ ! -x $BUILD/bench/lumikon_exif_read ]]; then
  cmake -S "$ROOT" -B "$BUILD" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$BUILD" --target lumikon_exif_read -j2 >/dev/null
fi
OURS=$BUILD/bench/lumikon_exif_read

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
JPG=$WORK/camera.jpg
convert -size 6000x4000 -seed 7 gradient:'#2a4f7a-#e8c890' -attenuate 0.25 +noise Gaussian -quality 92 "$JPG"
convert -size 160x120 gradient:'#2a4f7a-#e8c890' -quality 80 "$WORK/preview.jpg"
exiftool -q -overwrite_original -Model='EOS Test' -Software='Firmware 1.0.2' -ModifyDate='2024:05:17 14:03:09' \
  -ExposureTime=1/125 -FNumber=56/10 -FocalLength=50/1 -FocalLengthIn35mmFormat=80 -EXIF:Flash#=16 \
  -ExposureCompensation=-1/3 -ColorSpace#=1 -ExifImageWidth=6000 -ExifImageHeight=4000 -LensModel='EF 50mm' \
  -XResolution=72 -YResolution=72 "-ThumbnailImage<=$WORK/preview.jpg" "$JPG"
# The maker note of a maker whose notes both readers decode.
cat >"$WORK/makernote.txt" <<'NOTE'
set Exif.Image.Make Ascii Canon
set Exif.Canon.OwnerName Ascii Testbesitzer
set Exif.Canon.FirmwareVersion Ascii Firmware 1.0.2
set Exif.Canon.ModelID Long 2147484293
set Exif.Canon.SerialNumber Long 123456
set Exif.CanonCs.Macro Short 2
set Exif.CanonCs.Quality Short 3
set Exif.CanonCs.FlashMode Short 0
set Exif.CanonCs.DriveMode Short 0
set Exif.CanonCs.FocusMode Short 3
set Exif.CanonCs.EasyMode Short 1
set Exif.CanonCs.MeteringMode Short 3
set Exif.CanonCs.AFPoint Short 16385
set Exif.CanonCs.ExposureProgram Short 1
set Exif.CanonCs.LensType Short 61
set Exif.CanonCs.Lens Short 105 24 1
set Exif.CanonSi.ISOSpeed Short 160
set Exif.CanonSi.MeasuredEV Short 200
set Exif.CanonSi.TargetAperture Short 160
set Exif.CanonSi.TargetShutterSpeed Short 224
set Exif.CanonSi.WhiteBalance Short 0
set Exif.CanonSi.SubjectDistance Short 250
set Exif.Photo.ISOSpeedRatings Short 200
set Exif.Photo.DateTimeOriginal Ascii 2024:05:17 14:03:09
set Exif.Photo.DateTimeDigitized Ascii 2024:05:17 14:03:09
set Exif.Photo.ShutterSpeedValue SRational 7/1
set Exif.Photo.ApertureValue Rational 5/1
set Exif.Photo.MeteringMode Short 5
set Exif.Photo.FocalPlaneXResolution Rational 6000000/1485
set Exif.Photo.FocalPlaneYResolution Rational 4000000/990
set Exif.Photo.FocalPlaneResolutionUnit Short 2
set Exif.Photo.ExposureMode Short 1
set Exif.Image.Orientation Short 1
set Exif.Image.Artist Ascii Fotograf
NOTE
exiv2 -m "$WORK/makernote.txt" "$JPG"
"$OURS" "$JPG" >/dev/null || { echo "lumikon_exif_read found no EXIF data" >&2; exit 1; }

# Milliseconds per process of CALLS calls of a command.
per_call() {
  local start end
  start=$(date +%s%N)
  for ((i = 0; i < CALLS; i++)); do "$@" "$JPG" >/dev/null; done
  end=$(date +%s%N)
  awk -v ns=$((end - start)) -v calls="$CALLS" 'BEGIN { printf "%.3f\n", ns / calls / 1e6 }'
}
median() { sort -n | awk '{a[NR] = $1} END {print a[int((NR + 1) / 2)]}'; }

ours=() peer=()
for ((run = 0; run < RUNS; run++)); do
  peer+=("$(per_call exiv2 -pa)")
  ours+=("$(per_call "$OURS")")
done
ours_ms=$(printf '%s\n' "${ours[@]}" | median)
peer_ms=$(printf '%s\n' "${peer[@]}" | median)
echo "entries: $(exiv2 -pa "$JPG" | wc -l)"
printf 'name ours_ms peer peer_ms ratio\n'
printf 'exif_read_process %s exiv2_-pa %s %s\n' "$ours_ms" "$peer_ms" \
  "$(awk -v a="$ours_ms" -v b="$peer_ms" 'BEGIN { printf "%.2f", a / b }')"
