"""Rewrites a ZIP so that its bytes depend on nothing but the files it holds:
the members in the order of their names, each with SOURCE_DATE_EPOCH as its
time and the mode a fresh checkout gives it, and no owner, access or change
time. Usage: canonical_zip.py ZIP"""
import os
import struct
import sys
import time
import zipfile

UNIX = 3


def canonical_member(member, epoch):
    canonical = zipfile.ZipInfo(member.filename, time.gmtime(epoch)[:6])
    canonical.create_system = UNIX
    if member.is_dir():
        canonical.external_attr = 0o40755 << 16 | 0x10
    else:
        executable = member.external_attr >> 16 & 0o111
        canonical.external_attr = (0o100755 if executable else 0o100644) << 16
        canonical.compress_type = zipfile.ZIP_DEFLATED
    # Info-ZIP's extended time stamp, modification time only: unzip then sets
    # the time exactly, where the DOS time would be read as local time.
    canonical.extra = struct.pack("<HHBI", 0x5455, 5, 1, epoch)
    return canonical


def main():
    path = sys.argv[1]
    epoch = int(os.environ["SOURCE_DATE_EPOCH"])
    with zipfile.ZipFile(path) as made:
        members = [(member, made.read(member)) for member in made.infolist()]
    members.sort(key=lambda pair: pair[0].filename)
    rewritten = path + ".canonical"
    with zipfile.ZipFile(rewritten, "w") as canonical:
        for member, data in members:
            canonical.writestr(canonical_member(member, epoch), data)
    os.replace(rewritten, path)


if __name__ == "__main__":
    main()
