#!/usr/bin/env python3
"""Plays the demo title's scripts in the headless runner and checks what they reach.

  check_demo.py playthrough RUNNER TITLE_DIR WORK_DIR [WxH]
  check_demo.py continue RUNNER TITLE_DIR WORK_DIR [WxH]

The window is 720x1280 (the runner's default) unless WxH is given. The playthrough checks every
state line of titles/demo/playthrough.txt (views, items, flags, the minigame count), the play
count on file, that every screenshot is a picture of the window's size that is not one flat
colour, and the pixels of the shots taken after each solved puzzle: what the puzzle uncovers is
drawn at once, the gold ball has left the item bar after the ending, the clear scene's confetti
falls across the screen. The continue check quits half-way, starts the runner again on the same
writable folder and expects CONTINUE to bring back the same view, items and flags.
"""
import json
import os
import plistlib
import shutil
import struct
import subprocess
import sys
import zlib
from itertools import accumulate

# The room's pictures are drawn at this size; the play scene fits them to the window's width.
ART_WIDTH, ART_HEIGHT = 720, 792
# The close-up's item pictures are drawn at this size.
ITEM_SIDE = 576
# What the play scene lays out by (the runner's stand-in Java side and its default density): the
# banner's height in points, the bars' least height per density unit, the density at 320 dpi.
BANNER, BAR_PER_DENSITY, DENSITY = 50, 40, 2
# A pixel matches a colour when no channel is further from it than this (edges are blended when
# the window is smaller than the art).
TOLERANCE = 12


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def run(runner, script, work, name, size):
    shots = os.path.join(work, "shots-" + name)
    os.makedirs(shots, exist_ok=True)
    command = [runner, "--writable", os.path.join(work, "writable"), "--shots", shots,
               "--size", "%dx%d" % size, "--script", script]
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    output = done.stdout.decode("utf-8", "replace")
    if done.returncode != 0:
        fail(f"{os.path.basename(script)} ended with {done.returncode}:\n{output[-3000:]}")
    states = [json.loads(line) for line in output.splitlines() if line.startswith('{"scenes"')]
    return states, shots


class Shot:
    """An 8-bit RGB or RGBA PNG whose rows are unfiltered when first read."""

    def __init__(self, path):
        self.name = os.path.basename(path)
        with open(path, "rb") as file:
            data = file.read()
        if data[:8] != b"\x89PNG\r\n\x1a\n":
            fail(f"{path} is no PNG")
        at, idat, header = 8, b"", None
        while at < len(data):
            length, kind = struct.unpack(">I4s", data[at:at + 8])
            body = data[at + 8:at + 8 + length]
            if kind == b"IHDR":
                header = struct.unpack(">IIBBBBB", body)
            elif kind == b"IDAT":
                idat += body
            at += 12 + length
        self.width, self.height, depth, colour_type = header[:4]
        if depth != 8 or colour_type not in (2, 6):
            fail(f"{path}: an unexpected PNG form {depth}/{colour_type}")
        self.step = 3 if colour_type == 2 else 4
        self.stride = self.width * self.step
        self.raw = zlib.decompress(idat)
        self.rows = {}

    def row(self, y):
        if y in self.rows:
            return self.rows[y]
        start = y * (self.stride + 1)
        kind, line = self.raw[start], bytearray(self.raw[start + 1:start + 1 + self.stride])
        step = self.step
        if kind == 1:
            # Each byte adds the one a pixel to its left: a running sum per channel.
            for c in range(step):
                line[c::step] = bytes(map((255).__and__, accumulate(line[c::step])))
        elif kind in (2, 3, 4):
            above = self.row(y - 1) if y > 0 else bytes(self.stride)
            for x in range(self.stride):
                a = line[x - step] if x >= step else 0
                b = above[x]
                c = above[x - step] if x >= step else 0
                if kind == 2:
                    line[x] = (line[x] + b) & 0xFF
                elif kind == 3:
                    line[x] = (line[x] + (a + b) // 2) & 0xFF
                else:
                    p = a + b - c
                    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                    line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        self.rows[y] = bytes(line)
        return self.rows[y]

    def share(self, box, colours):
        """The share of the pixels of box (x0, y0, x1, y1, screen pixels, y down) that match any
        of the colours."""
        x0, y0, x1, y1 = (max(0, round(v)) for v in box)
        x1, y1 = min(x1, self.width), min(y1, self.height)
        if x1 <= x0 or y1 <= y0:
            fail(f"{self.name}: the box {box} lies outside the picture")
        hits = 0
        for y in range(y0, y1):
            line = self.row(y)
            for x in range(x0, x1):
                pixel = line[x * self.step:x * self.step + 3]
                if any(all(abs(pixel[i] - c[i]) <= TOLERANCE for i in range(3)) for c in colours):
                    hits += 1
        return hits / ((x1 - x0) * (y1 - y0))

    def is_flat(self):
        first = self.row(0)[:3]
        return all(self.row(y)[x:x + 3] == first for y in range(self.height)
                   for x in range(0, self.stride, self.step))


def layout(width, height):
    """Where the room and the item bar lie in a screenshot (their tops, y down), as the play scene
    lays them out: the room fills the width, 1.1 widths tall, between two bars of one height over
    the bottom banner; when the bars would be lower than the density allows, the top banner gives
    way."""
    room = 1.1 * width
    bar = (height - 2 * BANNER - room) / 2
    if bar < DENSITY * BAR_PER_DENSITY:
        bar = (height - BANNER - room) / 2
    room_top = height - (BANNER + bar + room)
    return room_top, room_top - bar


def place(where, box, width, height):
    """A box given in the room's picture ("room"), the close-up's item picture ("closeup") or
    fractions of the window ("window"), or the whole item bar ("bar"), as screen pixels."""
    if where == "bar":
        room_top, bar_top = layout(width, height)
        return 0, bar_top, width, room_top
    x0, y0, x1, y1 = box
    if where == "room":
        top, scale = layout(width, height)[0], width / ART_WIDTH
        return x0 * scale, top + y0 * scale, x1 * scale, top + y1 * scale
    if where == "closeup":
        # The close-up's frame is 0.8 of the width, in the middle of the window.
        side = 0.8 * width
        left, top, scale = (width - side) / 2, (height - side) / 2, side / ITEM_SIDE
        return left + x0 * scale, top + y0 * scale, left + x1 * scale, top + y1 * scale
    return x0 * width, y0 * height, x1 * width, y1 * height


GOLD = (230, 180, 40)
# An item box that is not chosen is drawn at 120 of 255: its white plate over the black bar, its
# picture over the plate.
DIMMED_GOLD = tuple(round(c * 120 / 255 + 120 * (1 - 120 / 255)) for c in GOLD)
CONFETTI = [(0x36, 0x81, 0xa8), (0xdd, 0x76, 0x72), (0x1d, 0xa4, 0x81), (0x6d, 0xb1, 0x34),
            (0xf0, 0xa8, 0x5c), (0xd3, 0x14, 0x6c)]
# What each solved step shows, read in its screenshot: (shot, what, where, box, colours, the
# least share of the box's pixels in those colours, or a most share when "most").
PIXEL_CHECKS = [
    ("dials.png", "the hook the dials uncover",
     "room", (242, 590, 253, 640), [(200, 200, 210)], 0.6, "least"),
    ("desk.png", "the red ball the lamps uncover",
     "room", (340, 502, 380, 542), [(210, 30, 40)], 0.6, "least"),
    ("ornament.png", "the ornament the hook and the ball make",
     "closeup", (226, 134, 350, 168), [(240, 200, 60)], 0.8, "least"),
    ("puzzles.png", "the star on the box, with its *",
     "room", (586, 408, 614, 448), [(200, 120, 0)], 0.3, "least"),
    ("opened.png", "the gold ball in the opened box",
     "room", (525, 510, 555, 540), [GOLD], 0.7, "least"),
    ("ornamented.png", "the red ball hung on the tree, after leaving the tree and coming back",
     "room", (317, 395, 357, 425), [(210, 30, 40)], 0.6, "least"),
    ("minigame.png", "no gold ball in the item bar after the ending",
     "bar", None, [GOLD, DIMMED_GOLD], 0.001, "most"),
    ("clear.png", "confetti falling over the clear scene",
     "window", (0, 0.25, 1, 1), CONFETTI, 0.0005, "least"),
]


def check_pixels(shots, size):
    for shot_name, what, where, box, colours, bound, kind in PIXEL_CHECKS:
        shot = Shot(os.path.join(shots, shot_name))
        share = shot.share(place(where, box, *size), colours)
        if (kind == "least" and share < bound) or (kind == "most" and share > bound):
            fail(f"{shot_name}: {what}: {share:.4f} of the pixels in {where} box {box} match, "
                 f"expected {'at least' if kind == 'least' else 'at most'} {bound}")


def check_shots(shots, expected, size):
    names = sorted(os.listdir(shots))
    if names != sorted(expected):
        fail(f"screenshots {names}, expected {sorted(expected)}")
    for name in names:
        shot = Shot(os.path.join(shots, name))
        if (shot.width, shot.height) != size:
            fail(f"{name} is {shot.width}x{shot.height}, not the window's {size[0]}x{size[1]}")
        if shot.is_flat():
            fail(f"{name} is one flat colour")


def expect(states, index, what, **wanted):
    if index >= len(states):
        fail(f"no state line {index + 1} ({what}); there were {len(states)}")
    state = states[index]
    for key, value in wanted.items():
        got = state.get(key)
        if key == "hasFlags":
            if not set(value) <= set(state["flags"]):
                fail(f"state {index + 1} ({what}): flags {state['flags']} lack {value}")
        elif got != value:
            fail(f"state {index + 1} ({what}): {key} is {got}, expected {value}\n{json.dumps(state)}")


def playthrough(runner, title, work, size):
    states, shots = run(runner, os.path.join(title, "playthrough.txt"), work, "playthrough", size)
    expect(states, 0, "the title", nowBack=1, items=[], flags=[])
    expect(states, 1, "the how-to-play", otherFlags={"StartGame": 1})
    expect(states, 2, "the dials", nowBack=1, flags=[2], passcode="")
    expect(states, 3, "the hook", items=[1], flags=[2, 4], showingItemID=1)
    expect(states, 4, "the desk", nowBack=2, items=[1, 2], flags=[2, 3, 4, 5])
    expect(states, 5, "the ornament", items=[12], showingItemID=12)
    expect(states, 6, "the shelf's four puzzles", nowBack=4, items=[12], flags=[2, 3, 4, 5, 41, 42, 43, 44])
    expect(states, 7, "the keypad's box", nowBack=4, items=[12, 14], hasFlags=[6, 45], showingItemID=14)
    expect(states, 8, "the tree", nowBack=27, items=[12, 14])
    expect(states, 9, "the red ball hung", nowBack=27, items=[14], hasFlags=[34])
    expect(states, 10, "the clear scene", items=[], hasFlags=[34, 35], minigameCount=0)
    expect(states, 11, "the minigame", nowBack=1, items=[], hasFlags=[100], minigameCount=0)
    expect(states, 12, "one difference", hasFlags=[100, 101], minigameCount=1)
    expect(states, 13, "the minigame's clear", otherFlags={"MinigameCleared": 1, "StartGame": 1})
    expect(states, 14, "back on the title", nowBack=1, items=[], flags=[])
    if len(states) != 15:
        fail(f"{len(states)} state lines, expected 15")
    record = os.path.join(work, "writable", "Titles", "Tindlewick", "Datas", "titleRecordData.plist")
    with open(record, "rb") as file:
        count = plistlib.load(file).get("recordplaycount")
    if count != 2:
        fail(f"the play count is {count}, expected 2 (the launch and the return to the title)")
    check_shots(shots, ["title.png", "opening.png", "howto.png", "hall.png", "door.png", "dials.png",
                        "hook.png", "desk.png", "ornament.png", "shelf.png", "puzzles.png", "opened.png",
                        "tree.png", "ornamented.png", "chain.png", "ending.png", "ending1.png", "clear.png",
                        "released.png", "minigame.png", "clear2.png", "offer.png", "review.png",
                        "title2.png"], size)
    check_pixels(shots, size)


def resume(runner, title, work, size):
    left, _ = run(runner, os.path.join(title, "midgame.txt"), work, "midgame", size)
    again, shots = run(runner, os.path.join(title, "continue.txt"), work, "continue", size)
    if len(left) != 1 or len(again) != 1:
        fail(f"state lines: {len(left)} before quitting, {len(again)} after; expected one each")
    before, after = left[0], again[0]
    expect(left, 0, "before quitting", nowBack=1, items=[1], flags=[2, 4])
    for key in ("nowBack", "items", "flags", "otherFlags"):
        if before[key] != after[key]:
            fail(f"after CONTINUE {key} is {after[key]}, before quitting it was {before[key]}")
    check_shots(shots, ["again.png", "continued.png"], size)


def main():
    if len(sys.argv) not in (5, 6) or sys.argv[1] not in ("playthrough", "continue"):
        fail("usage: check_demo.py playthrough|continue RUNNER TITLE_DIR WORK_DIR [WxH]")
    mode, runner, title, work = sys.argv[1:5]
    width, height = (int(n) for n in (sys.argv[5] if len(sys.argv) == 6 else "720x1280").split("x"))
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    (playthrough if mode == "playthrough" else resume)(runner, title, work, (width, height))
    shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
