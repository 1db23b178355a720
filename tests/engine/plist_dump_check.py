#!/usr/bin/env python3
"""Checks plist-dump against Python's plistlib.

  plist_dump_check.py PLIST_DUMP FIXTURE_FOLDER

Every fixture that plistlib reads must dump as JSON equal to plistlib's tree (dates as their
ISO text with "Z", data as base64, reals that are not finite as the texts "inf", "-inf" and
"nan", zeros with their sign); every fixture it refuses, and a missing file, must make
plist-dump exit 2 with a message.
"""
import base64
import datetime
import json
import math
import pathlib
import plistlib
import subprocess
import sys


def as_json_tree(value):
    if isinstance(value, dict):
        return {key: as_json_tree(item) for key, item in value.items()}
    if isinstance(value, list):
        return [as_json_tree(item) for item in value]
    if isinstance(value, datetime.datetime):
        return value.strftime("%Y-%m-%dT%H:%M:%SZ")
    if isinstance(value, bytes):
        return base64.b64encode(value).decode("ascii")
    if isinstance(value, float) and not math.isfinite(value):
        return "nan" if math.isnan(value) else "inf" if value > 0 else "-inf"
    return value


def same(a, b):
    # bool is an int in Python; keep true apart from 1.
    if type(a) is not type(b) and not (isinstance(a, (int, float)) and isinstance(b, (int, float))
                                       and not isinstance(a, bool) and not isinstance(b, bool)):
        return False
    if isinstance(a, dict):
        return a.keys() == b.keys() and all(same(a[k], b[k]) for k in a)
    if isinstance(a, list):
        return len(a) == len(b) and all(same(x, y) for x, y in zip(a, b))
    if isinstance(a, float) or isinstance(b, float):
        return (isinstance(a, float) and isinstance(b, float) and a == b
                and math.copysign(1, a) == math.copysign(1, b))
    return a == b


def main():
    dump, folder = sys.argv[1], pathlib.Path(sys.argv[2])
    failures = 0
    fixtures = sorted(folder.glob("*.plist"))
    for fixture in fixtures + [folder / "no-such-file.plist"]:
        run = subprocess.run([dump, str(fixture)], capture_output=True, text=True)
        try:
            expected = as_json_tree(plistlib.loads(fixture.read_bytes(), fmt=plistlib.FMT_XML))
            readable = isinstance(expected, (dict, list))
        except Exception:
            readable = False
        if not readable:
            if run.returncode != 2 or not run.stderr.strip() or run.stdout:
                print(f"{fixture.name}: expected exit 2 with a message, got {run.returncode}: {run.stdout!r}")
                failures += 1
            continue
        lines = run.stdout.splitlines()
        if run.returncode != 0 or len(lines) != 1:
            print(f"{fixture.name}: expected one line and exit 0, got {run.returncode}: {run.stdout!r}")
            failures += 1
            continue
        if not same(json.loads(lines[0]), expected):
            print(f"{fixture.name}: dump {lines[0]} differs from plistlib's {json.dumps(expected)}")
            failures += 1
        key_orders = []
        json.loads(lines[0], object_pairs_hook=lambda pairs: key_orders.append([p[0] for p in pairs]))
        for keys in key_orders:
            if keys != sorted(keys):
                print(f"{fixture.name}: keys not sorted: {keys}")
                failures += 1
    print(f"{len(fixtures) + 1} files checked, {failures} failures")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
