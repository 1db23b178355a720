#!/usr/bin/env python3
"""title-install against Info-ZIP's unzip: title_install_check.py TITLE_INSTALL.

Well-formed archives (made by make_archives.py) must unpack to the same tree, byte for byte,
as `unzip -q` gives, and answer "true" with exit 0; hostile ones answer "false" with exit 1 and
leave the folder that they aim at from outside empty."""
import os
import subprocess
import sys
import tempfile

TOOL = sys.argv[1]
HERE = os.path.dirname(os.path.abspath(__file__))
WELL_FORMED = ["folders.zip", "nested.zip", "stored.zip", "noentries.zip", "zip64.zip"]
HOSTILE = ["corrupt.zip", "badcrc.zip", "lyingbomb.zip", "absolute.zip", "dotdot.zip", "backslash.zip",
           "drive.zip", "nul.zip", "link.zip", "fileoverfolder.zip", "zip64wrap.zip", "zip64past.zip"]


def tree(folder):
    found = {}
    for root, dirs, files in os.walk(folder):
        for name in dirs:
            found[os.path.relpath(os.path.join(root, name), folder) + "/"] = None
        for name in files:
            path = os.path.join(root, name)
            with open(path, "rb") as f:
                found[os.path.relpath(path, folder)] = f.read()
    return found


def install(archive, folder):
    run = subprocess.run([TOOL, archive, folder], capture_output=True, text=True, timeout=60)
    return run.returncode, run.stdout.strip()


def main():
    failures = []
    with tempfile.TemporaryDirectory() as sandbox:
        archives = os.path.join(sandbox, "archives")
        outside = os.path.join(sandbox, "outside")
        os.makedirs(archives)
        os.makedirs(outside)
        subprocess.run([sys.executable, os.path.join(HERE, "make_archives.py"), archives, outside], check=True)
        for name in WELL_FORMED:
            ours = os.path.join(sandbox, "ours", name)
            theirs = os.path.join(sandbox, "theirs", name)
            os.makedirs(theirs)
            answer = install(os.path.join(archives, name), ours)
            if answer != (0, "true"):
                failures.append(f"{name}: answered {answer}")
            subprocess.run(["unzip", "-q", os.path.join(archives, name), "-d", theirs], check=False, timeout=60)
            if tree(ours) != tree(theirs):
                failures.append(f"{name}: {sorted(tree(ours))} differs from unzip's {sorted(tree(theirs))}")
        for name in HOSTILE:
            folder = os.path.join(sandbox, "hostile", name, "out")
            answer = install(os.path.join(archives, name), folder)
            if answer != (1, "false"):
                failures.append(f"{name}: answered {answer}")
            beside = set(os.listdir(os.path.dirname(folder))) - {"out"}
            if beside or os.listdir(outside):
                failures.append(f"{name}: wrote outside its folder: {sorted(beside)} {os.listdir(outside)}")
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
