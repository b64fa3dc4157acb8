#pragma once
// What the writers of the Blue Book files take from the property pages, gathered in one value so
// that the writers read no window: the project page's texts, dates and lists, the station page's
// rows, the session information and weather grids' rows (row r belongs to occupation r), and the
// miscellaneous page's boxes.
#include "ngs-export/model/NestrowModel.h"

#include <string>
#include <vector>

namespace nestrow {

struct tDate3 {
    int year = 0, month = 0, day = 0;
};

struct tProjectValues {
    std::string title;
    std::string organisationName;
    std::string abbreviation;
    std::string jobCode;
    tDate3 start, end;
    std::string chiefSurname, chiefInitials;
    std::string chief2Surname, chief2Initials;
    std::string stateCodeText;        // text of the primary state or country code list
    std::string surveyOrderText;      // text of the order and class of survey list
    int surveyOrderIndex = -1;        // its selection, -1 for none
};

// One row of the station page's grid.
struct tStationRow {
    std::string name;
    std::string id;          // four-character ID
    std::string ssn;         // station serial number
    std::string stateCode;
    std::string order;
    std::string type;
};

// One row of the session information page's right grid.
struct tOccupationRow {
    std::string initials;
    std::string comments;
    std::int32_t antennaInfoId = 0;   // GPSEquipmentInfoID of the antenna chosen for the occupation
};

// One row of a weather grid; texts as the weather pages and their editors store them.
struct tWeatherRow {
    std::string dry, wet, humidity, pressure, code, comments;
};

struct tMiscValues {
    std::string agencyCode;
    std::string orbitSource;
    int coordRefSystem = -1;   // selection indexes, -1 for none (or a typed text)
    int meteorologicalUse = -1;
    int ionosphereUse = -1;
};

struct tExportValues {
    tProjectValues project;
    std::vector<tStationRow> stations;
    std::vector<tOccupationRow> occupations;   // row r - 1 for occupation r
    std::vector<tWeatherRow> preWeather;
    std::vector<tWeatherRow> postWeather;
    tMiscValues misc;

    // Column 1..5 of the station grid for a name; empty when the name has no row.
    std::string GetStationValue(const std::string& name, int column) const;
};

// The geodetic datum of the positions the B file holds, as its "*13*" record declares it: the
// ellipsoid by its semi-major and semi-minor axes, the latter from the inverse flattening. The
// stations' positions are the WGS 84 values of the coordinates file, so WGS 84 unless a caller
// gives positions on another datum.
struct tDatumValues {
    std::string datumName = "WGS84";
    std::string ellipsoidName = "WGS84";
    double semiMajorAxis = 6378137.0;          // metres
    double inverseFlattening = 298.257223563;
};

// The export data the writers read: the control's arrays.
struct tExportData {
    std::vector<CSession>* sessions = nullptr;
    const std::vector<CPointData>* stations = nullptr;   // the station list
    const std::vector<CEquipmentInfo>* receivers = nullptr;
    const std::vector<CEquipmentInfo>* antennas = nullptr;
    std::string geoidModelName;      // of the coordinates file's first line
    std::string databasePath;        // for the processing software text
    tDate3 today;                    // local date of the header
    tDatumValues datum;
    std::string notice;              // what the B file left out, for the user (empty when nothing)
};

}  // namespace nestrow
