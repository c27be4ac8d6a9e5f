#!/usr/bin/env python3
# Writes the seeds of the glyph_draw fuzz target: ten little-endian 16-bit
# values (text area, cursor, cell width, line height, flags, font size),
# then CP932 text.
import os
import struct

HERE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds", "glyph_draw")


def seed(name, area, cursor, cell, line, flags, size, text):
    data = struct.pack("<10h", *area, *cursor, cell, line, flags, size) + text.encode("cp932")
    with open(os.path.join(HERE, name), "wb") as f:
        f.write(data)


os.makedirs(HERE, exist_ok=True)
seed("styled", (0, 0, 48, 40), (0, 0), 24, 24, 7, 24, "かな漢字A")
seed("antialiased", (0, 0, 48, 40), (8, 8), 16, 18, -32768 + 7, 16, "あいう\nえお")
seed("outside", (-20, -10, 20, 50), (-30, 30), 24, 24, 15, 24, "■。「ー")
seed("scroll", (4, 4, 44, 30), (0, 40), 12, 12, 3, 12, "ABCDEFGHIJ\n\nKLM")
