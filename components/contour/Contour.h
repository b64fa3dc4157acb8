#pragma once
// The terrain model link as the suite reaches it: an automation object, "Corvane.Contour", whose
// surfaces live in the folder SetSurfacePath names, one plain file "sparm<n>" each (its name and
// whether data may be added to it). Execute reads the surface's point file (54-byte records) and
// its break line and boundary file back, and records in the surface file how many points, break
// lines and boundaries they held and the points' extents; a malformed file raises. No terrain
// model is built or shown.

// Registers the object under its ProgID (once).
void CorvaneContourRegisterClasses();

// What Execute read back from one surface's files.
struct tContourSurfaceRecord {
    long points = 0;
    long breaklines = 0;
    long boundaries = 0;
    double minimum[3] = {0, 0, 0};  // north, east, elevation
    double maximum[3] = {0, 0, 0};
};

// What the surface file of that name in the folder records; false when there is no such surface.
bool ContourSurfaceRecord(const char* folder, const char* name, tContourSurfaceRecord& record);
