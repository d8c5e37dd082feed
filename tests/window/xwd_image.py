#!/usr/bin/env python3
"""Window dumps (xwd) as the window scripts need them.

  xwd_image.py png DUMP OUT.png   the dump's pixels as a PNG file, to look at
  xwd_image.py same DUMP DUMP     exit 0 when both dumps hold the same pixels (size included)
"""
import struct
import sys
import zlib


def pixels(path):
    data = open(path, "rb").read()
    fields = struct.unpack(">25I", data[:100])
    header_size, width, height = fields[0], fields[4], fields[5]
    byte_order, bits_per_pixel, bytes_per_line = fields[7], fields[11], fields[12]
    colours = fields[19]
    if bits_per_pixel != 32:
        sys.exit(f"{path}: {bits_per_pixel} bits a pixel, only 32 are read")
    start = header_size + colours * 12
    rows = []
    for y in range(height):
        line = data[start + y * bytes_per_line: start + y * bytes_per_line + width * 4]
        rgb = bytearray()
        for x in range(width):
            b0, b1, b2, b3 = line[4 * x: 4 * x + 4]
            rgb += bytes((b2, b1, b0) if byte_order == 0 else (b1, b2, b3))
        rows.append(bytes(rgb))
    return width, height, rows


def write_png(path, width, height, rows):
    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body +
                struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))
    raw = b"".join(b"\0" + row for row in rows)
    with open(path, "wb") as out:
        out.write(b"\x89PNG\r\n\x1a\n")
        out.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)))
        out.write(chunk(b"IDAT", zlib.compress(raw, 6)))
        out.write(chunk(b"IEND", b""))


def main():
    if len(sys.argv) == 4 and sys.argv[1] == "png":
        write_png(sys.argv[3], *pixels(sys.argv[2]))
    elif len(sys.argv) == 4 and sys.argv[1] == "same":
        sys.exit(0 if pixels(sys.argv[2]) == pixels(sys.argv[3]) else 1)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main()
