#!/usr/bin/env python3
"""Prints a Windows shortcut's (.lnk) target and working folder, one to a line, the way the
shell reads them: the target from the link's location info, the folder from its string data."""
import struct
import sys

HAS_ID_LIST, HAS_LINK_INFO, HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR = 1, 2, 4, 8, 16
HAS_ARGUMENTS, HAS_ICON_LOCATION, IS_UNICODE = 32, 64, 128


def read(path):
    data = open(path, "rb").read()
    if struct.unpack_from("<I", data, 0)[0] != 0x4C:
        sys.exit(f"{path}: not a shell link")
    flags = struct.unpack_from("<I", data, 0x14)[0]
    offset = 0x4C
    if flags & HAS_ID_LIST:
        offset += 2 + struct.unpack_from("<H", data, offset)[0]
    target = ""
    if flags & HAS_LINK_INFO:
        size, header_size, info_flags = struct.unpack_from("<III", data, offset)
        if info_flags & 1:  # a volume and a local base path
            base = struct.unpack_from("<I", data, offset + 16)[0]
            if header_size >= 0x24:
                unicode_base = struct.unpack_from("<I", data, offset + 28)[0]
                end = data.index(b"\0\0", offset + unicode_base)
                end += (end - offset - unicode_base) % 2
                target = data[offset + unicode_base:end].decode("utf-16-le")
            else:
                end = data.index(b"\0", offset + base)
                target = data[offset + base:end].decode("mbcs" if sys.platform == "win32" else "latin-1")
        offset += size
    strings = {}
    for flag in (HAS_NAME, HAS_RELATIVE_PATH, HAS_WORKING_DIR, HAS_ARGUMENTS, HAS_ICON_LOCATION):
        if flags & flag:
            count = struct.unpack_from("<H", data, offset)[0]
            offset += 2
            width = 2 if flags & IS_UNICODE else 1
            raw = data[offset:offset + count * width]
            # Some writers count the terminating NUL in.
            strings[flag] = raw.decode("utf-16-le" if width == 2 else "latin-1").rstrip("\0")
            offset += count * width
    return target, strings.get(HAS_WORKING_DIR, "")


if __name__ == "__main__":
    target, folder = read(sys.argv[1])
    print(target)
    print(folder)
