#!/bin/sh
# The sounds HxVarn's mouse functions play, synthesised with sox into FOLDER/sound as 16-bit PCM
# WAV files under the names the module passes. -R seeds the noise and the dither the same on every
# run, so that every build makes the same files.
set -eu
[ $# -eq 1 ] || { echo "usage: sounds.sh FOLDER" >&2; exit 2; }
out="$1/sound"
mkdir -p "$out"
pcm="-r 22050 -b 16 -c 1 -e signed-integer"

# A switch's click: a short burst of high noise, dying away.
sox -R -n $pcm "$out/Hxclick2.wav" synth 0.035 pinknoise highpass 1200 fade h 0 0.035 0.03 gain -3
# The turbine lighting up: a whine that rises through the spool-up over a rumble.
sox -R -n $pcm "$out/HxturbIG.WAV" synth 2.5 sine 180-2600 brownnoise mix fade q 0.3 2.5 0.9 gain -6
# A refused start switch: a low, hard buzz.
sox -R -n $pcm "$out/Hxbuzz.wav" synth 0.5 square 140 gain -9 lowpass 2500 fade 0.01 0.5 0.02
# The fire warning test: a tone that pulses twice a second.
sox -R -n $pcm "$out/caover.wav" synth 1.6 sine 660 sine amod 2 fade 0.02 1.6 0.05 gain -4
