"""Decodes a terrain link point file: records of 54 bytes, little-endian, by their first byte.

Prints one line per record: "H1 <version> <count> <north> <east> <elevation> <word>",
"H2 <north> <east> <elevation>" or "P <table> <word> <north> <east> <elevation> <length> <name>",
numbers with %.3f, the name's bytes as code page 1252. Fails on a short record, an unknown kind or
reserved bytes that are not zero."""
import struct
import sys

data = open(sys.argv[1], "rb").read()
if len(data) % 54:
    sys.exit("the file is %d bytes, not whole records of 54" % len(data))
for at in range(0, len(data), 54):
    r = data[at:at + 54]
    kind = r[0]
    if kind == 0:
        version, count, n, e, z, word = struct.unpack("<HIdddH", r[1:33])
        if any(r[33:]):
            sys.exit("reserved bytes of header record 1 are set")
        print("H1 %d %d %.3f %.3f %.3f %d" % (version, count, n, e, z, word))
    elif kind == 1:
        n, e, z = struct.unpack("<ddd", r[1:25])
        if any(r[25:]):
            sys.exit("reserved bytes of header record 2 are set")
        print("H2 %.3f %.3f %.3f" % (n, e, z))
    elif kind == 2:
        table, word, n, e, z, length = struct.unpack("<IIdddB", r[1:34])
        name = r[34:54].rstrip(b"\0").decode("cp1252")
        print("P %d %d %.3f %.3f %.3f %d %s" % (table, word, n, e, z, length, name))
    else:
        sys.exit("record %d has kind %d" % (at // 54, kind))
