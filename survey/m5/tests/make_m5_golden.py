#!/usr/bin/python3
"""Writes the golden M5 files of the writer tests into data/ (run once; the files are kept).

The points of the writer tests, in their order: name, code, north, east, elevation (None: none).
"""
import os

POINTS = [("1001", "tree", 5000.25, 3000.5, 100.125), ("1002", "", 5100.0, 3100.0, None),
          ("1003", "wall", None, None, 99.5)]

# Coordinate order: the identifiers of the first and second block and whether the first is east.
ORDERS = {0: ("X", "Y", True), 1: ("Y", "X", False), 2: ("N_", "E_", False), 3: ("E_", "N_", True),
          4: ("X", "Y", False), 5: ("Y", "X", True)}


def block(ident, value, unit):
    if value is None:
        return "%-2s %14s %-4s|" % ("", "", "")
    return "%-2s %14s %-4s|" % (ident, "%.3f" % value, unit)


def info(name, code, k200):
    field = [" "] * 27
    if k200:
        text = name[-12:].rjust(12)
        start = 16
        field[start - 1:start - 1 + 12] = text
        c = code[:5].ljust(5).upper()
        field[10:15] = c
    else:
        field[0:14] = name[-14:].ljust(14)
        field[14:27] = code[:13].ljust(13)
    return "".join(field)


def job(order, elevation, k200):
    first, second, east_first = ORDERS[order]
    lines = []
    for i, (name, code, n, e, z) in enumerate(POINTS, 1):
        address = "%05d" % i if k200 else "%5d" % i
        head = "For M5|Adr %5s|PI%1d %27s|" % (address, 1, info(name, code, k200))
        a, b = (e, n) if east_first else (n, e)
        lines.append(head + block(first, a, "m") + block(second, b, "m") + block(elevation, z, "m") + " \r\n")
    return "".join(lines)


def main():
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)), "data")
    os.makedirs(folder, exist_ok=True)
    for order in range(6):
        with open(os.path.join(folder, "writer_order%d.m5" % order), "w", newline="") as f:
            f.write(job(order, "El", False))
    with open(os.path.join(folder, "writer_z.m5"), "w", newline="") as f:
        f.write(job(2, "Z", False))
    with open(os.path.join(folder, "writer_k200.m5"), "w", newline="") as f:
        f.write(job(2, "Z", True))


if __name__ == "__main__":
    main()
