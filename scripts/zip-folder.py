#!/usr/bin/env python3
"""Zips a folder so that the same files give the same bytes whoever zips
them, wherever and whenever: the entries under NAME (the folder's own name
unless given) in sorted order, each dated SOURCE_DATE_EPOCH (in UTC) and
given mode 644 (a folder 755), whatever the file system's times, the umask
and the time zone say, and no extra fields.

Usage: SOURCE_DATE_EPOCH=... zip-folder.py FOLDER ZIP [NAME]"""
import os
import sys
import time
import zipfile

folder, target = sys.argv[1:3]
top = sys.argv[3] if len(sys.argv) > 3 else os.path.basename(os.path.normpath(folder))
epoch = os.environ.get("SOURCE_DATE_EPOCH")
if not epoch or not epoch.isdigit():
    sys.exit("zip-folder.py: SOURCE_DATE_EPOCH must be set to the release's time, in seconds")
# A zip's times are a DOS date, which starts in 1980.
stamp = time.gmtime(max(int(epoch), 315532800))[:6]

entries = []
for path, dirs, files in os.walk(folder):
    inside = os.path.relpath(path, folder)
    prefix = top + "/" if inside == "." else top + "/" + inside.replace(os.sep, "/") + "/"
    entries.append((prefix, None))
    entries += [(prefix + name, os.path.join(path, name)) for name in files]

with zipfile.ZipFile(target + ".tmp", "w") as z:
    for name, path in sorted(entries):
        info = zipfile.ZipInfo(name, stamp)
        info.create_system = 3
        if path is None:
            info.external_attr = (0o40755 << 16) | 0x10
            z.writestr(info, b"")
        else:
            info.external_attr = 0o100644 << 16
            info.compress_type = zipfile.ZIP_DEFLATED
            with open(path, "rb") as f:
                z.writestr(info, f.read(), compresslevel=9)
os.replace(target + ".tmp", target)
