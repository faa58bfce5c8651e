"""Small PNG writer for the art scripts (standard library only).

Writes 8-bit RGB or RGBA images, optionally Adam7-interlaced, with an sRGB
chunk (plus the matching gAMA/cHRM fallbacks), tEXt entries and an XMP packet.
Each scanline gets the filter that gives the smallest sum of absolute values,
the usual heuristic, and the image data is deflated at level 9.
"""

import struct
import zlib

PNG_SIGNATURE = b"\x89PNG\r\n\x1a\n"

# (x start, y start, x step, y step) of the seven Adam7 passes.
ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4),
         (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def _paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def _filter_row(row, prev, bpp):
    """Return the filtered row (filter byte first) with the smallest sum of absolute values."""
    n = len(row)
    best = None
    for ftype in range(5):
        out = bytearray(n + 1)
        out[0] = ftype
        for i in range(n):
            a = row[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 0:
                pred = 0
            elif ftype == 1:
                pred = a
            elif ftype == 2:
                pred = b
            elif ftype == 3:
                pred = (a + b) >> 1
            else:
                pred = _paeth(a, b, c)
            out[i + 1] = (row[i] - pred) & 0xFF
        score = sum(v if v < 128 else 256 - v for v in out[1:])
        if best is None or score < best[0]:
            best = (score, out)
    return best[1]


def _scanlines(pixels, width, height, bpp, interlace):
    """Filtered scanlines of the image, pass by pass when interlaced."""
    stride = width * bpp
    raw = bytearray()
    passes = ADAM7 if interlace else ((0, 0, 1, 1),)
    for x0, y0, dx, dy in passes:
        cols = range(x0, width, dx)
        if not cols or y0 >= height:
            continue
        prev = bytes(len(cols) * bpp)
        for y in range(y0, height, dy):
            line = pixels[y * stride:(y + 1) * stride]
            row = bytearray()
            for x in cols:
                row += line[x * bpp:(x + 1) * bpp]
            raw += _filter_row(row, prev, bpp)
            prev = row
    return bytes(raw)


def encode(pixels, width, height, channels, interlace=False, srgb=False,
           text=(), xmp=None):
    """PNG file bytes for 8-bit RGB (channels 3) or RGBA (channels 4) pixels, rows from the top."""
    if channels not in (3, 4):
        raise ValueError("channels must be 3 or 4")
    if len(pixels) != width * height * channels:
        raise ValueError("pixel buffer does not match the image size")
    colour_type = 2 if channels == 3 else 6
    out = bytearray(PNG_SIGNATURE)
    out += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0,
                                      1 if interlace else 0))
    if srgb:
        out += chunk(b"sRGB", b"\x00")  # perceptual rendering intent
        out += chunk(b"gAMA", struct.pack(">I", 45455))
        out += chunk(b"cHRM", struct.pack(">8I", 31270, 32900, 64000, 33000,
                                          30000, 60000, 15000, 6000))
    for key, value in text:
        out += chunk(b"tEXt", key.encode("latin-1") + b"\x00" + value.encode("latin-1"))
    if xmp is not None:
        # iTXt: keyword, NUL, compression flag 0, method 0, empty language tag, empty
        # translated keyword, then the UTF-8 packet.
        out += chunk(b"iTXt", b"XML:com.adobe.xmp\x00\x00\x00\x00\x00" + xmp.encode("utf-8"))
    data = _scanlines(bytes(pixels), width, height, channels, interlace)
    out += chunk(b"IDAT", zlib.compress(data, 9))
    out += chunk(b"IEND", b"")
    return bytes(out)
