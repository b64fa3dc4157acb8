#!/usr/bin/env python3
"""Reads the opening records of a result file (header, creator text, controls) and the tracking
of its observation files with the struct decoder of the result records (crssf/tests/tools/ssfrec.py)
and prints them one per line, the span times resolved against their satellite's reference:

  record TYPE                                   every record, in file order
  header STATE WEEK SECONDS EPOCHS
  text KIND TEXT
  controls ELEVATION STARTWEEK STARTSECONDS STOPWEEK STOPSECONDS ZDELAY TROPO
  file ID NAME STARTWEEK STARTSEC ENDWEEK ENDSEC SVS INTERVAL SECOND EPOCHS L1 L2
  sv ENTRY SV REFWEEK REFSEC ENDWEEK ENDSEC N1 N2 N3
  span SLOT START END STARTFLAG ENDFLAG SPANFLAG    (times in seconds after the satellite's reference)
  receiver TYPE TEXT
  stationtext KIND TEXT

A span record outside the counts its satellite announced, a satellite count that does not match
the satellite records, or a damaged frame is reported as "error ..." and ends with status 1.
"""
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), '..', '..', '..', 'crssf', 'tests', 'tools'))
import ssfrec  # noqa: E402


def text_of(data):
    return data.split(b'\0')[0].decode('latin-1')


def main(path):
    blob = open(path, 'rb').read()
    pos = 0
    errors = []
    pending_svs = None
    spans_left = []
    while pos < len(blob):
        if pos + 4 > len(blob):
            errors.append('truncated frame at %d' % pos)
            break
        rtype, length = struct.unpack_from('<hh', blob, pos)
        n = length - 2
        if n < 0 or pos + 4 + n + 2 > len(blob):
            errors.append('damaged frame at %d' % pos)
            break
        (back,) = struct.unpack_from('<h', blob, pos + 4 + n)
        if back != (0 if pos == 0 else n + 8):
            errors.append('trailer %d at %d' % (back, pos))
        data = blob[pos + 4:pos + 4 + n]
        pos += 4 + n + 2
        print('record', rtype)
        r = ssfrec.decode(rtype, data) if rtype in ssfrec.LAYOUTS else {}
        if rtype == 255:
            print('header', r['state'], r['week'], repr(r['seconds']), r['epochs'])
        elif rtype == 211:
            print('text', r['kind'], r['data'].decode('latin-1'))
        elif rtype == 212:
            print('controls', r['elevationMask'], r['startWeek'], repr(r['startSeconds']), r['stopWeek'],
                  repr(r['stopSeconds']), r['zdelay'], r['tropo'])
        elif rtype == 230:
            if pending_svs:
                errors.append('%d satellites missing' % pending_svs)
            pending_svs = r['svs']
            print('file', r['id'], text_of(r['name']), r['startWeek'], repr(r['startSec']), r['endWeek'],
                  repr(r['endSec']), r['svs'], repr(r['interval']), repr(r['v292']), r['v300'],
                  r['b304'], r['b305'])
        elif rtype == 231:
            if not pending_svs:
                errors.append('satellite record beyond the count')
            else:
                pending_svs -= 1
            if any(spans_left):
                errors.append('spans missing')
            spans_left = [r['n1'], r['n2'], r['n3']]
            print('sv', r['entry'], r['sv'], r['startWeek'], repr(r['startSec']), r['endWeek'], repr(r['endSec']),
                  *spans_left)
        elif rtype == 232:
            slot = next((k for k in range(3) if spans_left and spans_left[k] > 0), None)
            if slot is None:
                errors.append('span record beyond the counts')
                continue
            spans_left[slot] -= 1
            start, end = r['start'], r['end']
            print('span', slot, repr((start & 0x3FFFFFFF) / 10.0), repr((end & 0x3FFFFFFF) / 10.0),
                  start >> 31 & 1, end >> 31 & 1, (start >> 30 & 1) & (end >> 30 & 1))
        elif rtype == 239:
            print('stationtext', r['version'], r['data'].decode('latin-1'))
        elif rtype == 240:
            if pending_svs or any(spans_left):
                errors.append('receiver before its tracking ended')
            print('receiver', r['typeCode'], text_of(r['text']))
    for e in errors:
        print('error', e)
    return 1 if errors else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
