#!/usr/bin/env python3
"""Draw the application icons and the page icon from one design.

The design, on a 100 x 100 square: a navy ground (#272D5E) and, in the
middle, a light ring with a small light diamond inside it. Every raster
size is rendered from the same shapes (signed distances, supersampled for
the small sizes), so the 16 x 16 window icon and the launcher icons are the
same picture.

Writes (paths relative to the repository root):
  host/icons/default_icon_rgba.inc   16 x 16 RGBA bytes, rows from the top, as a C initializer body
  host/icons/16x16.png               the same 16 x 16 picture
  host/icons/32x32.png, 128x128.png, 128x128@2x.png (256 x 256)
  host/icons/icon.icns               16, 32, 64, 128 and 256 px PNG entries
  host/icons/icon.ico                the 16 x 16 picture, 32 bits a pixel
  page/public/page-icon.svg          the vector page icon

Usage: art/draw-icons.py
"""

import math
import os
import struct
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngwrite  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
ICONS = os.path.join(ROOT, "host", "icons")

NAVY = (0x27, 0x2D, 0x5E)
LIGHT = (0xE8, 0xEA, 0xF6)

# Shapes on the 100 x 100 design square, centred at (50, 50).
RING_RADIUS = 28.5    # centre line of the ring
RING_WIDTH = 11.0
DIAMOND_HALF = 12.5   # centre to corner of the inner diamond


def light_distance(x, y):
    """Signed distance, in design units, to the light shapes (negative inside)."""
    dx, dy = x - 50.0, y - 50.0
    ring = abs(math.hypot(dx, dy) - RING_RADIUS) - RING_WIDTH / 2
    diamond = (abs(dx) + abs(dy) - DIAMOND_HALF) / math.sqrt(2)
    return min(ring, diamond)


def render(size):
    """RGBA bytes of the design at size x size, rows from the top, fully opaque."""
    ss = max(1, 64 // size)          # subsamples per axis: 4 at 16 px, 1 from 64 px up
    unit = 100.0 / (size * ss)       # design units per subsample
    out = bytearray()
    for j in range(size):
        for i in range(size):
            cover = 0.0
            for sj in range(ss):
                for si in range(ss):
                    x = (i * ss + si + 0.5) * unit
                    y = (j * ss + sj + 0.5) * unit
                    d = light_distance(x, y) / unit        # in subsamples
                    cover += min(1.0, max(0.0, 0.5 - d))
            a = cover / (ss * ss)
            out += bytes(round(n + (l - n) * a) for n, l in zip(NAVY, LIGHT))
            out.append(255)
    return bytes(out)


def write(path, data):
    with open(path, "wb") as f:
        f.write(data)
    print(f"{os.path.relpath(path, ROOT)}: {len(data)} bytes")


def c_initializer(rgba):
    lines = ["// 16 x 16 RGBA, 8 bits a channel, rows from the top (drawn by art/draw-icons.py)."]
    for k in range(0, len(rgba), 16):
        lines.append(" ".join(f"0x{b:02x}," for b in rgba[k:k + 16]))
    return ("\n".join(lines) + "\n").encode("ascii")


def ico(rgba, size):
    """A .ico holding one image of 32 bits a pixel (BMP form: BGRA bottom-up, then the AND mask)."""
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    xor = bytearray()
    for y in reversed(range(size)):
        for x in range(size):
            r, g, b, a = rgba[(y * size + x) * 4:(y * size + x) * 4 + 4]
            xor += bytes((b, g, r, a))
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)    # all opaque
    image = header + bytes(xor) + mask
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(image), 6 + 16)
    return directory + entry + image


def icns(pngs):
    """An .icns of PNG entries; pngs maps a pixel size to its PNG bytes."""
    kinds = [("icp4", 16), ("icp5", 32), ("ic11", 32), ("ic12", 64),
             ("ic07", 128), ("ic08", 256), ("ic13", 256)]
    body = b"".join(k.encode("ascii") + struct.pack(">I", 8 + len(pngs[s])) + pngs[s]
                    for k, s in kinds)
    return b"icns" + struct.pack(">I", 8 + len(body)) + body


def svg():
    r, w, h = RING_RADIUS, RING_WIDTH, DIAMOND_HALF

    def fmt(v):
        return f"{v:g}"

    navy = "#%02x%02x%02x" % NAVY
    light = "#%02x%02x%02x" % LIGHT
    return (
        '<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 100 100">\n'
        "  <title>Quillory</title>\n"
        f'  <rect width="100" height="100" fill="{navy}"/>\n'
        f'  <circle cx="50" cy="50" r="{fmt(r)}" fill="none" stroke="{light}" '
        f'stroke-width="{fmt(w)}"/>\n'
        f'  <path d="M50 {fmt(50 - h)}L{fmt(50 + h)} 50L50 {fmt(50 + h)}L{fmt(50 - h)} 50Z" '
        f'fill="{light}"/>\n'
        "</svg>\n").encode("ascii")


def main():
    os.makedirs(ICONS, exist_ok=True)
    pixels = {s: render(s) for s in (16, 32, 64, 128, 256)}
    pngs = {s: pngwrite.encode(p, s, s, 4) for s, p in pixels.items()}
    write(os.path.join(ICONS, "default_icon_rgba.inc"), c_initializer(pixels[16]))
    write(os.path.join(ICONS, "16x16.png"), pngs[16])
    write(os.path.join(ICONS, "32x32.png"), pngs[32])
    write(os.path.join(ICONS, "128x128.png"), pngs[128])
    write(os.path.join(ICONS, "128x128@2x.png"), pngs[256])
    write(os.path.join(ICONS, "icon.icns"), icns(pngs))
    write(os.path.join(ICONS, "icon.ico"), ico(pixels[16], 16))
    write(os.path.join(ROOT, "page", "public", "page-icon.svg"), svg())


if __name__ == "__main__":
    main()
