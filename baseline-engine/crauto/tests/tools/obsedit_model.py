#!/usr/bin/env python3
"""Closed-interval model of edited spans, for checking the engine's edit tables.

Input lines: "E sv a b" (edit [a, b]) or "R sv a b" (restore [a, b]), integer seconds, one
epoch interval of 1 s. Output: "sv start end" for every span left, by satellite and start.
"""
import sys


def edit(spans, a, b):
    if (a, b) in spans:
        return spans
    spans = sorted(spans + [(a, b)])
    merged = []
    for s, e in spans:
        if merged and s <= merged[-1][1]:
            merged[-1] = (merged[-1][0], max(merged[-1][1], e))
        else:
            merged.append((s, e))
    return merged


def restore(spans, a, b, dt=1):
    left = []
    for s, e in spans:
        if e < a or s > b:
            left.append((s, e))
            continue
        if s < a and s < a - dt:
            left.append((s, a - dt))
        if e > b and b + dt < e:
            left.append((b + dt, e))
    return sorted(left)


def main():
    slots = {}
    with open(sys.argv[1]) as f:
        for line in f:
            op, sv, a, b = line.split()
            sv, a, b = int(sv), int(a), int(b)
            spans = slots.get(sv, [])
            slots[sv] = edit(spans, a, b) if op == "E" else restore(spans, a, b)
    for sv in sorted(slots):
        for s, e in slots[sv]:
            print(sv, s, e)


if __name__ == "__main__":
    main()
