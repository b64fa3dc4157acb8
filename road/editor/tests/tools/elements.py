#!/usr/bin/python3
"""Independent oracle for horizontal element chains.

Each input line: n0 e0 heading count, then count triples  length k0 k1
(an element of that length whose curvature runs linearly from k0 to k1; positive turns right).
Each output line: for every element its end north, end east and end heading, then, for an element
of constant non-zero curvature, its centre north and east (else nan nan).
The heading is the integral of the curvature; north and east are the integrals of its cosine and
sine, by adaptive quadrature.
"""
import math
import sys

from scipy.integrate import quad


def element(n, e, th, length, k0, k1):
    def heading(s):
        return th + k0 * s + (k1 - k0) * s * s / (2 * length) if length > 0 else th

    dn = quad(lambda s: math.cos(heading(s)), 0, length, epsabs=1e-12, epsrel=1e-12, limit=200)[0]
    de = quad(lambda s: math.sin(heading(s)), 0, length, epsabs=1e-12, epsrel=1e-12, limit=200)[0]
    return n + dn, e + de, heading(length)


for line in sys.stdin:
    v = [float(x) for x in line.split()]
    if not v:
        continue
    n, e, th, count = v[0], v[1], v[2], int(v[3])
    out = []
    for i in range(count):
        length, k0, k1 = v[4 + 3 * i: 7 + 3 * i]
        n, e, th = element(n, e, th, length, k0, k1)
        if k0 == k1 and k0 != 0:
            r = 1 / k0
            cn, ce = n + r * math.cos(th + math.pi / 2), e + r * math.sin(th + math.pi / 2)
        else:
            cn, ce = float("nan"), float("nan")
        out += [n, e, th % (2 * math.pi), cn, ce]
    print(" ".join("%.10f" % x for x in out))
