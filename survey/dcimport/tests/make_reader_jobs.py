#!/usr/bin/python3
"""Writes the total-station jobs of the record-to-database reader test and the rows they must give.

From a handful of point coordinates it builds three jobs: "SDR33" and "OV V10-70" jobs in metres and
degrees, and an "SDR20" job in US survey feet and gons. Each has instrument, EDM, atmosphere and
correction records, stations, backsights, rounds on both faces, an "M1" observation, reduced (11,
70, 80) and laser observations, coordinates, notes, a feature and a stake-out run.

The raw readings are made by running the corrections backwards from the true values (the plane
geometry of the coordinates, each face given a small error of opposite sign), written to the
file's precision, and read back. The values the project must hold are then computed forwards from
the text of the file with the textbook formulas:
  - ppm = A - B * P / T (P in mm of mercury, T in kelvin; A, B of the EDM type or its record);
    D1 = D0 (1 + ppm 1e-6)
  - face two: zenith z = 2 pi - z, horizontal h = h - pi; index error added on face one and
    subtracted on face two, collimation likewise
  - EDM and target offsets along the line of sight: e = b - c, D2 = sqrt(D1^2 - e^2 sin^2 z) + e cos z
  - curvature and refraction: z = z - (1 - k) D2 / (2 R), R the prime vertical radius of WGS 84 at
    latitude 30 degrees (the engine's radius where the project has no default location)
  - scale: D3 = s D2
  - oriented direction: h minus the backsight reading of its face, in [0, 2 pi)
  - a target observed on both faces: the mean of the two faces
  - reduced distances un-reduced from sea level: d (R0 + h) / R0, R0 the engine's mean radius
    (6378137 + 6356752.3142) / 2, h the station's elevation plus half the vertical distance
Every forward value is checked against the coordinates before it is written.

Usage: make_reader_jobs.py [output folder]   (default: the data folder beside this script)
"""
import math
import os
import sys

NULL = 1e308
TWO_PI = 2 * math.pi
A_WGS84 = 6378137.0
F_WGS84 = 1 / 298.257223563
E2 = F_WGS84 * (2 - F_WGS84)
R_CURVATURE = A_WGS84 / math.sqrt(1 - E2 * math.sin(math.radians(30)) ** 2)
R_SEA = (6378137.0 + 6356752.3142) / 2
US_FOOT = 3.28083333333  # feet in a metre, as the reader divides
MMHG_PER_MBAR = 760 / 1013.25

# The points, metres: north, east, elevation.
POINTS = {
    'ST1': (1000.000, 2000.000, 100.000),
    'BS1': (1100.000, 2050.000, 102.500),
    'P1': (1030.000, 2120.000, 99.200),
    'P2': (950.000, 2080.000, 101.700),
    'P3': (980.000, 1930.000, 100.800),
    'P4': (1060.000, 1950.000, 100.300),
    'P5': (1020.000, 1900.000, 98.900),
    'P6': (940.000, 1990.000, 100.100),
    'P7': (1045.000, 2035.000, 101.100),
}


def norm(a):
    a = math.fmod(a, TWO_PI)
    return a + TWO_PI if a < 0 else a


def mean_angle(a, b):
    if abs(a - b) > math.pi:
        if a < b:
            a += TWO_PI
        else:
            b += TWO_PI
    m = math.fmod((a + b) / 2, TWO_PI)
    if m < 0:
        m += TWO_PI
    return 0.0 if m >= TWO_PI else m


def azimuth(frm, to):
    n1, e1, _ = POINTS[frm]
    n2, e2, _ = POINTS[to]
    return norm(math.atan2(e2 - e1, n2 - n1))


def geometry(frm, to, hi, ht):
    """Horizontal direction, zenith and slope distance of the line of sight."""
    n1, e1, z1 = POINTS[frm]
    n2, e2, z2 = POINTS[to]
    hd = math.hypot(n2 - n1, e2 - e1)
    dz = (z2 + ht) - (z1 + hi)
    return azimuth(frm, to), math.atan2(hd, dz), math.hypot(hd, dz), hd, dz


class Units:
    def __init__(self, gons, feet, wide):
        self.gons, self.feet, self.wide = gons, feet, wide

    def angle_out(self, rad):
        return math.degrees(rad) / 0.9 if self.gons else math.degrees(rad)

    def angle_in(self, value):
        return math.radians(value * 0.9 if self.gons else value)

    def dist_out(self, metres):
        return metres * US_FOOT if self.feet else metres

    def dist_in(self, value):
        return value / US_FOOT if self.feet else value


class Job:
    """Lines of a job with their numbers, and the values written, as read back from the text."""

    def __init__(self, units):
        self.u = units
        self.lines = []
        self.width = 16 if units.wide else 10
        self.pid = 16 if units.wide else 4

    def real(self, value, decimals):
        if value == NULL:
            return ' ' * self.width
        text = '%*.*f' % (self.width, decimals, value)
        while len(text) > self.width and decimals > 0:
            decimals -= 1
            text = '%*.*f' % (self.width, decimals, value)
        assert len(text) == self.width, text
        return text

    def angle(self, rad):
        """The angle's field and the angle the reader gets from it."""
        if rad == NULL:
            return self.real(NULL, 0), NULL
        text = self.real(self.u.angle_out(rad), 10 if self.u.wide else 6)
        return text, self.u.angle_in(float(text))

    def dist(self, metres, decimals=None):
        if metres == NULL:
            return self.real(NULL, 0), NULL
        text = self.real(self.u.dist_out(metres), decimals if decimals is not None else (8 if self.u.wide else 5))
        return text, self.u.dist_in(float(text))

    def point(self, name):
        if self.u.wide:
            return name.ljust(16)
        return name.rjust(4, '0')

    def add(self, line):
        self.lines.append(line)
        return len(self.lines)

    def write(self, path):
        with open(path, 'wb') as f:
            f.write(''.join(line + '\r\n' for line in self.lines).encode('cp1252'))


def text(value, width):
    return value.ljust(width)[:width]


class Station:
    """The corrections of the instrument and the readings of one set-up."""

    def __init__(self, settings):
        self.s = settings  # ppm constants, pressure, temperature, index, collimation, offsets, k, scale ...

    def ppm(self):
        s = self.s
        if not s['atmosphere']:
            return 0.0
        if s.get('ppm') is not None:
            return s['ppm']
        return s['A'] - s['B'] * s['P'] / s['T']

    def forward(self, h, z, d, face_one):
        """The textbook chain on the values read from the file."""
        s = self.s
        d = d + d * self.ppm() * 1e-6
        z = z if face_one else TWO_PI - z
        z = z + (s['index'] if face_one else -s['index'])
        if s['mount'] in (2, 5):
            e = s['edm'] - s['target']
            d = math.sqrt(d * d - (e * math.sin(z)) ** 2) + e * math.cos(z)
        h = h if face_one else h - math.pi
        h = h + (s['collimation'] if face_one else -s['collimation'])
        if s['curvature']:
            z = z - (1 - s['k']) * d / (2 * R_CURVATURE)
        if s['scale'] is not None:
            d = d * s['scale']
        return h, z, d

    def backward(self, h, z, d, face_one):
        s = self.s
        if s['scale'] is not None:
            d = d / s['scale']
        if s['curvature']:
            z = z + (1 - s['k']) * d / (2 * R_CURVATURE)
        h = h - (s['collimation'] if face_one else -s['collimation'])
        h = norm(h if face_one else h + math.pi)
        if s['mount'] in (2, 5):
            e = s['edm'] - s['target']
            d = math.sqrt((d - e * math.cos(z)) ** 2 + (e * math.sin(z)) ** 2)
        z = z - (s['index'] if face_one else -s['index'])
        z = z if face_one else TWO_PI - z
        d = d / (1 + self.ppm() * 1e-6)
        return h, z, d


class Expected:
    def __init__(self):
        self.sections = {k: [] for k in ('grid', 'llh', 'setups', 'obs', 'reduced', 'laser', 'notes', 'reports')}

    def write(self, path):
        with open(path, 'w') as f:
            f.write('# Written by make_reader_jobs.py: the rows the job must leave in a template project.\n')
            for name, rows in self.sections.items():
                f.write('=%s\n' % name)
                if name == 'notes':
                    rows = sorted(rows)
                for row in rows:
                    f.write('|'.join(fmt(v) for v in row) + '\n')


def fmt(v):
    if isinstance(v, float):
        return 'null' if v == NULL else repr(v)
    return str(v)


def observe_round(job, st, station, backsight, targets, hi, ht, circle, noise, line_code):
    """A round on both faces: backsight and targets on face one, then the targets and the backsight
    on face two. Returns the held observations in writing order as expected rows."""
    held = []
    bs_true = azimuth(station, backsight)

    def reading(target, face_one, err):
        direction, zen, slope, _, _ = geometry(station, target, hi, ht)
        h_true = norm(direction - bs_true)
        h_c = norm(circle + h_true + err[0])
        z_c = zen + err[1]
        d_c = slope + err[2]
        h_raw, z_raw, d_raw = st.backward(h_c, z_c, d_c, face_one)
        h_text, h_read = job.angle(h_raw)
        z_text, z_read = job.angle(z_raw)
        d_text, d_read = job.dist(d_raw)
        h_f, z_f, d_f = st.forward(h_read, z_read, d_read, face_one)
        assert abs(norm(h_f - h_c + 1) - 1) < 5e-7 and abs(z_f - z_c) < 5e-7 and abs(d_f - d_c) < 5e-5, target
        return (h_text, z_text, d_text), (h_f, z_f, d_f), (h_true, zen, slope)

    lines = []
    face_one = [(backsight, (0, 0, 0))] + [(t, noise) for t in targets]
    face_two = [(t, tuple(-x for x in noise)) for t in reversed(targets)] + [(backsight, (0, 0, 0))]
    orientation = {}
    for face, obs_list in ((1, face_one), (2, face_two)):
        for target, err in obs_list:
            fields, corrected, truth = reading(target, face == 1, err)
            lines.append(line_code(face, target, fields))
            h, z, d = corrected
            if target == backsight:
                orientation[face] = h
            held.append({'target': target, 'face': face, 'h': h, 'z': z, 'd': d, 'truth': truth})
        for o in held:
            if o['face'] == face and 'oriented' not in o:
                o['h'] = norm(o['h'] - orientation[face])
                o['oriented'] = True
    # Pairs: the later observation meets the latest unpaired earlier one of the other face.
    for i, a in enumerate(held):
        for j in range(i - 1, -1, -1):
            b = held[j]
            if b.get('partner') is None and b['face'] != a['face'] and b['target'] == a['target']:
                a['partner'], b['partner'] = j, i
                break
    rows = []
    for i, o in enumerate(held):
        if o.get('written'):
            continue
        h, z, d, code = o['h'], o['z'], o['d'], o['face'] - 1
        if o.get('partner') is not None:
            p = held[o['partner']]
            h, z, d, code = mean_angle(h, p['h']), (z + p['z']) / 2, (d + p['d']) / 2, 2
            p['written'] = True
            truth = o['truth']
            assert abs(norm(h - truth[0] + 1) - 1) < 2e-6 and abs(z - truth[1]) < 2e-6 and abs(d - truth[2]) < 2e-4
        rows.append([station, o['target'], code, h, z, d, ht])
    return lines, rows


def sdr33_job():
    u = Units(gons=False, feet=False, wide=True)
    job = Job(u)
    exp = Expected()
    # Settings: atmosphere on, curvature and refraction on (0.142), reduced distances at sea level.
    job.add('00NM' + text('SDR33 V04-04.28', 16) + '0001' + text('Reader job A', 16) + '111111')
    job.add('10NMJOBA            222212')
    P, T = 752.3, 18.5
    settings = dict(atmosphere=True, A=278.5, B=105.6, P=P, T=T + 273.15, index=0.0, collimation=0.0,
                    mount=2, edm=0.0, target=0.010, curvature=True, k=0.142, scale=None)
    # Instrument: EDM type 2 (table constants 278.5 and 105.6), mount 2, zenith angles, EDM offset
    # 0, target offset 0.010, prism constant -30 mm.
    job.add('01NM2' + text('SET5', 16) + '     1' + text('EDM', 16) + '     2' + '21' +
            job.real(0.0, 3) + job.real(0.010, 3) + job.real(-30.0, 1))
    job.add('05NM' + job.real(P, 2) + job.real(T, 2))
    index_text, index = job.angle(math.radians(0.0025))
    coll_text, coll = job.angle(math.radians(-0.0018))
    settings['index'], settings['collimation'] = index, coll
    job.add('04NM' + index_text + coll_text)
    job.add('C7NM' + job.angle(math.radians(0.0005))[0] + job.angle(math.radians(0.0008))[0] + job.real(0.003, 4) +
            job.real(2.0, 2))
    st = Station(settings)
    n, e, z = POINTS['ST1']
    hi, ht = 1.550, 1.600
    job.add('02NM' + job.point('ST1') + job.dist(n, 4)[0] + job.dist(e, 4)[0] + job.dist(z, 4)[0] +
            job.dist(hi, 4)[0] + text('STN', 16))
    exp.sections['grid'].append(['ST1', n, e, z, 0])  # a station stands where its record puts it
    job.add('03NM' + job.dist(ht, 4)[0])
    job.add('07NM' + job.point('ST1') + job.point('BS1') + job.angle(azimuth('ST1', 'BS1'))[0] +
            job.angle(math.radians(37.25))[0])
    exp.sections['setups'].append(['ST1', 'BS1', hi])

    def line09(face, target, fields):
        h, zz, d = fields
        return '09F%d' % face + job.point('ST1') + job.point(target) + d + zz + h + text('OBS', 16)

    lines, rows = observe_round(job, st, 'ST1', 'BS1', ['P1', 'P2'], hi, ht, math.radians(37.25),
                                (math.radians(3 / 3600), math.radians(4 / 3600), 0.0012), line09)
    for line in lines:
        job.add(line)
    # A note after the first face-one observation of P1 waits for P1's point.
    idx = next(i for i, l in enumerate(job.lines) if l.startswith('09F1') and l[20:36].strip() == 'P1')
    job.lines.insert(idx + 1, '13NM' + text('Fence corner', 60))
    exp.sections['notes'].append(['Fence corner'])
    # The "M1" observation of P3 (stored as face one) and the record after it, skipped.
    direction, zen, slope, _, _ = geometry('ST1', 'P3', hi, ht)
    # The face-one orientation: the corrected reading of the backsight, observed first.
    bs_line = lines[0]
    h_read = u.angle_in(float(bs_line[4 + 32 + 32:4 + 32 + 48]))
    z_read = u.angle_in(float(bs_line[4 + 32 + 16:4 + 32 + 32]))
    d_read = u.dist_in(float(bs_line[4 + 32:4 + 32 + 16]))
    orientation_f1 = st.forward(h_read, z_read, d_read, True)[0]
    h_c = norm(math.radians(37.25) + norm(direction - azimuth('ST1', 'BS1')))
    h_raw, z_raw, d_raw = st.backward(h_c, zen, slope, True)
    ht_, hr = job.angle(h_raw)
    zt_, zr = job.angle(z_raw)
    dt_, dr = job.dist(d_raw)
    job.add('09M1' + job.point('ST1') + job.point('P3') + dt_ + zt_ + ht_ + text('M1', 16))
    job.add('09F1' + job.point('ST1') + job.point('P3') + job.dist(999.0)[0] + job.angle(1.0)[0] +
            job.angle(2.0)[0] + text('SKIPPED', 16))
    hf, zf, df = st.forward(hr, zr, dr, True)
    rows.append(['ST1', 'P3', 0, norm(hf - orientation_f1), zf, df, ht])
    exp.sections['obs'].extend(rows)

    # Reduced observations: an 11 of a sea-level distance, an 80 and a 70.
    _, _, _, hd4, dz4 = geometry('ST1', 'P4', 0, 0)
    mean_height = z + dz4 / 2
    hd_sea = hd4 * R_SEA / (R_SEA + mean_height)
    az_t, az = job.angle(azimuth('ST1', 'P4'))
    d1_t, d1 = job.dist(hd_sea)
    d2_t, d2 = job.dist(dz4)
    line11 = job.add('11NM' + job.point('ST1') + job.point('P4') + az_t + d1_t + d2_t + text('RED', 16))
    un = d1 * (R_SEA + (z + d2 / 2)) / R_SEA
    assert abs(un - hd4) < 1e-6
    exp.sections['reduced'].append(['ST1', 'P4', norm(math.pi / 2 - az), un, d2])
    exp.sections['reports'].append(['E', line11, 'Line %d:' % line11])
    _, zen5, slope5, _, _ = geometry('ST1', 'P5', 0, 0)
    s_t, s5 = job.dist(slope5)
    z_t, z5 = job.angle(zen5)
    a_t, a5 = job.angle(azimuth('ST1', 'P5'))
    job.add('80NM' + job.point('ST1') + job.point('P5') + s_t + z_t + a_t + text('RED80', 16) + '11')
    exp.sections['reduced'].append(['ST1', 'P5', norm(math.pi / 2 - a5), math.sin(z5) * s5, math.cos(z5) * s5])
    _, _, _, hd6, dz6 = geometry('ST1', 'P6', 0, 0)
    a_t, a6 = job.angle(azimuth('ST1', 'P6'))
    h_t, h6 = job.dist(hd6)
    v_t, v6 = job.dist(dz6)
    job.add('70NM' + job.point('P6') + job.point('ST1') + a_t + h_t + v_t + text('RED70', 16) + '11')
    exp.sections['reduced'].append(['ST1', 'P6', norm(math.pi / 2 - a6), h6, v6])

    # A laser observation from ST1 with its two heights.
    job.add('93NM' + job.point('ST1'))
    job.add('86NM' + job.dist(1.500, 3)[0])
    job.add('94NM' + job.dist(0.200, 3)[0])
    _, zen7, slope7, _, _ = geometry('ST1', 'P7', 1.5, 0.2)
    az_t, az7 = job.angle(azimuth('ST1', 'P7'))
    va_t, va7 = job.angle(math.pi / 2 - zen7)
    s_t, s7 = job.dist(slope7)
    inc_t = job.real(12.5, 6)
    job.add('85NM' + job.point('P7') + az_t + va_t + s_t + inc_t + text('LASER', 16) + '11')
    exp.sections['laser'].append(['ST1', 'P7', math.pi / 2 - az7, math.radians(12.5), va7, s7, 1.5, 0.2])

    # Coordinates with notes, a feature and a stake-out run.
    n8, e8, z8 = 1111.111, 2222.222, 105.5
    job.add('08NM' + job.point('P8') + job.dist(n8, 4)[0] + job.dist(e8, 4)[0] + job.dist(z8, 4)[0] + text('POLE', 16))
    exp.sections['grid'].append(['P8', n8, e8, z8, 0])
    job.add('13NM' + text('Pole by the gate', 60))
    exp.sections['notes'].append(['Pole by the gate'])
    job.add('87NM' + text('Pole', 20))
    job.add('88NM' + text('Height', 20) + job.real(7.25, 2))
    job.add('96NM' + text('Photo', 20) + text('pole 1.jpg', 100))
    n9, e9, z9 = 1200.0, 2300.0, 103.25
    job.add('69NM' + job.point('P9') + job.dist(n9, 4)[0] + job.dist(e9, 4)[0] + job.dist(z9, 4)[0] +
            text('PEG', 16) + '11')
    stake = job.add('A0NM' + text('SO-P9', 16) + '3')
    exp.sections['grid'].append(['P9', n9, e9, z9, 0])
    exp.sections['reports'].append(['W', stake, 'P9'])
    return job, exp


def ov_job():
    u = Units(gons=False, feet=False, wide=True)
    job = Job(u)
    exp = Expected()
    # Millibars and Celsius; setting3 and setting4 on (refraction 0.2), no sea-level distances.
    job.add('00NM' + text('OV V10-70', 16) + '0002' + text('Reader job B', 16) + '113111')
    job.add('10NMJOBB            222221')
    mbar, celsius = 1008.6, 12.0
    settings = dict(atmosphere=True, A=281.8, B=79.4, P=mbar * MMHG_PER_MBAR, T=celsius + 273.15, index=0.0,
                    collimation=0.0, mount=5, edm=0.0, target=0.0, curvature=True, k=0.13, scale=None)
    # EDM record: type 47, mount 5, EDM offset 0.004, constants 281.8 and 79.4.
    job.add('75NM' + text('EDM2', 16) + '     3' + '5' + job.real(0.004, 4) + job.real(281.8, 2) + job.real(79.4, 2))
    settings['edm'] = 0.004
    job.add('D2NM' + job.real(mbar, 2) + job.real(celsius, 2) + job.real(0.13, 3) + job.real(NULL, 0))
    n, e, z = POINTS['ST1']
    job.add('08NM' + job.point('ST1') + job.dist(n, 4)[0] + job.dist(e, 4)[0] + job.dist(z, 4)[0] + text('STN', 16))
    exp.sections['grid'].append(['ST1', n, e, z, 0])
    scale = 0.99985
    hi, ht = 1.480, 1.300
    job.add('E0NM' + job.point('ST1') + job.dist(hi, 4)[0] + job.real(scale, 6) + '1')
    settings['scale'] = scale
    job.add('77NM' + job.dist(ht, 4)[0] + job.real(-17.5, 1) + job.dist(0.0, 4)[0])
    # Backsight with its two face readings: the orientations of the faces are given.
    circle = math.radians(201.5)
    f1_t, f1 = job.angle(circle)
    f2_t, f2 = job.angle(norm(circle + math.pi))
    job.add('E1NM' + job.point('ST1') + job.point('BS1') + job.angle(azimuth('ST1', 'BS1'))[0] + f1_t + f2_t)
    exp.sections['setups'].append(['ST1', 'BS1', hi])
    st = Station(settings)
    orient = {1: f1, 2: f2 - math.pi}

    held = []
    for face, target, err in ((1, 'P1', 2), (1, 'P2', -3), (2, 'P2', 3), (2, 'P1', -2)):
        face_one = face == 1
        direction, zen, slope, _, _ = geometry('ST1', target, hi, ht)
        h_true = norm(direction - azimuth('ST1', 'BS1'))
        e_h = math.radians(err / 3600)
        h_raw, z_raw, d_raw = st.backward(norm(circle + h_true + e_h), zen + e_h, slope + err * 1e-4, face_one)
        ht_, hr = job.angle(h_raw)
        zt_, zr = job.angle(z_raw)
        dt_, dr = job.dist(d_raw)
        job.add('D9F%d' % face + job.point('ST1') + job.point(target) + dt_ + zt_ + ht_ + text('OBS', 16) + '1' +
                job.dist(0.002, 4)[0] + job.angle(math.radians(0.0006))[0] + job.angle(math.radians(0.0004))[0])
        h, zz, d = st.forward(hr, zr, dr, face_one)
        held.append((target, face, norm(h - orient[face]), zz, d))
    by = {(t, f): (h, zz, d) for t, f, h, zz, d in held}
    for target in ('P1', 'P2'):
        a, b = by[(target, 1)], by[(target, 2)]
        row = ['ST1', target, 2, mean_angle(a[0], b[0]), (a[1] + b[1]) / 2, (a[2] + b[2]) / 2, ht]
        direction, zen, slope, _, _ = geometry('ST1', target, hi, ht)
        assert abs(row[3] - norm(direction - azimuth('ST1', 'BS1'))) < 1e-7 and abs(row[4] - zen) < 1e-7
        assert abs(row[5] - slope) < 1e-5
        exp.sections['obs'].append(row)
    # A C4 observation: corrected as face one, its horizontal angle kept as the circle reads it.
    direction, zen, slope, _, _ = geometry('ST1', 'P3', hi, ht)
    h_raw, z_raw, d_raw = st.backward(norm(circle + direction - azimuth('ST1', 'BS1')), zen, slope, True)
    ht_, hr = job.angle(h_raw)
    zt_, zr = job.angle(z_raw)
    dt_, dr = job.dist(d_raw)
    job.add('C4NM' + job.point('P3') + text('C4', 16) + job.point('') + ht_ + zt_ + dt_ + job.real(NULL, 0) * 3 +
            ' 1 1')
    h, zz, d = st.forward(hr, zr, dr, True)
    exp.sections['obs'].append(['ST1', 'P3', 3, h, zz, d, ht])
    # A note after the C4 waits for P3, a code line too.
    job.add('13NM' + text('Manhole', 60))
    exp.sections['notes'].append(['Manhole'])
    # A geographic point.
    lat, lon, hgt = 47.123456789, 8.987654321, 512.25
    job.add('68NM' + job.point('G1') + job.real(lat, 10) + job.real(lon, 10) + job.dist(hgt, 4)[0] + text('GPS', 16) +
            '11')
    exp.sections['llh'].append(['G1', math.radians(lat), math.radians(lon), hgt])
    # A station record of an OV file: class 1.
    n2, e2, z2 = POINTS['P4']
    job.add('02NM' + job.point('P4') + job.dist(n2, 4)[0] + job.dist(e2, 4)[0] + job.dist(z2, 4)[0] +
            job.dist(1.5, 4)[0] + text('STN2', 16))
    exp.sections['grid'].append(['P4', n2, e2, z2, 0])
    return job, exp


def sdr2_job():
    u = Units(gons=True, feet=True, wide=False)
    job = Job(u)
    exp = Expected()
    # Gons, feet (US survey feet from the distance unit note), inches of mercury, Fahrenheit.
    job.add('00NM' + text('SDR20 V03-05', 16) + '0003' + text('Reader job C', 16) + '222211')
    job.add('10NMJOBC            ')
    job.add('13DU3')
    job.add('13CP' + text('Sea level crn: No', 60))
    job.add('13CP' + text('C and R crn: Yes', 60))
    job.add('13CP' + text('Atmos crn: Yes', 60))
    inhg, fahrenheit = 29.75, 64.0
    settings = dict(atmosphere=True, A=278.5, B=105.6, P=inhg * 25.4, T=(fahrenheit - 32) * 5 / 9 + 273.15,
                    index=0.0, collimation=0.0, mount=3, edm=0.0, target=0.0, curvature=True, k=0.2, scale=None)
    # EDM type 3 (table constants), mount 3 (no offsets), zenith angles.
    job.add('01NM3' + text('SET2', 16) + '     1' + text('EDM', 16) + '     2' + '31' + job.real(0.0, 3) +
            job.real(0.0, 3) + job.real(0.0, 1))
    job.add('05NM' + job.real(inhg, 2) + job.real(fahrenheit, 1))
    idx_t, idx = job.angle(math.radians(-0.0031))
    col_t, col = job.angle(math.radians(0.0022))
    settings['index'], settings['collimation'] = idx, col
    job.add('04NM' + idx_t + col_t)
    st = Station(settings)
    names = {'ST1': '1001', 'BS1': '1002', 'P1': '1003', 'P2': '1004', 'P3': '1005'}
    n, e, z = POINTS['ST1']
    hi, ht = 5.2, 5.0  # feet
    hi_m, ht_m = hi / US_FOOT, ht / US_FOOT
    nt, nr = job.dist(n, 4)
    et, er = job.dist(e, 4)
    zt, zr = job.dist(z, 4)
    job.add('02NM' + '1001' + nt + et + zt + job.real(hi, 3) + text('STN', 16))
    exp.sections['grid'].append(['1001', nr, er, zr, 0])
    job.add('03NM' + job.real(ht, 3))
    job.add('07NM' + '1001' + '1002' + job.angle(azimuth('ST1', 'BS1'))[0] + job.angle(math.radians(12.0))[0])
    exp.sections['setups'].append(['1001', '1002', hi_m])

    def line09(face, target, fields):
        h, zz, d = fields
        return '09F%d' % face + '1001' + names[target] + d + zz + h + text('OBS', 16)

    lines, rows = observe_round(job, st, 'ST1', 'BS1', ['P1', 'P2', 'P3'], hi_m, ht_m, math.radians(12.0),
                                (math.radians(5 / 3600), math.radians(6 / 3600), 0.002), line09)
    for line in lines:
        job.add(line)
    for row in rows:
        row[0], row[1] = names[row[0]], names[row[1]]
    exp.sections['obs'].extend(rows)
    return job, exp



def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'data')
    for name, make in (('reader_sdr33', sdr33_job), ('reader_ov', ov_job), ('reader_sdr2', sdr2_job)):
        job, exp = make()
        job.write(os.path.join(out, name + '.sdr'))
        exp.write(os.path.join(out, name + '.expected'))


if __name__ == '__main__':
    main()
