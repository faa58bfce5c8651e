#!/usr/bin/env python3
"""Draw the splash picture, page/public/splash.png.

400 x 200, navy ground; centred in it the white line emblem (two stacked,
overlapping diamond outlines with a chevron in the upper one) and the bold
word "Quillory", both over a faint darker shadow. ImageMagick draws the
pixels; pngwrite.py stores them as an interlaced 8-bit RGB PNG with the sRGB,
tEXt and XMP chunks.

Usage: art/draw-splash.py [output]   (default: page/public/splash.png)
"""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import pngwrite  # noqa: E402

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"

WIDTH, HEIGHT = 400, 200
NAVY = "#272d5e"
SHADOW = "#1d2248"
INK = "#ffffff"
SHADOW_OFFSET = 2      # px, down and to the right
SHADOW_BLUR = 0.6      # sigma, softens the shadow's edge

# The emblem's box (outer edge of the strokes): 34 x 44 from (79, 78).
EMBLEM_X, EMBLEM_Y, EMBLEM_W, EMBLEM_H = 79, 78, 34, 44
STROKE = 3.0
DIAMOND_H = 26.0       # centre-line height of each diamond; the two overlap
CHEVRON_HALF = 5.0     # half width of the chevron

# The lettering: DejaVu Sans Bold, 44 px em (ascenders about 33 px), 15 px right of the emblem.
WORD = "Quillory"
POINTSIZE = 44
TEXT_X, BASELINE = 126, 112


def emblem_mvg(dx, dy):
    """MVG primitives of the emblem, moved by (dx, dy)."""
    half = STROKE / 2
    cx = EMBLEM_X + EMBLEM_W / 2
    hw = EMBLEM_W / 2 - half
    top = EMBLEM_Y + half
    bottom = EMBLEM_Y + EMBLEM_H - half
    h = DIAMOND_H

    def pt(x, y):
        return f"{x + dx:.2f},{y + dy:.2f}"

    def diamond(t):
        return "polygon " + " ".join(
            (pt(cx, t), pt(cx + hw, t + h / 2), pt(cx, t + h), pt(cx - hw, t + h / 2)))

    upper, lower = top, bottom - h
    # The chevron runs parallel to the upper diamond's top edges, halfway between its
    # top corner and the lower diamond's top corner.
    slope = (h / 2) / hw
    apex = (upper + lower) / 2
    chevron = "polyline " + " ".join((pt(cx - CHEVRON_HALF, apex + CHEVRON_HALF * slope),
                                      pt(cx, apex),
                                      pt(cx + CHEVRON_HALF, apex + CHEVRON_HALF * slope)))
    return "stroke-linejoin round stroke-linecap round " + " ".join(
        (diamond(upper), diamond(lower), chevron))


def layer(colour, dx, dy):
    """convert arguments that draw emblem and word in one colour, moved by (dx, dy)."""
    return ["-fill", "none", "-stroke", colour, "-strokewidth", str(STROKE),
            "-draw", emblem_mvg(dx, dy),
            "-stroke", "none", "-fill", colour, "-font", FONT, "-pointsize", str(POINTSIZE),
            "-annotate", f"+{TEXT_X + dx}+{BASELINE + dy}", WORD]


def imagemagick_version():
    out = subprocess.run(["convert", "-version"], capture_output=True, text=True,
                         check=True).stdout
    m = re.search(r"ImageMagick (\S+)", out)
    return f"ImageMagick {m.group(1)}" if m else "ImageMagick"


def xmp_packet(tool):
    return f"""<?xpacket begin="\ufeff" id="W5M0MpCehiHzreSzNTczkc9d"?>
<x:xmpmeta xmlns:x="adobe:ns:meta/">
 <rdf:RDF xmlns:rdf="http://www.w3.org/1999/02/22-rdf-syntax-ns#">
  <rdf:Description rdf:about=""
    xmlns:xmp="http://ns.adobe.com/xap/1.0/"
    xmlns:dc="http://purl.org/dc/elements/1.1/"
    xmlns:exif="http://ns.adobe.com/exif/1.0/"
    xmlns:photoshop="http://ns.adobe.com/photoshop/1.0/"
   xmp:CreatorTool="{tool}"
   dc:format="image/png"
   photoshop:ColorMode="3"
   photoshop:ICCProfile="sRGB IEC61966-2.1"
   exif:ColorSpace="1"
   exif:PixelXDimension="{WIDTH}"
   exif:PixelYDimension="{HEIGHT}">
   <dc:title>
    <rdf:Alt>
     <rdf:li xml:lang="x-default">Quillory</rdf:li>
    </rdf:Alt>
   </dc:title>
  </rdf:Description>
 </rdf:RDF>
</x:xmpmeta>
<?xpacket end="r"?>"""


def main():
    out_path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "page/public/splash.png")
    cmd = (["convert", "-size", f"{WIDTH}x{HEIGHT}", f"xc:{NAVY}",
            "(", "-size", f"{WIDTH}x{HEIGHT}", "xc:none"]
           + layer(SHADOW, SHADOW_OFFSET, SHADOW_OFFSET)
           + ["-blur", f"0x{SHADOW_BLUR}", ")", "-composite"]
           + layer(INK, 0, 0)
           + ["-alpha", "off", "-depth", "8", "rgb:-"])
    pixels = subprocess.run(cmd, capture_output=True, check=True).stdout
    if len(pixels) != WIDTH * HEIGHT * 3:
        sys.exit(f"convert gave {len(pixels)} bytes, expected {WIDTH * HEIGHT * 3}")
    tool = imagemagick_version()
    data = pngwrite.encode(pixels, WIDTH, HEIGHT, 3, interlace=True, srgb=True,
                           text=[("Software", tool)], xmp=xmp_packet(tool))
    with open(out_path, "wb") as f:
        f.write(data)
    print(f"{out_path}: {len(data)} bytes")


if __name__ == "__main__":
    main()
