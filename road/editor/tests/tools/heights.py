#!/usr/bin/python3
"""Oracle of a line's height through a chain of parent lines.

Input line: station base_height n, then per level from the base upwards:
  offset s1 s2 v1 v2 mode
Output: the height of the topmost line, the grade of each level interpolated by numpy.interp.
"""
import sys

import numpy as np

for line in sys.stdin:
    f = [float(v) for v in line.split()]
    if not f:
        continue
    x, h, n = f[0], f[1], int(f[2])
    prev_offset = 0.0
    levels = [f[3 + 6 * i:9 + 6 * i] for i in range(n)]
    for i, (offset, s1, s2, v1, v2, mode) in enumerate(levels):
        if i == 0:
            prev_offset = offset
            continue
        g = float(np.interp(x, [s1, s2], [v1, v2]))
        d = abs(offset - prev_offset)
        if mode == 0:
            h = h + d * g / 100
        elif mode == 1:
            h = h + d / g
        else:
            h = h + g
        prev_offset = offset
    print(repr(h))
