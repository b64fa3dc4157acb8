#!/usr/bin/python3
"""What GDAL and ezdxf say about a written drawing.

  dxf_oracle.py features PATH [blocks]  per feature read by ogr2ogr into GeoJSON (the layer
                                        "entities"; blocks kept as INSERTs with "blocks"): its
                                        layer, geometry type, coordinates (to 6 decimals), and
                                        its Text or its BlockAttributes; "STDERR" and GDAL's words
                                        when it wrote anything to stderr
  dxf_oracle.py audit PATH              "ok" when ezdxf reads the drawing and its audit finds no
                                        error and makes no fix but the SEQEND of a block's
                                        POLYLINE; else what it found
"""
import json
import subprocess
import sys


def rounded(value):
    if isinstance(value, list):
        return [rounded(v) for v in value]
    if isinstance(value, float):
        value = round(value, 6)
        if value == 0:
            return 0
        return int(value) if value.is_integer() and abs(value) < 1e15 else value
    return value


def features(path, blocks):
    command = ['ogr2ogr']
    if blocks:
        command += ['--config', 'DXF_INLINE_BLOCKS', 'FALSE']
    command += ['-f', 'GeoJSON', '/vsistdout/', path, 'entities']
    run = subprocess.run(command, capture_output=True)
    if run.returncode != 0 or run.stderr.strip():
        print('STDERR', run.returncode, run.stderr.decode('utf-8', 'replace').strip())
        return
    data = json.loads(run.stdout.decode('utf-8'))
    for f in data['features']:
        p = f['properties']
        g = f['geometry']
        row = [p.get('Layer'), g['type'] if g else None, rounded(g['coordinates']) if g else None]
        if blocks and p.get('BlockName'):
            row.append(p.get('BlockAttributes'))
        elif p.get('Text') is not None:
            row.append(p.get('Text'))
        print(json.dumps(row, ensure_ascii=False))


def audit(path):
    import ezdxf
    try:
        doc = ezdxf.readfile(path)
    except Exception as e:  # noqa: BLE001 - every failure is the answer
        print('READ', type(e).__name__, e)
        return
    auditor = doc.audit()
    problems = ['ERROR %s' % e.message for e in auditor.errors]
    for fix in auditor.fixes:
        if 'SEQEND' in fix.message:
            continue
        problems.append('FIX %s' % fix.message)
    print('\n'.join(problems) if problems else 'ok')


if __name__ == '__main__':
    mode, path = sys.argv[1], sys.argv[2]
    if mode == 'features':
        features(path, len(sys.argv) > 3 and sys.argv[3] == 'blocks')
    elif mode == 'audit':
        audit(path)
