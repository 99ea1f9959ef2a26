#!/usr/bin/env python3
"""Draws the HUD and shop icons (cash, rubble, speed, spikes, mass) as anti-aliased PNGs.

Each icon is a stack of shapes given by signed distance functions, sampled 4 x 4 per pixel. Speed,
spikes and mass are white glyphs with a soft dark under-shade, made to sit on a coloured badge; cash is
a full-colour coin and rubble a full-colour brick.
Usage: tools/ui/icons.py [CONTENT_DIR] (default content/): writes Textures/UI/Icons/{Cash,Rubble,Speed,
Spikes,Mass}.png under it.
"""
import math
import os
import struct
import sys
import zlib

SIZE = 128
SS = 4  # samples per pixel along each axis


def png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# Distance functions in icon units: the icon spans -1..1 on both axes, y up.
def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ring(cx, cy, r, half):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - half


def segment(ax, ay, bx, by, half):
    def d(x, y):
        vx, vy, wx, wy = bx - ax, by - ay, x - ax, y - ay
        t = max(0.0, min(1.0, (wx * vx + wy * vy) / (vx * vx + vy * vy)))
        return math.hypot(wx - vx * t, wy - vy * t) - half
    return d


def polyline(points, half):
    segs = [segment(*points[i], *points[i + 1], half) for i in range(len(points) - 1)]
    return lambda x, y: min(s(x, y) for s in segs)


def box(cx, cy, hx, hy, r):
    def d(x, y):
        qx, qy = abs(x - cx) - hx + r, abs(y - cy) - hy + r
        return math.hypot(max(qx, 0), max(qy, 0)) + min(max(qx, qy), 0) - r
    return d


def triangle(a, b, c, rounding):
    pts = [a, b, c]

    def d(x, y):
        # Exact distance to a triangle (positive outside), then rounded by shrinking the edges.
        best = 1e9
        sign_all = []
        for i in range(3):
            (x0, y0), (x1, y1) = pts[i], pts[(i + 1) % 3]
            ex, ey, wx, wy = x1 - x0, y1 - y0, x - x0, y - y0
            t = max(0.0, min(1.0, (wx * ex + wy * ey) / (ex * ex + ey * ey)))
            best = min(best, math.hypot(wx - ex * t, wy - ey * t))
            sign_all.append(ex * wy - ey * wx)
        inside = all(s >= 0 for s in sign_all) or all(s <= 0 for s in sign_all)
        return (-best if inside else best) - rounding
    return d


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def offset(f, dx, dy):
    return lambda x, y: f(x - dx, y - dy)


def render(layers):
    """layers: (distance function, (r, g, b, a), blur) drawn in order over a clear background."""
    out = bytearray(SIZE * SIZE * 4)
    px = 2.0 / SIZE
    for j in range(SIZE):
        for i in range(SIZE):
            acc = [0.0, 0.0, 0.0, 0.0]  # premultiplied
            for sj in range(SS):
                for si in range(SS):
                    x = -1 + (i + (si + 0.5) / SS) * px
                    y = 1 - (j + (sj + 0.5) / SS) * px
                    r = g = b = a = 0.0
                    for f, col, blur in layers:
                        d = f(x, y)
                        cov = 1.0 if d <= -blur else 0.0 if d >= blur else 0.5 - d / (2 * blur) if blur > 0 else (1.0 if d <= 0 else 0.0)
                        ca = col[3] / 255.0 * cov
                        if ca <= 0:
                            continue
                        r = col[0] / 255.0 * ca + r * (1 - ca)
                        g = col[1] / 255.0 * ca + g * (1 - ca)
                        b = col[2] / 255.0 * ca + b * (1 - ca)
                        a = ca + a * (1 - ca)
                    acc[0] += r
                    acc[1] += g
                    acc[2] += b
                    acc[3] += a
            n = SS * SS
            a = acc[3] / n
            k = (j * SIZE + i) * 4
            if a > 0:
                out[k:k + 4] = bytes(min(255, round(c / n / a * 255)) for c in acc[:3]) + bytes([round(a * 255)])
    return out


WHITE = (255, 255, 255, 255)
SHADE = (20, 30, 60, 70)
SHADE_BLUR = 0.06


def glyph(shape):
    # A soft shade under the glyph lifts it off its badge.
    return [(offset(shape, 0, -0.06), SHADE, SHADE_BLUR), (shape, WHITE, 0)]


def speed():
    a = polyline([(-0.62, 0.55), (-0.1, 0.0), (-0.62, -0.55)], 0.15)
    b = polyline([(0.02, 0.55), (0.54, 0.0), (0.02, -0.55)], 0.15)
    return glyph(union(a, b))


def spikes():
    base = box(0, -0.62, 0.78, 0.14, 0.1)
    s1 = triangle((-0.78, -0.55), (-0.3, -0.55), (-0.54, 0.2), 0.04)
    s2 = triangle((-0.26, -0.55), (0.26, -0.55), (0.0, 0.72), 0.04)
    s3 = triangle((0.3, -0.55), (0.78, -0.55), (0.54, 0.2), 0.04)
    return glyph(union(base, s1, s2, s3))


def mass():
    # A weight: a trapezoid with a ring to lift it by, marked KG.
    ring_top = ring(0, 0.5, 0.22, 0.09)
    body = union(triangle((-0.46, 0.2), (0.46, 0.2), (0.74, -0.74), 0.08),
                 triangle((-0.46, 0.2), (0.74, -0.74), (-0.74, -0.74), 0.08))
    label = offset(union(segment(-0.28, -0.05, -0.28, -0.45, 0.07), segment(-0.24, -0.25, 0.0, -0.05, 0.07),
                         segment(-0.24, -0.25, 0.0, -0.45, 0.07), segment(0.12, -0.05, 0.36, -0.05, 0.07),
                         segment(0.12, -0.05, 0.12, -0.45, 0.07), segment(0.12, -0.45, 0.36, -0.45, 0.07),
                         segment(0.36, -0.45, 0.36, -0.26, 0.07), segment(0.36, -0.26, 0.25, -0.26, 0.07)),
                   0, -0.03)
    return glyph(subtract(union(ring_top, body), label))


def arc(cx, cy, r, half, a0, a1):
    """Stroke of a circle from angle a0 to a1 (radians, counter-clockwise), round caps."""
    def d(x, y):
        ang = math.atan2(y - cy, x - cx)
        span = (a1 - a0) % (2 * math.pi)
        rel = (ang - a0) % (2 * math.pi)
        if rel <= span:
            return abs(math.hypot(x - cx, y - cy) - r) - half
        ends = [(cx + r * math.cos(a0), cy + r * math.sin(a0)), (cx + r * math.cos(a1), cy + r * math.sin(a1))]
        return min(math.hypot(x - ex, y - ey) for ex, ey in ends) - half
    return d


def cash():
    rim = (214, 146, 24, 255)
    face = (255, 201, 60, 255)
    shine = (255, 232, 150, 255)
    mark = (170, 105, 10, 255)
    disc = circle(0, 0, 0.92)
    inner = circle(0, 0.0, 0.72)
    gleam = subtract(circle(0, 0, 0.66), circle(0.06, -0.06, 0.66))
    # The dollar sign: two half-turns of an S and the bar through it.
    r = 0.2
    s = union(arc(0, 0.2, r, 0.075, math.radians(20), math.radians(270)),
              arc(0, -0.2, r, 0.075, math.radians(200), math.radians(90)),
              segment(0, 0.56, 0, -0.56, 0.06))
    return [(offset(disc, 0, -0.05), (90, 60, 0, 80), 0.05), (disc, rim, 0), (inner, face, 0),
            (gleam, shine, 0), (offset(s, 0, -0.04), (255, 240, 190, 255), 0), (s, mark, 0)]


def quad(a, b, c, d, rounding):
    return union(triangle(a, b, c, rounding), triangle(a, c, d, rounding))


def rubble():
    # A brick seen from above a corner: light top, lit left face, shaded right face.
    top = quad((0, 0.78), (0.74, 0.38), (0, -0.02), (-0.74, 0.38), 0.02)
    left = quad((-0.74, 0.38), (0, -0.02), (0, -0.86), (-0.74, -0.46), 0.02)
    right = quad((0, -0.02), (0.74, 0.38), (0.74, -0.46), (0, -0.86), 0.02)
    whole = union(top, left, right)
    return [(offset(whole, 0, -0.06), (10, 16, 30, 90), 0.06), (top, (246, 190, 140, 255), 0),
            (left, (222, 120, 76, 255), 0), (right, (176, 86, 52, 255), 0)]


def finger():
    # A pointing finger pressed on the screen: the finger up from a fist, a ring where it touches.
    tip = (0.0, 0.55)
    finger_ = union(segment(0.0, 0.55, 0.0, -0.2, 0.17), circle(0.0, 0.55, 0.17))
    fist = box(0.12, -0.48, 0.36, 0.3, 0.16)
    thumb = segment(-0.22, -0.3, -0.38, -0.02, 0.12)
    hand = union(finger_, fist, thumb)
    touch = ring(tip[0], tip[1] + 0.05, 0.32, 0.05)
    skin = (255, 224, 196, 255)
    return [(touch, (255, 255, 255, 200), 0), (offset(hand, 0.03, -0.06), (10, 16, 30, 90), 0.06),
            (hand, skin, 0), (union(finger_, fist, thumb), skin, 0)]


def skip_():
    # An open skip seen from the side: a trapezoid bin with a rim.
    body = quad((-0.8, 0.3), (0.8, 0.3), (0.6, -0.6), (-0.6, -0.6), 0.06)
    rim = box(0, 0.34, 0.9, 0.1, 0.05)
    load = union(box(-0.3, 0.48, 0.2, 0.14, 0.04), box(0.15, 0.52, 0.22, 0.16, 0.04))
    return glyph(union(body, rim, load))


def shop():
    # A shop front: a striped awning over a counter.
    awning = quad((-0.85, 0.55), (0.85, 0.55), (0.7, 0.2), (-0.7, 0.2), 0.04)
    scallops = union(*[circle(-0.56 + 0.28 * k, 0.2, 0.14) for k in range(5)])
    front = box(0, -0.35, 0.66, 0.42, 0.06)
    door = box(0, -0.45, 0.2, 0.32, 0.04)
    return glyph(subtract(union(awning, scallops, front), door))


def building():
    # A house: a roof over a wall with two windows and a door.
    roof = triangle((-0.85, 0.12), (0.85, 0.12), (0, 0.8), 0.05)
    wall = box(0, -0.38, 0.66, 0.5, 0.05)
    holes = union(box(-0.33, -0.2, 0.14, 0.13, 0.03), box(0.33, -0.2, 0.14, 0.13, 0.03),
                  box(0, -0.66, 0.15, 0.23, 0.03))
    return glyph(subtract(union(roof, wall), holes))


ICONS = {"Cash": cash, "Rubble": rubble, "Speed": speed, "Spikes": spikes, "Mass": mass, "Finger": finger,
         "Skip": skip_, "Shop": shop, "Building": building}


def main():
    content = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "..", "content")
    out_dir = os.path.join(content, "Textures", "UI", "Icons")
    os.makedirs(out_dir, exist_ok=True)
    for name, make in ICONS.items():
        path = os.path.join(out_dir, name + ".png")
        png(path, SIZE, SIZE, render(make()))
        print(path)


if __name__ == "__main__":
    main()
