#!/usr/bin/python3
# Writes swing_book.sdr: a narrow (SDR20) book of four set-ups whose stations are joined by slope
# distances and zenith angles alone. Station 1 backsights a reference mark 9000 along an azimuth the
# surveyor keyed (an 11KI record) and turns the angle from it to station 2; station 2 backsights 1
# and turns the angle from it to 9000; stations 3 and 4 each backsight the station before and
# measure it by slope distance and zenith angle only: no angle is turned at 2 between 1 and 3, nor
# at 3 between 2 and 4. Every other shot is a side shot of circle and zenith angle without a
# distance. The set-ups' 02TP records give the stations' coordinates as the field had them; 08TP
# records give the field's own computed coordinates of stations 3 and 4 and of one side shot.
# The observations carry small errors of their own (fixed here), so that an adjustment has
# residuals. swing_book.truth lists the true positions (name north east elevation).
#   /usr/bin/python3 make_swing_book.py   (writes the files beside itself)
import math
import os

here = os.path.dirname(os.path.abspath(__file__))

TRUTH = {"0001": (1000.000, 2000.000, 50.000), "9000": (1169.037, 2128.610, 52.300),
         "0002": (1086.412, 2131.770, 51.204), "0003": (1180.953, 2208.114, 52.882),
         "0004": (1262.330, 2151.007, 54.115)}
# The stations' coordinates as the field keyed them (02TP): 3 and 4 a few centimetres off.
KEYED = {"0001": TRUTH["0001"], "0002": TRUTH["0002"],
         "0003": (1180.921, 2208.152, 52.861), "0004": (1262.371, 2150.964, 54.142)}
# The field's own computed coordinates (08TP), written after the set-up that measured the point.
FIELD = {"0003": (1180.957, 2208.109, 52.884), "0004": (1262.326, 2151.013, 54.113)}
# Set-ups: station, instrument height, backsight; one target height for every sight.
SETUPS = [("0001", 1.550, "9000"), ("0002", 1.500, "0001"), ("0003", 1.520, "0002"), ("0004", 1.490, "0003")]
TARGET = 1.600
# Sights with a distance: (station, target, with the circle), with the book's errors of slope
# distance (m), zenith angle and circle (seconds). A backsight's circle is 0.
SIGHTS = [("0001", "9000", False, 0.002, 4.0, 0.0), ("0001", "0002", True, -0.003, -3.0, 4.0),
          ("0002", "0001", False, 0.001, 5.0, 0.0), ("0002", "9000", True, 0.002, -6.0, -3.0),
          ("0003", "0002", False, -0.002, 3.0, 0.0), ("0004", "0003", False, 0.003, -4.0, 0.0)]
# Side shots of circle and zenith angle alone: name, azimuth (degrees), zenith angle (degrees).
SIDE_SHOTS = {
    "0001": [("2001", 101.5, 90.6), ("2002", 188.0, 89.4), ("2003", 256.3, 91.1)],
    "0002": [("2011", 12.0, 90.2), ("2012", 210.7, 88.9), ("2013", 300.0, 90.9)],
    "0003": [("2021", 44.4, 89.7), ("2022", 133.3, 90.5), ("2023", 277.7, 91.3)],
    "0004": [("2031", 70.0, 90.1), ("2032", 160.0, 89.2), ("2033", 350.0, 90.7)],
}
# The side shot whose coordinates the field computed from a distance it did not record (08TP).
FIELD_SHOT = ("2003", 31.4)
# The keyed azimuth from 1 to 9000 (degrees).
KEYED_AZIMUTH = ("0001", "9000")


def narrow(head, fields, code=""):
    """One line of a narrow job: the record's head, each field right-aligned in its width."""
    return head + "".join(text.rjust(width) for text, width in fields) + code


def azimuth(a, b):
    (n1, e1, _), (n2, e2, _) = TRUTH[a], TRUTH[b]
    return math.degrees(math.atan2(e2 - e1, n2 - n1)) % 360.0


def coordinates(head, name, north, east, elevation, tail=None, code=""):
    fields = [(name, 4), ("%.4f" % north, 10), ("%.4f" % east, 10), ("%.4f" % elevation, 10)]
    if tail is not None:
        fields.append(("%.3f" % tail, 10))
    return narrow(head, fields, code)


def main():
    lines = ["00NMSDR20 V03-05    0001Swing book      111111", "10NMSWING           "]
    for station, hi, backsight in SETUPS:
        n, e, z = KEYED[station]
        lines.append(coordinates("02TP", station, n, e, z, hi, "STN"))
        lines.append(narrow("03NM", [("%.3f" % TARGET, 10)]))
        orientation = azimuth(station, backsight)
        if (station, backsight) == KEYED_AZIMUTH:
            lines.append(narrow("11KI", [(station, 4), (backsight, 4), ("%.6f" % orientation, 10), ("", 10), ("", 10)],
                                "AZ"))
        lines.append(narrow("07NM", [(station, 4), (backsight, 4), ("%.6f" % orientation, 10), ("0.000000", 10)]))
        tn, te, tz = TRUTH[station]
        for frm, to, turned, dd, dz, dh in SIGHTS:
            if frm != station:
                continue
            n2, e2, z2 = TRUTH[to]
            horizontal = math.hypot(n2 - tn, e2 - te)
            up = (z2 + TARGET) - (tz + hi)
            slope = math.hypot(horizontal, up) + dd
            zenith = math.degrees(math.atan2(horizontal, up)) + dz / 3600.0
            circle = (azimuth(station, to) - orientation + dh / 3600.0) % 360.0 if turned else 0.0
            code = "BS" if to == backsight else "OBS"
            lines.append(narrow("09F1", [(station, 4), (to, 4), ("%.4f" % slope, 10), ("%.6f" % zenith, 10),
                                         ("%.6f" % circle, 10)], code))
        for name, direction, zenith in SIDE_SHOTS[station]:
            circle = (direction - orientation) % 360.0
            lines.append(narrow("09F1", [(station, 4), (name, 4), ("", 10), ("%.6f" % zenith, 10), ("%.6f" % circle, 10)],
                                "MARK"))
            if name == FIELD_SHOT[0]:
                d, a = FIELD_SHOT[1], math.radians(direction)
                lines.append(coordinates("08TP", name, tn + d * math.cos(a), te + d * math.sin(a),
                                         tz + hi - TARGET + d / math.tan(math.radians(zenith)), code="MARK"))
        if station in FIELD:
            lines.append(coordinates("08TP", station, *FIELD[station], code="STN"))
    with open(os.path.join(here, "swing_book.sdr"), "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(here, "swing_book.truth"), "w") as f:
        for name, (n, e, z) in TRUTH.items():
            f.write("%s %.4f %.4f %.4f\n" % (name, n, e, z))


if __name__ == "__main__":
    main()
