#!/usr/bin/python3
"""Writes the M5 jobs of the import tests into a folder, each with the rows the import must give.

Every job is written from a survey laid out here (stations, control points, shots) and, beside it,
NAME.expected holds what the project must hold afterwards, computed here from the values as the
file states them, independently of the importer:

  point NAME NORTH EAST ELEVATION      a point with a grid coordinate (null: "-")
  obs STATION BACKSIGHT TARGET FACE HZ V SD   a terrestrial observation (radians, metres)
  setup STATION BACKSIGHT BEARING IH   a station set-up (the backsight's bearing, clockwise from north)
  truth NAME NORTH EAST ELEVATION      where the recompute must put a shot (1 mm)
  note TEXT                            a note the import writes
  stakeout NAME AZIMUTH LENGTH DH      a staked point's differences (bearing of the difference)
  stakeline NAME STATION OFFSET DH     a point staked on a line

Usage: make_m5_jobs.py FOLDER
"""
import math
import os
import sys

GON = math.pi / 200.0


def block(ident, value, unit):
    return "%-2s %14s %-4s|" % (ident, value, unit)


EMPTY = block("", "", "")


class Job:
    def __init__(self, k200=False, gps=False):
        self.lines = []
        self.expected = []
        self.k200 = k200
        self.gps = gps

    def line(self, kind, info, *blocks):
        blocks = list(blocks) + [EMPTY] * (3 - len(blocks))
        address = len(self.lines) + 1
        self.lines.append("For M5|Adr %05d|%-2s1 %-27s|%s%s%s \r\n" % ((address, kind, info) + tuple(blocks)))

    def point(self, name, code, *blocks):
        if self.k200:
            info = " " * 10 + "%-5s" % code + "%12s" % name
        elif self.gps:
            info = "%-14s%-13s" % (name, code)
        else:
            # As K500 instruments write it: the number right-justified in 19, the code after it.
            info = "%19s%-8s" % (name, code)
        self.line("PI", info, *blocks)

    def text(self, text, *blocks):
        self.line("TI", text, *blocks)

    def write(self, folder, name, extra=""):
        with open(os.path.join(folder, name + ".m5"), "w", newline="") as f:
            f.write(extra + "".join(self.lines))
        with open(os.path.join(folder, name + ".expected"), "w") as f:
            for row in self.expected:
                f.write(row + "\n")


def f(v, places=4):
    return "%.*f" % (places, v)


def num(text):
    return float(text)


def norm(a):
    a = math.fmod(a, 2 * math.pi)
    if a < 0:
        a += 2 * math.pi
    if a >= 2 * math.pi - 1e-7:
        a = 0.0
    return a


def bearing(a, b):
    return norm(math.atan2(b[0] - a[0], b[1] - a[1]))  # clockwise from north; points as (east, north, elevation)


def polar(station, ih, target, th):
    de, dn = target[0] - station[0], target[1] - station[1]
    hd = math.hypot(de, dn)
    dv = target[2] + th - (station[2] + ih)
    return hd, dv, math.hypot(hd, dv), math.atan2(hd, dv)


def fmt_pt(name, n, e, z):
    return "point %s %.6f %.6f %s" % (name, n, e, "-" if z is None else "%.6f" % z)


def k500_job():
    j = Job()
    control = {"CP1": (1000.0, 2000.0, 100.0), "CP2": (1080.0, 2030.0, 101.5), "CP3": (960.0, 2070.0, 99.25)}
    stn = (1010.0, 2040.0, 100.5)
    j.text("K500 JOB", block("01", "K500 V3.2", ""))
    for name in sorted(control):
        e, n, z = control[name]
        j.point(name, "CTRL", block("E_", f(e, 3), "m"), block("N_", f(n, 3), "m"), block("El", f(z, 3), "m"))
        j.expected.append(fmt_pt(name, n, e, z))

    # A free station on two control points: raw circle readings, then the station and its
    # orientation; the instrument records the later shots oriented.
    om_text = f(37.12345, 5)  # an orientation in gon
    om = num(om_text) * GON
    ih_text, th_text = "1.600", "1.500"
    ih, th = num(ih_text), num(th_text)
    j.text("FREE STATIONING")
    j.text("", block("ih", ih_text, "m"), block("th", th_text, "m"))
    refs = []
    for name in ("CP1", "CP2"):
        hd, dv, sd, z = polar(stn, ih, control[name], th)
        raw = norm(bearing(stn, control[name]) - om)
        hz_t, v_t, sd_t = f(raw / GON, 5), f(z / GON, 5), f(sd, 4)
        j.point(name, "", block("Hz", hz_t, "gon"), block("V1", v_t, "gon"), block("SD", sd_t, "m"))
        refs.append((name, num(hz_t) * GON, num(v_t) * GON, num(sd_t)))
    # An earlier orientation of the same station that the re-ordering pass drops.
    j.point("STN1", "", block("E_", f(stn[0] + 1, 3), "m"), block("N_", f(stn[1], 3), "m"), block("El", f(stn[2], 3), "m"))
    j.point("STN1", "", block("Om", f(1.0, 5), "gon"))
    j.point("STN1", "", block("E_", f(stn[0], 3), "m"), block("N_", f(stn[1], 3), "m"), block("El", f(stn[2], 3), "m"))
    j.point("STN1", "", block("Om", om_text, "gon"), block("m", "1.000000", ""))
    j.expected.append(fmt_pt("STN1", stn[1], stn[0], stn[2]))
    bs_name, bs_raw = refs[-1][0], refs[-1][1]
    j.expected.append("setup STN1 %s %.9f %.6f" % (bs_name, norm(om + bs_raw), ih))
    for name, hz, v, sd in refs:
        j.expected.append("obs STN1 %s %s 0 %.9f %.9f %.9f" % (bs_name, name, norm(hz - bs_raw), v, sd))

    j.text("MEASURE")
    shots = {"101": (1050.0, 2080.0, 102.0), "102": (990.0, 2060.0, 99.0), "103": (1040.0, 2010.0, 101.0)}
    # 101 on both faces: one mean observation.
    hd, dv, sd, z = polar(stn, ih, shots["101"], th)
    az = bearing(stn, shots["101"])
    hz1, v1, sd1 = f(az / GON, 5), f(z / GON, 5), f(sd, 4)
    j.point("101", "TREE", block("Hz", hz1, "gon"), block("V1", v1, "gon"), block("SD", sd1, "m"))
    hz2, v2 = f(norm(az + math.pi) / GON, 5), f((2 * math.pi - z) / GON, 5)
    j.point("101", "TREE", block("Hz", hz2, "gon"), block("V1", v2, "gon"), block("SD", sd1, "m"))
    mean_hz = (norm(num(hz1) * GON - om - bs_raw) + norm(num(hz2) * GON - math.pi - om - bs_raw)) / 2
    mean_v = (num(v1) * GON + (2 * math.pi - num(v2) * GON)) / 2
    j.expected.append("obs STN1 %s 101 2 %.9f %.9f %.9f" % (bs_name, mean_hz, mean_v, num(sd1)))
    j.expected.append("truth 101 %.6f %.6f %.6f" % (shots["101"][1], shots["101"][0], shots["101"][2]))

    # 102 through a prism held 0.4 m to the left: the reader reduces it to the point.
    x = 0.4
    hd, dv, sd, z = polar(stn, ih, shots["102"], th)
    az = bearing(stn, shots["102"])
    # Where the prism stood: on the line of sight, the point square to that line, x to its right.
    hd_p = math.sqrt(hd * hd - x * x)
    az_p = az - math.atan2(x, hd_p)
    prism = (stn[0] + hd_p * math.sin(az_p), stn[1] + hd_p * math.cos(az_p), shots["102"][2])
    phd, pdv, psd, pz = polar(stn, ih, prism, th)
    paz = bearing(stn, prism)
    hz_t, v_t, sd_t = f(paz / GON, 5), f(pz / GON, 5), f(psd, 4)
    j.text("", block("Tl", f(x, 3), "m"))
    j.point("102", "", block("Hz", hz_t, "gon"), block("V1", v_t, "gon"), block("SD", sd_t, "m"))
    hz, v, s = num(hz_t) * GON - om, num(v_t) * GON, num(sd_t)
    h0, v0 = math.sin(v) * s, math.cos(v) * s
    hz += math.atan2(abs(x), h0)
    h1 = math.hypot(h0, x)
    s = math.hypot(h1, v0)
    v = math.pi / 2 - math.atan2(abs(v0), h1) if v0 >= 0 else math.pi / 2 + math.atan2(abs(v0), h1)
    j.expected.append("obs STN1 %s 102 0 %.9f %.9f %.9f" % (bs_name, norm(hz - bs_raw), v, s))
    j.expected.append("truth 102 %.6f %.6f %.6f" % (shots["102"][1], shots["102"][0], shots["102"][2]))
    j.expected.append("note -Prism left 0.400")

    # 103 from its horizontal distance and height difference.
    hd, dv, sd, z = polar(stn, ih, shots["103"], th)
    az = bearing(stn, shots["103"])
    hz_t, hd_t, h_t = f(az / GON, 5), f(hd, 4), f(dv, 4)
    j.point("103", "", block("Hz", hz_t, "gon"), block("HD", hd_t, "m"), block("h", h_t, "m"))
    hdn, dvn = num(hd_t), num(h_t)
    j.expected.append("obs STN1 %s 103 0 %.9f %.9f %.9f" % (bs_name, norm(num(hz_t) * GON - om - bs_raw),
                                                          math.pi / 2 - math.atan2(dvn, hdn), math.hypot(hdn, dvn)))
    j.expected.append("truth 103 %.6f %.6f %.6f" % (shots["103"][1], shots["103"][0], shots["103"][2]))

    # 104 by its coordinate differences from the station.
    j.point("104", "", block("e", "12.345", "m"), block("n", "-6.789", "m"), block("z", "0.250", "m"))
    j.expected.append(fmt_pt("104", stn[1] - 6.789, stn[0] + 12.345, stn[2] + 0.25))

    # An object height: the angles to the object, then its measurement on a line of the same name;
    # the two lines give one observation, the measured one.
    j.text("OBJECT HEIGHT")
    tower = (1065.0, 2045.0, 103.0)
    hd, dv, sd, z = polar(stn, ih, tower, th)
    az = bearing(stn, tower)
    hz_t, v_t, sd_t = f(az / GON, 5), f(z / GON, 5), f(sd, 4)
    j.point("105", "", block("Hz", f((az + 0.01) / GON, 5), "gon"), block("V1", f((z - 0.2) / GON, 5), "gon"))
    j.point("105", "", block("Hz", hz_t, "gon"), block("V1", v_t, "gon"), block("SD", sd_t, "m"))
    j.expected.append("obs STN1 %s 105 0 %.9f %.9f %.9f" % (bs_name, norm(num(hz_t) * GON - om - bs_raw),
                                                          num(v_t) * GON, num(sd_t)))
    j.expected.append("truth 105 %.6f %.6f %.6f" % (tower[1], tower[0], tower[2]))

    # A point staked out: its measurement, then the differences to its design.
    j.text("ST-OUT")
    staked = (1030.0, 2055.0, 100.0)
    hd, dv, sd, z = polar(stn, ih, staked, th)
    az = bearing(stn, staked)
    hz_t, v_t, sd_t = f(az / GON, 5), f(z / GON, 5), f(sd, 4)
    j.point("301", "", block("Hz", hz_t, "gon"), block("V1", v_t, "gon"), block("SD", sd_t, "m"))
    j.point("301", "", block("de", "0.012", "m"), block("dn", "-0.034", "m"), block("dz", "0.005", "m"))
    j.expected.append("obs STN1 %s 301 0 %.9f %.9f %.9f" % (bs_name, norm(num(hz_t) * GON - om - bs_raw),
                                                          num(v_t) * GON, num(sd_t)))
    j.expected.append("stakeout 301 %.9f %.9f %.6f" % (norm(math.atan2(0.012, -0.034)), math.hypot(0.012, 0.034),
                                                       0.005))
    j.expected.append("truth 301 %.6f %.6f %.6f" % (staked[1], staked[0], staked[2]))
    # A point staked on a line: along and across the line.
    j.text("SO P-LN")
    j.point("302", "", block("dl", "12.345", "m"), block("dq", "-0.567", "m"), block("dz", "0.010", "m"))
    j.expected.append("stakeline 302 12.345000 -0.567000 0.010000")

    # Lines of an intersection definition are not imported.
    j.text("Definition Intersect")
    j.point("999", "", block("E_", "5.000", "m"), block("N_", "5.000", "m"), block("El", "5.000", "m"))

    # A known station with its orientation, a backsight to CP1 and one shot.
    stn2 = control["CP3"]
    om2_text = f(312.5, 5)
    om2 = num(om2_text) * GON
    j.text("STAT. KNWN. PNT.")
    j.text("", block("ih", "1.450", "m"), block("th", "1.300", "m"))
    e, n, zz = stn2
    j.point("CP3", "CTRL", block("E_", f(e, 3), "m"), block("N_", f(n, 3), "m"), block("El", f(zz, 3), "m"))
    hd, dv, sd, z = polar(stn2, 1.45, control["CP1"], 1.3)
    raw = norm(bearing(stn2, control["CP1"]) - om2)
    hz_t, v_t, sd_t = f(raw / GON, 5), f(z / GON, 5), f(sd, 4)
    j.point("CP1", "", block("Hz", hz_t, "gon"), block("V1", v_t, "gon"), block("SD", sd_t, "m"))
    j.point("CP3", "CTRL", block("Om", om2_text, "gon"))
    j.expected.append("setup CP3 CP1 %.9f %.6f" % (norm(om2 + num(hz_t) * GON), 1.45))
    j.expected.append("obs CP3 CP1 CP1 0 %.9f %.9f %.9f" % (0.0, num(v_t) * GON, num(sd_t)))
    shot = (975.0, 2100.0, 98.0)
    hd, dv, sd, z = polar(stn2, 1.45, shot, 1.3)
    az = bearing(stn2, shot)
    hz_t2, v_t2, sd_t2 = f(az / GON, 5), f(z / GON, 5), f(sd, 4)
    j.text("MEASURE")
    j.point("201", "", block("Hz", hz_t2, "gon"), block("V1", v_t2, "gon"), block("SD", sd_t2, "m"))
    j.expected.append("obs CP3 CP1 201 0 %.9f %.9f %.9f" % (norm(num(hz_t2) * GON - om2 - num(hz_t) * GON),
                                                          num(v_t2) * GON, num(sd_t2)))
    j.expected.append("truth 201 %.6f %.6f %.6f" % (shot[1], shot[0], shot[2]))
    return j


def k200_job():
    """A K200 known station whose orientation line comes before its coordinate line."""
    j = Job(k200=True)
    cp = (5000.0, 3000.0, 50.0)  # east, north, elevation
    stn = (5020.0, 3015.0, 51.0)
    j.text("K200 JOB", block("01", "K200 V1", ""))
    # K200 files give X as north and Y as east.
    j.point("1", "CP", block("X", f(cp[1], 3), "m"), block("Y", f(cp[0], 3), "m"), block("Z", f(cp[2], 3), "m"))
    j.expected.append(fmt_pt("1", cp[1], cp[0], cp[2]))
    om_text = f(50.0, 4)
    om = num(om_text) * GON
    j.text("KN STAT")
    j.text("", block("ih", "1.500", "m"), block("th", "1.500", "m"))
    j.point("2", "ST", block("Om", om_text, "gon"))
    j.point("2", "ST", block("X", f(stn[1], 3), "m"), block("Y", f(stn[0], 3), "m"), block("Z", f(stn[2], 3), "m"))
    j.expected.append(fmt_pt("2", stn[1], stn[0], stn[2]))
    # The backsight, recorded oriented; K200 readings are oriented by subtracting the orientation.
    hd, dv, sd, z = polar(stn, 1.5, cp, 1.5)
    az = bearing(stn, cp)
    hz_t, v_t, sd_t = f(az / GON, 4), f(z / GON, 4), f(sd, 3)
    j.point("1", "CP", block("Hz", hz_t, "gon"), block("V1", v_t, "gon"), block("SD", sd_t, "m"))
    # No bearing: the recompute takes the backsight's from the coordinates.
    j.expected.append("setup 2 1 - 1.500000")
    j.expected.append("obs 2 1 1 0 %.9f %.9f %.9f" % (0.0, num(v_t) * GON, num(sd_t)))
    shot = (5040.0, 3040.0, 52.0)
    hd, dv, sd, z = polar(stn, 1.5, shot, 1.5)
    az2 = bearing(stn, shot)
    hz2, v2, sd2 = f(az2 / GON, 4), f(z / GON, 4), f(sd, 3)
    j.point("3", "TREE", block("Hz", hz2, "gon"), block("V1", v2, "gon"), block("SD", sd2, "m"))
    j.expected.append("obs 2 1 3 0 %.9f %.9f %.9f" % (norm(num(hz2) * GON - num(hz_t) * GON), num(v2) * GON,
                                                    num(sd2)))
    j.expected.append("truth 3 %.6f %.6f %.6f" % (shot[1], shot[0], shot[2]))
    return j


def gps_job():
    j = Job(gps=True)
    j.text("GPS JOB", block("01", "Quenby CU 2.1", ""))
    for name, e, n, z in (("G1", 700000.123, 5400000.456, 350.789), ("G2", 700010.5, 5400020.25, None)):
        j.point(name, "GPS", block("E_", f(e, 3), "m"), block("N_", f(n, 3), "m"),
                block("El", f(z, 3), "m") if z is not None else EMPTY)
        j.expected.append(fmt_pt(name, n, e, z))
    return j


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    k500_job().write(folder, "k500_stations", extra="Job K500 stations\r\n\r\n")
    k200_job().write(folder, "k200_known_station")
    gps_job().write(folder, "quenby_gps", extra="END\r\n")


if __name__ == "__main__":
    main()
