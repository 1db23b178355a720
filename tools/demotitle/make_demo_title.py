#!/usr/bin/env python3
"""Builds the demo title's packaged data from its text sources.

  make_demo_title.py SOURCE_DIR OUTPUT_DIR FONT_FILE

SOURCE_DIR/data/**.json become property lists at the same place (.plist); SOURCE_DIR/art.json
names the atlases and whole pictures, each frame drawn from a few shapes and a label at the size
at which the game shows it in a 720 x 1280 window; SOURCE_DIR/sounds.txt names the sounds, each
written as a short tone (RIFF WAVE, which the mixer knows by its contents whatever the file's
name); the font is copied under every name the game asks for.

An atlas holds each frame trimmed to its drawn pixels (the frames plist keeps the untrimmed size
and the offset, as packing tools write them), packed into a texture no larger than the frames
need and at most 2048 on a side.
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

# The largest side of an atlas texture, which phones load whatever their driver.
ATLAS_SIDE = 2048
# Transparent pixels between packed frames, so a frame drawn smaller samples none of its
# neighbours.
GAP = 2


def colour(value):
    value = list(value)
    return bytes(value + [255] * (4 - len(value)))


TRANSPARENT = bytes(4)


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


class Canvas:
    """A picture of palette indexes: the shapes are flat colours, so a few dozen colours draw a
    whole atlas and its PNG has a byte a pixel, a quarter of what a decoder inflates for RGBA.
    Index 0 is the transparent colour every canvas starts with."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.colours = [TRANSPARENT]
        self.indexes = {TRANSPARENT: 0}
        self.pixels = bytearray(width * height)

    def ink(self, rgba):
        """The palette index of a colour; every colour without alpha is the transparent one."""
        if rgba[3] == 0:
            return 0
        if rgba not in self.indexes:
            if len(self.colours) == 256:
                raise SystemExit("make_demo_title: a picture of more than 256 colours")
            self.indexes[rgba] = len(self.colours)
            self.colours.append(rgba)
        return self.indexes[rgba]

    def rect(self, x, y, w, h, rgba):
        x0, y0 = max(0, int(x)), max(0, int(y))
        x1, y1 = min(self.width, int(x + w)), min(self.height, int(y + h))
        if x1 <= x0:
            return
        row = bytes([self.ink(rgba)]) * (x1 - x0)
        for py in range(y0, y1):
            start = py * self.width + x0
            self.pixels[start:start + len(row)] = row

    def circle(self, cx, cy, r, rgba):
        for py in range(int(cy - r), int(cy + r) + 1):
            half = r * r - (py + 0.5 - cy) ** 2
            if half > 0:
                span = math.sqrt(half)
                self.rect(round(cx - span), py, round(cx + span) - round(cx - span), 1, rgba)

    def text(self, x, y, scale, words, rgba):
        for i, letter in enumerate(words.upper()):
            rows = GLYPHS.get(letter, GLYPHS["?"]).split()
            for ry, bits in enumerate(rows):
                for rx in range(5):
                    if int(bits, 16) & (0x10 >> rx):
                        self.rect(x + (i * 6 + rx) * scale, y + ry * scale, scale, scale, rgba)

    def row(self, y):
        return self.pixels[y * self.width:(y + 1) * self.width]

    def drawn_box(self):
        """The smallest rectangle (x, y, w, h) that holds every pixel that is not transparent."""
        rows = [y for y in range(self.height) if self.row(y).strip(b"\0")]
        if not rows:
            return 0, 0, 1, 1
        left, right = self.width, 0
        for y in range(rows[0], rows[-1] + 1):
            line = self.row(y)
            kept = line.lstrip(b"\0")
            if kept:
                left = min(left, self.width - len(kept))
                right = max(right, len(line.rstrip(b"\0")))
        return left, rows[0], right - left, rows[-1] + 1 - rows[0]

    def paste(self, other, box, x, y):
        """Copies the rectangle `box` of another canvas to (x, y) of this one, in this one's
        palette."""
        table = bytes(self.ink(rgba) for rgba in other.colours) + bytes(256 - len(other.colours))
        bx, by, bw, bh = box
        for row in range(bh):
            source = (by + row) * other.width + bx
            target = (y + row) * self.width + x
            self.pixels[target:target + bw] = other.pixels[source:source + bw].translate(table)

    def png(self):
        """A palette PNG; the translucent colours' alphas go in its tRNS chunk, which lists the
        palette's first entries, so those come first."""
        order = sorted(range(len(self.colours)), key=lambda i: self.colours[i][3] == 255)
        table = bytearray(256)
        for new, old in enumerate(order):
            table[old] = new
        palette = [self.colours[i] for i in order]
        alphas = bytes(rgba[3] for rgba in palette if rgba[3] != 255)
        header = struct.pack(">IIBBBBB", self.width, self.height, 8, 3, 0, 0, 0)
        raw = b"".join(b"\x00" + self.row(y).translate(table) for y in range(self.height))
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) +
                chunk(b"PLTE", b"".join(rgba[:3] for rgba in palette)) +
                (chunk(b"tRNS", alphas) if alphas else b"") + chunk(b"IDAT", zlib.compress(raw, 6)) +
                chunk(b"IEND", b""))


def text_width(words, scale):
    return (len(words) * 6 - 1) * scale


def draw(canvas, design):
    """Draws one frame's shapes in order, in frame pixels, y down."""
    w, h = design["size"]
    for shape in design.get("draw", []):
        kind, args = shape[0], shape[1:]
        if kind == "fill":
            canvas.rect(0, 0, w, h, colour(args[0]))
        elif kind == "rect":
            x, y, rw, rh, c = args
            canvas.rect(x, y, rw, rh, colour(c))
        elif kind == "frame":
            t, c = args
            for x, y, rw, rh in ((0, 0, w, t), (0, h - t, w, t), (0, 0, t, h), (w - t, 0, t, h)):
                canvas.rect(x, y, rw, rh, colour(c))
        elif kind == "circle":
            cx, cy, r, c = args
            canvas.circle(cx, cy, r, colour(c))
        elif kind == "text":
            x, y, scale, words, c = args
            if x == "centre":
                x = (w - text_width(words, scale)) // 2
            canvas.text(x, y, scale, words, colour(c))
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


def drawn_frame(name, design):
    if "draw" not in design:
        design = plain_design(name, design)
    canvas = Canvas(*design["size"])
    draw(canvas, design)
    return canvas


def skyline(sizes, width):
    """Places each (w, h), in the order given, at the lowest spot of a strip `width` wide; answers
    the places and the height used, or None when a frame is wider than the strip."""
    line = [[0, 0, width]]  # the strip's top edge: runs of [x, y, length], left to right
    places = []
    for w, h in sizes:
        best = None
        for i, (x, _, _) in enumerate(line):
            if x + w > width:
                break
            top, covered, j = 0, 0, i
            while covered < w:
                top = max(top, line[j][1])
                covered += line[j][2]
                j += 1
            if best is None or top + h < best[0]:
                best = (top + h, x, top)
        if best is None:
            return None
        bottom, x, top = best
        places.append((x, top))
        # The run [x, x + w) now lies at `bottom`; the runs under it shrink or go.
        rest = []
        for rx, ry, rl in line:
            if rx + rl <= x or rx >= x + w:
                rest.append([rx, ry, rl])
                continue
            if rx < x:
                rest.append([rx, ry, x - rx])
            if rx + rl > x + w:
                rest.append([x + w, ry, rx + rl - x - w])
        rest.append([x, bottom, w])
        rest.sort()
        line = []
        for run in rest:
            if line and line[-1][1] == run[1]:
                line[-1][2] += run[2]
            else:
                line.append(run)
    return places, max(y + h for (_, y), (_, h) in zip(places, sizes)) if sizes else 0


def pack(sizes, side):
    """The smallest texture (width, height) and the places of the frames in it, trying strip widths
    from the widest frame to `side`; None when they do not fit a texture `side` on a side."""
    order = sorted(range(len(sizes)), key=lambda i: (-sizes[i][1], -sizes[i][0]))
    padded = [(sizes[i][0] + GAP, sizes[i][1] + GAP) for i in order]
    best = None
    for width in range(max(w for w, _ in padded), side + GAP + 1, 8):
        packed = skyline(padded, width)
        if packed is None:
            continue
        places, height = packed
        used_width = max(x + w for (x, _), (w, _) in zip(places, padded)) - GAP
        size = (used_width, height - GAP)
        if size[1] > side:
            continue
        if best is None or size[0] * size[1] < best[0][0] * best[0][1]:
            placed = [None] * len(sizes)
            for place, i in zip(places, order):
                placed[i] = place
            best = (size, placed)
    return best


def write_atlas(out, atlas_name, frames):
    """Trims and packs the frames into one texture and writes the picture and its frames plist."""
    drawn = [(name, drawn_frame(name, design)) for name, design in frames.items()]
    boxes = [canvas.drawn_box() for _, canvas in drawn]
    packed = pack([(w, h) for _, _, w, h in boxes], ATLAS_SIDE)
    if packed is None:
        raise SystemExit(f"make_demo_title: the frames of {atlas_name} do not fit "
                         f"{ATLAS_SIDE} x {ATLAS_SIDE}; draw some into another atlas")
    (width, height), places = packed
    atlas = Canvas(width, height)
    entries = {}
    for (name, canvas), box, (px, py) in zip(drawn, boxes, places):
        atlas.paste(canvas, box, px, py)
        bx, by, bw, bh = box
        w, h = canvas.width, canvas.height
        # The offset runs from the frame's centre to the drawn part's centre, y up.
        offset = (bx + bw / 2 - w / 2, h / 2 - by - bh / 2)
        entries[name] = {"frame": f"{{{{{px},{py}}},{{{bw},{bh}}}}}",
                         "offset": "{%g,%g}" % offset, "rotated": False,
                         "sourceColorRect": f"{{{{{bx},{by}}},{{{bw},{bh}}}}}", "sourceSize": f"{{{w},{h}}}"}
    picture = os.path.basename(atlas_name) + ".png"
    write(os.path.join(out, atlas_name + ".png"), atlas.png())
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


def check_atlas_count(catalogue, atlases):
    """The catalogue's first title names as many title atlases as the art draws."""
    drawn = sum(1 for name in atlases if name.startswith("sources/atlas"))
    named = catalogue["TitleInfo"][0].get("atlas")
    if named != drawn:
        raise SystemExit(f"make_demo_title: the catalogue's \"atlas\" is {named}, the art draws {drawn}")


def main():
    if len(sys.argv) != 4:
        raise SystemExit("usage: make_demo_title.py SOURCE_DIR OUTPUT_DIR FONT_FILE")
    source, out, font = sys.argv[1:]
    data = os.path.join(source, "data")
    catalogue = None
    for folder, _, names in os.walk(data):
        for name in names:
            if name.endswith(".json"):
                with open(os.path.join(folder, name), encoding="utf-8") as file:
                    value = json.load(file)
                relative = os.path.relpath(os.path.join(folder, name[:-5] + ".plist"), data)
                if relative == os.path.join("Version", "version.plist"):
                    catalogue = value
                write_plist(os.path.join(out, relative), value)
    with open(os.path.join(source, "art.json"), encoding="utf-8") as file:
        art = json.load(file)
    check_atlas_count(catalogue, art["atlases"])
    for atlas_name, frames in art["atlases"].items():
        write_atlas(out, atlas_name, frames)
    for name, design in art["images"].items():
        write(os.path.join(out, name), drawn_frame(name, design).png())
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
