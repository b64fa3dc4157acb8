#!/usr/bin/env python3
"""Writes the result files with tracking records that the tracking list tests read.

Each record is framed as type (i16), length (data + 2), data, trailer (data + 8; 0 for the record
at offset 0), little-endian. The records: 255 the file header, 230 a station, 231 a satellite of
the station, 232 one span (tenths after the satellite's base time in bits 0-29; bit 31 the start
or end clip flag, bit 30 the half-cycle flag), and 26 a record of another kind.

Run from this folder: python3 tracking_records.py (writes tracking/*.ssf).
"""
import os
import struct

WEEK = 2400
BASE = 345600.0


def frame(records):
    out = bytearray()
    for rtype, data in records:
        trailer = 0 if not out else len(data) + 8
        out += struct.pack('<hh', rtype, len(data) + 2) + data + struct.pack('<h', trailer)
    return bytes(out)


def header():
    text1 = b' ' * 81 + b'\0'
    text2 = b' ' * 33 + b'\0'
    return 255, struct.pack('<hh82siiHhddddi34s', 0, 0, text1, 0, 0, 0, WEEK, BASE, 0.6, 2.4, 50.0, 0, text2)


def station(ident, name, svs):
    raw = name.encode()[:255].ljust(256, b'\0')
    return 230, struct.pack('<HI256sHdHdHddIbb', 1, ident, raw, WEEK, BASE, WEEK, BASE + 3600, svs, 30.0, 0.0, 0, 0, 0)


def sat(sv, counts, entry=0, base=BASE):
    return 231, struct.pack('<HHHHdHdHHH', 0, entry, sv, WEEK, base, WEEK, base + 3600, *counts)


def span(start, end, clip_start=False, clip_end=False, half=False):
    flag = 0x40000000 if half else 0
    s = int(round(start * 10)) | (0x80000000 if clip_start else 0) | flag
    e = int(round(end * 10)) | (0x80000000 if clip_end else 0) | flag
    return 232, struct.pack('<II', s, e)


def other():
    return 26, struct.pack('<ffff', 0.0, 0.0, 0.0, 0.0)


def two_stations():
    return frame([
        header(), other(),
        station(11, 'C:\\survey\\jobs\\base_station_north.obs', 4),
        # 5: L1 0-600 clipped at start; L2 two spans
        sat(5, (1, 2, 0)), span(0, 600, clip_start=True), span(0, 100), span(200, 1000, half=True),
        sat(7, (1, 0, 0)), span(0, 900, clip_start=True),       # both clipped at the same start
        sat(9, (1, 0, 0)), span(0, 500),                         # the first station only
        sat(12, (1, 0, 1), entry=3), span(10, 20), span(30, 40),  # a pair and a combination span
        station(12, '/data/rover/rover_point_with_a_long_name.obs', 4),
        sat(5, (1, 1, 0)), span(300, 900), span(50, 700),
        sat(7, (1, 0, 0)), span(0, 800, clip_start=True, clip_end=True),
        sat(11, (1, 0, 0)), span(0, 500),                        # the second station only
        sat(12, (1, 0, 1), entry=3), span(15, 25), span(0, 50),
        other(),
        # after another kind: not read
        station(13, 'third.obs', 1), sat(5, (1, 0, 0)), span(0, 3600),
    ])


def no_tracking():
    return frame([header(), other(), other()])


def extra_span():
    # one span more than the satellite announces, and a satellite more than the station does
    return frame([
        header(),
        station(21, 'one.obs', 1),
        sat(3, (1, 0, 0)), span(0, 60), span(100, 200),
        sat(4, (1, 0, 0)), span(0, 60),
    ])


def main():
    os.makedirs('tracking', exist_ok=True)
    files = {'two_stations.ssf': two_stations(), 'no_tracking.ssf': no_tracking(), 'extra_span.ssf': extra_span()}
    for name, data in files.items():
        with open(os.path.join('tracking', name), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
