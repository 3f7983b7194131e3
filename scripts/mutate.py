#!/usr/bin/env python3
"""Mutation run: broken copies of the built modules given to the bench's list, check and render.

usage: scripts/mutate.py BENCH MODULE_DIR WORK_DIR [--cases N] [--seed S] [--jobs J] [--wine]

Each case is a copy of a module with one kind of damage (cut short, bytes flipped in its headers,
a stored pointer moved into another segment or out of the image, code bytes changed) run through
one command. A run is a clean error when it exits 1 or 2 with one line on stderr beginning "bench: " (check: one
such line for each unit it went on after),
and ran through when it exits 0 with nothing there (the damage did not matter); a crash when it dies by a signal (or, under wine, by an exception) or says anything
else; a hang when it outlives the time limit. Prints the tally and the commands of the others.
"""
import argparse
import concurrent.futures
import os
import random
import shutil
import struct
import subprocess
import sys

TIME_LIMIT_S = 60


def pointer_slots(data):
    """File offsets of the stored pointers the loader relocates."""
    slots = []
    if data[:4] == b"\x7fELF":
        shoff, shnum = struct.unpack_from("<I", data, 32)[0], struct.unpack_from("<H", data, 48)[0]
        sections = [struct.unpack_from("<10I", data, shoff + 40 * i) for i in range(shnum)]
        loads = []
        phoff, phnum = struct.unpack_from("<I", data, 28)[0], struct.unpack_from("<H", data, 44)[0]
        for i in range(phnum):
            kind, off, vaddr, _, filesz = struct.unpack_from("<5I", data, phoff + 32 * i)
            if kind == 1:
                loads.append((vaddr, off, filesz))
        for s in sections:
            if s[1] == 9:  # SHT_REL
                for k in range(s[5] // 8):
                    offset, info = struct.unpack_from("<II", data, s[4] + 8 * k)
                    if info & 0xFF == 8:
                        for vaddr, off, filesz in loads:
                            if vaddr <= offset < vaddr + filesz:
                                slots.append(off + offset - vaddr)
        return slots
    nt = struct.unpack_from("<I", data, 0x3C)[0]
    count = struct.unpack_from("<H", data, nt + 6)[0]
    opt = nt + 24
    optional = struct.unpack_from("<H", data, nt + 20)[0]
    sections = [struct.unpack_from("<4I", data, opt + optional + 40 * i + 8) for i in range(count)]

    def offset(rva):
        for vsize, va, rawsize, rawat in sections:
            if va <= rva < va + rawsize:
                return rawat + rva - va
        return None

    reloc, size = struct.unpack_from("<II", data, opt + 136)
    at = offset(reloc)
    end = at + size if at is not None else 0
    while at is not None and at + 8 <= end:
        page, block = struct.unpack_from("<II", data, at)
        if block < 8:
            break
        for k in range(8, block, 2):
            e = struct.unpack_from("<H", data, at + k)[0]
            if e >> 12 == 3:
                o = offset(page + (e & 0xFFF))
                if o is not None:
                    slots.append(o)
        at += block
    return slots


def segments(data):
    """(first stored address, last) of each loaded part, as stored pointers name them."""
    if data[:4] == b"\x7fELF":
        phoff, phnum = struct.unpack_from("<I", data, 28)[0], struct.unpack_from("<H", data, 44)[0]
        out = []
        for i in range(phnum):
            kind, off, vaddr, _, filesz, memsz = struct.unpack_from("<6I", data, phoff + 32 * i)
            if kind == 1:
                out.append((vaddr, vaddr + memsz))
        return out
    nt = struct.unpack_from("<I", data, 0x3C)[0]
    opt = nt + 24
    base = struct.unpack_from("<I", data, opt + 28)[0]
    count = struct.unpack_from("<H", data, nt + 6)[0]
    optional = struct.unpack_from("<H", data, nt + 20)[0]
    out = []
    for i in range(count):
        vsize, va = struct.unpack_from("<II", data, opt + optional + 40 * i + 8)
        out.append((base + va, base + va + max(vsize, 1)))
    return out


def header_size(data):
    if data[:4] == b"\x7fELF":
        phoff, phnum = struct.unpack_from("<I", data, 28)[0], struct.unpack_from("<H", data, 44)[0]
        return phoff + 32 * phnum
    nt = struct.unpack_from("<I", data, 0x3C)[0]
    return min(len(data), struct.unpack_from("<I", data, nt + 24 + 60)[0])


def mutate(data, rng, slots):
    data = bytearray(data)
    kind = rng.choice(["truncate", "headers", "pointer", "pointer", "pointer", "bytes", "code"])
    if kind == "truncate":
        return kind, bytes(data[: rng.randrange(1, len(data))])
    if kind == "headers":
        size = min(len(data), header_size(data))
        for _ in range(rng.randint(1, 4)):
            data[rng.randrange(size)] = rng.randrange(256)
    elif kind == "pointer" and slots:
        parts = segments(data)
        for _ in range(rng.randint(1, 3)):
            slot = rng.choice(slots)
            old = struct.unpack_from("<I", data, slot)[0]
            lo, hi = rng.choice(parts)
            target = rng.choice([0, 1, old + rng.randint(-256, 256), rng.randrange(lo, hi), hi, hi + 8,
                                 lo - 8, rng.randrange(1 << 32), parts[-1][1] + rng.randrange(1 << 16)])
            struct.pack_into("<I", data, slot, target & 0xFFFFFFFF)
    elif kind == "code":
        lo, hi = (len(data) // 8, len(data) // 3)
        for _ in range(rng.randint(1, 8)):
            data[rng.randrange(lo, hi)] = rng.randrange(256)
    else:
        for _ in range(rng.randint(1, 16)):
            data[rng.randrange(len(data))] = rng.randrange(256)
    return kind, bytes(data)


def run(command, wine):
    env = dict(os.environ)
    if wine:
        env.update(WINEDEBUG="-all", WINEDLLOVERRIDES="mscoree,mshtml=", DISPLAY="")
        command = ["wine"] + command
    try:
        p = subprocess.run(command, capture_output=True, timeout=TIME_LIMIT_S, env=env)
    except subprocess.TimeoutExpired:
        return "hang", ""
    err = p.stderr.decode(errors="replace")
    lines = [line for line in err.splitlines() if line.strip()]
    # check goes on after a unit that ends the bench's process, so names each such fault on a line.
    most = len(lines) if "check" in command else 1
    clean = p.returncode in (0, 1, 2) and len(lines) <= most and all(line.startswith("bench: ") for line in lines)
    verdict = ("clean" if p.returncode else "through") if clean else "crash"
    return verdict, "rc %d: %s" % (p.returncode, " | ".join(lines[-3:])[:300])


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("bench")
    ap.add_argument("modules")
    ap.add_argument("work")
    ap.add_argument("--cases", type=int, default=1500)
    ap.add_argument("--seed", type=int, default=14)
    ap.add_argument("--jobs", type=int, default=os.cpu_count())
    ap.add_argument("--wine", action="store_true")
    args = ap.parse_args()
    suffix = ".dll" if args.wine else ".so"
    sources = sorted(f for f in os.listdir(args.modules) if f.endswith(suffix))
    rng = random.Random(args.seed)
    os.makedirs(args.work, exist_ok=True)
    cases = []
    for i in range(args.cases):
        source = sources[i % len(sources)]
        stem = source[: -len(suffix)]
        data = open(os.path.join(args.modules, source), "rb").read()
        kind, broken = mutate(data, rng, pointer_slots(data))
        folder = os.path.join(args.work, "%05d" % i)
        os.makedirs(folder, exist_ok=True)
        path = os.path.join(folder, source)
        open(path, "wb").write(broken)
        art = os.path.join(args.modules, stem)
        if os.path.isdir(art) and not os.path.exists(os.path.join(folder, stem)):
            shutil.copytree(art, os.path.join(folder, stem))
        command = rng.choice([["list", path], ["check", path], ["render", path, "--at", "3", "-o",
                                                                  os.path.join(folder, "out.png")]])
        cases.append((kind, [args.bench] + command))
    if args.wine:
        # One wine server for the whole run, started before the first case, so that no case
        # waits for the prefix to come up.
        subprocess.run(["wineserver", "-p"], check=False)
        # Not captured: the wine processes that this first start leaves running hold on to the
        # output they inherited, and a captured run would wait for them to close it.
        subprocess.run(["wine", "cmd", "/c", "exit"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=False)
    tally = {"clean": 0, "through": 0, "crash": 0, "hang": 0}
    others = []
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        for (kind, command), (verdict, text) in zip(cases, pool.map(lambda c: run(c[1], args.wine), cases)):
            tally[verdict] += 1
            if verdict in ("crash", "hang"):
                others.append("%s %s (%s): %s" % (verdict, " ".join(command[1:3]), kind, text))
    if args.wine:
        subprocess.run(["wineserver", "-k"], check=False)
    for line in others:
        print(line)
    print("cases %d, clean errors %d, ran through (the damage did not matter) %d, crashes %d, hangs %d"
          % (len(cases), tally["clean"], tally["through"], tally["crash"], tally["hang"]))
    return 0 if tally["crash"] == tally["hang"] == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
