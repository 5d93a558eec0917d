#!/usr/bin/env python3
"""Writes back-lit panel pictures for ON1 and ON2 (samples/panels/on1.png, on2.png).

A real unit is lit from behind through its printed face: the whole face
glows evenly, while the digit windows and the stop-name strip, which carry
their own light, stay as they are. The script takes the built-in picture from
the panelpicture helper (built next to kobrela) and screens every face pixel
with the lamp's colour; the helper also says which pixels to leave alone.

    python3 tools/samples/make_panels.py build/release/panelpicture

ON1 is a warm lamp, ON2 a cool one. Running it again gives the same bytes.
"""

import pathlib
import struct
import subprocess
import sys
import tempfile
import zlib

# Lamp colours (red, green, blue) screened over the face.
LAMPS = {
    "on1.png": (120, 104, 64),
    "on2.png": (72, 108, 150),
}


def read_pnm(path, magic, channels):
    """Pixels of a binary PPM (P6) or PGM (P5) with maxval 255, as bytes."""
    data = pathlib.Path(path).read_bytes()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1  # the single blank after maxval
    if fields[0] != magic or fields[3] != b"255":
        raise ValueError(f"{path}: not a {magic.decode()} file with maxval 255")
    width, height = int(fields[1]), int(fields[2])
    pixels = data[pos:pos + width * height * channels]
    if len(pixels) != width * height * channels:
        raise ValueError(f"{path}: ends early")
    return width, height, pixels


def screen(value, lamp):
    return 255 - (255 - value) * (255 - lamp) // 255


def light(rgb, keep, lamp):
    out = bytearray(rgb)
    for i, kept in enumerate(keep):
        if not kept:
            for c in range(3):
                out[3 * i + c] = screen(rgb[3 * i + c], lamp[c])
    return bytes(out)


def png(width, height, rgb):
    def chunk(kind, body):
        crc = zlib.crc32(kind + body) & 0xFFFFFFFF
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", crc)

    stride = 3 * width
    raw = b"".join(b"\x00" + rgb[y * stride:(y + 1) * stride] for y in range(height))
    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
            chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_panels.py PATH/TO/panelpicture")
    out_dir = pathlib.Path(__file__).resolve().parents[2] / "samples" / "panels"
    out_dir.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        picture = pathlib.Path(tmp) / "picture.ppm"
        keep = pathlib.Path(tmp) / "keep.pgm"
        subprocess.run([sys.argv[1], str(picture), str(keep)], check=True)
        width, height, rgb = read_pnm(picture, b"P6", 3)
        kw, kh, mask = read_pnm(keep, b"P5", 1)
        if (kw, kh) != (width, height):
            sys.exit("the picture and its mask differ in size")
    for name, lamp in LAMPS.items():
        (out_dir / name).write_bytes(png(width, height, light(rgb, mask, lamp)))
        print(out_dir / name)


if __name__ == "__main__":
    main()
