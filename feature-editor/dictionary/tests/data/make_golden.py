#!/usr/bin/python3
# Builds the golden record files from the record layouts, field by field, independently of the
# writer: records.ssf (one record of each type) and Export.ddf (the dictionary of Export.fcl).
import struct

def text(s, n):
    b = s.strip(' ').encode('cp1252')[:n - 1]
    return b + b'\0' * (n - len(b))

def code(c):
    return (c.encode('ascii') + b'\0' * 4)[:4]

class File:
    def __init__(self):
        self.data = b''
        self.first = True
    def record(self, kind, body):
        self.data += struct.pack('<hh', kind & 0x0FFF, len(body) + 2) + body
        self.data += struct.pack('<h', 0 if self.first else len(body) + 8)
        self.first = False

def header(title):
    return struct.pack('<h', 4) + text(title, 22) + struct.pack('<i', 0) + b'\0' * 42 + b'\0' * 4 + b'\0' * 4

def entry(c, name, flags, parent='', desc='', x1='', x2='', defn=0):
    return (code(c) + text(name, 22) + text(x1, 8) + text(x2, 8) + text(desc, 42) + bytes([flags, 0]) +
            code(parent) + bytes([0, 1 if defn else 0]) + struct.pack('<h', defn))

def definition(number, flags, kind, kinddata):
    assert len(kinddata) == 30
    return struct.pack('<hBBh', number, flags, kind, 0) + kinddata

def numeric(mx, mn, default, dp):
    return struct.pack('<dddhhh', mx, mn, default, dp, -1, 10)

def short(*values):
    b = b''.join(struct.pack('<h', v) for v in values)
    return b + b'\0' * (30 - len(b))

# One record of each type.
f = File()
f.record(51, header('  Roads and kerbs of the old town  '))
f.record(0x7034, entry('0003', 'Oak', 0x81, parent='0002', x1='OK', x2='Quercus robur'))
f.record(54, definition(1, 0x0B, 1, numeric(50.0, -2.5, 1e308, 3)))
f.record(54, definition(2, 0x29, 2, short(100)))
f.record(54, definition(3, 0x03, 3, short(2)))
f.record(54, definition(4, 0x09, 4, short(3)))
f.record(54, definition(5, 0x0B, 5, short(1, 2)))
f.record(53, b'\0\0')
open('records.ssf', 'wb').write(f.data)

# The dictionary of Export.fcl, control codes included.
d = File()
d.record(51, header('Town survey'))
n = [0]
defs = [0]
def feature(name, desc=''):
    n[0] += 1
    d.record(52, entry('%04d' % n[0], name, 0x21, desc=desc))
    return '%04d' % n[0]
def attribute(parent, name, flags, kind, kinddata, desc=''):
    n[0] += 1
    defs[0] += 1
    d.record(52, entry('%04d' % n[0], name, 0x41, parent=parent, desc=desc, defn=defs[0]))
    d.record(54, definition(defs[0], flags, kind, kinddata))
    return '%04d' % n[0]
def separator(parent, name, desc):
    n[0] += 1
    d.record(52, entry('%04d' % n[0], name, 0x41, parent=parent, desc=desc))
def value(parent, name, x1, x2):
    n[0] += 1
    d.record(52, entry('%04d' % n[0], name, 0x81, parent=parent, x1=x1, x2=x2))

def tree_attributes(parent):
    species = attribute(parent, 'Species', 0x03, 3, short(1), desc='Kind of tree')
    value(species, 'Oak', 'OK', '')
    value(species, 'Ash', 'AS', '2')
    attribute(parent, 'Girth', 0x0B, 1, numeric(10000, 0, 1.5, 2))
    attribute(parent, 'Note', 0x09, 2, short(30))
    attribute(parent, 'Planted', 0x0B, 5, short(1, 2))
    attribute(parent, 'Seen', 0x0B, 4, short(0))
    attribute(parent, 'Photo', 0x2B, 2, short(100))
    separator(parent, 'Other', 'More details')

tree_attributes(feature('TR', 'Single tree'))
tree_attributes(feature('KB'))          # KERB: an expression, its attributes those of TREE
hedge = feature('HEDGE', 'Hedge row')
attribute(hedge, 'Width', 0x0B, 1, numeric(5, 0, 1e308, 1))
# HEDGE2 ("hedge") repeats HEDGE; NOQUAL names nothing.
feature('LOOPA')
feature('LOOPB')
feature('GHOST')
feature('EMPTYMENU')
# _DEFAULT is reserved.
feature('ST', 'Start a line')
d.record(53, b'\0\0')
open('Export.ddf', 'wb').write(d.data)
