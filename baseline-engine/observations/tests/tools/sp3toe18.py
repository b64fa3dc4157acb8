#!/usr/bin/python3
"""SP3-c orbit text to a precise orbit file (EF18), for tests.

    sp3toe18.py SP3 -o OUT [--first N] [--last N] [--stride K] [--exclude SV ...] [--fill N]
                [--no-clock] [--bad-position SV]

Layout (little-endian, packed): a 252-byte header (first epoch as year, month, day, hour, minute,
second at 0..13; number of epochs at 14; GPS week at 36, seconds of week at 38, interval at 46;
number of satellites at 66; satellite numbers at 72), zero bytes to offset 792, then for every
epoch and every listed satellite an 18-byte record: position flag, clock flag (1: unusable),
X, Y, Z as i32 in units of 1/20000 km, clock as i32 in units of 1e-10 s (999999999: none).

--first/--last choose the SP3 epochs (counted from 0, both included) and --stride every K-th of
them; --exclude leaves satellites out; --fill lists N satellites numbered 1..N whose data repeat
the file's satellites in turn; --no-clock writes every clock as 999999999 (flag 0);
--bad-position flags the positions of one satellite unusable.
"""
import argparse
import math
import struct
import sys

NO_CLOCK = 999999999


def read_sp3(path):
    epochs = []
    with open(path, encoding='ascii', errors='replace') as f:
        for line in f:
            if line.startswith('*'):
                fields = line[1:].split()
                epochs.append(([int(fields[0]), int(fields[1]), int(fields[2]), int(fields[3]), int(fields[4]),
                                float(fields[5])], {}))
            elif line.startswith('P') and epochs:
                sv = line[1:4]
                if sv[0] not in 'G ':
                    continue
                x, y, z, clock = (float(line[4 + 14 * k:18 + 14 * k]) for k in range(4))
                epochs[-1][1][int(sv[1:])] = (x, y, z, clock)
            elif line.startswith('##'):
                fields = line[2:].split()
                week, seconds, interval = int(fields[0]), float(fields[1]), float(fields[2])
    return week, seconds, interval, epochs


def nearest(value):
    """The nearest integer, halves away from zero."""
    return int(math.floor(abs(value) + 0.5)) * (1 if value >= 0 else -1)


def record(value, no_clock=False, bad_position=False):
    if value is None:
        return struct.pack('<BBiiii', 1, 1, 0, 0, 0, NO_CLOCK)
    x, y, z, clock = value
    position_bad = bad_position or (x == 0.0 and y == 0.0 and z == 0.0)
    clock_bad = clock >= 999999.0
    if no_clock:
        clock_value, clock_flag = NO_CLOCK, 0
    elif clock_bad:
        clock_value, clock_flag = NO_CLOCK, 1
    else:
        clock_value, clock_flag = nearest(clock * 1e4), 0  # microseconds to 1e-10 s
    return struct.pack('<BBiiii', 1 if position_bad else 0, clock_flag, nearest(x * 20000),
                       nearest(y * 20000), nearest(z * 20000), clock_value)


def convert(path, first=0, last=None, stride=1, exclude=(), fill=None, no_clock=False, bad_position=None):
    week, seconds, interval, epochs = read_sp3(path)
    last = len(epochs) - 1 if last is None else last
    chosen = list(range(first, last + 1, stride))
    svs = sorted({sv for _, values in epochs for sv in values} - set(exclude))
    if fill:
        listed = list(range(1, fill + 1))
        source = {n: svs[(n - 1) % len(svs)] for n in listed}
    else:
        listed = svs
        source = {n: n for n in listed}
    time, _ = epochs[chosen[0]]
    start = seconds + chosen[0] * interval
    start_week = week + int(start // 604800)
    start -= 604800 * int(start // 604800)
    header = struct.pack('<hbbbbdi5s5s3s4sBhddidB5s', time[0], time[1], time[2], time[3], time[4], time[5],
                         len(chosen), b'SP3', b'IGS', b'', b'', 0, start_week, start, interval * stride, 0, 0.0,
                         len(listed), b'')
    header += bytes(listed) + bytes(90 - len(listed)) + bytes(90)
    assert len(header) == 252
    out = bytearray(header) + bytes(792 - 252)
    for index in chosen:
        values = epochs[index][1]
        for n in listed:
            out += record(values.get(source[n]), no_clock, bad_position == n)
    return bytes(out)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('sp3')
    parser.add_argument('-o', '--output', required=True)
    parser.add_argument('--first', type=int, default=0)
    parser.add_argument('--last', type=int)
    parser.add_argument('--stride', type=int, default=1)
    parser.add_argument('--exclude', type=int, nargs='*', default=[])
    parser.add_argument('--fill', type=int)
    parser.add_argument('--no-clock', action='store_true')
    parser.add_argument('--bad-position', type=int)
    args = parser.parse_args(argv)
    data = convert(args.sp3, args.first, args.last, args.stride, args.exclude, args.fill, args.no_clock,
                   args.bad_position)
    with open(args.output, 'wb') as f:
        f.write(data)
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
