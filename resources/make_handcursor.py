#!/usr/bin/env python3
"""Writes handcursor.png, the 32x32 pointing hand that every link carries.

The picture is drawn below as text: '#' is black, '.' is white and a space is
transparent. The hot spot is the tip of the index finger (column 6, row 0),
which hand_cursor.cpp repeats. Standard library only; run it after editing
the drawing and commit the PNG it writes.
"""
import os
import struct
import zlib

HAND = [
    "     ##",
    "    #..#",
    "    #..#",
    "    #..#",
    "    #..#",
    "    #..###",
    "    #..#..###",
    "    #..#..#..##",
    "    #..#..#..#.#",
    " ## #..#..#..#..#",
    "#..##........#..#",
    "#...#...........#",
    " #..............#",
    "  #.............#",
    "  #.............#",
    "   #............#",
    "   #...........#",
    "    #..........#",
    "    #.........#",
    "     #........#",
    "     #........#",
    "     ##########",
]

SIZE = 32
COLOURS = {"#": (0, 0, 0, 255), ".": (255, 255, 255, 255), " ": (0, 0, 0, 0)}


def rows():
    drawing = [line.ljust(SIZE) for line in HAND] + [" " * SIZE] * (SIZE - len(HAND))
    for line in drawing:
        assert len(line) == SIZE, line
        yield b"\x00" + b"".join(bytes(COLOURS[ch]) for ch in line)


def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def main():
    header = struct.pack(">IIBBBBB", SIZE, SIZE, 8, 6, 0, 0, 0)  # 8-bit RGBA
    png = (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows()), 9)) +
           chunk(b"IEND", b""))
    path = os.path.join(os.path.dirname(os.path.abspath(__file__)), "handcursor.png")
    with open(path, "wb") as out:
        out.write(png)


if __name__ == "__main__":
    main()
