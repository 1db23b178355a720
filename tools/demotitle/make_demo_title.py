#!/usr/bin/env python3
"""Builds the demo title's packaged data from its text sources.

  make_demo_title.py SOURCE_DIR OUTPUT_DIR FONT_FILE

SOURCE_DIR/data/**.json become property lists at the same place (.plist); SOURCE_DIR/art.json
names the atlases and whole pictures, each frame drawn from a few shapes and a label;
SOURCE_DIR/sounds.txt names the sounds, each written as a short tone (RIFF WAVE, which the
mixer knows by its contents whatever the file's name); the font is copied under every name the
game asks for.
"""
import json
import math
import os
import plistlib
import shutil
import struct
import sys
import zlib

# A 5 x 7 pixel font: each glyph is seven rows of five bits, top row first.
GLYPHS = {
    "A": "0E 11 11 1F 11 11 11", "B": "1E 11 11 1E 11 11 1E", "C": "0E 11 10 10 10 11 0E",
    "D": "1E 11 11 11 11 11 1E", "E": "1F 10 10 1E 10 10 1F", "F": "1F 10 10 1E 10 10 10",
    "G": "0E 11 10 17 11 11 0F", "H": "11 11 11 1F 11 11 11", "I": "0E 04 04 04 04 04 0E",
    "J": "07 02 02 02 02 12 0C", "K": "11 12 14 18 14 12 11", "L": "10 10 10 10 10 10 1F",
    "M": "11 1B 15 15 11 11 11", "N": "11 11 19 15 13 11 11", "O": "0E 11 11 11 11 11 0E",
    "P": "1E 11 11 1E 10 10 10", "Q": "0E 11 11 11 15 12 0D", "R": "1E 11 11 1E 14 12 11",
    "S": "0F 10 10 0E 01 01 1E", "T": "1F 04 04 04 04 04 04", "U": "11 11 11 11 11 11 0E",
    "V": "11 11 11 11 11 0A 04", "W": "11 11 11 15 15 15 0A", "X": "11 11 0A 04 0A 11 11",
    "Y": "11 11 0A 04 04 04 04", "Z": "1F 01 02 04 08 10 1F", "0": "0E 11 13 15 19 11 0E",
    "1": "04 0C 04 04 04 04 0E", "2": "0E 11 01 02 04 08 1F", "3": "1F 02 04 02 01 11 0E",
    "4": "02 06 0A 12 1F 02 02", "5": "1F 10 1E 01 01 11 0E", "6": "06 08 10 1E 11 11 0E",
    "7": "1F 01 02 04 08 08 08", "8": "0E 11 11 0E 11 11 0E", "9": "0E 11 11 0F 01 02 0C",
    "!": "04 04 04 04 04 00 04", "?": "0E 11 01 02 04 00 04", ".": "00 00 00 00 00 0C 0C",
    "-": "00 00 00 1F 00 00 00", "/": "01 01 02 04 08 10 10", " ": "00 00 00 00 00 00 00",
    "<": "02 04 08 10 08 04 02", ">": "08 04 02 01 02 04 08", "+": "00 04 04 1F 04 04 00",
    "_": "00 00 00 00 00 00 1F", ":": "00 0C 0C 00 0C 0C 00", "*": "00 15 0E 1F 0E 15 00",
}


def colour(value):
    value = list(value)
    return bytes(value + [255] * (4 - len(value)))


class Canvas:
    def __init__(self, width, height):
        self.width, self.height = width, height
        self.pixels = bytearray(width * height * 4)

    def rect(self, x, y, w, h, rgba):
        x0, y0 = max(0, int(x)), max(0, int(y))
        x1, y1 = min(self.width, int(x + w)), min(self.height, int(y + h))
        if x1 <= x0:
            return
        row = rgba * (x1 - x0)
        for py in range(y0, y1):
            start = (py * self.width + x0) * 4
            self.pixels[start:start + len(row)] = row

    def circle(self, cx, cy, r, rgba):
        for py in range(int(cy - r), int(cy + r) + 1):
            half = r * r - (py + 0.5 - cy) ** 2
            if half > 0:
                span = math.sqrt(half)
                self.rect(round(cx - span), py, round(2 * span), 1, rgba)

    def text(self, x, y, scale, words, rgba):
        for i, letter in enumerate(words.upper()):
            rows = GLYPHS.get(letter, GLYPHS["?"]).split()
            for ry, bits in enumerate(rows):
                for rx in range(5):
                    if int(bits, 16) & (0x10 >> rx):
                        self.rect(x + (i * 6 + rx) * scale, y + ry * scale, scale, scale, rgba)

    def png(self):
        stride = self.width * 4
        raw = b"".join(b"\x00" + bytes(self.pixels[y * stride:(y + 1) * stride]) for y in range(self.height))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 6)) +
                chunk(b"IEND", b""))


def text_width(words, scale):
    return (len(words) * 6 - 1) * scale


def draw(canvas, ox, oy, design):
    """Draws one frame at (ox, oy): its shapes in order, frame pixels, y down."""
    w, h = design["size"]
    for shape in design.get("draw", []):
        kind, args = shape[0], shape[1:]
        if kind == "fill":
            canvas.rect(ox, oy, w, h, colour(args[0]))
        elif kind == "rect":
            x, y, rw, rh, c = args
            canvas.rect(ox + x, oy + y, rw, rh, colour(c))
        elif kind == "frame":
            t, c = args
            for x, y, rw, rh in ((0, 0, w, t), (0, h - t, w, t), (0, 0, t, h), (w - t, 0, t, h)):
                canvas.rect(ox + x, oy + y, rw, rh, colour(c))
        elif kind == "circle":
            cx, cy, r, c = args
            canvas.circle(ox + cx, oy + cy, r, colour(c))
        elif kind == "text":
            x, y, scale, words, c = args
            if x == "centre":
                x = (w - text_width(words, scale)) // 2
            canvas.text(ox + x, oy + y, scale, words, colour(c))
        else:
            raise SystemExit(f"make_demo_title: unknown shape {kind}")


def plain_design(name, design):
    """A frame with no shapes of its own: a tinted panel with its name, so a missing design shows."""
    w, h = design["size"]
    label = name[:-4] if name.endswith(".png") else name
    scale = max(1, min(3, (w - 4) // max(1, text_width(label, 1))))
    tint = design.get("colour", [120, 120, 160])
    return {"size": [w, h], "draw": [["fill", tint + [200]], ["frame", 2, [255, 255, 255]],
                                     ["text", "centre", max(2, (h - 7 * scale) // 2), scale, label,
                                      [255, 255, 255]]]}


def write_atlas(out, atlas_name, frames):
    """Shelf-packs the frames into one texture and writes the picture and its frames plist."""
    width = 2048
    placed, x, y, shelf = [], 0, 0, 0
    for name, design in frames.items():
        if "draw" not in design:
            design = plain_design(name, design)
        w, h = design["size"]
        if x + w > width:
            x, y, shelf = 0, y + shelf + 2, 0
        placed.append((name, x, y, design))
        x, shelf = x + w + 2, max(shelf, h)
    height = 1 << max(1, (y + shelf - 1).bit_length())
    canvas = Canvas(width, height)
    entries = {}
    for name, px, py, design in placed:
        draw(canvas, px, py, design)
        w, h = design["size"]
        entries[name] = {"frame": f"{{{{{px},{py}}},{{{w},{h}}}}}", "offset": "{0,0}", "rotated": False,
                         "sourceColorRect": f"{{{{0,0}},{{{w},{h}}}}}", "sourceSize": f"{{{w},{h}}}"}
    picture = os.path.basename(atlas_name) + ".png"
    write(os.path.join(out, atlas_name + ".png"), canvas.png())
    write_plist(os.path.join(out, atlas_name + ".plist"),
                {"frames": entries, "metadata": {"format": 2, "size": f"{{{width},{height}}}",
                                                 "textureFileName": picture}})


def tone(seed):
    """A short tone, 16-bit mono at 22050 Hz; its pitch follows the name so sounds differ."""
    rate, frames = 22050, 22050 // 6
    pitch = 440 * 2 ** ((seed % 24) / 12)
    samples = b"".join(struct.pack("<h", int(9000 * math.exp(-6 * i / frames) *
                                              math.sin(2 * math.pi * pitch * i / rate)))
                       for i in range(frames))
    return (b"RIFF" + struct.pack("<I", 36 + len(samples)) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, 1, 1, rate, rate * 2, 2, 16) + b"data" +
            struct.pack("<I", len(samples)) + samples)


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as file:
        file.write(data)


def write_plist(path, value):
    write(path, plistlib.dumps(value, sort_keys=True))


def main():
    if len(sys.argv) != 4:
        raise SystemExit("usage: make_demo_title.py SOURCE_DIR OUTPUT_DIR FONT_FILE")
    source, out, font = sys.argv[1:]
    data = os.path.join(source, "data")
    for folder, _, names in os.walk(data):
        for name in names:
            if name.endswith(".json"):
                with open(os.path.join(folder, name), encoding="utf-8") as file:
                    value = json.load(file)
                relative = os.path.relpath(os.path.join(folder, name[:-5] + ".plist"), data)
                write_plist(os.path.join(out, relative), value)
    with open(os.path.join(source, "art.json"), encoding="utf-8") as file:
        art = json.load(file)
    for atlas_name, frames in art["atlases"].items():
        write_atlas(out, atlas_name, frames)
    for name, design in art["images"].items():
        canvas = Canvas(*design["size"])
        draw(canvas, 0, 0, design if "draw" in design else plain_design(name, design))
        write(os.path.join(out, name), canvas.png())
    with open(os.path.join(source, "sounds.txt"), encoding="utf-8") as file:
        for line in file:
            name = line.split("#")[0].strip()
            if name:
                write(os.path.join(out, name), tone(zlib.crc32(name.encode())))
    for name in art["fonts"]:
        os.makedirs(os.path.dirname(os.path.join(out, name)), exist_ok=True)
        shutil.copyfile(font, os.path.join(out, name))
    write(os.path.join(out, "demo_title.stamp"), b"")


if __name__ == "__main__":
    main()
