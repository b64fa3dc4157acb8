#!/usr/bin/python3
"""Packs and unpacks the records of the road files field by field, from the layouts of the file
formats, so that tests make their fixtures at run time and check what the program wrote.

    roadfiles.py pack KIND OUT < records.json     a JSON list of records, each a dict of fields
    roadfiles.py unpack KIND IN > records.json    the records of a file as such dicts
    roadfiles.py check KIND IN < records.json     exit 0 when the file holds exactly as many
                                                  records as given and each has the fields given
    roadfiles.py kinds KIND IN                    the kind byte of every record, one line

Each record dict has "kind" (its record kind) and the named fields of that kind; fields not
given are zero (texts empty). "raw" (hex) gives the whole record instead, for damaged files.
"""
import json
import struct
import sys

# Field tables: record kind -> list of (offset, struct code, name). Texts are ("s", n): a length
# byte then n characters in code page 1252.
NATXS = {
    "size": 84,
    0: [(1, "h", "version"), (3, "h", "sections"), (5, "d", "left"), (13, "d", "right"),
        (21, "d", "lowest"), (29, "d", "highest"), (37, "h", "field37"), (39, "B", "byte39")],
    1: [(1, "d", "station"), (9, "d", "value9"), (17, "d", "north"), (25, "d", "east"),
        (33, "d", "direction"), (41, "d", "left"), (49, "d", "right"), (57, "h", "sequence"),
        (59, "B", "flags")] + [(60 + 4 * i, "i", "field%d" % (60 + 4 * i)) for i in range(6)],
    2: [(1, "B", "surface"), (2, "d", "lowest"), (10, "d", "highest")],
    3: [(1, "d", "offset"), (9, "d", "height"), (17, "i", "id")],
    4: [(1, "d", "station"), (17, "d", "north"), (25, "d", "east"), (33, "B", "surface"),
        (34, "d", "height"), (42, "i", "id")],
}

def pair(offset, name):
    return [(offset, "d", name), (offset + 8, "d", name + "Shown")]


RVAL = {
    "size": 149,
    1: [(1, "h", "version"), (3, "B", "byte3"), (4, "h", "road"), (23, "h", "equations"), (25, "h", "strings")]
       + pair(27, "start") + pair(43, "end") + [(59, "d", "width1"), (67, "d", "width2")],
    2: [(1 + 2 * k, "h", "count%d" % k) for k in range(22)],
    3: [(1, "d", "trueStation"), (9, "d", "equationStation")],
    6: [(1, "h", "slot"), (3, ("s", 16), "name"), (20, "B", "type"), (21, "B", "fixed"), (22, "B", "ref51"),
        (23, "B", "superelevated"), (24, "B", "widened"), (25, "h", "horizontalReference"),
        (27, "h", "verticalReference")],
    10: [(1, "h", "string")] + pair(3, "start") + [(19, "d", "level"), (27, "d", "offset"), (35, "B", "part")],
    11: [(1, "h", "string")] + pair(3, "start") + [(19, "d", "level"), (27, "B", "transition"), (28, "d", "at28"),
                                                   (36, "d", "at36"), (44, "d", "at44"), (52, "d", "at52"),
                                                   (60, "d", "radius1"), (68, "d", "radius2")],
    12: [(1, "h", "string"), (3, "h", "position")] + pair(5, "station") +
        [(21, "d", "vipLevel"), (29, "d", "level"), (37, "B", "curve"), (38, "d", "gradeIn"), (54, "d", "gradeOut"),
         (70, "B", "plot"), (71, "d", "tableStation"), (79, "d", "tableHeight")],
    13: [(1, "h", "string"), (3, "B", "type")] + pair(4, "bvc") + [(20, "d", "bvcLevel")] + pair(28, "evc") +
        [(44, "d", "evcLevel"), (52, "B", "crest"), (77, "d", "gradeIn0"), (93, "d", "gradeOut0"), (109, "d", "length")],
    14: pair(1, "station") + [(17, "d", "level"), (25, "B", "type"), (26, "B", "clockwise"), (27, "B", "pivot"),
                              (28, "d", "superLeft"), (36, "d", "superRight"), (44, "d", "widenLeft"),
                              (52, "d", "widenRight"), (60, "d", "pivotValue")],
    16: [(1, "h", "string")] + pair(3, "station") +
        [(19, "d", "level"), (27, "B", "byte8"), (67, "d", "double52"), (75, "B", "byte103"), (119, "d", "double104"),
         (127, "h", "code112"), (129, "i", "value113"), (133, "i", "value117")],
    17: [(1, ("s", 50), "text")],
    18: [(1, "h", "sequence"), (3, "B", "flag")] + pair(4, "station") +
        [(20, "d", "north"), (28, "d", "east"), (36, "d", "bearing"), (44, "B", "part"), (45, "d", "radius"),
         (53, "d", "instantRadius"), (61, "B", "superelevated"), (63, "B", "pivot"), (64, "d", "superLeft"),
         (72, "d", "superRight"), (80, "d", "widenLeft"), (88, "d", "widenRight"), (96, "d", "pivotValue")],
    19: [(1, "h", "string"), (3, "d", "offset"), (11, "d", "level"), (19, "d", "grade"), (27, "B", "ref51"),
         (28, "B", "part"), (29, "B", "element"), (30, "B", "levelSource"), (31, ("s", 20), "leftTemplate"),
         (52, ("s", 20), "rightTemplate")],
    20: [(1, "h", "string"), (11, "d", "level")],
}

# DESXS: a section takes two records and a text four; "rec" gives the record's place in its
# kind (0 when not given), and the fields are those of that record.
DESXS = {
    "size": 61,
    "records": {1: 2, 6: 4},
    (0, 0): [(1, "h", "version"), (3, "h", "field3"), (5, "d", "ext1"), (13, "d", "ext2"), (21, "d", "ext3"),
             (29, "d", "ext4"), (37, "d", "field37"), (45, "B", "byte45"), (46, "h", "field46")],
    (1, 0): [(1, "d", "station"), (9, "d", "v9"), (17, "d", "v17"), (25, "d", "v25")],
    (1, 1): [(1, "d", "v33"), (9, "h", "sequence"), (11, "B", "byte43")] +
            [(12 + 4 * i, "i", "f%d" % (44 + 4 * i)) for i in range(6)],
    (2, 0): [(1, "d", "offset"), (9, "d", "level"), (17, ("s", 20), "name"), (38, "h", "side")],
    (3, 0): [(1, ("s", 20), "name")],
    (4, 0): [(1, "d", "offset"), (9, "d", "level"), (17, "i", "id")],
    (5, 0): [(1, "d", "offset"), (9, "d", "level"), (17, "i", "id")],
    (6, 0): [(1, "i", "a")],
    (6, 1): [(1, "i", "b")],
    (6, 2): [(1, ("s", 32), "text")],
    (6, 3): [(1, ("s", 32), "text2")],
}

# NATSU records carry no kind byte: a header, then each surface followed by as many definition
# records as its field at 183 says. Records are given with "type" instead of "kind".
NATSU = {
    "size": 185,
    "header": [(0, "h", "version"), (2, "h", "count")],
    "surface": [(0, ("s", 34), "name"), (35, "B", "number"), (36, "B", "place"), (37, ("s", 20), "material"),
                (58, "B", "default"), (59, "B", "line0"), (60, "B", "line1"), (61, "B", "lineStyle"),
                (62, "h", "linePattern"), (64, ("s", 15), "linePatternName"), (80, "i", "line80"),
                (84, "i", "line84"), (88, "B", "line88"), (89, "i", "line89"), (93, "i", "line93"),
                (97, "B", "line97"), (116, "B", "point0"), (183, "h", "definitions")],
    "definition": [(0, "d", "chainage"), (8, "B", "kind"), (9, "d", "value1"), (17, "d", "value2"),
                   (64, "h", "last")],
}

# RDEF: road model elements follow byte 0 unchanged, so element offset k is file offset k + 1.
# Kind 0 stands for the old superelevation records of a version-10 file (no kind byte of their own).
RDEF = {
    "size": 351,
    0: [(2, "B", "oldCount"), (43, "B", "old43"), (44, "d", "old44"), (52, "d", "old52"), (60, "d", "old60"),
        (68, "d", "old68"), (76, "d", "old76"), (93, "B", "oldPivot"), (94, "d", "old94")],
    1: [(1, "h", "version"), (3, "h", "road"), (5, ("s", 16), "name"), (22, "h", "strings"), (24, "h", "ranges"),
        (26, "h", "equations"), (28, "d", "start"), (36, "d", "end"), (44, "B", "stale"), (45, "h", "current"),
        (47, "h", "marked"), (49, "d", "value1"), (57, "d", "value2"), (65, "d", "value3"), (73, "d", "value4"),
        (81, "B", "byte81"), (82, "h", "supers")],
    2: [(1, "B", "a0"), (100, "B", "flag99"), (101, "B", "flag100"), (104, "h", "library"), (105, "B", "a104")],
    3: [(1, "B", "b0"), (101, "B", "b100"), (102, "B", "c0"), (202, "B", "c100")],
    4: [(1, "B", "d0"), (106, "B", "flag105"), (128, "B", "flag127"), (131, "B", "d130")],
    5: [(1, "B", "e0"), (121, "B", "e120")],
    6: [(1, "h", "file"), (3, ("s", 16), "name"), (20, "B", "type"), (21, "h", "href"), (23, "h", "vref"),
        (25, "B", "byte23"), (26, "i", "f24"), (30, "i", "f28"), (34, "B", "byte32"), (35, "B", "super"),
        (36, "B", "widened"), (37, "B", "byte43"), (38, "h", "horizontal"), (40, "h", "vertical"),
        (42, "h", "annotations"), (44, "h", "templates"), (46, "B", "b51"), (47, "B", "b52"), (48, "B", "b50"),
        (49, "B", "b53"), (50, "B", "b54"), (51, "B", "b55"), (52, ("s", 20), "text56"), (73, ("s", 16), "text77"),
        (90, "i", "f35"), (94, "i", "f39"), (98, "B", "style1"), (137, "B", "style2"), (139, "B", "style2b2"),
        (176, "B", "style3"), (215, "B", "style4b2"), (216, "B", "b253")],
    7: [(1, "h", "next"), (3, "h", "prev"), (5, "i", "f4"), (9, "i", "f8"), (25, "h", "string"), (27, "h", "position"),
        (29, "B", "ipkind"), (34, "d", "north"), (39, "h", "ref38"), (59, "h", "ref58"), (75, "d", "deflection"),
        (230, "i", "v229"), (231, "h", "oldSuper")],
    9: [(1, "B", "a0"), (177, "h", "next"), (179, "h", "prev")],
    10: [(2, "d", "station"), (63, "h", "next"), (65, "h", "prev")],
    11: [(1, "d", "r0"), (10, "h", "ref9"), (30, "h", "ref29")],
    12: [(1, "d", "q0"), (10, "h", "ref9")],
    13: [(1, "B", "s0"), (2, "B", "s1"), (3, "d", "d2"), (11, "d", "d10"), (19, "d", "d18"), (27, "d", "d26"),
         (35, "d", "d34"), (43, "B", "pivot"), (44, "d", "d43"), (52, "B", "s51"), (53, "i", "s52"), (57, "B", "s56")],
}

# Template libraries and their exchange files. The element data (166 bytes) by kind, at data
# offsets; each layout places it after its links: TEMPLA (178 bytes: int32 links A, B, C),
# TEMPLX (182: the links and the own record number), and the old layouts of versions 6 to 8,
# TEMPLA8 (168: int16 links) and TEMPLX8 (170), whose data part holds int16 numbers and the kind
# data four bytes earlier.
S20 = ("s", 20)
TEMPLATE_DATA = {
    0: [(30, "h", "version"), (32, "i", "count"), (36, S20, "library")],
    1: [(30, S20, "text"), (51, "d", "minOffset"), (59, "d", "minHeight"), (67, "d", "maxOffset"),
        (75, "d", "maxHeight")],
    2: [(30, S20, "surface"), (51, "B", "startType"), (52, "d", "startOffset"), (60, "d", "startHeight")],
    3: [(30, "B", "super"), (31, "B", "widen"), (32, "B", "method"), (33, "d", "v1"), (41, "d", "v2"),
        (49, "d", "v3"), (54, "d", "v54")],
    5: [(30, S20, "point")],
    6: [(30, "B", "fixedCut"), (31, "d", "cut"), (39, "d", "fill"), (47, S20, "code"), (68, S20, "cutFeature"),
        (89, S20, "fillFeature"), (110, "d", "ditch")],
    7: [(30, ("s", 90), "test")],
    8: [(30, S20, "target")],
    10: [(30, ("s", 64), "text"), (95, "B", "relative"), (156, "d", "rotation"), (164, "h", "decimals")],
    11: [],
}
TEMPLATE_DATA[4] = TEMPLATE_DATA[3]
TEMPLATE_DATA[9] = TEMPLATE_DATA[8]


def template_table(size, links, code, old):
    base = len(links) * (2 if old else 4)
    table = {"size": size, "kindAt": base + (25 if old else 29)}
    head = [(i * (2 if old else 4), code, name) for i, name in enumerate(links)]
    for kind, fields in TEMPLATE_DATA.items():
        own = [(base, S20, "name")]
        if kind != 0:
            own += [(base + 21, code, "number"), (base + (23 if old else 25), code, "owner")]
        body = []
        for offset, c, name in fields:
            if old and kind == 0:
                # The old header: version and count as int16 at 26 and 28, the name at 30.
                offset, c = {"version": (26, "h"), "count": (28, "h"), "library": (30, S20)}[name]
            elif old:
                offset -= 4
            if offset + (c[1] + 1 if isinstance(c, tuple) else struct.calcsize(c)) <= size - base:
                body.append((base + offset, c, name))
        table[kind] = head + own + body
    return table


TEMPLA = template_table(178, ["a", "b", "c"], "i", False)
TEMPLX = template_table(182, ["a", "b", "c", "own"], "i", False)
TEMPLA8 = template_table(168, ["a", "b", "c"], "h", True)
TEMPLX8 = template_table(170, ["a", "b", "c", "own"], "h", True)

# The small libraries: a header record, then items (records given with "type": "header" or "item").
S15 = ("s", 15)
MATLIB = {"size": 179, "header": [(0, "h", "version"), (2, "h", "zero")],
          "item": [(0, S20, "name"), (21, "d", "factor1"), (29, "d", "factor2"), (37, "d", "limitSlope"),
                   (58, "h", "symbol"), (60, S15, "symbolName")]}
DEQUAN = {"size": 158, "header": [(0, "h", "version"), (2, "h", "count")],
          "item": [(0, S20, "name"), (30, "B", "kind"), (31, "B", "unit")]}
DESURF = {"size": 146, "header": [(0, "h", "kind"), (2, "h", "count")],
          "item": [(0, S20, "name"), (23, "B", "style"), (24, "h", "symbol"), (26, S15, "symbolName"), (42, "i", "f42"),
                   (46, "i", "f46"), (50, "B", "b50"), (51, "i", "f51"), (55, "i", "f55"), (59, "B", "b59")]}
DEPNTS = {"size": 128, "header": [(0, "h", "kind"), (2, "h", "count")],
          "item": [(0, S20, "name"), (23, "B", "style"), (24, "h", "symbol"), (26, S15, "symbolName"), (42, "i", "f42"),
                   (46, "i", "f46"), (50, "B", "b50")]}

KINDS = {"NATXS": NATXS, "NATSU": NATSU, "RVAL": RVAL, "DESXS": DESXS, "RDEF": RDEF,
         "TEMPLA": TEMPLA, "TEMPLX": TEMPLX, "TEMPLA8": TEMPLA8, "TEMPLX8": TEMPLX8,
         "MATLIB": MATLIB, "DEQUAN": DEQUAN, "DESURF": DESURF, "DEPNTS": DEPNTS}


def record_types(table, data):
    """The field list of each record of a file, in order."""
    size = table["size"]
    n = len(data) // size
    if "records" in table:
        types = []
        i = 0
        while i < n:
            kind = data[i * size]
            for part in range(table["records"].get(kind, 1)):
                types.append((kind, part))
            i += table["records"].get(kind, 1)
        return types[:n]
    if "header" not in table:
        at = table.get("kindAt", 0)
        return [data[i * size + at] for i in range(n)]
    if "item" in table:
        return ["header" if i == 0 else "item" for i in range(n)]
    types = []
    pending = 0
    for i in range(n):
        if i == 0:
            types.append("header")
        elif pending > 0:
            types.append("definition")
            pending -= 1
        else:
            types.append("surface")
            pending = max(0, struct.unpack_from("<h", data, i * size + 183)[0])
    return types


def pack_record(table, rec):
    if "raw" in rec:
        raw = bytes.fromhex(rec["raw"])
        return raw
    size = table["size"]
    buf = bytearray(size)
    if "header" in table:
        kind = rec["type"]
    else:
        kind = rec["kind"]
        buf[table.get("kindAt", 0)] = kind
        if "records" in table:
            kind = (kind, rec.get("rec", 0))
    for offset, code, name in table.get(kind, []):
        if name not in rec:
            continue
        value = rec[name]
        if isinstance(code, tuple):
            data = value.encode("cp1252")[: code[1]]
            buf[offset] = len(data)
            buf[offset + 1: offset + 1 + len(data)] = data
        else:
            struct.pack_into("<" + code, buf, offset, value)
    return bytes(buf)


def unpack_record(table, data, kind):
    if isinstance(kind, tuple):
        rec = {"kind": kind[0], "rec": kind[1]}
    else:
        rec = {"type": kind} if isinstance(kind, str) else {"kind": kind}
    for offset, code, name in table.get(kind, []):
        if isinstance(code, tuple):
            n = min(data[offset], code[1])
            rec[name] = data[offset + 1: offset + 1 + n].decode("cp1252")
        else:
            rec[name] = struct.unpack_from("<" + code, data, offset)[0]
    return rec


def main(argv):
    if len(argv) != 4 or argv[1] not in ("pack", "unpack", "check", "kinds") or argv[2] not in KINDS:
        sys.stderr.write(__doc__)
        return 2
    table = KINDS[argv[2]]
    if argv[1] == "pack":
        records = json.load(sys.stdin)
        with open(argv[3], "wb") as f:
            for rec in records:
                f.write(pack_record(table, rec))
        return 0
    with open(argv[3], "rb") as f:
        data = f.read()
    size = table["size"]
    if len(data) % size:
        sys.stderr.write("file length %d is not a whole number of %d-byte records\n" % (len(data), size))
        return 1
    if argv[1] == "kinds":
        at = table.get("kindAt", 0)
        sys.stdout.write(" ".join(str(data[i + at]) for i in range(0, len(data), size)) + "\n")
        return 0
    types = record_types(table, data)
    out = [unpack_record(table, data[i * size: (i + 1) * size], t) for i, t in enumerate(types)]
    if argv[1] == "check":
        expected = json.load(sys.stdin)
        faults = []
        if len(expected) != len(out):
            faults.append("%d records, %d expected" % (len(out), len(expected)))
        for i, (want, got) in enumerate(zip(expected, out)):
            for name, value in want.items():
                if got.get(name) != value:
                    faults.append("record %d: %s is %r, %r expected" % (i, name, got.get(name), value))
        for f in faults:
            sys.stdout.write(f + "\n")
        return 1 if faults else 0
    json.dump(out, sys.stdout)
    sys.stdout.write("\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
