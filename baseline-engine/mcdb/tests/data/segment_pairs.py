"""Brute-force overlaps of two files' segments, cut to the common epoch grid.

Reads lines "case K i1 i2 start end", "seg F ordinal start end flagged kind" (F 1 or 2) and prints
"pair K o1 o2 start end k1 k2" for every pair of unflagged segments whose spans, inside the
requested span, overlap (touching ends count), cut to the least common multiple of the two
intervals; a span the cut leaves starting after its end is left out.
"""
import math
import sys
from fractions import Fraction


def main(path):
    cases = []
    for line in open(path):
        f = line.split()
        if f[0] == "case":
            cases.append({"k": int(f[1]), "i": (int(f[2]), int(f[3])), "span": (Fraction(f[4]), Fraction(f[5])),
                          1: [], 2: []})
        else:
            cases[-1][int(f[1])].append((int(f[2]), Fraction(f[3]), Fraction(f[4]), f[5] == "1", int(f[6])))
    for c in cases:
        grid = c["i"][0] * c["i"][1] // math.gcd(*c["i"])
        rs, re = c["span"]
        for o1, s1, e1, x1, k1 in c[1]:
            if x1:
                continue
            cs, ce = max(s1, rs), min(e1, re)
            if cs > ce:
                continue
            for o2, s2, e2, x2, k2 in c[2]:
                if x2:
                    continue
                ps, pe = max(s2, cs), min(e2, ce)
                if ps > pe:
                    continue
                ps = math.ceil(ps / grid) * grid
                pe = math.floor(pe / grid) * grid
                if ps > pe:
                    continue
                print("pair %d %d %d %s %s %d %d" % (c["k"], o1, o2, float(ps), float(pe), k1, k2))


if __name__ == "__main__":
    main(sys.argv[1])
