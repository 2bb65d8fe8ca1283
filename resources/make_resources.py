#!/usr/bin/env python3
"""Draws the configurator's own glyphs (PNG) and the animated loading picture
(GIF) with the standard library only. The outputs are committed; run this
again after changing a drawing:  python3 resources/make_resources.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "icons")

# --- shapes as signed distance functions (negative inside) -------------------

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r

def ring(cx, cy, r, w):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - w / 2

def box(x0, y0, x1, y1, r=0.0):
    cx, cy, hx, hy = (x0 + x1) / 2, (y0 + y1) / 2, (x1 - x0) / 2 - r, (y1 - y0) / 2 - r
    def d(x, y):
        qx, qy = abs(x - cx) - hx, abs(y - cy) - hy
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d

def segment(ax, ay, bx, by, w):
    def d(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        t = max(0.0, min(1.0, (px * vx + py * vy) / (vx * vx + vy * vy)))
        return math.hypot(px - vx * t, py - vy * t) - w / 2
    return d

def polygon(pts):
    def d(x, y):
        best, inside = 1e9, False
        n = len(pts)
        for i in range(n):
            (ax, ay), (bx, by) = pts[i], pts[(i + 1) % n]
            best = min(best, segment(ax, ay, bx, by, 0)(x, y))
            if (ay > y) != (by > y) and x < (bx - ax) * (y - ay) / (by - ay) + ax:
                inside = not inside
        return -best if inside else best
    return d

def minus(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))

def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)

# --- raster ------------------------------------------------------------------

def render(size, layers, background=(0, 0, 0, 0)):
    """layers: list of (sdf, (r, g, b)) drawn in order, anti-aliased."""
    px = [list(background) for _ in range(size * size)]
    for sdf, colour in layers:
        a_col = colour[3] / 255 if len(colour) == 4 else 1.0
        for j in range(size):
            for i in range(size):
                cov = max(0.0, min(1.0, 0.5 - sdf(i + 0.5, j + 0.5))) * a_col
                if cov <= 0:
                    continue
                p = px[j * size + i]
                da = p[3] / 255
                oa = cov + da * (1 - cov)
                for k in range(3):
                    p[k] = (colour[k] * cov + p[k] * da * (1 - cov)) / oa if oa > 0 else 0
                p[3] = oa * 255
    return [[int(round(max(0, min(255, v)))) for v in p] for p in px]

def write_png(path, size, px):
    raw = b"".join(b"\x00" + bytes(v for p in px[j * size:(j + 1) * size] for v in p) for j in range(size))
    def chunk(tag, data):
        return struct.pack(">I", len(data)) + tag + data + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)

def write_gif(path, size, frames, delay_cs):
    """frames: lists of (r, g, b) pixels. Codes are written one per pixel
    (no dictionary use), with a clear code often enough to stay at 9 bits."""
    colours = sorted({c for fr in frames for c in fr})
    assert len(colours) <= 256, len(colours)
    colours += [(0, 0, 0)] * (256 - len(colours))
    index = {c: i for i, c in enumerate(colours)}
    out = bytearray(b"GIF89a" + struct.pack("<HHBBB", size, size, 0xF7, 0, 0))
    out += bytes(v for c in colours for v in c)
    out += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for fr in frames:
        out += b"\x21\xF9\x04\x00" + struct.pack("<H", delay_cs) + b"\x00\x00"
        out += b"\x2C" + struct.pack("<HHHHB", 0, 0, size, size, 0)
        codes, run = [256], 0
        for c in fr:
            if run == 250:
                codes.append(256)
                run = 0
            codes.append(index[c])
            run += 1
        codes.append(257)
        bits, nbits, data = 0, 0, bytearray()
        for code in codes:
            bits |= code << nbits
            nbits += 9
            while nbits >= 8:
                data.append(bits & 0xFF)
                bits >>= 8
                nbits -= 8
        if nbits:
            data.append(bits & 0xFF)
        out += b"\x08"
        for k in range(0, len(data), 255):
            block = data[k:k + 255]
            out += bytes([len(block)]) + block
        out += b"\x00"
    out += b"\x3B"
    with open(path, "wb") as f:
        f.write(out)

# --- the pictures ------------------------------------------------------------

BLUE, TEAL, GREEN = (40, 96, 170), (0, 128, 128), (40, 150, 70)
RED, GREY, WHITE, YELLOW = (196, 48, 43), (96, 96, 96), (255, 255, 255), (232, 180, 40)

def gear(cx, cy, r_out, r_in, teeth):
    parts = [circle(cx, cy, r_in + 2)]
    for k in range(teeth):
        a = 2 * math.pi * k / teeth
        ux, uy, vx, vy = math.cos(a), math.sin(a), -math.sin(a), math.cos(a)
        w, l0, l1 = 3.2, r_in, r_out
        pts = [(cx + ux * l0 + vx * w, cy + uy * l0 + vy * w), (cx + ux * l1 + vx * w * 0.8, cy + uy * l1 + vy * w * 0.8),
               (cx + ux * l1 - vx * w * 0.8, cy + uy * l1 - vy * w * 0.8), (cx + ux * l0 - vx * w, cy + uy * l0 - vy * w)]
        parts.append(polygon(pts))
    return minus(union(*parts), circle(cx, cy, r_in * 0.45))

def pictures():
    s = 40  # glyphs of the 50 x 50 buttons
    yield "info", s, [(circle(20, 20, 18), BLUE), (circle(20, 11.5, 3), WHITE), (box(17, 17, 23, 31, 1.5), WHITE)]
    yield "options", s, [(gear(20, 20, 18, 12, 8), GREY)]
    yield "close", s, [(circle(20, 20, 18), RED), (segment(13, 13, 27, 27, 4.5), WHITE),
                       (segment(27, 13, 13, 27, 4.5), WHITE)]
    t = 24  # glyphs of the step buttons
    page = polygon([(4, 2), (15, 2), (20, 7), (20, 22), (4, 22)])
    yield "new", t, [(page, GREY), (polygon([(5.5, 3.5), (14.5, 3.5), (18.5, 7.5), (18.5, 20.5), (5.5, 20.5)]), WHITE),
                     (circle(17, 17, 6.5), GREEN), (box(16, 13, 18, 21), WHITE), (box(13, 16, 21, 18), WHITE)]
    yield "open", t, [(polygon([(2, 5), (9, 5), (11, 7), (21, 7), (21, 20), (2, 20)]), (190, 140, 20)),
                      (polygon([(5, 10), (23, 10), (20, 20), (2, 20)]), YELLOW)]
    yield "pargen", t, [(segment(4, 6, 20, 6, 2), GREY), (segment(4, 12, 20, 12, 2), GREY),
                        (segment(4, 18, 20, 18, 2), GREY), (circle(9, 6, 3), TEAL), (circle(16, 12, 3), TEAL),
                        (circle(7, 18, 3), TEAL)]
    yield "profinet", t, [(segment(12, 6, 5, 18, 2), GREY), (segment(12, 6, 19, 18, 2), GREY),
                          (segment(5, 18, 19, 18, 2), GREY), (circle(12, 6, 4), BLUE), (circle(5, 18, 4), TEAL),
                          (circle(19, 18, 4), TEAL)]
    yield "update", t, [(box(4, 13, 20, 22, 2), GREY), (box(7, 16, 17, 19), (200, 200, 200)),
                        (polygon([(9, 2), (15, 2), (15, 7), (19, 7), (12, 13), (5, 7), (9, 7)]), GREEN)]
    # hand-over row: a report page, a parcel going out, a parcel coming in
    yield "report", t, [(page, GREY), (polygon([(5.5, 3.5), (14.5, 3.5), (18.5, 7.5), (18.5, 20.5), (5.5, 20.5)]), WHITE),
                        (segment(8, 9, 15, 9, 1.6), BLUE), (segment(8, 13, 16, 13, 1.6), BLUE),
                        (segment(8, 17, 16, 17, 1.6), BLUE)]
    parcel = [(box(3, 11, 21, 22, 1.5), (190, 140, 20)), (box(3, 11, 21, 13.5), YELLOW)]
    yield "export", t, parcel + [(polygon([(9, 10), (15, 10), (15, 6), (19, 6), (12, 0.5), (5, 6), (9, 6)]), GREEN)]
    yield "import", t, parcel + [(polygon([(9, 1), (15, 1), (15, 5), (19, 5), (12, 11), (5, 5), (9, 5)]), BLUE)]
    yield "logo", 81, [(box(2, 2, 79, 79, 14), TEAL), (ring(38, 38, 20, 8), WHITE),
                       (segment(46, 46, 62, 62, 9), WHITE), (circle(38, 38, 4), YELLOW)]

def loading_frames():
    bg = (248, 247, 237)
    frames = []
    n = 8
    for f in range(n):
        layers = []
        for k in range(n):
            a = 2 * math.pi * k / n - math.pi / 2
            age = (f - k) % n  # 0: the dot that is lit now
            shade = 1.0 - age / n
            col = tuple(int(round(bg[c] + (BLUE[c] - bg[c]) * (0.15 + 0.85 * shade))) for c in range(3))
            layers.append((circle(16 + 11 * math.cos(a), 16 + 11 * math.sin(a), 3.2), col))
        px = render(32, layers, background=bg + (255,))
        # A few grey levels suffice; rounding keeps the palette under 256.
        frames.append([tuple((v // 4) * 4 for v in p[:3]) for p in px])
    return frames

def main():
    os.makedirs(OUT, exist_ok=True)
    for name, size, layers in pictures():
        write_png(os.path.join(OUT, name + ".png"), size, render(size, layers))
    write_gif(os.path.join(OUT, "loading.gif"), 32, loading_frames(), 10)

if __name__ == "__main__":
    main()
