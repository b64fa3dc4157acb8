#!/usr/bin/python3
"""Writes the BRV jobs of the import tests into a folder, each with the rows the import must give.

Each job is written here item by item from a small survey, and NAME.expected holds what the
project must hold afterwards, computed here from the values as the job states them:

  point NAME NORTH EAST ELEVATION QUALITY   a grid coordinate (null: "-")
  setup STATION BACKSIGHT BEARING IH        a set-up (bearing of the backsight in radians, "-": none)
  obs STATION TARGET HZ V SD                an observation (radians: the horizontal angle from the
                                            backsight, the zenith angle after the curvature and
                                            refraction correction; metres): the two faces of a
                                            target make one observation of their mean angles
  stake NAME LENGTH DH                      a staked point's difference (horizontal length, height)
  offset NAME LINE STATION OFFSET DH        a station-and-offset row

Usage: make_brv_jobs.py FOLDER
"""
import math
import os
import sys

GON = math.pi / 200.0
K = 0.142
R = 6372000.0


def corrected(zenith, slope):
    return zenith - (1.0 - K) * slope / (2.0 * R)


class Job:
    def __init__(self, newline="\r\n"):
        self.lines = []
        self.expected = []
        self.newline = newline

    def items(self, *pairs):
        self.lines.append(" ".join("%d=%s" % p for p in pairs))

    def write(self, folder, name):
        with open(os.path.join(folder, name + ".brv"), "w", newline="", encoding="cp1252") as f:
            f.write("".join(line + self.newline for line in self.lines))
        with open(os.path.join(folder, name + ".expected"), "w") as f:
            for row in self.expected:
                f.write(row + "\n")


def stations(folder):
    """A station on a known point with one reference object, both faces to two points, a point of
    a code and a "P32" station whose face-two shot is reduced like the face-one shot."""
    j = Job()
    j.items((23, "1111"))
    j.items((56, "20"), (74, "1013"))
    j.items((2, "S1"), (3, "1.550"), (4, "STN"))
    j.items((37, "1000.000"), (38, "2000.000"), (39, "50.000"))
    j.expected.append("point S1 1000 2000 50 2")
    j.items((62, "R1"), (6, "1.300"))
    j.items((7, "0.0000"), (8, "100.0000"), (9, "100.000"), (17, "200.0000"), (18, "300.0000"))
    j.items((21, "100.0000"))
    j.items((37, "1000.000"), (38, "2100.000"), (39, "50.000"))
    j.expected.append("point R1 1000 2100 50 2")
    j.expected.append("setup S1 R1 %.12f 1.55" % (100 * GON))
    j.expected.append("obs S1 R1 %.12f %.12f 100" % (300 * GON, (corrected(100 * GON, 100.0) + 100 * GON) / 2))
    for name, hz, v, sd in (("P1", 50.0, 98.0, 42.5), ("P2", 150.0, 102.0, 17.25)):
        j.items((5, name), (4, "TREE"), (6, "1.500"))
        j.items((7, "%.4f" % hz), (8, "%.4f" % v), (9, "%.3f" % sd), (17, "%.4f" % (hz + 200)), (18, "%.4f" % (400 - v)))
        j.expected.append("obs S1 %s %.12f %.12f %s" % (name, ((hz - 100) % 400) * GON,
                                                        (corrected(v * GON, sd) + v * GON) / 2, sd))
    j.items((5, "CP9"), (4, "IRON PIN"), (37, "1010.500"), (38, "2020.250"))
    j.expected.append("point CP9 1010.5 2020.25 - 2")
    # "P32": instrument 1.6, target 1.3, height difference 5 over 12 m, on both faces.
    j.items((0, "P32"))
    j.items((61, "STATION"), (2, "S2"), (3, "1.600"))
    slope = math.hypot(12.0, 5.0 - 1.6 + 1.3)
    j.expected.append("setup S2 B - 1.6")
    for face, (hz, v) in enumerate(((0.0, 95.0), (200.0, 305.0))):
        items = (7, 8) if face == 0 else (17, 18)
        for label, name in (("BS", "B"), ("FS", "F")):
            j.items((61, label), (5, name), (6, "1.300"), (items[0], "%.4f" % (hz + 50 * (name == "F"))),
                    (items[1], "%.4f" % v), (49, "5.000"), (11, "12.000"))
    for name, hz in (("B", 0.0), ("F", 50.0)):
        j.expected.append("obs S2 %s %.12f %.12f %.6f" % (name, hz * GON, corrected(95 * GON, slope), slope))
    j.write(folder, "stations")


def stakeout(folder):
    """A staked point, and a straight reference line with a measured and a staked point; LF lines."""
    j = Job("\n")
    j.items((23, "1111"))
    j.items((5, "D1"), (40, "0.030"), (41, "-0.040"), (42, "0.010"))
    j.expected.append("stake D1 0.05 0.01")
    j.items((0, "P24"))
    j.items((0, "STRAIGHT"))
    j.items((0, "A"), (5, "L1"), (37, "500.000"), (38, "500.000"))
    j.items((0, "B"), (5, "L2"), (37, "600.000"), (38, "500.000"))
    j.expected.append("point L1 500 500 - 2")
    j.expected.append("point L2 600 500 - 2")
    j.items((0, "START: L1-L2"))
    j.items((0, "REFLINE MEAS."), (44, "MEAS"))
    j.items((5, "M1"), (72, "25.000"), (73, "-1.250"), (42, "0.100"))
    j.expected.append("offset M1 L1-L2 25 -1.25 0.1")
    j.items((0, "REFLINE SETOUT"))
    j.items((5, "M2"), (40, "0.300"), (41, "0.400"), (42, "-0.020"))
    j.expected.append("stake M2 0.5 -0.02")
    j.write(folder, "stakeout")


def broken(folder):
    """A point, then a line that is no item: the point stays, the rest is not read."""
    j = Job()
    j.items((5, "K1"), (37, "1.000"), (38, "2.000"), (39, "3.000"))
    j.expected.append("point K1 1 2 3 2")
    j.lines.append("this is not an item")
    j.items((5, "K2"), (37, "1.000"), (38, "2.000"))
    j.write(folder, "broken")


if __name__ == "__main__":
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    stations(folder)
    stakeout(folder)
    broken(folder)
