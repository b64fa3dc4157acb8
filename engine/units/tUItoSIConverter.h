#pragma once
// Conversion of one real of a survey field type between the user's units and the internal form:
// lengths and coordinates in metres, latitudes, longitudes and degree angles in radians.

#include "engine/records/tSurveyFieldTypes.h"

class tUItoSIConverter {
public:
    tUItoSIConverter() = delete;
    // The internal form of a value typed in user units; secondary chooses the secondary coordinate
    // system for eastings and northings.
    static double AsSI(tSurveyFieldTypes type, double value, bool secondary);
    // The user-unit form of an internal value.
    static double AsUI(tSurveyFieldTypes type, double value, bool secondary);
};
