#!/usr/bin/env python3
"""Checks of the program's pictures and packaging files (standard library only).

  check_packaging.py windows-resources RC INC WINDRES OBJDUMP OUTDIR
  check_packaging.py desktop-entry DESKTOP VALIDATOR
  check_packaging.py splash PNG HTML
  check_packaging.py icons ICONSDIR

Each command prints what it checked and exits 1 on the first group of failures.
The PNG, ICO, ICNS and RES readers here are written independently of the
scripts in art/ that draw the files.
"""

import configparser
import html.parser
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET
import zlib

NAVY = (0x27, 0x2D, 0x5E)
SHADOW = (0x1D, 0x22, 0x48)
WHITE = (0xFF, 0xFF, 0xFF)
DESCRIPTION = "Criador de roteiros para vídeos de divulgação"


class Failures:
    def __init__(self):
        self.items = []

    def check(self, ok, message):
        if not ok:
            self.items.append(message)
        return ok

    def finish(self, what):
        if self.items:
            for m in self.items:
                print(f"FAIL: {m}")
            sys.exit(1)
        print(f"ok: {what}")


# ---- PNG --------------------------------------------------------------------------------------

ADAM7 = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4),
         (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2))


def png_chunks(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG file")
    chunks, i = [], 8
    while i < len(data):
        (n,) = struct.unpack(">I", data[i:i + 4])
        kind, body = data[i + 4:i + 8], data[i + 8:i + 8 + n]
        (crc,) = struct.unpack(">I", data[i + 8 + n:i + 12 + n])
        if zlib.crc32(kind + body) & 0xFFFFFFFF != crc:
            raise ValueError(f"bad CRC in chunk {kind!r}")
        chunks.append((kind.decode("latin-1"), body))
        i += 12 + n
        if kind == b"IEND":
            break
    return chunks


def _unfilter(raw, pos, width, rows, bpp):
    stride = width * bpp
    out, prev = [], bytearray(stride)
    for _ in range(rows):
        ftype = raw[pos]
        line = bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prev[i]
            c = prev[i - bpp] if i >= bpp else 0
            if ftype == 1:
                line[i] = (line[i] + a) & 0xFF
            elif ftype == 2:
                line[i] = (line[i] + b) & 0xFF
            elif ftype == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 0xFF
            elif ftype == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                pred = a if pa <= pb and pa <= pc else (b if pb <= pc else c)
                line[i] = (line[i] + pred) & 0xFF
            elif ftype != 0:
                raise ValueError(f"bad filter type {ftype}")
        out.append(bytes(line))
        prev = line
    return out, pos


def png_decode(data):
    """(info, rgba): IHDR facts, chunk list and the pixels as RGBA bytes, rows from the top."""
    chunks = png_chunks(data)
    if chunks[0][0] != "IHDR":
        raise ValueError("IHDR is not the first chunk")
    w, h, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", chunks[0][1])
    if depth != 8 or ctype not in (2, 6):
        raise ValueError(f"unsupported PNG form: depth {depth}, colour type {ctype}")
    bpp = 3 if ctype == 2 else 4
    raw = zlib.decompress(b"".join(b for k, b in chunks if k == "IDAT"))
    rgba = bytearray(w * h * 4)
    passes = ADAM7 if interlace == 1 else ((0, 0, 1, 1),)
    pos = 0
    for x0, y0, dx, dy in passes:
        pw, ph = len(range(x0, w, dx)), len(range(y0, h, dy))
        if pw == 0 or ph == 0:
            continue
        rows, pos = _unfilter(raw, pos, pw, ph, bpp)
        for r, y in enumerate(range(y0, h, dy)):
            for c, x in enumerate(range(x0, w, dx)):
                px = rows[r][c * bpp:(c + 1) * bpp]
                o = (y * w + x) * 4
                rgba[o:o + 3] = px[:3]
                rgba[o + 3] = px[3] if bpp == 4 else 255
    if pos != len(raw):
        raise ValueError("image data longer than the image")
    info = {"width": w, "height": h, "depth": depth, "colour_type": ctype,
            "interlace": interlace, "chunks": chunks}
    return info, bytes(rgba)


def pixel(rgba, width, x, y):
    o = (y * width + x) * 4
    return tuple(rgba[o:o + 4])


# ---- Windows resources --------------------------------------------------------------------------

def _res_id(data, i):
    """A resource type or name in a .res header: number or string, and the next offset."""
    (first,) = struct.unpack("<H", data[i:i + 2])
    if first == 0xFFFF:
        return struct.unpack("<H", data[i + 2:i + 4])[0], i + 4
    end = i
    while data[end:end + 2] != b"\x00\x00":
        end += 2
    return data[i:end].decode("utf-16-le"), end + 2


def res_entries(data):
    """[(type, name, language, bytes)] of a .res file, leaving out the empty leading entry."""
    entries, i = [], 0
    while i + 8 <= len(data):
        size, header = struct.unpack("<II", data[i:i + 8])
        rtype, j = _res_id(data, i + 8)
        name, j = _res_id(data, j)
        j = (j + 3) & ~3
        _, _, lang, _, _ = struct.unpack("<IHHII", data[j:j + 16])
        body = data[i + header:i + header + size]
        if not (rtype == 0 and name == 0 and size == 0):
            entries.append((rtype, name, lang, body))
        i = (i + header + size + 3) & ~3
    return entries


def version_node(data, i=0):
    """(key, value bytes, children, value type) of one node of a version resource."""
    length, value_len, vtype = struct.unpack("<HHH", data[i:i + 6])
    end = i + length
    j = i + 6
    k = j
    while data[k:k + 2] != b"\x00\x00":
        k += 2
    key = data[j:k].decode("utf-16-le")
    j = (k + 2 + 3) & ~3
    if vtype == 1:   # text: runs up to the first NUL character
        k = j
        while k < end and data[k:k + 2] != b"\x00\x00":
            k += 2
        value = data[j:k]
        j = k + 2 if value_len else j
    else:
        value = data[j:j + value_len]
        j += value_len
    j = (j + 3) & ~3
    children = []
    while j < end:
        child_len = struct.unpack("<H", data[j:j + 2])[0]
        if child_len == 0:
            break
        children.append(version_node(data, j))
        j = (j + child_len + 3) & ~3
    return key, value, children, vtype


def dib_to_rgba(dib):
    """RGBA rows from the top of a 32-bit icon image in BMP form, and its width and height."""
    size, w, h2, planes, bits, comp = struct.unpack("<IiiHHI", dib[:20])
    if size != 40 or bits != 32 or comp != 0 or h2 != 2 * w:
        raise ValueError(f"unexpected icon image header: {size} {w}x{h2} {bits} bpp comp {comp}")
    h = h2 // 2
    xor = dib[size:size + w * h * 4]
    out = bytearray()
    for y in reversed(range(h)):
        for x in range(w):
            b, g, r, a = xor[(y * w + x) * 4:(y * w + x) * 4 + 4]
            out += bytes((r, g, b, a))
    return w, h, bytes(out)


def read_inc(path):
    text = open(path, encoding="ascii").read()
    text = re.sub(r"//[^\n]*|/\*.*?\*/", "", text, flags=re.S)
    items = [t.strip() for t in text.split(",")]
    if items and items[-1] == "":
        items.pop()
    return [int(t, 0) for t in items]


def cmd_windows_resources(rc, inc, windres, objdump, outdir):
    f = Failures()
    for tool in (windres, objdump):
        if not os.path.isfile(tool):
            sys.exit(f"FAIL: tool not found: {tool}")
    os.makedirs(outdir, exist_ok=True)
    res_path = os.path.join(outdir, "quillory.res")
    obj_path = os.path.join(outdir, "quillory-res.o")
    # There is no MinGW compiler here, so the host's preprocessor stands in for it.
    for fmt, path in (("res", res_path), ("coff", obj_path)):
        run = subprocess.run([windres, "--preprocessor=cpp", "-i", rc, "-O", fmt, "-o", path],
                             capture_output=True, text=True)
        if run.returncode != 0:
            sys.exit(f"FAIL: windres -O {fmt} failed:\n{run.stdout}{run.stderr}")
    sections = subprocess.run([objdump, "-h", obj_path], capture_output=True, text=True,
                              check=True).stdout
    f.check(re.search(r"\s\.rsrc\s", sections) is not None, "the object file has no .rsrc section")

    entries = res_entries(open(res_path, "rb").read())
    kinds = sorted((t, n) for t, n, _, _ in entries)
    icons = [e for e in entries if e[0] == 3]
    f.check(len(icons) == 1 and [(t, n) for t, n in kinds if t != 3] == [(14, 32512), (16, 1), (24, 1)],
            f"resources are {kinds}, expected one icon, icon group 32512, version 1, manifest 1")

    # The icon group and its single image.
    group = next((b for t, n, _, b in entries if (t, n) == (14, 32512)), b"")
    if f.check(len(group) == 6 + 14, f"icon group 32512 is {len(group)} bytes, expected one entry"):
        reserved, gtype, count = struct.unpack("<HHH", group[:6])
        gw, gh, colours, _, planes, bits, nbytes, icon_id = struct.unpack("<BBBBHHIH", group[6:20])
        f.check((reserved, gtype, count) == (0, 1, 1), "icon group header is not one icon")
        f.check((gw, gh, colours, planes, bits) == (16, 16, 0, 1, 32),
                f"icon group entry is {gw}x{gh}, {bits} bpp, {planes} planes, {colours} colours")
        image = next((b for t, n, _, b in entries if (t, n) == (3, icon_id)), None)
        if f.check(image is not None, f"icon {icon_id} named by the group is missing"):
            f.check(nbytes == len(image), "icon group's byte count differs from the image")
            w, h, rgba = dib_to_rgba(image)
            f.check((w, h) == (16, 16), f"icon image is {w}x{h}")
            f.check(list(rgba) == read_inc(inc),
                    "the icon resource's pixels differ from the default window icon")

    # The version resource.
    version = next((b for t, n, _, b in entries if (t, n) == (16, 1)), None)
    if f.check(version is not None, "no version resource"):
        key, value, children, _ = version_node(version)
        f.check(key == "VS_VERSION_INFO", f"version root key is {key!r}")
        sig, _, fms, fls, pms, pls = struct.unpack("<IIIIII", value[:24])
        f.check(sig == 0xFEEF04BD, "no fixed file information")
        f.check((fms, fls, pms, pls) == (0x20000, 0, 0x20000, 0),
                f"fixed versions are {fms:#x}.{fls:#x} / {pms:#x}.{pls:#x}, expected 2.0.0.0")
        blocks = {c[0]: c for c in children}
        f.check(sorted(blocks) == ["StringFileInfo", "VarFileInfo"],
                f"version blocks are {sorted(blocks)}")
        tables = blocks.get("StringFileInfo", (None, None, []))[2]
        f.check([t[0] for t in tables] == ["000004B0"],
                f"string tables are {[t[0] for t in tables]}, expected exactly 000004B0")
        if tables:
            strings = {s[0]: s[1].decode("utf-16-le") for s in tables[0][2]}
            expected = {"ProductVersion": "2.0.0", "ProductName": "Quillory",
                        "FileDescription": DESCRIPTION, "FileVersion": "2.0.0"}
            f.check(strings == expected, f"version strings are {strings}, expected {expected}")
        var = blocks.get("VarFileInfo", (None, None, []))[2]
        f.check([(v[0], v[1]) for v in var] == [("Translation", struct.pack("<HH", 0, 0x04B0))],
                f"VarFileInfo is {[(v[0], v[1].hex()) for v in var]}, expected Translation 0000 04b0")

    # The manifest: exactly the common-controls 6 dependency.
    manifest = next((b for t, n, _, b in entries if (t, n) == (24, 1)), None)
    if f.check(manifest is not None, "no manifest resource"):
        ns = "{urn:schemas-microsoft-com:asm.v1}"
        root = ET.fromstring(manifest)
        tags = [e.tag for e in root.iter()]
        f.check(tags == [ns + "assembly", ns + "dependency", ns + "dependentAssembly",
                         ns + "assemblyIdentity"], f"manifest elements are {tags}")
        f.check(root.attrib == {"manifestVersion": "1.0"}, f"assembly attributes {root.attrib}")
        ident = root.find(f"{ns}dependency/{ns}dependentAssembly/{ns}assemblyIdentity")
        want = {"type": "win32", "name": "Microsoft.Windows.Common-Controls",
                "version": "6.0.0.0", "processorArchitecture": "*",
                "publicKeyToken": "6595b64144ccf1df", "language": "*"}
        f.check(ident is not None and ident.attrib == want,
                f"assemblyIdentity is {None if ident is None else ident.attrib}")
    f.finish(f"{rc} compiles; icon group, version and manifest as expected")


# ---- desktop entry ----------------------------------------------------------------------------

def cmd_desktop_entry(path, validator):
    f = Failures()
    if not os.path.isfile(validator):
        sys.exit(f"FAIL: tool not found: {validator}")
    run = subprocess.run([validator, path], capture_output=True, text=True)
    f.check(run.returncode == 0 and not (run.stdout + run.stderr).strip(),
            f"desktop-file-validate (exit {run.returncode}):\n{run.stdout}{run.stderr}")
    stem = os.path.basename(path)[:-len(".desktop")]
    f.check(re.fullmatch(r"[a-z]+\.[a-z]+\.[a-z]+", stem) is not None,
            f"file name {stem!r} is not a reverse-domain identifier of three lower-case words")
    parser = configparser.RawConfigParser(interpolation=None, strict=True)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    entry = dict(parser["Desktop Entry"]) if parser.has_section("Desktop Entry") else {}
    for key, value in (("Type", "Application"), ("Name", "Quillory"), ("Exec", "quillory"),
                       ("Icon", stem)):
        f.check(entry.get(key) == value, f"{key} is {entry.get(key)!r}, expected {value!r}")
    f.check(bool(entry.get("Comment")), "no Comment")
    f.finish(f"{path} is valid")


# ---- splash -----------------------------------------------------------------------------------

class _Doc(html.parser.HTMLParser):
    def __init__(self):
        super().__init__()
        self.elements = []     # (tag, attrs, depth)
        self.stack = []
        self.body_text = ""

    def handle_starttag(self, tag, attrs):
        self.elements.append((tag, dict(attrs), len(self.stack)))
        if tag not in ("meta", "img", "link", "br"):
            self.stack.append(tag)

    def handle_endtag(self, tag):
        if self.stack and self.stack[-1] == tag:
            self.stack.pop()

    def handle_data(self, data):
        if "body" in self.stack:
            self.body_text += data


def _style(attrs):
    decls = {}
    for part in (attrs.get("style") or "").split(";"):
        if ":" in part:
            k, v = part.split(":", 1)
            decls[k.strip().lower()] = v.strip().lower()
    return decls


def check_splash_document(f, path):
    doc = _Doc()
    doc.feed(open(path, encoding="utf-8").read())
    tags = [e[0] for e in doc.elements]
    by_tag = {}
    for tag, attrs, depth in doc.elements:
        by_tag.setdefault(tag, []).append((attrs, depth))
    html_attrs = by_tag.get("html", [({}, 0)])[0][0]
    f.check(html_attrs.get("lang") == "en", "document language is not en")
    f.check({k: _style(html_attrs).get(k) for k in ("width", "height")} ==
            {"width": "100%", "height": "100%"}, "root element is not 100% wide and high")
    metas = [a for a, _ in by_tag.get("meta", [])]
    f.check(any((a.get("charset") or "").lower() == "utf-8" for a in metas), "no UTF-8 charset")
    f.check(any(a.get("name") == "viewport" and
                a.get("content") == "width=device-width, initial-scale=1.0" for a in metas),
            "viewport setting missing or different")
    for tag in ("title", "script", "style", "link"):
        f.check(tag not in tags, f"the document has a {tag} element")
    body = by_tag.get("body", [({}, 0)])[0]
    want = {"width": "100%", "height": "100%", "margin": "0", "padding": "0",
            "background": "transparent", "display": "flex", "align-items": "center",
            "justify-content": "center"}
    got = {k: _style(body[0]).get(k) for k in want}
    f.check(got == want, f"body style is {got}")
    inside = doc.elements[tags.index("body") + 1:] if "body" in tags else []
    f.check([e[0] for e in inside] == ["img"], f"body holds {[e[0] for e in inside]}, not one img")
    if inside and inside[0][0] == "img":
        img = inside[0][1]
        f.check((img.get("src"), img.get("width"), img.get("height"), img.get("alt")) ==
                ("/splash.png", "400", "200", ""), f"image attributes are {img}")
        f.check(_style(img).get("display") == "block", "image is not displayed as a block")
    f.check(not doc.body_text.strip(), f"body holds text {doc.body_text.strip()!r}")


def cmd_splash(png_path, html_path):
    f = Failures()
    info, rgba = png_decode(open(png_path, "rb").read())
    w, h = info["width"], info["height"]
    f.check((w, h) == (400, 200), f"size is {w}x{h}")
    f.check((info["colour_type"], info["depth"]) == (2, 8),
            f"colour type {info['colour_type']} depth {info['depth']}, expected RGB 8-bit")
    f.check(info["interlace"] == 1, "not Adam7-interlaced")
    kinds = [k for k, _ in info["chunks"]]
    first_idat = kinds.index("IDAT")
    f.check("sRGB" in kinds[:first_idat], "no sRGB chunk before the image data")
    f.check("tRNS" not in kinds, "the picture has a transparency chunk")
    texts = dict(b.split(b"\x00", 1) for k, b in info["chunks"] if k == "tEXt")
    f.check(bool(texts.get(b"Software", b"").strip()), "no tEXt chunk naming the software")
    xmp = [b for k, b in info["chunks"] if k == "iTXt" and b.startswith(b"XML:com.adobe.xmp\x00")]
    if f.check(len(xmp) == 1, "no XMP packet (iTXt XML:com.adobe.xmp)"):
        body = xmp[0][len(b"XML:com.adobe.xmp\x00"):]
        f.check(body[0] == 0, "XMP packet is compressed")
        packet = body[2:].split(b"\x00", 2)[2]
        try:
            root = ET.fromstring(packet)
            f.check(root.tag == "{adobe:ns:meta/}xmpmeta", f"XMP root is {root.tag}")
        except ET.ParseError as e:
            f.check(False, f"XMP packet is not well-formed: {e}")

    if (w, h) == (400, 200):
        for x, y in ((0, 0), (399, 0), (0, 199), (399, 199), (200, 20), (200, 180)):
            f.check(pixel(rgba, w, x, y)[:3] == NAVY,
                    f"ground pixel ({x}, {y}) is {pixel(rgba, w, x, y)[:3]}, expected #272d5e")
        # Everything that is not ground forms one centred group of about 244 x 46.
        xs, ys, white_emblem, white_word, shadow = [], [], 0, 0, 0
        for y in range(h):
            for x in range(w):
                p = pixel(rgba, w, x, y)[:3]
                if p != NAVY:
                    xs.append(x)
                    ys.append(y)
                if p == WHITE:
                    if x < 120:
                        white_emblem += 1
                    else:
                        white_word += 1
                elif p == SHADOW:
                    shadow += 1
        if f.check(bool(xs), "the picture is plain ground"):
            box = (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
            f.check(abs(box[0] - 79) <= 4 and abs(box[1] - 78) <= 4 and
                    abs(box[2] - 244) <= 8 and abs(box[3] - 46) <= 6,
                    f"drawn group is {box[2]}x{box[3]} at ({box[0]}, {box[1]}), "
                    "expected about 244x46 at (79, 78)")
            centre = (box[0] + box[2] / 2, box[1] + box[3] / 2)
            f.check(abs(centre[0] - 200) <= 4 and abs(centre[1] - 100) <= 4,
                    f"group centre is {centre}, expected the picture's centre")
        f.check(white_emblem >= 100, f"only {white_emblem} white pixels in the emblem area")
        f.check(white_word >= 1000, f"only {white_word} white pixels in the lettering area")
        f.check(shadow >= 50, f"only {shadow} shadow pixels (#1d2248)")
    check_splash_document(f, html_path)
    f.finish(f"{png_path} and {html_path}")


# ---- icons ------------------------------------------------------------------------------------

def ico_images(data):
    reserved, kind, count = struct.unpack("<HHH", data[:6])
    if (reserved, kind) != (0, 1):
        raise ValueError("not an icon file")
    images = []
    for n in range(count):
        w, h, _, _, planes, bits, size, offset = struct.unpack(
            "<BBBBHHII", data[6 + 16 * n:22 + 16 * n])
        body = data[offset:offset + size]
        if body[:8] == b"\x89PNG\r\n\x1a\n":
            info, rgba = png_decode(body)
            iw, ih = info["width"], info["height"]
        else:
            iw, ih, rgba = dib_to_rgba(body)
        images.append({"entry": (w or 256, h or 256, bits), "size": (iw, ih), "rgba": rgba})
    return images


def icns_entries(data):
    if data[:4] != b"icns" or struct.unpack(">I", data[4:8])[0] != len(data):
        raise ValueError("not an icns file, or its length is wrong")
    entries, i = [], 8
    while i < len(data):
        kind, n = data[i:i + 4].decode("ascii"), struct.unpack(">I", data[i + 4:i + 8])[0]
        entries.append((kind, data[i + 8:i + n]))
        i += n
    return entries


def downsample(rgba, size, to):
    """Box-average a size x size RGBA picture to to x to."""
    k = size // to
    out = []
    for y in range(to):
        for x in range(to):
            acc = [0, 0, 0, 0]
            for j in range(k):
                for i in range(k):
                    o = ((y * k + j) * size + x * k + i) * 4
                    for c in range(4):
                        acc[c] += rgba[o + c]
            out += [round(v / (k * k)) for v in acc]
    return out


def cmd_icons(folder):
    f = Failures()
    values = read_inc(os.path.join(folder, "default_icon_rgba.inc"))
    f.check(len(values) == 1024, f"default icon has {len(values)} values, expected 1,024")
    f.check(all(0 <= v <= 255 for v in values), "default icon has values outside 0..255")
    if len(values) == 1024:
        px = [tuple(values[i:i + 4]) for i in range(0, 1024, 4)]
        f.check(all(p[3] == 255 for p in px), "default icon is not fully opaque")
        for x, y in ((0, 0), (15, 0), (0, 15), (15, 15)):
            f.check(px[y * 16 + x] == NAVY + (255,), f"corner ({x}, {y}) is {px[y * 16 + x]}")
        light = {(x, y) for y in range(16) for x in range(16) if min(px[y * 16 + x][:3]) >= 0xC0}
        f.check(len(light) >= 12, f"only {len(light)} light pixels in the default icon")
        f.check(all((x - 7.5) ** 2 + (y - 7.5) ** 2 <= 6.5 ** 2 for x, y in light),
                "light pixels reach beyond the middle of the default icon")
        f.check(light == {(15 - y, x) for x, y in light},
                "the default icon's light emblem is not round (not symmetric under a quarter turn)")

    info, rgba = png_decode(open(os.path.join(folder, "16x16.png"), "rb").read())
    f.check((info["width"], info["height"]) == (16, 16) and list(rgba) == values,
            "16x16.png is not the default icon")

    images = ico_images(open(os.path.join(folder, "icon.ico"), "rb").read())
    f.check([im["entry"] for im in images] == [(16, 16, 32)],
            f"icon.ico holds {[im['entry'] for im in images]}, expected one 16x16 32-bpp image")
    f.check(bool(images) and list(images[0]["rgba"]) == values,
            "icon.ico's image is not the default icon")

    # The launcher icons: the same design at larger sizes, so that scaled down to 16 x 16 they
    # come close to the default icon.
    for name, size in (("32x32.png", 32), ("128x128.png", 128), ("128x128@2x.png", 256)):
        info, rgba = png_decode(open(os.path.join(folder, name), "rb").read())
        if not f.check((info["width"], info["height"]) == (size, size),
                       f"{name} is {info['width']}x{info['height']}"):
            continue
        f.check(pixel(rgba, size, 0, 0) == NAVY + (255,), f"{name} corner is not opaque navy")
        if len(values) == 1024:
            small = downsample(rgba, size, 16)
            diff = [abs(a - b) for a, b in zip(small, values)]
            f.check(max(diff) <= 16 and sum(diff) / len(diff) <= 2,
                    f"{name} scaled to 16x16 differs from the default icon "
                    f"(max {max(diff)}, mean {sum(diff) / len(diff):.1f})")

    sizes = {"icp4": 16, "icp5": 32, "ic11": 32, "ic12": 64, "ic07": 128, "ic08": 256,
             "ic13": 256, "ic09": 512, "ic10": 1024, "ic14": 512}
    entries = icns_entries(open(os.path.join(folder, "icon.icns"), "rb").read())
    f.check("ic07" in [k for k, _ in entries], "icon.icns has no 128 x 128 entry")
    for kind, body in entries:
        if kind in sizes:
            info, _ = png_decode(body)
            f.check((info["width"], info["height"]) == (sizes[kind],) * 2,
                    f"icon.icns {kind} is {info['width']}x{info['height']}")
    f.finish(f"icons in {folder}")


def main():
    commands = {"windows-resources": (cmd_windows_resources, 5),
                "desktop-entry": (cmd_desktop_entry, 2),
                "splash": (cmd_splash, 2),
                "icons": (cmd_icons, 1)}
    if len(sys.argv) < 2 or sys.argv[1] not in commands or \
            len(sys.argv) - 2 != commands[sys.argv[1]][1]:
        sys.exit(__doc__)
    fn = commands[sys.argv[1]][0]
    fn(*sys.argv[2:])


if __name__ == "__main__":
    main()
