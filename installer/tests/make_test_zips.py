#!/usr/bin/env python3
"""Makes the ZIP archives of the installer's tests into one folder (seeded, so a
rebuild gives the same bytes): one archive per compression method, hostile and
damaged archives, a synthetic release with the release's entry names, and, with
--bench, the ~50 MB archive of the install benchmark.

Archives are laid out by hand here (local headers, central directory, end
records) so that every field a test needs wrong can be wrong. Deflate64 data
comes from 7-Zip, Zstandard data from the zstd program."""

import argparse
import bz2
import lzma
import os
import random
import shutil
import struct
import subprocess
import sys
import tempfile
import zlib

UNIX = 3
FIXED_TIME = (0, 0x5A21)  # 2025-01-01 00:00


def deflate(data):
    c = zlib.compressobj(6, zlib.DEFLATED, -15)
    return c.compress(data) + c.flush()


def lzma_zip(data):
    # As ZIP writes it: version 9.20, properties size, properties, raw LZMA1
    # with the end marker (flag bit 1).
    filters = [{"id": lzma.FILTER_LZMA1, "dict_size": 1 << 20}]
    props = lzma._encode_filter_properties(filters[0])
    c = lzma.LZMACompressor(lzma.FORMAT_RAW, filters=filters)
    return struct.pack("<BBH", 9, 20, len(props)) + props + c.compress(data) + c.flush()


def zstd_data(data):
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "in")
        with open(src, "wb") as f:
            f.write(data)
        subprocess.run(["zstd", "-q", "-19", "-f", src, "-o", src + ".zst"], check=True)
        with open(src + ".zst", "rb") as f:
            return f.read()


def deflate64_from_7zip(data):
    return payload_from_7zip(data, "-mm=Deflate64", 9)


def payload_from_7zip(data, method_option, method):
    """7-Zip's compressed stream of the data, taken out of the archive it makes."""
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, "data.bin")
        with open(src, "wb") as f:
            f.write(data)
        out = os.path.join(tmp, "out.zip")
        subprocess.run(["7zz", "a", "-tzip", method_option, "-mx=9", out, src],
                       check=True, stdout=subprocess.DEVNULL)
        with open(out, "rb") as f:
            raw = f.read()
    assert raw[:4] == b"PK\x03\x04"
    found, = struct.unpack_from("<H", raw, 8)
    assert found == method, found
    csize, = struct.unpack_from("<I", raw, 18)
    nlen, xlen = struct.unpack_from("<HH", raw, 26)
    start = 30 + nlen + xlen
    return raw[start:start + csize]


class Bits:
    def __init__(self):
        self.out = bytearray()
        self.acc = 0
        self.n = 0

    def put(self, value, count):
        self.acc |= value << self.n
        self.n += count
        while self.n >= 8:
            self.out.append(self.acc & 0xFF)
            self.acc >>= 8
            self.n -= 8

    def huff(self, code, length):
        # Huffman codes go most significant bit first.
        rev = 0
        for i in range(length):
            rev |= ((code >> i) & 1) << (length - 1 - i)
        self.put(rev, length)

    def done(self):
        if self.n:
            self.out.append(self.acc & 0xFF)
        return bytes(self.out)


def fixed_literal(bits, value):
    if value < 144:
        bits.huff(0x30 + value, 8)
    elif value < 256:
        bits.huff(0x190 + value - 144, 9)
    elif value < 280:
        bits.huff(value - 256, 7)
    else:
        bits.huff(0xC0 + value - 280, 8)


def deflate64_long_matches():
    """A fixed-code Deflate64 block by hand: length code 285 (3 + 16 extra bits)
    and distance codes 30 and 31, which 7-Zip's encoder may not choose."""
    rng = random.Random(64)
    head = bytes(rng.randrange(256) for _ in range(50000))
    bits = Bits()
    bits.put(1, 1)  # last block
    bits.put(1, 2)  # fixed codes
    for b in head:
        fixed_literal(bits, b)
    out = bytearray(head)

    def match(length, distance, length_code, length_extra, dist_code, dist_base, dist_extra_bits):
        fixed_literal(bits, length_code)
        if length_code == 285:
            bits.put(length - 3, 16)
        elif length_extra:
            bits.put(length_extra[1], length_extra[0])
        bits.huff(dist_code, 5)
        bits.put(distance - dist_base, dist_extra_bits)
        for _ in range(length):
            out.append(out[-distance])

    match(65538, 33000, 285, None, 30, 32769, 14)   # the longest match
    match(40000, 1, 285, None, 0, 1, 0)            # one long run of the last byte
    match(258, 60000, 284, (5, 31), 31, 49153, 14)  # 227 + 31
    fixed_literal(bits, 256)
    return bits.done(), bytes(out)


class Entry:
    def __init__(self, name, data=b"", method=0, payload=None, flags=0, mode=None,
                 crc=None, size=None, local_name=None, descriptor=False, zip64=False, utf8=False):
        self.name = name.encode("utf-8") if isinstance(name, str) else name
        self.data = data
        self.method = method
        self.payload = payload if payload is not None else compress(method, data)
        self.flags = flags | (0x800 if utf8 else 0) | (0x08 if descriptor else 0)
        if method == 14:
            self.flags |= 0x02
        self.mode = mode
        self.crc = zlib.crc32(data) if crc is None else crc
        self.size = len(data) if size is None else size
        self.local_name = self.name if local_name is None else local_name.encode("utf-8")
        self.descriptor = descriptor
        self.zip64 = zip64


def compress(method, data):
    if method == 0:
        return data
    if method == 8:
        return deflate(data)
    if method == 9:
        return deflate64_from_7zip(data)
    if method == 12:
        return bz2.compress(data)
    if method == 14:
        return lzma_zip(data)
    if method == 93:
        return zstd_data(data)
    if method == 95:
        return lzma.compress(data, format=lzma.FORMAT_XZ)
    return data


def build_zip(entries, zip64_end=False, central_offsets=None):
    out = bytearray()
    central = bytearray()
    offsets = []
    for e in entries:
        offsets.append(len(out))
        csize, usize = len(e.payload), e.size
        extra = b""
        if e.zip64:
            extra = struct.pack("<HHQQ", 1, 16, usize, csize)
            l_csize = l_usize = 0xFFFFFFFF
        elif e.descriptor:
            l_csize = l_usize = 0
        else:
            l_csize, l_usize = csize, usize
        l_crc = 0 if e.descriptor else e.crc
        out += struct.pack("<IHHHHHIIIHH", 0x04034B50, 45 if e.zip64 else 20, e.flags, e.method,
                           FIXED_TIME[0], FIXED_TIME[1], l_crc, l_csize, l_usize,
                           len(e.local_name), len(extra))
        out += e.local_name + extra + e.payload
        if e.descriptor:
            out += struct.pack("<IIII", 0x08074B50, e.crc, csize, usize)
    for i, e in enumerate(entries):
        offset = offsets[i] if central_offsets is None else offsets[central_offsets[i]]
        csize, usize = len(e.payload), e.size
        extra = b""
        c_csize, c_usize, c_off = csize, usize, offset
        if e.zip64:
            extra = struct.pack("<HHQQQ", 1, 24, usize, csize, offset)
            c_csize = c_usize = c_off = 0xFFFFFFFF
        if e.mode is not None:
            made_by, attrs = (UNIX << 8) | 30, e.mode << 16
        else:
            made_by, attrs = 20, getattr(e, "attributes", 0x10 if e.name.endswith(b"/") else 0x20)
        central += struct.pack("<IHHHHHHIIIHHHHHII", 0x02014B50, made_by, 45 if e.zip64 else 20,
                               e.flags, e.method, FIXED_TIME[0], FIXED_TIME[1], e.crc, c_csize,
                               c_usize, len(e.name), len(extra), 0, 0, 0, attrs, c_off)
        central += e.name + extra
    dir_offset = len(out)
    out += central
    count = len(entries)
    if zip64_end:
        record_at = len(out)
        out += struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count,
                           len(central), dir_offset)
        out += struct.pack("<IIQI", 0x07064B50, 0, record_at, 1)
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, 0xFFFF, 0xFFFF, 0xFFFFFFFF,
                           0xFFFFFFFF, 0)
    else:
        out += struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, count, count, len(central),
                           dir_offset, 0)
    return bytes(out)


def method_data():
    """About 200 KiB: random blocks that recur 40 KiB and 52 KiB later (so that
    Deflate64's distances beyond 32 KiB are used), text and a long run."""
    rng = random.Random(9)
    block = bytes(rng.randrange(256) for _ in range(8000))
    text = b"".join(b"line %d of the cue list: floor_wood wall door\n" % i for i in range(800))
    parts = [block, bytes(rng.randrange(256) for _ in range(32 * 1024)), block,
             bytes(rng.randrange(256) for _ in range(44 * 1024)), block, text, b"\0" * 70000]
    return b"".join(parts)


def write(folder, name, data):
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def release_names(manifest):
    names = []
    with open(manifest, encoding="utf-8") as f:
        for line in f:
            if line.strip() and not line.startswith("#"):
                names.append(line.split("\t")[0])
    return names


UNSAFE = {
    "dotdot": "../x", "slash": "/x", "backslash": "\\x", "drive": "C:x", "dot": "./x",
    "inner_dotdot": "a/../b", "inner_dotdot_back": "a\\..\\b", "share": "\\\\s\\h\\x",
    "stream": "x.dll:s", "device": "NUL.txt", "trailing_dot": "Kestrune./x", "tab": "a\tb",
    # The installer's own names: its staged files and backups, and a kept loader.
    "stage": ".kestrune-install-part-0", "stage_inner": "Kestrune/.Kestrune-Install-old-1/x",
    "kept": "version.dll.kestrune-kept",
}


def make_tests(folder, manifest):
    data = method_data()
    write(folder, "method_data.bin", data)
    for m in (0, 8, 9, 12, 14, 93, 95):
        write(folder, "method_%d.zip" % m, build_zip([Entry("data.bin", data, m)]))
    # LZMA without the end marker (flag bit 1 clear): the size alone ends it.
    no_eos = Entry("data.bin", data, 14, payload=payload_from_7zip(data, "-mm=LZMA:eos=off", 14))
    no_eos.flags &= ~0x02
    write(folder, "method_14_no_end_marker.zip", build_zip([no_eos]))
    payload, expect = deflate64_long_matches()
    write(folder, "deflate64_long.bin", expect)
    write(folder, "deflate64_long.zip", build_zip([Entry("data.bin", expect, 9, payload=payload)]))

    good = [Entry("first.txt", b"first file\n", 8), Entry("dir/second.txt", b"second file\n", 0)]
    for key, name in UNSAFE.items():
        write(folder, "unsafe_%s.zip" % key, build_zip(good + [Entry(name, b"bad\n", 0)]))
    write(folder, "unsafe_utf8.zip", build_zip(good + [Entry(b"bad\xff.txt", b"bad\n", 0, utf8=True)]))
    write(folder, "cp437.zip", build_zip([Entry(b"caf\x82.txt", b"cafe\n", 0)]))
    write(folder, "normalized.zip", build_zip([Entry("a//b", b"ab\n", 0), Entry("x/./y", b"xy\n", 8)]))

    write(folder, "symlink.zip", build_zip(good + [Entry("link", b"/etc/passwd", 0, mode=0o120777)]))
    windows_link = Entry("link", b"C:\\Windows", 0)
    windows_link.attributes = 0x420  # reparse point, archive
    write(folder, "windows_link.zip", build_zip(good + [windows_link]))
    write(folder, "encrypted.zip", build_zip(good + [Entry("secret.txt", b"xx", 0, flags=1)]))
    write(folder, "method99.zip", build_zip(good + [Entry("aes.txt", b"xx", 99)]))
    write(folder, "local_name.zip", build_zip(good + [Entry("a.txt", b"a\n", 0, local_name="b.txt")]))
    longer = b"twenty bytes of data"
    write(folder, "longer.zip", build_zip(good + [Entry("long.txt", longer, 8, size=10)]))
    write(folder, "overlap.zip", build_zip(good + [Entry("third.txt", b"3\n", 0)], central_offsets=[0, 1, 0]))

    five = [("one.txt", 8), ("Kestrune/two.txt", 0), ("Kestrune/three.txt", 8), ("Kestrune/sub/four.txt", 8),
            ("five.txt", 0)]
    write(folder, "five_good.zip", build_zip([Entry(n, ("%s new\n" % n).encode() * 50, m) for n, m in five]))
    bad = [Entry(n, ("%s new\n" % n).encode() * 50, m) for n, m in five]
    bad[2].crc ^= 0x5A5A
    write(folder, "five_bad_crc.zip", build_zip(bad))

    good_zip = build_zip(good)
    write(folder, "not_a_zip.zip", b"This is a text file, not an archive.\n" * 4)
    write(folder, "truncated.zip", good_zip[: len(good_zip) // 2])
    write(folder, "folders_only.zip", build_zip([Entry("Kestrune/"), Entry("Kestrune/sounds/")]))
    write(folder, "rooted.zip", build_zip([Entry("mod/"), Entry("mod/a.txt", b"a\n", 8), Entry("other/b.txt", b"b\n"),
                                           Entry("mod/sub/c.txt", b"c\n", 0), Entry("modx.txt", b"x\n")]))
    write(folder, "duplicate.zip", build_zip([Entry("a.txt", b"first copy\n"), Entry("b.txt", b"b\n"),
                                              Entry("a.txt", b"second copy\n", 8)]))
    write(folder, "zip64.zip", build_zip([Entry("big.bin", data, 8, zip64=True), Entry("small.txt", b"s\n")],
                                         zip64_end=True))
    write(folder, "descriptor.zip", build_zip([Entry("desc.txt", data, 8, descriptor=True),
                                               Entry("after.txt", b"after\n", 0, descriptor=True)]))

    # For the test profile whose mod replaces the game's binkw32.dll.
    mod_lib = Entry("Kestrune/Kestrune.dll", b"mod library\n", 8)
    proxy = b"MZ proxy build KESTRUNE-PROXY-BUILD of binkw32\n"
    write(folder, "proxy_release.zip", build_zip([mod_lib, Entry("Kestrune/binkw32.dll", proxy, 8)]))
    write(folder, "proxy_no_marker.zip", build_zip([mod_lib, Entry("Kestrune/binkw32.dll", b"MZ other\n", 8)]))
    write(folder, "proxy_without.zip", build_zip([mod_lib]))

    # A release's loader (holding the marker) and one more file, for the cases
    # over another product's version.dll.
    write(folder, "loader_release.zip",
          build_zip([Entry("version.dll", b"MZ our loader Kestrune loader 5f2c9e41-b7d3\n", 8),
                     Entry("Kestrune/Kestrune.dll", b"mod library\n", 8)]))

    rng = random.Random(53)
    release = []
    for n in release_names(manifest):
        body = ("%s\n" % n).encode() + bytes(rng.randrange(256) for _ in range(rng.randrange(64, 4096)))
        if n == "version.dll":
            body += b"Kestrune loader 5f2c9e41-b7d3"  # uninstall deletes only a loader holding it
        release.append(Entry(n, body, 8))
    write(folder, "release.zip", build_zip(release))


def make_bench(path):
    """About 50 MB in 400 files: a mix of text-like and random data, Deflate,
    in 20 folders, as a large mod release would be."""
    rng = random.Random(50)
    words = [bytes(rng.choice(b"abcdefghijklmnopqrstuvwxyz") for _ in range(rng.randrange(2, 10)))
             for _ in range(2000)]
    entries = []
    for i in range(400):
        if i % 2:
            body = rng.randbytes(128 * 1024)
        else:
            body = b" ".join(rng.choice(words) for _ in range(26000))[: 128 * 1024]
        entries.append(Entry("pack/folder%02d/file%03d.bin" % (i % 20, i), body, 8))
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(build_zip(entries))
    os.replace(tmp, path)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--bench", help="write the benchmark archive here instead")
    args = parser.parse_args()
    if args.bench:
        make_bench(args.bench)
        return 0
    tmp = args.folder + ".tmp"
    shutil.rmtree(tmp, ignore_errors=True)
    os.makedirs(tmp)
    make_tests(tmp, args.manifest)
    shutil.rmtree(args.folder, ignore_errors=True)
    os.replace(tmp, args.folder)
    return 0


if __name__ == "__main__":
    sys.exit(main())
