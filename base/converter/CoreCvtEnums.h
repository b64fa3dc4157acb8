#pragma once
// Enumerations of the converter component's type library, shared by the component and its callers.

namespace CORECVTLib {

// Length units; the data engine's tLengthUnits uses the same numbers.
enum cvtLengthUnits : int {
    cvtMeters = 0,
    cvtInternationalFeet = 1,
    cvtInches = 2,
    cvtYards = 3,
    cvtKilometers = 4,
    cvtInternationalMiles = 5,
    cvtNauticalMiles = 6,
    cvtUSSurveyFeet = 7,
    cvtMillimeters = 8,
    cvtNamibianMeters = 9,
    cvtChains = 10,
    cvtLinks = 11,
    cvtCentimeters = 12,
};

// Angle units; 0 is the unit in which angle values are held (radians).
enum cvtAngleUnits : int {
    cvtRadians = 0,
    cvtDegrees = 1,
    cvtGrads = 2,
    cvtMils = 3,
};

// Area units, numbered as the data engine's tAreaUnits.
enum cvtAreaUnits : int {
    cvtSquareMeters = 0,
    cvtHectares = 1,
    cvtSquareFeet = 2,
    cvtAcres = 3,
    cvtSquareKilometers = 4,
    cvtSquareUSSurveyFeet = 5,
};

// Angle formats of the angle, azimuth, latitude and longitude objects.
enum cvtAngleFormats : int {
    cvtDegMinSec = 0,     // 12°34'56.7"
    cvtDegMin = 1,        // 12°34.567'
    cvtDecimalDeg = 2,    // 12.345678°
};

// Number styles of the real object.
enum cvtRealFormats : int {
    cvtFixed = 0,
    cvtScientific = 1,
    cvtGeneral = 2,
};

// Station text styles of the stationing object.
enum cvtStationingStyles : int {
    cvtStationPlain = 1,         // 1234.567
    cvtStationHundreds = 3,      // 12+34.567
    cvtStationThousands = 4,     // 1+234.567
    cvtStationTenThousands = 5,  // 0+1234.567
};

} // namespace CORECVTLib
