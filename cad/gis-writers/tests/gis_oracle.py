#!/usr/bin/python3
"""What GDAL and the shapefile layout say about a written data set.

  gis_oracle.py features PATH [LIMIT]  the feature count, then per feature (up to LIMIT) its
                                       geometry type, coordinates (7 decimals, whole numbers without a point) and
                                       properties, as read by ogr2ogr into GeoJSON
  gis_oracle.py info PATH              "ok" when ogrinfo -al -so reads it without a warning
  gis_oracle.py rings PATH             per record of a .shp: its number and "cw" or "ccw" by the
                                       shoelace sum of its points, read with struct
  gis_oracle.py header PATH            file code, file length in words, version, shape type
"""
import json
import struct
import subprocess
import sys


def rounded(value):
    if isinstance(value, list):
        return [rounded(v) for v in value]
    if isinstance(value, float):
        # Millimetre noise of the position transformations is not the writer's.
        value = round(value, 7)
        if value == 0:
            return 0
        return int(value) if value.is_integer() and abs(value) < 1e15 else value
    return value


def features(path, limit):
    run = subprocess.run(['ogr2ogr', '-f', 'GeoJSON', '/vsistdout/', path], capture_output=True, text=True)
    if run.returncode != 0:
        print('ERROR', run.stderr.strip())
        return
    data = json.loads(run.stdout)
    items = data['features']
    print(len(items))
    for f in items[:limit]:
        g = f['geometry']
        print(g['type'] if g else None, json.dumps(rounded(g['coordinates']) if g else None),
              json.dumps(f['properties'], sort_keys=True, ensure_ascii=False))


def info(path):
    run = subprocess.run(['ogrinfo', '-al', '-so', path], capture_output=True, text=True)
    if run.returncode != 0 or run.stderr.strip() or 'Warning' in run.stdout:
        print('FAIL', run.returncode, run.stderr.strip())
    else:
        print('ok')


def rings(path):
    data = open(path, 'rb').read()
    at = 100
    while at < len(data):
        number, words = struct.unpack('>ii', data[at:at + 8])
        content = data[at + 8:at + 8 + 2 * words]
        kind, = struct.unpack('<i', content[:4])
        parts, count = struct.unpack('<ii', content[36:44])
        xy = struct.unpack('<%dd' % (2 * count), content[44 + 4 * parts:44 + 4 * parts + 16 * count])
        x, y = xy[0::2], xy[1::2]
        s = sum(x[i] * y[(i + 1) % count] - x[(i + 1) % count] * y[i] for i in range(count))
        print(number, kind, 'cw' if s < 0 else 'ccw')
        at += 8 + 2 * words


def header(path):
    data = open(path, 'rb').read(100)
    code, = struct.unpack('>i', data[0:4])
    length, = struct.unpack('>i', data[24:28])
    version, kind = struct.unpack('<ii', data[28:36])
    print(code, length, version, kind)


if __name__ == '__main__':
    mode, path = sys.argv[1], sys.argv[2]
    if mode == 'features':
        features(path, int(sys.argv[3]) if len(sys.argv) > 3 else 1 << 30)
    elif mode == 'info':
        info(path)
    elif mode == 'rings':
        rings(path)
    elif mode == 'header':
        header(path)
