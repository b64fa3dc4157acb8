#!/usr/bin/python3
"""Reads a design file written by the DGN export with struct, from the layouts of its elements.

  dgn_reader.py list PATH    per graphic element "G id type level colour vertices", per tag value
                             "T own target tagset tag type value", per tag set "S number name k"
  dgn_reader.py check PATH   "ok <graphic elements> <tag values>" when every tag value names the
                             graphic element written last before its run, the runs of one feature
                             follow its elements in order and carry tags 1..k; else the first fault
  dgn_reader.py gdal PATH N  GDAL's reading: per element its Type, Level, ColorIndex, the element
                             its ULink names and its coordinates to N decimals; then the extent
                             that ogrinfo -so gives, to N decimals; "STDERR" when GDAL complained
  dgn_reader.py header PATH  the design header's sub units per master, UORs, labels and global
                             origin, and whether the file ends with the end-of-design word
"""
import json
import re
import struct
import subprocess
import sys


def dgn32(b):
    """A 32-bit integer in the file's order: high word first, each word low byte first."""
    hi, lo = struct.unpack('<HH', b)
    v = (hi << 16) | lo
    return v - (1 << 32) if v & 0x80000000 else v


def vax(b):
    w = struct.unpack('<HHHH', b)
    exp = (w[0] >> 7) & 0xFF
    if exp == 0:
        return 0.0
    mantissa = (((w[0] & 0x7F) | 0x80) << 48) | (w[1] << 32) | (w[2] << 16) | w[3]
    value = mantissa / float(1 << 56) * 2.0 ** (exp - 128)
    return -value if w[0] & 0x8000 else value


def elements(data):
    at = 0
    while at + 2 <= len(data):
        if data[at] == 0xFF and data[at + 1] == 0xFF:
            return
        if at + 4 > len(data):
            break
        words, = struct.unpack('<H', data[at + 2:at + 4])
        length = 2 * words + 4
        yield at, data[at:at + length]
        at += length
    raise ValueError('no end-of-design word')


def parse(path):
    data = open(path, 'rb').read()
    items = []
    for at, e in elements(data):
        level, kind, deleted = e[0] & 0x3F, e[1] & 0x7F, e[1] & 0x80
        if deleted or kind == 9:
            continue
        index, = struct.unpack('<H', e[30:32])
        colour = e[35]
        if kind in (3, 4, 66):
            link = e[2 * (index + 16):2 * (index + 16) + 8]
            if link[:4] != b'\x03\x10\x2f\x7d':
                raise ValueError('element at %d without its tag linkage' % at)
            ident, = struct.unpack('<I', link[4:8])
            if kind == 66:
                count, = struct.unpack('<H', e[44:46])
                name = e[48:e.index(b'\0', 48)].decode('cp1252')
                items.append(('S', ident, name, count))
            else:
                n = 2 if kind == 3 else struct.unpack('<H', e[36:38])[0]
                items.append(('G', ident, kind, level, colour, n))
        elif kind == 37:
            own_lo, own_hi = struct.unpack('<HH', e[36:40])
            target, = struct.unpack('<I', e[44:48])
            tagset, = struct.unpack('<H', e[68:70])
            tag, ttype = struct.unpack('<HH', e[72:76])
            vlen, = struct.unpack('<H', e[150:152])
            if ttype == 4:
                value = repr(vax(e[154:162]))
            else:
                value = e[154:154 + vlen - 1].decode('cp1252')
            items.append(('T', own_lo | (own_hi << 16), target, tagset, tag, ttype, value))
    return items


def fixed(value, decimals):
    if isinstance(value, list):
        return '(' + ' '.join(fixed(v, decimals) for v in value) + ')'
    text = '%.*f' % (decimals, value)
    return '0' if float(text) == 0 and decimals == 0 else text.replace('-0.' + '0' * decimals, '0.' + '0' * decimals)


def gdal(path, decimals):
    run = subprocess.run(['ogr2ogr', '-f', 'GeoJSON', '/vsistdout/', path], capture_output=True)
    if run.returncode != 0 or run.stderr.strip():
        print('STDERR', run.returncode, run.stderr.decode('utf-8', 'replace').strip())
        return
    for f in json.loads(run.stdout.decode('utf-8'))['features']:
        p = f['properties']
        ident = None
        for links in (p.get('ULink') or {}).values():
            for link in links:
                raw = [int(w, 16) for w in link['raw']]
                if raw[:2] == [0x1003, 0x7d2f]:
                    ident = raw[2] | (raw[3] << 16)
        print(p['Type'], p['Level'], p['ColorIndex'], ident, fixed(f['geometry']['coordinates'], decimals))
    run = subprocess.run(['ogrinfo', '-so', '-al', path], capture_output=True, text=True)
    if run.returncode != 0 or run.stderr.strip():
        print('STDERR', run.returncode, run.stderr.strip())
        return
    m = re.search(r'Extent: \(([-0-9.e]+), ([-0-9.e]+)\) - \(([-0-9.e]+), ([-0-9.e]+)\)', run.stdout)
    print('extent', ' '.join(fixed(float(v), decimals) for v in m.groups()) if m else 'none')


def main():
    mode, path = sys.argv[1], sys.argv[2]
    if mode == 'gdal':
        gdal(path, int(sys.argv[3]))
        return
    if mode == 'list':
        for item in parse(path):
            print(' '.join(str(v) for v in item))
    elif mode == 'check':
        graphics, values = 0, 0
        run = []  # graphic ids of the current feature, waiting for their tag values
        last = 0
        for item in parse(path):
            if item[0] == 'S':
                continue
            if item[0] == 'G':
                if item[1] <= last:
                    print('FAULT identifiers out of order at', item[1])
                    return
                if run and run[-1][1]:
                    run = []
                run.append([item[1], 0])
                last = item[1]
                graphics += 1
                continue
            own, target, tag = item[1], item[2], item[4]
            if own <= last:
                print('FAULT tag value identifier', own, 'after', last)
                return
            last = own
            pending = [r for r in run if r[1] == 0 or r[0] == target]
            if not run or target not in [r[0] for r in run]:
                print('FAULT tag value', own, 'names', target, 'not among', [r[0] for r in run])
                return
            entry = [r for r in run if r[0] == target][0]
            entry[1] += 1
            if entry[1] != tag:
                print('FAULT tag value', own, 'of', target, 'has tag', tag, 'expected', entry[1])
                return
            del pending
            values += 1
        print('ok', graphics, values)
    elif mode == 'header':
        data = open(path, 'rb').read()
        sub, uor = dgn32(data[1112:1116]), dgn32(data[1116:1120])
        labels = data[1120:1124]
        origin = [vax(data[1240 + 8 * i:1248 + 8 * i]) for i in range(3)]
        print(sub, uor, labels.hex(), ' '.join(repr(o) for o in origin), data[-2:] == b'\xff\xff')


if __name__ == '__main__':
    main()
