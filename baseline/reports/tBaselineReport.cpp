// The baseline report set: summary, body, index and frame pages.
#include "baseline/reports/tBaselineReport.h"

#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline/readers/tResultReaders.h"
#include "baseline/reports/tBaselineReportData.h"
#include "baseline/reports/tOccupationDetails.h"
#include "baseline/reports/tVectorQualityDetails.h"
#include "baseline/results/tProcessingQueries.h"
#include "baseline/styles/tNamedControls.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSolutionConverter.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tCogoError.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tQVXTimeZone.h"
#include "engine/base/tTime.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/db/tTableQuery.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/records/tRecordHandle.h"
#include "engine/units/tBasicConverters.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "base/graphics/tJpegFile.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/WaitCursor.h"

#include <cmath>
#include <filesystem>

// Bit mask of the body sections, read by Write: 0x01 summary, 0x02 components with standard errors
// and covariance, 0x04 occupations, 0x08 tracking, 0x10 CK quality, 0x20 residuals, 0x40
// processing style. 0x007F has all seven bits set. The main heading, index, report selector and
// frame page do not depend on it.
std::uint16_t gBaselineReportSections = 0x007F;

namespace baseline_report {

// Directory number shared by the pages, the pictures and the folder that FolderToEmpty checks.
// Changing it also changes which folder the summary empties.
constexpr int kLocation = 7;
// Field types given by number, one with each macro value. kText goes with values already formatted
// as strings; the quality and real types go with raw numbers.
constexpr auto kText = static_cast<tSurveyFieldTypes>(168);
constexpr auto kRatio = static_cast<tSurveyFieldTypes>(152);
constexpr auto kRefVar = static_cast<tSurveyFieldTypes>(153);
constexpr auto kRMS = static_cast<tSurveyFieldTypes>(154);
constexpr auto kWeek = static_cast<tSurveyFieldTypes>(66);
constexpr auto kReal = static_cast<tSurveyFieldTypes>(68);
constexpr auto kInteger = static_cast<tSurveyFieldTypes>(9);
constexpr double kSecondsPerWeek = 604800.0;
// The OLE date of the GPS epoch, 6 January 1980, and its seconds on the engine's time scale.
constexpr double kGPSEpochDate = 29226.0;
// 7310 days separate the two origins used here: the engine's scale starts at OLE date 21916, and
// 21916 + 7310 = 29226, the date above.
constexpr double kGPSEpochTime = 7310.0 * 86400.0;
// Marks a missing number. It is recognised by exact equality, so it has to be tested before any
// arithmetic is done on the value.
constexpr double kNull = 1e308;

// From here on, string resource numbers for LoadStr. FolderToEmpty replaces %1 in this first one
// with the folder's path.
constexpr unsigned kFolderNotUsable = 59230;
constexpr unsigned kReportCaption = 59231;
constexpr unsigned kYes = 59232;
constexpr unsigned kNo = 59233;
constexpr unsigned kMetData = 61291, kNoMetData = 61292, kNoObservedMetData = 59240;
constexpr unsigned kBroadcast = 61303, kPrecise = 61304;
constexpr unsigned kOTFSearch2 = 61307, kOTFSearch3 = 61308, kOTFSearchOther = 61309;
constexpr unsigned kLinear = 59234, kHigherOrder = 59235;
constexpr unsigned kSeveralPoints = 59243;  // not 50427: the data engine's field method text
constexpr unsigned kNoStyle = 61319;
constexpr unsigned kWGSColumn = 59236, kWGSLatitude = 59237, kWGSLongitude = 59238, kWGSHeight = 59239;
constexpr unsigned kNoFromTracking = 61297, kNoToTracking = 61298, kNoCombinedTracking = 61299;
constexpr unsigned kNoRDOP = 61300, kNoRMS = 61301, kNoResiduals = 61302;
// Stands in for a missing picture. It is copied into the picture folder each time before a page
// names it, so the bare name is enough as a link.
const char* const kNoImage = "NoTrack.Gif";

tString ImageFolder() { return tReporterBase::Directory(kLocation, 1); }

// The date and time converter of the project, copied so that its pattern can be set here.
class tTimeText {
public:
    tTimeText()
    {
        // A failure here must not stop the report. It leaves copy_ empty, and Text then returns
        // empty strings, so the pages are still written without their dates.
        try {
            // Uses the project's own converter for field type 82 when one is registered, and a
            // newly made one otherwise.
            if (const auto* registered = tTypeConversionLibrary::GetLibrary()->DateCvtr(static_cast<tSurveyFieldTypes>(82)))
                copy_.reset(registered->Clone());
            else
                copy_.reset(new tTypeConverter<double, tCOMDateTimeConverter>(static_cast<tSurveyFieldTypes>(82),
                                                                              new tCOMDateTimeConverter()));
        } catch (...) {
        }
    }
    // The OLE date in the pattern.
    tString Text(double date, const char* pattern) const
    {
        if (!copy_) return tString();
        tCOMConverterAbs<double>* component = copy_->Component();
        // The kind is checked before the static_cast below, because the library may hold another
        // converter for this type. In that case the text is empty.
        if (!component || !component->IsKindOf(kCvtDateTimeConverter)) return tString();
        auto* dates = static_cast<tCOMDateTimeConverter*>(component);
        dates->PutStandardFormat(-1);
        dates->PutFormat(pattern);
        tString text;
        dates->ToString(date, text);
        return text;
    }
    // The GPS epoch plus the seconds (null counts as 0).
    tString GPSText(double seconds, const char* pattern) const
    {
        // Seconds become days on the OLE scale: 129600 s is 1.5 days, so 29227.5, noon on 7
        // January 1980. No leap seconds or time zone are applied, so the text stays in GPS time.
        if (seconds == kNull) seconds = 0.0;
        return Text(kGPSEpochDate + seconds / 86400.0, pattern);
    }

private:
    // Owned by this object. Text changes its pattern on every call, even though Text is const, so
    // a pattern never carries over from one call to the next.
    std::unique_ptr<tTypedConverterBase<double>> copy_;
};

// The standard times and the occupation time to the hundredth of a second (the converter's
// fraction letter is 'f').
constexpr const char* kStandardTime = "yy/MM/dd, HH:mm:ss.ff";
// Has no date part. The epoch is a whole day number, so a duration added to it by GPSText shows up
// as the time of day alone.
constexpr const char* kDurationTime = "HH:mm:ss.ff";

// Splits seconds since the GPS epoch into a week number and the seconds within that week: 1000000
// s gives week 1 and 395200 s. The week is counted straight from the epoch and does not start
// again at any limit.
void Weeks(tMacroCustomization& values, const char* weeks, const char* seconds, double time)
{
    // Null has to go first, since 1e308 divided by the week length would not fit the cast to long
    // below.
    if (time == kNull) time = 0.0;
    // Rounding down rather than towards zero keeps the remainder from 0 up to a week even for a
    // negative time: -1 s is week -1, second 604799.
    const double w = std::floor(time / kSecondsPerWeek);
    values.Value(tString(weeks), kWeek, static_cast<long>(w));
    values.Value(tString(seconds), kReal, time - w * kSecondsPerWeek);
}

// True when the folder is inside the reports folder (below it, not the folder itself).
bool Inside(const std::filesystem::path& folder, const std::filesystem::path& root)
{
    // Compares whole path components, not characters, so /data/reports2 is not taken to lie in
    // /data/reports. The comparison is on the text of the paths alone, so the caller must
    // normalise both first or a ".." would be compared as a name.
    auto f = folder.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++f) {
        if (r->empty()) continue;
        if (f == folder.end() || *f != *r) return false;
    }
    // Something must be left over after the root's components. A trailing separator leaves only an
    // empty component, which does not count: /r/ is not inside /r, but /r/7 is.
    for (; f != folder.end(); ++f)
        if (!f->empty()) return true;
    return false;
}

}  // namespace baseline_report

// ---- tBaselineReport ----

tBaselineReport::tBaselineReport(const FerrixSolution* solution) : solution_(solution) {}

// Defined here, where tBaselineReportData is a complete type, as data_ needs in order to delete
// it.
tBaselineReport::~tBaselineReport() = default;

// Null until Write has built data_, and possibly afterwards when that end has no occupation, so
// callers must accept a null. PointName turns it into an empty name.
const tOccupationDetails* tBaselineReport::FromOccupation() const { return data_ ? data_->fromOccupation : nullptr; }
const tOccupationDetails* tBaselineReport::ToOccupation() const { return data_ ? data_->toOccupation : nullptr; }

// Each section gets a fresh set, so no value left from an earlier section can appear in a later
// one. The summary's table lines use the same scope through this method.
std::unique_ptr<tMacroCustomization> tBaselineReport::Values()
{
    auto values = std::make_unique<tMacroCustomization>();
    values->Scope(tString("$Baseline"));
    return values;
}

tString tBaselineReport::PointName(const tOccupationDetails* occupation)
{
    return occupation ? occupation->PointName() : tString();
}

tString tBaselineReport::SlopeDistanceText() const
{
    return data_ && data_->vectorQuality ? tConvert::Length(data_->vectorQuality->SlopeDistance()) : tString();
}

tString tBaselineReport::SolutionTypeText() const
{
    if (!data_) return tString();
    return tSolutionConverter::Description(SolutionTypeOfCode(data_->solutionType),
                                           SolutionFrequencyOfCode(data_->frequency));
}

// Gives 0 when the solution has no rows. Write takes the baseline's name from this pair and the
// report selector writes it as the handle, so both refer to the same record.
std::int32_t tBaselineReport::PairOfFirstVector() const
{
    if (!solution_ || solution_->rowCount < 1 || !solution_->rows) return 0;
    return VectorPairID(solution_->rows[0].zero);
}

void tBaselineReport::Write()
{
    // Has to come first, as the section writers read data_. solution_ is dereferenced untested, so
    // Write needs a non-null solution; ReportBaselineSolutions skips the null ones.
    data_ = std::make_unique<tBaselineReportData>(*solution_);
    const std::int32_t pair = PairOfFirstVector();
    tPacketUtility utility;
    // The stem of all the file names of this baseline. For a name X they are X.html,
    // ContentsX.html, FrameX.html and pictures such as XFSumm.jpg.
    name_ = utility.RecordHandleSummary(tRecordHandle(static_cast<tTableType>(52), pair));
    pageFile_ = name_ + ".html";
    // Without a report folder that may be emptied the summary writes nothing and says why; the
    // baseline's pages are not written either.
    tString why;
    if (tBaselineSummaryReport::FolderToEmpty(why).IsEmpty()) return;
    body_.InitReport(tReporterBase::PrependTemplateDir(tString("Baseline.html")), pageFile_, baseline_report::kLocation,
                     0, 0, tString("report header"), 0, nullptr, tString());
    // Replaces the bare name by the one the reporter opened, before any section is written.
    // PictureLink compares the page's folder with the picture's, and with no folder in the page's
    // name it would write full paths.
    pageFile_ = body_.OutputFileName();
    // The index must be open before the sections, because each section writer adds its own index
    // entry as it goes. That also keeps the entries in the order of the body.
    WriteIndexPage();
    WriteMainHeading();

    const std::uint16_t sections = gBaselineReportSections;
    if (sections & 0x01) WriteSummarySection();
    // Without vector details all three are left out. WriteComponentsSection dereferences
    // vectorQuality untested and relies on this condition.
    if ((sections & 0x02) && data_->vectorQuality) {
        WriteComponentsSection();
        WriteStandardErrors();
        WriteCovariance();
    }
    if (sections & 0x04) WriteOccupations();
    if (sections & 0x08) WriteTrackingSummary();
    // Residuals come before CK quality on the page although their bit is the higher one. The order
    // of these calls, not of the bits, sets the page order.
    if (sections & 0x20) WriteResiduals();
    if (sections & 0x10) WriteCKQuality();
    // WriteProcessingStyle writes a section itself and returns false when the style has no name;
    // the detail sections are then left out. It must stay behind the bit test, or it would write
    // even with the section switched off.
    if ((sections & 0x40) && WriteProcessingStyle()) {
        WriteStaticStyle();
        WriteKinematicStyle();
        WriteGlobalStyle();
        WriteQualityStyle();
        WriteTropoStyle();
        WriteIonoStyle();
        WriteEventsStyle();
        WriteOTFStyle();
    }

    // Index and body are both closed before the frame page is written and shown, so the frame
    // never opens on half-written pages.
    WriteReportSelector();
    body_.End();
    WriteFramePage();
}

// The index page must be open: valid between WriteIndexPage and WriteReportSelector. The entry
// carries the baseline's name, which is also the stem of the body page's file name.
void tBaselineReport::WriteIndexEntry(const tString& section)
{
    auto values = Values();
    values->Value(tString("Baseline Name"), baseline_report::kText, name_);
    index_.OutputSection(section, values.get());
}

void tBaselineReport::WriteIndexPage()
{
    index_.InitReport(tReporterBase::PrependTemplateDir(tString("BaseIndex.html")), tString("Contents") + name_ + ".html",
                      baseline_report::kLocation, 0, 0, tString("report header"), 0, nullptr, tString());
    WriteIndexEntry(tString("Index Back"));
}

// Writes the last section of the index and closes it, so no WriteIndexEntry may follow.
void tBaselineReport::WriteReportSelector()
{
    using namespace baseline_report;
    auto values = Values();
    // The page gets the table's id, looked up from type 52, not the type number itself. With the
    // pair's handle it identifies the record that the baseline is named after.
    const long table = tTableQuery::TableIDFromTableType(static_cast<tTableType>(52));
    values->Value(tString("Table"), kText, tConvert::Long(kInteger, table));
    values->Value(tString("Handle"), kText, tConvert::Long(kInteger, PairOfFirstVector()));
    index_.OutputSection(tString("Report Selector"), values.get());
    index_.End();
}

void tBaselineReport::WriteFramePage()
{
    tReporterHTML frame;
    frame.InitReport(tReporterBase::PrependTemplateDir(tString("Baseframe.html")), tString("Frame") + name_ + ".html",
                     baseline_report::kLocation, 0, 0, tString("report header"), 0, nullptr, tString());
    // Kept for the summary: AddBaseline reads it through FramePage, and Finish opens it when there
    // was only one baseline.
    framePage_ = frame.OutputFileName();
    auto values = Values();
    values->Value(tString("Baseline Name"), baseline_report::kText, name_);
    frame.OutputSection(tString("report body"), values.get());
    frame.End();
    frame.Show();
}

void tBaselineReport::WriteMainHeading()
{
    using baseline_report::kText;
    auto values = Values();
    values->Value(tString("Baseline Name"), kText, name_);
    values->Value(tString("Baseline From Name"), kText, PointName(FromOccupation()));
    values->Value(tString("Baseline To Name"), kText, PointName(ToOccupation()));
    body_.OutputSection(tString("Main Heading"), values.get());
}

// Colour of a quality figure by filter type: 0 RMS, 1 ratio, 2 reference variance.
tString tBaselineReport::QualityColour(int filterType) const
{
    if (!data_) return tString("black");
    // Rejection is tested before flagging, so a value that is both shows red, not orange.
    if (data_->IsRejected(filterType)) return tString("red");
    if (data_->IsFlagged(filterType)) return tString("#CE5C00");
    return tString("black");
}

void tBaselineReport::WriteSummarySection()
{
    using namespace baseline_report;
    WriteIndexEntry(tString("Index Summary"));
    const tTimeText times;
    const tBaselineReportData& d = *data_;
    auto values = Values();

    // A missing run time counts as 0 and so prints as the GPS epoch, moved to local time.
    const double run = d.runTime == kNull ? 0.0 : d.runTime;
    // Puts the run time on the engine's scale, which starts 7310 days before the GPS epoch, then
    // moves it to the project's time zone. Unlike the start and stop times below, this date is
    // local.
    const tTime local = tQVXTimeZone().FromUniversalTime(tTime(kGPSEpochTime + run));
    // 21916 turns the engine's days into an OLE date. With a run time of 0 and no zone shift this
    // is 21916 + 7310 = 29226, the GPS epoch again.
    values->Value(tString("Baseline Date"), kText,
                  times.Text(21916.0 + local.Seconds() / 86400.0, "dddd, MMM dd, yyyy hh:mm:sstt"));
    values->Value(tString("Baseline Solution Type"), kText, SolutionTypeText());
    values->Value(tString("Baseline Solution Acceptablity"), kText, d.AcceptanceText(-1));
    values->Value(tString("Baseline Ephemeris"), kText, EphemerisText(d.ephemerisIndicator));
    values->Value(tString("Baseline Met Data"), kText, MetDataText());
    // Without vector details (a solution of several vectors) the distance is empty, not missing.
    values->Value(tString("Baseline Slope Distance"), kText, SlopeDistanceText());
    values->Value(tString("Baseline Elevation Mask"), kText,
                  tConvert::Long(kInteger, static_cast<long>(d.style->GeneralControl().ElevationMask())));
    values->Value(tString("Baseline Variance Ratio"), kRatio, d.ratio);
    values->Value(tString("Baseline Reference Variance"), kRefVar, d.referenceVariance);
    values->Value(tString("Baseline RMS"), kRMS, d.rms);
    values->Value(tString("Baseline Variance Ratio Color"), kText, QualityColour(1));
    values->Value(tString("Baseline Reference Variance Color"), kText, QualityColour(2));
    values->Value(tString("Baseline RMS Color"), kText, QualityColour(0));
    values->Value(tString("Baseline H Precision"), kText, tConvert::Length(d.horizontalPrecision));
    values->Value(tString("Baseline V Precision"), kText, tConvert::Length(d.verticalPrecision));
    values->Value(tString("Baseline Start Time Standard"), kText, times.GPSText(d.startTime, kStandardTime));
    Weeks(*values, "Baseline Start Time Weeks", "Baseline Start Time Seconds", d.startTime);
    values->Value(tString("Baseline Stop Time Standard"), kText, times.GPSText(d.stopTime, kStandardTime));
    Weeks(*values, "Baseline Stop Time Weeks", "Baseline Stop Time Seconds", d.stopTime);
    // Nulls are cleared before subtracting, since a missing start would otherwise give about
    // -1e308, which the null test in GPSText does not recognise.
    const double start = d.startTime == kNull ? 0.0 : d.startTime, stop = d.stopTime == kNull ? 0.0 : d.stopTime;
    // Start 1000 and stop 6400 give 5400 s, a sixteenth of a day after the epoch, printed as
    // 01:30:00.00.
    values->Value(tString("Baseline Occupation Time"), kText, times.GPSText(stop - start, kDurationTime));
    body_.OutputSection(tString("Baseline Summary"), values.get());
}

void tBaselineReport::WriteComponentsSection()
{
    using namespace baseline_report;
    WriteIndexEntry(tString("Index Components"));
    const tVectorQualityDetails& q = *data_->vectorQuality;
    auto values = Values();
    const auto set = [&](const char* name, const tString& text) { values->Value(tString(name), kText, text); };
    if (const tOccupationDetails* from = FromOccupation()) set("From Name", from->PointName());
    // Solution kind 0 runs to more than one point, so a fixed text replaces the far point's name.
    // WriteOccupations makes the same choice and has to stay in step.
    if (const tOccupationDetails* to = ToOccupation())
        set("To Name", data_->solutionKind == 0 ? tString(LoadStr(kSeveralPoints)) : to->PointName());

    // Grid values are in the order northing, easting, elevation; the local and WGS ones are
    // latitude, longitude, height. The indexes below depend on that.
    const auto fromGrid = q.FromNEE(), toGrid = q.ToNEE();
    const auto fromLocal = q.FromLocalLLH(), toLocal = q.ToLocalLLH();
    set("From Northing", tConvert::Northing(fromGrid[0]));
    set("From Lat", tConvert::Latitude(fromLocal[0]));

    const tDisplaySettings* display = tDisplaySettings::Global();
    // Display type 1 shows earth-centred X, Y and Z; any other type, or no display settings at
    // all, shows WGS latitude, longitude and height. Both branches fill the same value names,
    // labels included, so one template section serves both.
    const bool cartesian = display && static_cast<int>(display->WGSDisplayType()) == 1;
    if (cartesian) {
        set("Column 3 Label", tString("XYZ"));
        set("Column 3 X", tString("X"));
        set("Column 3 Y", tString("Y"));
        set("Column 3 Z", tString("Z"));
        const auto f = q.FromECEF(), t = q.ToECEF();
        set("From X", tConvert::CoordinateDelta(f[0]));
        set("From Y", tConvert::CoordinateDelta(f[1]));
        set("From Z", tConvert::CoordinateDelta(f[2]));
        set("To X", tConvert::CoordinateDelta(t[0]));
        set("To Y", tConvert::CoordinateDelta(t[1]));
        set("To Z", tConvert::CoordinateDelta(t[2]));
    } else {
        set("Column 3 Label", tString(LoadStr(kWGSColumn)));
        set("Column 3 X", tString(LoadStr(kWGSLatitude)));
        set("Column 3 Y", tString(LoadStr(kWGSLongitude)));
        set("Column 3 Z", tString(LoadStr(kWGSHeight)));
        const auto f = q.FromWGS(), t = q.ToWGS();
        set("From X", tConvert::Latitude(f[0]));
        set("From Y", tConvert::Longitude(f[1]));
        set("From Z", tConvert::Height(f[2]));
        set("To X", tConvert::Latitude(t[0]));
        set("To Y", tConvert::Longitude(t[1]));
        set("To Z", tConvert::Height(t[2]));
    }
    set("From Easting", tConvert::Easting(fromGrid[1]));
    set("From Long", tConvert::Longitude(fromLocal[1]));
    set("From Elev", tConvert::Height(fromGrid[2]));
    set("From Height", tConvert::Height(fromLocal[2]));
    set("To Northing", tConvert::Northing(toGrid[0]));
    set("To Lat", tConvert::Latitude(toLocal[0]));
    set("To Easting", tConvert::Easting(toGrid[1]));
    set("To Long", tConvert::Longitude(toLocal[1]));
    set("To Elev", tConvert::Height(toGrid[2]));
    set("To Height", tConvert::Height(toLocal[2]));
    set("Delta Northing", tConvert::CoordinateDelta(q.NorthingDifference()));
    // The azimuth converter takes directions (counter-clockwise from east) and shows them as
    // azimuths; the details give azimuths.
    const auto direction = [](double azimuth) {
        // North, azimuth 0, becomes 90 degrees and east, azimuth 90, becomes 0. Azimuth 180 gives
        // -90, which NormaliseAngle brings into its range. Null is passed on as it is, because
        // after the subtraction the converter could not recognise it.
        return azimuth == kNullDouble ? kNullDouble : NormaliseAngle(M_PI / 2 - azimuth);
    };
    set("Fwd Azimuth", tConvert::Azimuth(direction(q.forwardAzimuth)));
    set("Delta X", tConvert::CoordinateDelta(q.dX));
    set("Delta Easting", tConvert::CoordinateDelta(q.EastingDifference()));
    set("Ell Distance", tConvert::Length(q.ellipsoidDistance));
    set("Delta Y", tConvert::CoordinateDelta(q.dY));
    set("Delta Elev", tConvert::ElevationDelta(q.ElevationDifference()));
    set("Delta Height", tConvert::ElevationDelta(q.heightDifference));
    set("Delta Z", tConvert::CoordinateDelta(q.dZ));
    body_.OutputSection(tString("Baseline Components"), values.get(), nullptr, 1);
}

void tBaselineReport::WriteStandardErrors()
{
    using namespace baseline_report;
    auto values = Values();
    if (const tVectorQualityDetails* q = data_ ? data_->vectorQuality : nullptr) {
        const auto length = [&](const char* name, double v) { values->Value(tString(name), kText, tConvert::Length(v)); };
        length("Sigma Northing", q->sigmaNorthing);
        // An angle, so it goes in as a plain number; the lengths around it are formatted by
        // tConvert::Length.
        values->Value(tString("Sigma Fwd Azimuth"), kReal, q->sigmaAzimuth);
        length("Sigma X", q->sigmaX);
        length("Sigma Easting", q->sigmaEasting);
        length("Sigma Ell Distance", q->sigmaEllipsoidDistance);
        length("Sigma Y", q->sigmaY);
        length("Sigma Elevation", q->sigmaElevation);
        length("Sigma Height", q->sigmaHeight);
        length("Sigma Z", q->sigmaZ);
    }
    body_.OutputSection(tString("Baseline Standard Errors"), values.get(), nullptr, 1);
}

void tBaselineReport::WriteCovariance()
{
    using namespace baseline_report;
    auto values = Values();
    const tDisplaySettings* display = tDisplaySettings::Global();
    // How many display units make one of unit 0, or 1 when there are no display settings, which
    // leaves the covariances as they are.
    const double f = display ? tLengthConverter::UnitToUnit(1.0, static_cast<tLengthUnits>(0), display->LengthUnits()) : 1.0;
    // Covariances are squared lengths, so the factor applies twice. With a factor of 1000, an
    // element of 0.000004 becomes 4.
    const double f2 = f * f;
    if (const tVectorQualityDetails* q = data_ ? data_->vectorQuality : nullptr) {
        const auto element = [&](const char* name, double v) {
            // Null is not scaled: the product would be infinity or an ordinary-looking number, and
            // no longer count as missing.
            values->Value(tString(name), kReal, v == kNull ? kNull : v * f2);
        };
        element("Aposteriori XX", q->covarianceXX);
        // The lower triangle is filled row by row. The matrix is symmetric, so YX is the stored
        // XY, and ZX and ZY below are XZ and YZ.
        element("Aposteriori YX", q->covarianceXY);
        element("Aposteriori YY", q->covarianceYY);
        element("Aposteriori ZX", q->covarianceXZ);
        element("Aposteriori ZY", q->covarianceYZ);
        element("Aposteriori ZZ", q->covarianceZZ);
    }
    body_.OutputSection(tString("Aposteriori Covariance Matrix"), values.get());
}

void tBaselineReport::WriteOccupations()
{
    using baseline_report::kText;
    WriteIndexEntry(tString("Index Occupations"));
    auto values = Values();
    // A missing end writes its values empty, so the page shows no field codes.
    const auto end = [&](const tOccupationDetails* o, const char* prefix, bool withName) {
        // The prefix and a name with a leading space make the value name: "From" and " dat File"
        // give "From dat File". Keep the space when adding a name.
        const std::string p(prefix);
        const auto text = [&](const char* name, const tString& value) {
            values->Value(tString((p + name).c_str()), kText, value);
        };
        if (withName) text(" Name", o ? o->PointName() : tString());
        text(" dat File", o ? o->DataFile() : tString());
        text(" Receiver Type", o ? o->ReceiverType() : tString());
        text(" Receiver SN", o ? o->ReceiverSerial() : tString());
        text(" Antenna Type", o ? o->AntennaType() : tString());
        text(" Antenna Measurement Type", o ? o->HeightMethod() : tString());
        text(" Antenna Measured", o ? tConvert::Length(o->MeasuredHeight()) : tString());
        text(" Antenna APC", o ? tConvert::Length(o->CorrectedHeight()) : tString());
    };
    end(FromOccupation(), "From", true);
    const bool kinematic = data_ && data_->solutionKind == 0;
    if (kinematic) values->Value(tString("To Name"), kText, LoadStr(baseline_report::kSeveralPoints));
    // For a kinematic solution the name is left out here, so that the occupation's own name does
    // not replace the text set just above.
    end(ToOccupation(), "To", !kinematic);
    body_.OutputSection(tString("Occupations Section"), values.get());
}

void tBaselineReport::ImageSlot(tMacroCustomization& values, const CBitmap* bitmap, const char* suffix,
                                const char* valueName, const char* textName, unsigned textID) const
{
    using namespace baseline_report;
    // Fills both values of a slot in either case, the picture and the words, so no slot is left
    // without a value. name_ must already be set, as it begins the picture's file name.
    const tString folder = ImageFolder();
    tString value;
    if (bitmap) {
        const tString path = tOSFile::Join(folder, name_ + suffix);
        // The cast is needed because SaveBitmap takes a non-const reference. The bitmap is only
        // borrowed from the report data and is not released here.
        tJpegFile::SaveBitmap(path.GetString(), *const_cast<CBitmap*>(bitmap));
        value = PictureLink(path);
        values.Value(tString(textName), kText, tString());  // a picture needs no words
    } else {
        tReporterBase::CopyIcon(tString(kNoImage), folder);
        value = tString(kNoImage);
        values.Value(tString(textName), kText, LoadStr(textID));
    }
    values.Value(tString(valueName), kText, value);
}

void tBaselineReport::WriteTrackingSummary()
{
    using namespace baseline_report;
    WriteIndexEntry(tString("Index Tracking"));
    auto values = Values();
    // The suffixes must differ from each other and from those of the other sections. All pictures
    // of a baseline share one folder and the same stem, so an equal suffix would overwrite a file.
    ImageSlot(*values, data_->fromTrackingImage, "FSumm.jpg", "From Summary", "From Summary Text", kNoFromTracking);
    ImageSlot(*values, data_->toTrackingImage, "TSumm.jpg", "To Summary", "To Summary Text", kNoToTracking);
    ImageSlot(*values, data_->combinedTrackingImage, "CSumm.jpg", "Combined Summary", "Combined Summary Text",
              kNoCombinedTracking);
    body_.OutputSection(tString("Tracking Summary Section"), values.get());
}

void tBaselineReport::WriteCKQuality()
{
    using namespace baseline_report;
    // A single vector row has no code kinematic quality: no entry, no section, no file.
    if (!solution_ || solution_->rowCount < 2) return;
    WriteIndexEntry(tString("CK Quality Index"));
    auto values = Values();
    ImageSlot(*values, data_->rdopImage, "rdop.jpg", "RDOP Plot", "RDOP Text", kNoRDOP);
    ImageSlot(*values, data_->rmsImage, "rms.jpg", "RMS Plot", "RMS Text", kNoRMS);
    body_.OutputSection(tString("CK Quality Sect"), values.get());
}

void tBaselineReport::WriteResiduals()
{
    using namespace baseline_report;
    WriteIndexEntry(tString("Index Residuals"));
    auto section = Values();
    body_.OutputSection(tString("Residuals Section Start"), section.get());
    const tString folder = ImageFolder();
    if (data_->residualImages && !data_->residualImages->empty()) {
        for (std::size_t i = 0; i < data_->residualImages->size(); ++i) {
            // A new set for each picture, written out at once, so the template's item section
            // repeats as often as there are images. The files are numbered from 0: XR0.jpg,
            // XR1.jpg and so on.
            auto item = Values();
            const tString path =
                tOSFile::Join(folder, name_ + "R" + tConvert::Long(kInteger, static_cast<long>(i)) + ".jpg");
            tJpegFile::SaveBitmap(path.GetString(), *(*data_->residualImages)[i]);
            item->Value(tString("Residual Item"), kText, PictureLink(path));
            item->Value(tString("Residual Text"), kText, tString());
            body_.OutputSection(tString("Residuals Section Item"), item.get());
        }
        return;
    }
    tReporterBase::CopyIcon(tString(kNoImage), folder);
    section->Value(tString("Residual Item"), kText, tString(kNoImage));
    section->Value(tString("Residual Text"), kText, LoadStr(kNoResiduals));
    body_.OutputSection(tString("Residuals Section Item"), section.get());
}

namespace baseline_report {

tString Number(long value) { return tConvert::Long(kInteger, value); }
// Turns a null from one of the engine's name functions into an empty text.
tString EngineText(const char* text) { return tString(text ? text : ""); }

}  // namespace baseline_report

// The result tells Write whether the style's detail sections follow.
bool tBaselineReport::WriteProcessingStyle()
{
    using namespace baseline_report;
    auto values = Values();
    const tNamedControls& style = *data_->style;
    // An empty name is what marks a missing style. The style object itself is still there, and the
    // summary section reads its elevation mask in any case.
    if (style.Name().IsEmpty()) {
        WriteIndexEntry(tString("Index NoStyle"));
        tReporterBase::CopyIcon(tString(kNoImage), ImageFolder());
        values->Value(tString("Processing Style Text"), kText, LoadStr(kNoStyle));
        values->Value(tString("Processing Style"), kText, tString(kNoImage));
        body_.OutputSection(tString("No Processing Style Section"), values.get());
        return false;
    }
    WriteIndexEntry(tString("Index Style"));
    values->Value(tString("Processing Style Name"), kText, style.Name());
    values->Value(tString("Elevation Mask"), kText, Number(style.GeneralControl().ElevationMask()));
    values->Value(tString("Ephemeris"), kText, EphemerisText(static_cast<int>(style.GeneralControl().Ephemeris())));
    values->Value(tString("Solution Type"), kText,
                  EngineText(ferrix_FinalSolutionName(static_cast<int>(style.FinalSolnControl().Type()))));
    body_.OutputSection(tString("Processing Style Section"), values.get());
    return true;
}

// Like the other detail writers down to WriteOTFStyle, this runs only after WriteProcessingStyle
// returned true, and it reads data_ and its style untested.
void tBaselineReport::WriteStaticStyle()
{
    using namespace baseline_report;
    const tFerrixStaticCtrl& c = data_->style->StaticControl();
    auto values = Values();
    values->Value(tString("Static Obs Time"), kText, Number(static_cast<long>(c.MinOccupationTime())));
    values->Value(tString("Static Broadcast E"), kText, Number(c.BroadcastFixedBLCutoff()));
    values->Value(tString("Static Precise E"), kText, Number(c.PreciseFixedBLCutoff()));
    body_.OutputSection(tString("Processing Static Section"), values.get());
}

void tBaselineReport::WriteKinematicStyle()
{
    using namespace baseline_report;
    const tFerrixKinematicCtrl& c = data_->style->KinematicControl();
    auto values = Values();
    values->Value(tString("Min Ref Obs Time"), kText, Number(c.MinRefObservationTime()));
    values->Value(tString("Min Static Obs Time"), kText, Number(c.MinStaticInitTime()));
    values->Value(tString("Min Known Point Ratio"), kReal, c.FixedBLRejectionRatio());
    values->Value(tString("Min OTF time"), kText, Number(c.MinOTFProcessTime()));
    body_.OutputSection(tString("Processing Kinematic Section"), values.get());
}

void tBaselineReport::WriteGlobalStyle()
{
    using namespace baseline_report;
    const tNamedControls& style = *data_->style;
    const tFerrixGeneralCtrl& c = style.GeneralControl();
    auto values = Values();
    values->Value(tString("Frequency Type"), kText, EngineText(ferrix_FinalFrequencyName(style.FinalSolnControl().Band())));
    values->Value(tString("Max Cycle Slip"), kText, Number(c.MaxFixableCycleSlip()));
    values->Value(tString("Max Static Iteration"), kText, Number(c.Iterations()));
    values->Value(tString("Max Int Search Time"), kText, Number(static_cast<long>(c.SearchTimeLimit())));
    // Called on the class, not on c, so this text does not come from the style being reported.
    values->Value(tString("Antenna Model"), kText, tFerrixGeneralCtrl::AntennaModel());
    body_.OutputSection(tString("Processing Global Section"), values.get());
}

void tBaselineReport::WriteQualityStyle()
{
    using namespace baseline_report;
    const tFerrixSolutionFilters& filters = data_->style->SolutionFilters();
    auto values = Values();
    // The order must match the filter type numbers, since the index is passed on as the type.
    // Types 3 and 4, RDOP and solution type, test nothing and have no levels to show.
    const char* const kinds[3] = {"RMS", "Ratio", "Ref"};
    for (int type = 0; type < 3; ++type)
        for (int frequency = 0; frequency < 2; ++frequency) {
            // Frequency 0 holds the single-frequency levels and 1 the dual ones. Type 1 with
            // frequency 1 fills "Ratio Dual Flag" and "Ratio Dual Fail".
            const std::string stem = std::string(kinds[type]) + (frequency == 0 ? " Single" : " Dual");
            values->Value(tString((stem + " Flag").c_str()), kReal, filters.FilterFlag(frequency, type));
            values->Value(tString((stem + " Fail").c_str()), kReal, filters.FilterReject(frequency, type));
        }
    values->Value(tString("Edit Multiplier"), kReal, data_->style->QualityControl().ObsEditMultiplier());
    body_.OutputSection(tString("Quality Style Section"), values.get());
}

void tBaselineReport::WriteTropoStyle()
{
    using namespace baseline_report;
    const tFerrixTropoCtrl& c = data_->style->TropoControl();
    auto values = Values();
    values->Value(tString("Tropo Model"), kText, EngineText(ferrix_TropoModelName(static_cast<int>(c.Model()))));
    // Whole-number division from seconds to hours: 7200 gives 2, and a remainder is dropped. It is
    // the one style setting converted before it is shown.
    values->Value(tString("Tropo Delay"), kText, Number(static_cast<long>(c.EstimatedZDelayInterval() / 3600u)));
    values->Value(tString("Tropo Met Data"), kText, YesNoText(c.UseObservedMets() ? 1 : 0));
    body_.OutputSection(tString("Tropo Style Section"), values.get());
}

void tBaselineReport::WriteIonoStyle()
{
    using namespace baseline_report;
    const tFerrixIonoCtrl& c = data_->style->IonoControl();
    auto values = Values();
    // The correction setting is reduced to yes or no: 0 prints as no and any other value as yes.
    values->Value(tString("Iono Ambiguity"), kText, YesNoText(static_cast<int>(c.AmbCorrection())));
    values->Value(tString("Iono Ambiguity Baseline Length"), kText, Number(c.AmbApplicationThreshold()));
    values->Value(tString("Iono Final Pass"), kText, YesNoText(static_cast<int>(c.FinalCorrection())));
    values->Value(tString("Final Baseline Length"), kText, Number(c.FinalApplicationThreshold()));
    body_.OutputSection(tString("Iono Style Section"), values.get());
}

void tBaselineReport::WriteEventsStyle()
{
    using namespace baseline_report;
    const tFerrixEventCtrl& c = data_->style->EventControl();
    auto values = Values();
    values->Value(tString("Events Interpolation"), kText, InterpolationText(static_cast<int>(c.FitOrder())));
    values->Value(tString("Event Number of Points"), kText, Number(c.nPointsToFit()));
    values->Value(tString("Event Max Missed Epochs"), kText, Number(c.MaxAllowMissingEpochs()));
    values->Value(tString("Event Time Offset"), kText, Number(c.TimeAdjustment()));
    body_.OutputSection(tString("Events Style Section"), values.get());
}

void tBaselineReport::WriteOTFStyle()
{
    using namespace baseline_report;
    auto values = Values();
    values->Value(tString("OTF Search Method"), kText,
                  OTFSearchText(static_cast<int>(data_->style->OTFSearchControl().Method())));
    body_.OutputSection(tString("OTF Style Section"), values.get());
}

tString tBaselineReport::MetDataText() const
{
    using namespace baseline_report;
    if (!data_) return tString();
    // Met data in the solution decides first; what the style asked for matters only when there was
    // none.
    if (data_->metData) return tString(LoadStr(kMetData));
    // The style asked for the observed values and the observation files had none.
    if (data_->style && data_->style->TropoControl().UseObservedMets()) return tString(LoadStr(kNoObservedMetData));
    return tString(LoadStr(kNoMetData));
}

tString tBaselineReport::PictureLink(const tString& file) const
{
    // The page names its pictures beside it by their names alone, so that it shows them wherever
    // the project's folder is copied or moved to.
    namespace fs = std::filesystem;
    const fs::path page(pageFile_.GetString()), picture(file.GetString());
    // Both folders are normalised before comparing, so /p/rep/./XR0.jpg beside /p/rep/X.html is
    // written as XR0.jpg. A picture in another folder, or a page name without a folder, keeps the
    // full path.
    if (page.has_parent_path() && picture.parent_path().lexically_normal() == page.parent_path().lexically_normal())
        return tString(picture.filename().string().c_str());
    return file;
}

tString tBaselineReport::EphemerisText(int flag)
{
    // Serves both the solution's indicator and the style's setting, so the two must use the same
    // numbering: 0 is broadcast, anything else precise.
    return tString(LoadStr(flag == 0 ? baseline_report::kBroadcast : baseline_report::kPrecise));
}

tString tBaselineReport::YesNoText(int flag) { return tString(LoadStr(flag ? baseline_report::kYes : baseline_report::kNo)); }

tString tBaselineReport::OTFSearchText(int method)
{
    using namespace baseline_report;
    return tString(LoadStr(method == 2 ? kOTFSearch2 : method == 3 ? kOTFSearch3 : kOTFSearchOther));
}

tString tBaselineReport::InterpolationText(int order)
{
    // Order 1 is linear; every other value takes the higher-order text.
    return tString(LoadStr(order == 1 ? baseline_report::kLinear : baseline_report::kHigherOrder));
}

// ---- tBaselineSummaryReport ----

tString tBaselineSummaryReport::FolderToEmpty(tString& why)
{
    namespace fs = std::filesystem;
    // Only decides and deletes nothing, so Write can ask the same question as the constructor. An
    // empty result means no, and why then holds the message; on success why is left as it was.
    const tString root = tReporterBase::ReportsDirectory();
    const tString folder = tReporterBase::Directory(baseline_report::kLocation, 0);
    // Normalised before the tests, so that a ".." in either path is resolved and cannot make a
    // folder outside the root look as if it were inside.
    const fs::path rootPath = fs::path(root.GetString()).lexically_normal();
    const fs::path folderPath = fs::path(folder.GetString()).lexically_normal();
    // The result will be deleted, so both paths must be present and absolute. A root that is just
    // a drive or "/" has an empty relative path and is refused, since every folder on it would
    // count as inside. The folder must then lie strictly below the root.
    if (root.IsEmpty() || folder.IsEmpty() || !rootPath.is_absolute() || !folderPath.is_absolute() ||
        rootPath.relative_path().empty() ||
        !baseline_report::Inside(folderPath, rootPath)) {
        why = tString(LoadStr(baseline_report::kFolderNotUsable));
        why = why.Replace("%1", folder.GetString());
        return tString();
    }
    // Returns the normalised path that was tested, not the raw one, so the folder deleted is the
    // one checked.
    return tString(folderPath.string().c_str());
}

tBaselineSummaryReport::tBaselineSummaryReport()
{
    // waiting_ records that the wait cursor is on, so that it is ended once, by Finish or else by
    // the destructor.
    win::beginWaitCursor();
    waiting_ = true;
    // The reason for a refusal is kept in problem_ and shown by Finish. Until then AddBaseline
    // only counts.
    const tString folder = FolderToEmpty(problem_);
    if (folder.IsEmpty()) {
        usable_ = false;
        return;
    }
    // Clears the pages and pictures of earlier reports, so the summary must be constructed before
    // any baseline is written; later it would delete their new files.
    tOSDirectory::Delete(folder, 0);
    InitReport(tReporterBase::PrependTemplateDir(tString("BaseSumm.html")), tString("Summary.html"),
               baseline_report::kLocation, 0, 0, tString("report header"), 0, nullptr, tString());
    // Opens the table. AddBaseline adds one line per baseline and Finish writes the footer, so
    // Finish has to be called for a complete page.
    OutputSection(tString("Table Header"));
}

tBaselineSummaryReport::~tBaselineSummaryReport()
{
    // Applies when Finish was not reached, for instance when an exception leaves the loop over the
    // solutions.
    if (waiting_) win::endWaitCursor();
}

// Call it after the report's Write, which sets the name, the frame page and the data read here.
// The texts are written out at once, so the report may be destroyed afterwards.
void tBaselineSummaryReport::AddBaseline(const tBaselineReport& report)
{
    using namespace baseline_report;
    ++count_;
    // Overwritten each time, so it ends as the last baseline's page. Finish uses it when there was
    // no second one.
    lastFramePage_ = report.FramePage();
    if (!usable_) return;
    const tBaselineReportData* data = report.ReportData();
    auto values = tBaselineReport::Values();
    values->Value(tString("Baseline Name"), kText, report.BaselineName());
    values->Value(tString("Baseline From Name"), kText, tBaselineReport::PointName(report.FromOccupation()));
    values->Value(tString("Baseline To Name"), kText, tBaselineReport::PointName(report.ToOccupation()));
    values->Value(tString("Baseline Slope Distance"), kText, report.SlopeDistanceText());
    values->Value(tString("Baseline Solution Type"), kText, report.SolutionTypeText());
    // A report without data still gets its line, with zeros for the three quality figures.
    values->Value(tString("Baseline Variance Ratio"), kRatio, data ? data->ratio : 0.0);
    values->Value(tString("Baseline Reference Variance"), kRefVar, data ? data->referenceVariance : 0.0);
    values->Value(tString("Baseline RMS"), kRMS, data ? data->rms : 0.0);
    OutputSection(tString("Table Line"), values.get());
}

void tBaselineSummaryReport::Finish()
{
    if (usable_) {
        OutputSection(tString("Table Footer"));
        End();
        // With several baselines the summary table is opened. With one, its frame page is opened
        // instead, though the summary file has been written and closed all the same.
        if (count_ > 1)
            Show();
        else
            tReporterBase::ExecReport(lastFramePage_, 0);
    } else {
        // Shown here and not in the constructor or in Write, so a folder that cannot be used gives
        // one message however many baselines there are.
        PrompterMessageBox(problem_.GetString(), LoadStr(baseline_report::kReportCaption), MB_OK | MB_ICONWARNING);
    }
    if (waiting_) {
        // Cleared so that the destructor does not end the wait cursor a second time.
        waiting_ = false;
        win::endWaitCursor();
    }
}

void ReportBaselineSolutions(const std::vector<const FerrixSolution*>& solutions)
{
    // Must come before the loop, because its constructor empties the folder that the reports write
    // to.
    tBaselineSummaryReport summary;
    for (const FerrixSolution* solution : solutions) {
        if (!solution) continue;
        // Lives for one pass, so the data of only one baseline is held at a time.
        tBaselineReport report(solution);
        report.Write();
        summary.AddBaseline(report);
    }
    summary.Finish();
}
