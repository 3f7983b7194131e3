#!/usr/bin/env python3
"""Converts generated 8-bit BMPs to PNGs for viewing: bmp_to_png.py [--scale N] [--opaque] BMP... OUT_DIR"""

import argparse
import pathlib
import struct
import zlib

CHECK_LIGHT = (150, 150, 160)
CHECK_DARK = (95, 95, 105)
CHECK_CELL_PX = 4


def read_bmp(path):
    data = pathlib.Path(path).read_bytes()
    if data[:2] != b"BM":
        raise ValueError(f"{path} is not a BMP file")
    bits_at = struct.unpack_from("<I", data, 10)[0]
    header_size, width, height = struct.unpack_from("<Iii", data, 14)
    bits, compression = struct.unpack_from("<HI", data, 28)
    if bits != 8 or compression != 0:
        raise ValueError(f"{path} is not an uncompressed 8-bit BMP")
    colours = struct.unpack_from("<I", data, 46)[0] or 256
    palette_at = 14 + header_size
    palette = [tuple(data[palette_at + 4 * i + 2 - k] for k in range(3)) for i in range(colours)]
    stride = (width + 3) & ~3
    rows = []
    for row in range(abs(height)):
        stored = abs(height) - 1 - row if height > 0 else row
        start = bits_at + stride * stored
        rows.append(data[start:start + width])
    return width, abs(height), palette, rows


def write_png(path, width, height, pixels):
    raw = b"".join(b"\0" + bytes(v for rgb in line for v in rgb) for line in pixels)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    pathlib.Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                                   chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--scale", type=int, default=1, help="enlarge each pixel N times")
    parser.add_argument("--opaque", action="store_true",
                        help="show index 0 as black (backgrounds) instead of a checkerboard")
    parser.add_argument("bmps", nargs="+")
    parser.add_argument("out_dir")
    args = parser.parse_args()
    out_dir = pathlib.Path(args.out_dir)
    out_dir.mkdir(parents=True, exist_ok=True)
    for bmp in args.bmps:
        width, height, palette, rows = read_bmp(bmp)
        pixels = []
        for y in range(height * args.scale):
            line = []
            for x in range(width * args.scale):
                index = rows[y // args.scale][x // args.scale]
                if index == 0 and not args.opaque:
                    light = (x // CHECK_CELL_PX + y // CHECK_CELL_PX) % 2 == 0
                    line.append(CHECK_LIGHT if light else CHECK_DARK)
                else:
                    line.append(palette[index])
            pixels.append(line)
        name = pathlib.Path(bmp)
        write_png(out_dir / f"{name.parent.name}_{name.stem}.png", width * args.scale,
                  height * args.scale, pixels)


if __name__ == "__main__":
    main()
