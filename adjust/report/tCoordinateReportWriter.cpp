// The coordinate sections of the adjustment report: per sub-network the counts of adjusted and
// fixed stations and the grid, geodetic and delta tables, then once the comparison of the adjusted
// points with their control coordinates.
#include "adjust/network/tAdjustNetwork.h"
#include "adjust/report/tAdjustReport.h"
#include "adjust/report/tReportFields.h"
#include "framework/app/tReporterHTML.h"
#include "adjustment-engine/Keltor.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tZorPointRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tRecomputePoint.h"
#include "engine/units/UnitTypes.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using adjust_report::IsNull;
using adjust_report::kNull;

// Why a point took no part: no position, or the components its observations leave free (%1).
constexpr unsigned kNoPositionReason = 40165, kUndeterminedReason = 40166;

// The fix codes the summary counts, their counters' fields and sections.
struct FixCode {
    // The held components of a station as a sum of bits: 1 and 2 horizontal, 4 ellipsoidal height,
    // 8 elevation. Code 11 is 1 + 2 + 8, a point held in position and elevation.
    std::int32_t code;
    const char* field;
    const char* section;
};
// The order is shared by three places: row k is counted in counters[2 + k], and its field name
// stands at keys[3 + k] in the customisation. Moving a row means moving all of them.
const FixCode kFixCodes[7] = {{3, "NumFixedHoriz", "AdjustedCoordsSummary_Hz"},
                              {8, "NumFixedElev", "AdjustedCoordsSummary_Elev"},
                              {4, "NumFixedHeight", "AdjustedCoordsSummary_Ht"},
                              {12, "NumFixedHeightElev", "AdjustedCoordsSummary_HtElev"},
                              {11, "NumFixedHorizElev", "AdjustedCoordsSummary_HzElev"},
                              {7, "NumFixedHorizHeight", "AdjustedCoordsSummary_HzHt"},
                              {15, "NumFixedHorizElevHeight", "AdjustedCoordsSummary_HzElevHt"}};

// Holds one station at a time. The writer loads entry, record and results, calls Derive to turn
// them into display values, then writes a section, and the template pulls the values out through
// GetValue. The members keep the last station's data until the next one is loaded, so the order
// load, derive, write matters.
class tCoordinateReportCustomization : public tAdjustReportCustomization {
public:
    explicit tCoordinateReportCustomization(tAdjustNetwork& network)
        : network(network), subNetCount(adjust_report::SubNetworkCount(network.Handle()))
    {
        // Each standard deviation that Derive makes is multiplied by this scalar, so it must be
        // read before the first row.
        univariate = network.Ellipses().UnivariateScalar();
        datum = network.Settings().DatumName();
        ellHtPrompt = LoadStr(56827);
        elevPrompt = LoadStr(56821);
        // The position of a name here is its case number in GetValue, from 0 for PointName to 33
        // for SubNet. A name inserted in the middle would shift the cases after it. The names are
        // lowered because the interpreter asks in lower case and strcmp is exact.
        for (const char* name :
             {"PointName", "NumPoints", "NumFixed", "NumFixedHoriz", "NumFixedElev", "NumFixedHeight",
              "NumFixedHeightElev", "NumFixedHorizElev", "NumFixedHorizHeight", "NumFixedHorizElevHeight",
              "PromptEllHt", "PromptElev", "NewFirstCoord", "NewSecondCoord", "AdjFirstCoord", "AdjSecondCoord",
              "AdjControlFirstCoord", "AdjControlSecondCoord", "AdjControlEllHt", "AdjControlElev",
              "SigmaFirstCoord", "SigmaSecondCoord", "AdjEllHt", "NewEllHt", "SigmaEllHt", "AdjElev", "NewElev",
              "AdjGeoidSep", "SigmaElev", "FixGeo", "FixGrid", "UnivariateScalar", "Datum", "SubNet"})
            keys.push_back(tString(name).Lower());
    }

    // Called at the start of each sub-network, so that its counts begin at zero and nothing
    // derived for the previous one is carried over.
    void ResetSubNet()
    {
        newFirst = newSecond = adjFirst = adjSecond = sigmaFirst = sigmaSecond = 0;
        newEllHt = adjEllHt = sigmaEllHt = newElev = adjElev = sigmaElev = adjGeoidSep = 0;
        beforeNorth = beforeEast = 0;
        for (double& d : control) d = 0;
        std::memset(&results, 0, sizeof results);
        // The elevation change starts as null, not as the zero that memset left, because zero
        // would read as a real result of "no change".
        results.values[13] = kNull;
        for (std::int32_t& n : counters) n = 0;
    }

    // The values of the current station (record, results and entry); control differences are
    // set by the caller.
    void Derive()
    {
        // Signed: the conversion answers a small negative change as nearly a full turn, and the
        // position before the adjustment would be a turn away.
        const double changeLat = adjust_report::WrapSigned(tAdjustNetwork::DLLResidualToRadians(results.values[10]));
        const double changeLon = adjust_report::WrapSigned(tAdjustNetwork::DLLResidualToRadians(results.values[11]));
        const double changeH = results.values[12];
        // In geodetic form the first and second coordinates are latitude and longitude, and the
        // engine's changes are already the differences to show. The grid form has to project the
        // positions before and after and subtract.
        if (geodetic) {
            newFirst = adjust_report::WrapSigned(tAdjustNetwork::DLLLatLongToRadians(record.latitude));
            newSecond = adjust_report::WrapSigned(tAdjustNetwork::DLLLatLongToRadians(record.longitude));
            adjFirst = adjust_report::WrapSigned(changeLat);
            adjSecond = adjust_report::WrapSigned(changeLon);
        } else {
            const double lat = tAdjustNetwork::DLLLatLongToRadians(record.latitude);
            const double lon = tAdjustNetwork::DLLLatLongToRadians(record.longitude);
            // Projects a position in radians to north and east, entering it as WGS or as local
            // according to the wgs84 flag that Write sets.
            const auto grid = [this](double la, double lo, double h) {
                tTolvarWorldCoord coordinate(-1L);
                if (wgs84)
                    coordinate.AsWGS(tLLH(la, lo, h), kNull);
                else
                    coordinate.AsLocalLLH(tLLH(la, lo, h), kNull);
                return coordinate.AsNEE();
            };
            const tNEE after = grid(lat, lon, record.ellipsoidalHeight);
            // The horizontal change needs only the changes of latitude and longitude: a run that
            // adjusts elevations rather than ellipsoidal heights has no change of the height.
            const bool haveBefore = !IsNull(changeLat) && !IsNull(changeLon);
            // The record holds the adjusted position, so the one before is found by taking the
            // changes off: a height of 45.30 with a change of 0.12 was 45.18. A null change counts
            // as none.
            const double heightBefore = record.ellipsoidalHeight - (IsNull(changeH) ? 0.0 : changeH);
            const tNEE before = haveBefore ? grid(lat - changeLat, lon - changeLon, heightBefore) : tNEE();
            newFirst = after.North();
            newSecond = after.East();
            beforeNorth = before.North();
            beforeEast = before.East();
            // The null is the number 1e308, so subtracting it from a real coordinate would give
            // about -1e308 and no longer be recognised as null. Either side being null therefore
            // gives null outright.
            adjFirst = IsNull(newFirst) || IsNull(beforeNorth) ? kNull : newFirst - beforeNorth;
            adjSecond = IsNull(newSecond) || IsNull(beforeEast) ? kNull : newSecond - beforeEast;
        }
        newEllHt = record.ellipsoidalHeight;
        newElev = record.elevation;
        adjEllHt = changeH;
        adjElev = results.values[13];
        // Without a geoid, and with flag 0x800 set, a station observed in elevation but not in
        // ellipsoidal height (observed 0xB, for example) shows the height change as its elevation
        // change. It is copied here because adjEllHt is blanked further down for such a station.
        KT_AdjustmentControls controls{};
        if (KeltorNetworkCalls().GetAdjustmentControls(network.Handle(), &controls) == 0 && (controls.flags & 0x800) &&
            !network.Settings().HasGeoid() && (entry.observed & 0x8) && !(entry.observed & 0x4))
            adjElev = adjEllHt;
        // A variance becomes a scaled standard deviation: 0.0004 with a scalar of 1.96 gives 0.02
        // * 1.96 = 0.0392. A negative variance gives null, as its root would be NaN.
        const auto sigma = [this](double variance) {
            return IsNull(variance) || variance < 0 ? kNull : std::sqrt(variance) * univariate;
        };
        // The packed upper triangle of north, east, h, H: diagonals at 0, 4, 7 and 9.
        sigmaFirst = sigma(results.values[0]);
        // The rows of the triangle hold 4, 3, 2 and 1 terms, so each diagonal follows the last by
        // the length of the row before: 0, 4, 7, 9.
        sigmaSecond = sigma(results.values[4]);
        sigmaEllHt = sigma(results.values[7]);
        sigmaElev = sigma(results.values[9]);
        // The change of the separation is elevation change minus height change: 0.030 - 0.050 =
        // -0.020. The next line keeps it just for stations that have both vertical bits in both
        // masks.
        adjGeoidSep = IsNull(adjElev) || IsNull(adjEllHt) ? kNull : adjElev - adjEllHt;
        if (!((entry.observed & 0xC) == 0xC && (entry.known & 0xC) == 0xC)) adjGeoidSep = kNull;
        // From here the masks blank the values. A component missing from observed loses its value,
        // change, sigma and control difference; one missing from known loses its change and keeps
        // the new value. With observed 0x7 the elevation group is blanked and the rest stays.
        if (!(entry.observed & 0x8)) sigmaElev = newElev = adjElev = control[2] = kNull;
        if (!(entry.known & 0x8)) adjElev = kNull;
        if (!(entry.observed & 0x4)) sigmaEllHt = newEllHt = adjEllHt = control[3] = kNull;
        if (!(entry.known & 0x4)) adjEllHt = kNull;
        // Horizontal values are blanked as a group, and just when neither horizontal bit is set;
        // one of the two bits is enough to keep both coordinates.
        if (!(entry.observed & 0x3)) control[0] = control[1] = newFirst = newSecond = adjFirst = adjSecond =
                                         sigmaFirst = sigmaSecond = kNull;
        if (!(entry.known & 0x3)) adjFirst = adjSecond = kNull;
    }

    tAdjustNetwork& network;
    int subNetCount;
    int current = 0;
    // Set by Write before each table. geodetic picks the computation in Derive and also the field
    // types in GetValue, so changing it between Derive and the row would show metres as angles or
    // the reverse.
    std::int32_t geodetic = 0, wgs84 = 0;
    // Read by Derive and also directly by GetValue, which takes the point name, the held
    // components and the presence of each value from the record.
    KT_Station record{};
    KT_StationResults results{};
    tAdjustStationTable::Entry entry;
    double univariate = 1.0;
    double newFirst = kNull, newSecond = kNull, adjFirst = kNull, adjSecond = kNull, sigmaFirst = kNull,
           sigmaSecond = kNull, newEllHt = kNull, adjEllHt = kNull, sigmaEllHt = kNull, newElev = kNull,
           adjElev = kNull, sigmaElev = kNull, adjGeoidSep = kNull, beforeNorth = kNull, beforeEast = kNull;
    // First, second, elevation, ellipsoidal height.
    double control[4] = {kNull, kNull, kNull, kNull};
    // Points, fixed, then the seven fix codes.
    std::int32_t counters[9] = {};
    // GetValue hands out pointers, so the texts live here and not on its stack. The answer text is
    // rewritten by each call, so a pointer to it holds until the next field is asked for.
    tString ellHtPrompt, elevPrompt, datum, answer, pointName, subNet, leftOutName, leftOutReason;
    std::int32_t leftOutCount = 0;

protected:
    // Turns a field name into a pointer to its value and sets the type by which it is shown. The
    // three names of the left-out list are tested first; the rest are looked up in keys, and a
    // name found in neither goes to the base class.
    void* GetValue(tString name, tSurveyFieldTypes& type) override
    {
        // Loaded anew on each call because the FixGeo and FixGrid cases use the same string as
        // their buffer. Otherwise it is the text shown for a value that does not exist.
        answer = LoadStr(56828);
        // The points the run left out.
        if (std::strcmp(name.GetString(), "leftoutname") == 0) {
            type = sftString;
            return &leftOutName;
        }
        if (std::strcmp(name.GetString(), "leftoutreason") == 0) {
            type = sftString;
            return &leftOutReason;
        }
        if (std::strcmp(name.GetString(), "numleftout") == 0) {
            type = sftLong;
            return &leftOutCount;
        }
        int index = -1;
        for (std::size_t i = 0; i < keys.size(); ++i)
            if (std::strcmp(keys[i].GetString(), name.GetString()) == 0) {
                index = static_cast<int>(i);
                break;
            }
        if (index < 0) return tAdjustReportCustomization::GetValue(name, type);
        // Presence comes from the record's known mask, separately for the horizontal pair, the
        // ellipsoidal height and the elevation.
        const bool horizontal = (record.knownMask & 0x3) != 0;
        const bool height = (record.knownMask & 0x4) != 0;
        const bool elevation = (record.knownMask & 0x8) != 0;
        // An absent or null number is answered with the no-value text and the type changed to
        // string. Without that change the string would be read as a number.
        const auto real = [&](double& value, int t, bool present) -> void* {
            if (!present || IsNull(value)) {
                type = sftString;
                return &answer;
            }
            type = static_cast<tSurveyFieldTypes>(t);
            return &value;
        };
        const auto text = [&](tString& value) -> void* {
            type = sftString;
            return &value;
        };
        switch (index) {
        case 0: {
            char id[32];
            // PointName takes the point number as text, so point 1042 is passed as "1042".
            std::snprintf(id, sizeof id, "%d", static_cast<int>(record.pointId));
            pointName = tString(MakePlainText(tAdjustNetwork::PointName(id).GetString()));
            return text(pointName);
        }
        case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
            type = sftLong;
            // The fields start at case 1 and the counters at 0: case 1 gives counters[0], the
            // number of points, and case 9 gives counters[8].
            return &counters[index - 1];
        case 10: return text(ellHtPrompt);
        case 11: return text(elevPrompt);
        // The same field serves the grid and the geodetic table; the type alone tells the
        // formatter whether the number is a coordinate or an angle.
        case 12: return real(newFirst, geodetic ? 118 : 70, horizontal);
        case 13: return real(newSecond, geodetic ? 119 : 69, horizontal);
        case 14: return real(adjFirst, geodetic ? 149 : 74, horizontal);
        case 15: return real(adjSecond, geodetic ? 149 : 74, horizontal);
        // Presence is passed as true for the control differences because they are already null
        // wherever no difference applies.
        case 16: return real(control[0], 74, true);
        case 17: return real(control[1], 74, true);
        // The height comes from slot 3 and the elevation from slot 2, following the order first,
        // second, elevation, height.
        case 18: return real(control[3], 120, true);
        case 19: return real(control[2], 120, true);
        case 20: return real(sigmaFirst, 74, horizontal);
        case 21: return real(sigmaSecond, 74, horizontal);
        case 22: return real(adjEllHt, 120, height);
        case 23: return real(newEllHt, 120, height);
        case 24: return real(sigmaEllHt, 123, height);
        case 25: return real(adjElev, 120, elevation);
        case 26: return real(newElev, 120, elevation);
        case 27: return real(adjGeoidSep, 120, height && elevation);
        case 28: return real(sigmaElev, 123, elevation);
        case 29:
        // Lists the held components by bit, each followed by a blank: a held mask of 5 gives the
        // words for bits 0 and 2. The two word lists differ in the first two entries. A mask of 0
        // gives an empty text, not the no-value text.
        case 30: {
            const unsigned geo[4] = {56822, 56823, 40241, 40242};
            const unsigned grid[4] = {40239, 40240, 40241, 40242};
            answer.Empty();
            for (int bit = 0; bit < 4; ++bit)
                if (record.heldMask & (1 << bit)) {
                    answer += LoadStr(index == 29 ? geo[bit] : grid[bit]);
                    answer += " ";
                }
            return text(answer);
        }
        // The formatter may replace the number by text and change the type with it, so pointer and
        // type have to be handed back together.
        case 31: {
            tSurveyFieldTypes t = sftDouble;
            void* formatted = FormatByType(&univariate, t);
            type = t;
            return formatted;
        }
        case 32: return text(datum);
        default:
            subNet = adjust_report::SubNetText(subNetCount, current);
            return text(subNet);
        }
    }

private:
    std::vector<tString> keys;
};

// The station of the i-th point when it is in the current sub-network: entry and record read.
bool StationOfSubNet(tCoordinateReportCustomization& c, int i)
{
    // Overwrites c.entry and c.record even when it then answers false, for example for a station
    // of another sub-network. Callers must skip the point in that case and not use what the two
    // hold.
    tAdjustStationTable& stations = c.network.StationsAsTheyAre();
    const std::int32_t point = stations.PointIdAt(i);
    if (!stations.GetEntry(point, c.entry)) return false;
    if (stations.ReadStation(c.entry.station, c.record) != 0) return false;
    return c.record.subNetwork == c.current;
}

// Writes the header, one row for each station of the current sub-network that has results, and the
// footer. The same loop serves the grid, geodetic and delta tables; the caller sets geodetic and
// wgs84 first.
void WriteTable(tReporterBase& reporter, tCoordinateReportCustomization& c, const char* header, const char* row,
                const char* footer)
{
    tAdjustStationTable& stations = c.network.StationsAsTheyAre();
    reporter.OutputSection(header, &c, nullptr, 1);
    for (int i = 0; i < stations.StationCount(); ++i) {
        if (!StationOfSubNet(c, i)) continue;
        // A station whose results cannot be read gets no row. Going on would derive it from the
        // results of the station before.
        if (KeltorNetworkCalls().GetStationAdjustResults(c.network.Handle(), c.entry.station, &c.results) != 0) continue;
        c.Derive();
        reporter.OutputSection(row, &c, nullptr, 1);
    }
    reporter.OutputSection(footer, &c, nullptr, 1);
}

// Compares the control position of a point with the coordinates stored for it. It runs over the
// stations of all sub-networks in one table, whose header waits for the first point that
// qualifies, so that the empty section can take its place when there is none.
void WriteControl(tReporterBase& reporter, tCoordinateReportCustomization& c)
{
    tAdjustStationTable& stations = c.network.StationsAsTheyAre();
    tZorPointRS points;
    points.Open(nullptr, 3, 3, 512);
    Recompute::tRecomputePoint recompute;
    bool any = false;
    for (int i = 0; i < stations.StationCount(); ++i) {
        const std::int32_t point = stations.PointIdAt(i);
        if (point == 0 || !stations.GetEntry(point, c.entry) || c.entry.observed == 0) continue;
        if (stations.ReadStation(c.entry.station, c.record) != 0) continue;
        tNEE nee;
        tLLH llh;
        tQuality quality[3] = {qNone, qNone, qNone};
        if (!recompute.ComputePoint(point, nee, llh, quality[0], quality[1], quality[2], stNetworkAdjustment)) continue;
        // The three qualities belong to the horizontal position, the elevation and the ellipsoidal
        // height. One of them being control is enough for a row; the others then stay null in it.
        if (quality[0] != qControl && quality[1] != qControl && quality[2] != qControl) continue;
        // If the points table did not open, every station stops here and the report gets the empty
        // section.
        if (!points.IsOpen() || !points.SeekByHandle(point)) continue;
        const auto& row = points.RowData();
        if (IsNull(row.Northing) && IsNull(row.Easting) && IsNull(row.Elevation) && IsNull(row.EllipsoidHeight)) continue;
        if (!any) reporter.OutputSection("AdjControlCoordTableHeader", &c, nullptr, 1);
        any = true;
        // Cleared for each point, since the lines below assign just the components that qualify
        // and the last point's differences would otherwise show.
        for (double& d : c.control) d = kNull;
        // The sign is control minus stored: control 1000.012 against a stored 1000.000 gives
        // 0.012.
        const auto difference = [](double control, double stored) {
            return IsNull(control) || IsNull(stored) ? kNull : control - stored;
        };
        // A component is compared when it is known and observed and the run did not hold it. With
        // a held mask of 3, north and east stay null while the elevation can still be compared.
        const auto free = [&c](int bit) {
            return (c.record.knownMask & bit) && (c.entry.observed & bit) && !(c.record.heldMask & bit);
        };
        if (free(0x1) && quality[0] == qControl) c.control[0] = difference(nee.North(), row.Northing);
        if (free(0x2) && quality[0] == qControl) c.control[1] = difference(nee.East(), row.Easting);
        if (free(0x8) && quality[1] == qControl) c.control[2] = difference(nee.Elevation(), row.Elevation);
        if (free(0x4) && quality[2] == qControl) c.control[3] = difference(llh.Height(), row.EllipsoidHeight);
        // Comes after the differences are set, because Derive also blanks those of components that
        // were not observed.
        c.Derive();
        reporter.OutputSection("AdjControlCoordTableRow", &c, nullptr, 1);
    }
    if (any)
        reporter.OutputSection("AdjControlCoordTableFooter", &c, nullptr, 1);
    else
        reporter.OutputSection("AdjControlTableEmpty", &c);
    if (points.IsOpen()) points.Close();
}

}  // namespace

// For each sub-network it counts first and then writes the summary, since the summary sections
// show the finished counters. The chosen tables follow. The left-out points and the control
// comparison come once, after the loop. Without a network nothing is written and the result is
// still 1.
int tCoordinateReportWriter::Write(tReporterBase& reporter)
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    if (!network) return 1;
    tCoordinateReportCustomization c(*network);
    tAdjustStationTable& stations = network->StationsAsTheyAre();
    const std::uint16_t options = adjust_report::ReportOptions();
    // Sub-networks are numbered from 1, and StationOfSubNet compares that number with the one in
    // the station's record.
    for (int n = 1; n <= c.subNetCount; ++n) {
        c.current = n;
        c.ResetSubNet();
        reporter.OutputSection("AdjustedCoordsHeader", &c);
        for (int i = 0; i < stations.StationCount(); ++i) {
            if (!StationOfSubNet(c, i)) continue;
            // A point the run left out is listed with its reason below, not counted here.
            KT_StationResults results{};
            // The results go into a local so that c.results is not disturbed by the counting.
            // Other failures than the left-out status still count the point.
            if (KeltorNetworkCalls().GetStationAdjustResults(network->Handle(), c.entry.station, &results) == KT_StatusLeftOut)
                continue;
            ++c.counters[0];
            // What the run held: the fixes and the components the engine held for the datum.
            const std::int32_t fix = c.record.heldMask;
            if (fix == 0) continue;
            ++c.counters[1];
            // The match is exact. A held mask of 3 raises the points, the fixed points and
            // NumFixedHoriz; a mask of 1 raises just the first two, so the seven counts need not
            // add up to the number of fixed points.
            for (int k = 0; k < 7; ++k)
                if (fix == kFixCodes[k].code) ++c.counters[2 + k];
        }
        reporter.OutputSection("AdjustedCoordsSummaryHeader", &c);
        for (int k = 0; k < 7; ++k)
            if (c.counters[2 + k] != 0) reporter.OutputSection(kFixCodes[k].section, &c);
        reporter.OutputSection("AdjustedCoordsSummaryFooter", &c);
        if (options & 0x02) {
            c.geodetic = 0;
            // Mode 1 makes the grid conversion take positions as WGS. The value stays set for the
            // delta table below.
            c.wgs84 = network->Mode() == 1 ? 1 : 0;
            WriteTable(reporter, c, "AdjCoordGridTableHeader", "AdjCoordGridTableRow", "AdjCoordGridTableFooter");
        }
        if (options & 0x04) {
            c.geodetic = 1;
            WriteTable(reporter, c, "AdjCoordGeoTableHeader", "AdjCoordGeoTableRow", "AdjCoordGeoTableFooter");
        }
        if (options & 0x08) {
            // Converted as the last grid table of this run converted (locally without one).
            c.geodetic = 0;
            WriteTable(reporter, c, "AdjCoordDeltaTableHeader", "AdjCoordDeltaTableRow", "AdjCoordDeltaTableFooter");
        }
    }
    // Points without a position that no observation gives one, and points their observations do
    // not determine, took no part: listed once each with the reason.
    const std::vector<tString>& leftOut = network->LeftOutPoints();
    const auto& undetermined = network->UndeterminedPoints();
    if (!leftOut.empty() || !undetermined.empty()) {
        // Set before the header is written, so that the header can already show the number of both
        // lists together.
        c.leftOutCount = static_cast<std::int32_t>(leftOut.size() + undetermined.size());
        reporter.OutputSection("LeftOutPointsHeader", &c);
        const std::vector<std::string>& causes = network->LeftOutCauses();
        // The causes run parallel to the names by index. A missing or empty cause selects the
        // plain no-position text; otherwise the cause is put into the text in place of %1.
        for (std::size_t i = 0; i < leftOut.size(); ++i) {
            c.leftOutName = tString(MakePlainText(leftOut[i].GetString()));
            // A point that angles reach without a distance has no position for that reason.
            const std::string cause = i < causes.size() ? causes[i] : std::string();
            std::string reason = LoadStr(cause.empty() ? kNoPositionReason : kUndeterminedReason);
            if (const auto at = reason.find("%1"); at != std::string::npos) reason.replace(at, 2, cause);
            c.leftOutReason = tString(MakePlainText(reason.c_str()));
            reporter.OutputSection("LeftOutPointsRow", &c);
        }
        // Each pair carries the name and the components left free, and the second goes into the
        // reason. A text without %1 is shown as it is.
        for (const auto& [name, free] : undetermined) {
            c.leftOutName = tString(MakePlainText(name.GetString()));
            std::string reason = LoadStr(kUndeterminedReason);
            if (const auto at = reason.find("%1"); at != std::string::npos) reason.replace(at, 2, free);
            c.leftOutReason = tString(MakePlainText(reason.c_str()));
            reporter.OutputSection("LeftOutPointsRow", &c);
        }
        reporter.OutputSection("LeftOutPointsFooter", &c);
    }
    if (options & 0x10) WriteControl(reporter, c);
    return 1;
}
