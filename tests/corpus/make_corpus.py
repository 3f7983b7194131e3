#!/usr/bin/env python3
"""Makes broken copies of a built gauge module (a Linux .so or a Windows DLL), one a fault."""
import os
import shutil
import struct
import sys


class Image:
    """A module file with its segments, pointers as the file stores them, and exports."""

    def __init__(self, path):
        self.data = bytearray(open(path, "rb").read())
        self.elf = self.data[:4] == b"\x7fELF"
        self.segments = []  # (vaddr, size, file offset, file size, writable, executable)
        (self._read_elf if self.elf else self._read_pe)()

    def u32(self, at):
        return struct.unpack_from("<I", self.data, at)[0]

    def put32(self, at, value):
        struct.pack_into("<I", self.data, at, value & 0xFFFFFFFF)

    def _read_elf(self):
        phoff, phnum = self.u32(28), struct.unpack_from("<H", self.data, 44)[0]
        self.headers = []
        for i in range(phnum):
            h = phoff + 32 * i
            kind, off, vaddr, _, filesz, memsz, flags = struct.unpack_from("<7I", self.data, h)
            self.headers.append((h, kind, off, vaddr, filesz, memsz, flags))
            if kind == 1:
                self.segments.append((vaddr, memsz, off, filesz, bool(flags & 2), bool(flags & 1)))
        self.base = 0
        shoff, shnum = self.u32(32), struct.unpack_from("<H", self.data, 48)[0]
        sections = [struct.unpack_from("<10I", self.data, shoff + 40 * i) for i in range(shnum)]
        dynsym = next(s for s in sections if s[1] == 11)
        dynstr = sections[dynsym[6]]
        # Words the loader rewrites: a module built position-dependent has them in its code too.
        self.relocated = set()
        for rel in (s for s in sections if s[1] == 9):
            for k in range(rel[5] // 8):
                where, info = struct.unpack_from("<II", self.data, rel[4] + 8 * k)
                if info & 0xFF:
                    self.relocated.add(where)
        self.exports = {}
        for k in range(dynsym[5] // 16):
            name, value = struct.unpack_from("<II", self.data, dynsym[4] + 16 * k)
            end = self.data.index(0, dynstr[4] + name)
            self.exports[self.data[dynstr[4] + name:end].decode()] = value

    def _read_pe(self):
        nt = self.u32(0x3C)
        count = struct.unpack_from("<H", self.data, nt + 6)[0]
        optional = struct.unpack_from("<H", self.data, nt + 20)[0]
        opt = nt + 24
        self.base = self.u32(opt + 28)
        self.sections = []
        for i in range(count):
            s = opt + optional + 40 * i
            vsize, rva, rawsize, rawat = struct.unpack_from("<4I", self.data, s + 8)
            flags = self.u32(s + 36)
            self.sections.append((s, rva, vsize, rawat, rawsize))
            self.segments.append((self.base + rva, max(vsize, rawsize), rawat, rawsize, bool(flags & 0x80000000),
                                  bool(flags & 0x20000020)))
        self.opt = opt
        export_rva = self.u32(opt + 96)
        ex = self.offset(self.base + export_rva)
        names, functions, name_table, ordinals = self.u32(ex + 24), self.u32(ex + 28), self.u32(ex + 32), self.u32(ex + 36)
        self.exports = {}
        for k in range(names):
            at = self.offset(self.base + self.u32(self.offset(self.base + name_table) + 4 * k))
            name = self.data[at:self.data.index(0, at)].decode()
            ordinal = struct.unpack_from("<H", self.data, self.offset(self.base + ordinals) + 2 * k)[0]
            self.exports[name] = self.base + self.u32(self.offset(self.base + functions) + 4 * ordinal)

    def resource_entries(self):
        """File offsets of the data entries of the resource tree's bitmaps (type 2), in order."""
        root = self.offset(self.base + self.u32(self.opt + 96 + 8 * 2))
        entries = []

        def walk(directory, depth, kind):
            named, ids = struct.unpack_from("<HH", self.data, directory + 12)
            for k in range(named + ids):
                name, target = struct.unpack_from("<II", self.data, directory + 16 + 8 * k)
                if depth == 0 and name != 2:
                    continue
                at = root + (target & 0x7FFFFFFF)
                if target & 0x80000000:
                    walk(at, depth + 1, kind)
                else:
                    entries.append(at)

        walk(root, 0, None)
        return entries

    def offset(self, vaddr):
        for start, size, off, filesz, _, _ in self.segments:
            if start <= vaddr < start + filesz:
                return off + vaddr - start
        raise ValueError("no file bytes at 0x%x" % vaddr)

    def unrelocated_code(self, vaddr, size):
        """The first address from vaddr on where size bytes of code lie that the loader leaves alone."""
        relocated = getattr(self, "relocated", set())
        while any(vaddr - 3 <= r < vaddr + size for r in relocated):
            vaddr += 1
        return vaddr

    def ptr(self, vaddr):
        return self.u32(self.offset(vaddr))

    def set_ptr(self, vaddr, target):
        self.put32(self.offset(vaddr), target)

    def segment(self, writable, executable):
        return next(s for s in self.segments if s[4] == writable and s[5] == executable)

    def write(self, path, data=None):
        with open(path, "wb") as out:
            out.write(self.data if data is None else data)


def records(image):
    linkage = image.exports["Linkage"]
    header = image.ptr(linkage + 24)
    root_slot = image.ptr(header + 8)
    root = image.ptr(root_slot)
    children = image.ptr(root + 40)
    return linkage, header, root_slot, root, children


def corpus(source, out):
    suffix = os.path.splitext(source)[1]
    stem = os.path.splitext(os.path.basename(source))[0]
    art = os.path.join(os.path.dirname(source), stem)

    def emit(name, image=None, data=None):
        path = os.path.join(out, "%s_%s%s" % (stem, name, suffix))
        (image or Image(source)).write(path, data)
        if os.path.isdir(art):  # a Linux module's bitmaps, in a folder named after it
            target = os.path.splitext(path)[0]
            shutil.rmtree(target, ignore_errors=True)
            shutil.copytree(art, target)
        return path

    image = Image(source)
    linkage, header, root_slot, root, children = records(image)
    version = image.u32(image.offset(header))
    first_child = image.ptr(children)
    rodata = image.segment(False, False)
    text = image.segment(False, True)

    # The file ends inside its last segment.
    last = max(image.segments, key=lambda s: s[2] + s[3])
    emit("cut_short", data=bytes(image.data[: last[2] + last[3] // 2]))

    broken = Image(source)
    broken.set_ptr(root_slot, rodata[0] + 8)
    emit("root_read_only", broken)

    broken = Image(source)
    broken.set_ptr(children, text[0] + 16)
    emit("element_in_code", broken)

    broken = Image(source)
    broken.set_ptr(children, root)
    emit("chain_loop", broken)

    # The first child's value callback, in the form its version calls, pointed at data.
    kind = image.ptr(first_child)
    element_form = {1: 224, 4: 132, 5: 244, 6: 316}.get(kind, 0)
    slot = first_child + (88 if version == 0x262 else element_form)
    callback = image.ptr(slot)
    if callback:
        broken = Image(source)
        broken.set_ptr(slot, linkage)
        emit("callback_into_data", broken)

    # The gauge's name read from between two segments: a gap of a page or more that the loader
    # leaves unmapped (in a DLL, made by moving its last section on).
    broken = Image(source)
    if broken.elf:
        gap = sorted(broken.segments)
        hole = next(b[0] - 8 for a, b in zip(gap, gap[1:]) if b[0] - (a[0] + a[1]) >= 16)
    else:
        entry, rva = broken.sections[-1][0], broken.sections[-1][1]
        broken.put32(entry + 12, rva + 0x10000)
        broken.put32(broken.opt + 56, broken.u32(broken.opt + 56) + 0x10000)
        hole = broken.base + rva + 8
    broken.set_ptr(header + 4, hole)
    emit("name_in_hole", broken)

    # The first child's callback, the module's own code, faults; and never returns.
    if callback:
        for name, code in (("callback_faults", b"\x8b\x05\x00\x00\x00\x00"), ("callback_spins", b"\xeb\xfe"),
                           ("callback_recurses", b"\xe8\xfb\xff\xff\xff"),
                           # push 0; pop es; then the fault: the bench's own string copies need es back
                           ("callback_clears_es", b"\x6a\x00\x07\x8b\x05\x00\x00\x00\x00"),
                           # zeroes 64 KB of the stack from its own return address up, the bench's frames
                           # with it, and returns through it: mov edi, esp; mov ecx, 0x4000; xor eax, eax;
                           # cld; rep stosd; ret
                           ("callback_smashes_stack", b"\x89\xe7\xb9\x00\x40\x00\x00\x31\xc0\xfc\xf3\xab\xc3")):
            broken = Image(source)
            patched = broken.unrelocated_code(callback, len(code))
            at = broken.offset(patched)
            broken.data[at:at + len(code)] = code
            broken.set_ptr(slot, patched)
            emit(name, broken)

    # A value callback that is the gauge's own update routine: it calls back into the bench.
    if callback:
        broken = Image(source)
        broken.set_ptr(slot, image.ptr(header + 24))
        emit("callback_calls_update", broken)

    # The background bitmap says it is -2^31 rows high (a top-down bitmap of no possible height).
    broken = Image(source)
    if os.path.isdir(art):
        path = emit("bitmap_height_min", broken)
        first = sorted(f for f in os.listdir(os.path.splitext(path)[0]) if f.endswith(".bmp"))[0]
        bmp = os.path.join(os.path.splitext(path)[0], first)
        data = bytearray(open(bmp, "rb").read())
        struct.pack_into("<I", data, 14 + 8, 0x80000000)
        open(bmp, "wb").write(data)
    else:
        at = broken.data.find(struct.pack("<I", 40), broken.sections[-1][3] if False else 0)
        while at >= 0 and struct.unpack_from("<HH", broken.data, at + 12) != (1, 8):
            at = broken.data.find(struct.pack("<I", 40), at + 1)
        broken.put32(at + 8, 0x80000000)
        emit("bitmap_height_min", broken)

    # The first needle's calibration table with an infinite first value (a needle of the chain).
    table_at = None
    for element in [first_child]:
        if image.ptr(element) == 1:
            table_at = image.ptr(element + 112)
    if table_at:
        broken = Image(source)
        struct.pack_into("<d", broken.data, broken.offset(table_at + 8), float("inf"))
        emit("calibration_infinite", broken)

    # The background's picture made empty: a bitmap file of no bytes, or a resource of none.
    broken = Image(source)
    if os.path.isdir(art):
        path = emit("picture_null", broken)
        first = sorted(f for f in os.listdir(os.path.splitext(path)[0]) if f.endswith(".bmp"))[0]
        open(os.path.join(os.path.splitext(path)[0], first), "wb").close()
    else:
        resources = broken.resource_entries()
        broken.put32(resources[0] + 4, 0)
        emit("picture_null", broken)

    if not image.elf:
        # The export directory says it names far more exports than it holds: the system's lookup
        # of Linkage runs past its table.
        broken = Image(source)
        directory = broken.offset(broken.base + broken.u32(broken.opt + 96))
        broken.put32(directory + 24, 0x3FFFFFFF)
        emit("exports_overrun", broken)
        # The file's header says it is a program, not a library.
        broken = Image(source)
        nt = broken.u32(0x3C)
        broken.data[nt + 23] &= ~0x20 & 0xFF
        emit("not_a_dll", broken)

    if version == 0x2BC:
        # The mouse-area list's end record made a child, so the list runs on into what follows.
        broken = Image(source)
        areas = broken.ptr(header + 80)
        at = areas
        while broken.u32(broken.offset(at)) != 0:
            at += 44
        broken.put32(broken.offset(at), 2)
        emit("mouse_list_unended", broken)


if __name__ == "__main__":
    os.makedirs(sys.argv[2], exist_ok=True)
    for module in sys.argv[1].split(","):
        corpus(module, sys.argv[2])
