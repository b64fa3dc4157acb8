/*
 * Gives names to the int codes used for units, display formats and field values. The numbers are
 * what gets saved, so an existing item must keep its value and a new one needs an unused number.
 * Because unnamed values can occur, a switch needs a default and a table lookup needs a range
 * check. The enumerations are unscoped: their items share one namespace and convert silently to
 * int, so a code from one can be mistaken for another, as 2 is afDMS in one and dfDegMin in the
 * next.
 */
#pragma once
// Enumerations of display units, formats and enumerated field values. Every enumeration has an
// int underlying type: values outside the named items are stored and saved as they come.

enum tLengthUnits : int {
    luMeters = 0,
    luInternationalFeet = 1,
    luInches = 2,
    luYards = 3,
    luKilometers = 4,
    luInternationalMiles = 5,
    luNauticalMiles = 6,
    // The numbers follow neither size nor system of units, so they cannot be compared to order the
    // units.
    luUSSurveyFeet = 7,
    luMillimeters = 8,
    luNamibianMeters = 9,
    luChains = 10,
    luLinks = 11,
    luCentimeters = 12,
};

enum tAngleUnits : int { auDegrees = 0, auGrads = 1, auMils = 2 };

enum tSpeedUnits : int {
    suMetersPerSecond = 0,
    suKilometersPerHour = 1,
    suFeetPerSecond = 2,
    suMilesPerHour = 3,
    suKnots = 4,
};

enum tAreaUnits : int {
    arSquareMeters = 0,
    arHectares = 1,
    arSquareFeet = 2,
    arAcres = 3,
};

// Grid is 2 here but 0 in tCoordinateDisplayTypes and tAzimuthTypes.
enum tDistanceTypes : int { dtEllipsoid = 0, dtGround = 1, dtGrid = 2 };

// 0 decimal degrees, 1 degrees and decimal minutes, 2 degrees-minutes-seconds (converter component
// formats 2, 1 and 0 through tDisplaySettings::ComAngleFormatSwap).
enum tAngleFormat : int { afDecimalDegrees = 0, afDegMin = 1, afDMS = 2 };

// Whole degrees, degrees to a tenth, degrees and whole minutes, degrees-minutes-seconds.
enum tDegreesFormat : int { dfWholeDegrees = 0, dfTenthDegrees = 1, dfDegMin = 2, dfDMS = 3 };
enum tGradsMilsFormat : int { gmfLow = 0, gmfMedium = 1, gmfHigh = 2 };
enum tAzimuthFormat : int { azfAzimuth = 0, azfQuadrantBearing = 1 };
enum tGradeFormatTypes : int { gftPercentage = 0, gftRatio = 1 };
enum tGradeRatioTypes : int { grtOneFirst = 0, grtOneLast = 1 };
enum tVolumeTypes : int { vtCubicMeters = 0, vtCubicYards = 1, vtCubicFeet = 2 };
// Hundreds is 3, after ten thousands, so a larger code does not mean a larger station interval.
enum tStationingTypes : int { stPlain = 0, stThousands = 1, stTenThousands = 2, stHundreds = 3 };
enum tCoordinateDisplayTypes : int { cdtGrid = 0, cdtLocal = 1, cdtWGS = 2 };
enum tVectorDisplayTypes : int { vdtDeltaNEE = 0, vdtAzimuthDistance = 1, vdtDeltaXYZ = 2 };
enum tTerrObsDisplayTypes : int { todRaw = 0, todReduced = 1 };
enum tWGSDisplayTypes : int { wdtLatLongHeight = 0, wdtXYZ = 1 };
enum tGPSTimeDisplayTypes : int { gtdWeekSeconds = 0, gtdLocal = 1, gtdUTC = 2 };
enum tAzimuthTypes : int { aztGrid = 0, aztGeodetic = 1 };
enum tScaleFormat : int { sfRatio = 0, sfInchToFeet = 1 };

// Not bit flags: OrthoHeightFixed | EllipHeightFixed is 3, which is NeitherFixed, while BothFixed
// is 0.
enum tFixedHeights : int { BothFixed = 0, OrthoHeightFixed = 1, EllipHeightFixed = 2, NeitherFixed = 3 };
enum tFlowOutTypes : int { GridFlowOut = 0, WGSFlowOut = 1, BothFlowOut = 2 };
enum tLazyCoordinateStates : int { NoSurveyData = 0, NELazyCoordinate = 1, LLLazyCoordinate = 2, Expanded = 3 };

enum tQuality : int { qNone = 0, qNormal = 1, qControl = 2, qBackup = 3, qCheck = 4 };
// None is -1 here, whereas qNone is 0, so a zeroed tFieldMethod is not fmNone.
enum tFieldMethod : int { fmNone = -1 };
enum tFieldType50Values : int { ft50None = -1, ft50Other = -2 };
enum tTerrObsDerivation : int { todObserved = 0 };
enum tFieldType62Values : int { ft62First = 0 };
enum tFieldType63Values : int { ft63First = 0 };
enum tFieldType65Values : int { ft65First = 0 };
