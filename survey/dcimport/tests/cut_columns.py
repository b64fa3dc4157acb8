#!/usr/bin/python3
"""An independent reading of the 02, 08, 09 and 66 lines of a data collector file.

Cuts each such line at its columns, converts the values into metres and radians by the header's
units, and checks that the reader's transcript holds the same handler lines in the same order.
Usage: cut_columns.py <file> <transcript>; exit status 0 when they agree.
"""
import math
import re
import sys

NULL = 1e308
REAL = re.compile(r'[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?')


def real(field):
    s = field.lstrip(' ')
    if not s or not (s[0].isdigit() or s[0] in '+-'):
        return NULL
    m = REAL.match(s)
    return float(m.group(0)) if m else 0.0


def fmt(v):
    return 'null' if v == NULL else '%.17g' % v


class Line:
    def __init__(self, text, units, wide):
        self.text, self.pos, self.units, self.wide = text, 4, units, wide
        self.R = 16 if wide else 10
        self.P = 16 if wide else 4

    def take(self, width):
        f = self.text[self.pos:self.pos + width]
        self.pos += width
        return f

    def distance(self):
        v = real(self.take(self.R))
        if v != NULL:
            if self.units['distance'] == 2:
                v /= 3.28083989501
            elif self.units['distance'] == 3:
                v /= 3.28083333333
        return v

    def angle(self, convert=True, width=None):
        v = real(self.take(width or self.R))
        if v == NULL:
            return v
        if convert:
            if self.units['angle'] == 2:
                v = v * 360.0 / 400.0
            elif self.units['angle'] == 3:
                v = v * 360.0 / 6400.0
        return v * 0.017453292519943295

    def azimuth(self):
        v = self.angle()
        if v == NULL:
            return v
        two_pi = 6.283185307179586
        r = math.fmod(v, two_pi)
        if r < 0:
            r += two_pi
        if two_pi - r < 1e-7:
            r = 0.0
        a = math.fmod(1.5707963267948966 - r, two_pi)
        return a + two_pi if a < 0 else a

    def point(self):
        t = self.take(self.P).strip(' ')
        if self.wide:
            return '-1/"%s"' % t
        number = int(t) if re.fullmatch(r'[+-]?\d+', t) else -1
        if t:
            t = t.lstrip('0') or '0'
        return '%d/"%s"' % (number, t)

    def coordinates(self):
        n, e, z = self.distance(), self.distance(), self.distance()
        if self.units['order'] in (2, 3):
            n, e = e, n
        return 'north=%s east=%s elevation=%s' % (fmt(n), fmt(e), fmt(z))

    def text_field(self, width):
        return self.take(width).rstrip(' ')


def expected_lines(path):
    lines = [l for l in open(path, 'rb').read().decode('cp1252').split('\r\n')]
    units = {'angle': 1, 'distance': 1, 'order': 1}
    wide = False
    out = []
    for i, text in enumerate(lines):
        code, sub = text[:2], text[2:4]
        if code == '00':
            wide = text[4:9] == 'SDR33' or text[4:6] == 'OV'
            units = {'angle': int(text[40]), 'distance': int(text[41]), 'order': int(text[44])}
            continue
        if code == '13' and sub == 'DU' and text[4:5] in '123':
            units['distance'] = int(text[4])
            continue
        if code not in ('02', '08', '09', '66'):
            continue
        note = None
        following = [l for l in lines[i + 1:] if l.strip(' \t')]
        if following and following[0][:2] == 'B6':
            note = following[0][4:104].rstrip(' ')
        f = Line(text, units, wide)
        if code == '02':
            s = 'OnRecord02 kind=2 sub="%s" pointId=%s %s distance1=%s' % (sub, f.point(), f.coordinates(), fmt(f.distance()))
            c = f.text_field(16)
            out.append(s + ' code="%s"' % (note if note is not None else c))
        elif code == '08':
            s = 'OnRecord69 kind=69 sub="%s" pointId=%s %s' % (sub, f.point(), f.coordinates())
            c = f.text_field(16)
            out.append(s + ' code="%s" digit1=1 digit2=%d' % (note if note is not None else c, 2 if sub == 'KI' else 1))
        elif code == '09':
            handler = 'OnRecord09MC' if sub == 'MC' else 'OnRecord09'
            s = '%s kind=9 sub="%s" fromId=%s toId=%s distance1=%s angle1=%s' % (
                handler, sub, f.point(), f.point(), fmt(f.distance()), fmt(f.angle()))
            a2 = f.azimuth() if sub == 'MC' else f.angle()
            c = f.text_field(16)
            out.append(s + ' angle2=%s code="%s"' % (fmt(a2), note if note is not None else c))
        else:
            s = 'OnRecord66 kind=66 sub="%s" pointId=%s angle1=%s angle2=%s distance1=%s' % (
                sub, f.point(), fmt(f.angle(False)), fmt(f.angle(False)), fmt(f.distance()))
            c = f.text_field(16)
            d1, d2 = f.take(1), f.take(1)
            rest = 'digit1=%d digit2=%d distance2=%s distance3=%s' % (
                ord(d1) - 48, ord(d2) - 48, fmt(f.distance()), fmt(f.distance()))
            out.append(s + ' code="%s" %s' % (note if note is not None else c, rest))
    return out


def main():
    expected = expected_lines(sys.argv[1])
    transcript = [l for l in open(sys.argv[2], encoding='utf-8').read().split('\n')
                  if l.split(' ')[0] in ('OnRecord02', 'OnRecord69', 'OnRecord09', 'OnRecord09MC', 'OnRecord66')
                  and not l.startswith(' ')]
    # 24 and 52 lines also reach OnRecord66; only lines cut here are compared.
    it = iter(transcript)
    for e in expected:
        for t in it:
            if t == e:
                break
        else:
            print('not in the transcript, in order:\n  ' + e)
            return 1
    if not expected:
        print('no lines to compare')
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
