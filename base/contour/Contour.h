#pragma once
#include <string>

// The terrain model link as the suite reaches it: an automation object, "Corvane.Contour", whose
// surfaces live in the folder SetSurfacePath names (the project's road data folder).
//
// Each surface is a set of files sharing a three-digit code: the parameter file "SPARM<code>"
// (an ini file: section [Header] with Version and SurfaceName, as the road link reads it; section
// [Link] with what the link keeps of it: whether data may be added and what the last build read),
// the two exchange files the CAD workspace writes ("SPARM<code>.pts", 54-byte point records, and
// "SPARM<code>.brk", break lines and boundaries), and the terrain model Execute builds from them:
// a constrained Delaunay triangulation of the points with the break lines as constraints (arcs and
// curves followed by chords), kept where the closed figures of the include boundaries enclose it
// and those of the omit boundaries do not (pieces that close no figure limit nothing), written as the coordinate file "COORD<code>" (version 2, 54-byte records), the break
// point file "BKPTS<code>" (the break line vertices that are no sent point; where a break line
// meets a sent point, the point's measured elevation stands) and the triangle file
// "DSTRI<code>" (25-byte records: neighbours, then vertices as point table indices). Every file
// is written beside its place and renamed into it; a malformed exchange file, or points that make
// no triangle, raise and leave the surface's earlier model as it was.

// Registers the object under its ProgID (once).
void CorvaneContourRegisterClasses();

// What the last build of one surface read and made.
struct tContourSurfaceRecord {
    long points = 0;
    long breaklines = 0;
    long boundaries = 0;
    long breakPoints = 0;  // break line vertices that are no point of the point file
    long triangles = 0;
    double minimum[3] = {0, 0, 0};  // north, east, elevation
    double maximum[3] = {0, 0, 0};
};

// What the parameter file of the surface of that name in the folder records; false when there is
// no such surface.
bool ContourSurfaceRecord(const char* folder, const char* name, tContourSurfaceRecord& record);
