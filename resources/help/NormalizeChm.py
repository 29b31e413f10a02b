#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Sets the two compile times that the help compiler writes into a CHM file to zero, so that the
same pages always give the same file, byte for byte: the ITSF header's time stamp and the time
stamp record (code 10) of /#SYSTEM, which lies uncompressed in content section 0.

    NormalizeChm.py FILE
"""
import struct
import sys

ITSF_TIMESTAMP = 0x10
SYSTEM_TIMESTAMP_CODE = 10


def read_encint(data, pos):
    value = 0
    while True:
        byte = data[pos]
        pos += 1
        value = (value << 7) | (byte & 0x7F)
        if byte < 0x80:
            return value, pos


def directory_entries(data):
    """Yields (name, section, offset, length) of every entry of the file's PMGL chunks."""
    directory_offset = struct.unpack_from("<Q", data, 0x48)[0]
    if data[directory_offset:directory_offset + 4] != b"ITSP":
        raise ValueError("no ITSP directory header")
    header_length = struct.unpack_from("<I", data, directory_offset + 8)[0]
    chunk_size = struct.unpack_from("<I", data, directory_offset + 0x10)[0]
    chunk_count = struct.unpack_from("<I", data, directory_offset + 0x2C)[0]
    first_chunk = directory_offset + header_length
    for index in range(chunk_count):
        chunk = first_chunk + index * chunk_size
        if data[chunk:chunk + 4] != b"PMGL":
            continue
        free_space = struct.unpack_from("<I", data, chunk + 4)[0]
        pos, end = chunk + 0x14, chunk + chunk_size - free_space
        while pos < end:
            name_length, pos = read_encint(data, pos)
            name = data[pos:pos + name_length].decode("utf-8")
            pos += name_length
            section, pos = read_encint(data, pos)
            offset, pos = read_encint(data, pos)
            length, pos = read_encint(data, pos)
            yield name, section, offset, length


def normalize(data: bytearray):
    if data[:4] != b"ITSF":
        raise ValueError("not a CHM file")
    struct.pack_into(">I", data, ITSF_TIMESTAMP, 0)
    content_offset = struct.unpack_from("<Q", data, 0x58)[0]
    for name, section, offset, length in directory_entries(data):
        if name != "/#SYSTEM":
            continue
        if section != 0:
            raise ValueError("/#SYSTEM is not stored uncompressed")
        pos, end = content_offset + offset + 4, content_offset + offset + length  # after the version
        while pos + 4 <= end:
            code, size = struct.unpack_from("<HH", data, pos)
            if code == SYSTEM_TIMESTAMP_CODE:
                data[pos + 4:pos + 4 + size] = bytes(size)
            pos += 4 + size
        return
    raise ValueError("no /#SYSTEM in the file")


def main():
    with open(sys.argv[1], "r+b") as file:
        data = bytearray(file.read())
        normalize(data)
        file.seek(0)
        file.write(data)


if __name__ == "__main__":
    main()
