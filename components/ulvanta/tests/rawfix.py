#!/usr/bin/python3
"""Small receiver data files for tests, from a list of items, with the packing helpers of the
baseline engine's rnx2dat.py (which must be on the path).

    write(path, items, start=(week, seconds of week), interval=1.0, prefix=b'')

The prefix comes before the first record.

Items, in file order:
    ('ref', code, lat, lon, height, antenna_height, name_bytes)   type 5/0 (name as bytes)
    ('rx', firmware_x100, name, type_code)                          type 5/2
    ('note', subtype, {offset: text})                               type 16, a 250-byte body
    ('epochs', n, [sv, ...])                                        n type 17 epochs, one per interval
    ('gap', seconds)                                                moves the epoch clock on
    ('event', subtype, value)                                       type 19 (0, 2, 4: time record; 7)
    ('met', [13 values])                                            type 15 at the current time
    ('pos', x, y, z)                                                type 101 at the current time
    ('raw', bytes)                                                  bytes as they stand
"""
import struct

from rnx2dat import pack_time_record, pack_receiver, pack_sv_block, pack_epoch, record

WEEK = 604800


def pack_reference(code, lat, lon, height, antenna_height, name):
    body = struct.pack('<h5sB4dBB', 1, code.encode('ascii')[:4], 1, lat, lon, height, antenna_height, 0,
                       1 if name else 0)
    if name:
        body += struct.pack('<B', len(name) - 1) + name
    return record(5, body, more=0)


def note(subtype, fields):
    body = bytearray(b' ' * 250)
    for offset, text in fields.items():
        raw = text.encode('latin-1') if isinstance(text, str) else text
        body[offset:offset + len(raw)] = raw
    return record(16, bytes(body), more=subtype)


def write(path, items, start=(1316, 345600.0), interval=1.0, prefix=b''):
    week, tow = start
    out = bytearray(prefix) + pack_time_record(week, tow)
    for item in items:
        kind = item[0]
        if kind == 'ref':
            out += pack_reference(*item[1:])
        elif kind == 'rx':
            out += pack_receiver(*item[1:])
        elif kind == 'note':
            out += note(item[1], item[2])
        elif kind == 'epochs':
            for _ in range(item[1]):
                blocks = [pack_sv_block(sv, 0x31, 2.0e7 + sv, 1.0e6 + sv, 8.0e5 + sv, 1.5) for sv in item[2]]
                out += pack_epoch(tow * 1000.0, 0.0, blocks)
                tow += interval
                if tow >= WEEK:
                    tow -= WEEK
                    week += 1
        elif kind == 'gap':
            tow += item[1]
        elif kind == 'event':
            subtype, value = item[1], item[2]
            if subtype == 7:
                out += record(19, struct.pack('<BHd', value & 0xFF, value, tow * 1000.0), more=7)
            else:
                out += record(19, struct.pack('<Hd', week, tow * 1000.0), more=subtype)
        elif kind == 'met':
            values = list(item[1]) + [0.0] * (13 - len(item[1]))
            out += record(15, struct.pack('<14d', *values[:13], tow * 1000.0) + bytes(8))
        elif kind == 'pos':
            out += record(101, struct.pack('<5dBB', tow * 1000.0, item[1], item[2], item[3], 1.5, 4, 8))
        elif kind == 'raw':
            out += item[1]
    with open(path, 'wb') as f:
        f.write(out)
