#!/usr/bin/env python3
"""Turns an X window dump (xwd, 24/32-bit TrueColor, as Xvfb makes them) on stdin into a PNG on
stdout, with nothing but the standard library: `xwd -root -silent | tools/xwd2png.py > shot.png`."""
import struct
import sys
import zlib


def main():
    data = sys.stdin.buffer.read()
    if len(data) < 100:
        sys.exit("xwd2png: no window dump on stdin")
    h = struct.unpack(">25I", data[:100])
    header_size, version, fmt, depth, width, height = h[0], h[1], h[2], h[3], h[4], h[5]
    byte_order, bits_per_pixel, bytes_per_line, ncolors = h[7], h[11], h[12], h[19]
    red_mask, green_mask, blue_mask = h[14], h[15], h[16]
    if version != 7 or fmt != 2 or bits_per_pixel not in (24, 32):
        sys.exit("xwd2png: only 24/32-bit ZPixmap dumps are read (version %d, format %d, %d bpp)" % (version, fmt, bits_per_pixel))
    pixels = data[header_size + ncolors * 12:]
    step = bits_per_pixel // 8
    shifts = [(m & -m).bit_length() - 1 for m in (red_mask, green_mask, blue_mask)]
    order = "<" if byte_order == 0 else ">"
    rows = bytearray()
    for y in range(height):
        line = pixels[y * bytes_per_line:y * bytes_per_line + width * step]
        rows.append(0)
        if step == 4 and shifts == [16, 8, 0] and order == "<":
            # The usual case (BGRX in memory): drop every fourth byte and swap to RGB.
            b, g, r = line[0::4], line[1::4], line[2::4]
            out = bytearray(width * 3)
            out[0::3], out[1::3], out[2::3] = r, g, b
            rows += out
        else:
            for x in range(width):
                v = int.from_bytes(line[x * step:(x + 1) * step], "little" if order == "<" else "big")
                rows += bytes(((v >> s) & 0xFF) for s in shifts)

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 6)) + chunk(b"IEND", b"")
    sys.stdout.buffer.write(png)


if __name__ == "__main__":
    main()
