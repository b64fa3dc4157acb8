#!/usr/bin/python3
"""Independent packer of template element records (166 bytes: the 164-byte element and its word).

Each input line: a case name, then fields, each  FORM OFFSET VALUE  separated by ';':
  s OFFSET/ROOM TEXT  a length byte and the text, zero-filled to ROOM characters
  d OFFSET VALUE      little-endian IEEE double
  b OFFSET VALUE      one byte
  i OFFSET VALUE      little-endian int32
  h OFFSET VALUE      little-endian int16
Each output line: the case name and the record's bytes in hex. Unnamed bytes are 0.
"""
import struct
import sys

for line in sys.stdin:
    line = line.rstrip("\n")
    if not line.strip():
        continue
    name, _, rest = line.partition(" ")
    rec = bytearray(166)
    for field in filter(None, (f.strip() for f in rest.split(";"))):
        form, _, arg = field.partition(" ")
        where, _, value = arg.partition(" ")
        if form == "s":
            off, room = (int(x) for x in where.split("/"))
            text = value.encode("cp1252")
            assert len(text) <= room
            rec[off:off + room + 1] = bytes([len(text)]) + text + bytes(room - len(text))
        else:
            off = int(where)
            fmt = {"d": "<d", "b": "<B", "i": "<i", "h": "<h"}[form]
            data = struct.pack(fmt, float(value) if form == "d" else int(value))
            rec[off:off + len(data)] = data
    assert len(rec) == 166
    print(name, rec.hex())
