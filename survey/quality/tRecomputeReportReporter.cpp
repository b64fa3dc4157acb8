/*
 * Turns the calls of a recompute report into named sections of HTML, sent to the system log when
 * that log is open at construction. A row method fills a customisation with named values
 * (converted numbers, icon file names, links) and hands it to Section, which drops it unless the
 * writer is active. The order of calls is the order of the report, except that warnings are queued
 * until ReportWarningsSection prints them. Errors and warnings mark the log even when no report is
 * written. The geoid flag, the coordinate system details and the source descriptions come through
 * replaceable function pointers, which by default ask the open project.
 */
#include "survey/quality/tRecomputeReportReporter.h"

#include "framework/app/tReporterHTML.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacros.h"
#include "engine/points/tRecomputeSettings.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/TempHeap.h"

#include <cmath>
#include <filesystem>

namespace Recompute {

namespace report_writer {

// The number that stands for a missing value in the distances below. It is tested by exact
// equality and must be checked before arithmetic: squaring it overflows to infinity, which would
// no longer compare equal to it.
constexpr double kNull = 1e308;
// The scope given to a customisation before its values are set, by NewCustomisation for most rows
// and by FillErrorMessage for messages.
const char* const kScope = "$Recompute";
const char* const kBlank = "Blank.gif";

tString Text(unsigned number) { return tString(LoadStr(number)); }

// Gives null when there is no valid client, so that callers can fall back to a neutral answer (0,
// an empty result) instead of failing when no project is at hand.
KodrinClient* Client() { return KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr; }

// The default answer for the geoid flag: 1 when the project's transformer has a geoid model, and 0
// without one, without a transformer or without a client.
int ProjectGeoid()
{
    KodrinClient* client = Client();
    const tTolvarWorldTransformer* transformer = client ? client->TheProjection() : nullptr;
    return transformer && transformer->HasGeoidModel() ? 1 : 0;
}

// Whether a field code of the project's macros answers something other than the unknown text.
int FieldCodeSet(unsigned table, unsigned field)
{
    KodrinClient* client = Client();
    tMacros* macros = client ? client->Macro() : nullptr;
    if (!macros) return 0;
    tString code;
    // The code is built from two string resources, giving a text of the form [table.field]. An
    // answer equal to resource 306 counts as not set; an empty answer differs from that text and
    // would count as set.
    code.Format("[%s.%s]", LoadStr(table), LoadStr(field));
    const tString answer = macros->Substitute(code, static_cast<const tSurveyPacket*>(nullptr), 0, nullptr, nullptr);
    return answer.Compare(LoadStr(306)) != 0 ? 1 : 0;
}

// Fills the four flags in the order that HasAdditionalCSDetails hands them out: the two
// calibration flags, the adjustment and the local site. The caller must supply room for four ints,
// and all four are written.
void ProjectDetails(int flags[4])
{
    flags[0] = FieldCodeSet(1384, 1401);
    flags[1] = FieldCodeSet(1384, 1394);
    flags[2] = FieldCodeSet(1772, 1765);
    // Cleared first, because the assignment below is skipped when there is no client or no
    // transformer. Otherwise ground coordinates or a site location, either one alone, set it to 1.
    flags[3] = 0;
    KodrinClient* client = Client();
    const tTolvarWorldTransformer* transformer = client ? client->Projection(-1) : nullptr;
    if (transformer) {
        const tTolvarGeoParameters& p = transformer->GeoParameters();
        flags[3] = p.IsUsingGroundCoordinates() || p.HasSiteLocation() ? 1 : 0;
    }
}

// Id 0 means no source and gives an empty text without a lookup.
tString ProjectDescription(long id) { return id ? tSourceReference(id).Description() : tString(); }

// These three pointers are shared by all writers and hold a function from the start, so they are
// called without a null test. The setters keep that rule by putting the project's own function
// back when they are given null.
Recompute::tRecomputeReportReporter::tFlagSource g_geoid = &ProjectGeoid;
Recompute::tRecomputeReportReporter::tDetailsSource g_details = &ProjectDetails;
Recompute::tSourceGroups::tDescriber g_describer = &ProjectDescription;

// Format-message substitution of the first insert.
tString InsertFirst(const tString& format, const tString& insert)
{
    std::string s = format.GetString();
    const std::string with = insert.GetString();
    // Replaces each %1 in the text, not just the first. The search resumes after the inserted
    // text, so a point name that itself contains %1 is not expanded again and the loop ends.
    for (std::size_t at = s.find("%1"); at != std::string::npos; at = s.find("%1", at + with.size()))
        s.replace(at, 2, with);
    return tString(s.c_str());
}

// The length of the horizontal offset from its two parts, for example 0.03 and 0.04 give 0.05. If
// either part is missing the result is kNull, so the converter receives the missing mark and not a
// huge number.
double Hypot(double a, double b) { return a == kNull || b == kNull ? kNull : std::sqrt(a * a + b * b); }

// Flag, Colour and Sigma turn a 0 or 1 into the text that a row shows. The off state of the two
// icon helpers is the blank image, so the value still names a real icon file.
const char* Flag(int on) { return on ? "Flag.gif" : kBlank; }
const char* Colour(int on) { return on ? "#ff0000" : "#000000"; }
const char* Sigma(int on) { return on ? "Sigma.Gif" : kBlank; }

}  // namespace report_writer

// ---- source groups

void tSourceGroups::SetDescriber(tDescriber describer)
{
    // Takes effect for source groups built afterwards; groups that exist already hold their
    // description as text.
    report_writer::g_describer = describer ? describer : &report_writer::ProjectDescription;
}

// Sorts the three sources of a coordinate (horizontal, ellipsoid height, elevation) into groups
// that share one source, so that a coordinate from a single source prints as one row. The flags of
// a group follow the argument order, and each of the three parts falls into exactly one group.
tSourceGroups::tSourceGroups(long a, long b, long c)
{
    // A part without a source of its own joins the horizontal one. For example 7, 0, 9 becomes 7,
    // 7, 9, which gives one group for the horizontal and the ellipsoid height with source 7 and
    // one for the elevation with source 9.
    if (b == 0) b = a;
    if (c == 0) c = a;
    if (a == 0) a = b;
    // Goes through the shared pointer at the time of the call, so that a describer set earlier by
    // SetDescriber is used in place of the project lookup.
    auto describe = [](long id) { return report_writer::g_describer(id); };
    if (a == b && a == c) {
        items_.emplace_back(1, 1, 1, describe(a));
    } else if (a == b) {
        items_.emplace_back(1, 1, 0, describe(a));
        items_.emplace_back(0, 0, 1, describe(c));
    } else if (a == c) {
        items_.emplace_back(1, 0, 1, describe(a));
        items_.emplace_back(0, 1, 0, describe(b));
    } else if (b == c) {
        items_.emplace_back(1, 0, 0, describe(a));
        items_.emplace_back(0, 1, 1, describe(b));
    } else {
        items_.emplace_back(1, 0, 0, describe(a));
        items_.emplace_back(0, 1, 0, describe(b));
        items_.emplace_back(0, 0, 1, describe(c));
    }
}

// ---- the writer

void tRecomputeReportReporter::SetGeoidSource(tFlagSource source)
{
    // The constructor reads this source once and keeps the answer, so it must be set before the
    // writer is created; a later change does not reach an existing writer.
    report_writer::g_geoid = source ? source : &report_writer::ProjectGeoid;
}

void tRecomputeReportReporter::SetDetailsSource(tDetailsSource source)
{
    // Unlike the geoid source, this one is asked again on each call of HasAdditionalCSDetails, so
    // a change also affects writers that exist already.
    report_writer::g_details = source ? source : &report_writer::ProjectDetails;
}

// Keeps the log even when it is closed, because messages are still marked on it, but takes it as
// the reporter only while it is open. That choice is made once: a log opened later does not make
// this writer active.
tRecomputeReportReporter::tRecomputeReportReporter(tRecomputeReport* model, tReportProgressDetails* progressDetails,
                                                   desktopfw::tSysLog* systemLog)
    : tRecomputeReportGenerator(model, progressDetails), log(systemLog), reporter(nullptr)
{
    geoid = report_writer::g_geoid();
    // The log is itself the report it holds, while it is open.
    if (log && log->IsOpen()) reporter = log;
    // From here on active implies a reporter, which is what lets Section use the pointer without a
    // test. It must be set before the icons are copied, since CopyReportIcons does nothing on an
    // inactive writer.
    active = reporter ? 1 : 0;
    CopyReportIcons();
}

tRecomputeReportReporter::~tRecomputeReportReporter()
{
    // The queues own what an inactive writer (or a walk without a warnings section) left in them.
    reporter = nullptr;
    active = 0;
    errorAsWarningQueue.clear();
    warningQueue.clear();
}

// Gives a customisation with the scope already set, which the row methods then fill and move into
// Section.
std::unique_ptr<tMacroCustomization> tRecomputeReportReporter::NewCustomisation() const
{
    auto c = std::make_unique<tMacroCustomization>();
    c->Scope(report_writer::kScope);
    return c;
}

void tRecomputeReportReporter::Section(const char* name, int flag)
{
    // The single gate for sections without values: methods that consist of one Section call need
    // no test of their own and do nothing when the writer is inactive.
    if (active) reporter->OutputSection(name, nullptr, nullptr, flag);
}

// Takes over the customisation and passes the reporter a plain pointer to it. The values are
// destroyed once the call is over, written or not, so a caller must not touch them after moving
// them in.
void tRecomputeReportReporter::Section(const char* name, std::unique_ptr<tMacroCustomization> customisation, int flag)
{
    if (active) reporter->OutputSection(name, customisation.get(), nullptr, flag);
}

// Only clears the flag: the calls that follow write nothing, while errors and warnings are still
// marked on the log.
void tRecomputeReportReporter::EndReport() { active = 0; }

void tRecomputeReportReporter::ReportPreHeaderInfo()
{
    if (!active) return;
    Section("report pre header info");
    // Makes the next ReportIndexEntry write the contents heading again, so this call belongs
    // before the index entries.
    contents = 0;
}

// Asks the details source for its four flags and returns 1 if at least one is set. Each pointer
// may be null when the caller needs just the overall answer, as ReportIndexEntry does.
int tRecomputeReportReporter::HasAdditionalCSDetails(int* a, int* b, int* adjustment, int* localSite) const
{
    int flags[4] = {0, 0, 0, 0};
    report_writer::g_details(flags);
    if (a) *a = flags[0];
    if (b) *b = flags[1];
    if (adjustment) *adjustment = flags[2];
    if (localSite) *localSite = flags[3];
    return flags[0] || flags[1] || flags[2] || flags[3];
}

void tRecomputeReportReporter::ReportHeaderInfo()
{
    if (!active) return;
    int a = 0, b = 0, adjustment = 0, localSite = 0;
    // Without details the whole block is left out, header and footer included. ReportIndexEntry
    // uses the same test, so the index entry for the details appears under the same condition as
    // the block.
    if (!HasAdditionalCSDetails(&a, &b, &adjustment, &localSite)) return;
    Section("additional cs details header");
    // One of three variants of the calibration block: v1 when both flags are set, v2 for the first
    // alone, v3 for the second alone. With neither, no variant is written, although the adjustment
    // or local site parts may still follow.
    if (a && b) Section("calib header info v1");
    else if (a) Section("calib header info v2");
    else if (b) Section("calib header info v3");
    if (adjustment) Section("adjustment header info");
    if (localSite) Section("local site settings info", 1);
    Section("additional cs details footer");
}

void tRecomputeReportReporter::ReportIndexEntry(int section)
{
    if (!active) return;
    // The heading is written lazily by the first entry, so a report without index entries has no
    // contents list. The flag is set before the sections go out and stays set until
    // ReportPreHeaderInfo clears it.
    if (!contents) {
        contents = 1;
        Section("Contents");
        if (HasAdditionalCSDetails()) Section("Details Index");
    }
    // Indexed by the section number, so the order of the names is part of the contract with the
    // caller: 0 is the errors entry, 2 the derivations, 6 the survey data. A number outside 0 to 6
    // writes no entry.
    static const char* const kEntries[] = {"Errors Index", "Warnings Index", "Derivations Index", "Traverse Index",
                                           "Starting Points Index", "Closures Index", "SData Index"};
    if (section >= 0 && section < 7) Section(kEntries[section]);
}

void tRecomputeReportReporter::StartErrorsSection() { Section("Start Errors Section"); }
void tRecomputeReportReporter::EndErrorsSection() { Section("End Errors Section"); }
void tRecomputeReportReporter::StartToleranceSection() { Section("Start Tolerance Section"); }

namespace {

// A length in the project's distance unit with the unit's name, as the report prints misclosures
// and tolerances: a number alone reads as metres in a project of feet.
tString RecomputeReportLength(double value)
{
    tLengthConverter length(value);
    length.ShowUnits(1, 0);
    return length.AsString();
}

}  // namespace

// Writes the tolerances as they stand in the recompute settings at the time of this call, as a
// horizontal and a vertical value for survey, map and unknown quality.
void tRecomputeReportReporter::EndToleranceSection()
{
    if (!active) return;
    auto c = NewCustomisation();
    const tTolerances& t = tRecomputeSettings::Settings().Tolerances;
    c->Value("Survey Horizontal Tolerance", sftString, RecomputeReportLength(t.GetSurveyHorizontal()));
    c->Value("Survey Vertical Tolerance", sftString, RecomputeReportLength(t.GetSurveyVertical()));
    c->Value("Map Horizontal Tolerance", sftString, RecomputeReportLength(t.GetMapHorizontal()));
    c->Value("Map Vertical Tolerance", sftString, RecomputeReportLength(t.GetMapVertical()));
    c->Value("Unknown Horizontal Tolerance", sftString, RecomputeReportLength(t.GetUnknownHorizontal()));
    c->Value("Unknown Vertical Tolerance", sftString, RecomputeReportLength(t.GetUnknownVertical()));
    Section("End Tolerance Section", std::move(c), 0);
}

void tRecomputeReportReporter::ReportStationToleranceError(const tReportPointRef& point,
                                                           const tStationMisclosure& misclosure)
{
    // Marked before the test for an active writer, so that the log shows that errors occurred even
    // when no report is being written. The other error and warning methods keep this order too.
    if (log) log->SetMessagesIssued(CString(LoadStr(111)), desktopfw::tSysLog::mtError);
    if (!active) return;
    auto c = NewCustomisation();
    OutputPointField(*c, "Point Name", point);
    // The misclosure in the components that fail, e.g. "misclosure 0.012 m horizontal, 0.031 m vertical".
    tString text;
    // Adds one component to the text and skips a null one. The first component that is present
    // brings the leading word and later ones a comma, whichever components they are: with the
    // horizontal one null, the text starts at the vertical one.
    const auto part = [&text](double value, const char* what) {
        if (IsNullDouble(value)) return;
        text += text.IsEmpty() ? tString("misclosure ") : tString(", ");
        text += RecomputeReportLength(value) + " " + what;
    };
    part(misclosure.horizontal, "horizontal");
    part(misclosure.vertical, "vertical");
    part(misclosure.height, "height");
    c->Value("Misclosure", sftString, text);
    Section("Report Station Tolerance Error", std::move(c), 0);
}

void tRecomputeReportReporter::ReportTooManyToleranceErrors(long count)
{
    if (!active) return;
    auto c = NewCustomisation();
    c->Value("ToleranceCount", sftLong, count);
    Section("Too Many Tolerance Errors", std::move(c), 0);
}

void tRecomputeReportReporter::ReportStartErrorMessageSection() { Section("ReportStartErrorMessageSection"); }

void tRecomputeReportReporter::ReportStartWarningMessageSection()
{
    // Writes nothing yet. It records that a warning list is wanted, which ReportWarningsSection
    // checks before it prints the queued warnings.
    if (active) warningMessages = 1;
}

// Sets the scope, the point link and the message text for one code. ReportError,
// ReportErrorAsWarning and ReportWarning share it, and so print the same wording for the same
// code. On an inactive writer the customisation is left without values.
void tRecomputeReportReporter::FillErrorMessage(int code, const tReportMessage& message,
                                                tMacroCustomization& customisation)
{
    if (!active) return;
    customisation.Scope(report_writer::kScope);
    // The returned link is used again inside the message text. It is empty when the point is
    // unlinked and has no name, and then no colon is put before the text.
    const tString link = OutputPointField(customisation, "Point Name", message.point);
    // Texts with the point (positive) and alone (negative), by code.
    static const long kTexts[20] = {0,      50383,  50384, 50385, -50387, -50388, -50389, -50391, 50392, 50394,
                                    33443,  -59151, 33444, 33445, 33446,  61399,  61228,  -61388, 2279,  2278};
    tString text;
    if (code == 0) {
        text = "No Obs Error";
    } else if (code > 0 && code < 20) {
        const long n = kTexts[code];
        // The message names its point once: in the text where the text takes it, else before it.
        text = n > 0 ? report_writer::InsertFirst(report_writer::Text(static_cast<unsigned>(n)), link)
                     : (link.IsEmpty() ? tString() : link + ": ") + report_writer::Text(static_cast<unsigned>(-n));
        // Remembers that this message has been composed once, which ReportError uses to drop
        // repeats of code 5.
        if (code == 5) code5 = 1;
    } else {
        text = "???";
    }
    // The text can contain the point's link, so it is passed with the same last argument of 1 as
    // the link in OutputPointField, unlike the plain values elsewhere.
    customisation.Value("Error Message", sftString, text, 1);
}

void tRecomputeReportReporter::ReportError(int code, const tReportMessage& message)
{
    // Errors with code 5 are dropped, without marking the log, once the message has been composed.
    // The flag is set in FillErrorMessage on an active writer, so on an inactive one repeats still
    // reach the log.
    if (code == 5 && code5) return;
    if (log) log->SetMessagesIssued(CString(LoadStr(111)), desktopfw::tSysLog::mtError);
    if (!active) return;
    // Created without NewCustomisation because FillErrorMessage sets the scope itself; the two
    // warning methods do the same.
    auto c = std::make_unique<tMacroCustomization>();
    FillErrorMessage(code, message, *c);
    Section("Report Error", std::move(c), 0);
}

void tRecomputeReportReporter::ReportErrorAsWarning(int code, const tReportMessage& message)
{
    if (log) log->SetMessagesIssued(CString(LoadStr(111)), desktopfw::tSysLog::mtWarning);
    auto c = std::make_unique<tMacroCustomization>();
    FillErrorMessage(code, message, *c);
    // Held back because the section for warnings comes later than the point where they are found.
    // The queue owns the customisation until ReportWarningsSection moves it out or the destructor
    // clears it.
    errorAsWarningQueue.push_back(std::move(c));
}

void tRecomputeReportReporter::ReportWarning(int code, const tReportMessage& message)
{
    if (log) log->SetMessagesIssued(CString(LoadStr(111)), desktopfw::tSysLog::mtWarning);
    auto c = std::make_unique<tMacroCustomization>();
    FillErrorMessage(code, message, *c);
    warningQueue.push_back(std::move(c));
}

// Prints the two queues in a fixed order: first the errors reported as warnings, then, if
// ReportStartWarningMessageSection was called while the writer was active, the plain warnings.
// Without that call the plain warnings stay in their queue until the destructor clears it.
void tRecomputeReportReporter::ReportWarningsSection()
{
    if (!active) return;
    Section("Start Warnings Section");
    for (auto& c : errorAsWarningQueue) Section("Report Error", std::move(c), 0);
    // Moving the customisations out leaves null pointers in the queue, so it is emptied at once; a
    // second call then cannot send those nulls to the reporter.
    errorAsWarningQueue.clear();
    if (!warningMessages) return;
    Section("ReportStartWarningMessageSect");
    for (auto& c : warningQueue) Section("Report Error", std::move(c), 0);
    warningQueue.clear();
    Section("End Warnings Section");
}

void tRecomputeReportReporter::ReportClosureHeader() { Section("Closure header"); }

// Lists a station in the closures without marking an error on the log, unlike
// ReportStationToleranceError, whose section it shares.
void tRecomputeReportReporter::ReportStationClosure(const tReportPointRef& point)
{
    if (!active) return;
    auto c = NewCustomisation();
    OutputPointField(*c, "Point Name", point);
    // The closure list shares the tolerance list's section; it gives no misclosure of its own.
    c->Value("Misclosure", sftString, tString());
    Section("Report Station Tolerance Error", std::move(c), 0);
}

// ---- calibration

void tRecomputeReportReporter::StartCalibrationSection() { Section("StartCalibrationSection", 1); }
void tRecomputeReportReporter::EndCalibrationSection() { Section("EndCalibrationSection"); }
void tRecomputeReportReporter::StartFieldDerivedSection() { Section("StartFieldDerivedSection", 1); }
// The field derived list opens with its own section but closes with the same one as the
// calibration list.
void tRecomputeReportReporter::EndFieldDerivedSection() { Section("EndCalibrationSection"); }

// Offsets in north and east go through the coordinate converter, the two vertical ones through the
// height converter. The field derived points use this method as well, so a change here shows in
// both lists.
void tRecomputeReportReporter::ReportCalibrationPoint(const tCalibrationResidual& r)
{
    if (!active) return;
    auto c = NewCustomisation();
    c->Value("Delta North", sftString, tConvert::CoordinateDelta(r.dNorth));
    c->Value("Delta East", sftString, tConvert::CoordinateDelta(r.dEast));
    c->Value("Delta Elevation", sftString, tConvert::Height(r.dElevation));
    c->Value("Delta Height", sftString, tConvert::Height(r.dHeight));
    c->Value("Point ID", sftString, r.idText);
    OutputPointField(*c, "To Point", r.point);
    Section("CalibrationPoint", std::move(c), 1);
}

void tRecomputeReportReporter::ReportFieldDerivedPoint(const tCalibrationResidual& r) { ReportCalibrationPoint(r); }

// ---- derivations

void tRecomputeReportReporter::StartPointDerivation() { Section("StartPointDerivation"); }
void tRecomputeReportReporter::EndPointDerivation() { Section("EndPointDerivation"); }
void tRecomputeReportReporter::ReportEndPointResult() { Section("ReportEndPointResult"); }
void tRecomputeReportReporter::ReportStartPointComponents() { Section("ReportStartPointComponents", 1); }
void tRecomputeReportReporter::ReportEndPointComponents() { Section("ReportEndPointComponents"); }

// Writes the final coordinate of a point with a quality icon for the horizontal position, the
// elevation and the ellipsoid height.
void tRecomputeReportReporter::ReportPointResult(const tZorPointTbl& row)
{
    if (!active) return;
    auto c = NewCustomisation();
    c->Value("Point Name", sftString, tString(row.Name));
    c->Value("Point Handle", sftLong, static_cast<long>(row.PointID));
    c->Value("Northing", sftString, tConvert::Northing(row.Northing));
    c->Value("Easting", sftString, tConvert::Easting(row.Easting));
    c->Value("Elevation", sftString, tConvert::Height(row.Elevation));
    c->Value("EHeight", sftString, tConvert::Height(row.EllipsoidHeight));
    // Tells which vertical value gets the geoid form of its icon: 1 the ellipsoid height, 2 the
    // elevation, 3 both, and other values neither. The geoid form still needs the writer's geoid
    // flag, see QualityIconName.
    const int origin = static_cast<int>(row.GeoidDerived);
    c->Value("NEQuality", sftString, QualityIconName(static_cast<int>(row.HorizontalQuality), false));
    c->Value("ElevationQuality", sftString,
             QualityIconName(static_cast<int>(row.ElevationQuality), origin == 2 || origin == 3));
    c->Value("EHeightQuality", sftString,
             QualityIconName(static_cast<int>(row.EllipsoidHeightQuality), origin == 1 || origin == 3));
    Section("ReportPointResult", std::move(c), 1);
}

// Writes one record that contributes to a point: its offsets from the result, the parts it was
// used for and its quality. A component without a record is skipped, since the icon, the link and
// the quality choice below depend on the record's table.
void tRecomputeReportReporter::ReportPointComponent(const tPointComponent& p)
{
    if (!active || IsNullHandle(p.record)) return;
    // Decides where the quality is shown. A record with one overall quality, such as a vector,
    // fills QualityIcon and leaves the three icons of the parts blank; a coordinate does the
    // reverse.
    const int overall = HasOverallQuality(p.record);
    long recordId = 0, viewId = 0;
    // Gives the record that the row opens, which for a vector is not the vector itself. The anchor
    // set at the end of this method still uses the component's own record.
    LinkTarget(p.record, recordId, viewId);
    tString used;
    // A part is listed as used when this record is its source, or when it contributed and the part
    // has no single source. The text for the horizontal part follows the display order of north
    // and east. Several parts are simply joined, so a full coordinate can show three texts in a
    // row.
    if (p.isHorizontalSource || (p.usedHorizontal && p.noHorizontalSource)) {
        const tDisplaySettings* display = tDisplaySettings::Global();
        used += report_writer::Text(display && display->PutEastBeforeNorth() ? 50573 : 50395);
    }
    if (p.isElevationSource || (p.usedElevation && p.noElevationSource)) used += report_writer::Text(50396);
    if (p.isEllipsoidSource || (p.usedHeight && p.noEllipsoidSource)) used += report_writer::Text(50397);
    if (p.observationFlag) used += report_writer::Text(61229);

    auto c = NewCustomisation();
    c->Value("ObservationIcon", sftString, RecordIconName(p.record));
    c->Value("Observation Handle", sftLong, recordId);
    c->Value("Observation Table", sftLong, viewId);
    c->Value("QualityIcon", sftString,
             overall ? QualityIconName(static_cast<int>(p.recordQuality), false) : tString(report_writer::kBlank));
    c->Value("Used in Coordinate", sftString, used);
    c->Value("NEFlag", sftString, report_writer::Flag(p.horizontalExceeded));
    c->Value("NEColour", sftString, report_writer::Colour(p.horizontalExceeded));
    c->Value("Delta North", sftString, tConvert::CoordinateDelta(p.dNorth));
    c->Value("NEQualityIcon", sftString,
             overall ? tString(report_writer::kBlank) : QualityIconName(static_cast<int>(p.horizontalQuality), false));
    c->Value("Delta East", sftString, tConvert::CoordinateDelta(p.dEast));
    // Computed from the two offsets here, as the component has no value for it; a missing offset
    // leaves the distance missing too.
    c->Value("H Dist", sftString, tConvert::Length(report_writer::Hypot(p.dNorth, p.dEast)));
    c->Value("EFlag", sftString, report_writer::Flag(p.verticalExceeded));
    c->Value("EColour", sftString, report_writer::Colour(p.verticalExceeded));
    c->Value("Delta Elevation", sftString, tConvert::Height(p.dElevation));
    c->Value("EQualityIcon", sftString,
             overall ? tString(report_writer::kBlank)
                     : QualityIconName(static_cast<int>(p.verticalQuality), p.elevationDerived != 0));
    c->Value("HFlag", sftString, report_writer::Flag(p.heightExceeded));
    c->Value("HColour", sftString, report_writer::Colour(p.heightExceeded));
    c->Value("Delta Height", sftString, tConvert::Height(p.dHeight));
    c->Value("HQualityIcon", sftString,
             overall ? tString(report_writer::kBlank)
                     : QualityIconName(static_cast<int>(p.heightQuality), p.heightDerived != 0));
    // For a backsight a fixed text takes the place of the observation's status.
    c->Value("Class", sftString,
             p.isBacksight ? report_writer::Text(1458) : tConvert::ObservationStatus(p.observationStatus));
    c->Value("Observation ID", sftString, p.idText);
    c->Value("NESigmaSymbol", sftString, report_writer::Sigma(p.usedHorizontal));
    c->Value("ESigmaSymbol", sftString, report_writer::Sigma(p.usedElevation));
    c->Value("HSigmaSymbol", sftString, report_writer::Sigma(p.usedHeight));
    c->Value("Hyper Link", sftString, RecordAnchor(p.record));
    Section("ReportPointComponent", std::move(c), 1);
}

void tRecomputeReportReporter::StartStartingPointSection() { Section("Starting Point Section"); }

void tRecomputeReportReporter::ReportStartingPointDetails(const tZorPointTbl& row)
{
    if (!active) return;
    auto c = NewCustomisation();
    tReportPointRef point;
    point.pointId = row.PointID;
    point.pointName = tString(row.Name);
    // Marked as linked by hand, because a table row carries no such setting; without it
    // OutputPointField would give the bare name.
    point.linked = 1;
    OutputPointField(*c, "To Point", point);
    Section("Starting Point Details", std::move(c), 0);
}

void tRecomputeReportReporter::EndStartingPoints() { Section("End Starting Points"); }
void tRecomputeReportReporter::ReportTraverseHeader() { Section("Traverse header"); }
void tRecomputeReportReporter::EndTraverse() { Section("End Traverse"); }

// Opens a leg with two sections: one without values that starts the block, then one that names the
// point the leg starts from. The rows of ReportTraverseLeg follow.
void tRecomputeReportReporter::StartTraverseLeg(const tZorPointTbl& row)
{
    if (!active) return;
    Section("Start Traverse Leg");
    auto c = NewCustomisation();
    tReportPointRef point;
    point.pointId = row.PointID;
    point.pointName = tString(row.Name);
    point.linked = 1;
    OutputPointField(*c, "To Point", point);
    Section("Traverse Leg Start", std::move(c), 0);
}

void tRecomputeReportReporter::ReportTraverseLeg(const tTraverseLeg& leg)
{
    if (!active) return;
    auto c = NewCustomisation();
    c->Value("Observation ID", sftString, leg.sourceIdText);
    // Built from the source record by the same naming as the survey data rows, so the text equals
    // the anchor of that observation's own row.
    c->Value("Hyper Link", sftString, RecordAnchor(leg.sourceRecord));
    OutputPointField(*c, "To Point", leg.point);
    Section("Traverse Leg", std::move(c), 0);
}

void tRecomputeReportReporter::StartSurveyDataSection() { Section("Start Survey Data Section"); }
void tRecomputeReportReporter::StartObservationsSection() { Section("Start Observations Section"); }
void tRecomputeReportReporter::StartCoordinatesSection() { Section("Start Coordinates Section"); }
void tRecomputeReportReporter::StartVectorsSection() { Section("Start Vectors Section"); }
void tRecomputeReportReporter::EndVectorsSection() { Section("End Vectors Section"); }

// ---- survey data rows

void tRecomputeReportReporter::ReportVectorObservation(const tSurveyDataItem& item, const tVectorTbl& v,
                                                       const tSolutionTbl& solution, const tVectorQualityTbl* quality)
{
    if (!active) return;
    auto c = NewCustomisation();
    c->Value("Observation ID", sftString, item.summaryText);
    c->Value("Hyper Link", sftString, TableAnchor(ttVector, v.VectorID));
    OutputPointField(*c, "From Pt", item.fromPoint);
    OutputPointField(*c, "To Point", item.toPoint);
    c->Value("Source", sftString, item.sourceDescription);
    c->Value("Solution", sftString, tConvert::SolutionType(solution.SolutionType));
    c->Value("Quality", sftString, QualityIconName(static_cast<int>(v.Quality), false));
    c->Value("Delta X", sftString, tConvert::Length(v.DeltaX));
    c->Value("Delta Y", sftString, tConvert::Length(v.DeltaY));
    c->Value("Delta Z", sftString, tConvert::Length(v.DeltaZ));
    c->Value("Reference Variance", sftString, tConvert::BaselineRefVar(solution.ReferenceVariance));
    c->Value("Ratio", sftString, tConvert::BaselineRatio(solution.Ratio));
    c->Value("RMS", sftString, tConvert::BaselineRMS(solution.RMS));
    // When a quality row is given its RMS is set after the solution's under the same name.
    if (quality) c->Value("RMS", sftString, tConvert::BaselineRMS(quality->RMS));
    double slope = report_writer::kNull;
    // The slope is worked out only when all three components are present: 3, 4 and 12 give 13.
    // Otherwise it stays kNull and the converter gets the missing mark.
    if (v.DeltaX != report_writer::kNull && v.DeltaY != report_writer::kNull && v.DeltaZ != report_writer::kNull)
        slope = std::sqrt(v.DeltaX * v.DeltaX + v.DeltaY * v.DeltaY + v.DeltaZ * v.DeltaZ);
    c->Value("Slope Distance", sftString, tConvert::Length(slope));
    Section("Vector Observation Section", std::move(c), 0);
}

void tRecomputeReportReporter::ReportConventionalObservation(const tSurveyDataItem& item,
                                                             const tTerrestrialObservationTbl& row)
{
    if (!active) return;
    // Stays 0 when there is no client or no table query; the row is still written with its values.
    long viewId = 0;
    KodrinClient* client = report_writer::Client();
    if (client && client->TableQuery()) viewId = client->TableQuery()->ViewIDFromTableType(ttTerrestrialObservation);
    auto c = NewCustomisation();
    c->Value("Observation ID", sftString, item.summaryText);
    c->Value("Observation Handle", sftLong, static_cast<long>(row.TerrestrialObservationID));
    c->Value("Observation Table", sftLong, viewId);
    c->Value("Hyper Link", sftString, TableAnchor(ttTerrestrialObservation, row.TerrestrialObservationID));
    OutputPointField(*c, "Backsight Point", item.backsightPoint);
    OutputPointField(*c, "From Pt", item.fromPoint);
    OutputPointField(*c, "To Point", item.toPoint);
    c->Value("Source", sftString, item.sourceDescription);
    c->Value("Quality", sftString, QualityIconName(static_cast<int>(row.Quality), false));
    c->Value("Horizontal Angle", sftString, tConvert::Angle(row.HorizontalAngle));
    c->Value("Vertical Angle", sftString, tConvert::Angle(row.VerticalAngle));
    c->Value("Slope Distance", sftString, tConvert::Length(row.Distance));
    c->Value("Face", sftString, tConvert::TerrObsDerivation(static_cast<tTerrObsDerivation>(row.ObservationCode1)));
    Section("Conventional Obs Section", std::move(c), 0);
}

namespace report_writer {

// The first five values that most observation rows share.
void ObservationHead(tMacroCustomization& c, const tSurveyDataItem& item, const tString& anchor)
{
    c.Value("Observation ID", sftString, item.summaryText);
    c.Value("Hyper Link", sftString, anchor);
    tRecomputeReportReporter::OutputPointField(c, "From Pt", item.fromPoint);
    tRecomputeReportReporter::OutputPointField(c, "To Point", item.toPoint);
    c.Value("Source", sftString, item.sourceDescription);
}

}  // namespace report_writer

void tRecomputeReportReporter::ReportREDObservation(const tSurveyDataItem& item, const tReducedObservationTbl& row)
{
    if (!active) return;
    auto c = NewCustomisation();
    report_writer::ObservationHead(*c, item, TableAnchor(ttReducedObservation, row.ReducedObservationID));
    c->Value("Quality", sftString, QualityIconName(static_cast<int>(row.Quality), false));
    c->Value("Azimuth", sftString, tConvert::Azimuth(row.Azimuth));
    // The two reduced distances are printed by their place in the row: the first as the horizontal
    // distance, the second as the vertical one.
    c->Value("Horizontal Distance", sftString, tConvert::Length(row.ReducedDistance1));
    c->Value("Vertical Distance", sftString, tConvert::Length(row.ReducedDistance2));
    Section("RED Obs Section", std::move(c), 0);
}

void tRecomputeReportReporter::ReportAzimuthObservation(const tSurveyDataItem& item, const tAzimuthTbl& row)
{
    if (!active) return;
    auto c = NewCustomisation();
    report_writer::ObservationHead(*c, item, TableAnchor(ttAzimuth, row.AzimuthID));
    c->Value("Quality", sftString, QualityIconName(static_cast<int>(row.Quality), false));
    c->Value("Azimuth", sftString, tConvert::Azimuth(row.Azimuth));
    Section("Azimuth Obs Section", std::move(c), 0);
}

void tRecomputeReportReporter::ReportLevelObservation(const tSurveyDataItem& item, const tLevelRunTbl& row)
{
    if (!active) return;
    auto c = NewCustomisation();
    report_writer::ObservationHead(*c, item, TableAnchor(ttLevelRun, row.LevelRunID));
    // A level run gets a fixed icon: quality 2 selects tripod.gif, whatever the row holds.
    c->Value("Quality", sftString, QualityIconName(2, false));
    c->Value("Delta Elevation", sftString, tConvert::Height(row.DeltaElevation));
    Section("Level Obs Section", std::move(c), 0);
}

void tRecomputeReportReporter::ReportLaserObservation(const tSurveyDataItem& item, const tLaserObservationTbl& row)
{
    if (!active) return;
    auto c = NewCustomisation();
    report_writer::ObservationHead(*c, item, TableAnchor(ttLaserObservation, row.LaserObservationID));
    c->Value("Quality", sftString, QualityIconName(static_cast<int>(row.Quality), false));
    c->Value("Azimuth", sftString, tConvert::Azimuth(row.Azimuth));
    // The first laser angle is printed as the vertical angle and the second as the declination.
    c->Value("Vertical Angle", sftString, tConvert::Angle(row.LaserAngle1));
    c->Value("Slope Distance", sftString, tConvert::Length(row.SlopeDistance));
    c->Value("Declination", sftString, tConvert::Angle(row.LaserAngle2));
    Section("Laser Obs Section", std::move(c), 0);
}

void tRecomputeReportReporter::ReportPositionSolution(const tSurveyDataItem& item, const tPositionSolutionTbl& row)
{
    if (!active) return;
    auto c = NewCustomisation();
    c->Value("Coordinate ID", sftString, item.summaryText);
    c->Value("Hyper Link", sftString, TableAnchor(ttPositionSolution, row.PositionSolutionID));
    c->Value("Source", sftString, item.sourceDescription);
    OutputPointField(*c, "To Point", item.toPoint);
    c->Value("Latitude", sftString, tConvert::Latitude(row.Latitude));
    c->Value("Longitude", sftString, tConvert::Longitude(row.Longitude));
    c->Value("Quality Horiz", sftString, QualityIconName(static_cast<int>(row.Quality), false));
    c->Value("Ellipsoidal Height", sftString, tConvert::Height(row.EllipsoidHeight));
    Section("PS Section", std::move(c), 0);
}

// Splits a coordinate by source and writes one row for each group. With one source for everything
// there is a single full row; with three different sources there are three rows, each with its own
// part filled and the others blank. ReportLLHCoordinate works in the same way.
void tRecomputeReportReporter::ReportNEECoordinate(const tSurveyDataItem& item, const tNECoordinateTbl& row)
{
    if (!active) return;
    // The arguments must stay in the order horizontal, ellipsoid height, elevation, since the
    // flags of the groups are assigned by position.
    tSourceGroups groups(row.HorizSourceRefID, row.EllipsoidHeightSourceRefID, row.ElevationSourceRefID);
    for (int i = 0; i < groups.GetSize(); ++i)
        ReportNEESourceGroup(item, row, groups[i].horizontal, groups[i].height, groups[i].elevation,
                             groups[i].sourceDescription);
}

void tRecomputeReportReporter::ReportLLHCoordinate(const tSurveyDataItem& item, const tLLCoordinateTbl& row)
{
    if (!active) return;
    tSourceGroups groups(row.HorizSourceRefID, row.EllipsoidHeightSourceRefID, row.ElevationSourceRefID);
    for (int i = 0; i < groups.GetSize(); ++i)
        ReportLLHSourceGroup(item, row, groups[i].horizontal, groups[i].height, groups[i].elevation,
                             groups[i].sourceDescription);
}

namespace report_writer {

// The part that both coordinate rows share. Row must have the height, elevation and quality
// columns used below, and the callback sets the two horizontal values, which differ between grid
// and geographic rows. The flags h, v and e say which parts this group supplies.
template <class Row, class Horizontal>
void CoordinateRow(tRecomputeReportReporter& w, tMacroCustomization& c, const tSurveyDataItem& item, const Row& row,
                   const tString& anchor, int h, int v, int e, const tString& source, Horizontal horizontal)
{
    // Fills the text cells of parts that belong to another group; icon cells get the blank image
    // instead.
    const tString blankText("&nbsp;");
    // The ID appears in the row that holds the horizontal part, so a coordinate split over several
    // rows shows it once.
    c.Value("Coordinate ID", sftString, h ? item.summaryText : blankText);
    c.Value("Hyper Link", sftString, anchor);
    c.Value("To Point", sftString, item.toPoint.pointName);
    c.Value("Source", sftString, source);
    horizontal(c, h);
    c.Value("Quality Horiz", sftString,
            h ? w.QualityIconName(static_cast<int>(row.HorizontalQuality), false) : tString(kBlank));
    c.Value("Ellipsoidal Height", sftString, v ? tConvert::Height(row.EllipsoidHeight) : blankText);
    c.Value("Quality Height", sftString,
            v ? w.QualityIconName(static_cast<int>(row.EllipsoidHeightQuality), false) : tString(kBlank));
    c.Value("Elevation", sftString, e ? tConvert::Height(row.Elevation) : blankText);
    c.Value("Quality Elevation", sftString,
            e ? w.QualityIconName(static_cast<int>(row.ElevationQuality), false) : tString(kBlank));
    tRecomputeReportReporter::OutputPointField(c, "To Point", item.toPoint);
}

}  // namespace report_writer

void tRecomputeReportReporter::ReportNEESourceGroup(const tSurveyDataItem& item, const tNECoordinateTbl& row, int h,
                                                    int v, int e, tString source)
{
    if (!active) return;
    auto c = NewCustomisation();
    report_writer::CoordinateRow(*this, *c, item, row, TableAnchor(ttNECoordinate, row.NECoordinateID), h, v, e,
                                 source, [&row](tMacroCustomization& m, int on) {
                                     m.Value("Northing", sftString, on ? tConvert::Northing(row.Northing) : tString("&nbsp;"));
                                     m.Value("Easting", sftString, on ? tConvert::Easting(row.Easting) : tString("&nbsp;"));
                                 });
    Section("NEE Section", std::move(c), 1);
}

void tRecomputeReportReporter::ReportLLHSourceGroup(const tSurveyDataItem& item, const tLLCoordinateTbl& row, int h,
                                                    int v, int e, tString source)
{
    if (!active) return;
    auto c = NewCustomisation();
    report_writer::CoordinateRow(*this, *c, item, row, TableAnchor(ttLLCoordinate, row.LLCoordinateID), h, v, e,
                                 source, [&row](tMacroCustomization& m, int on) {
                                     m.Value("Latitude", sftString, on ? tConvert::Latitude(row.Latitude) : tString("&nbsp;"));
                                     m.Value("Longitude", sftString, on ? tConvert::Longitude(row.Longitude) : tString("&nbsp;"));
                                 });
    Section("LLH Section", std::move(c), 0);
}

void tRecomputeReportReporter::StartConventionalSection() { Section("Start Convertional Section"); }
void tRecomputeReportReporter::EndConventionalSection() { Section("End Convertional Section"); }
void tRecomputeReportReporter::StartREDSection() { Section("Start RED Section"); }
void tRecomputeReportReporter::EndREDSection() { Section("End RED Section"); }
void tRecomputeReportReporter::StartAzimuthSection() { Section("Start Azimuth Section"); }
void tRecomputeReportReporter::EndAzimuthSection() { Section("End Azimuth Section"); }
void tRecomputeReportReporter::StartLevelSection() { Section("Start Level Section"); }
void tRecomputeReportReporter::EndLevelSection() { Section("End Level Section"); }
void tRecomputeReportReporter::StartLaserSection() { Section("Start Laser Section"); }
void tRecomputeReportReporter::EndLaserSection() { Section("End Laser Section"); }
void tRecomputeReportReporter::StartNEESection() { Section("Start NEE Section", 1); }
void tRecomputeReportReporter::EndNEESection() { Section("End NEE Section"); }
void tRecomputeReportReporter::StartLLHSection() { Section("Start LLH Section"); }
void tRecomputeReportReporter::EndLLHSection() { Section("End LLH Section"); }
void tRecomputeReportReporter::StartPSSection() { Section("Start PS Section"); }
void tRecomputeReportReporter::EndPSSection() { Section("End PS Section"); }
void tRecomputeReportReporter::PointDataNotAvailable() { Section("PointDataNotAvailable"); }

// ---- icons, links

const std::vector<const char*>& tRecomputeReportReporter::IconFiles()
{
    static const std::vector<const char*> files = {
        "Blank.gif",      "Flag.gif",          "triangle.gif",     "ellipse.gif",       "tripod.gif",
        "globe.gif",      "question.gif",      "geoidtriangle.gif", "geoidellipse.gif", "geoidtripod.gif",
        "geoidglobe.gif", "geoidquestion.gif", "tstation.gif",     "laser.gif",         "red.gif",
        "azimuth.gif",    "satel.gif",         "croscirc.gif",     "possol.gif",        "hpossol.gif",
        "backgrnd.gif",   "clogos.gif",        "excl.gif",         "Sigma.Gif",         "level.Gif",
        "hlevel.Gif",     "htstation.gif",     "hlaser.gif",       "hred.gif",          "hsatel.gif",
        "hcroscirc.gif",  "hexcl.gif",         "empty.gif",        "hazimuth.gif"};
    return files;
}

// Chooses an icon for a quality from 0 to 4; a number outside that range gets the question mark,
// like 4. The geoid form needs both the caller's request and the project's geoid flag: quality 1
// gives geoidellipse.gif with both, and ellipse.gif otherwise.
tString tRecomputeReportReporter::QualityIconName(int quality, bool useGeoid) const
{
    static const char* const kPlain[] = {"triangle.gif", "ellipse.gif", "tripod.gif", "globe.gif", "question.gif"};
    static const char* const kGeoid[] = {"geoidtriangle.gif", "geoidellipse.gif", "geoidtripod.gif",
                                         "geoidglobe.gif", "geoidquestion.gif"};
    if (quality < 0 || quality > 4) return "question.gif";
    return (useGeoid && geoid) ? kGeoid[quality] : kPlain[quality];
}

// Two coordinate tables share one icon, and a table not listed gets excl.gif, so the result is a
// usable file name for a record of any type.
tString tRecomputeReportReporter::RecordIconName(tRecordHandle record)
{
    switch (record.TableType()) {
    case ttAzimuth: return "azimuth.gif";
    case ttLevelRun: return "level.Gif";
    case ttLaserObservation: return "laser.gif";
    case ttLLCoordinate:
    case ttNECoordinate: return "croscirc.gif";
    case ttPositionSolution: return "possol.gif";
    case ttReducedObservation: return "red.gif";
    case ttTerrestrialObservation: return "tstation.gif";
    case ttVector: return "satel.gif";
    default: return "excl.gif";
    }
}

// Sets the point's text under the given field and also returns it, so that FillErrorMessage can
// place the same link inside a message. An unlinked point gives its name alone, which may be
// empty.
tString tRecomputeReportReporter::OutputPointField(tMacroCustomization& customisation, const tString& field,
                                                   const tReportPointRef& point)
{
    // "&" first, so that a name shows as it stands and the text stays HTML.
    tString name = point.pointName.Replace("&", "&amp;");
    tMacroCustomization::RemoveHTMLCharacters(name);
    tString text;
    if (!point.linked) {
        text = name;
    } else {
        // The link target is the word Point followed by the id, for example #Point12 for id 12,
        // the same form that TableAnchor gives for the point table.
        const tString id = tConvert::Long(sftLong, point.pointId);
        text = "<a href=\"#Point" + id + "\">";
        // A point without a name shows its id, since a link with empty text would leave nothing to
        // click.
        if (name.IsEmpty()) text += id;
        text += name + "</a>";
    }
    customisation.Value(field, sftString, text, 1);
    return text;
}

// Builds the name by which rows and links refer to a record, a word for the table followed by the
// record's id: vector 15 gives Vector15. The word keeps equal ids from different listed tables
// apart. Links and rows both rely on it, so a changed prefix must change for both, and the one for
// points must also match OutputPointField.
tString tRecomputeReportReporter::TableAnchor(tTableType type, long recordId)
{
    const char* prefix = "Other";
    switch (type) {
    case ttAzimuth: prefix = "Azimuth"; break;
    case ttLevelRun: prefix = "Level"; break;
    case ttPoint: prefix = "Point"; break;
    case ttLaserObservation: prefix = "Laser"; break;
    case ttLLCoordinate: prefix = "LLCoordinate"; break;
    case ttNECoordinate: prefix = "NECoordinate"; break;
    case ttPositionSolution: prefix = "PositionSolution"; break;
    case ttReducedObservation: prefix = "Reduced"; break;
    case ttTerrestrialObservation: prefix = "Terrestrial"; break;
    case ttVector: prefix = "Vector"; break;
    default: break;
    }
    return tString(prefix) + tConvert::Long(sftLong, recordId);
}

// The same name built from a record handle, for methods that have a handle instead of a table row.
tString tRecomputeReportReporter::RecordAnchor(tRecordHandle record)
{
    return TableAnchor(record.TableType(), record.recordID);
}

// Finds the record and view that a component row refers to. Most records are their own target, but
// a vector is replaced by its point and observation pair, which has to be read from the vector's
// row.
void tRecomputeReportReporter::LinkTarget(tRecordHandle record, long& recordId, long& viewId)
{
    if (record.TableType() != ttVector) {
        recordId = record.recordID;
        viewId = record.viewID;
        return;
    }
    // Set before the lookup, so that both results are 0 when there is no client, no query or no
    // such row.
    recordId = 0;
    viewId = 0;
    KodrinClient* client = report_writer::Client();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    tVectorTbl row{};
    if (query && query->RowData(ttVector, record.recordID, &row)) {
        recordId = row.PointObsPairID;
        viewId = query->ViewIDFromTableType(ttPointObsPair);
    }
}

// A handle counts as null by its table type of 0; its record id is not looked at.
int tRecomputeReportReporter::IsNullHandle(tRecordHandle record) { return record.TableType() == 0 ? 1 : 0; }

// Tells whether a record's quality is shown as one icon. The four types listed show an icon for
// each part instead, and other types count as having one quality.
int tRecomputeReportReporter::HasOverallQuality(tRecordHandle record)
{
    switch (record.TableType()) {
    case ttAzimuth:
    case ttLLCoordinate:
    case ttNECoordinate:
    case ttPositionSolution: return 0;
    default: return 1;
    }
}

// Runs from the constructor, so the images are handed to the reporter before the first section is
// written.
void tRecomputeReportReporter::CopyReportIcons()
{
    if (!active) return;
    for (const char* file : IconFiles()) reporter->CopyIcon(file);
}

}  // namespace Recompute
