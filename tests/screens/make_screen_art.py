#!/usr/bin/env python3
"""Writes the screens' art into the fixture title: the app-wide atlas gameAtlas0 (one PNG whose
frames are coloured blocks of the sizes the layouts are checked with) and the share buttons and the switch.

Usage: make_screen_art.py FIXTURE_TITLE_DIR
"""
import struct
import sys
import zlib

# name, width, height, colour (r, g, b)
FRAMES = [
    ("logo.png", 300, 100, (200, 40, 40)),
    ("loading.png", 40, 40, (90, 90, 90)),
    ("room_image.png", 300, 400, (40, 120, 200)),
    ("room_image_1.png", 300, 400, (40, 160, 120)),
    ("title.png", 240, 60, (240, 200, 40)),
    ("menu.png", 50, 50, (250, 250, 250)),
    ("left_arrow.png", 50, 50, (220, 220, 220)),
    ("center_arrow.png", 50, 50, (200, 200, 200)),
    ("right_arrow.png", 50, 50, (180, 180, 180)),
    ("backButton.png", 50, 50, (160, 60, 160)),
    ("hint.png", 80, 80, (60, 160, 60)),
    ("help.png", 80, 80, (60, 60, 160)),
    ("close.png", 30, 30, (160, 30, 30)),
    ("finger_0.png", 100, 100, (250, 180, 150)),
    ("finger_1.png", 100, 100, (250, 170, 140)),
    ("description_hint.png", 100, 100, (150, 250, 180)),
    ("mirrowvale.png", 100, 100, (120, 80, 40)),
    ("item_key.png", 40, 40, (250, 220, 0)),
    ("item_battery.png", 40, 40, (0, 200, 0)),
    ("item_remote.png", 40, 40, (0, 0, 200)),
    ("item_lens.png", 40, 40, (0, 200, 200)),
    ("item_remote_on.png", 40, 40, (200, 0, 200)),
]
# Whole image files: the share buttons and the switch's track and knob.
IMAGES = [("twitter.png", 32, 32, (29, 161, 242)), ("facebook.png", 32, 32, (59, 89, 152)),
          ("line.png", 32, 32, (0, 185, 0)), ("switchBack.png", 60, 30, (255, 255, 255)),
          ("thumb.png", 30, 30, (250, 250, 250))]


def png(width, height, pixel_at):
    rows = []
    for y in range(height):
        rows.append(b"\x00" + b"".join(bytes(pixel_at(x, y)) + b"\xff" for x in range(width)))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(b"".join(rows), 9)) +
            chunk(b"IEND", b""))


def main():
    out = sys.argv[1]
    # The frames stand side by side in one row of the texture.
    placed, x = [], 0
    for name, w, h, colour in FRAMES:
        placed.append((name, x, w, h, colour))
        x += w
    width, height = x, max(h for _, _, h, _ in FRAMES)

    def pixel_at(px, py):
        for _, left, w, h, colour in placed:
            if left <= px < left + w:
                return colour if py < h else (0, 0, 0)
        return (0, 0, 0)

    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>", "    <key>frames</key>", "    <dict>"]
    for name, left, w, h, _ in placed:
        lines += [f"        <key>{name}</key>", "        <dict>",
                  f"            <key>frame</key><string>{{{{{left},0}},{{{w},{h}}}}}</string>",
                  "            <key>offset</key><string>{0,0}</string>",
                  "            <key>rotated</key><false/>",
                  f"            <key>sourceColorRect</key><string>{{{{0,0}},{{{w},{h}}}}}</string>",
                  f"            <key>sourceSize</key><string>{{{w},{h}}}</string>", "        </dict>"]
    lines += ["    </dict>", "    <key>metadata</key>", "    <dict>",
              "        <key>format</key><integer>2</integer>",
              f"        <key>size</key><string>{{{width},{height}}}</string>",
              "        <key>textureFileName</key><string>gameAtlas0.png</string>", "    </dict>", "</dict>",
              "</plist>"]
    open(f"{out}/gameAtlas0.plist", "w").write("\n".join(lines) + "\n")
    open(f"{out}/gameAtlas0.png", "wb").write(png(width, height, pixel_at))
    for name, w, h, colour in IMAGES:
        open(f"{out}/{name}", "wb").write(png(w, h, lambda px, py, c=colour: c))


main()
