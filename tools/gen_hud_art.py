#!/usr/bin/env python3
"""Draws the driving screen's pictures (steering wheel, pedals, gauge dials, needle, buttons) into
assets/textures/ui as PNG files. Only the standard library: shapes are described as functions that
say how much of a point is covered, and each pixel is sampled 4x4 times for smooth edges."""

import math
import os
import struct
import sys
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures", "ui")


def write_png(path, w, h, rgba):
    raw = b"".join(b"\x00" + bytes(rgba[y * w * 4:(y + 1) * w * 4]) for y in range(h))

    def chunk(kind, data):
        c = struct.pack(">I", len(data)) + kind + data
        return c + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def render(w, h, layers):
    """layers: list of (inside(x, y) -> bool, (r, g, b, a)); x, y in -1..1, y up. Later layers on top."""
    px = []
    n = 4
    for j in range(h):
        for i in range(w):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(n):
                for si in range(n):
                    x = ((i + (si + 0.5) / n) / w) * 2 - 1
                    y = 1 - ((j + (sj + 0.5) / n) / h) * 2
                    col = (0, 0, 0, 0)
                    for inside, c in layers:
                        if inside(x, y):
                            a = c[3] / 255.0
                            col = (c[0] * a + col[0] * (1 - a), c[1] * a + col[1] * (1 - a),
                                   c[2] * a + col[2] * (1 - a), 255 * (a + col[3] / 255.0 * (1 - a)))
                    acc = [acc[k] + col[k] for k in range(4)]
            s = n * n
            a = acc[3] / s
            # Straight (not premultiplied) alpha.
            if a > 0:
                px += [int(min(255, acc[0] / s * 255 / a)), int(min(255, acc[1] / s * 255 / a)),
                       int(min(255, acc[2] / s * 255 / a)), int(a)]
            else:
                px += [0, 0, 0, 0]
    return px


def ring(r0, r1):
    return lambda x, y: r0 * r0 <= x * x + y * y <= r1 * r1


def disc(r, cx=0.0, cy=0.0):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def rounded_rect(hw, hh, r):
    def f(x, y):
        dx, dy = max(abs(x) - (hw - r), 0), max(abs(y) - (hh - r), 0)
        return abs(x) <= hw and abs(y) <= hh and dx * dx + dy * dy <= r * r
    return f


def bar(ax, ay, bx, by, half):
    def f(x, y):
        vx, vy = bx - ax, by - ay
        t = max(0.0, min(1.0, ((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy)))
        px, py = ax + vx * t - x, ay + vy * t - y
        return px * px + py * py <= half * half
    return f


def triangle(p0, p1, p2):
    def side(a, b, x, y):
        return (b[0] - a[0]) * (y - a[1]) - (b[1] - a[1]) * (x - a[0])

    def f(x, y):
        s0, s1, s2 = side(p0, p1, x, y), side(p1, p2, x, y), side(p2, p0, x, y)
        return (s0 >= 0 and s1 >= 0 and s2 >= 0) or (s0 <= 0 and s1 <= 0 and s2 <= 0)
    return f


def union(*fs):
    return lambda x, y: any(f(x, y) for f in fs)


def dial_ticks(count, long_every, r_out, r_long, r_short, width):
    # From 9 o'clock clockwise through 12 and 3 to 6 o'clock: 270 degrees.
    bars = []
    for k in range(count + 1):
        a = math.radians(180 - 270 * k / count)
        r_in = r_long if k % long_every == 0 else r_short
        bars.append(bar(math.cos(a) * r_in, math.sin(a) * r_in, math.cos(a) * r_out, math.sin(a) * r_out,
                        width * (1.6 if k % long_every == 0 else 1.0)))
    return union(*bars)


def main():
    os.makedirs(OUT, exist_ok=True)
    dark = (18, 20, 24, 200)
    white = (240, 240, 236, 255)
    grey = (70, 74, 82, 255)
    red = (220, 40, 30, 255)
    items = {
        "wheel": (256, 256, [
            (ring(0.72, 0.97), (28, 30, 34, 255)),
            (ring(0.76, 0.93), (52, 55, 62, 255)),
            (union(bar(-0.75, 0.05, 0.75, 0.05, 0.09), bar(0, 0.0, 0, -0.75, 0.09)), (40, 43, 48, 255)),
            (disc(0.24), (36, 38, 44, 255)),
            (disc(0.1, 0, 0.88), red),
        ]),
        "pedal": (128, 192, [
            (rounded_rect(0.92, 0.95, 0.25), (40, 42, 48, 230)),
            (union(*[bar(-0.65, yy, 0.65, yy, 0.05) for yy in (-0.6, -0.3, 0.0, 0.3, 0.6)]), (120, 124, 132, 255)),
        ]),
        "button": (128, 128, [
            (disc(0.96), (20, 22, 26, 190)),
            (ring(0.86, 0.96), (200, 204, 210, 230)),
        ]),
        # White, so that images tint it to any colour.
        "panel": (64, 64, [
            (rounded_rect(0.98, 0.98, 0.35), (255, 255, 255, 255)),
        ]),
        "gauge": (256, 256, [
            (disc(0.98), (16, 18, 22, 210)),
            (ring(0.93, 0.98), (160, 164, 172, 255)),
            (dial_ticks(27, 3, 0.9, 0.74, 0.82, 0.018), white),
            (disc(0.07), grey),
        ]),
        "needle": (32, 256, [
            # Points up from the centre of the image.
            (triangle((-0.5, 0.0), (0.5, 0.0), (0.0, 0.95)), red),
            (disc(0.45), (200, 200, 200, 255)),
        ]),
        # A mission's pointer on the driving screen: points up, white so an image tints it.
        "pointer": (96, 128, [
            (union(triangle((-1.0, 0.14), (1.0, 0.14), (0.0, 1.0)), bar(0.0, 0.2, 0.0, -0.9, 0.4)), (20, 20, 20, 230)),
            (union(triangle((-0.8, 0.22), (0.8, 0.22), (0.0, 0.9)), bar(0.0, 0.25, 0.0, -0.82, 0.26)), white),
        ]),
        "arrow": (128, 128, [
            (disc(0.96), (20, 22, 26, 190)),
            (triangle((-0.45, 0.0), (0.35, 0.5), (0.35, -0.5)), white),
        ]),
    }
    only = set(sys.argv[1:])
    for name, (w, h, layers) in items.items():
        if only and name not in only:
            continue
        write_png(os.path.join(OUT, name + ".png"), w, h, render(w, h, layers))
        print("wrote", name)


if __name__ == "__main__":
    main()
