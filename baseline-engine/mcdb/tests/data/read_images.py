"""Prints the records of an observables database file (its ".d01" image) from their stored bytes.

An independent reading of the image offsets: every field is taken with struct at its offset.
"""
import sqlite3
import struct
import sys

SIZES = {10000: 322, 10011: 160, 10012: 16, 10013: 212, 10014: 64, 10015: 10}


def text(raw):
    return raw.split(b"\0", 1)[0].decode("latin-1")


def real(v):
    return repr(round(v, 6))


def main(path):
    db = sqlite3.connect("file:%s?mode=ro" % path, uri=True)
    for rtype, addresses, images in db.execute("SELECT type, addresses, images FROM record ORDER BY type, first"):
        size = SIZES.get(rtype)
        if not size:
            continue
        for k in range(len(addresses) // 4):
            b = images[k * size:(k + 1) * size]
            if rtype == 10011:
                (sid, r36) = struct.unpack_from("<ii", b, 0)
                file_id, occ, flags = struct.unpack_from("<iii", b, 28)
                kind = b[40]
                sw, sms, ew, ems = struct.unpack_from("<hIhI", b, 42)
                chain = struct.unpack_from("<i", b, 54)[0]
                spare9 = struct.unpack_from("<i", b, 80)[0]
                atype = struct.unpack_from("<H", b, 84)[0]
                hkind, height, method, computed = b[86], struct.unpack_from("<f", b, 88)[0], b[92], b[94]
                offs = struct.unpack_from("<3f", b, 96)
                box = struct.unpack_from("<6f", b, 108)
                v13, v28 = struct.unpack_from("<ii", b, 132)
                n14, n21, n29 = struct.unpack_from("<iii", b, 144)
                print("segment id=%d r36=%d point=%s file=%d occ=%d flags=%d kind=%d start=%d/%d end=%d/%d chain=%d "
                      "name=%s spare9=%d ant=%d/%d/%s/%d/%d/%s min=%s max=%s v13=%d v28=%d tagged=%d positions=%d "
                      "refs=%d" % (sid, r36, text(b[8:25]), file_id, occ, flags, kind, sw, sms, ew, ems, chain,
                                   text(b[58:79]), spare9, atype, hkind, real(height), method, computed,
                                   ",".join(real(o) for o in offs), ",".join(real(v) for v in box[0:3]),
                                   ",".join(real(v) for v in box[3:6]), v13, v28, n14, n21, n29))
            elif rtype == 10012:
                v = struct.unpack_from("<3h", b, 0)
                week, secs = struct.unpack_from("<hd", b, 6)
                print("tagged %d,%d,%d %d %s" % (v + (week, real(secs))))
            elif rtype == 10014:
                week, ms = struct.unpack_from("<hI", b, 0)
                vals = struct.unpack_from("<7d", b, 6)
                print("position %d %d %s %d %d" % (week, ms, " ".join(real(v) for v in vals), b[62], b[63]))
            elif rtype == 10015:
                print("solref %d %d %d" % struct.unpack_from("<iih", b, 0))
            elif rtype == 10013:
                point, flags, gcls = struct.unpack_from("<ihh", b, 0)
                given = struct.unpack_from("<7d", b, 8)
                scls = struct.unpack_from("<h", b, 64)[0]
                solved = struct.unpack_from("<7d", b, 66)
                value = struct.unpack_from("<h", b, 122)[0]
                print("station point=%d flags=%d given=%d:%s solved=%d:%s value=%d code=%s name=%s desc=%s "
                      "kind=%d flags=%d/%d" % (point, flags, gcls, ",".join(real(v) for v in given), scls,
                                               ",".join(real(v) for v in solved), value, text(b[124:133]),
                                               text(b[134:155]), text(b[156:207]), b[208], b[209], b[210]))
            elif rtype == 10000:
                start, end = struct.unpack_from("<dd", b, 256)
                fid, epochs, sw, ew, m1, m2 = struct.unpack_from("<IIhhII", b, 272)
                f1, f2 = b[292], b[293]
                i1, i2 = struct.unpack_from("<hh", b, 294)
                counters = struct.unpack_from("<5i", b, 298)
                flags = struct.unpack_from("<I", b, 318)[0]
                print("obsfile id=%d path=%s start=%d/%s end=%d/%s epochs=%d masks=%08x/%08x obs=%d/%d "
                      "intervals=%d/%d counters=%s flags=%d" % (fid, text(b[0:256]), sw, real(start), ew, real(end),
                                                                epochs, m1, m2, f1, f2, i1, i2,
                                                                ",".join(str(c) for c in counters), flags))


if __name__ == "__main__":
    main(sys.argv[1])
