#!/usr/bin/env python3
"""Writes a room fixture's atlas: one small grey PNG and a plist whose frames all cut it.

Usage: make_fixture_atlas.py OUT_DIR FRAMES_FILE
FRAMES_FILE lists one frame a line, "NAME" (the full view size, 100x110) or "NAME WxH".
"""
import struct
import sys
import zlib

WIDTH, HEIGHT = 100, 110


def png(width, height):
    row = b"\x00" + b"\x80\x80\x80\xff" * width
    raw = row * height
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def main():
    out, frames_file = sys.argv[1], sys.argv[2]
    entries = []
    for line in open(frames_file):
        parts = line.split()
        if not parts or parts[0].startswith("#"):
            continue
        w, h = (WIDTH, HEIGHT) if len(parts) == 1 else map(int, parts[1].split("x"))
        entries.append((parts[0], w, h))
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">',
             '<plist version="1.0">', "<dict>", "    <key>frames</key>", "    <dict>"]
    for name, w, h in entries:
        lines += [f"        <key>{name}</key>", "        <dict>",
                  f"            <key>frame</key><string>{{{{0,0}},{{{w},{h}}}}}</string>",
                  "            <key>offset</key><string>{0,0}</string>",
                  "            <key>rotated</key><false/>",
                  f"            <key>sourceColorRect</key><string>{{{{0,0}},{{{w},{h}}}}}</string>",
                  f"            <key>sourceSize</key><string>{{{w},{h}}}</string>", "        </dict>"]
    lines += ["    </dict>", "    <key>metadata</key>", "    <dict>",
              "        <key>format</key><integer>2</integer>",
              f"        <key>size</key><string>{{{WIDTH},{HEIGHT}}}</string>",
              "        <key>textureFileName</key><string>atlas0.png</string>", "    </dict>", "</dict>", "</plist>"]
    open(f"{out}/atlas0.plist", "w").write("\n".join(lines) + "\n")
    open(f"{out}/atlas0.png", "wb").write(png(WIDTH, HEIGHT))


main()
