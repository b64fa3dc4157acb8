#pragma once
// Where the labels of a point, line or arc are placed: twelve reference positions, one per
// placement number (0 absolute, 1 floating, 2 left, 3 on, 4 right, 5 to 7 above left, centre and
// right, 8 to 10 below left, centre and right, 11 extra), each with a valid flag, a plan position
// and a direction (radians counter-clockwise from east) along which its label reads.
//
// Build fills them for one record and answers 0, with every position invalid, when the record
// cannot be read or an end of it has no plan position:
// - a point: placements 1 to 4 at the point, direction pi/2 minus the azimuth given (0 when the
//   azimuth is the null value 1e308);
// - a line: direction from its start to its end point; when that would read upside down (a
//   direction in (pi/2, 3pi/2]) it is turned by pi and the ends change roles, so that "left" is
//   always the end a reader starts from. Placements 5 and 8 at the left end, 6, 9 and 1 at the
//   middle, 7 and 10 at the right end;
// - an arc: the same placements at its ends and at the middle of its sweep, each along the arc's
//   tangent there (turned by pi when upside down; the ends change roles by the middle's turn).
// Every other placement and every other table stay invalid.
#include "engine/records/tRecordHandle.h"

struct tReferencePosition {
    unsigned char valid = 0;
    double x = 0.0;
    double y = 0.0;
    double direction = 0.0;
};

class tReferencePositions {
public:
    static constexpr int kCount = 12;
    static int Build(const tRecordHandle& record, tReferencePosition* positions, double azimuth);
    // The direction turned by pi when a text along it would read upside down, in [0, 2 pi).
    static double Readable(double direction, bool* turned = nullptr);
};
