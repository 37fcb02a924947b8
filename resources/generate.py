#!/usr/bin/env python3
"""Draws Lumidrop's pictures and writes them next to this script.

The build never runs this: its outputs are checked in. Rerun it after changing a shape and
commit the results. Standard library only, and deterministic: the same script writes the
same bytes.

    python3 resources/generate.py [--preview DIR]

--preview also writes enlarged copies on a checkerboard into DIR for looking at.
"""

import argparse
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


# ---------------------------------------------------------------------------------------------
# Shapes. Each is filled with one opaque colour; a picture is a list painted first to last.
# The same list is rasterised and written as SVG, so the icon files cannot drift apart.


def _hex(colour):
    return "#%02X%02X%02X" % colour


class Cone:
    """The hull of two circles: a round-capped stroke whose width may change along it.

    Equal radii give a capsule, equal centres a circle.
    """

    def __init__(self, a, b, ra, rb, colour):
        self.a, self.b, self.ra, self.rb, self.colour = a, b, ra, rb, colour

    def bounds(self):
        (ax, ay), (bx, by) = self.a, self.b
        return (min(ax - self.ra, bx - self.rb), min(ay - self.ra, by - self.rb),
                max(ax + self.ra, bx + self.rb), max(ay + self.ra, by + self.rb))

    def contains(self, px, py):
        (ax, ay), (bx, by) = self.a, self.b
        ra, rb = self.ra, self.rb
        px -= ax
        py -= ay
        bx -= ax
        by -= ay
        h = bx * bx + by * by
        if h <= abs(ra - rb) ** 2:  # one circle holds the other
            r = max(ra, rb)
            cx, cy = (0.0, 0.0) if ra >= rb else (bx, by)
            return (px - cx) ** 2 + (py - cy) ** 2 <= r * r
        # Signed distance to an uneven capsule (after Inigo Quilez); only its sign is used.
        qx = abs(px * by - py * bx) / h
        qy = (px * bx + py * by) / h
        k = ra - rb
        cx = math.sqrt(h - k * k)
        cross = cx * qy - k * qx
        if cross < 0.0:
            return h * (qx * qx + qy * qy) <= ra * ra
        if cross > cx:
            return h * (qx * qx + qy * qy + 1.0 - 2.0 * qy) <= rb * rb
        return cx * qx + k * qy <= ra

    def svg(self):
        (ax, ay), (bx, by) = self.a, self.b
        ra, rb = self.ra, self.rb
        fill = _hex(self.colour)
        d = math.hypot(bx - ax, by - ay)
        if d <= abs(ra - rb):
            cx, cy, r = (ax, ay, ra) if ra >= rb else (bx, by, rb)
            return '<circle cx="%s" cy="%s" r="%s" fill="%s"/>' % (_n(cx), _n(cy), _n(r), fill)
        if ra == rb:
            return ('<line x1="%s" y1="%s" x2="%s" y2="%s" stroke="%s" stroke-width="%s" '
                    'stroke-linecap="round"/>'
                    % (_n(ax), _n(ay), _n(bx), _n(by), fill, _n(2 * ra)))
        # Outer tangents of the two circles, joined by the arcs that face away from each other.
        ux, uy = (bx - ax) / d, (by - ay) / d
        s = (ra - rb) / d
        c = math.sqrt(1.0 - s * s)
        n1 = (ux * s - uy * c, uy * s + ux * c)
        n2 = (ux * s + uy * c, uy * s - ux * c)
        a1 = (ax + ra * n1[0], ay + ra * n1[1])
        b1 = (bx + rb * n1[0], by + rb * n1[1])
        b2 = (bx + rb * n2[0], by + rb * n2[1])
        a2 = (ax + ra * n2[0], ay + ra * n2[1])
        big_b = 1 if rb > ra else 0
        # Both arcs turn the same way as the path: towards decreasing angles, sweep flag 0.
        return ('<path d="M%s %s L%s %s A%s %s 0 %d 0 %s %s L%s %s A%s %s 0 %d 0 %s %sZ" '
                'fill="%s"/>'
                % (_n(a1[0]), _n(a1[1]), _n(b1[0]), _n(b1[1]), _n(rb), _n(rb), big_b,
                   _n(b2[0]), _n(b2[1]), _n(a2[0]), _n(a2[1]), _n(ra), _n(ra), 1 - big_b,
                   _n(a1[0]), _n(a1[1]), fill))

    def moved(self, dx, dy, grow=0.0, colour=None):
        return Cone((self.a[0] + dx, self.a[1] + dy), (self.b[0] + dx, self.b[1] + dy),
                    self.ra + grow, self.rb + grow, self.colour if colour is None else colour)


class Band:
    """A straight piece of the given half-width from a to b with square ends."""

    def __init__(self, a, b, hw, colour):
        self.a, self.b, self.hw, self.colour = a, b, hw, colour
        (ax, ay), (bx, by) = a, b
        d = math.hypot(bx - ax, by - ay)
        nx, ny = -(by - ay) / d * hw, (bx - ax) / d * hw
        self.points = [(ax + nx, ay + ny), (bx + nx, by + ny), (bx - nx, by - ny),
                       (ax - nx, ay - ny)]

    def bounds(self):
        xs = [p[0] for p in self.points]
        ys = [p[1] for p in self.points]
        return min(xs), min(ys), max(xs), max(ys)

    def contains(self, px, py):
        pts = self.points
        sides = set()
        for i in range(4):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % 4]
            c = (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0)
            if c != 0:
                sides.add(c > 0)
        return len(sides) < 2

    def svg(self):
        return '<polygon points="%s" fill="%s"/>' % (
            " ".join("%s,%s" % (_n(x), _n(y)) for x, y in self.points), _hex(self.colour))

    def moved(self, dx, dy, grow=0.0, colour=None):
        (ax, ay), (bx, by) = self.a, self.b
        d = math.hypot(bx - ax, by - ay)
        ux, uy = (bx - ax) / d * grow, (by - ay) / d * grow
        return Band((ax - ux + dx, ay - uy + dy), (bx + ux + dx, by + uy + dy), self.hw + grow,
                    self.colour if colour is None else colour)


class RoundRect:
    def __init__(self, x0, y0, x1, y1, r, colour):
        self.x0, self.y0, self.x1, self.y1, self.r, self.colour = x0, y0, x1, y1, r, colour

    def bounds(self):
        return self.x0, self.y0, self.x1, self.y1

    def contains(self, px, py):
        if not (self.x0 <= px <= self.x1 and self.y0 <= py <= self.y1):
            return False
        r = self.r
        cx = min(max(px, self.x0 + r), self.x1 - r)
        cy = min(max(py, self.y0 + r), self.y1 - r)
        return (px - cx) ** 2 + (py - cy) ** 2 <= r * r


def _n(v):
    """Short, stable decimal text for SVG coordinates."""
    t = "%.3f" % v
    t = t.rstrip("0").rstrip(".")
    return "0" if t in ("-0", "") else t


# ---------------------------------------------------------------------------------------------
# The eyedropper, laid along a 45-degree axis from its tip (lower left) to its bulb (upper right).
# Lengths are in icon units: the 16 x 16 icon is drawn at one pixel per unit.

BLACK = (0x10, 0x10, 0x10)
WHITE = (0xFF, 0xFF, 0xFF)
RED = (0xE0, 0x14, 0x14)
GLINT = (0x70, 0x70, 0x70)

CURSOR_OUTLINE = (0x1C, 0x1C, 0x1C)
CURSOR_BARREL = (0xF2, 0xF2, 0xF2)

# Parts in paint order: kind, (start, end) along the axis, radii or half-width, role.
# A cone's round ends reach past its start and end by their radii; a band ends square.
PARTS = [
    ("cone", (13.2, 15.6), (2.1, 2.45), "bulb"),
    ("cone", (0.5, 5.8), (0.5, 1.3), "tip"),
    ("band", (4.9, 11.3), (1.75,), "barrel"),
    ("band", (11.0, 12.3), (2.9,), "collar"),
]
TIP_START = (1.0, 15.0)  # where the axis starts, in icon units


def eyedropper(origin, scale, outline, colours):
    """The shapes of the eyedropper in paint order.

    origin is the axis start in the target's units, scale the target units per icon unit and
    outline the width of the dark rim around the parts listed in colours["rimmed"].
    """
    ux, uy = 1.0 / math.sqrt(2.0), -1.0 / math.sqrt(2.0)

    def at(s):
        return (origin[0] + s * scale * ux, origin[1] + s * scale * uy)

    shapes = []
    rims = []
    for kind, (s0, s1), radii, role in PARTS:
        if kind == "cone":
            part = Cone(at(s0), at(s1), radii[0] * scale, radii[1] * scale, colours[role])
        else:
            part = Band(at(s0), at(s1), radii[0] * scale, colours[role])
        shapes.append(part)
        if outline > 0 and role in colours["rimmed"]:
            rims.append(part.moved(0, 0, outline, colours["rim"]))
    # A small highlight on the bulb, towards the light from the upper left.
    (s0, s1), r = PARTS[0][1], PARTS[0][2][1]
    gx, gy = at((s0 + s1) / 2)
    g = 0.5 * r * scale
    glint = Cone((gx - g * 1.1, gy - g * 0.1), (gx - g * 0.3, gy - g * 0.9), 0.42 * scale,
                 0.42 * scale, colours["glint"])
    # Rims go under everything, so a later part's rim never cuts into an earlier part.
    return rims + shapes + [glint]


ICON_COLOURS = {
    "tip": RED, "barrel": WHITE, "collar": BLACK, "bulb": BLACK, "glint": GLINT,
    "rim": BLACK, "rimmed": ("barrel",),
}
CURSOR_COLOURS = {
    "tip": RED, "barrel": CURSOR_BARREL, "collar": CURSOR_OUTLINE, "bulb": CURSOR_OUTLINE,
    "glint": GLINT, "rim": CURSOR_OUTLINE, "rimmed": ("tip", "barrel", "collar", "bulb"),
}
ICON_OUTLINE = 0.85


def icon_shapes(size):
    k = size / 16.0
    return eyedropper((TIP_START[0] * k, TIP_START[1] * k), k, ICON_OUTLINE * k, ICON_COLOURS)


# The cursor's hotspot is the pixel (1, 30): the outer end of the tip's rim lies just beyond
# that pixel's centre, so the pixel picked is the one the very point covers.
CURSOR_HOTSPOT = (1, 30)
CURSOR_SCALE = 1.78
CURSOR_OUTLINE_WIDTH = 1.0
CURSOR_SHADOW = {"dx": 1.6, "dy": 1.6, "strength": 0.5, "radius": 1}


def cursor_shapes():
    s0, r0 = PARTS[1][1][0], PARTS[1][2][0]
    # From the axis start to the point of the rim, per axis (the axis runs at 45 degrees).
    reach = ((s0 - r0) * CURSOR_SCALE - CURSOR_OUTLINE_WIDTH) / math.sqrt(2.0)
    point = (CURSOR_HOTSPOT[0] + 0.5 - 0.35, CURSOR_HOTSPOT[1] + 0.5 + 0.35)
    origin = (point[0] - reach, point[1] + reach)
    return eyedropper(origin, CURSOR_SCALE, CURSOR_OUTLINE_WIDTH, CURSOR_COLOURS)


# ---------------------------------------------------------------------------------------------
# Rasterising: every pixel is sampled on a regular grid; a sample takes the colour of the last
# shape that covers it. Pixels hold straight (not premultiplied) RGBA.


def coverage(shapes, width, height, ss):
    """Per pixel: (sum of r, g, b over covered samples, number of covered samples)."""
    out = []
    boxes = [s.bounds() for s in shapes]
    offs = [(i + 0.5) / ss for i in range(ss)]
    for y in range(height):
        row = []
        live = [(s, b) for s, b in zip(shapes, boxes) if b[1] <= y + 1 and b[3] >= y]
        for x in range(width):
            here = [s for s, b in live if b[0] <= x + 1 and b[2] >= x][::-1]
            r = g = b_ = n = 0
            if here:
                for oy in offs:
                    py = y + oy
                    for ox in offs:
                        px = x + ox
                        for s in here:
                            if s.contains(px, py):
                                c = s.colour
                                r += c[0]
                                g += c[1]
                                b_ += c[2]
                                n += 1
                                break
            row.append((r, g, b_, n))
        out.append(row)
    return out


def rasterise(shapes, width, height, ss=8):
    total = ss * ss
    pixels = []
    for row in coverage(shapes, width, height, ss):
        line = []
        for r, g, b, n in row:
            if n == 0:
                line.append((0, 0, 0, 0))
            else:
                line.append((round(r / n), round(g / n), round(b / n), round(255 * n / total)))
        pixels.append(line)
    return pixels


def blur(mask, radius):
    """Separable box blur applied twice, a cheap stand-in for a Gaussian."""
    h, w = len(mask), len(mask[0])
    for _ in range(2):
        tmp = [[0.0] * w for _ in range(h)]
        for y in range(h):
            for x in range(w):
                lo, hi = max(0, x - radius), min(w - 1, x + radius)
                tmp[y][x] = sum(mask[y][lo:hi + 1]) / (2 * radius + 1)
        mask = [[0.0] * w for _ in range(h)]
        for y in range(h):
            for x in range(w):
                lo, hi = max(0, y - radius), min(h - 1, y + radius)
                mask[y][x] = sum(tmp[k][x] for k in range(lo, hi + 1)) / (2 * radius + 1)
    return mask


def with_shadow(shapes, width, height, dx, dy, strength, radius, ss=8):
    """The picture over a soft black copy of its silhouette moved by (dx, dy)."""
    silhouette = [s.moved(dx, dy, 0.0, (0, 0, 0)) for s in shapes]
    cov = coverage(silhouette, width, height, ss)
    mask = blur([[n / (ss * ss) for _, _, _, n in row] for row in cov], radius)
    top = rasterise(shapes, width, height, ss)
    out = []
    for y in range(height):
        line = []
        for x in range(width):
            r, g, b, a = top[y][x]
            fa = a / 255.0
            sa = strength * mask[y][x] * (1.0 - fa)
            oa = fa + sa
            if oa <= 0.0:
                line.append((0, 0, 0, 0))
                continue
            # The shadow is black, so only the picture's share brings colour.
            line.append((round(r * fa / oa), round(g * fa / oa), round(b * fa / oa),
                         round(255 * oa)))
        out.append(line)
    return out


# ---------------------------------------------------------------------------------------------
# The badge: 88 x 31, a rounded plate with the icon, the name in a small pixel font and a row
# of colour chips.

FONT = {
    "L": ["#....", "#....", "#....", "#....", "#....", "#....", "#####"],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "m": [".....", ".....", "##.#.", "#.#.#", "#.#.#", "#.#.#", "#.#.#"],
    "i": ["..#..", ".....", ".##..", "..#..", "..#..", "..#..", ".###."],
    "d": ["....#", "....#", ".##.#", "#..##", "#...#", "#...#", ".####"],
    "r": [".....", ".....", "#.##.", "##..#", "#....", "#....", "#...."],
    "o": [".....", ".....", ".###.", "#...#", "#...#", "#...#", ".###."],
    "p": [".....", ".....", "####.", "#...#", "#...#", "#...#", "####.", "#....", "#...."],
}
CHIPS = [(0xE0, 0x14, 0x14), (0xFF, 0x8C, 0x00), (0xFF, 0xD7, 0x00), (0x2E, 0xB8, 0x2E),
         (0x00, 0xB4, 0xD8), (0x1E, 0x50, 0xE6), (0x8C, 0x28, 0xC8)]


def over(dst, src):
    """src over dst, both straight RGBA."""
    sa, da = src[3] / 255.0, dst[3] / 255.0
    oa = sa + da * (1.0 - sa)
    if oa <= 0.0:
        return (0, 0, 0, 0)
    return tuple(round((src[i] * sa + dst[i] * da * (1.0 - sa)) / oa) for i in range(3)) + (
        round(255 * oa),)


def badge():
    w, h = 88, 31
    rim = rasterise([RoundRect(0, 0, w, h, 6, (0x40, 0x46, 0x52))], w, h)
    plate = rasterise([RoundRect(1, 1, w - 1, h - 1, 5, (0xFF, 0xFF, 0xFF))], w, h)
    img = [[(0, 0, 0, 0)] * w for _ in range(h)]
    for y in range(h):
        # A light vertical gradient on the plate.
        t = y / (h - 1)
        shade = (round(0xFC - 0x1C * t), round(0xFD - 0x18 * t), round(0xFF - 0x10 * t))
        for x in range(w):
            img[y][x] = over(img[y][x], rim[y][x])
            p = plate[y][x]
            if p[3]:
                img[y][x] = over(img[y][x], shade + (p[3],))
    ico = rasterise(icon_shapes(24), 24, 24)
    for y in range(24):
        for x in range(24):
            img[3 + y][3 + x] = over(img[3 + y][3 + x], ico[y][x])
    text, tx, ty = "Lumidrop", 32, 6
    for ch in text:
        for gy, line in enumerate(FONT[ch]):
            for gx, c in enumerate(line):
                if c == "#":
                    img[ty + gy][tx + gx] = over(img[ty + gy][tx + gx], (0x20, 0x24, 0x2C, 255))
        tx += 6
    for i, c in enumerate(CHIPS):
        x0 = 32 + i * 7
        for y in range(19, 25):
            for x in range(x0, x0 + 6):
                img[y][x] = over(img[y][x], c + (255,))
    return img


# ---------------------------------------------------------------------------------------------
# File formats. All little-endian except PNG.


def png_bytes(pixels):
    h, w = len(pixels), len(pixels[0])
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # filter: none
        for p in row:
            raw.extend(p)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    ihdr = struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)  # 8-bit RGBA, not interlaced
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", ihdr) + chunk(b"IDAT", zlib.compress(bytes(raw), 9))
            + chunk(b"IEND", b""))


def bgra_bottom_up(pixels):
    out = bytearray()
    for row in reversed(pixels):
        for r, g, b, a in row:
            out.extend((b, g, r, a))
    return bytes(out)


def and_mask(pixels):
    """1 bit per pixel, set where the pixel is fully transparent; rows padded to 32 bits."""
    w = len(pixels[0])
    stride = (w + 31) // 32 * 4
    out = bytearray()
    for row in reversed(pixels):
        line = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                line[x // 8] |= 0x80 >> (x % 8)
        out.extend(line)
    return bytes(out)


def info_header(w, h_field, image_size):
    return struct.pack("<IiiHHIIiiII", 40, w, h_field, 1, 32, 0, image_size, 0, 0, 0, 0)


def dib_with_mask(pixels):
    w, h = len(pixels[0]), len(pixels)
    colour, mask = bgra_bottom_up(pixels), and_mask(pixels)
    return info_header(w, 2 * h, len(colour) + len(mask)) + colour + mask


def ico_bytes(pixels):
    w, h = len(pixels[0]), len(pixels)
    dib = dib_with_mask(pixels)
    return (struct.pack("<HHH", 0, 1, 1)
            + struct.pack("<BBBBHHII", w, h, 0, 0, 1, 32, len(dib), 22) + dib)


def ico_sizes_bytes(images):
    """Several sizes in one icon file: 256 x 256 as PNG, the way Windows keeps that size, the
    smaller ones as bitmaps with a mask."""
    entries, blobs = b"", b""
    offset = 6 + 16 * len(images)
    for pixels in images:
        w, h = len(pixels[0]), len(pixels)
        data = png_bytes(pixels) if w >= 256 else dib_with_mask(pixels)
        entries += struct.pack("<BBBBHHII", w % 256, h % 256, 0, 0, 1, 32, len(data), offset)
        blobs += data
        offset += len(data)
    return struct.pack("<HHH", 0, 1, len(images)) + entries + blobs


def cur_bytes(pixels, hotspot):
    w, h = len(pixels[0]), len(pixels)
    dib = dib_with_mask(pixels)
    return (struct.pack("<HHH", 0, 2, 1)
            + struct.pack("<BBBBHHII", w, h, 0, 0, hotspot[0], hotspot[1], len(dib), 22) + dib)


def bmp_bytes(pixels):
    w, h = len(pixels[0]), len(pixels)
    colour = bgra_bottom_up(pixels)
    header = info_header(w, h, len(colour))
    offset = 14 + len(header)
    return struct.pack("<2sIHHI", b"BM", offset + len(colour), 0, 0, offset) + header + colour


def svg_text(shapes, size):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<svg xmlns="http://www.w3.org/2000/svg" width="%d" height="%d" viewBox="0 0 %d %d">'
             % (size, size, size, size),
             '  <title>Lumidrop</title>']
    lines += ["  " + s.svg() for s in shapes]
    lines.append("</svg>")
    return "\n".join(lines) + "\n"


# ---------------------------------------------------------------------------------------------


def preview(pixels, scale, path):
    """Enlarged copy over a checkerboard, so translucent pixels show."""
    out = []
    for y, row in enumerate(pixels):
        line = []
        for x, p in enumerate(row):
            for i in range(scale):
                line.append(p)
        for j in range(scale):
            out.append([over((0xC8, 0xC8, 0xC8, 255) if ((x // 4 + (y * scale + j) // 4) % 2)
                             else (0xFF, 0xFF, 0xFF, 255), p)
                        for x, p in enumerate(line)])
    with open(path, "wb") as f:
        f.write(png_bytes(out))


def write(name, data):
    path = os.path.join(HERE, name)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    mode = "w" if isinstance(data, str) else "wb"
    with open(path, mode, newline="" if mode == "w" else None) as f:
        f.write(data)
    return path


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--preview", metavar="DIR", help="also write enlarged previews into DIR")
    args = ap.parse_args()

    icon16 = rasterise(icon_shapes(16), 16, 16)
    cursor = with_shadow(cursor_shapes(), 32, 32, **CURSOR_SHADOW)
    plate = badge()

    write("lumidrop.svg", svg_text(icon_shapes(16), 16))
    write("lumidrop.ico", ico_bytes(icon16))
    write("sniff.bmp", bmp_bytes(icon16))
    write("picker.cur", cur_bytes(cursor, CURSOR_HOTSPOT))
    write("badge.png", png_bytes(plate))
    sizes = {}
    for n in (16, 32, 48, 64, 128, 256):
        px = icon16 if n == 16 else rasterise(icon_shapes(n), n, n, 8 if n <= 64 else 4)
        sizes[n] = px
        write("icons/hicolor/%dx%d/apps/lumidrop.png" % (n, n), png_bytes(px))
    # The executable's icon: the sizes Explorer, the taskbar and Alt+Tab show.
    write("windows/lumidrop.ico", ico_sizes_bytes([sizes[n] for n in (16, 32, 48, 256)]))

    if args.preview:
        os.makedirs(args.preview, exist_ok=True)
        preview(icon16, 16, os.path.join(args.preview, "icon16.png"))
        preview(cursor, 12, os.path.join(args.preview, "cursor.png"))
        preview(plate, 6, os.path.join(args.preview, "badge.png"))
        for n in (32, 48):
            preview(sizes[n], 256 // n, os.path.join(args.preview, "icon%d.png" % n))
        preview(sizes[256], 1, os.path.join(args.preview, "icon256.png"))


if __name__ == "__main__":
    main()
