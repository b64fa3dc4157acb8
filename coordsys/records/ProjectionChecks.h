/*
 * Tests projection parameters and working area limits against fixed ranges and hands the outcome
 * back by value. The checks build on one another: the origin check covers latitude, longitude and
 * the false offsets, the transverse Mercator one adds the scale, and several others run one of
 * these first and then test what is peculiar to them. A Status of 0 means that everything passed.
 * The functions keep no state between calls, so they can be called in any order.
 */
#pragma once
// Range checks of projection parameters (radians and metres). Each reports its first failure with
// the position of the failing argument and the bounds in force for it.
#include "coordsys/records/tMiroskDatabaseRecord.h"

tParameterCheck CheckProjectionOrigin(double centralLatitude, double centralLongitude, double falseNorthing,
                                      double falseEasting);
tParameterCheck CheckTransverseMercator(double centralLatitude, double centralLongitude, double falseNorthing,
                                        double falseEasting, double scale);
tParameterCheck CheckPolarStereographic(double centralLongitude, double falseNorthing, double falseEasting, double scale);
tParameterCheck CheckDoubleStereographic(double centralLatitude, double centralLongitude, double falseNorthing,
                                         double falseEasting, double scale);
tParameterCheck CheckLambertOneParallel(double centralLatitude, double centralLongitude, double falseNorthing,
                                        double falseEasting, double scale);
// The northern parallel must be greater than the southern one, and the two may not mirror each
// other about the equator.
tParameterCheck CheckLambertTwoParallels(double centralLatitude, double centralLongitude, double northernParallel,
                                         double southernParallel, double falseNorthing, double falseEasting);
tParameterCheck CheckPlane(double centralLatitude, double centralLongitude, double heightAboveEllipsoid,
                           double heightAboveGeoid, double rotation, double falseNorthing, double falseEasting,
                           double scale);
tParameterCheck CheckObliqueMercator(double centralLatitude, double falseNorthing, double falseEasting, double scale);
tParameterCheck CheckObliqueMercatorAngle(double centralLatitude, double centralLongitude, double azimuth,
                                          double falseNorthing, double falseEasting, double scale);
tParameterCheck CheckObliqueMercatorTwoPoints(double centralLatitude, double pointOneLatitude,
                                              double pointOneLongitude, double pointTwoLatitude,
                                              double pointTwoLongitude, double falseNorthing, double falseEasting,
                                              double scale);
tParameterCheck CheckKrovak(double ferroConstant);
// Each side is held to its own range; south is not compared with north, nor west with east.
tParameterCheck CheckWorkingArea(double south, double north, double west, double east);
