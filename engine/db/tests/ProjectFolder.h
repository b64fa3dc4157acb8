#pragma once
// Project folders for the tests of the project server: the template project database with one
// coordinate system row, and a project configuration naming that row as the base coordinate
// system, which a project needs to open.
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "testing/TestCSIB.h"

#include <string>

namespace server_test {

// The coordinate system block the helpers store.
using suite_testing::kTestCSIBHex;
// Another system: UTM zone 33, zone "Test Zone B".
inline constexpr const char* kOtherCSIBHex =
    "1B01000056525A2043534942666666666666F63F003030353031000000000000000000000000000000000000000000000000000000000001010000003030323131000030303130310000000040A6545841D0971C14C43F58410000000000000000000000000000000000000000000000000E0000000000000000000065732D3852C1D03F00000000000000000000000080841E41789CA223B9FCEF3F000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000101010101010354006500730074000000540065007300740020005A006F006E006500200042000000000000000000000000000000000000000000000001000C000E08000001020000000000001000000056525A58";

// UTM zone 33 on WGS 84 (the test projects are on zone 32).
inline tTolvarGeoParameters OtherSystemParameters()
{
    tTolvarGeoParameters p;
    p.ZoneName("Other Zone");
    p.EllipsoidSemiMajorAxis(6378137.0);
    p.EllipsoidSemiMinorAxis(6356752.314245179);
    p.DatumMethodID(tTolvarGeoParameters::dmWGS84);
    p.ProjectionID(21);
    p.ProjectionCentralLatitude(0.0);
    p.ProjectionCentralLongitude(0.2617993877991494);
    p.ProjectionFalseNorthing(0.0);
    p.ProjectionFalseEasting(500000.0);
    p.ProjectionScaleFactor(0.9996);
    return p;
}

// Adds the coordinate system row to the project database in the folder (made from the template
// already) and names it in the folder's configuration; answers the row's identifier.
long AddProjectCoordinateSystem(const std::string& folder);
// Writes the template database into the folder, then adds the coordinate system.
long MakeProjectFolder(const std::string& folder);

// Output of the sqlite3 tool for one statement on a database file.
std::string SqliteQuery(const std::string& databasePath, const std::string& sql);

}  // namespace server_test
