// The observation half of the adjustment report: per observation kind its parameter groups, the
// outlier summary and per sub-network the tables of adjusted observations, outliers marked, and
// the terrestrial observations the adjustment did not use.
#include "adjust/network/tAdjustNetwork.h"
#include "adjust/report/tAdjustReport.h"
#include "adjust/report/tReportFields.h"
#include "framework/app/tReporterHTML.h"
#include "adjustment-engine/Keltor.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace {

using adjust_report::IsNull;
using adjust_report::kNull;
using adjust_report::WrapSigned;

// One component of an observation row.
struct Component {
    // Null marks a component that was never read or has nothing to show. The sort key and the
    // outlier test both skip null standardised residuals, so an empty slot cannot influence
    // either.
    double value = kNull, error = kNull, residual = kNull, standardised = kNull;
    std::int32_t kind = 0;
    std::int32_t unused = 0;
};

// Snapshot of one entry, gathered completely before anything is printed, because the rows must be
// sorted first. For GPS the three components are azimuth, height and distance in that order; a
// geoid row fills the first alone; a terrestrial row takes its kinds from the link.
struct Row {
    tRecordHandle first, second;
    std::int32_t from = 0, to = 0, third = 0;
    // Largest absolute standardised residual among the components, used as the sort key. It stays
    // 0 when none has one, which puts such a row at the end of its type.
    double largest = 0;
    long tableType = 65;
    Component components[3];
};

// The four fields of one component in a row: value, error estimate, residual, standardised.
struct ComponentFields {
    // These members are registered with the report by address, so a row is shown by copying its
    // numbers into them, not by pointing the fields at the row.
    double value = kNull, error = kNull, residual = kNull, standardised = kNull;
    void Set(const Component& c)
    {
        value = c.value;
        error = c.error;
        residual = c.residual;
        standardised = c.standardised;
    }
    void Clear() { value = error = residual = standardised = kNull; }
};

// Turns a point number into its display name by using the number's decimal text as the lookup key.
// Zero and negative ids mean no point and give an empty name, which leaves the report cell blank.
tString PointNameOf(std::int32_t id)
{
    if (id <= 0) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%d", static_cast<int>(id));
    return tString(MakePlainText(tAdjustNetwork::PointName(text).GetString()));
}

}  // namespace

// Holds the current values of the report fields. The writers below fill the members and then
// output a section, so a member has to be set before the section that shows it, and keeps its
// value until something overwrites or clears it.
class tObservationReportCustomization : public tAdjustFieldCustomization {
public:
    explicit tObservationReportCustomization(tAdjustNetwork& network)
        : network(network), subNetCount(adjust_report::SubNetworkCount(network.Handle()))
    {
        // Registration hands over the addresses of members, so this object has to stay in place
        // while sections are being written.
        AddField("ObsNum", 10, &obsNum);
        AddField("TableNum", 60, &tableNum);
        AddField("ObsID", sftString, &obsID);
        AddField("UnusedObs", sftString, &unusedObs);
        AddField("ObsFromPointName", sftString, &fromName);
        AddField("ObsToPointName", sftString, &toName);
        AddField("ObsBSPointName", sftString, &bsName);
        AddField("ObsGeoidPointName", sftString, &geoidName);
        // The four names are built from the prefix and the two name parts: this call registers
        // ObsAzimuth, ObsAzErrorEst, ObsAzResidual and ObsAzStdResidual.
        AddComponent("Obs", "Azimuth", "Az", az, 99, 149, 149);
        AddComponent("Obs", "Angle", "Angle", angle, 72, 149, 149);
        AddComponent("Obs", "EllHt", "EllHt", ellHt, 71, 71, 71);
        AddComponent("Obs", "Distance", "Dist", dist, 73, 73, 73);
        AddField("ObsParameterGroupName", sftString, &groupName);
        // The index into params and errors is the parameter's bit number in the group mask, not
        // the order of registration here: 0 longitude deflection, 1 latitude deflection, 2
        // rotation, 3 network scale, 4 distance scale, 5 distance constant, 6 height constant.
        AddField("ObsAzRotation", 149, &params[2], true);
        AddField("ObsLatDeflection", 149, &params[1], true);
        AddField("ObsLonDeflection", 149, &params[0], true);
        AddField("ObsHeightConstant", 120, &params[6]);
        AddField("ObsNetScale", 151, &params[3]);
        AddField("ObsDistScale", 151, &params[4]);
        AddField("ObsDistConstant", 73, &params[5]);
        AddField("ObsAzRotationError", 149, &errors[2], true);
        AddField("ObsLatDeflectionError", 149, &errors[1], true);
        AddField("ObsLonDeflectionError", 149, &errors[0], true);
        AddField("ObsHeightConstantError", 120, &errors[6]);
        AddField("ObsDistConstantError", 73, &errors[5]);
        AddField("ObsNetScaleError", 151, &errors[3]);
        AddField("ObsDistScaleError", 151, &errors[4]);
        AddField("ObsTotal", sftLong, &obsTotal);
        AddField("ObsOutliers", sftLong, &obsOutliers);
        AddField("ObsSeparation", 120, &geoid.value);
        AddField("ObsGeoidErrorEst", 120, &geoid.error);
        AddField("ObsGeoidResidual", 120, &geoid.residual);
        AddField("ObsGeoidStdResidual", sftDouble, &geoid.standardised, true);
        AddField("CriticalTau", sftString, &criticalTauText);
        AddField("ObsRowColor", sftString, &rowColor);
        AddField("ObsRowImage", sftString, &rowImage);
        AddField("UnivariateScalar", sftDouble, &univariate, true);
        AddField("ObsRowDescr", sftString, &rowDescr);
        AddField("Datum", sftString, &datum);
        AddField("SubNet", sftString, &subNet);
        // Loaded once here, since SetOutlier puts the same text into every outlier row.
        outlierText = LoadStr(56829);
    }

    // Colour, image and description change together with the flag, so a row following an outlier
    // is fully reset by passing 0.
    void SetOutlier(int on)
    {
        outlier = on;
        rowColor = on ? "#ff0000" : "#000000";
        rowImage = on ? "Flag.gif" : "Blank.gif";
        rowDescr = on ? outlierText : tString();
    }
    // Numbers start at 1; 0 means no sub-network and empties the text. The number kept in current
    // is what WriteTables compares with a station's sub-network.
    void SetSubNet(int n)
    {
        current = n;
        subNet = n > 0 ? adjust_report::SubNetText(subNetCount, n) : tString();
    }

    tAdjustNetwork& network;
    int subNetCount;
    int current = 0;
    int outlier = 0;
    std::int32_t obsNum = -1, tableNum = -1, obsTotal = -1, obsOutliers = -1;
    tString obsID = "?", unusedObs = "?", fromName = "?", toName = "?", bsName = "?", geoidName = "?", groupName = "?",
            datum = "?", rowColor = "#000000", rowImage = "Blank.gif", rowDescr, outlierText, subNet;
    ComponentFields az, angle, ellHt, dist, geoid;
    double params[7] = {kNull, kNull, kNull, kNull, kNull, kNull, kNull};
    double errors[7] = {kNull, kNull, kNull, kNull, kNull, kNull, kNull};
    double criticalTau = kNull, univariate = kNull;
    tString criticalTauText;

    // The critical value as the report shows it: zero is the engine's "no test" (no degrees of
    // freedom), told in words; a null value is left to the interpreter's null text.
    void SetCriticalTau(double tau)
    {
        // The raw number is kept beside the text because the outlier count in Write compares
        // against it, even when the report shows words instead.
        criticalTau = tau;
        if (!IsNull(tau) && !(tau > 0)) {
            criticalTauText = LoadStr(40256);
            return;
        }
        // The type goes in as sftDouble and is tested afterwards: the result is read as a string
        // only if the call has changed the type to sftString. Otherwise the text stays empty.
        tSurveyFieldTypes type = sftDouble;
        double value = tau;
        const void* text = IsNull(tau) ? nullptr : FormatByType(&value, type);
        criticalTauText = text && type == sftString ? *static_cast<const tString*>(text) : tString();
    }

private:
    void AddComponent(const char* prefix, const char* valueName, const char* shortName, ComponentFields& f, int valueType,
                      int errorType, int residualType)
    {
        names_.push_back(std::string(prefix) + valueName);
        names_.push_back(std::string(prefix) + shortName + "ErrorEst");
        names_.push_back(std::string(prefix) + shortName + "Residual");
        names_.push_back(std::string(prefix) + shortName + "StdResidual");
        // Decides the last argument of AddField from the type number, matching the direct calls
        // above that pass true for 149. For the angle component (72, 149, 149) the value is
        // registered with false, the error and the residual with true.
        const auto formatted = [](int type) { return type == 68 || type == 99 || type == 149; };
        AddField(names_[names_.size() - 4].c_str(), valueType, &f.value, formatted(valueType));
        AddField(names_[names_.size() - 3].c_str(), errorType, &f.error, formatted(errorType));
        AddField(names_[names_.size() - 2].c_str(), residualType, &f.residual, formatted(residualType));
        AddField(names_[names_.size() - 1].c_str(), sftDouble, &f.standardised, true);
    }
    std::vector<std::string> names_;
};

namespace {

// Group numbers, flags and sections of the parameter groups.
const char* const kGroupHeaders[3] = {"GPSObservationParmGroupHeader", "TerrObservationParmGroupHeader",
                                      "GeoidObservationParmGroupHeader"};
// Indexed by the same number as params, errors and the mask bits; changing the order in one place
// means changing it in all of them.
const char* const kParameterSections[7] = {"ObsParmGroup_Long",      "ObsParmGroup_Lat",       "ObsParmGroup_Rotn",
                                           "ObsParmGroup_NetScale",  "ObsParmGroup_DistScale", "ObsParmGroup_DistConst",
                                           "ObsParmGroup_HeightConst"};

}  // namespace

// One parameter group; answers its mask of parameters present.
std::int32_t WriteParameterGroup(tReporterBase& reporter, tObservationReportCustomization& c,
                                 const KT_ParameterGroupInfo& info, int kind)
{
    const std::int32_t a = adjust_report::ReadInt32(info.bytes, 40);
    const std::int32_t b = adjust_report::ReadInt32(info.bytes, 44);
    // With no parameters, or with both masks equal, there is nothing to print, so not even the
    // header is written.
    if (a == 0 || a == b) return a;
    for (int k = 0; k < 7; ++k) {
        // A parameter is shown when its bit is set in the first mask and clear in the second. With
        // a = 36 (bits 2 and 5) and b = 32 (bit 5), just bit 2 remains, so the group prints the
        // rotation section alone.
        const bool kept = (a & (1 << k)) && !(b & (1 << k));
        const double value = keltor_layout::Value(info, k);
        const double error = keltor_layout::Error(info, k);
        if (!kept) {
            // The customization is reused from group to group. Without this reset, a parameter of
            // the previous group would still be non-null and would be printed under this one.
            c.params[k] = c.errors[k] = kNull;
        } else if (k <= 2) {
            // Indices 0 to 2 are angles and are converted to radians, the value also being wrapped
            // to a signed range. Indices 3 and 4 are scales, where the value is converted but the
            // error is passed through. The two constants are taken as they are.
            c.params[k] = WrapSigned(tAdjustNetwork::DLLResidualToRadians(value));
            c.errors[k] = tAdjustNetwork::DLLResidualToRadians(error);
        } else if (k <= 4) {
            c.params[k] = tAdjustNetwork::DLLToScale(value);
            c.errors[k] = error;
        } else {
            c.params[k] = value;
            c.errors[k] = error;
        }
    }
    reporter.OutputSection(kGroupHeaders[kind], &c);
    // The sections come after the header and are chosen by the null test, so the loop above must
    // have settled all seven entries first.
    for (int k = 0; k < 7; ++k)
        if (!IsNull(c.params[k])) reporter.OutputSection(kParameterSections[k], &c);
    reporter.OutputSection("ObservationParmGroupFooter", &c);
    return a;
}

// Writes the default group of the kind, then the additional groups that apply to it. Default
// groups have the numbers 1 to 3, one per kind, which is why the kind is looked up as kind + 1.
void WriteParameterGroups(int kind, tReporterBase& reporter, tObservationReportCustomization& c, tAdjustNetwork& network)
{
    const tKeltorNetworkCalls& engine = KeltorNetworkCalls();
    const int handle = network.Handle();
    KT_ParameterGroupInfo info{};
    const auto plain = [](const tString& text) { return tString(MakePlainText(text.GetString())); };
    if (engine.GetParameterGroupInfo(handle, kind + 1, &info)) {
        c.groupName = plain(tParameterGroupList::DefaultGroupName(kind));
        WriteParameterGroup(reporter, c, info, kind);
    }
    // Geoid observations have their default group and no others to list.
    if (kind == 2) return;
    const unsigned char kindBit = kind == 0 ? 1 : 2;
    const int last = engine.GetNumberOfParameterGroups(handle);
    // Numbers below 4 belong to the default groups. The count is used as the highest group number,
    // so the loop includes it, and does nothing when it is below 4.
    for (int g = 4; g <= last; ++g) {
        if (!engine.GetParameterGroupInfo(handle, g, &info)) continue;
        const unsigned char flags = keltor_layout::GroupFlags(info);
        // A group needs bit 8 and the bit of the kind. Flags of 10 (8 + 2) list it under
        // terrestrial observations alone; flags of 11 list it under both GPS and terrestrial.
        if (!(flags & 8) || !(flags & kindBit)) continue;
        c.groupName = plain(tAdjustNetwork::ParameterGroupName(keltor_layout::GroupName(info).c_str()));
        WriteParameterGroup(reporter, c, info, kind);
    }
}

namespace {

// Order of table types in the sorted rows. Types not named here, such as 63, share the last rank.
int TypeRank(long tableType)
{
    switch (tableType) {
    case 65: return 0;
    case 49: return 1;
    case 17: return 2;
    case 24: return 3;
    default: return 4;
    }
}

// Fills a component from the results of an engine observation; false when they cannot be read.
bool ReadComponent(tObservationReportCustomization& c, std::int32_t observation, bool gps, int position, Component& out,
                   double& critical)
{
    KT_ObservationResults r{};
    if (!c.network.ObservationsAsTheyAre().ObservationResults(observation, r)) return false;
    // The error estimate is the a posteriori error scaled by the univariate scalar that comes with
    // the same result.
    const double factor = r.aposterioriError * r.univariateScalar;
    const int kind = gps ? 0 : out.kind;
    // GPS components have no kind, so their position decides: the first is the azimuth.
    // Terrestrial components are told apart by their kind.
    const bool angle = gps ? position == 0 : (kind == okcAzimuth || kind == okcDirection);
    // An empty terrestrial slot counts as read successfully, with its numbers left null.
    if (!gps && (kind == 0 || kind == okcNone)) return true;
    if (angle) {
        // Directions and azimuths arrive in different forms and need different conversions; a GPS
        // azimuth takes the bearing path.
        out.value = (!gps && kind == okcDirection) ? tAdjustNetwork::DLLLatLongToRadians(r.value)
                                                   : tAdjustNetwork::BearingFromDegrees(r.value);
        out.error = WrapSigned(tAdjustNetwork::DLLResidualToRadians(factor));
        out.residual = WrapSigned(tAdjustNetwork::DLLResidualToRadians(r.residual));
    } else {
        out.value = r.value;
        out.error = factor;
        out.residual = r.residual;
    }
    out.standardised = r.standardisedResidual;
    // The critical value is taken only along with a standardised residual, so a component without
    // one keeps the value found earlier.
    if (!IsNull(out.standardised)) critical = r.tau;
    return true;
}

// Copies the entry's identity and reads its results into the row. The critical value is shared by
// the whole table: it is passed on from row to row, and the marking of outliers starts after all
// rows have been filled.
void FillRow(tObservationReportCustomization& c, const tNetObservationEntry& entry, const tObservationLink& link,
             std::int32_t geoidObservation, Row& row, double& critical)
{
    row.first = entry.first;
    row.second = entry.second;
    row.from = entry.fromPoint;
    row.to = entry.toPoint;
    row.third = entry.thirdPoint;
    row.tableType = static_cast<long>(entry.second.TableType());
    const int handle = c.network.Handle();
    const auto raise = [&row](const Component& comp) {
        if (!IsNull(comp.standardised)) row.largest = std::max(row.largest, std::fabs(comp.standardised));
    };
    if (entry.groupKind == 2) {
        Component& comp = row.components[0];
        KT_ObservationResults r{};
        if (c.network.ObservationsAsTheyAre().ObservationResults(geoidObservation, r)) {
            comp.value = r.value;
            // Geoid errors are scaled by the network's univariate scalar held in the
            // customization, so Write has to set it before any table is built. A null scalar gives
            // a null error instead of a meaningless product.
            comp.error = IsNull(c.univariate) ? kNull : r.aposterioriError * c.univariate;
            comp.residual = r.residual;
            comp.standardised = r.standardisedResidual;
            critical = r.tau;
            raise(comp);
        }
        return;
    }
    for (int i = 0; i < 3; ++i) {
        Component& comp = row.components[i];
        // Kind 0 on a GPS component does not mean an empty slot, which is why the following test
        // is limited to terrestrial entries.
        comp.kind = entry.groupKind == 0 ? 0 : link.kinds[i];
        if (entry.groupKind == 1 && (comp.kind == 0 || comp.kind == okcNone)) continue;
        if (!ReadComponent(c, link.handles[i], entry.groupKind == 0, i, comp, critical)) continue;
        if (entry.groupKind == 1) {
            KT_ObservationInfo info{};
            const int status = KeltorNetworkCalls().GetObservationInfoByHandle(handle, link.handles[i], &info);
            if (status == KT_StatusUnknownObservation || (status == 0 && !(info.status & 0x40))) {
                // An observation the adjustment did not use (one to a point it left out) has no
                // adjusted value, error or residual to show.
                comp.unused = 1;
                // Clearing comes before the sort key is raised, so an unused observation neither
                // moves its row up nor marks it as an outlier. The kind is kept, because the list
                // of unused observations names it.
                comp.value = comp.error = comp.residual = comp.standardised = kNull;
            }
        }
        raise(comp);
    }
}

bool IsOutlierRow(const Row& row, double critical)
{
    // A critical value of zero is the engine's "no test": the network has no degrees of freedom.
    if (IsNull(critical) || !(critical > 0)) return false;
    // One component over the limit marks the whole row. The sign is ignored and the limit itself
    // still passes: with a critical value of 3.0, -3.2 is an outlier and 3.0 is not.
    for (const Component& comp : row.components)
        if (!IsNull(comp.standardised) && std::fabs(comp.standardised) > critical) return true;
    return false;
}

// Sets the fields common to the three kinds. The backsight and geoid point names are left to the
// callers that show them.
void SetRowIdentity(tObservationReportCustomization& c, const Row& row)
{
    c.obsNum = row.first.recordID;
    c.tableNum = row.first.viewID;
    c.obsID = tPacketUtility().RecordHandleSummary(row.first);
    c.fromName = PointNameOf(row.from);
    c.toName = PointNameOf(row.to);
}

// Works in two passes for one kind and the current sub-network: collect and sort the rows, then
// print them. Printing cannot begin earlier, since both the order and the critical value depend on
// the complete set.
void WriteTables(tReporterBase& reporter, tObservationReportCustomization& c, int kind)
{
    tAdjustNetwork& network = c.network;
    tNetObservations& observations = network.ObservationsAsTheyAre();
    std::vector<Row> rows;
    double critical = kNull;
    for (int i = 0; i < observations.EntryCount(); ++i) {
        tNetObservationEntry entry;
        if (!observations.GetEntry(i, entry) || entry.groupKind != kind) continue;
        tObservationLink link;
        std::int32_t geoidObservation = 0;
        // Geoid entries lead to a single engine observation, the other kinds to a link with up to
        // three. Entries for which none is found are dropped.
        if (kind == 2 ? !observations.FindObservation(entry.first, geoidObservation) : !observations.FindLink(entry.first, link))
            continue;
        // An entry belongs to the sub-network of its from point. With a single sub-network the
        // station lookup is skipped and all entries are accepted; otherwise an entry whose station
        // cannot be read is left out.
        if (c.subNetCount != 1) {
            KT_Station station{};
            const std::int32_t handle = network.StationsAsTheyAre().FindStation(entry.fromPoint);
            if (KeltorNetworkCalls().GetStationData(network.Handle(), handle, &station) != 0 ||
                station.subNetwork != c.current)
                continue;
        }
        Row row;
        FillRow(c, entry, link, geoidObservation, row, critical);
        rows.push_back(row);
    }
    // Stable, so that equal keys keep the collection's order from run to run.
    std::stable_sort(rows.begin(), rows.end(), [](const Row& a, const Row& b) {
        // Type rank first, then the largest residual downwards. Rows of type 17 with 2.1, type 65
        // with 0.4 and type 17 with 5.0 come out as 65, then 17 with 5.0, then 17 with 2.1.
        const int ra = TypeRank(a.tableType), rb = TypeRank(b.tableType);
        return ra != rb ? ra < rb : a.largest > b.largest;
    });
    // Returning before any output keeps a sub-network without observations of this kind from
    // leaving an empty heading.
    if (rows.empty()) return;

    if (kind == 0) {
        reporter.OutputSection("ObservationSubNet", &c);
        reporter.OutputSection("GPSObservationTableHeader", &c);
        for (const Row& row : rows) {
            SetRowIdentity(c, row);
            // All three field sets are overwritten for each GPS row, so no clearing is needed
            // between rows.
            c.az.Set(row.components[0]);
            c.ellHt.Set(row.components[1]);
            c.dist.Set(row.components[2]);
            c.SetOutlier(IsOutlierRow(row, critical));
            reporter.OutputSection(c.outlier ? "GPSObservationTableRow1Outlier" : "GPSObservationTableRow1", &c);
            reporter.OutputSection("GPSObservationTableRow2", &c);
            reporter.OutputSection("GPSObservationTableRow3", &c);
        }
        reporter.OutputSection("GPSObservationTableFooter", &c);
        return;
    }
    if (kind == 2) {
        reporter.OutputSection("ObservationSubNet", &c);
        reporter.OutputSection("GeoidObservationTableHeader", &c);
        for (const Row& row : rows) {
            SetRowIdentity(c, row);
            c.geoidName = PointNameOf(row.from);
            c.geoid.Set(row.components[0]);
            c.SetOutlier(IsOutlierRow(row, critical));
            reporter.OutputSection("GeoidObservationTableRow", &c);
        }
        reporter.OutputSection("GeoidObservationTableFooter", &c);
        return;
    }

    // Describes one terrestrial table: the row type it accepts and its section names. A null row3
    // or a false row2 means the table has no such line.
    struct SubTable {
        long type;
        const char *header, *footer, *outlier, *row1, *row3;
        bool row2;
    };
    const SubTable subTables[3] = {
        {63, "TerrObservationTableHeader", "TerrObservationTableFooter", "TerrObservationTableRow1Outlier",
         "TerrObservationTableRow1", "TerrObservationTableRow3", true},
        {17, "AzimuthObservationTableHeader", "AzimuthObservationTableFooter", "AzimuthObsTableRow1Outlier",
         "AzimuthObservationTableRow1", nullptr, false},
        {24, "ElevObservationTableHeader", "ElevObservationTableFooter", "ElevObservationTableRow1Outlier",
         "ElevObservationTableRow1", nullptr, false}};
    for (const SubTable& table : subTables) {
        bool first = true;
        const char* row2 = "TerrObservationTableRow2";
        for (const Row& row : rows) {
            if (row.tableType != table.type) continue;
            // A row none of whose observations the run used (the shots to a point it left out)
            // has nothing to show here: the table of unused observations lists it.
            const bool used = std::any_of(std::begin(row.components), std::end(row.components), [](const Component& comp) {
                return comp.kind != 0 && comp.kind != okcNone && !comp.unused;
            });
            if (!used) continue;
            // The headings wait for the first row that is really shown, so a table without rows
            // prints nothing; the footer below depends on the same flag.
            if (first) {
                reporter.OutputSection("ObservationSubNet", &c);
                reporter.OutputSection(table.header, &c);
                first = false;
            }
            // A terrestrial row may lack some of the components, and the switch below sets only
            // those present. Without clearing, the numbers of the previous row would appear in the
            // gaps.
            c.az.Clear();
            c.angle.Clear();
            c.dist.Clear();
            c.ellHt.Clear();
            SetRowIdentity(c, row);
            c.bsName = PointNameOf(row.third);
            for (const Component& comp : row.components) {
                switch (comp.kind) {
                case okcAzimuth: c.az.Set(comp); break;
                case okcDirection: c.angle.Set(comp); break;
                case okcSlopeDistance: c.dist.Set(comp); break;
                case okcHeightDifference:
                // Height differences and vertical angles share one set of fields; should a row
                // hold both, the later component is the one shown.
                case okcVerticalAngle: c.ellHt.Set(comp); break;
                default: break;
                }
                if (table.type == 63 && comp.kind == okcHeightDifference) row2 = "TerrObservationTableRow2AsElev";
                if (table.type == 63 && comp.kind == okcVerticalAngle) row2 = "TerrObservationTableRow2";
            }
            c.SetOutlier(IsOutlierRow(row, critical));
            reporter.OutputSection(c.outlier ? table.outlier : table.row1, &c);
            if (table.row2) reporter.OutputSection(row2, &c);
            if (table.row3) reporter.OutputSection(table.row3, &c);
        }
        if (!first) reporter.OutputSection(table.footer, &c);
    }
    // The observations the adjustment left unused.
    const tString kinds = LoadStr(56826);
    bool any = false;
    // The last row printed above may have been an outlier; its colour and flag must not carry over
    // into this table.
    c.SetOutlier(0);
    for (const Row& row : rows) {
        c.obsID = tPacketUtility().RecordHandleSummary(row.first);
        tString unused;
        for (const Component& comp : row.components) {
            // The test is made per component, so a row with a used direction and an unused
            // distance appears in its table above and is listed here for the distance.
            if (comp.kind == 0 || comp.kind == okcNone || !comp.unused) continue;
            if (!unused.IsEmpty()) unused += ", ";
            if (const char* token = Token(kinds.GetString(), comp.kind)) unused += token;
        }
        c.unusedObs = unused;
        if (unused.IsEmpty()) continue;
        if (!any) reporter.OutputSection("UnusedObservationTableHeader", &c);
        any = true;
        reporter.OutputSection("UnusedObservationTableRow1", &c);
    }
    if (any) reporter.OutputSection("UnusedObservationTableFooter", &c);
}

}  // namespace

// Prints the report header, then for each kind present its parameter groups, its outlier summary
// and its tables. Without a network nothing is written, and the answer is 1 in that case too.
int tObservationReportWriter::Write(tReporterBase& reporter)
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    if (!network) return 1;
    tObservationReportCustomization c(*network);
    tNetObservations& observations = network->ObservationsAsTheyAre();
    // The critical value, scalar and datum are set before the first section because they hold for
    // the whole report; the counting and the geoid rows below also read them.
    c.SetCriticalTau(observations.FirstResultValue());
    c.univariate = network->Ellipses().UnivariateScalar();
    c.datum = network->Settings().DatumName();
    reporter.OutputSection("ObservationHeader", &c);
    const char* const headers[3] = {"GPSObservationHeader", "TerrObservationHeader", "GeoidObservationHeader"};
    for (int kind = 0; kind < 3; ++kind) {
        if (!observations.Has(kind)) continue;
        reporter.OutputSection(headers[kind], &c);
        WriteParameterGroups(kind, reporter, c, *network);
        // The totals are per kind and cover all sub-networks together, so they are counted in a
        // pass of their own before the summary section that shows them.
        c.obsTotal = 0;
        c.obsOutliers = 0;
        const int mode = kind == 0 ? 0 : kind == 1 ? 1 : 2;
        for (int i = 0; i < observations.EntryCount(); ++i) {
            tNetObservationEntry entry;
            if (!observations.GetEntry(i, entry) || entry.groupKind != kind) continue;
            const double largest = observations.ResultValue(mode, entry.first);
            // Entries without a result are left out of the total as well as the outlier count.
            if (IsNull(largest)) continue;
            ++c.obsTotal;
            // The count uses the network's critical value set above, whereas the marking of table
            // rows uses the one read with the rows' own results.
            if (!IsNull(c.criticalTau) && c.criticalTau > 0 && std::fabs(largest) > c.criticalTau) ++c.obsOutliers;
        }
        reporter.OutputSection("ObservationOutlierHeader", &c);
        for (int n = 1; n <= c.subNetCount; ++n) {
            c.SetSubNet(n);
            WriteTables(reporter, c, kind);
        }
        // Empties the sub-network text so that the headings of the next kind do not show the last
        // one.
        c.SetSubNet(0);
    }
    return 1;
}
