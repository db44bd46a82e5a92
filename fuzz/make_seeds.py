#!/usr/bin/env python3
"""Writes the seed inputs of fuzz/corpus/<target>/seed-*: small y4m and BMP
files made by ffmpeg, and inputs for the other targets in their own byte
encoding (see fuzz/input.h: one byte per choice, ranges over 256 values take
two bytes, over 65536 four). Files named regress-* are inputs that once
failed; this script leaves them alone."""
import os
import struct
import subprocess
import sys
import tempfile

root = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def put(target, name, data):
    d = os.path.join(root, target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, "seed-" + name), "wb") as f:
        f.write(data)


def ffmpeg(args, suffix):
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "out" + suffix)
        subprocess.run(["ffmpeg", "-v", "error", "-y", "-f", "lavfi"] + args + [out], check=True)
        with open(out, "rb") as f:
            return f.read()


def u16(v):
    return struct.pack("<H", v)


def u32(v):
    return struct.pack("<I", v & 0xFFFFFFFF)


# y4m: every layout the reader takes, two or three frames each.
for fmt, size in [("yuv420p", "8x6"), ("yuv420p", "7x5"), ("yuv422p", "6x4"), ("yuv444p", "5x3"),
                  ("gray", "4x4"), ("yuv444p16le", "3x2")]:
    data = ffmpeg(["-i", "testsrc=size=%s:rate=25" % size, "-frames:v", "3", "-pix_fmt", fmt,
                   "-strict", "-1"], ".y4m")
    put("y4m", "%s-%s.y4m" % (fmt, size), data)
put("y4m", "full-range.y4m", b"YUV4MPEG2 W2 H2 F30:1 Ip A1:1 C444 XCOLORRANGE=FULL\nFRAME\n" + bytes(range(12)))

# BMP: bottom-up and top-down, widths with and without row padding; the
# first bytes choose a numbered sequence of one file named seq_%d.bmp.
for size in ["4x3", "5x2", "1x1"]:
    bmp = ffmpeg(["-i", "testsrc=size=%s" % size, "-frames:v", "1", "-pix_fmt", "bgr24"], ".bmp")
    put("bmp", "%s.bmp" % size, b"\x01\x01" + bmp)
    if size == "5x2":
        h = struct.unpack_from("<i", bmp, 22)[0]
        put("bmp", "top-down-5x2.bmp", b"\x00\x00\x00" + bmp[:22] + struct.pack("<i", -h) + bmp[26:])

# The file-name pattern: cap 64, value 7, then the pattern.
for i, p in enumerate([b"_%d", b"%04d", b"-%x", b"%#X", b"%+5ld", b"%-6.3i!", b"100%%_%u", b"%d%d", b"%s"]):
    put("name_pattern", "%d" % i, u16(64) + b"\x00" + u32(7) + p)

# Settings: every key missing, then every key as text.
put("settings", "missing", b"\x00" * 12 + b"\x01" + u16(100))
texts = [b"1", b"3", b"2", b"15", b"-1", b"1", b"0", b"1", b"40", b"30", b"5,15,30,60,100,300,600,1000",
         b"3,100,1"]
put("settings", "texts", b"".join(b"\x02" + bytes([len(t)]) + t for t in texts) + b"\x00" + u32(5000))

# Panel: 100 frames, current 10, no settings file, a 600 x 150 window, then
# actions by their row in the table of panel_fuzz.cpp.
INIT, EXIT, OPEN, CLOSE, UPDATE, SUSPEND, RESUME, CHANGES, CURRENT, RESIZE, SIZE, PAINT = range(12)
head = u16(100) + bytes([10]) + b"\x01" + u16(600) + u16(150)
put("panel", "open-paint-close", head + bytes([OPEN, PAINT, UPDATE, 0, CURRENT, 50]) +
    bytes([PAINT, CLOSE, EXIT]))
put("panel", "suspend-resume", head + bytes([OPEN, SUSPEND, PAINT, RESUME, RESIZE]) + u16(300) + bytes([80]) +
    bytes([PAINT, EXIT, 0, OPEN]))

# Filters: geometry, seed, tracks and checks as filter_driver.h reads them.
def call(pitch, rows, w, h, tracks, checks):
    b = b"\x00" + bytes([pitch - 1, rows - 1, w + 3, h + 3]) + u32(1) + b"\x01"
    for t in tracks:
        b += t
    for c in checks:
        b += b"\x01" + bytes([c])
    return b

small = lambda v: b"\x02" + bytes([v])          # a range of at most 256 values, from its low end
wide = lambda v: b"\x02" + u16(v)               # a range of up to 65536 values
put("fill", "bands", call(40, 20, 32, 16, [small(2), small(3), small(4), small(5)], [0]))
put("fill", "centred", call(40, 20, 32, 16, [small(2), small(3), small(9), small(1)], [1]))
put("edge", "defaults", call(40, 12, 32, 8, [wide(128), small(1), wide(32), wide(128)], [0]))
put("edge", "range0-reversed", call(40, 12, 30, 8, [wide(200), small(0), wide(10), wide(100)], [1]))
put("edge", "range2", call(40, 12, 20, 8, [wide(128), small(2), wide(32), wide(128)], [0]))
put("spindle", "defaults", call(40, 20, 32, 16, [wide(351), wide(239), wide(640), wide(480), wide(351), wide(239),
                                                 wide(0)], [0, 0, 0, 0, 1, 0, 0]))
put("spindle", "rotated-border", call(40, 20, 32, 16, [wide(20), wide(15), wide(650), wide(490), wide(20),
                                                       wide(14), wide(30)], [1, 0, 1, 1, 0, 0, 0]))
print("seeds written under", root, file=sys.stderr)
