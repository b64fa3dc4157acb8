"""Prints the vector and solution records of an observables database file (its ".d01" image).

An independent reading of the solution image offsets: every field is taken with struct at its offset.
"""
import sqlite3
import struct
import sys

SIZES = {10004: 8, 10005: 228, 10006: 102}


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
            if rtype == 10004:
                print("vector %d %d" % struct.unpack_from("<ii", b, 0))
            elif rtype == 10005:
                sid, vid, f3, f4 = struct.unpack_from("<4i", b, 0)
                sw, sms, ew, ems = struct.unpack_from("<hIhI", b, 16)
                flags, stype, a = struct.unpack_from("<ihf", b, 28)
                bb = struct.unpack_from("<5h", b, 38)
                cc = struct.unpack_from("<7f", b, 48)
                d, e, f, g, h = struct.unpack_from("<hfihf", b, 76)
                n = struct.unpack_from("<h", b, 92)[0]
                u1 = list(b[94:100])
                u2 = list(b[100:106])
                v1 = struct.unpack_from("<6i", b, 106)
                v2 = struct.unpack_from("<6i", b, 130)
                v3 = struct.unpack_from("<6f", b, 154)
                i, j, kk, nb = struct.unpack_from("<hihh", b, 178)
                l = b[188]
                sats = list(b[190:190 + nb])
                nv, n9, n10 = struct.unpack_from("<3h", b, 222)
                print("solution id=%d vector=%d f3=%d f4=%d start=%d/%d end=%d/%d flags=%d type=%d A=%s B=%s C=%s "
                      "D=%d E=%s F=%d G=%d H=%s n=%d e0=%d/%d/%d/%d/%s e5=%d/%d/%d/%d/%s I=%d J=%d K=%d L=%d sats=%s "
                      "counts=%d/%d/%d" % (sid, vid, f3, f4, sw, sms, ew, ems, flags, stype, real(a),
                                           ",".join(str(x) for x in bb), ",".join(real(x) for x in cc), d, real(e),
                                           f, g, real(h), n, u1[0], u2[0], v1[0], v2[0], real(v3[0]), u1[5], u2[5],
                                           v1[5], v2[5], real(v3[5]), i, j, kk, l,
                                           ",".join(str(x) for x in sats), nv, n9, n10))
            elif rtype == 10006:
                fid, cls = struct.unpack_from("<ih", b, 0)
                xyz = struct.unpack_from("<3d", b, 6)
                cov = struct.unpack_from("<9d", b, 30)
                print("fileentry %d %d %s %s" % (fid, cls, ",".join(real(v) for v in xyz),
                                                 ",".join(repr(v) for v in cov)))


if __name__ == "__main__":
    main(sys.argv[1])
