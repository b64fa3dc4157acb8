#!/usr/bin/env python3
"""Writes the grid tool's world map file "Map" from Natural Earth data in TopoJSON form.

Source: Natural Earth 1:50m "Admin 0 - Countries" (public domain, naturalearthdata.com), version
4.1.0 as redistributed in TopoJSON by the npm package world-atlas 2.0.2 (countries-50m.json).

An arc of the countries object used by one country only lies on a coast (layer 1, "Coastlines");
an arc shared by two countries is a land border (layer 2, "Borders"). Points are rounded to whole
arc minutes; repeated points are dropped; a line longer than the record limit is split.

Usage: make_world_map.py countries-50m.json Map
"""
import json
import struct
import sys

MAX_POINTS = 32767


def decode_arcs(topo):
    sx, sy = topo["transform"]["scale"]
    tx, ty = topo["transform"]["translate"]
    arcs = []
    for arc in topo["arcs"]:
        x = y = 0
        points = []
        for dx, dy in arc:
            x += dx
            y += dy
            points.append((x * sx + tx, y * sy + ty))
        arcs.append(points)
    return arcs


def arc_uses(geometries):
    uses = {}

    def walk(item):
        if isinstance(item, list):
            for sub in item:
                walk(sub)
        else:
            index = item if item >= 0 else ~item
            uses[index] = uses.get(index, 0) + 1

    for geometry in geometries:
        walk(geometry.get("arcs", []))
    return uses


def to_minutes(points):
    out = []
    for lon, lat in points:
        p = (round(lat * 60), round(lon * 60))
        if not out or out[-1] != p:
            out.append(p)
    return out


def record(layer, points):
    lats = [p[0] for p in points]
    lons = [p[1] for p in points]
    data = struct.pack("<hhhhhh", layer, len(points), max(lats), min(lons), min(lats), max(lons))
    return data + b"".join(struct.pack("<hh", lat, lon) for lat, lon in points)


def main():
    topo = json.load(open(sys.argv[1], encoding="utf-8"))
    arcs = decode_arcs(topo)
    uses = arc_uses(topo["objects"]["countries"]["geometries"])
    records = []
    for index, points in enumerate(arcs):
        if index not in uses:
            continue
        layer = 2 if uses[index] > 1 else 1
        minutes = to_minutes(points)
        if len(minutes) < 2:
            continue
        for start in range(0, len(minutes) - 1, MAX_POINTS - 1):
            records.append(record(layer, minutes[start:start + MAX_POINTS]))
    if len(records) > 65535:
        sys.exit("too many lines for one map file")
    with open(sys.argv[2] + ".tmp", "wb") as f:
        f.write(struct.pack("<H", len(records)))
        f.write(b"".join(records))
    import os
    os.replace(sys.argv[2] + ".tmp", sys.argv[2])
    print(f"{len(records)} lines written")


if __name__ == "__main__":
    main()
