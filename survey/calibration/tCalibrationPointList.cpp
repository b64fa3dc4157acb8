#include "survey/calibration/tCalibrationPointList.h"

#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/schema/tTableRows.h"
#include "engine/settings/tProjCfg.h"
#include "survey/calibration/tCalibrationSettings.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace calibration_pointlist {

const char* const kSection = "Calibration";
const char* const kPointList = "Point List";
const char* const kPointCoordinates = "Point Coordinates";

tTableQuery* Query()
{
    KodrinClient* client = calibration_store::SurveyClient();
    return client ? client->TableQuery() : nullptr;
}

bool PointExists(std::int32_t id)
{
    tTableQuery* query = Query();
    return query && query->RowData(ttPoint, id) != nullptr;
}

// The WGS-84 latitude and longitude of a grid position of the project's coordinate system.
void WGSOfGrid(const tNEE& nee, double& latitude, double& longitude)
{
    tTolvarWorldCoord coord(-1L);
    coord.AsNEE(nee, kNullDouble);
    latitude = longitude = kNullDouble;
    if (!coord.Available(wcsWGSLatLong)) return;
    const tLLH wgs = coord.AsWGS();
    latitude = wgs.Latitude();
    longitude = wgs.Longitude();
}

// The WGS-84 latitude and longitude of a point's grid position (null when the point or its
// position is missing).
void WGSOfPoint(std::int32_t id, double& latitude, double& longitude)
{
    tTableQuery* query = Query();
    tZorPointTbl row{};
    tNEE nee;
    if (query && query->RowData(ttPoint, id, &row)) nee = tNEE(row.Northing, row.Easting, row.Elevation);
    WGSOfGrid(nee, latitude, longitude);
}

bool Known(double v) { return !IsNullDouble(v); }

// A token of "Point List" as an integer: false for an empty token or one that is not wholly an
// integer.
bool ReadInteger(const tString& token, std::int32_t& value)
{
    const std::string text = token.str();
    if (text.empty()) return false;
    char* end = nullptr;
    errno = 0;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (errno != 0 || !end || *end != '\0' || v < INT32_MIN || v > INT32_MAX) return false;
    value = static_cast<std::int32_t>(v);
    return true;
}

// The next token of a text after the position: separators before it skipped, the position left on
// the character after it; empty when none is left.
tString NextToken(const tString& text, const char* separators, int& pos)
{
    const int length = text.GetLength();
    const std::string& s = text.str();
    const std::string seps(separators);
    while (pos < length && seps.find(s[static_cast<size_t>(pos)]) != std::string::npos) ++pos;
    const int start = pos;
    while (pos < length && seps.find(s[static_cast<size_t>(pos)]) == std::string::npos) ++pos;
    return text.Mid(start, pos - start);
}

// One axis of a typed control coordinate carried from the previous system into the project's:
// the same orientated value.
double CarryAxis(const tTolvarWorldTransformer* previous, double value, bool north)
{
    if (!previous || IsNullDouble(value)) return value;
    const tNEE given = north ? tNEE(value, 0, kNullDouble) : tNEE(0, value, kNullDouble);
    tTolvarWorldCoord before(previous);
    before.AsNEE(given, kNullDouble);
    const tNEE orientated = before.AsOrientatedNEE();
    const double axis = north ? orientated.North() : orientated.East();
    if (IsNullDouble(axis)) return value;
    tTolvarWorldCoord after(-1L);
    after.AsOrientatedNEE(north ? tNEE(axis, 0, kNullDouble) : tNEE(0, axis, kNullDouble), kNullDouble);
    const tNEE grid = after.AsNEE();
    const double result = north ? grid.North() : grid.East();
    return IsNullDouble(result) ? value : result;
}

tString Group(double a, double b, double c)
{
    return FormatStoredReal(a) + "," + FormatStoredReal(b) + "," + FormatStoredReal(c) + ";";
}

} // namespace calibration_pointlist

// ---- one pair

int tCalibAdjustmentPointListItem::CheckUse(std::int32_t* availableUse) const
{
    using calibration_pointlist::Known;
    const bool horizontal = Known(latitude) && Known(longitude) && Known(northing) && Known(easting);
    const bool vertical = Known(height) && Known(elevation);
    std::int32_t available = (horizontal ? 2 : 0) + (vertical ? 1 : 0);
    if (available == 1) {
        tCalibAdjustmentPointListItem copy = *this;
        copy.use = 1;
        if (!copy.CompleteWGSPosition()) available = 0;
    }
    if (availableUse) *availableUse = available;
    return use == available || available == 3 || use == 0 ? 1 : 0;
}

int tCalibAdjustmentPointListItem::IsInconsistentSamePoint() const
{
    return gpsPointId != 0 && gpsPointId == controlPointId && !CheckUse() ? 1 : 0;
}

int tCalibAdjustmentPointListItem::CompleteWGSPosition()
{
    using calibration_pointlist::Known;
    if (use != 1) return 0;
    if (Known(latitude) && Known(longitude)) return 1;
    if (gpsPointId != 0) {
        calibration_pointlist::WGSOfPoint(gpsPointId, latitude, longitude);
        if (Known(latitude) && Known(longitude)) return 1;
    }
    if (Known(northing) && Known(easting)) {
        calibration_pointlist::WGSOfGrid(tNEE(northing, easting, elevation), latitude, longitude);
        return Known(latitude) && Known(longitude) ? 1 : 0;
    }
    if (controlPointId != 0) {
        calibration_pointlist::WGSOfPoint(controlPointId, latitude, longitude);
        return Known(latitude) && Known(longitude) ? 1 : 0;
    }
    return 0;
}

int tCalibAdjustmentPointListItem::RefreshGPS()
{
    if (gpsPointId == 0) return 1;
    tTableQuery* query = calibration_pointlist::Query();
    if (!query) return 0;
    tLLH llh;
    int found[2] = {0, 0};
    const int ok = query->IndependentWGSLocation(gpsPointId, &llh, &found[0], &found[1]);
    gpsIndicator[0] = found[0];
    gpsIndicator[1] = found[1];
    if (!ok) return 0;
    latitude = llh.Latitude();
    longitude = llh.Longitude();
    height = llh.Height();
    return 1;
}

int tCalibAdjustmentPointListItem::RefreshControl()
{
    if (controlPointId == 0) return 1;
    tTableQuery* query = calibration_pointlist::Query();
    if (!query) return 0;
    tNEE nee;
    int found[2] = {0, 0};
    const int ok = query->IndependentNEELocation(controlPointId, &nee, &found[0], &found[1]);
    controlIndicator[0] = found[0];
    controlIndicator[1] = found[1];
    if (!ok) return 0;
    northing = nee.North();
    easting = nee.East();
    elevation = nee.Elevation();
    return 1;
}

int tCalibAdjustmentPointListItem::Refresh()
{
    if (gpsPointId != 0 && !calibration_pointlist::PointExists(gpsPointId)) return 0;
    RefreshGPS();
    if (controlPointId != 0 && !calibration_pointlist::PointExists(controlPointId)) return 0;
    RefreshControl();
    return 1;
}

int AnyInconsistentSamePoint(const tCalibrationPointEntries& list)
{
    for (const tCalibAdjustmentPointListItem& item : list) {
        const tCalibAdjustmentPointListItem copy = item;
        if (copy.IsInconsistentSamePoint()) return 1;
    }
    return 0;
}

// ---- stored forms

tString FormatStoredReal(double value)
{
    if (IsNullDouble(value)) return tString();
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%1.14e", value);
    // The C library writes at least two exponent digits; the stored form has at least three.
    std::string text(buffer);
    const size_t e = text.find_last_of("eE");
    if (e != std::string::npos && e + 1 < text.size() && (text[e + 1] == '+' || text[e + 1] == '-')) {
        const size_t digits = text.size() - (e + 2);
        if (digits < 3) text.insert(e + 2, 3 - digits, '0');
    }
    return tString(text);
}

double ParseStoredReal(const tString& text)
{
    const tString trimmed = text.Strip(tString::StripBoth, " ", true);
    if (trimmed.IsEmpty()) return kNullDouble;
    double value = 0;
    if (std::sscanf(trimmed.GetString(), "%le", &value) != 1 || !std::isfinite(value)) return kNullDouble;
    return value;
}

void PopLastField(tString& text, tString& field)
{
    const int length = text.GetLength();
    const int p = text.ReverseFindOneOfFrom(";", length - 1);
    field = p >= length ? tString() : text.Mid(p + 1);
    if (p < length) text.Truncate(p);
}

int LoadCalibrationPointList(tCalibrationPointEntries& list)
{
    using namespace calibration_pointlist;
    tString stored;
    const int present = tProjCfg::Get(kSection, kPointList, stored);
    if (present) {
        int pos = 0;
        for (;;) {
            std::int32_t values[3];
            bool complete = true;
            for (std::int32_t& v : values)
                if (!ReadInteger(NextToken(stored, ",;", pos), v)) complete = false;
            if (!complete) break;
            list.emplace_back(values[0], values[1], values[2]);
        }
    }

    tString coordinates;
    if (tProjCfg::Get(kSection, kPointCoordinates, coordinates) && !coordinates.IsEmpty()) {
        unsigned pos = 0;
        const auto next = [&] {
            tString field;
            return coordinates.NextField(",;", pos, field) ? ParseStoredReal(field) : kNullDouble;
        };
        for (tCalibAdjustmentPointListItem& item : list) {
            if (item.gpsPointId == 0) {
                item.latitude = next();
                item.longitude = next();
                item.height = next();
            }
            if (item.controlPointId == 0) {
                item.easting = next();
                item.northing = next();
                item.elevation = next();
            }
        }
    }

    for (size_t i = 0; i < list.size();) {
        if (list[i].Refresh())
            ++i;
        else
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return present;
}

int SaveCalibrationPointList(const tCalibrationPointEntries& list, const tTolvarWorldTransformer* previous)
{
    using namespace calibration_pointlist;
    calibration_store::RecordUndo(kPointList);
    calibration_store::RecordUndo(kPointCoordinates);
    tString pairs;
    for (const tCalibAdjustmentPointListItem& item : list)
        pairs.AppendFormat("%i,%i,%i;", static_cast<int>(item.gpsPointId), static_cast<int>(item.controlPointId),
                           static_cast<int>(item.use));
    const int listOk = tProjCfg::Put(kSection, kPointList, pairs);

    tString typed;
    for (const tCalibAdjustmentPointListItem& item : list) {
        if (item.gpsPointId == 0) typed += Group(item.latitude, item.longitude, item.height);
        if (item.controlPointId == 0)
            typed += Group(CarryAxis(previous, item.easting, false), CarryAxis(previous, item.northing, true),
                           item.elevation);
    }
    const int coordinatesOk = tProjCfg::Put(kSection, kPointCoordinates, typed);
    return listOk && coordinatesOk ? 1 : 0;
}
