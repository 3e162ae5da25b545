#!/usr/bin/env bash
# Draws the Veltrane icon (an open book with a Ge'ez-style mark) with ImageMagick and writes
# veltrane.png (256 px, the Linux window icon) and veltrane.ico (16, 24, 32, 48, 64, 128 and 256 px,
# 32 bits per pixel, the Windows icon group). Run by hand after changing the drawing; the outputs are
# committed.
set -euo pipefail
cd "$(dirname "$0")"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

convert -size 1024x1024 xc:none \
  -fill '#1d3557' -draw 'roundrectangle 40,40 984,984 200,200' \
  -fill '#f6efdf' -stroke '#d8c79f' -strokewidth 10 \
  -draw "path 'M 512,300 C 410,236 262,228 150,262 L 150,792 C 262,760 410,770 512,836 Z'" \
  -draw "path 'M 512,300 C 614,236 762,228 874,262 L 874,792 C 762,760 614,770 512,836 Z'" \
  -stroke '#b89a5b' -strokewidth 16 -draw "line 512,306 512,828" \
  -stroke '#9aa7b8' -strokewidth 26 -fill none \
  -draw "line 218,400 432,420" -draw "line 218,490 432,508" -draw "line 218,580 432,596" -draw "line 218,670 432,684" \
  -stroke none -fill '#b3202e' -draw "circle 696,480 800,480" \
  -fill '#f6efdf' -draw "circle 696,480 742,480" -draw "rectangle 650,480 742,720" \
  -fill '#b3202e' -draw "rectangle 592,480 650,710" -draw "rectangle 742,480 800,710" \
  -draw "rectangle 742,662 842,710" \
  "$work/icon-1024.png"

sizes=(16 24 32 48 64 128 256)
for size in "${sizes[@]}"; do
  convert "$work/icon-1024.png" -filter Lanczos -resize "${size}x${size}" -depth 8 "$work/icon-$size.png"
done
cp "$work/icon-256.png" veltrane.png
files=()
for size in "${sizes[@]}"; do files+=("$work/icon-$size.png"); done
convert "${files[@]}" veltrane.ico
identify veltrane.ico
