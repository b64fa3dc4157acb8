// The adjustment report on a GNSS network adjusted by the real engine: the sections every page
// writes (recorded by a reporter that also writes the pages) with their field values, the pages
// as browsers and xmllint read them, and the images. Engine answers a test needs that a real
// network does not give (several sub-networks, flagged vectors, groups) are scripted over the
// real calls.
#include "../../network/tests/GnssNetworkProject.h"

#include "adjust/report/tAdjustReport.h"
#include "adjust/report/tEllipseImages.h"
#include "adjust/report/tReportFields.h"
#include "adjust/shell/tReportOptionsDlg.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/TempHeap.h"
#include "engine/units/tDisplaySettings.h"
#include "framework/app/tReporterHTML.h"
#include "platform/mfc/UiResources.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace adjust_report_test {

using namespace gnss_network_project;

// ---- recording

struct Section {
    // Number of the reporter that wrote the section, counted from 0 in the order the reporters
    // were made. The tests read 0 as the main page and 1 as the contents page.
    int page = 0;
    // What the reporter's HasSection answered for this name when the section was written; false
    // would mean a name the page's template does not have.
    bool inTemplate = false;
    std::string name;
    // Keyed by the field names as the test spelled them, not lowered. A field that was not asked
    // for in Report has no entry, so at() throws for it.
    std::map<std::string, std::string> values;
};

// The values of fields by name as the interpreter reads them: texts as they stand, integers in
// decimal, reals with 12 significant digits, "null" for the null real, "<none>" when unanswered.
std::string FieldText(tMacroCustomization* custom, const std::string& field)
{
    // A section written without a customisation reads the same as one whose customisation does not
    // know the field.
    if (!custom) return "<none>";
    // Lookup answers an untyped pointer and tells through type how it must be read. The name is
    // lowered first, so a test may write a field in mixed case.
    tSurveyFieldTypes type = sftNone;
    const void* value = custom->Lookup(tString(field.c_str()).Lower(), type);
    if (!value) return "<none>";
    switch (static_cast<int>(type)) {
    case sftString: return static_cast<const tString*>(value)->GetString();
    // These codes are read as 32-bit integers and anything not listed here falls through to a
    // double. A further integer type has to be added to this line, or eight bytes would be read
    // where four are stored.
    case 1: case 9: case 10: case 60: return std::to_string(*static_cast<const std::int32_t*>(value));
    default: {
        const double v = *static_cast<const double*>(value);
        // The null real is an exact marker, not a range, so an exact comparison is right. Without
        // it the field would read "1e+308".
        if (v == 1e308) return "null";
        char text[40];
        // %g drops trailing zeros, so 24.0 reads "24" and 1.0 reads "1". The tests that compare
        // field texts directly rely on this form.
        std::snprintf(text, sizeof text, "%.12g", v);
        return text;
    }
    }
}

// One log is shared by the reporters of a run, which hold a reference to it. A test starts afresh
// by assigning an empty Recording to the same object, so references to the log itself stay valid.
struct Recording {
    std::vector<Section> sections;
    // The names looked up on every section. Report sets them just before the run, so replacing the
    // log beforehand loses nothing.
    std::vector<std::string> fields;
    // Counts the reporters made so far and so gives the next one its page number. It has to be 0
    // again before another report, or that report's main page would no longer be page 0.
    int pages = 0;

    // Names in the order written, repeats included, so a test can check the whole sequence of a
    // page and not just which sections occur.
    std::vector<std::string> Names(int page) const
    {
        std::vector<std::string> names;
        for (const Section& s : sections)
            if (s.page == page) names.push_back(s.name);
        return names;
    }
    // The pointers lead into sections. They are good until the log is replaced or another report
    // appends to it, so a test that compares two runs has to copy the texts it needs first.
    std::vector<const Section*> All(const std::string& name) const
    {
        std::vector<const Section*> found;
        for (const Section& s : sections)
            if (s.name == name) found.push_back(&s);
        return found;
    }
    int Count(const std::string& name) const { return static_cast<int>(All(name).size()); }
};

// Notes each section and then passes it on to the real HTML reporter, so one run gives both a log
// to examine and the pages on disk.
class RecordingReporter : public tReporterHTML {
public:
    // The page number is the count before the increment: the first reporter takes 0 and leaves 1
    // for the second.
    RecordingReporter(Recording& log) : log_(log), page_(log.pages++) {}
    int OutputSection(const tString& section, tMacroCustomization* custom, const tSurveyPacket* packet, int flag) override
    {
        Section s;
        s.page = page_;
        s.name = section.GetString();
        for (const std::string& f : log_.fields) s.values[f] = FieldText(custom, f);
        s.inTemplate = HasSection(section);
        // Logged even when the template lacks the section; otherwise a misspelt section name would
        // leave no trace for the inTemplate check to find.
        log_.sections.push_back(s);
        return tReporterHTML::OutputSection(section, custom, packet, flag);
    }

private:
    // Refers to the fixture's log, which therefore has to outlive the reporter.
    Recording& log_;
    int page_;
};

// ---- scripted engine answers over the real calls

struct Script {
    // The call table as it stood in SetUp. The scripted functions forward to it and TearDown puts
    // it back, so it must be filled before any of them runs.
    tKeltorNetworkCalls real;
    int subNetworks = 0;            // 0: the engine's own
    int iterations = -1;            // -1: the engine's own
    // -1 leaves the engine's answer, 0 scripts a failed test and 1 a passed one.
    int chiSquare = -1;
    // -1 leaves the engine's own limit. Together with iterations it decides between the converged
    // text and the stopped text.
    int maximumIterations = -1;
    // Element 0 is a filler so that group g stands at index g; it is not counted. An empty record
    // is answered as no group.
    std::vector<std::vector<unsigned char>> varianceGroups;  // records of groups 0.. when set
    // Setting any values switches the GPS weighting record to strategy 2 and hands these out as
    // its array.
    std::vector<double> strategyScalars;                     // strategy 2 array when set
    // Written into the weighting record along with strategyScalars and ignored while those are
    // empty.
    int strategyWeighting = 0;
    // Engine observation handles, as tObservationLink::handles gives them, not record handles of
    // the project.
    std::vector<int> flaggedObservations;                    // info status 0x10
    std::vector<int> unusedObservations;                     // info status without 0x40
    // Unlike varianceGroups there is no filler: element 0 is group 1 and the count is the vector's
    // size.
    std::vector<KT_ParameterGroupInfo> parameterGroups;      // groups 1.. when set
    double latitudeChange = 1e308;                           // arc seconds, when set
    bool heightChangeNull = false;                            // the stations' ellipsoidal height change null
    // Handle of the station cut down to its horizontal components. The tests count stations from
    // 1, so 0 stands for none.
    int onlyHorizontalStation = 0;
    double tau = 1e308;                                      // every critical value, when set
    std::map<int, int> stationSubNetworks;                   // station handle -> sub-network
};
// The engine's call table takes plain functions, which carry no context of their own, so the
// scripted answers reach their settings through this one object. SetUp resets it for each test.
Script& TheScript()
{
    static Script script;
    return script;
}

// The real record is fetched first and only its sub-network count is replaced, and that only when
// the engine answered with status 0, so a failed call stays as it is.
int ScriptedDatum(int h, KT_DatumDefinition* d)
{
    const int status = TheScript().real.GetDatumDefinition(h, d);
    if (status == 0 && TheScript().subNetworks > 0) keltor_layout::SetSubNetworkCount(*d, TheScript().subNetworks);
    return status;
}
// The overrides apply whatever n is asked for, so with several scripted sub-networks each one
// shows the same iterations and test result. The comparison with >= 0 lets 0 be scripted, which is
// how a failed chi-square test is given.
int ScriptedResults(int h, int n, KT_NetworkResults* r)
{
    const int status = TheScript().real.GetNetworkAdjustResults(h, n, r);
    if (TheScript().iterations >= 0) r->iterations = TheScript().iterations;
    if (TheScript().chiSquare >= 0) r->chiSquarePassed = TheScript().chiSquare;
    return status;
}
// Replaces just the iteration limit and leaves the rest of the controls as the engine answered
// them.
int ScriptedControls(int h, KT_AdjustmentControls* c)
{
    const int status = TheScript().real.GetAdjustmentControls(h, c);
    if (TheScript().maximumIterations >= 0) c->maximumIterations = TheScript().maximumIterations;
    return status;
}
// One less than the vector's size because of the filler at index 0: six records are answered as
// five groups, numbered 1 to 5.
int ScriptedGroupCount(int h)
{
    return TheScript().varianceGroups.empty() ? TheScript().real.GetNumberOfVarianceComponentGroups(h)
                                              : static_cast<int>(TheScript().varianceGroups.size()) - 1;
}
int ScriptedGroupInfo(int h, int g, int selector, void* record)
{
    auto& groups = TheScript().varianceGroups;
    if (groups.empty()) return TheScript().real.GetVarianceComponentGroupInfo(h, g, selector, record);
    // A number out of range or an empty record answers 0, meaning nothing was written. Here 1 is
    // success, the reverse of the results calls, where 0 is.
    if (g < 0 || g >= static_cast<int>(groups.size()) || groups[g].empty()) return 0;
    // Copies the whole record of 104 bytes, so a scripted record must have at least that length;
    // VarianceGroup builds exactly that.
    std::memcpy(record, groups[g].data(), 104);
    return 1;
}
int ScriptedWeighting(int h, int kind, int selector, void* record)
{
    // The engine answers its own record: the caller's array goes back in.
    double* array = nullptr;
    // The caller's pointer sits at byte 32 of a raw record. It is copied out before the real call,
    // which overwrites the record and the pointer with it.
    std::memcpy(&array, static_cast<unsigned char*>(record) + 32, sizeof array);
    const int status = TheScript().real.GetWeightingStrategy(h, kind, selector, record);
    const Script& s = TheScript();
    // Kind 0, the GPS vectors, is the one that gets the script; the other kinds keep the engine's
    // strategy.
    if (kind == 0 && !s.strategyScalars.empty()) {
        auto* bytes = static_cast<unsigned char*>(record);
        // The pointer goes back before the scripted values are written, so that the caller finds
        // its own array in the record again.
        std::memcpy(bytes + 32, &array, sizeof array);
        adjust_report::WriteInt32(bytes, 0, 2);
        adjust_report::WriteInt32(bytes, 4, s.strategyWeighting);
        // The number of scalars is answered even when the caller passed no array, so a caller can
        // ask for the size first and fetch the values in a second call.
        adjust_report::WriteInt32(bytes, 100, static_cast<std::int32_t>(s.strategyScalars.size()));
        // All scalars are copied, so an array that is passed must have room for the count answered
        // at byte 100.
        if (array) std::copy(s.strategyScalars.begin(), s.strategyScalars.end(), array);
    }
    return status;
}
// Sets or clears a single status bit by handle and leaves the others as the engine gave them. The
// lookup by number is not scripted and keeps answering the engine's own status.
int ScriptedInfo(int h, int o, KT_ObservationInfo* info)
{
    const int status = TheScript().real.GetObservationInfoByHandle(h, o, info);
    const auto& flagged = TheScript().flaggedObservations;
    if (std::find(flagged.begin(), flagged.end(), o) != flagged.end()) info->status |= 0x10;
    const auto& unused = TheScript().unusedObservations;
    if (std::find(unused.begin(), unused.end(), o) != unused.end()) info->status &= ~0x40;
    return status;
}
// An empty list means the engine's own groups; there is therefore no way to script a network with
// no groups at all.
int ScriptedParameterGroupCount(int h)
{
    return TheScript().parameterGroups.empty() ? TheScript().real.GetNumberOfParameterGroups(h)
                                               : static_cast<int>(TheScript().parameterGroups.size());
}
int ScriptedParameterGroup(int h, int g, KT_ParameterGroupInfo* info)
{
    auto& groups = TheScript().parameterGroups;
    if (groups.empty()) return TheScript().real.GetParameterGroupInfo(h, g, info);
    // Groups are numbered from 1, so group g is element g - 1. Anything outside 1 to the size
    // answers 0, and 1 tells that the record was filled.
    if (g < 1 || g > static_cast<int>(groups.size())) return 0;
    *info = groups[g - 1];
    return 1;
}
// Applies to every station alike. Slot 10 is the change of latitude and slot 12 the change of
// ellipsoidal height; the other values stay the engine's.
int ScriptedStationResults(int h, int s, KT_StationResults* r)
{
    const int status = TheScript().real.GetStationAdjustResults(h, s, r);
    if (TheScript().latitudeChange != 1e308) r->values[10] = TheScript().latitudeChange;
    if (TheScript().heightChangeNull) r->values[12] = 1e308;
    return status;
}
// Gives each observation the same critical value, while its standardised residual stays the
// engine's. That lets a test move the outlier limit without adjusting again.
int ScriptedObservationResults(int h, int o, KT_ObservationResults* r)
{
    const int status = TheScript().real.GetObservationAdjustResults(h, o, r);
    if (TheScript().tau != 1e308) r->tau = TheScript().tau;
    return status;
}
int ScriptedStation(int h, int s, KT_Station* record)
{
    const int status = TheScript().real.GetStationData(h, s, record);
    // Keeping the two lowest bits leaves the horizontal components known and drops both heights: a
    // mask of 15 becomes 3.
    if (s == TheScript().onlyHorizontalStation) record->knownMask &= 3;
    // A station that is not in the map keeps the sub-network the engine put it in.
    if (const auto at = TheScript().stationSubNetworks.find(s); at != TheScript().stationSubNetworks.end())
        record->subNetwork = at->second;
    return status;
}

// ---- the fixture

class AdjustReport : public GnssNetworkProject {
protected:
    void SetUp() override
    {
        GnssNetworkProject::SetUp();
        tResourceModules::LoadLibrary("tarkel/TarkelRes");
        adjust_report::Install();
        // The options belong to the process, not to the network, so each test begins from all of
        // them switched on and TearDown restores that state.
        adjust_report::SetReportOptions(adjust_report::kAllReportOptions);
        tReporterBase::SetReportsDirectory(reports.path().c_str());
        // Takes the place of opening the page: the name is noted and true tells the reporter that
        // it was shown.
        tReporterBase::SetViewer([](const tString& name) {
            Shown().push_back(name.GetString());
            return true;
        });
        Shown().clear();
        // Each page of a report asks the factory for its own reporter, and all of them write to
        // this fixture's log. The factory holds this, so TearDown has to clear it before the
        // fixture is gone.
        adjust_report::SetReporterFactory([this] { return std::make_unique<RecordingReporter>(log); });
        // The reset comes before real is filled, since assigning a new Script empties that table
        // as well.
        TheScript() = Script();
        // Taken while the engine's own calls are in place. If the scripted ones were installed
        // already, each would forward to itself without end.
        TheScript().real = KeltorNetworkCalls();
    }
    void TearDown() override
    {
        SetKeltorNetworkCalls(TheScript().real);
        adjust_report::SetReporterFactory(nullptr);
        adjust_report::SetReportOptions(adjust_report::kAllReportOptions);
        tReporterBase::SetViewer(nullptr);
        tReporterBase::SetReportsDirectory("");
        GnssNetworkProject::TearDown();
    }
    // Static because the viewer is a lambda without captures. It therefore lives on between tests,
    // and SetUp empties it.
    static std::vector<std::string>& Shown()
    {
        static std::vector<std::string> shown;
        return shown;
    }
    // Every vector observed once more, as the project's rows of a second session.
    void RepeatVectors()
    {
        // Walks a copy of the first session's vectors. The body appends to vectors, which could
        // move its storage under the loop, and on a second call the list already holds copies that
        // must not be repeated again.
        for (const long vector : std::vector<long>(vectors.begin(), vectors.begin() + std::size(kPairs))) {
            // Fetches the two points and the three components of the vector in one row, through
            // the pair and its two point observations.
            const auto rows = Sql("SELECT a.PointID, b.PointID, v.DeltaX, v.DeltaY, v.DeltaZ FROM Vector v JOIN [Point Obs Pair] "
                                  "p ON p.PointObsPairID = v.PointObsPairID JOIN [Point Obs] a ON a.PointObservationID = p.PtObsID1 "
                                  "JOIN [Point Obs] b ON b.PointObservationID = p.PtObsID2 WHERE v.VectorID = " +
                                  std::to_string(vector));
            // A fatal assertion leaves this helper only; the calling test goes on, so the failure
            // may be followed by others.
            ASSERT_EQ(rows.size(), 1u);
            long from = 0, to = 0;
            double d[3] = {};
            ASSERT_EQ(std::sscanf(rows[0].c_str(), "%ld|%ld|%lf|%lf|%lf", &from, &to, &d[0], &d[1], &d[2]), 5);
            // The copy gets point observations of its own, so that it counts as another session
            // and not as a second vector on the same occupation.
            const long oa = project.Execute("INSERT INTO [Point Obs] (PointID, ObservationStatus) VALUES (" + std::to_string(from) + ", 0)");
            const long ob = project.Execute("INSERT INTO [Point Obs] (PointID, ObservationStatus) VALUES (" + std::to_string(to) + ", 0)");
            // Pair and vector name each other. The pair goes in first with vector 0, because the
            // vector's row does not exist yet; the update below fills in its number.
            const long pair = project.Execute(
                "INSERT INTO [Point Obs Pair] (PtObsID1, PtObsID2, VectorID, ObservationStatus, ObservationUsage, fIsTrivial, "
                "fAdjustmentEnabled, fUserReversed) VALUES (" + std::to_string(oa) + ", " + std::to_string(ob) + ", 0, 0, 0, 0, 1, 0)");
            char sql[400];
            // The copy is moved by 0.4, -0.3 and 0.2 mm: a DeltaX of 100 becomes 100.0004. The
            // shift is taken from the original each time, so the second and third sessions equal
            // each other and differ from the first.
            std::snprintf(sql, sizeof sql,
                          "INSERT INTO Vector (PointObsPairID, VarianceComponentGroupID, TransformationParameterGroupID, "
                          "ProcessorType, SolutionQuality, DeltaX, DeltaY, DeltaZ) VALUES (%ld, 0, 0, 2, 1, %.6f, %.6f, %.6f)",
                          pair, d[0] + 0.0004, d[1] - 0.0003, d[2] + 0.0002);
            const long copy = project.Execute(sql);
            // Appended at the end, so vectors[0] remains the first vector of the first session,
            // which Adjust and FirstVectorPair rely on.
            vectors.push_back(copy);
            project.Execute("UPDATE [Point Obs Pair] SET VectorID = " + std::to_string(copy) + " WHERE PointObsPairID = " +
                            std::to_string(pair));
            // Variances of 1e-6 and no covariances: a standard deviation of 1 mm in each
            // component.
            project.Execute("INSERT INTO [Vector Quality] (VectorID, CovarianceXX, CovarianceXY, CovarianceXZ, CovarianceYY, "
                            "CovarianceYZ, CovarianceZZ) VALUES (" + std::to_string(copy) + ", 1e-6, 0, 0, 1e-6, 0, 1e-6)");
        }
    }
    // The network adjusted; a blunder (metres) is added to the first vector's DeltaX, and each
    // vector observed twice or three times.
    void Adjust(double blunder = 0, int sessions = 1)
    {
        MakeStationsAndVectors(0, 1, 1);
        // sessions counts the original too: 3 makes two repeats and, with eight vectors, 24 in the
        // network.
        for (int i = 1; i < sessions; ++i) RepeatVectors();
        // Added after the repeats, so the copies keep the unspoilt value and contradict the one
        // vector that is wrong.
        if (blunder != 0)
            project.Execute("UPDATE Vector SET DeltaX = DeltaX + " + std::to_string(blunder) +
                            " WHERE VectorID = " + std::to_string(vectors[0]));
        // The same command the user runs, so the report finds the network in the state a real
        // adjustment leaves.
        addin.Run(tAdjustAddIn::kAdjust);
        ASSERT_TRUE(network.Adjusted()) << prompter.LastText();
        // The next report then numbers its pages from 0.
        log = Recording();
    }
    // The record handle the rows of the first vector name.
    tRecordHandle FirstVectorPair()
    {
        // Goes through the observation entries for the GPS one, group kind 0, whose second handle
        // is the vector. The first handle, the pair, is what the report's rows name. A vector that
        // is not found gives a default handle.
        for (int i = 0; i < network.Observations().EntryCount(); ++i) {
            tNetObservationEntry e;
            network.Observations().GetEntry(i, e);
            if (e.groupKind == 0 && e.second.recordID == vectors[0]) return e.first;
        }
        return tRecordHandle();
    }
    // A set-up at BASE with its backsight to NORD, sighting NORD (direction and slope distance) and
    // OST (direction, zenith angle and slope distance) from the stations' true geometry; a zenith
    // angle given replaces OST's. Answers the two slope distances.
    std::array<double, 2> AddSights(const char* ostZenith = nullptr)
    {
        // The GPS network is made as well, so the sights come on top of its vectors and of the
        // point held there.
        MakeStationsAndVectors(0, 1, 1);
        // Turns the difference of two geocentric positions into east, north and up at the first
        // station. At latitude 0 and longitude 0 this comes to east = dy, north = dz and up = dx.
        const auto enu = [](int from, int to) {
            const auto a = Xyz(kStations[from].lat, kStations[from].lon, kStations[from].h);
            const auto b = Xyz(kStations[to].lat, kStations[to].lon, kStations[to].h);
            const double lat = kStations[from].lat * kDeg, lon = kStations[from].lon * kDeg;
            const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
            const double e = -std::sin(lon) * dx + std::cos(lon) * dy;
            const double n = -std::sin(lat) * std::cos(lon) * dx - std::sin(lat) * std::sin(lon) * dy + std::cos(lat) * dz;
            const double u = std::cos(lat) * std::cos(lon) * dx + std::cos(lat) * std::sin(lon) * dy + std::sin(lat) * dz;
            return std::array<double, 3>{e, n, u};
        };
        // Instrument and targets get the same height of 1.5, so the line between them matches the
        // line between the marks to well within the tolerances used here.
        const long setup = project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight, BacksightPointID) "
                                           "VALUES (" + std::to_string(ids[0]) + ", 1.5, " + std::to_string(ids[1]) + ")");
        std::array<double, 2> distances{};
        int n = 0;
        for (int to : {1, 2}) {
            // Each sight needs a target set-up of its own at the point sighted; it has no
            // backsight because nothing is observed from it.
            const long target = project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight, "
                                                "BacksightPointID) VALUES (" + std::to_string(ids[to]) + ", 1.5, 0)");
            const auto v = enu(0, to);
            const double distance = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
            // atan2 of east over north gives the direction clockwise from north but negative to
            // the west. Adding a full turn and taking the remainder brings it into one turn from
            // 0: due west, minus a quarter turn, becomes three quarters.
            const double direction = std::fmod(std::atan2(v[0], v[1]) + 2 * M_PI, 2 * M_PI);
            // NORD gets no zenith angle at all, so OST's sight is the one with a vertical
            // component. A given text goes into the SQL as it stands.
            const std::string zenith = to != 2          ? std::string("NULL")
                                       : ostZenith ? std::string(ostZenith)
                                                   : std::to_string(std::acos(v[2] / distance));
            // Filled in the order of the loop: index 0 is NORD and index 1 is OST, which is how
            // the tests pick them.
            distances[static_cast<std::size_t>(n++)] = distance;
            char sql[600];
            std::snprintf(sql, sizeof sql,
                          "INSERT INTO [Terrestrial Observation] (TerrestrialSetupID, TargetSetupID, VarianceComponentGroupID, "
                          "TransformationParameterGroupID, HorizontalAngle, VerticalAngle, Distance, ObservationStatus, "
                          "ObservationUsage, fAdjustmentEnabled, fUserReversed, fObservationFlag) VALUES (%ld, %ld, 0, 0, "
                          "%.12f, %s, %.4f, 0, 0, 1, 0, 0)",
                          setup, target, direction, zenith.c_str(), distance);
            project.Execute(sql);
        }
        return distances;
    }
    // Runs the report with the scripted calls in place.
    int Report(const std::vector<std::string>& fields = {})
    {
        // Starts from the real table, so calls that are not replaced below still go to the engine.
        tKeltorNetworkCalls calls = TheScript().real;
        calls.GetDatumDefinition = ScriptedDatum;
        calls.GetNetworkAdjustResults = ScriptedResults;
        calls.GetAdjustmentControls = ScriptedControls;
        calls.GetNumberOfVarianceComponentGroups = ScriptedGroupCount;
        calls.GetVarianceComponentGroupInfo = ScriptedGroupInfo;
        calls.GetWeightingStrategy = ScriptedWeighting;
        calls.GetObservationInfoByHandle = ScriptedInfo;
        calls.GetNumberOfParameterGroups = ScriptedParameterGroupCount;
        calls.GetParameterGroupInfo = ScriptedParameterGroup;
        calls.GetStationAdjustResults = ScriptedStationResults;
        calls.GetStationData = ScriptedStation;
        calls.GetObservationAdjustResults = ScriptedObservationResults;
        // Installed for the length of the report alone, so the adjustment before it has run on the
        // engine's true answers.
        SetKeltorNetworkCalls(calls);
        log.fields = fields;
        // 1 when a report was written or an earlier one shown again, 0 when there was nothing to
        // show.
        const int made = GenerateAdjustmentReport();
        // Put back before returning, so a test that asks the engine afterwards for the expected
        // figures gets its own answers and not the script's.
        SetKeltorNetworkCalls(TheScript().real);
        return made;
    }
    std::string Page(const std::string& name) const { return suite_testing::CommandOutput("cat '" + Folder() + "/" + name + "'"); }
    std::string Folder() const { return reports.path() + "/3"; }

    suite_testing::TempDir reports;
    Recording log;
};

// ---- the driver and the contents page

TEST_F(AdjustReport, ThreePagesThatXmllintReadsWithEveryLocalLinkAndImageResolving)
{
    // Three sessions whose vectors differ by a fraction of a millimetre: ellipses to see.
    Adjust(0, 3);
    ASSERT_EQ(Report(), 1);
    // Every section written is one of its page's template.
    for (const Section& s : log.sections) EXPECT_TRUE(s.inTemplate) << s.name;
    // Keeps the loop above from passing on an empty log.
    EXPECT_GT(log.sections.size(), 100u);
    for (const char* page : {"AdjustmentReport.html", "AdjustContents.html", "AdjustmentFrame.html"}) {
        ASSERT_TRUE(std::filesystem::exists(Folder() + "/" + page)) << page;
        // Messages and exit status are read together, so "0" and a newline alone means that
        // xmllint succeeded and had not a single warning to print.
        EXPECT_EQ(suite_testing::CommandOutput("xmllint --html --noout '" + Folder() + "/" + page + "' 2>&1; echo $?"), "0\n")
            << page;
    }
    // The frame page is shown and the network knows a report was made.
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0], Folder() + "/AdjustmentFrame.html");
    // The states used in these tests: 0 the report belongs to the present adjustment, 1 the
    // network has changed since but the pages are there, 2 there is no report to reopen.
    EXPECT_EQ(network.ReportState(), 0);
    // Every link and image of the pages names a file of the folder, and every anchor a link
    // points to exists in its page.
    const std::string script = R"(
import html.parser, os, sys, urllib.parse
folder = sys.argv[1]
class P(html.parser.HTMLParser):
    def __init__(s):
        super().__init__(); s.refs = []; s.anchors = set()
    def handle_starttag(s, tag, attrs):
        a = dict(attrs)
        for k in ('href', 'src'):
            if k in a: s.refs.append(a[k])
        if tag == 'a' and 'name' in a: s.anchors.add(a['name'])
pages = {}
for name in ('AdjustmentReport.html', 'AdjustContents.html', 'AdjustmentFrame.html'):
    p = P(); p.feed(open(os.path.join(folder, name), encoding='utf-8').read()); pages[name] = p
bad = []
for name, p in pages.items():
    for ref in p.refs:
        path, _, frag = ref.partition('#')
        path = urllib.parse.unquote(path); frag = urllib.parse.unquote(frag)
        if not os.path.isfile(os.path.join(folder, path)): bad.append(ref)
        elif frag and (path not in pages or frag not in pages[path].anchors): bad.append(ref)
print(len([r for p in pages.values() for r in p.refs]), bad)
class Cells(html.parser.HTMLParser):
    def __init__(s):
        super().__init__(); s.cells = []; s.inside = False
    def handle_starttag(s, tag, attrs):
        if tag == 'td': s.inside = True; s.cells.append('')
    def handle_endtag(s, tag):
        if tag == 'td': s.inside = False
    def handle_data(s, data):
        if s.inside: s.cells[-1] += data
c = Cells(); c.feed(open(os.path.join(folder, 'AdjustmentReport.html'), encoding='utf-8').read())
for label in ('Network reference factor', 'Degrees of freedom'):
    print(label + '=' + c.cells[c.cells.index(label) + 1].strip())
)";
    suite_testing::TempDir scripts;
    const std::string file = scripts.write("links.py", script);
    // The script prints the number of references followed by the list of those that lead nowhere,
    // then one line "label=value" for each of the two statistics.
    const std::string out = suite_testing::CommandOutput("/usr/bin/python3 '" + file + "' '" + Folder() + "'");
    // An empty Python list: every reference led to a file and, where it had one, to an anchor.
    EXPECT_NE(out.find(" []"), std::string::npos) << out;
    // The statistics as a browser reads them off the page.
    KT_NetworkResults results{};
    ASSERT_EQ(KeltorNetworkCalls().GetNetworkAdjustResults(network.Handle(), 0, &results), 0);
    // Answers the number behind "label=": the line "Degrees of freedom=12" gives 12. A missing
    // label gives -1, which neither statistic can be.
    const auto value = [&out](const std::string& label) {
        const auto at = out.find(label + "=");
        return at == std::string::npos ? -1.0 : std::atof(out.c_str() + at + label.size() + 1);
    };
    EXPECT_NEAR(value("Degrees of freedom"), results.redundancy, 1e-9) << out;
    // The page shows the factor rounded, and 0.05 is the most that rounding to one decimal can
    // change it.
    EXPECT_NEAR(value("Network reference factor"), results.referenceFactor, 0.05) << out;
    // The output must not begin with a count of 0; without any reference the empty list above
    // would prove nothing.
    EXPECT_EQ(out.rfind("0 ", 0), std::string::npos) << out;
    // The images are JPEG files.
    for (const char* image : {"Histogram.jpg", "Ellipse2.jpg"})
        EXPECT_NE(suite_testing::CommandOutput("identify '" + Folder() + "/" + image + "' 2>&1").find(" JPEG "),
                  std::string::npos)
            << image;
}

TEST_F(AdjustReport, OneSubNetworkWritesTheContentsOnceWithAnEmptySubNetAndThreeWriteThreeGroups)
{
    // A plain network that the engine takes as one whole: no sub-network heading is written and
    // the SubNet field is empty text, which is not the same as unanswered.
    Adjust();
    ASSERT_EQ(Report({"SubNet"}), 1);
    // Page 1 is the contents page.
    const std::vector<std::string> one = log.Names(1);
    EXPECT_EQ(std::count(one.begin(), one.end(), "TOCSubNetStatsSubNet"), 0);
    EXPECT_EQ(std::count(one.begin(), one.end(), "TableOfContentsCoords"), 1);
    // Every section whose customisation knows the field (the ellipse block's does not).
    int answered = 0;
    for (const Section& s : log.sections)
        if (s.values.at("SubNet") != "<none>") {
            ++answered;
            EXPECT_EQ(s.values.at("SubNet"), "") << s.name;
        }
    // Guards the loop above, which would check nothing if no section knew the field.
    EXPECT_GT(answered, 30);
    EXPECT_EQ(log.Count("SubNetGlobalStatistics"), 0);

    // subNetworks is scripted between two reports of the same adjustment, so the differences come
    // from the count alone.
    log = Recording();
    TheScript().subNetworks = 3;
    ASSERT_EQ(Report({"SubNet"}), 1);
    const auto subNets = log.All("TOCSubNetStatsSubNet");
    ASSERT_EQ(subNets.size(), 3u);
    std::vector<std::string> coords;
    // The field is asked of the sections that repeat per sub-network; the trailing colon and space
    // belong to the text.
    for (const Section* s : log.All("TableOfContentsCoords")) coords.push_back(s->values.at("SubNet"));
    EXPECT_EQ(coords, (std::vector<std::string>{"Sub-network 1: ", "Sub-network 2: ", "Sub-network 3: "}));
    EXPECT_EQ(subNets[2]->values.at("SubNet"), "Sub-network 3: ");
    // The main page: statistics of each sub-network, a coordinate group each, the control
    // comparison once after the last.
    EXPECT_EQ(log.Count("SubNetGlobalStatistics"), 3);
    EXPECT_EQ(log.Count("AdjustedCoordsHeader"), 3);
    EXPECT_EQ(log.Count("AdjControlCoordTableHeader") + log.Count("AdjControlTableEmpty"), 1);
}

TEST_F(AdjustReport, WithEveryOptionOffOnlyTheUnconditionalSectionsAreWritten)
{
    Adjust();
    // The sections listed below are the ones no option governs. The exact list also fixes their
    // order on the contents page.
    adjust_report::SetReportOptions(0);
    ASSERT_EQ(Report(), 1);
    EXPECT_EQ(log.Names(1),
              (std::vector<std::string>{"TableOfContentsHeader", "TableOfContentsHeader2", "TableOfContentsGPSObsStats",
                                        "TableOfContentsMid", "TableOfContentsCoords", "TableOfContentsCoordsFooter",
                                        "TableOfContentsAdjObs", "TOCGPSAdjObs", "TOCAdjObsFooter",
                                        "TableOfContentsHistograms", "TableOfContentsFooter"}));
    // Each of these sections hangs on an option, both the empty form and the filled form of the
    // control table included.
    for (const char* absent : {"CovarianceDisplay", "GPSObservationStatsTableHeader", "AdjCoordGridTableHeader",
                               "AdjCoordGeoTableHeader", "AdjCoordDeltaTableHeader", "AdjControlTableEmpty",
                               "AdjControlCoordTableHeader", "ErrorEllipseHeader", "CovariantValuesHeader"})
        EXPECT_EQ(log.Count(absent), 0) << absent;
    // No geoid observations: neither of the geoid contents entries.
    EXPECT_EQ(log.Count("TableOfContentsGeoidObsStats") + log.Count("TOCGeoidAdjObs"), 0);
    // The histogram has no option and is written even now.
    EXPECT_EQ(log.Count("Histogram"), 1);
}

TEST_F(AdjustReport, AStaleNetworkReopensTheLastReportAndWithoutOneNothingIsWritten)
{
    // The stations and vectors are in the project but the adjust command has not run, so there are
    // no results and no report folder.
    MakeStationsAndVectors(0, 1, 1);
    // Nothing adjusted yet: message 40276 and no page.
    EXPECT_EQ(Report(), 0);
    EXPECT_EQ(prompter.LastText(), LoadStr(40276));
    EXPECT_FALSE(std::filesystem::exists(Folder()));

    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted());
    ASSERT_EQ(Report(), 1);
    // The write times of the files in the folder. The two lists can be compared entry by entry
    // because nothing may be added, removed or rewritten between them.
    const auto times = [this] {
        std::vector<std::filesystem::file_time_type> t;
        for (const auto& e : std::filesystem::directory_iterator(Folder())) t.push_back(std::filesystem::last_write_time(e));
        return t;
    };
    const auto before = times();
    // The frame page of the first report is already noted there; emptied, the list tells whether
    // the second call shows it again.
    Shown().clear();
    log = Recording();
    // Marks the adjustment as out of date while the pages of the last report stay on disk.
    network.Invalidate();
    ASSERT_EQ(network.ReportState(), 1);
    EXPECT_EQ(Report(), 1);
    // The call succeeds without a single section: the old pages are shown as they are, not made
    // again from stale results.
    EXPECT_TRUE(log.sections.empty());
    EXPECT_EQ(times(), before);
    EXPECT_EQ(Shown(), std::vector<std::string>{Folder() + "/AdjustmentFrame.html"});

    // Once the earlier report's main page is gone there is nothing to show: the command says so.
    ASSERT_TRUE(std::filesystem::remove(Folder() + "/" + LoadStr(2189)));
    EXPECT_EQ(network.ReportState(), 2);
    EXPECT_EQ(Report(), 0);
    EXPECT_EQ(prompter.LastText(), LoadStr(40276));
}

// ---- statistics and weighting

TEST_F(AdjustReport, StatisticsEqualTheEngineResultsAndTheIterationAndChiSquareTexts)
{
    Adjust();
    KT_NetworkResults results{};
    ASSERT_EQ(KeltorNetworkCalls().GetNetworkAdjustResults(network.Handle(), 0, &results), 0);
    // The first report takes the engine's own figures, and the cases below repeat it with scripted
    // ones.
    ASSERT_EQ(Report({"NetworkRefFactor", "DegreesOfFreedom", "NumIterationsString", "ChiSquareTest"}), 1);
    const auto global = log.All("GlobalStatistics");
    ASSERT_EQ(global.size(), 1u);
    // Reals of field type 68 are shown one decimal short of the display setting (at least 0).
    EXPECT_NEAR(std::atof(global[0]->values.at("NetworkRefFactor").c_str()), results.referenceFactor, 0.05);
    EXPECT_NEAR(std::atof(global[0]->values.at("DegreesOfFreedom").c_str()), results.redundancy, 1e-9);
    // Text 40254 stands for a passed chi-square test and 40255 for a failed one.
    EXPECT_EQ(global[0]->values.at("ChiSquareTest"), results.chiSquarePassed ? LoadStr(40254) : LoadStr(40255));
    tString iterationText;
    // Text 40251 has a place for the number of iterations, so the expected text is formatted just
    // as the report's is.
    iterationText.Format(LoadStr(40251), results.iterations);
    EXPECT_EQ(log.All("NumberOfIterations")[0]->values.at("NumIterationsString"), iterationText.GetString());

    struct Case {
        int iterations, maximum, passed;
        unsigned text;
    };
    // Below the maximum: converged; at it: stopped there (the run finished with data).
    for (const Case& c : {Case{3, 10, 1, 40251}, Case{10, 10, 0, 40252}, Case{12, 10, 1, 40252}}) {
        log = Recording();
        TheScript().iterations = c.iterations;
        TheScript().maximumIterations = c.maximum;
        TheScript().chiSquare = c.passed;
        ASSERT_EQ(Report({"NumIterationsString", "ChiSquareTest"}), 1);
        tString text;
        text.Format(LoadStr(c.text), c.iterations);
        const auto iterations = log.All("NumberOfIterations");
        ASSERT_EQ(iterations.size(), 1u);
        EXPECT_EQ(iterations[0]->values.at("NumIterationsString"), text.GetString()) << c.iterations;
        EXPECT_EQ(log.All("GlobalStatistics")[0]->values.at("ChiSquareTest"), LoadStr(c.passed ? 40254 : 40255));
    }
}

// Builds one variance group record: the type at byte 4, the name at 8, the reference factor at 56
// and the redundancy at 64. The name may take 11 characters; the zeros laid down first keep a
// terminator after it.
std::vector<unsigned char> VarianceGroup(int type, const char* name, double ref, double redundancy)
{
    std::vector<unsigned char> r(104, 0);
    adjust_report::WriteInt32(r.data(), 4, type);
    std::strncpy(reinterpret_cast<char*>(r.data() + 8), name, 11);
    std::memcpy(r.data() + 56, &ref, 8);
    std::memcpy(r.data() + 64, &redundancy, 8);
    return r;
}

TEST_F(AdjustReport, VarianceGroupRowsComeOutByIdentifierAndKindWhateverTheEngineOrder)
{
    Adjust();
    // Strategy 3 on the GPS entry is what makes the report write the table of variance groups.
    network.Entry(0).strategy = 3;
    TheScript().varianceGroups = {{},
                                  VarianceGroup(9, "7 2", 1.7, 0.2),
                                  VarianceGroup(10, "1 0", 9.9, 9.9),
                                  VarianceGroup(9, "3 5", 1.3, 0.5),
                                  VarianceGroup(9, "7 1", 1.71, 0.1),
                                  VarianceGroup(9, "0 0", 1.0, 1.0)};
    // Of the five groups the one of type 10 is passed over. The others sort by the two numbers in
    // their names, 0 0, 3 5, 7 1 and 7 2, which gives the factors 1, 1.3, 1.71 and 1.7.
    ASSERT_EQ(Report({"VCGRefFactor"}), 1);
    std::vector<std::string> order;
    for (const Section* s : log.All("VCGTableRow")) order.push_back(s->values.at("VCGRefFactor"));
    ASSERT_EQ(order.size(), 4u);
    // Ref factors go through the format table: compare their leading digits.
    const std::vector<std::string> expected = {"1", "1.3", "1.71", "1.7"};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(order[i].substr(0, expected[i].size()), expected[i]) << i;
    EXPECT_EQ(log.Count("VCGHeader"), 1);

    // Any other GPS strategy: no table even with groups.
    log = Recording();
    // The scripted groups are still there, so the missing table is due to the strategy.
    network.Entry(0).strategy = 1;
    ASSERT_EQ(Report(), 1);
    EXPECT_EQ(log.Count("VCGTableRow"), 0);
}

TEST_F(AdjustReport, StrategyTwoListsEveryThirdScalarAndAFlaggedVectorUsesNone)
{
    Adjust();
    std::vector<double> scalars;
    // Three scalars for each of the eight vectors: 100 to 102 for the first, up to 121 to 123 for
    // the last.
    for (int i = 0; i < 24; ++i) scalars.push_back(100 + i);
    TheScript().strategyScalars = scalars;
    TheScript().strategyWeighting = 3;
    // The first engine observation of the second vector is flagged.
    tNetObservationEntry second;
    // Counts just the GPS entries, because ++seen is reached only when the kind is 0; entry
    // numbers and vector numbers need not agree.
    int seen = 0;
    for (int i = 0; i < network.Observations().EntryCount(); ++i) {
        tNetObservationEntry e;
        network.Observations().GetEntry(i, e);
        if (e.groupKind == 0 && ++seen == 2) second = e;
    }
    tObservationLink link;
    ASSERT_TRUE(network.Observations().FindLink(second.first, link));
    // One flagged component is enough to take the whole vector out of the list.
    TheScript().flaggedObservations = {link.handles[0]};
    // The weighting rows do not depend on the options; switching those off leaves less besides
    // them in the log.
    adjust_report::SetReportOptions(0);
    ASSERT_EQ(Report({"WeightSetValue"}), 1);
    std::vector<std::string> values;
    for (const Section* s : log.All("WeightingStrategyTableRow")) values.push_back(s->values.at("WeightSetValue"));
    // Seven listed vectors from index 1: 101, 104, 107, ... each through the format table.
    ASSERT_EQ(values.size(), 7u);
    // Row k shows the scalar at index 3k + 1. The flagged vector uses up none, so 104 goes to the
    // next vector listed and the seventh row ends at index 19, which is 119; 122 is left over.
    const double expected[7] = {101, 104, 107, 110, 113, 116, 119};
    for (int i = 0; i < 7; ++i) EXPECT_NEAR(std::atof(values[i].c_str()), expected[i], 1e-9) << i;
}

// ---- coordinates

TEST_F(AdjustReport, TheGeodeticTableEqualsTheWrittenCoordinates)
{
    Adjust();
    ASSERT_EQ(Report({"PointName", "NewFirstCoord", "NewSecondCoord", "NewEllHt"}), 1);
    const auto geo = log.All("AdjCoordGeoTableRow");
    // One row for each of the five stations, while the project holds four written coordinates; the
    // loop below compares those four.
    ASSERT_EQ(geo.size(), 5u);
    const auto rows = Sql("SELECT p.Name, c.Latitude, c.Longitude, c.EllipsoidHeight FROM LLCoordinate c JOIN Point p "
                          "ON p.PointID = c.PointID ORDER BY p.PointID");
    ASSERT_EQ(rows.size(), 4u);
    for (const std::string& line : rows) {
        // Room for the 15 characters that the scan format allows and the terminator.
        char name[16];
        double lat = 0, lon = 0, h = 0;
        ASSERT_EQ(std::sscanf(line.c_str(), "%15[^|]|%lf|%lf|%lf", name, &lat, &lon, &h), 4);
        // Matched by name, since the query's order and the table's order need not be the same.
        const auto match = std::find_if(geo.begin(), geo.end(), [&](const Section* s) { return s->values.at("PointName") == name; });
        ASSERT_NE(match, geo.end()) << name;
        // The project stores degrees and the field gives radians. A tolerance of 1e-10 radians is
        // about 0.6 mm on the ground.
        EXPECT_NEAR(std::atof((*match)->values.at("NewFirstCoord").c_str()), lat * kDeg, 1e-10) << name;
        EXPECT_NEAR(std::atof((*match)->values.at("NewSecondCoord").c_str()), lon * kDeg, 1e-10) << name;
        EXPECT_NEAR(std::atof((*match)->values.at("NewEllHt").c_str()), h, 1e-4) << name;
    }
    // The grid table: PROJ's UTM 32 coordinates of the geodetic table's positions within 1 mm.
    const auto grid = log.All("AdjCoordGridTableRow");
    ASSERT_EQ(grid.size(), 5u);
    // One line per geodetic row for cs2cs, longitude before latitude and in degrees. The usual six
    // digits of a stream would cost metres, hence the precision of 12.
    std::ostringstream input;
    input.precision(12);
    for (const Section* row : geo)
        input << std::atof(row->values.at("NewSecondCoord").c_str()) / kDeg << " "
              << std::atof(row->values.at("NewFirstCoord").c_str()) / kDeg << "\n";
    const std::string out = suite_testing::CommandOutput("printf '" + input.str() +
                                                         "' | cs2cs -f %.4f +proj=longlat +datum=WGS84 +to "
                                                         "+proj=utm +zone=32 +datum=WGS84");
    std::istringstream projected(out);
    // Walks the geodetic rows in the order they were sent, since the projected lines carry no
    // names.
    for (const Section* row : geo) {
        double east = 0, north = 0;
        std::string h;
        // Reads the height too, although it is not used, so that the next round starts on the next
        // line.
        ASSERT_TRUE(projected >> east >> north >> h) << out;
        const std::string name = row->values.at("PointName");
        const auto match = std::find_if(grid.begin(), grid.end(), [&](const Section* g) { return g->values.at("PointName") == name; });
        ASSERT_NE(match, grid.end()) << name;
        const double first = std::atof((*match)->values.at("NewFirstCoord").c_str());
        const double second = std::atof((*match)->values.at("NewSecondCoord").c_str());
        // The first grid value is the northing whatever the display order.
        EXPECT_NEAR(first, north, 0.001) << name;
        EXPECT_NEAR(second, east, 0.001) << name;
    }
}

TEST_F(AdjustReport, TerrestrialSightsWriteTheirSubTableWithBacksightsAndDistances)
{
    // A set-up at BASE with a backsight to NORD, sighting NORD (direction and slope distance) and
    // OST (direction, zenith angle and slope distance) as the stations' true geometry gives them.
    const std::array<double, 2> distances = AddSights();
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << prompter.LastText();
    // Report fills the log from here on; what the checks count is from this one report.
    log = Recording();
    ASSERT_EQ(Report({"ObsToPointName", "ObsBSPointName", "ObsDistance", "ObsDistResidual"}), 1);
    EXPECT_EQ(log.Count("TerrObservationTableHeader"), 1);
    EXPECT_EQ(log.Count("TerrObservationTableFooter"), 1);
    // A row is written under one of two names, depending on whether the sight is an outlier. Both
    // are gathered so that the check does not hang on the test of residuals.
    auto rows = log.All("TerrObservationTableRow1");
    for (const Section* s : log.All("TerrObservationTableRow1Outlier")) rows.push_back(s);
    ASSERT_EQ(rows.size(), 2u);
    // Every sight has its second and third rows; the zenith angle's sight its vertical angle row.
    EXPECT_EQ(log.Count("TerrObservationTableRow2") + log.Count("TerrObservationTableRow2AsElev"), 2);
    EXPECT_EQ(log.Count("TerrObservationTableRow3"), 2);
    std::vector<std::string> targets;
    for (const Section* s : rows) {
        const std::string to = s->values.at("ObsToPointName");
        targets.push_back(to);
        EXPECT_EQ(s->values.at("ObsBSPointName"), "NORD");
        // The distance shown is the adjusted one: the observation with its residual.
        EXPECT_NEAR(std::atof(s->values.at("ObsDistance").c_str()) - std::atof(s->values.at("ObsDistResidual").c_str()),
                    distances[to == "NORD" ? 0 : 1], 0.001)
            << to;
    }
    // The rows come in the report's own order, so the names are sorted before they are compared.
    std::sort(targets.begin(), targets.end());
    EXPECT_EQ(targets, (std::vector<std::string>{"NORD", "OST"}));
    // Every component was used: no table of unused observations.
    EXPECT_EQ(log.Count("UnusedObservationTableHeader"), 0);
    EXPECT_EQ(log.Count("UnusedObservationTableRow1"), 0);
}

TEST_F(AdjustReport, AComponentTheEngineLeftUnusedIsListedOnceUnderItsObservation)
{
    AddSights();
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << prompter.LastText();
    // The engine answers OST's height component as not used.
    tRecordHandle sight;
    // 0 means that nothing has been found yet; it also ends the search at the first sight that
    // qualifies.
    int kind = 0;
    for (int i = 0; i < network.Observations().EntryCount() && !kind; ++i) {
        tNetObservationEntry e;
        network.Observations().GetEntry(i, e);
        tObservationLink link;
        // Group kind 1 are the terrestrial sights. GPS vectors and entries the engine has no link
        // for are passed over.
        if (e.groupKind != 1 || !network.Observations().FindLink(e.first, link)) continue;
        // A sight links to at most three engine observations. NORD's was entered without a zenith
        // angle, so the sight with a height or vertical component is OST's.
        for (int k = 0; k < 3; ++k)
            if (link.kinds[k] == okcHeightDifference || link.kinds[k] == okcVerticalAngle) {
                // The handle goes to the script, while the kind and the record are kept to predict
                // the texts of the row.
                TheScript().unusedObservations.push_back(link.handles[k]);
                kind = link.kinds[k];
                sight = e.first;
            }
    }
    ASSERT_NE(kind, 0);
    log = Recording();
    ASSERT_EQ(Report({"ObsID", "UnusedObs"}), 1);
    EXPECT_EQ(log.Count("UnusedObservationTableHeader"), 1);
    EXPECT_EQ(log.Count("UnusedObservationTableFooter"), 1);
    const auto rows = log.All("UnusedObservationTableRow1");
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0]->values.at("UnusedObs"), kind == okcHeightDifference ? "Height difference" : "Vertical angle");
    // The row names its observation by the same summary text that the utility gives for the
    // sight's record.
    EXPECT_EQ(rows[0]->values.at("ObsID"), tPacketUtility().RecordHandleSummary(sight).GetString());
    // The row stands between the table's header and footer.
    const auto names = log.Names(rows[0]->page);
    // Position of a section on its page; the first one counts where a name is repeated.
    const auto at = [&names](const char* name) { return std::find(names.begin(), names.end(), name) - names.begin(); };
    EXPECT_LT(at("UnusedObservationTableHeader"), at("UnusedObservationTableRow1"));
    EXPECT_LT(at("UnusedObservationTableRow1"), at("UnusedObservationTableFooter"));
}

TEST_F(AdjustReport, ControlOnWithoutControlIsTheEmptyTableAndALatitudeChangeOfPiShowsMinusPi)
{
    Adjust();
    // pi radians in arc seconds.
    TheScript().latitudeChange = 180.0 * 3600.0;
    ASSERT_EQ(Report({"AdjFirstCoord"}), 1);
    EXPECT_EQ(log.Count("AdjControlTableEmpty"), 1);
    EXPECT_EQ(log.Count("AdjControlCoordTableHeader"), 0);
    const auto geo = log.All("AdjCoordGeoTableRow");
    // Without rows the loop below would pass unchecked.
    ASSERT_FALSE(geo.empty());
    // Rows that show "-" have no change to compare and are left aside.
    for (const Section* s : geo)
        if (s->values.at("AdjFirstCoord") != "-") EXPECT_NEAR(std::atof(s->values.at("AdjFirstCoord").c_str()), -M_PI, 1e-12);
}

TEST_F(AdjustReport, AnAdjustmentOfElevationsWithoutEllipsoidalHeightChangesShowsTheChangesOfNorthAndEast)
{
    Adjust();
    // Copies the texts by point name, so the changes of the first run survive the log being
    // replaced for the second.
    const auto changes = [this] {
        std::map<std::string, std::pair<std::string, std::string>> found;
        for (const Section* s : log.All("AdjCoordDeltaTableRow"))
            found[s->values.at("PointName")] = {s->values.at("AdjFirstCoord"), s->values.at("AdjSecondCoord")};
        return found;
    };
    ASSERT_EQ(Report({"PointName", "AdjFirstCoord", "AdjSecondCoord"}), 1);
    const auto full = changes();
    ASSERT_EQ(full.size(), 5u);
    // As a run of positions and elevations answers: no change of the ellipsoidal height. The
    // changes of north and east are the same (to the height's effect on the grid, below a
    // millimetre), each free station's and the held one's.
    log = Recording();
    TheScript().heightChangeNull = true;
    ASSERT_EQ(Report({"PointName", "AdjFirstCoord", "AdjSecondCoord"}), 1);
    const auto plane = changes();
    ASSERT_EQ(plane.size(), full.size());
    // Counts the stations whose north moved by more than 1 cm. Were all changes zero, the
    // comparison of the two runs would say nothing.
    int moved = 0;
    for (const auto& [name, change] : full) {
        SCOPED_TRACE(name);
        // Text 56828 is what a table shows where there is no value. It is ruled out first, because
        // atof would turn it into a plausible 0.
        ASSERT_NE(change.first, LoadStr(56828));
        ASSERT_NE(plane.at(name).first, LoadStr(56828));
        ASSERT_NE(plane.at(name).second, LoadStr(56828));
        EXPECT_NEAR(std::atof(plane.at(name).first.c_str()), std::atof(change.first.c_str()), 0.001);
        EXPECT_NEAR(std::atof(plane.at(name).second.c_str()), std::atof(change.second.c_str()), 0.001);
        moved += std::fabs(std::atof(change.first.c_str())) > 0.01;
    }
    EXPECT_GT(moved, 0);
}

TEST_F(AdjustReport, AStationWithOnlyHorizontalComponentsAnswersTheAbsentTextForHeights)
{
    Adjust();
    // Station 2 of the engine is NORD, the point whose rows are examined below.
    TheScript().onlyHorizontalStation = 2;
    const std::vector<std::string> heights = {"NewEllHt", "AdjEllHt", "SigmaEllHt", "NewElev", "AdjElev", "SigmaElev",
                                              "AdjGeoidSep"};
    // The heights stay in a list of their own, since the loop below expects the absent text of
    // precisely these fields and not of the two added here.
    std::vector<std::string> fields = heights;
    fields.push_back("PointName");
    fields.push_back("NewFirstCoord");
    ASSERT_EQ(Report(fields), 1);
    int seen = 0;
    for (const char* table : {"AdjCoordGridTableRow", "AdjCoordGeoTableRow", "AdjCoordDeltaTableRow"})
        for (const Section* s : log.All(table)) {
            if (s->values.at("PointName") != "NORD") continue;
            ++seen;
            for (const std::string& f : heights) EXPECT_EQ(s->values.at(f), LoadStr(56828)) << table << " " << f;
            // Losing the heights must not take the horizontal position with it.
            EXPECT_NE(s->values.at("NewFirstCoord"), LoadStr(56828)) << table;
        }
    // NORD has one row in each of the three tables, so no table has been passed over.
    EXPECT_EQ(seen, 3);
}

TEST_F(AdjustReport, TheCovarianceTableEqualsTheEnginesRelativeErrorsOfEachPairOnce)
{
    Adjust(0, 3);
    ASSERT_EQ(Report({"ObsFromPointName", "ObsToPointName", "ObsDistance", "ObsDistErrorEst", "ObsDeltaHt", "ObsHPrecision"}), 1);
    const tKeltorNetworkCalls& engine = KeltorNetworkCalls();
    const int handle = network.Handle();
    const int stations = engine.GetNumberOfStations(handle);
    // Five stations make ten pairs, which is the upper limit checked below.
    ASSERT_EQ(stations, 5);
    // Asks the engine for the name by station number and turns it into the point name the report
    // shows.
    const auto nameOf = [&](int n) {
        KT_Station record{};
        engine.GetStationDataByNumber(handle, 1, n, &record);
        return std::string(tAdjustNetwork::PointName(record.name).GetString());
    };
    // The same format as FieldText, so figures from the engine and from the report can be compared
    // as text.
    const auto text = [](double v) {
        char t[40];
        std::snprintf(t, sizeof t, "%.12g", v);
        return std::string(t);
    };
    // Built in the order of the pairs, the first station always the lower number. The lists are
    // compared whole, so an extra row, a missing one or another order fails.
    std::vector<std::string> expected;
    for (int i = 1; i <= stations; ++i)
        for (int j = i + 1; j <= stations; ++j) {
            KT_RelativeErrors e{};
            // The style restricts the covariant terms: request 8, the pair asked again reversed.
            if (engine.GetRelativeAdjustmentErrors(handle, i, j, 8, &e) != 0) continue;
            // Some pairs are answered only when asked the other way round. If neither order is
            // computed the pair has no row. The row names the stations in the first order in
            // either case.
            if (!(e.status & KT_RelativeComputed) &&
                (engine.GetRelativeAdjustmentErrors(handle, j, i, 8, &e) != 0 || !(e.status & KT_RelativeComputed)))
                continue;
            expected.push_back(nameOf(i) + " " + nameOf(j) + " " + text(e.distance) + " " + text(e.distanceError) + " " +
                               text(e.heightDifference));
        }
    std::vector<std::string> rows;
    for (const Section* s : log.All("CovarianceTableRow1"))
        rows.push_back(s->values.at("ObsFromPointName") + " " + s->values.at("ObsToPointName") + " " +
                       s->values.at("ObsDistance") + " " + s->values.at("ObsDistErrorEst") + " " + s->values.at("ObsDeltaHt"));
    EXPECT_FALSE(rows.empty());
    EXPECT_LE(rows.size(), 10u);
    EXPECT_EQ(rows, expected);
    // The ratio is shown as "1:n".
    for (const Section* s : log.All("CovarianceTableRow1")) EXPECT_EQ(s->values.at("ObsHPrecision").rfind("1:", 0), 0u);
}

// A traverse on the local datum, adjusted in position and elevation: BASE and NORD held, BASE
// sighting NORD and OST, NORD sighting OST (angle, zenith angle and slope distance each, OST a few
// centimetres off its true place), and from BASE a side shot to MARK of its angles alone. MARK has
// no position and is left out; OST is the only free point.
TEST_F(AdjustReport, ATraverseHeldAtTwoPointsReportsItsPrecisionsLeftOutShotsHistogramAndUnitsAsTheRunGaveThem)
{
    // One default parameter group with nothing set for each of the three categories.
    for (int category = 0; category < 3; ++category)
        project.Execute("INSERT INTO [Transformation Parameter Group] (GroupType, Name, Parameter1, Parameter2, Parameter3, "
                        "Parameter4, Parameter5, Parameter6, Parameter7, Parameter1State, Parameter2State, Parameter3State, "
                        "Parameter4State, Parameter5State, Parameter6State, Parameter7State) VALUES (" +
                        std::to_string(category) + ", '', 0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0)");
    long id[4];
    for (int i = 0; i < 3; ++i) {
        char sql[300];
        // OST starts 3e-7 degrees off in latitude and longitude, about 3 cm in latitude, and 3e-7
        // * 1e5 = 0.03 m too high, so the adjustment has something to move. The observations below
        // come from its true place.
        const double off = i == 2 ? 3e-7 : 0;
        // The conditions i < 2 fix BASE and NORD in position and height; OST is left free.
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight, Elevation, NetworkFlowOut, FlowOut2, "
                      "FlowOut3, fHorizontalFixed, VerticalFixed) VALUES ('%s', %.12f, %.12f, %.4f, %.4f, %d, %d, 0, %d, %d)",
                      kStations[i].name, kStations[i].lat + off, kStations[i].lon + off, kStations[i].h + off * 1e5,
                      kStations[i].h + off * 1e5, i < 2, i < 2, i < 2, i < 2 ? 1 : 2);
        id[i] = project.Execute(sql);
    }
    // Only a name: without coordinates, the point depends on what its observations can give.
    id[3] = project.Execute("INSERT INTO Point (Name) VALUES ('MARK')");
    // East, north and up at the first station, computed from the true positions and not from the
    // shifted one stored for OST.
    const auto enu = [](int from, int to) {
        const auto a = Xyz(kStations[from].lat, kStations[from].lon, kStations[from].h);
        const auto b = Xyz(kStations[to].lat, kStations[to].lon, kStations[to].h);
        const double lat = kStations[from].lat * kDeg, lon = kStations[from].lon * kDeg;
        const double dx = b[0] - a[0], dy = b[1] - a[1], dz = b[2] - a[2];
        return std::array<double, 3>{-std::sin(lon) * dx + std::cos(lon) * dy,
                                     -std::sin(lat) * std::cos(lon) * dx - std::sin(lat) * std::sin(lon) * dy + std::cos(lat) * dz,
                                     std::cos(lat) * std::cos(lon) * dx + std::cos(lat) * std::sin(lon) * dy + std::sin(lat) * dz};
    };
    // The horizontal angle of a sight is turned from the set-up's backsight.
    const auto sight = [&](long setup, int from, int back, int to, bool distance) {
        const long target = project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight, BacksightPointID) "
                                            "VALUES (" + std::to_string(id[to]) + ", 0, 0)");
        // MARK has no true position, so its sight borrows OST's line; the angle is then turned by
        // a further 0.3 radians.
        const auto v = enu(from, to == 3 ? 2 : to), b = enu(from, back);
        const double length = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        char sql[600];
        // The difference of two directions lies between minus and plus two turns of pi each way.
        // Adding 4 pi makes it positive before the remainder is taken, so the angle ends between 0
        // and a full turn. It is stored in degrees.
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO [Terrestrial Observation] (TerrestrialSetupID, TargetSetupID, VarianceComponentGroupID, "
                      "TransformationParameterGroupID, HorizontalAngle, VerticalAngle, Distance, ObservationStatus, "
                      "ObservationUsage, fAdjustmentEnabled, fUserReversed, fObservationFlag) VALUES (%ld, %ld, 0, 0, "
                      "%.12f, %.12f, %s, 0, 0, 1, 0, 0)",
                      setup, target, std::fmod(std::atan2(v[0], v[1]) - std::atan2(b[0], b[1]) + (to == 3 ? 0.3 : 0) + 4 * M_PI, 2 * M_PI) / kDeg,
                      std::acos(v[2] / length) / kDeg, distance ? std::to_string(length).c_str() : "NULL");
        project.Execute(sql);
    };
    // The first of each pair is the occupied point and the second its backsight: BASE looks back
    // to NORD and NORD to BASE.
    for (const auto [from, back] : {std::pair<int, int>{0, 1}, {1, 0}}) {
        const long setup = project.Execute("INSERT INTO [Terrestrial Setup] (PointID, InstrumentHeight, BacksightPointID) "
                                           "VALUES (" + std::to_string(id[from]) + ", 0, " + std::to_string(id[back]) + ")");
        // The backsight is measured too, with an angle of 0 from itself and a distance.
        sight(setup, from, back, back, true);
        sight(setup, from, back, 2, true);
        // Without a distance the angles fix a direction to MARK but no position along it.
        if (from == 0) sight(setup, from, back, 3, false);
    }
    network.SetMode(0);
    network.Invalidate();
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << prompter.LastText();
    // The engine tells MARK by name; the report's list gives its cause.
    std::string told = LoadStr(40150);
    told.replace(told.find("%1"), 2, "MARK");
    EXPECT_EQ(prompter.LastText(), told);
    log = Recording();
    // Changed after the run, so the units can affect just the way values are shown. Distance gets
    // another foot than the coordinates, so that a header taking the wrong setting would be
    // noticed.
    tDisplaySettings::Global()->CoordinateUnits(luInternationalFeet);
    tDisplaySettings::Global()->HeightUnits(luInternationalFeet);
    tDisplaySettings::Global()->DistanceUnits(luUSSurveyFeet);
    ASSERT_EQ(Report({"PointName", "AdjFirstCoord", "AdjSecondCoord", "ObsFromPointName", "ObsToPointName", "ObsHPrecision",
                      "ObsDistErrorEst", "LeftOutName", "LeftOutReason", "CoordinateUnits", "DistanceUnits", "HeightUnits"}),
              1);
    // Between the two held points there is no relative error and so no ratio; OST's pairs have one.
    int pairs = 0;
    for (const Section* s : log.All("CovarianceTableRow1")) {
        // A pair without OST is the pair of the two held points.
        const bool held = s->values.at("ObsFromPointName") != "OST" && s->values.at("ObsToPointName") != "OST";
        ++pairs;
        if (held)
            EXPECT_EQ(s->values.at("ObsHPrecision"), LoadStr(56828));
        else
            EXPECT_EQ(s->values.at("ObsHPrecision").rfind("1:", 0), 0u) << s->values.at("ObsHPrecision");
        // A ratio of 0 would come from treating the missing error as a number.
        EXPECT_NE(s->values.at("ObsHPrecision"), "1:0");
    }
    // Three stations make three pairs; MARK is in none of them.
    EXPECT_EQ(pairs, 3);
    // MARK left out because its angles have no distance; its sight is no row of the observations.
    const auto left = log.All("LeftOutPointsRow");
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->values.at("LeftOutName"), "MARK");
    std::string reason = LoadStr(40166);
    reason.replace(reason.find("%1"), 2, "horizontal position");
    EXPECT_EQ(left[0]->values.at("LeftOutReason"), reason);
    std::vector<std::string> targets;
    for (const char* row : {"TerrObservationTableRow1", "TerrObservationTableRow1Outlier"})
        for (const Section* s : log.All(row)) targets.push_back(s->values.at("ObsToPointName"));
    std::sort(targets.begin(), targets.end());
    // BASE sights NORD and OST, NORD sights BASE and OST: four rows, and the fifth sight, to MARK,
    // is absent.
    EXPECT_EQ(targets, (std::vector<std::string>{"BASE", "NORD", "OST", "OST"}));
    // The units the values are shown in.
    ASSERT_FALSE(log.All("AdjCoordGridTableHeader").empty());
    const Section* header = log.All("AdjCoordGridTableHeader")[0];
    EXPECT_EQ(header->values.at("CoordinateUnits"), "ft");
    EXPECT_EQ(header->values.at("HeightUnits"), "ft");
    EXPECT_EQ(header->values.at("DistanceUnits"), "US ft");
    // The settings are global to the process, so they go back to metres for whatever runs next.
    tDisplaySettings::Global()->CoordinateUnits(luMeters);
    tDisplaySettings::Global()->HeightUnits(luMeters);
    tDisplaySettings::Global()->DistanceUnits(luMeters);

    // The histogram counts the observations the run used and the others check: not MARK's angles,
    // not those of the held line BASE-NORD.
    tHistogramPainter histogram(&network);
    std::filesystem::create_directories(Folder());
    // Asking for the name paints the image and fills the counts that are read below, so it comes
    // first.
    ASSERT_EQ(histogram.ImageName(), tString("Histogram.jpg"));
    const tKeltorNetworkCalls& engine = KeltorNetworkCalls();
    int checked = 0;
    for (int n = 1; n <= engine.GetNumberOfObservations(network.Handle()); ++n) {
        KT_ObservationInfo info{};
        KT_ObservationResults results{};
        if (engine.GetObservationInfoByNumber(network.Handle(), 1, n, &info) != 0 ||
            engine.GetObservationAdjustResults(network.Handle(), n, &results) != 0)
            continue;
        // An observation counts when the run used it, bit 0x40, and when the others check it,
        // which shows as a redundancy above rounding noise.
        checked += (info.status & 0x40) && results.redundancyNumber > 1e-6;
    }
    EXPECT_GT(checked, 0);
    EXPECT_EQ(histogram.Total(0), checked);
    // Some observations must have been left out, or the two conditions would not have been put to
    // the test.
    EXPECT_LT(histogram.Total(0), engine.GetNumberOfObservations(network.Handle()));
}

// ---- observations and parameter groups

TEST_F(AdjustReport, ABlunderIsTheFirstRowRedWithTheFlagAndTheOnlyOutlier)
{
    // Three sessions of every vector, so that the test of the residuals can single the blunder out.
    Adjust(0.10, 3);
    ASSERT_EQ(Report({"ObsID", "ObsRowColor", "ObsRowImage", "ObsOutliers", "ObsTotal"}), 1);
    const auto summary = log.All("ObservationOutlierHeader");
    ASSERT_EQ(summary.size(), 1u);
    // Eight vectors in three sessions. The summary counts vectors, not their components.
    EXPECT_EQ(summary[0]->values.at("ObsTotal"), "24");
    EXPECT_EQ(summary[0]->values.at("ObsOutliers"), "1");
    // Collected in the order written under either name, so the first element is the top row of the
    // table, whichever kind it is.
    std::vector<const Section*> firsts;
    for (const Section& s : log.sections)
        if (s.name == "GPSObservationTableRow1" || s.name == "GPSObservationTableRow1Outlier") firsts.push_back(&s);
    ASSERT_EQ(firsts.size(), 24u);
    EXPECT_EQ(firsts[0]->name, "GPSObservationTableRow1Outlier");
    // The row on top belongs to the vector that Adjust spoilt, not merely to some outlier.
    EXPECT_EQ(firsts[0]->values.at("ObsID"), tPacketUtility().RecordHandleSummary(FirstVectorPair()).GetString());
    EXPECT_EQ(firsts[0]->values.at("ObsRowColor"), "#ff0000");
    EXPECT_EQ(firsts[0]->values.at("ObsRowImage"), "Flag.gif");
    // The copies of the spoilt vector are among these and have to come out unmarked.
    for (std::size_t i = 1; i < firsts.size(); ++i) {
        EXPECT_EQ(firsts[i]->name, "GPSObservationTableRow1") << i;
        EXPECT_EQ(firsts[i]->values.at("ObsRowImage"), "Blank.gif") << i;
    }
    // The page shows the flag, which the folder holds under both spellings.
    const std::string page = Page("AdjustmentReport.html");
    EXPECT_NE(page.find("src=\"Flag.gif\""), std::string::npos);
    EXPECT_NE(page.find("color: #ff0000"), std::string::npos);
    for (const char* icon : {"Flag.gif", "flag.gif", "Blank.gif", "blank.gif"})
        EXPECT_TRUE(std::filesystem::exists(Folder() + "/" + icon)) << icon;
}

// With three sub-networks every vector is reported once, under the sub-network of its first
// point's station; a sub-network without vectors writes no table; the outlier summary is written
// once over all of them.
TEST_F(AdjustReport, ObservationTablesFollowTheSubNetworkOfTheFirstStation)
{
    Adjust(0.10, 3);
    TheScript().subNetworks = 3;
    const int stations = KeltorNetworkCalls().GetNumberOfStations(network.Handle());
    ASSERT_GT(stations, 1);
    // All stations go to sub-network 1 and then the first alone to 3, which leaves 2 with no
    // station and therefore no vectors.
    for (int st = 1; st <= stations; ++st) TheScript().stationSubNetworks[st] = 1;
    TheScript().stationSubNetworks[1] = 3;
    ASSERT_EQ(Report({"SubNet", "ObsTotal"}), 1);
    const auto summary = log.All("ObservationOutlierHeader");
    ASSERT_EQ(summary.size(), 1u);
    // Written once with the total of all sub-networks, not with the count of one of them.
    EXPECT_EQ(summary[0]->values.at("ObsTotal"), "24");
    std::vector<std::string> tables;
    std::vector<int> rows;
    for (const Section& s : log.sections) {
        if (s.name == "ObservationSubNet") tables.push_back(s.values.at("SubNet"));
        // A table header opens a new count and the rows that follow add to the last one, so rows
        // holds one number per table in the order written.
        if (s.name == "GPSObservationTableHeader") rows.push_back(0);
        if (s.name == "GPSObservationTableRow1" || s.name == "GPSObservationTableRow1Outlier") ++rows.back();
    }
    // Sub-network 2 is missing: a table with no rows gets no heading either.
    EXPECT_EQ(tables, (std::vector<std::string>{"Sub-network 1: ", "Sub-network 3: "}));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_GT(rows[0], 0);
    EXPECT_GT(rows[1], 0);
    // Each vector appears in one table only, even where its ends lie in different sub-networks.
    EXPECT_EQ(rows[0] + rows[1], 24);
}

TEST_F(AdjustReport, AStandardisedResidualEqualToTheCriticalValueIsNoOutlier)
{
    Adjust(0.10, 3);
    // The largest standardised residual by size, whatever its sign; it marks the limit at which
    // the answer has to change.
    double largest = 0;
    const int count = KeltorNetworkCalls().GetNumberOfObservations(network.Handle());
    for (int o = 1; o <= count; ++o) {
        KT_ObservationResults r{};
        ASSERT_EQ(KeltorNetworkCalls().GetObservationAdjustResults(network.Handle(), o, &r), 0);
        largest = std::max(largest, std::fabs(r.standardisedResidual));
    }
    struct Case {
        double tau;
        const char* outliers;
        const char* firstRow;
    };
    // With the limit at the largest residual nothing exceeds it, so there are no outliers. With
    // the limit one representable step lower exactly one does. This pins the comparison as
    // strictly greater.
    for (const Case& c : {Case{largest, "0", "GPSObservationTableRow1"},
                          Case{std::nextafter(largest, 0.0), "1", "GPSObservationTableRow1Outlier"}}) {
        log = Recording();
        TheScript().tau = c.tau;
        ASSERT_EQ(Report({"ObsOutliers"}), 1);
        EXPECT_EQ(log.All("ObservationOutlierHeader")[0]->values.at("ObsOutliers"), c.outliers) << c.tau;
        const auto rows = log.Names(0);
        // Finds the first name that begins so, which takes in both the plain row and the outlier
        // row.
        const auto first = std::find_if(rows.begin(), rows.end(), [](const std::string& n) { return n.rfind("GPSObservationTableRow1", 0) == 0; });
        ASSERT_NE(first, rows.end());
        EXPECT_EQ(*first, c.firstRow) << c.tau;
    }
}

// Builds a group record with its flags, its name and two masks at bytes 40 and 44. Where the masks
// are equal nothing is left to report, as with 0x04 and 0x04.
KT_ParameterGroupInfo Group(unsigned char flags, std::int32_t a, std::int32_t b, const char* name = "")
{
    KT_ParameterGroupInfo info{};
    keltor_layout::SetGroupFlags(info, flags);
    keltor_layout::SetGroupName(info, name);
    adjust_report::WriteInt32(info.bytes, 40, a);
    adjust_report::WriteInt32(info.bytes, 44, b);
    keltor_layout::SetValue(info, 3, 0);  // a scale of 0 shows as 1
    keltor_layout::SetValue(info, 2, 2.0);
    return info;
}

TEST_F(AdjustReport, ParameterGroupsWithEqualMasksOrWithoutTheUserFlagAreNotReported)
{
    Adjust();
    // 1 the GPS default with rotation and scale; 2, 3 the other defaults; 4 a user group without
    // flag 8; 5 a GPS user group whose one parameter is suppressed; 6 a terrestrial user group.
    TheScript().parameterGroups = {Group(1, 0x0C, 0), Group(2, 0, 0), Group(4, 0, 0), Group(1, 0x04, 0),
                                   Group(9, 0x04, 0x04), Group(10, 0x08, 0)};
    // Groups 2 and 3 have equal masks, group 4 lacks flag 8 and group 5 has its one parameter
    // suppressed. Group 1 is the one that gets a section.
    ASSERT_EQ(Report({"ObsNetScale", "ObsAzRotation", "ObsParameterGroupName"}), 1);
    const auto headers = log.All("GPSObservationParmGroupHeader");
    ASSERT_EQ(headers.size(), 1u);
    // The group was given an empty name, so the report shows the standard text in its place.
    EXPECT_EQ(headers[0]->values.at("ObsParameterGroupName"), LoadStr(40077));
    const auto scale = log.All("ObsParmGroup_NetScale");
    ASSERT_EQ(scale.size(), 1u);
    // The record holds a scale of 0, which is shown as 1.
    EXPECT_EQ(scale[0]->values.at("ObsNetScale"), "1");
    EXPECT_EQ(log.Count("ObsParmGroup_Rotn"), 1);
    // One footer for one group: none of the other five, the terrestrial one included, has left a
    // section.
    EXPECT_EQ(log.Count("ObservationParmGroupFooter"), 1);
}

// ---- images

TEST(HistogramBins, ResidualsFallIntoTheirBinsClampedAtBothEnds)
{
    struct Case {
        double w;
        int bin;
    };
    // The cases fit 49 bins of width 0.25 with bin 24 centred on 0. 0.125 is half a bin and goes
    // up to 25, while 0.124 stays in 24. -6.0 is the centre of bin 0, and -100 and 100 are held at
    // 0 and 48.
    for (const Case& c : {Case{-6.2, 0}, Case{6.1, 48}, Case{0, 24}, Case{-100, 0}, Case{100, 48}, Case{-6.0, 0},
                          Case{0.125, 25}, Case{0.124, 24}})
        EXPECT_EQ(tHistogramPainter::Bin(c.w), c.bin) << c.w;
}

TEST_F(AdjustReport, HistogramBarsReadFromThePixelsAndStationsWithoutRowsShareOneWhiteImage)
{
    Adjust(0, 3);
    tHistogramPainter histogram(&network);
    // 196 is 49 times 4, so each bin is 4 pixels wide and its column can be computed exactly.
    histogram.SetWidth(196);
    histogram.SetHeight(130);
    std::filesystem::create_directories(Folder());
    ASSERT_EQ(histogram.ImageName(), tString("Histogram.jpg"));
    // A width of 50 is not accepted and the earlier one stays.
    histogram.SetWidth(50);
    EXPECT_EQ(histogram.Width(), 196);
    // The top panel's tallest bar is p - 5 pixels high: read the column of its bin.
    const int* counts = histogram.Counts(0);
    // 24 vectors with three components each.
    ASSERT_EQ(histogram.Total(0), 72);
    // Index of the tallest bin; where several are equally tall it is the first.
    const int tallest = static_cast<int>(std::max_element(counts, counts + 49) - counts);
    // The image has three panels and 10 pixels besides: (130 - 10) / 3 = 40, so the tallest bar
    // should be 35 pixels high.
    const int p = (130 - 10) / 3;
    // A column of the bar that no tick stroke (drawn inverting) crosses.
    int x = static_cast<int>(tallest * 196 / 49.0);
    // Tells whether a tick stands in this column. Ticks stand at 196 * k / 12 in whole pixels: 16,
    // 32, 49, 65, 81, 98 and so on. At x = 96 neither the column nor its neighbours are hit, so
    // the search stays there.
    const auto tick = [](int at) {
        for (int k = 1; 196 * k / 12 < 196; ++k)
            if (196 * k / 12 == at) return true;
        return false;
    };
    while (tick(x) || tick(x - 1) || tick(x + 1)) ++x;
    // Cuts a strip one pixel wide and one panel high from the top and has it printed as text, one
    // pixel to a line.
    const std::string column = suite_testing::CommandOutput("convert '" + Folder() + "/Histogram.jpg' -crop 1x" +
                                                           std::to_string(p) + "+" + std::to_string(x) + "+0 txt:-");
    int blue = 0;
    std::istringstream lines(column);
    for (std::string line; std::getline(lines, line);) {
        int r = 0, g = 0, b = 0;
        const auto at = line.find("srgb(");
        // The heading line and any pixel not given as three whole numbers are passed over.
        if (at == std::string::npos || std::sscanf(line.c_str() + at, "srgb(%d,%d,%d)", &r, &g, &b) != 3) continue;
        // JPEG blurs colours at the edges, so a pixel counts as blue when blue leads both other
        // channels by more than 60, not by an exact value. The tolerance of 2 below allows for the
        // same blur.
        if (b - r > 60 && b - g > 60) ++blue;
    }
    EXPECT_NEAR(blue, p - 5, 2);

    // Two stations whose points have no ellipse rows: one white image, written once.
    tEllipseImagePainter ellipses(&network);
    EXPECT_EQ(ellipses.ImageName(1, 999999), tString("EllipseX.jpg"));
    const auto written = std::filesystem::last_write_time(Folder() + "/EllipseX.jpg");
    // Set back by an hour so that a rewrite would show: file times may be too coarse to tell two
    // writes in quick succession apart.
    std::filesystem::last_write_time(Folder() + "/EllipseX.jpg", written - std::chrono::hours(1));
    EXPECT_EQ(ellipses.ImageName(2, 999998), tString("EllipseX.jpg"));
    EXPECT_EQ(std::filesystem::last_write_time(Folder() + "/EllipseX.jpg"), written - std::chrono::hours(1));
    // Point 0 is no point at all and gets the blank icon, not the white image.
    EXPECT_EQ(ellipses.ImageName(3, 0), tString("Blank.gif"));
    // A width of 10 is refused and the width of 150 remains.
    ellipses.SetWidth(10);
    EXPECT_EQ(ellipses.Width(), 150);
    // A station with a row: the population is scaled for a half-size of (71, 46) and the axes
    // cross at (50, 50).
    EXPECT_EQ(ellipses.ImageName(2, ids[1]), tString("Ellipse2.jpg"));
    const tErrorEllipseStore& store = network.Ellipses();
    // The scale is shared by the ellipse drawings and follows from the reference sizes of the
    // whole store, so the ellipses of different stations can be compared by eye.
    EXPECT_DOUBLE_EQ(tErrorEllipseArtist::Scale(), tErrorEllipseStore::EllipseScale(71, 46, store.EllipseReference(),
                                                                                     store.HeightReference(),
                                                                                     store.ElevationReference()));
    // Nine pixels around (50, 50) are averaged into one, so the check does not depend on which
    // exact pixel the crossing strokes cover.
    const std::string centre = suite_testing::CommandOutput("convert '" + Folder() + "/Ellipse2.jpg' -crop 3x3+49+49 "
                                                            "-resize 1x1 -depth 8 txt:-");
    int r = 255, g = 255, b = 255;
    const auto at = centre.find("0,0: (");
    ASSERT_NE(at, std::string::npos) << centre;
    ASSERT_EQ(std::sscanf(centre.c_str() + at, "0,0: (%d,%d,%d)", &r, &g, &b), 3) << centre;
    // A mean below 200 per channel. Plain white would add up to 765, so something dark must have
    // been drawn there.
    EXPECT_LT(r + g + b, 3 * 200) << centre;
    EXPECT_NE(suite_testing::CommandOutput("identify '" + Folder() + "/Ellipse2.jpg'").find("150x100"), std::string::npos);
}

// ---- the report options dialog

TEST_F(AdjustReport, TheOptionsDialogShowsTheOptionsAndOKWritesTheBoxesChecked)
{
    ASSERT_TRUE(CUiResources::LoadLibrary("tarkel/Tarkel"));
    const int boxes[7] = {4171, 4172, 4173, 4174, 4175, 4176, 4177};
    // The scripts are used in the order added, one for each DoModal, so the three functions below
    // belong to the three dialogs further down.
    CScriptedFrontEnd frontEnd;
    CFrontEndScope frontEndScope(frontEnd);
    std::vector<UINT> shown;
    // A new process shows every box checked; clearing them all and OK gives no option.
    frontEnd.Add([&](CWnd& w) {
        // All states are read before any is changed, since this records how the dialog opened.
        for (int id : boxes) shown.push_back(w.IsDlgButtonChecked(id));
        for (int id : boxes) w.CheckDlgButton(id, 0);
        static_cast<CDialog&>(w).PressEnter();
    });
    // Cancel changes nothing.
    frontEnd.Add([](CWnd& w) {
        // The box is checked and then dropped with Escape, so there is a change that Cancel could
        // wrongly keep.
        w.CheckDlgButton(4175, 1);
        static_cast<CDialog&>(w).PressEscape();
    });
    // Any state but unchecked counts as checked.
    frontEnd.Add([](CWnd& w) {
        w.CheckDlgButton(4175, 1);
        // State 2 is the third, undetermined state of a check box.
        w.CheckDlgButton(4171, 2);
        static_cast<CDialog&>(w).PressEnter();
    });
    {
        tReportOptionsDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    EXPECT_EQ(shown, std::vector<UINT>(7, 1u));
    EXPECT_EQ(adjust_report::ReportOptions(), 0);
    {
        tReportOptionsDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
    EXPECT_EQ(adjust_report::ReportOptions(), 0);
    {
        tReportOptionsDlg dialog;
        EXPECT_EQ(dialog.DoModal(), IDOK);
    }
    // Box 4171 gives bit 0 and box 4175 bit 4: 0x01 + 0x10 = 0x11. The third dialog opened with no
    // options set, so nothing else is in it.
    EXPECT_EQ(adjust_report::ReportOptions(), 0x11);
}

// ---- small networks: what the run held and what there is to test

// The fix texts of a held mask as the grid table writes them (north, east, ellipsoidal height, elevation).
std::string HeldText(std::int32_t mask)
{
    // Each set bit adds its text and a blank, in the order of the bits: a mask of 3 gives texts
    // 40239 and 40240. A mask of 0 gives empty text. The blank at the end is part of what the
    // table writes.
    std::string text;
    const unsigned grid[4] = {40239, 40240, 40241, 40242};
    for (int bit = 0; bit < 4; ++bit)
        if (mask & (1 << bit)) text += std::string(LoadStr(grid[bit])) + " ";
    return text;
}

// Each station's name with the components the engine's run held.
// Each station's point name with the components the engine's run held.
void ReadHeld(tAdjustNetwork& network, const std::function<std::vector<std::string>(const std::string&)>& sql,
              std::map<std::string, std::int32_t>& held)
{
    // The query comes in as a function because Sql belongs to the fixture and this helper does
    // not. The result goes out through held, since a fatal assertion needs a function that returns
    // void.
    const int stations = KeltorNetworkCalls().GetNumberOfStations(network.Handle());
    for (int s = 1; s <= stations; ++s) {
        KT_Station station{};
        // A station the engine does not answer is left out; the callers check the size of the map.
        if (KeltorNetworkCalls().GetStationData(network.Handle(), s, &station) != 0) continue;
        const auto name = sql("SELECT Name FROM Point WHERE PointID = " + std::to_string(station.pointId));
        ASSERT_EQ(name.size(), 1u) << s;
        held[name[0]] = station.heldMask;
    }
}

// The fixed-point summary and the grid table's Fixed column against what the engine held.
void ExpectTheHeldPoints(const Recording& log, const std::map<std::string, std::int32_t>& held)
{
    int count = 0;
    // A point is fixed as soon as any one of its components is held, so a mask of 4 counts just as
    // one of 15 does.
    for (const auto& [name, mask] : held) count += mask != 0;
    // The callers must have asked Report for NumFixed, NumPoints, PointName and FixGrid, or at()
    // throws here.
    const auto summary = log.All("AdjustedCoordsSummaryHeader");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0]->values.at("NumFixed"), std::to_string(count));
    EXPECT_EQ(summary[0]->values.at("NumPoints"), std::to_string(held.size()));
    const auto rows = log.All("AdjCoordGridTableRow");
    ASSERT_EQ(rows.size(), held.size());
    for (const Section* row : rows) {
        const std::string name = row->values.at("PointName");
        // Tested first because held.at would throw on a name the engine does not have.
        ASSERT_TRUE(held.count(name)) << name;
        EXPECT_EQ(row->values.at("FixGrid"), HeldText(held.at(name))) << name;
    }
}

TEST_F(AdjustReport, OneVectorAndNothingHeldHasNothingToTestAndReportsThePointTheEngineHeld)
{
    // BASE and NORD with one vector between them, no point held: the engine holds BASE for the
    // datum and the vector alone places NORD (no degrees of freedom, no redundancy).
    long points[2];
    for (int i = 0; i < 2; ++i) {
        char sql[300];
        // NORD starts about 22 cm north of its true place and 0.3 m too high, and none of the
        // fixes is set for either point.
        std::snprintf(sql, sizeof sql,
                      "INSERT INTO Point (Name, Latitude, Longitude, EllipsoidHeight, NetworkFlowOut, FlowOut2, FlowOut3, "
                      "fHorizontalFixed, VerticalFixed) VALUES ('%s', %.12f, %.12f, %.4f, 0, 0, 0, 0, 2)",
                      kStations[i].name, kStations[i].lat + 2e-6 * i, kStations[i].lon, kStations[i].h + 0.3 * i);
        points[i] = project.Execute(sql);
    }
    const auto a = Xyz(kStations[0].lat, kStations[0].lon, kStations[0].h);
    const auto b = Xyz(kStations[1].lat, kStations[1].lon, kStations[1].h);
    // Taken from the true positions, so it disagrees with the stored coordinates and NORD has to
    // move.
    const double v[3] = {b[0] - a[0], b[1] - a[1], b[2] - a[2]};
    vectors.push_back(AddVector(points[0], points[1], v, 1));
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << prompter.LastText();

    // The engine's figures: no degrees of freedom, no test, no standardised residual.
    KT_NetworkResults results{};
    ASSERT_EQ(KeltorNetworkCalls().GetNetworkAdjustResults(network.Handle(), 0, &results), 0);
    EXPECT_EQ(results.redundancy, 0.0);
    const int observations = KeltorNetworkCalls().GetNumberOfObservations(network.Handle());
    // One vector is three observations to the engine, one for each component.
    ASSERT_EQ(observations, 3);
    for (int o = 1; o <= observations; ++o) {
        KT_ObservationResults r{};
        ASSERT_EQ(KeltorNetworkCalls().GetObservationAdjustResults(network.Handle(), o, &r), 0);
        // With nothing to check them the observations have no redundancy, up to rounding, and so
        // neither a standardised residual nor a critical value.
        EXPECT_NEAR(r.redundancyNumber, 0.0, 1e-6) << o;
        EXPECT_EQ(r.standardisedResidual, 0.0) << o;
        EXPECT_EQ(r.tau, 0.0) << o;
    }
    std::map<std::string, std::int32_t> held;
    ReadHeld(network, [this](const std::string& q) { return Sql(q); }, held);
    ASSERT_EQ(held.size(), 2u);
    // The engine chose BASE itself and held every component of it, although the project fixes
    // nothing.
    EXPECT_EQ(held.at("BASE"), KT_MaskHorizontal | KT_MaskEllipsoidalHeight | KT_MaskElevation);
    EXPECT_EQ(held.at("NORD"), 0);

    log = Recording();
    ASSERT_EQ(Report({"ChiSquareTest", "DegreesOfFreedom", "CriticalTau", "ObsOutliers", "ObsTotal", "NumFixed", "NumPoints",
                      "PointName", "FixGrid", "Datum"}),
              1);
    const auto global = log.All("GlobalStatistics");
    ASSERT_EQ(global.size(), 1u);
    // Text 40256 takes the place of passed or failed when there is nothing to test, and of the
    // critical value below too.
    EXPECT_EQ(global[0]->values.at("ChiSquareTest"), LoadStr(40256));
    EXPECT_EQ(std::atof(global[0]->values.at("DegreesOfFreedom").c_str()), 0.0);
    EXPECT_EQ(log.All("ObservationHeader")[0]->values.at("CriticalTau"), LoadStr(40256));
    const auto summary = log.All("ObservationOutlierHeader");
    ASSERT_EQ(summary.size(), 1u);
    EXPECT_EQ(summary[0]->values.at("ObsTotal"), "1");
    // Residuals and critical value are both 0 here; equal is not beyond the limit, so the vector
    // is no outlier.
    EXPECT_EQ(summary[0]->values.at("ObsOutliers"), "0");
    EXPECT_EQ(log.Count("GPSObservationTableRow1"), 1);
    EXPECT_EQ(log.Count("GPSObservationTableRow1Outlier"), 0);
    ExpectTheHeldPoints(log, held);
    // The datum the run was adjusted on heads the report.
    const std::string datum = network.Settings().DatumName().GetString();
    EXPECT_FALSE(datum.empty());
    EXPECT_EQ(log.All("StyleSettingsHeader")[0]->values.at("Datum"), datum);
    const std::string page = Page("AdjustmentReport.html");
    EXPECT_NE(page.find("Datum: " + datum), std::string::npos);
    // Not one row of the page shows the flag.
    EXPECT_EQ(page.find("Flag.gif\""), std::string::npos);
}

TEST_F(AdjustReport, APointHeldByTheSurveyorIsTheFixedPointAndTheStatisticsAreTheEngines)
{
    // The five stations with BASE held by the project's fixes, eight vectors: degrees of freedom.
    MakeStationsAndVectors(0, 1, 1);
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << prompter.LastText();
    KT_NetworkResults results{};
    ASSERT_EQ(KeltorNetworkCalls().GetNetworkAdjustResults(network.Handle(), 0, &results), 0);
    // Makes sure that there is something to test, so that the text for a network without
    // redundancy cannot be the expected one.
    ASSERT_GT(results.redundancy, 0.5);
    std::map<std::string, std::int32_t> held;
    ReadHeld(network, [this](const std::string& q) { return Sql(q); }, held);
    ASSERT_EQ(held.size(), 5u);
    EXPECT_NE(held.at("BASE") & KT_MaskHorizontal, 0);
    // The other four stations are entirely free, so the count of fixed points should be 1.
    for (const auto& [name, mask] : held)
        if (name != "BASE") EXPECT_EQ(mask, 0) << name;
    log = Recording();
    ASSERT_EQ(Report({"ChiSquareTest", "CriticalTau", "NumFixed", "NumPoints", "PointName", "FixGrid"}), 1);
    EXPECT_EQ(log.All("GlobalStatistics")[0]->values.at("ChiSquareTest"),
              LoadStr(results.chiSquarePassed ? 40254 : 40255));
    // The header shows a single critical value; that of the first observation is taken to compare
    // with it.
    KT_ObservationResults first{};
    ASSERT_EQ(KeltorNetworkCalls().GetObservationAdjustResults(network.Handle(), 1, &first), 0);
    ASSERT_GT(first.tau, 0.0);
    EXPECT_NEAR(std::atof(log.All("ObservationHeader")[0]->values.at("CriticalTau").c_str()), first.tau, 0.05);
    ExpectTheHeldPoints(log, held);
}

TEST_F(AdjustReport, NoFieldOfAnyPageStaysUnfilled)
{
    // GPS vectors of three sessions and terrestrial sights: every kind of section of the pages.
    AddSights();
    // Two repeats on top of the first session make three.
    for (int i = 1; i < 3; ++i) RepeatVectors();
    addin.Run(tAdjustAddIn::kAdjust);
    ASSERT_TRUE(network.Adjusted()) << prompter.LastText();
    log = Recording();
    ASSERT_EQ(Report(), 1);
    for (const char* name : {"AdjustmentReport.html", "AdjustContents.html", "AdjustmentFrame.html"}) {
        const std::string page = Page(name);
        ASSERT_FALSE(page.empty()) << name;
        // The marker that opens a field in a template. If it is still in a finished page, some
        // field was not replaced.
        const auto at = page.find("[$");
        // On failure the message quotes 60 characters from the marker on, enough to show the name
        // of the field.
        EXPECT_EQ(at, std::string::npos) << name << ": " << page.substr(at == std::string::npos ? 0 : at, 60);
    }
}

}  // namespace adjust_report_test
