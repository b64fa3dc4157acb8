#!/usr/bin/python3
# Writes the walk-through's field files and, for each, the coordinates its data collector computed
# for the observed points (<job>.expected: name, north, east, elevation, one point a line).
# Each job is one set-up on a known station with a backsight azimuth, then face-one observations
# (slope distance, zenith angle, horizontal circle) with the target as high as the instrument, and
# no atmospheric, prism or curvature correction: the field computation is plane trigonometry.
#   /usr/bin/python3 make_jobs.py   (writes the files beside itself)
import math
import os

here = os.path.dirname(os.path.abspath(__file__))


def real(v):
    return f"{v:16.4f}"


def angle(v):
    return f"{v:16.10f}"


def ident(name):
    return name.ljust(16)


def job(name, file_name, station, backsight_azimuth, shots):
    sn, se, sz = station[1:]
    height = 1.55
    lines = [
        "00NMSDR33 V04-04.28 0001First hour job  111111",
        "10NM" + name.ljust(16) + "111111",
        "01NM2SET5                 1EDM                  221           0.000           0.000             0.0",
        "02NM" + ident(station[0]) + real(sn) + real(se) + real(sz) + real(height) + "STN".ljust(16),
        "03NM" + real(height),
        "07NM" + ident(station[0]) + ident("RO") + angle(backsight_azimuth) + angle(0.0),
    ]
    expected = []
    for target, azimuth, horizontal, height_difference in shots:
        slope = math.hypot(horizontal, height_difference)
        zenith = math.degrees(math.atan2(horizontal, height_difference))
        circle = (azimuth - backsight_azimuth) % 360.0
        lines.append("09F1" + ident(station[0]) + ident(target) + real(slope) + angle(zenith) + angle(circle) +
                     "OBS".ljust(16))
        a = math.radians(azimuth)
        expected.append((target, sn + horizontal * math.cos(a), se + horizontal * math.sin(a), sz + height_difference))
    with open(os.path.join(here, file_name), "w", newline="\r\n") as f:
        f.write("\n".join(lines) + "\n")
    with open(os.path.join(here, os.path.splitext(file_name)[0] + ".expected"), "w") as f:
        for p in expected:
            f.write("%s %.4f %.4f %.4f\n" % p)


# A boundary traverse: a station and the corners and marks seen from it.
job("FIRSTHOUR", "first_hour.sdr", ("ST1", 5000.0, 10000.0, 50.0), 0.0,
    [("C1", 30.0, 42.0, 0.8), ("C2", 95.0, 61.5, -1.2), ("C3", 170.0, 38.25, 0.35),
     ("C4", 250.0, 55.0, 2.1), ("C5", 320.0, 47.75, -0.6), ("FENCE1", 10.0, 22.4, 0.0)])
# A second job of the same site, kept as a data collector file.
job("SECONDDAY", "second_day.dc", ("ST2", 5040.0, 10030.0, 51.2), 0.0,
    [("D1", 60.0, 25.0, 0.4), ("D2", 140.0, 33.0, -0.9), ("D3", 215.0, 28.5, 0.2), ("D4", 300.0, 30.0, 1.1)])
