#!/bin/sh
# Joins numbered frames (frame_00001.png, ...) into an animated WebP that loops, losslessly: each
# frame decodes to the pixels of its picture, so nothing smears or bands between instants.
# animate.sh FRAME_DIR FRAMES_A_SECOND OUT
set -eu
frames=$1 fps=$2 out=$3

ffmpeg -loglevel error -y -framerate "$fps" -i "$frames/frame_%05d.png" \
    -c:v libwebp_anim -lossless 1 -pix_fmt bgra -loop 0 "$out"
