#!/usr/bin/python3
"""The preview's animation of a panel, decoded as a browser would, against the bench's pictures of the same instants."""
import bisect
import os
import shutil
import subprocess
import sys

try:
    from PIL import Image, ImageChops
except ImportError:
    sys.exit("preview animation test: needs Pillow (Debian's python3-pil; make installs it)")

ANIMATE_FPS = 4  # pictures a simulated second, as the preview draws them ...
PLAY_FPS = 16  # ... and shown at four times the flight's speed
MOST_LEVELS = 4  # the largest difference allowed in any channel of any pixel
# Two seconds in which every instrument moves: a turn in a crosswind, bank, pitch, airspeed and
# angle of attack ramping, panel power and lights on.
FLIGHT = """\
duration 2
start lat 52.3 lon 4.8 heading 350 airspeed 270
leg 2 turn 3 wind 090 40
at 0 set  364 1
at 0 set  10  1
at 0 set  773 1
at 0 ramp 61  200   over 2
at 0 ramp 64  8000  over 2
at 0 ramp 79  -30   over 2
at 0 ramp 77  -8    over 2
at 0 ramp 349 21000 over 2
at 0 ramp 74  4500  over 2
"""
DURATION_S = 2


def run(*command):
    done = subprocess.run(command, capture_output=True, text=True)
    if done.returncode != 0:
        sys.exit(f"{' '.join(command)}: {done.stderr.strip() or 'exit status ' + str(done.returncode)}")


def main():
    bench, modules, layout, animate, work = sys.argv[1:6]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    flight = os.path.join(work, "test.flight")
    with open(flight, "w") as f:
        f.write(FLIGHT)
    frames = os.path.join(work, "frames")
    animation = os.path.join(work, "flight.webp")
    run(bench, "render", layout, "--modules", modules, "--flight", flight, "--frames", str(ANIMATE_FPS), "-o", frames)
    run("sh", animate, frames, str(PLAY_FPS), animation)

    played = Image.open(animation)
    if not getattr(played, "is_animated", False) or played.info.get("loop") != 0:
        sys.exit(f"{animation}: not an animation that loops")
    starts_ms = []
    for i in range(played.n_frames):
        played.seek(i)
        played.load()
        starts_ms.append(played.info["timestamp"])

    failures = []
    instants = [k / ANIMATE_FPS for k in range(DURATION_S * ANIMATE_FPS + 1)]
    for k, instant_s in enumerate(instants):
        picture = os.path.join(work, f"at_{k}.png")
        run(bench, "render", layout, "--modules", modules, "--flight", flight, "--at", str(instant_s), "-o", picture)
        want = Image.open(picture).convert("RGB")
        # Frame k is shown from k / PLAY_FPS seconds on; the encoder keeps whole milliseconds.
        shown_ms = k * 1000 / PLAY_FPS
        played.seek(bisect.bisect_right(starts_ms, shown_ms + 1) - 1)
        got = played.convert("RGB")
        if got.size != want.size:
            failures.append(f"at {instant_s} s: the animation is {got.size}, the picture {want.size}")
            continue
        levels = max(high for _, high in ImageChops.difference(got, want).getextrema())
        if levels > MOST_LEVELS:
            failures.append(f"at {instant_s} s: a pixel {levels} levels off the bench's picture")
    for failure in failures:
        print(f"preview animation: {failure}")
    print(f"preview animation: {len(instants) - len(failures)} of {len(instants)} instants within {MOST_LEVELS} levels")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
