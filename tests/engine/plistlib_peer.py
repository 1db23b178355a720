#!/usr/bin/env python3
"""Python's plistlib as a second reader and writer of our property lists.

  plistlib_peer.py write FILE   writes the sample tree with plistlib
  plistlib_peer.py check FILE   reads FILE with plistlib; exit 0 when it equals the sample tree
                                 without dates and data (our writer stores those as text)
  plistlib_peer.py text FILE OUT  reads FILE with plistlib and writes its "text" value as JSON
                                 into OUT
"""
import json
import datetime
import plistlib
import sys


def sample(with_dates_and_data):
    tree = {
        "text": "plain",
        "markup": "<a href=\"x\">&amp; 'q'</a>",
        "padded": "  two blanks  ",
        "blank": " ",
        "empty": "",
        "lines": "one\ntwo\tthree",
        "unicode": "\u3053\u3093\u306b\u3061\u306f \u00e9 \U0001F600",
        "\u30ad\u30fc": "unicode key",
        "zero": 0,
        "negative": -42,
        "largest": 2**63 - 1,
        "smallest": -(2**63),
        "past the largest": 2**63,
        "largest unsigned": 2**64 - 1,
        "epoch": 4102444800,
        "real": 0.1,
        "whole real": 2.0,
        "big real": 1e300,
        "negative real": -2.5e-7,
        "infinity": float("inf"),
        "negative infinity": float("-inf"),
        "yes": True,
        "no": False,
        "list": [1, "2", 3.5, False, [], {}],
        "empty list": [],
        "empty dict": {},
        "nested": {"inner": {"deep": [{"k": "v"}]}},
        "10": "sorted as text",
        "9": "after 10",
    }
    if with_dates_and_data:
        tree["date"] = datetime.datetime(2024, 3, 1, 12, 30, 5)
        tree["data"] = bytes(range(40))
    return tree


def main():
    command, path = sys.argv[1], sys.argv[2]
    if command == "write":
        with open(path, "wb") as stream:
            plistlib.dump(sample(True), stream, fmt=plistlib.FMT_XML, sort_keys=True)
        return 0
    if command == "text":
        with open(path, "rb") as stream:
            text = plistlib.load(stream, fmt=plistlib.FMT_XML)["text"]
        with open(sys.argv[3], "w") as out:
            out.write(json.dumps(text))
        return 0
    if command == "check":
        with open(path, "rb") as stream:
            read = plistlib.load(stream, fmt=plistlib.FMT_XML)
        expected = sample(False)
        if read == expected:
            return 0
        for key in sorted(set(read) | set(expected)):
            if read.get(key) != expected.get(key):
                print(f"{key!r}: read {read.get(key)!r}, expected {expected.get(key)!r}")
        return 1
    print(f"unknown command {command}", file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
