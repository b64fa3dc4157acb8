#pragma once
// Two coordinate systems side by side in a three-column text report: label, the first system's
// value, the second system's value. One row per parameter of the coordinate system model: the
// projection, azimuth conventions, datum and ellipsoid, horizontal and vertical site adjustment,
// the open project's transformation parameters, site location and ground coordinates, geoid and
// datum grids. Values are formatted by the display conversions in the user's units; a null value
// shows the display settings' null text.
#include "engine/base/tString.h"
#include "engine/geodesy/tTolvarGeoParameters.h"

class tReporter;
class tReportFormatter;

class tDetailsSummary {
public:
    virtual ~tDetailsSummary() = default;
    tDetailsSummary() = delete;

    // Builds the report (title 1727, header 1728, location 5), writes both systems and shows it.
    static void ShowComparison(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second);
    // The projection name row, then every section in its fixed order.
    static void WriteComparison(tTolvarGeoParameters first, tTolvarGeoParameters second, tReporter* reporter,
                                tReportFormatter* formatter);

    // The sections.
    static void WriteProjection(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                tReportFormatter* formatter);
    static void WriteAzimuthConventions(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                        tReportFormatter* formatter);
    static void WriteDatum(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                           tReportFormatter* formatter);
    static void WriteHorizontalAdjustment(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                          tReportFormatter* formatter);
    static void WriteVerticalAdjustment(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                        tReportFormatter* formatter);
    // The open project's transformation parameters; the two systems are not used.
    static void WriteTransformationParameters(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                              tReportFormatter* formatter);
    static void WriteGroundCoordinates(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                                       tReportFormatter* formatter);
    static void WriteGeoid(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                           tReportFormatter* formatter);
    static void WriteDatumGrid(const tTolvarGeoParameters* first, const tTolvarGeoParameters* second,
                               tReportFormatter* formatter);

    // Token of text 553 naming a datum transformation method.
    static tString DatumMethodName(tTolvarGeoParameters::tDatumMethodID method);
    static tString ChooseText(int flag, tString ifTrue, tString ifFalse);

    // Rows of two values through one conversion each.
    static void WriteCoordinateDeltaRow(tString label, double first, double second, tReportFormatter* formatter);
    static void WritePreciseRealRow(tString label, double first, double second, tReportFormatter* formatter);
    static void WritePPMRow(tString label, double first, double second, tReportFormatter* formatter);
    static void WritePreciseAngleRow(tString label, double first, double second, tReportFormatter* formatter);
    static void WriteLatitudeRow(tString label, double first, double second, tReportFormatter* formatter);
    static void WriteLongitudeRow(tString label, double first, double second, tReportFormatter* formatter);

    // A projection parameter's label and formatted value.
    static void CentralLatitudeText(const tTolvarGeoParameters* p, tString& label, tString& value);
    static void CentralLongitudeText(const tTolvarGeoParameters* p, tString& label, tString& value);
    static void FalseNorthingText(const tTolvarGeoParameters* p, tString& label, tString& value);
    static void FalseEastingText(const tTolvarGeoParameters* p, tString& label, tString& value);
    static void ScaleFactorText(const tTolvarGeoParameters* p, tString& label, tString& value);

    // Which projection parameter rows a system's projection kind has (nonzero for yes).
    static int HasProjectionParameters(const tTolvarGeoParameters* p);
    static int ShowsCentralLatitude(const tTolvarGeoParameters* p);
    static int ShowsCentralLongitude(const tTolvarGeoParameters* p);
    static int ShowsFalseOrigin(const tTolvarGeoParameters* p);
    static int ShowsScaleFactor(const tTolvarGeoParameters* p);
    static int ShowsParallels(const tTolvarGeoParameters* p);
    static int ShowsTwoPoints(const tTolvarGeoParameters* p);

    // The texts of the summary: the survey library's own table first, then the application's chain
    // (the desktop's table holds some of the same numbers for other texts).
    static tString Text(unsigned id);
};

// Fills the choice dialog's comparison entry with ShowComparison.
void InstallDetailsSummarySeam();
