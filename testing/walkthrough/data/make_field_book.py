#!/usr/bin/python3
# Writes field_book.sdr: a traverse book as a total station writes it. Four set-ups on the stations
# 1 to 4: station 1 keyed at 0/0/0, the others keyed in the book; each set-up backsights the
# station before it (the first sights 2). Between stations the instrument measures slope distance,
# zenith angle and horizontal circle (1-2, 2-1, 2-3, 3-2, 4-3), and from 3 the circle and zenith
# angle to 4; every other shot is a side shot of horizontal circle and zenith angle only, without a
# distance, as a book of directions to marks and corners has them. The observations carry small
# errors of their own (a few millimetres and seconds, fixed here), so that an adjustment has
# residuals to show. field_book.truth lists the stations' true positions (name north east elevation).
#   /usr/bin/python3 make_field_book.py   (writes the files beside itself)
import math
import os

here = os.path.dirname(os.path.abspath(__file__))

STATIONS = {"1": (0.0, 0.0, 0.0), "2": (69.303, 137.031, 0.717), "3": (151.820, 231.455, 1.962),
            "4": (248.602, 196.117, 2.894)}
# The set-ups: station, instrument height, backsight, target height of the station shots.
SETUPS = [("1", 1.520, "2", 1.600), ("2", 1.480, "1", 1.600), ("3", 1.550, "2", 1.600), ("4", 1.500, "3", 1.600)]
# Shots between stations: (set-up station, target, with a distance), with the book's errors of
# distance (m), zenith angle and circle (seconds).
STATION_SHOTS = [("1", "2", True, 0.002, 3.0, 0.0), ("2", "1", True, -0.001, -4.0, 0.0),
                 ("2", "3", True, 0.003, 2.0, -5.0), ("3", "2", True, -0.002, -3.0, 0.0),
                 ("3", "4", False, 0.0, 4.0, 6.0), ("4", "3", True, 0.001, -2.0, 0.0)]
# Side shots from each set-up: name, azimuth (degrees), zenith angle (degrees).
SIDE_SHOTS = {
    "1": [("1001", 12.5, 91.2), ("1002", 40.0, 88.7), ("1003", 95.3, 90.4), ("1004", 170.8, 89.1), ("1005", 300.2, 92.0)],
    "2": [("1011", 5.0, 90.9), ("1012", 77.7, 89.8), ("1013", 150.1, 90.2), ("1014", 222.2, 88.8), ("1015", 333.3, 91.4)],
    "3": [("1021", 20.0, 89.5), ("1022", 110.4, 90.6), ("1023", 199.9, 91.0), ("1024", 260.0, 88.9)],
    "4": [("1031", 45.0, 90.3), ("1032", 135.0, 89.6), ("1033", 225.0, 90.8), ("1034", 315.0, 91.1)],
}


# Marks whose coordinates the surveyor keyed into the book from an older plan (08KI records)
# before shooting them by angles: their horizontal distance from the set-up that shoots them.
KEYED_MARKS = {"1003": 41.25, "1013": 28.6, "1022": 35.1}


def real(v):
    return f"{v:16.4f}"


def angle(v):
    return f"{v:16.10f}"


def ident(name):
    return name.ljust(16)


def azimuth(a, b):
    (n1, e1, _), (n2, e2, _) = STATIONS[a], STATIONS[b]
    return math.degrees(math.atan2(e2 - e1, n2 - n1)) % 360.0


def main():
    lines = [
        "00NMSDR33 V04-04.28 0001Traverse book   111111",
        "10NMTRAVERSE       111111",
        "01NM2SET5                 1EDM                  221           0.000           0.000             0.0",
    ]
    for station, hi, backsight, ht in SETUPS:
        n, e, z = STATIONS[station]
        lines.append("02NM" + ident(station) + real(n) + real(e) + real(z) + real(hi) + "STN".ljust(16))
        lines.append("03NM" + real(ht))
        orientation = azimuth(station, backsight)
        lines.append("07NM" + ident(station) + ident(backsight) + angle(orientation) + angle(0.0))
        for frm, to, with_distance, dd, dz, dh in STATION_SHOTS:
            if frm != station:
                continue
            (n2, e2, z2) = STATIONS[to]
            horizontal = math.hypot(n2 - n, e2 - e)
            up = (z2 + ht) - (z + hi)
            slope = math.hypot(horizontal, up) + dd
            zenith = math.degrees(math.atan2(horizontal, up)) + dz / 3600.0
            circle = (azimuth(station, to) - orientation + dh / 3600.0) % 360.0
            distance = real(slope) if with_distance else " " * 16
            code = "BS" if to == backsight else "OBS"
            lines.append("09F1" + ident(station) + ident(to) + distance + angle(zenith) + angle(circle) + code.ljust(16))
        for name, direction, zenith in SIDE_SHOTS[station]:
            if name in KEYED_MARKS:
                d = KEYED_MARKS[name]
                a = math.radians(direction)
                # The old plan's coordinates lie a few centimetres off the ray.
                lines.append("08KI" + ident(name) + real(n + d * math.cos(a) + 0.03) + real(e + d * math.sin(a) - 0.02) +
                             real(z + hi - ht + d / math.tan(math.radians(zenith))) + "MARK".ljust(16))
            circle = (direction - orientation) % 360.0
            lines.append("09F1" + ident(station) + ident(name) + " " * 16 + angle(zenith) + angle(circle) + "MARK".ljust(16))
    with open(os.path.join(here, "field_book.sdr"), "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(here, "field_book.truth"), "w") as f:
        for name, (n, e, z) in STATIONS.items():
            f.write("%s %.4f %.4f %.4f\n" % (name, n, e, z))


if __name__ == "__main__":
    main()
