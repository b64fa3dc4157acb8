"""Independent decoder of a phase store file: prints one line per record, every field.

Links and padding must be zero (the writer's choice); the frame, lengths and order are checked.
Exit status 0 when the file decodes in full, 1 otherwise.
"""
import struct
import sys

LENGTHS = {0: 36, 1: 4, 2: 12, 3: 16, 4: 12, 5: 16, 6: 20, 7: 20, 8: 20, 9: 88, 10: 112, 11: 56, 12: 64}


def g(v):
    return '%.17g' % v


def zero(b, what):
    if any(b):
        raise ValueError('non-zero ' + what)


def time(b, at):
    week, = struct.unpack_from('<h', b, at)
    zero(b[at + 2:at + 8], 'time padding')
    sec, = struct.unpack_from('<d', b, at + 8)
    return '%d %s' % (week, g(sec))


def decode(data):
    out = []
    pos = 0
    while pos < len(data):
        mark, kind, n = struct.unpack_from('<BBH', data, pos)
        if mark != 0x64 or LENGTHS.get(kind) != n:
            raise ValueError('bad frame at %d' % pos)
        b = data[pos + 4:pos + 4 + n]
        if len(b) != n:
            raise ValueError('cut record')
        pos += 4 + n
        if kind == 0:
            magic, = struct.unpack_from('<I', b, 0)
            zero(b[4:20], 'header reserved')
            created, = struct.unpack_from('<i', b, 20)
            zero(b[24:32], 'header reserved')
            serial, = struct.unpack_from('<I', b, 32)
            out.append('header %x %d %d' % (magic, created, serial))
        elif kind == 1:
            out.append('end %x' % struct.unpack_from('<I', b, 0))
            if pos != len(data):
                raise ValueError('bytes after the end')
        elif kind in (2, 4):
            zero(b[0:4], 'link')
            zero(b[10:12], 'padding')
            out.append(('index' if kind == 2 else 'table') + ' %d %d %d' % struct.unpack_from('<hhh', b, 4))
        elif kind == 3:
            zero(b[8:16], 'links')
            out.append('entry %d %d' % struct.unpack_from('<ii', b, 0))
        elif kind == 5:
            zero(b[2:16], 'padding and links')
            out.append('sv %d %d' % (b[0], b[1]))
        elif kind in (6, 7, 8):
            zero(b[0:8], 'links')
            out.append('map %d %d %d %d' % ((kind - 6,) + struct.unpack_from('<Iii', b, 8)))
        elif kind == 9:
            zero(b[0:16], 'links')
            zero(b[20:24], 'padding')
            zero(b[70:72], 'padding')
            zero(b[76:88], 'padding and link')
            sid, = struct.unpack_from('<i', b, 16)
            length, count, slot = struct.unpack_from('<dih', b, 56)
            flags, = struct.unpack_from('<I', b, 72)
            out.append('span %d %s %s %s %d %d %d' % (sid, time(b, 24), time(b, 40), g(length), count, slot, flags))
        elif kind == 10:
            zero(b[0:8], 'links')
            zero(b[10:16], 'padding')
            obs, = struct.unpack_from('<h', b, 8)
            parts = []
            for at in (16, 64):
                anchor, = struct.unpack_from('<i', b, at)
                zero(b[at + 4:at + 8], 'padding')
                offset, reserved, estimate, quality = struct.unpack_from('<dddd', b, at + 8)
                flags = b[at + 40]
                zero(b[at + 41:at + 44], 'padding')
                window, = struct.unpack_from('<i', b, at + 44)
                parts.append('%d %s %s %s %s %d %d' % (anchor, g(offset), g(reserved), g(estimate), g(quality), flags, window))
            out.append('amb %d %s' % (obs, ' '.join(parts)))
        elif kind == 11:
            zero(b[0:8], 'links')
            zero(b[48:56], 'link and padding')
            length, = struct.unpack_from('<d', b, 40)
            out.append('gap %s %s %s' % (time(b, 8), time(b, 24), g(length)))
        elif kind == 12:
            zero(b[0:8], 'links')
            zero(b[10:16], 'padding')
            obs, = struct.unpack_from('<h', b, 8)
            parts = []
            for at in (16, 40):
                whole, fraction = struct.unpack_from('<dd', b, at)
                zero(b[at + 17:at + 24], 'padding')
                parts.append('%s %s %d' % (g(whole), g(fraction), b[at + 16]))
            out.append('slip %d %s' % (obs, ' '.join(parts)))
        else:
            raise ValueError('type %d' % kind)
    if not out or not out[-1].startswith('end'):
        raise ValueError('no end record')
    return out


if __name__ == '__main__':
    try:
        lines = decode(open(sys.argv[1], 'rb').read())
    except (ValueError, struct.error) as e:
        print('error: %s' % e)
        sys.exit(1)
    print('\n'.join(lines))
