#pragma once
// The observation groups of the property panels: a GPS vector and a terrestrial observation, each
// shown in one of its forms by three value edits with their labels, the form chosen by radio
// buttons. The panels compute the values; the groups only show them (they are never read back).
//
// Controls of a panel's template:
//   vector: radios 1691 (north, east, up differences), 1710 (azimuth, distance, height
//           difference), 1711 (X, Y, Z differences); value edits 1712-1714; labels 1715-1717.
//   terrestrial: radios 1790 (observed), 1791 (reduced); value edits 1792-1794; labels 1797-1799.
#include "engine/base/tValueTypes.h"

class CDataExchange;
class CWnd;

// A GPS vector in three forms, values in metres and radians (null for a value not known).
struct tVectorGroup {
    int display = -1;  // tVectorDisplayTypes, -1 unset
    // (azimuth, distance, height difference), (north, east, up), (X, Y, Z).
    double polar[3] = {kNullDouble, kNullDouble, kNullDouble};
    double neu[3] = {kNullDouble, kNullDouble, kNullDouble};
    double xyz[3] = {kNullDouble, kNullDouble, kNullDouble};
};

// A terrestrial observation: observed and reduced values.
struct tTerrObsGroup {
    int display = -1;  // tTerrObsDisplayTypes, -1 unset
    // (horizontal angle, zenith angle, slope distance), (reduced direction, horizontal distance,
    // vertical distance).
    double observed[3] = {kNullDouble, kNullDouble, kNullDouble};
    double reduced[3] = {kNullDouble, kNullDouble, kNullDouble};
};

// Shows the group in a form: type -1 takes the form of the checked radio, else the group's own,
// else the form of the global display settings (another negative type skips the radios). The
// group keeps the form, its radio is checked and the labels name its values.
void SetVectorGroupDisplay(CWnd* window, tVectorGroup& group, int type);
void SetTerrObsGroupDisplay(CWnd* window, tTerrObsGroup& group, int type);

// Loading shows the values of the group's form in the user's units and formats (an unset form is
// first resolved as by the display functions). Saving reads nothing.
void DDX_VectorGroup(CDataExchange* pDX, tVectorGroup& group);
void DDX_TerrObsGroup(CDataExchange* pDX, tTerrObsGroup& group);
