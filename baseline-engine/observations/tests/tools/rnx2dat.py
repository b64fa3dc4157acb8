#!/usr/bin/python3
"""RINEX 2 observation (and navigation) files to a receiver data file, for tests.

    rnx2dat.py OBS [--nav NAV] [--eph EPH] -o OUT.dat

The receiver data file holds, in this order: one receiver time record (type 19, subtype 5) at the
first epoch, the receiver reference (type 5, subtype 0) and the receiver (type 5, subtype 2), one
broadcast ephemeris in integer form (type 21) per navigation record, and one measurement epoch
(type 17) per observation epoch. With --eph the ephemeris file beside it is written too: a
header and 32 records, the n-th for satellite n (the first navigation record of that satellite,
zero when there is none).

The receiver record's type is the catalogue's generic dual-frequency receiver (11) when the header
lists L2 phase and an L2 code (P2 or C2) among its observation types, else its generic
single-frequency receiver (10): the engine takes the receiver's noise models from that type.

Field choices of the type 17 records (from L1, C1, L2, P2):
  time and clock offset      seconds of week x 1000, receiver clock offset x 1000 (0 when absent)
  flags A                    bit 0 when L2 or P2 is present (72-byte block), bit 4 L1 phase
                             present, bit 5 L2 phase and L2 code present, bits 1 and 2 the RINEX
                             loss-of-lock bit of L1 and L2
  flags B, C                 0
  elevation, azimuth         0 (not known)
  code at 16, L2-L1 at 64    C1 (m), P2 - C1 (m)
  L1 phase 24, L2 phase 56   the RINEX phases negated (cycles)

The packing helpers (record, pack_*) are used by tests to write fixtures of their own.
"""
import argparse
import datetime
import math
import struct
import sys

PREAMBLE = 116
PI = 3.1415926535898
GPS_EPOCH = datetime.datetime(1980, 1, 6)
WEEK = 604800


# ---- record framing

def record(rec_type, body, more=0):
    """One record: header (preamble, length low byte, third byte, type) and body.

    For types 12, 17 and 102 the third byte is the high byte of the length; for the other types
    it is the subtype or auxiliary byte given as more. Types 0, 1 and 2 are always 82 bytes long.
    """
    length = len(body) + 4
    if rec_type in (12, 17, 102):
        if length > 0xFFFF:
            raise ValueError('record too long')
        return bytes([PREAMBLE, length & 0xFF, length >> 8, rec_type]) + body
    if rec_type in (0, 1, 2):
        if length != 82:
            raise ValueError('types 0, 1 and 2 are 82 bytes long')
        return bytes([PREAMBLE, 82, more, rec_type]) + body
    if length > 0xFF:
        raise ValueError('record too long for its type')
    return bytes([PREAMBLE, length, more, rec_type]) + body


def pack_time_record(week, seconds):
    """Type 19 subtype 5: u16 week at 0, f64 time of week in milliseconds at 2."""
    return record(19, struct.pack('<Hd', week, seconds * 1000.0), more=5)


def pack_reference(code, position_flag, lat, lon, height, antenna_height, name):
    """Type 5 subtype 0: the name count is stored less one."""
    body = struct.pack('<h5sB4dBB', 1, code.encode('ascii')[:4], position_flag, lat, lon, height,
                       antenna_height, 0, 1 if name else 0)
    if name:
        raw = name.encode('ascii')
        body += struct.pack('<B', len(raw) - 1) + raw
    return record(5, body, more=0)


def pack_receiver(firmware_x100, name, type_code):
    """Type 5 subtype 2 without its extension (flag 0)."""
    body = struct.pack('<h5h12s12s4BB', 1, firmware_x100, 0, 0, 0, 0, b'', name.encode('ascii')[:12],
                       type_code, 0, 0, 0, 0)
    return record(5, body, more=2)


def pack_ephemeris(e):
    """Type 21 body: the 186-byte broadcast ephemeris in integer form (angles in semicircles)."""
    body = struct.pack('<BBhhBBiii', e['sv'], 0, e['week'], e['iodc'], 0, e['iode'], e['tot'], e['toc'], e['toe'])
    body += struct.pack('<19d', e['tgd'], e['af2'], e['af1'], e['af0'], e['crs'], e['deltan'], e['m0'], e['cuc'],
                        e['e'], e['cus'], e['sqrta'], e['cic'], e['omega0'], e['cis'], e['i0'], e['crc'],
                        e['omega'], e['omegadot'], e['idot'])
    body += struct.pack('<I', (e['health'] & 0x3F) << 4) + bytes(10)
    assert len(body) == 186
    return record(21, body)


def pack_sv_block(sv, flags_a, code, l1, l2=0.0, l2_code_diff=0.0, flags_b=0, flags_c=0, elevation=0, azimuth=0,
                  extension=None):
    """One satellite block of a type 17 record: 72 bytes when bit 0 of flags A is set, else 48."""
    block = struct.pack('<BBBBhh8sdd16s', sv, flags_a, flags_b, flags_c, elevation, azimuth, b'', code, l1, b'')
    if flags_a & 1:
        block += struct.pack('<8sdd', b'', l2, l2_code_diff)
    if (flags_c & 1) and (flags_b & 0x20):
        block += extension if extension is not None else bytes(8)
    return block


def pack_epoch(tow_ms, clock_ms, blocks):
    """Type 17: epoch header (time, clock offset, block count) and the blocks as given."""
    return record(17, struct.pack('<ddB', tow_ms, clock_ms, len(blocks)) + b''.join(blocks))


# ---- RINEX 2

def gps_time(year, month, day, hour, minute, second):
    if year < 100:
        year += 2000 if year < 80 else 1900
    whole = int(math.floor(second))
    t = datetime.datetime(year, month, day, hour, minute, whole) - GPS_EPOCH
    # The week and the whole seconds of the week in integers, the fraction added last: added to
    # the seconds since 1980 it would keep only about 1e-7 s of it.
    seconds = t.days * 86400 + t.seconds
    week = int(seconds // WEEK)
    return week, (seconds - week * WEEK) + (second - whole)


def number(text):
    text = text.strip().replace('D', 'E').replace('d', 'e')
    return float(text) if text else 0.0


def read_observations(path):
    with open(path, encoding='ascii', errors='replace') as f:
        lines = f.read().splitlines()
    header = {}
    types = []
    i = 0
    while i < len(lines):
        line = lines[i]
        label = line[60:].strip()
        i += 1
        if label == 'END OF HEADER':
            break
        if label == '# / TYPES OF OBSERV':
            if not types:
                types_count = int(line[:6])
            types += line[6:60].split()
            header['# / TYPES OF OBSERV'] = ' '.join(types)
        else:
            header.setdefault(label, line[:60])
    epochs = []
    while i < len(lines):
        line = lines[i]
        i += 1
        if not line.strip():
            continue
        flag = int(line[28:29] or 0)
        count = int(line[29:32])
        if flag > 1:
            i += count  # header lines or events
            continue
        sats = line[32:68].ljust(36)
        clock = number(line[68:80]) if len(line) > 68 else 0.0
        for _ in range((count - 1) // 12):
            sats += lines[i][32:68].ljust(36) if i < len(lines) else ''
            i += 1
        sat_ids = [sats[3 * k:3 * k + 3] for k in range(count)]
        fields = [int(line[1:3]), int(line[4:6]), int(line[7:9]), int(line[10:12]), int(line[13:15]),
                  float(line[15:26])]
        obs = []
        for sat in sat_ids:
            values = {}
            text = ''
            rows = (types_count + 4) // 5
            for _ in range(rows):
                text += (lines[i] if i < len(lines) else '').ljust(80)
                i += 1
            for k, name in enumerate(types):
                field = text[16 * k:16 * k + 16]
                value = field[:14].strip()
                lli = field[14:15].strip()
                if value:
                    values[name] = (float(value), int(lli) if lli.isdigit() else 0)
            obs.append((sat, values))
        epochs.append((gps_time(*fields), clock, obs))
    return header, epochs


def read_navigation(path):
    with open(path, encoding='ascii', errors='replace') as f:
        lines = f.read().splitlines()
    i = 0
    while i < len(lines) and lines[i][60:].strip() != 'END OF HEADER':
        i += 1
    i += 1
    records = []
    while i + 8 <= len(lines) and lines[i].strip():
        block = lines[i:i + 8]
        i += 8
        sv = int(block[0][:2])
        fields = [int(block[0][3:5]), int(block[0][6:8]), int(block[0][9:11]), int(block[0][12:14]),
                  int(block[0][15:17]), float(block[0][17:22])]
        values = [number(block[0][22 + 19 * k:41 + 19 * k]) for k in range(3)]
        for row in block[1:]:
            values += [number(row[3 + 19 * k:22 + 19 * k]) for k in range(4)]
        af0, af1, af2 = values[0:3]
        iode, crs, deltan, m0 = values[3:7]
        cuc, e, cus, sqrta = values[7:11]
        toe, cic, omega0, cis = values[11:15]
        i0, crc, omega, omegadot = values[15:19]
        idot, _, week, _ = values[19:23]
        _, health, tgd, iodc = values[23:27]
        tot = values[27]
        _, toc = gps_time(*fields)
        records.append({
            'sv': sv, 'week': int(week), 'iodc': int(iodc), 'iode': int(iode) & 0xFF, 'tot': int(round(tot)),
            'toc': int(round(toc)), 'toe': int(round(toe)), 'tgd': tgd, 'af2': af2, 'af1': af1, 'af0': af0,
            'crs': crs, 'deltan': deltan / PI, 'm0': m0 / PI, 'cuc': cuc / PI, 'e': e, 'cus': cus / PI,
            'sqrta': sqrta, 'cic': cic / PI, 'omega0': omega0 / PI, 'cis': cis / PI, 'i0': i0 / PI, 'crc': crc,
            'omega': omega / PI, 'omegadot': omegadot / PI, 'idot': idot / PI, 'health': int(health),
        })
    return records


def geodetic(x, y, z):
    """WGS-84 latitude and longitude (degrees) and height (m) of an earth-centred position."""
    a = 6378137.0
    f = 1 / 298.257223563
    e2 = f * (2 - f)
    lon = math.atan2(y, x)
    p = math.hypot(x, y)
    lat = math.atan2(z, p * (1 - e2))
    h = 0.0
    for _ in range(10):
        n = a / math.sqrt(1 - e2 * math.sin(lat) ** 2)
        h = p / math.cos(lat) - n
        lat = math.atan2(z, p * (1 - e2 * n / (n + h)))
    return math.degrees(lat), math.degrees(lon), h


GENERIC_SINGLE_FREQUENCY = 10
GENERIC_DUAL_FREQUENCY = 11


def receiver_type(header):
    """The catalogue receiver type of a file from the observation types of its header."""
    types = header.get('# / TYPES OF OBSERV', '').split()
    dual = 'L2' in types and ('P2' in types or 'C2' in types)
    return GENERIC_DUAL_FREQUENCY if dual else GENERIC_SINGLE_FREQUENCY


def epoch_record(tow, clock, obs):
    blocks = []
    for sat, values in obs:
        system = sat[0] if sat[0] != ' ' else 'G'
        if system != 'G':
            continue
        sv = int(sat[1:])
        l1 = values.get('L1')
        c1 = values.get('C1')
        l2 = values.get('L2')
        p2 = values.get('P2')
        flags = 0
        if l2 or p2:
            flags |= 0x01
        if l1:
            flags |= 0x10 | (0x02 if l1[1] & 1 else 0)
        if l2 and p2:
            flags |= 0x20
        if l2 and l2[1] & 1:
            flags |= 0x04
        code = c1[0] if c1 else 0.0
        blocks.append(pack_sv_block(sv, flags, code, -l1[0] if l1 else 0.0, -l2[0] if l2 else 0.0,
                                    p2[0] - code if p2 else 0.0))
    return pack_epoch(tow * 1000.0, clock * 1000.0, blocks[:24])


def convert(obs_path, nav_path=None):
    header, epochs = read_observations(obs_path)
    out = bytearray()
    if epochs:
        (week, tow), _, _ = epochs[0]
        out += pack_time_record(week, tow)
    marker = header.get('MARKER NAME', '').strip() or 'NONE'
    lat = lon = height = 0.0
    position_flag = 0
    if 'APPROX POSITION XYZ' in header:
        x, y, z = (float(v) for v in header['APPROX POSITION XYZ'].split()[:3])
        lat, lon, height = geodetic(x, y, z)
        position_flag = 1
    antenna = float(header['ANTENNA: DELTA H/E/N'].split()[0]) if 'ANTENNA: DELTA H/E/N' in header else 0.0
    out += pack_reference(marker[:4], position_flag, lat, lon, height, antenna, marker)
    receiver = header.get('REC # / TYPE / VERS', ' ' * 60)[20:40].strip()
    out += pack_receiver(100, receiver, receiver_type(header))
    navigation = read_navigation(nav_path) if nav_path else []
    for e in navigation:
        out += pack_ephemeris(e)
    for (week, tow), clock, obs in epochs:
        out += epoch_record(tow, clock, obs)
    return bytes(out), navigation


def ephemeris_file(navigation):
    """The ephemeris file: header 116, 0, 0, 3, then 32 records of 320 + 16 bytes."""
    out = bytearray([PREAMBLE, 0, 0, 3])
    first = {}
    for e in navigation:
        first.setdefault(e['sv'], e)
    for sv in range(1, 33):
        e = first.get(sv)
        if e is None:
            body = bytes(320)
        else:
            values = [e['week'], e['tot'], e['tgd'], e['iodc'], e['toc'], e['af2'], e['af1'], e['af0'], e['iode'],
                      e['crs'], e['deltan'], e['m0'], e['cuc'], e['e'], e['cus'], e['sqrta'], e['toe'], e['cic'],
                      e['omega0'], e['cis'], e['i0'], e['crc'], e['omega'], e['omegadot'], e['idot']]
            body = struct.pack('<25d', *values) + bytes(120)
        out += body + bytes(16)
    return bytes(out)


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument('obs')
    parser.add_argument('--nav')
    parser.add_argument('--eph')
    parser.add_argument('-o', '--output', required=True)
    args = parser.parse_args(argv)
    data, navigation = convert(args.obs, args.nav)
    with open(args.output, 'wb') as f:
        f.write(data)
    if args.eph:
        with open(args.eph, 'wb') as f:
            f.write(ephemeris_file(navigation))
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
