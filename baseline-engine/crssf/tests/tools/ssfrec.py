#!/usr/bin/env python3
"""Independent encoder and decoder of the engine's result records, written from the record
layouts with Python's struct module (little-endian, packed).

Commands:
  dump FILE             one line per framed record: type, length and its decoded fields
  make-old FILE EXPECT  every type in every version as framed images with seeded values, and
                        the values each must read as in the current version (JSON)
  check FILE EXPECT     decodes FILE (records of the current version) against EXPECT; prints
                        "OK n" or the mismatches
"""
import json
import math
import random
import struct
import sys

LO, HI = -(1 << 31), (1 << 31) - 1

# Layouts: type -> list of (lowest version, highest version, fields); a field is
# (memory name, struct format); '_' fields are image bytes that are not read. The version field
# is named 'version'. A variable part is in VARIABLE.
F = lambda *pairs: [tuple(p.split(':')) for p in pairs]

CTL_HEAD = F('version:H', 'startWeek:H', 'startSeconds:d', 'stopWeek:H', 'stopSeconds:d', 'elevationMask:b',
             'iterations:b', 'maxSlip:H', 'ephemeris:b', 'obsAvailable:H', 'obsEnabled:H', 'svPresent:I',
             'svEnabled:I', 'obsEditTest:b', 'obsEditValue:f', 'ratioTest:b', 'ratioValue:f', 'refVarTest:b',
             'refVarValue:f', 'tropo:b')
CTL_TAIL = F('mets:b', 'ambI:b', 'ambIFlags:b', 'ambIThreshold:H', 'finalI:b', 'finalIFlags:b',
             'finalIThreshold:H', 'solnType:b', 'solnBand:b', 'network:b', 'minOcc:H', 'seeding:b',
             'kinBits:B', 'minRef:H', 'minOTF:H', 'pdop:b', 'rejection:f', 'minStaticInit:H', 'ckOutput:b')
SUM_HEAD = F('version:H', 'accepted:b', 'solType:h', 'startWeek:h', 'startSec:i', 'endWeek:h', 'endSec:i',
             'interval:f', 'one:h', 'tropo:h', 'precise:h', 'elev:h', 'model:h', 'editMult:f', 'editConf:f',
             'ratioThr:f', 'ratioConf:f')
SUM_TAIL = F('refVarConf:f', 'varFactor:f', 'varPassed:b', 'ratio:f', 'zero:f', 'fixed:b', 'firstStation:b',
             'code:h', 'refSv:h', 'stages:h', 'ambiguities:h')
EPOCH_HEAD = F('version:h', 'dx:d', 'dy:d', 'dz:d', 'seconds:d', 'rms:d', 'pf:d', 'svCount:h', 'svMask:i')
EPOCH_MID = F('c0:f', 'c1:f', 'c2:f', 'c3:f', 'c4:f', 'c5:f', 'kind:B', 'code:B', 'quality:B')
EVENT_HEAD = F('version:h', 'm2:h', 'm4:h', 'seconds:d', 'v14:h', 'v16:h', 'v18:h', 'd0:d', 'd1:d', 'd2:d',
               'd3:d', 'd4:d')
EVENT_MID = F('c0:f', 'c1:f', 'c2:f', 'c3:f', 'c4:f', 'c5:f', 'k0:B', 'k1:B', 'k2:B')
AMB_HEAD = F('version:H', 'comb:b', 'st1:b', 'st2:b', 'refSv:h', 'sv:h', 'value:d', 'variance:d')
ANT_OLD = F('version:h', 'antType:b', 'method:b', 'point:b', 'height:f', 'computed:b', 'ox:f', 'oy:f', 'oz:f')
ANT_V3 = F('version:h', 'antType:h', 'method:b', 'point:b', 'height:f', 'computed:b', 'ox:f', 'oy:f', 'oz:f',
           'px:f', 'py:f', 'pz:f')
INDEX_ENTRIES = sum((F('t%d:H' % k, 'd%d:i' % k, 'n%d:I' % k) for k in range(4)), [])
CAL = lambda p: F(*['%s%d:h' % (p, k) for k in range(7)])

LAYOUTS = {
    255: [(LO, HI, F('version:h', 'state:h', 'text:82s', 'start:i', 'end:i', 'epochs:H', 'week:h', 'seconds:d',
                     'lat:d', 'lon:d', 'height:d', 'zero:i', 'text2:34s'))],
    26: [(LO, HI, F('lat:f', 'lon:f', 'height:f', 'time:f'))],
    211: [(LO, HI, F('version:H', 'kind:H', 'length:H'))],
    212: [(LO, 0, CTL_HEAD + F('zdelay:b') + CTL_TAIL),
          (1, 1, CTL_HEAD + F('zdelay:b') + CTL_TAIL + F('antPhase:b')),
          (2, HI, CTL_HEAD + F('zdelay:I') + CTL_TAIL + F('antPhase:b'))],
    213: [(LO, HI, F('version:H', 'epoch:H', 'residual:f', 'codes:3s', 'sv:B', 'stage:B'))],
    112: [(LO, HI, F('version:h', 'forward:i', 'backward:i', 'inProject:h', 'frequency:h', 'solType:h',
                     'creator:12s', 'size84:h', 'startWeek:h', 'startSeconds:f') + CAL('s') +
           F('endSeconds:f') + CAL('e') + F('stations:h', 'satellites:h'))],
    113: [(LO, 1, F('version:h', 'interval:d', 'one:h', 'tropo:h', 'countA:h', 'countB:h', 'rms:d', 'elev:d',
                    'mult:d', 'zero:d')),
          (2, HI, F('version:h', 'interval:d', 'one:h', 'tropo:h', 'countA:i', 'countB:i', 'rms:d', 'elev:d',
                    'mult:d', 'zero:d'))],
    114: [(LO, HI, F('version:h', 'number:h', 'id:12s', 'index:h', 'obsCode:h', 'height:d', 'length:h'))],
    115: [(LO, HI, F('version:h', 'x:d', 'y:d', 'z:d'))],
    116: [(LO, HI, F('version:h', 'lat:d', 'lon:d', 'height:d'))],
    117: [(LO, HI, F('version:h', 'first:h', 'second:h', 'number:h', 'fixed:h'))],
    118: [(LO, HI, F('version:h', 'dx:d', 'dy:d', 'dz:d', 'sx:d', 'sy:d', 'sz:d', 'figure:d'))],
    121: [(LO, HI, F('version:h', 'length:h'))],
    122: [(LO, HI, F('version:h', 'month:h', 'day:h', 'year:h', 'hour:h', 'minute:h', 'second:h', 'eph:h',
                     'value:h'))],
    139: [(LO, HI, F('version:h', 'smallest:d', 'scaled:d', 'zero:d', 'ratio:d'))],
    208: [(LO, 0, EPOCH_HEAD),
          (1, 1, EPOCH_HEAD + EPOCH_MID + F('v85_87:I')),
          (2, 2, EPOCH_HEAD + EPOCH_MID + F('v83:h', 'v85:h')),
          (3, HI, EPOCH_HEAD + EPOCH_MID + F('v83:h', 'v85:h', 'refAnt:h', 'roverAnt:h'))],
    209: [(LO, HI, F('version:H', 'used:H') + INDEX_ENTRIES)],
    210: [(LO, HI, F('version:H', 'type:H', 'ordinal:H', 'count:I') + F(*['o%d:i' % k for k in range(10)]))],
    220: [(LO, 0, EVENT_HEAD),
          (1, 1, EVENT_HEAD + EVENT_MID + F('v89_91:I')),
          (2, 3, EVENT_HEAD + EVENT_MID + F('v87:h', 'v89:h')),
          (4, HI, EVENT_HEAD + EVENT_MID + F('v87:h', 'v89:h', 'm91:h'))],
    228: [(LO, HI, F('version:H', 'ref:b', 'station:b', 'startWeek:h', 'startSec:d', 'endWeek:h', 'endSec:d',
                     'estimate:d', 'variance:d'))],
    229: [(LO, HI, F('version:H', 'file1:I', 'file2:I', 'startWeek:H', 'startSec:d', 'endWeek:H', 'endSec:d',
                     'svs:H'))],
    230: [(LO, HI, F('version:H', 'id:I', 'name:256s', 'startWeek:H', 'startSec:d', 'endWeek:H', 'endSec:d',
                     'svs:H', 'interval:d', 'v292:d', 'v300:I', 'b304:b', 'b305:b'))],
    231: [(LO, HI, F('version:H', 'entry:H', 'sv:H', 'startWeek:H', 'startSec:d', 'endWeek:H', 'endSec:d',
                     'n1:H', 'n2:H', 'n3:H'))],
    232: [(LO, HI, F('start:I', 'end:I'))],
    233: [(LO, HI, F('version:H', 'sv:H', 'startWeek:H', 'startSec:d', 'endWeek:H', 'endSec:d'))],
    234: [(LO, 0, SUM_HEAD + SUM_TAIL),
          (1, 1, SUM_HEAD + F('critical:f') + SUM_TAIL),
          (2, 2, SUM_HEAD + F('critical:f') + SUM_TAIL + F('flags:I')),
          (3, HI, SUM_HEAD + F('critical:f') + SUM_TAIL + F('flags:I', 'params:h'))],
    235: [(LO, 0, F('version:H', 'comb:b', 'kind:b', 'count:H', 'count2:H', 'rms:f')),
          (1, HI, F('version:H', 'comb:b', 'kind:b', 'count:I', 'count2:I', 'rms:f'))],
    236: [(LO, 0, AMB_HEAD),
          (1, HI, AMB_HEAD + F('startWeek:h', 'startSec:d', 'endWeek:h', 'endSec:d', 'ratio:d'))],
    237: [(LO, 0, F('version:h', 'antType:b', 'method:b', 'height:f', '_:13s', 'computed:b', 'ox:f', 'oy:f',
                    'oz:f')),
          (1, 1, ANT_OLD),
          (2, 2, ANT_OLD + F('px:f', 'py:f', 'pz:f')),
          (3, 3, ANT_V3),
          (4, 4, ANT_V3 + F('name:20s', '_:1s'))],
    238: [(LO, HI, F('version:H', 'forward:i', 'backward:i', 'flags:I', 'startWeek:H', 'startSec:d',
                     'endWeek:H', 'endSec:d', 'name:22s', 'x:d', 'y:d', 'z:d', 'interval:f', 'bytes:i',
                     'epochs:I', 'eventDistance:i', 'events:I'))],
    239: [(LO, HI, F('version:H', 'length:H'))],
    240: [(LO, HI, F('version:H', 'typeCode:h', 'text:40s'))],
}
# Variable parts: type -> (element format).
VARIABLE = {114: 's', 121: 'd', 211: 's', 239: 's'}
CURRENT = {212: 2, 113: 2, 114: 1, 208: 3, 220: 4, 234: 3, 235: 1, 236: 1, 237: 4, 230: 1}
UNVERSIONED = (26, 232)


def layout(rtype, version):
    for lo, hi, fields in LAYOUTS[rtype]:
        if lo <= version <= hi:
            return fields
    return None


def fmt_of(fields):
    return '<' + ''.join(f for _, f in fields)


def decode(rtype, data):
    """The fields of one record image as a dict (variable part under 'data')."""
    if rtype in UNVERSIONED:
        version = 0
    else:
        code = 'h' if LAYOUTS[rtype][0][2][0][1] == 'h' else 'H'
        version = struct.unpack_from('<' + code, data, 0)[0]
    fields = layout(rtype, version)
    if fields is None:
        fields = [('version', 'h')]
    values = struct.unpack_from(fmt_of(fields), data, 0)
    out = {n: v for (n, _), v in zip(fields, values) if n != '_'}
    if rtype in VARIABLE:
        n = out['length']
        start = struct.calcsize(fmt_of(fields))
        if VARIABLE[rtype] == 'd':
            out['data'] = list(struct.unpack_from('<%dd' % n, data, start))
        else:
            out['data'] = data[start:start + n]
    return out


def encode(rtype, version, values):
    fields = layout(rtype, version)
    packed = struct.pack(fmt_of(fields), *[values.get(n, b'' if 's' in f else 0) for n, f in fields])
    if rtype in VARIABLE:
        d = values.get('data', b'')
        packed += struct.pack('<%dd' % len(d), *d) if VARIABLE[rtype] == 'd' else bytes(d)
    return packed


def frame(rtype, data, position):
    return struct.pack('<hh', rtype, len(data) + 2) + data + struct.pack('<h', 0 if position == 0 else len(data) + 8)


def unframe(blob):
    pos = 0
    while pos + 4 <= len(blob):
        rtype, length = struct.unpack_from('<hh', blob, pos)
        n = length - 2
        yield pos, rtype, blob[pos + 4:pos + 4 + n]
        pos += 4 + n + 2


def seeded_value(rng, fmt, name):
    if fmt.endswith('s'):
        n = int(fmt[:-1])
        return bytes(rng.randrange(32, 127) for _ in range(n))
    if fmt == 'f':
        return struct.unpack('<f', struct.pack('<f', rng.uniform(-1e4, 1e4)))[0]
    if fmt == 'd':
        return rng.uniform(-1e7, 1e7)
    bits = struct.calcsize(fmt) * 8
    if fmt.islower():
        return rng.randrange(-(1 << (bits - 1)), 1 << (bits - 1))
    return rng.randrange(0, 1 << bits)


# Memory fields of older images that land in a wider or combined field of today's record.
def current_value(rtype, version, name, value):
    if rtype == 208 and version == 1 and name == 'v85_87':
        return {'v85': value & 0xFFFF if value & 0xFFFF < 0x8000 else (value & 0xFFFF) - 0x10000,
                'refAnt': value >> 16 if value >> 16 < 0x8000 else (value >> 16) - 0x10000}
    if rtype == 220 and version == 1 and name == 'v89_91':
        return {'v89': value & 0xFFFF if value & 0xFFFF < 0x8000 else (value & 0xFFFF) - 0x10000,
                'm91': value >> 16 if value >> 16 < 0x8000 else (value >> 16) - 0x10000}
    if rtype == 212 and version < 2 and name == 'zdelay':
        return {name: value & 0xFFFFFFFF}
    return {name: value}


def make_old(path, expect_path):
    rng = random.Random(20261219)
    blob = b''
    expected = []
    for rtype in sorted(LAYOUTS):
        current = CURRENT.get(rtype, 0)
        for lo, hi, fields in LAYOUTS[rtype]:
            version = 0 if lo == LO else lo
            values = {}
            for n, f in fields:
                values[n] = seeded_value(rng, f, n)
            if rtype not in UNVERSIONED:
                values['version'] = version
            if rtype in VARIABLE:
                n = rng.randrange(0, 6)
                values['length'] = n
                values['data'] = ([rng.uniform(-1, 1) for _ in range(n)] if VARIABLE[rtype] == 'd'
                                  else bytes(rng.randrange(32, 127) for _ in range(n)))
            data = encode(rtype, version, values)
            blob += frame(rtype, data, len(blob))
            want = {}
            for n, _ in fields:
                if n != '_':
                    want.update(current_value(rtype, version, n, values[n]))
            if rtype not in UNVERSIONED:
                want['version'] = current
            if 'data' in values:
                want['data'] = list(values['data']) if VARIABLE[rtype] == 'd' else values['data'].hex()
            for k, v in list(want.items()):
                if isinstance(v, bytes):
                    want[k] = v.hex()
            expected.append({'type': rtype, 'from': version, 'fields': want})
    open(path, 'wb').write(blob)
    json.dump(expected, open(expect_path, 'w'))


def same(a, b):
    if isinstance(a, float) or isinstance(b, float):
        return a == b or (math.isnan(a) and math.isnan(b))
    return a == b


def check(path, expect_path):
    expected = json.load(open(expect_path))
    records = list(unframe(open(path, 'rb').read()))
    problems = []
    if len(records) != len(expected):
        problems.append('%d records, %d expected' % (len(records), len(expected)))
    for (pos, rtype, data), want in zip(records, expected):
        got = decode(rtype, data)
        if rtype != want['type']:
            problems.append('type %d at %d, %d expected' % (rtype, pos, want['type']))
            continue
        # Every field of the current layout: those the old image held carry its values, the rest 0.
        for n, f in layout(rtype, CURRENT.get(rtype, 0)) + ([('data', '')] if rtype in VARIABLE else []):
            if n == '_':
                continue
            g = got[n]
            g = g.hex() if isinstance(g, bytes) else g
            w = want['fields'].get(n, ('00' * int(f[:-1])) if f.endswith('s') else 0)
            if not same(g, w):
                problems.append('%d v%d %s: %r, %r expected' % (rtype, want['from'], n, g, w))
    print('\n'.join(problems) if problems else 'OK %d' % len(records))


def dump(path):
    for pos, rtype, data in unframe(open(path, 'rb').read()):
        try:
            fields = decode(rtype, data) if rtype in LAYOUTS else {}
        except struct.error:
            fields = {}
        text = ' '.join('%s=%s' % (k, v.hex() if isinstance(v, bytes) else repr(v)) for k, v in fields.items())
        print('%d %d %d %s' % (pos, rtype, len(data), text))


if __name__ == '__main__':
    command = sys.argv[1]
    if command == 'dump':
        dump(sys.argv[2])
    elif command == 'make-old':
        make_old(sys.argv[2], sys.argv[3])
    elif command == 'check':
        check(sys.argv[2], sys.argv[3])
