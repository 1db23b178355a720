#!/usr/bin/env python3
"""Plays the demo title's scripts in the headless runner and checks what they reach.

  check_demo.py playthrough RUNNER TITLE_DIR WORK_DIR
  check_demo.py continue RUNNER TITLE_DIR WORK_DIR

The playthrough checks every state line of titles/demo/playthrough.txt (views, items, flags, the
minigame count), the play count on file, and that every screenshot is a picture of the window's
size that is not one flat colour. The continue check quits half-way, starts the runner again on
the same writable folder and expects CONTINUE to bring back the same view, items and flags.
"""
import json
import os
import plistlib
import shutil
import struct
import subprocess
import sys
import zlib

WIDTH, HEIGHT = 360, 640


def run(runner, script, work, name):
    shots = os.path.join(work, "shots-" + name)
    os.makedirs(shots, exist_ok=True)
    command = [runner, "--writable", os.path.join(work, "writable"), "--shots", shots,
               "--size", f"{WIDTH}x{HEIGHT}", "--script", script]
    done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=600)
    output = done.stdout.decode("utf-8", "replace")
    if done.returncode != 0:
        fail(f"{os.path.basename(script)} ended with {done.returncode}:\n{output[-3000:]}")
    states = [json.loads(line) for line in output.splitlines() if line.startswith('{"scenes"')]
    return states, shots


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def pixels(path):
    """The rows of an 8-bit RGB or RGBA PNG, unfiltered."""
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
    width, height, depth, colour_type = header[:4]
    if depth != 8 or colour_type not in (2, 6):
        fail(f"{path}: an unexpected PNG form {depth}/{colour_type}")
    step = 3 if colour_type == 2 else 4
    raw, stride = zlib.decompress(idat), width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - step] if x >= step else 0
            b = previous[x]
            c = previous[x - step] if x >= step else 0
            if kind == 1:
                line[x] = (line[x] + a) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + b) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 0xFF
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows, step


def check_shots(shots, expected):
    names = sorted(os.listdir(shots))
    if names != sorted(expected):
        fail(f"screenshots {names}, expected {sorted(expected)}")
    for name in names:
        width, height, rows, step = pixels(os.path.join(shots, name))
        if (width, height) != (WIDTH, HEIGHT):
            fail(f"{name} is {width}x{height}, not the window's {WIDTH}x{HEIGHT}")
        first = rows[0][:3]
        if all(row[x:x + 3] == first for row in rows for x in range(0, len(row), step)):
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


def playthrough(runner, title, work):
    states, shots = run(runner, os.path.join(title, "playthrough.txt"), work, "playthrough")
    expect(states, 0, "the title", nowBack=1, items=[], flags=[])
    expect(states, 1, "the how-to-play", otherFlags={"StartGame": 1})
    expect(states, 2, "the dials", nowBack=1, flags=[2], passcode="312")
    expect(states, 3, "the hook", items=[1], flags=[2, 4], showingItemID=1)
    expect(states, 4, "the desk", nowBack=2, items=[1, 2], flags=[2, 3, 4, 5])
    expect(states, 5, "the ornament", items=[3], showingItemID=3)
    expect(states, 6, "the shelf's four puzzles", nowBack=4, items=[3], flags=[2, 3, 4, 5, 41, 42, 43, 44])
    expect(states, 7, "the keypad's box", nowBack=4, items=[3, 4], hasFlags=[6, 45], showingItemID=4)
    expect(states, 8, "the tree", nowBack=27, items=[3, 4])
    expect(states, 9, "the red ball hung", items=[4], hasFlags=[34])
    expect(states, 10, "the clear scene", hasFlags=[34, 35], minigameCount=0)
    expect(states, 11, "the minigame", nowBack=1, hasFlags=[100], minigameCount=0)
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
    check_shots(shots, ["title.png", "opening.png", "howto.png", "hall.png", "door.png", "dials.png", "hook.png",
                        "desk.png", "ornament.png", "shelf.png", "puzzles.png", "opened.png", "tree.png", "chain.png", "ending.png", "ending1.png",
                        "clear.png", "released.png", "minigame.png", "clear2.png", "offer.png",
                        "review.png", "title2.png"])


def resume(runner, title, work):
    left, _ = run(runner, os.path.join(title, "midgame.txt"), work, "midgame")
    again, shots = run(runner, os.path.join(title, "continue.txt"), work, "continue")
    if len(left) != 1 or len(again) != 1:
        fail(f"state lines: {len(left)} before quitting, {len(again)} after; expected one each")
    before, after = left[0], again[0]
    expect(left, 0, "before quitting", nowBack=1, items=[1], flags=[2, 4])
    for key in ("nowBack", "items", "flags", "otherFlags"):
        if before[key] != after[key]:
            fail(f"after CONTINUE {key} is {after[key]}, before quitting it was {before[key]}")
    check_shots(shots, ["again.png", "continued.png"])


def main():
    if len(sys.argv) != 5 or sys.argv[1] not in ("playthrough", "continue"):
        fail("usage: check_demo.py playthrough|continue RUNNER TITLE_DIR WORK_DIR")
    mode, runner, title, work = sys.argv[1:]
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    (playthrough if mode == "playthrough" else resume)(runner, title, work)
    shutil.rmtree(work, ignore_errors=True)
    print("ok")


if __name__ == "__main__":
    main()
