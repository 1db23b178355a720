#!/usr/bin/env python3
"""Writes the network tests' archives with Python's zipfile: make_archives.py FOLDER OUTSIDE.

OUTSIDE is a folder that no archive may write into; the absolute-name archive points there.
Some archives are patched after writing, where zipfile will not store what they need (a NUL in
a name, a wrong checksum, a size that lies)."""
import io
import os
import struct
import sys
import zipfile
import zlib

FOLDER = sys.argv[1]
OUTSIDE = os.path.realpath(sys.argv[2])


def archive(entries, method=zipfile.ZIP_DEFLATED):
    data = io.BytesIO()
    with zipfile.ZipFile(data, "w", method) as zf:
        for entry in entries:
            name, content = entry
            if isinstance(name, zipfile.ZipInfo):
                zf.writestr(name, content)
                continue
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
            info.compress_type = method
            info.external_attr = (0o40755 << 16) | 0x10 if name.endswith("/") else 0o644 << 16
            zf.writestr(info, content)
    return bytearray(data.getvalue())


def link(name, target):
    info = zipfile.ZipInfo(name, date_time=(2024, 1, 1, 0, 0, 0))
    info.create_system = 3
    info.external_attr = 0o120777 << 16
    return info, target.encode()


def save(name, data):
    with open(os.path.join(FOLDER, name), "wb") as f:
        f.write(data)


def patched(data, old, new):
    assert data.count(old) == 2, (old, data.count(old))
    return data.replace(old, new)


text = b"the quick brown fox " * 50
save("folders.zip", archive([("sub/", b""), ("sub/inner.txt", text), ("top.txt", b"top")]))
save("nested.zip", archive([("a/b/c/deep.txt", text), ("a/b/side.txt", b"side"), ("x/y.bin", bytes(range(256)))]))
save("stored.zip", archive([("plain/one.txt", b"one")], zipfile.ZIP_STORED))
save("noentries.zip", archive([]))
save("corrupt.zip", b"PK\x03\x04 this is not an archive at all" * 10)
save("absolute.zip", archive([(OUTSIDE + "/absolute.txt", b"x"), ("kept.txt", b"kept")]))
save("dotdot.zip", archive([("../dotdot.txt", b"x"), ("ok/../../dotdot2.txt", b"x"), ("kept.txt", b"kept")]))
save("backslash.zip", archive([("..\\backslash.txt", b"x"), ("kept.txt", b"kept")]))
save("drive.zip", archive([("C:drive.txt", b"x"), ("c:/drive2.txt", b"x"), ("kept.txt", b"kept")]))
save("nul.zip", patched(archive([("nulXname.txt", b"x"), ("kept.txt", b"kept")]), b"nulXname", b"nul\0name"))
save("link.zip", archive([link("escape", OUTSIDE), ("escape/through.txt", b"x"), ("kept.txt", b"kept")]))
save("bomb.zip", archive([("bomb.bin", b"\0" * (3 << 20))]))
save("bigentry.zip", archive([("zeros.bin", b"\0" * (32 << 20))]))
lying = archive([("small.bin", b"\0" * (3 << 20))])
save("lyingbomb.zip", patched(lying, struct.pack("<I", 3 << 20), struct.pack("<I", 100)))
crc = archive([("checked.txt", text)])
save("badcrc.zip", patched(crc, struct.pack("<I", zlib.crc32(text)), struct.pack("<I", zlib.crc32(b"other"))))
save("fileoverfolder.zip", archive([("clash", b"file"), ("clash/inner.txt", b"x")]))


def end_record(data):
    """The archive split before its end record, with the record's count and directory size."""
    end = data.rindex(b"PK\x05\x06")
    count, size, offset = struct.unpack_from("<HII", data, end + 10)
    return data[:end], data[end:], count, size, offset


def zip64(data):
    """The archive with a zip64 end record and its locator, as writers make them past 65535 entries."""
    body, end, count, size, offset = end_record(data)
    record = struct.pack("<IQHHIIQQQQ", 0x06064B50, 44, 45, 45, 0, 0, count, count, size, offset)
    locator = struct.pack("<IIQI", 0x07064B50, 0, len(body), 1)
    masked = end[:8] + struct.pack("<HHII", 0xFFFF, 0xFFFF, 0xFFFFFFFF, 0xFFFFFFFF) + end[20:]
    return body + record + locator + masked


def trailing_locator(data, offset):
    """A comment that holds a zip64 locator pointing at `offset` and an end record of its own:
    libzip takes the real end record before it; a reader that takes the last one meets the locator."""
    body, end, *_ = end_record(data)
    comment = struct.pack("<IIQI", 0x07064B50, 0, offset, 1) + end[:20] + b"\0\0"
    return body + end[:20] + struct.pack("<H", len(comment)) + comment


save("zip64.zip", zip64(archive([("sub/", b""), ("sub/inner.txt", text), ("top.txt", b"top")])))
small = archive([("a.txt", b"abc")], zipfile.ZIP_STORED)
save("zip64wrap.zip", trailing_locator(small, 2**64 - 16))  # 16 bytes before the archive
save("zip64past.zip", trailing_locator(small, 2**63))

# The cloud's storage objects, at their cloud paths below FOLDER (the test server's root).
import plistlib


def cloud(path, entries):
    os.makedirs(os.path.join(FOLDER, os.path.dirname(path)), exist_ok=True)
    save(path, archive(entries))


def catalogue(version):
    return plistlib.dumps({"AppInfo": {"VersionCode": version}, "TitleInfo": [{"file_name": "christmas"}]},
                          fmt=plistlib.FMT_XML)


PNG = bytes.fromhex("89504e470d0a1a0a0000000d4948445200000001000000010806000000")
cloud("Version/version_7.zip", [("version_7.plist", catalogue(7))])
cloud("Version/version_8.zip", [("other.plist", catalogue(8))])
cloud("Version/version_9.zip", [("version_9.plist", b"<plist><dict><key>broken")])
cloud("Icons/christmas.zip", [("christmas.png", PNG)])
cloud("Icons/guesthouse.zip", [("guesthouse.png", PNG)])
cloud("Titles/Christmas/christmas_resource_3.zip",
      [("christmas_resource_3/", b""), ("christmas_resource_3/back.png", PNG)])
