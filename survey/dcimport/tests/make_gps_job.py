#!/usr/bin/python3
"""Writes the GPS job of the record-to-database reader test and the rows it must give.

The job ("SDR33", metres and degrees, fields 16 wide) has antenna descriptions (a catalogue hit by
number, an old 55 number, an antenna the catalogue lacks), antenna heights with and without
offsets, a 53 base at a WGS 84 position with three 54 vectors, 73 set-ups with 67 vectors and
their 62, 59 and 60 groups, 66 positions (coordinates and position solutions), 71 intervals of
899.5 s and 900 s and a second start, 72 raw data file names in another letter case than the
files the test puts beside the job, 82 survey modes, and a 72 name that climbs out of the folder.

The catalogue the test loads is given in CATALOGUE (the test writes the same text). Values the
project must hold are computed here from the text of the file:
  - vectors from 67 records: the components as read; from 54 records: "cart", to be compared by
    the test with GeographicLib's CartConvert of the rover minus that of the base
  - vector quality: covariances from the 59 record; RMS the 62 record's value5 (always blank in a
    62 line), else the 59 record's value1 when its number1 is above 4; counts from the 62 record
    (the 59 record's number1 without one); eight values from the 60 record
  - enabled in adjustment: occupation kind 0 or 2 and all six covariances given; the kind is
    0 for "TP", 1 "CT", 2 "CN", 3 "RP", else 1 when the 62 record's two times are equal, else 0
  - ground heights: the height read minus the vertical antenna height: the height itself for a
    height without offsets (method -1), else the catalogue's reduction for the method (vertical:
    h + offset; slant: sqrt(h^2 - r^2) + offset)

Usage: make_gps_job.py [output folder]   (default: the data folder beside this script)
"""
import math
import os
import sys

NULL = 1e308
W = 16

# The catalogue of the test: (type, name, old number, {method: (kind, radius, offset)}, default).
CATALOGUE = {
    1: ('Geodetic L1/L2', 3, {0: ('vertical', 0.0, 0.025), 1: ('slant', 0.1, -0.03), 2: ('reference', 0.0, 0.0)}, 0),
    5: ('Rover pole antenna', 7, {0: ('vertical', 0.0, 0.0), 1: ('slant', 0.08, -0.035)}, 1),
}


def vertical(height, antenna, method):
    if method == -1:
        return height
    kind, radius, offset = CATALOGUE[antenna][2][method]
    if kind == 'vertical':
        return height + offset
    if kind == 'slant':
        return math.sqrt(height * height - radius * radius) + offset
    return height


def real(value, decimals=6, width=W):
    if value is None:
        return ' ' * width
    text = '%*.*f' % (width, decimals, value)
    assert len(text) == width, text
    return text


def read(text):
    """The value the reader gets from a field."""
    return NULL if not text.strip() else float(text)


def field(text, width):
    return text.ljust(width)[:width]


def gps_time(week, seconds):
    return '%4d' % week + real(seconds, 3)


class Job:
    def __init__(self):
        self.lines = []
        self.sections = {k: [] for k in ('cart', 'vectors', 'occupations', 'coordinates', 'solutions', 'sets',
                                         'raw', 'reports', 'counts')}
        self.antenna = (0.0, 0, -1)  # height, type, method

    def add(self, line):
        self.lines.append(line)
        return len(self.lines)

    def write(self, folder, name):
        with open(os.path.join(folder, name + '.sdr'), 'wb') as f:
            f.write(''.join(line + '\r\n' for line in self.lines).encode('cp1252'))
        with open(os.path.join(folder, name + '.expected'), 'w') as f:
            f.write('# Written by make_gps_job.py: the rows the GPS job must leave in a template project.\n')
            for section, rows in self.sections.items():
                f.write('=%s\n' % section)
                for row in rows:
                    f.write('|'.join(fmt(v) for v in row) + '\n')


def fmt(v):
    if isinstance(v, float):
        return 'null' if v == NULL else repr(v)
    return str(v)


def group62(week, start, end, number1=6, values=(0.5, 0.6, 0.7), number2=9):
    line = '62NM' + '%2d' % number1 + ''.join(real(v, 4) for v in values) + '%4d' % number2 + real(0.0, 4) + \
           real(0.0, 4) + gps_time(week, start) + gps_time(week, end) + '4'
    return line, dict(number1=number1, values=[NULL] + [read(real(v, 4)) for v in values] + [NULL], number2=number2,
                      start=(week, start), end=(week, end))


def group59(number1, value1, covs):
    line = '59NM' + '%2d' % number1 + real(value1, 6) + ''.join(real(c, 9) for c in covs)
    return line, dict(number1=number1, value1=read(real(value1, 6)), covs=[read(real(c, 9)) for c in covs])


def group60(values):
    # distance1, distance2, distance3, value1, distance4, distance5, angle1 (left blank), value2
    texts = [real(v, 4) for v in values[:6]] + [real(None)] + [real(values[7], 4)]
    return '60NM' + ''.join(texts), [read(t) for t in texts]


def kind_of(sub, g62):
    kinds = {'TP': 0, 'CT': 1, 'CN': 2, 'RP': 3}
    if sub in kinds:
        return kinds[sub]
    if g62 is not None and g62['start'] == g62['end']:
        return 1
    return 0


def quality_row(g62, g59, g60):
    covs = g59['covs'] if g59 else [NULL] * 6
    if g62 is not None and g62['values'][4] != NULL:
        rms = g62['values'][4]
    elif g59 is not None and g59['number1'] > 4:
        rms = g59['value1']
    else:
        rms = NULL
    q1_4 = g62['values'][:4] if g62 else [NULL] * 4
    counts = [g62['number2'], g62['number1']] if g62 else [0, g59['number1'] if g59 else 0]
    last = g60 if g60 else [NULL] * 8
    return covs + [rms] + q1_4 + counts + last


def vector(job, sub, rover, components, digit1, g62=None, g59=None, g60=None, d4=0.010, d5=0.020, record=67,
           position=None):
    """A 67 vector (components) or a 54 vector (position: latitude, longitude, height)."""
    if record == 67:
        job.add('67' + sub + field(rover, W) + ''.join(real(c, 4) for c in components) + field('VEC', 16) +
                str(digit1) + '1' + real(d4, 4) + real(d5, 4))
        deltas = [read(real(c, 4)) for c in components]
    else:
        lat, lon, h = position
        job.add('54' + sub + field(rover, W) + real(lat, 10) + real(lon, 10) + real(h, 4) + field('VEC', 16) +
                str(digit1) + real(d4, 4) + real(d5, 4))
        job.sections['cart'].append([rover, real(lat, 10).strip(), real(lon, 10).strip(), real(h, 4).strip()])
        deltas = ['cart'] * 3
    for line in (g62, g59, g60):
        if line is not None:
            job.add(line[0])
    v62 = g62[1] if g62 else None
    v59 = g59[1] if g59 else None
    v60 = g60[1] if g60 else None
    kind = kind_of(sub, v62)
    quality = quality_row(v62, v59, v60)
    enabled = 1 if kind in (0, 2) and all(c != NULL for c in quality[:6]) else 0
    digit1 = 4 if digit1 == 1 else digit1
    solution_type = {3: 3, 4: 4, 6: 1, 7: 0, 9: 3, 10: 4}.get(digit1, 0)
    zor = 2 if solution_type == 4 else 3 if solution_type in (1, 2, 3) else 4
    job.sections['vectors'].append([rover] + deltas + quality + [enabled, kind, zor, d4, d5])


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), 'data')
    job = Job()
    job.add('00NM' + field('SDR33 V04-04.28', 16) + '0001' + field('GPS job', 16) + '111111')
    job.add('10NM' + field('GPSJOB', 16) + '221111')

    # A catalogue hit by number with the offsets of method 1; a height that needs them.
    job.add('E2NM' + field('ANT', 8) + field('MODEL', 10) + '  1' + '1' + field('Geodetic L1/L2', 30) +
            field('SN1', 10) + real(0.0, 4) + real(0.1, 4) + real(-0.03, 4))
    job.add('57NM' + real(1.45, 4) + '2')
    base_antenna = (1.45, 1, 1)
    job.add('72NM' + field('base1', 16))
    base = (47.4012345678, 8.5012345678, 523.4567)
    job.add('53NM' + field('BASE1', W) + real(base[0], 10) + real(base[1], 10) + real(base[2], 4) + field('BASE', 16) +
            '1')
    job.sections['cart'].insert(0, ['BASE1', real(base[0], 10).strip(), real(base[1], 10).strip(),
                                    real(base[2], 4).strip()])
    job.sections['coordinates'].append(['BASE1', read(real(base[2], 4)) - vertical(*base_antenna)])
    # Three vectors of one base: the occupation runs from the first start to the last end.
    vector(job, 'NM', 'ROV1', None, 4, group62(2300, 100.0, 160.0), group59(7, 0.8, [1e-6, 2e-7, 3e-7, 4e-6, 5e-7, 6e-6]),
           group60([0.011, 0.012, 0.013, 1.5, 0.021, 0.009, 0, 2.5]), record=54,
           position=(47.4022345678, 8.5032345678, 530.1234))
    vector(job, 'NM', 'ROV2', None, 4, group62(2300, 200.0, 260.0),
           (lambda l: (l[0][:4 + 2 + 16 * 3] + ' ' * 16 + l[0][4 + 2 + 16 * 4:],
                       dict(l[1], covs=l[1]['covs'][:2] + [NULL] + l[1]['covs'][3:])))(
               group59(7, 0.7, [1e-6, 2e-7, 3e-7, 4e-6, 5e-7, 6e-6])),
           record=54, position=(47.3992345678, 8.4992345678, 519.5))
    vector(job, 'CN', 'ROV3', None, 4, group62(2300, 300.0, 390.0), group59(3, 0.9, [2e-6, 1e-7, 1e-7, 2e-6, 1e-7, 3e-6]),
           record=54, position=(47.4112345678, 8.5212345678, 540.0))
    job.sections['occupations'].append(['BASE1', 1.45, 1, 1, 'ROV1', 'ROV3', 'base1'])

    # A set-up while the antenna method is off: type 0, method 0.
    job.add('82NM4')
    job.add('72NM' + field('base2', 16))
    job.add('73NM' + field('BASE2', W))
    job.add('82NM3')
    job.sections['occupations'].append(['BASE2', 1.45, 0, 0, 'R67A', 'K5', 'base2'])
    vector(job, 'NM', 'R67A', (1234.5678, -2345.6789, 345.6789), 4, group62(2300, 1000.0, 1060.0),
           group59(3, 0.4, [1e-6, 0.0, 0.0, 1e-6, 0.0, 2e-6]), group60([0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0, 0.8]))
    vector(job, 'TP', 'R67B', (-100.0, 200.0, -300.0), 3, None, group59(5, 0.3, [1e-6, 0.0, 0.0, 1e-6, 0.0, 2e-6]))
    vector(job, 'NM', 'R67C', (10.0, 20.0, 30.0), 4, None, None, group60([1.1, 1.2, 1.3, 1.4, 1.5, 1.6, 0, 1.8]))

    # Intervals: 899.5 s with two rovers, 900 s with one, and a second start that drops the first.
    job.add('71NM1' + gps_time(2300, 2000.0))
    vector(job, 'NM', 'K1', (1.0, 2.0, 3.0), 4, group62(2300, 2010.0, 2010.0))
    vector(job, 'NM', 'K2', (2.0, 3.0, 4.0), 4, group62(2300, 2020.0, 2020.0))
    first_end = job.add('71NM4' + gps_time(2300, 2899.5))
    job.sections['sets'].append(['GPSJOB short interval 1', 'K1,K2'])
    job.sections['reports'].append(['W', first_end, 'GPSJOB short interval 1'])
    job.add('71NM1' + gps_time(2300, 3000.0))
    vector(job, 'NM', 'K3', (3.0, 4.0, 5.0), 4, group62(2300, 3010.0, 3010.0))
    job.add('71NM4' + gps_time(2300, 3900.0))
    job.add('71NM2' + gps_time(2300, 4000.0))
    vector(job, 'NM', 'K4', (4.0, 5.0, 6.0), 4, group62(2300, 4010.0, 4010.0))
    job.add('71NM3' + gps_time(2300, 4100.0))
    vector(job, 'NM', 'K5', (5.0, 6.0, 7.0), 4, group62(2300, 4110.0, 4110.0))
    line = job.add('71NM4' + gps_time(2300, 4200.0))
    job.sections['sets'].append(['GPSJOB short interval 2', 'K5'])
    job.sections['reports'].append(['W', line, 'GPSJOB short interval 2'])

    # Positions: a height without offsets (method -1); a catalogue method; a position solution;
    # an "FD" position (not written); a "BA" position with antenna height 0.
    job.add('57NM' + real(1.5, 4) + '1')
    job.add('66NM' + field('P1', W) + real(47.5, 10) + real(8.6, 10) + real(101.5, 4) + field('PT', 16) + '11' +
            real(0.0, 4) + real(0.0, 4))
    job.sections['coordinates'].append(['P1', 100.0])
    job.add('57NM' + real(1.2, 4) + '2')
    job.add('66NM' + field('P2', W) + real(47.51, 10) + real(8.61, 10) + real(250.0, 4) + field('PT', 16) + '51' +
            real(0.0, 4) + real(0.0, 4))
    job.sections['coordinates'].append(['P2', 250.0 - vertical(1.2, 1, 1)])
    p62 = group62(2300, 5000.0, 5000.0, number1=8, number2=11)
    p59 = group59(7, 0.6, [1e-6, 1e-7, 2e-7, 3e-6, 4e-7, 5e-6])
    job.add('66NM' + field('P3', W) + real(47.52, 10) + real(8.62, 10) + real(260.0, 4) + field('PS', 16) + '41' +
            real(0.015, 4) + real(0.025, 4))
    job.add(p62[0])
    job.add(p59[0])
    job.sections['solutions'].append(['P3', 260.0, 2, 4, 2, 1] + p59[1]['covs'] + [0.015, 0.025, 11, 8, 1.2])
    job.add('66FD' + field('P4', W) + real(47.53, 10) + real(8.63, 10) + real(270.0, 4) + field('PS', 16) + '41' +
            real(0.0, 4) + real(0.0, 4))
    job.add('57NM' + real(0.0, 4) + '1')
    job.add('66BA' + field('P5', W) + real(47.54, 10) + real(8.64, 10) + real(280.0, 4) + field('PT', 16) + '71' +
            real(0.0, 4) + real(0.0, 4))
    job.sections['coordinates'].append(['P5', 280.0])

    # An old 55 description (old number 7: antenna 5, its default method 1) with a height.
    job.add('55NM' + 'A' + field('OLD', 8) + '7' + field('SN55', 8))
    job.add('57NM' + real(1.3, 4) + '2')
    job.add('66NM' + field('P6', W) + real(47.55, 10) + real(8.65, 10) + real(300.0, 4) + field('PT', 16) + '11' +
            real(0.0, 4) + real(0.0, 4))
    job.sections['coordinates'].append(['P6', 300.0 - vertical(1.3, 5, 1)])
    # An antenna the catalogue lacks: error 999; its height with offsets is taken as read.
    line = job.add('E2NM' + field('ANT', 8) + field('MYSTERY', 10) + ' 77' + '0' + field('Mystery antenna', 30) +
                   field('SN77', 10) + real(0.0, 4) + real(0.05, 4) + real(0.01, 4))
    job.sections['reports'].append(['E', line, 'Antenna "Mystery antenna" (type 77, method 0, offsets 0.0000 0.0500 '
                                              '0.0100)'])
    job.add('57NM' + real(1.6, 4) + '2')
    job.add('66NM' + field('P7', W) + real(47.56, 10) + real(8.66, 10) + real(310.0, 4) + field('PT', 16) + '11' +
            real(0.0, 4) + real(0.0, 4))
    job.sections['coordinates'].append(['P7', 310.0 - 1.6])

    # Raw data file names: one that climbs out of the job's folder is refused.
    line = job.add('72NM' + field('../up', 16))
    job.sections['reports'].append(['E', line, '"../up"'])
    job.sections['raw'] = [['base1', 'BASE1.DAT', 'BASE1'], ['base2', 'Base2.dat', 'BASE2']]
    job.sections['counts'].append(['Vector', 11])
    job.sections['counts'].append(['Position Solution', 1])
    job.write(out, 'gps_job')


if __name__ == '__main__':
    main()
