// The adjustment report's driver, its options and the customisation base of its sections.
#include "adjust/report/tAdjustReport.h"
#include "adjust/report/tReportFields.h"

#include "adjust/network/tAdjustNetwork.h"
#include "adjust/shell/tAdjustAddIn.h"
#include "adjust/shell/tReportOptionsDlg.h"
#include "adjust/shell/tTarkelSeams.h"
#include "framework/app/tReporterHTML.h"
#include "adjustment-engine/Keltor.h"
#include "engine/base/TempHeap.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/db/Kodrin.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/macros/tMacros.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/WaitCursor.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <iterator>

namespace adjust_report {

namespace {
// The report is made of three pages, each with its own reporter: the results, the contents page
// and the frame that is shown. GenerateAdjustmentReport asks the network for its report state
// first, then either refuses, opens the existing report or writes a new one. While sections are
// written, the customisation objects supply the values that the templates name, with the report's
// own decimals and unit texts. The options and the reporter factory are shared by the whole module
// through one static object. Install ties the report and its options dialog to the add-in's
// commands and is run when the library loads.
struct ReportGlobals {
    std::uint16_t options = kAllReportOptions;
    // While this is empty, the pages are written by tReporterHTML.
    tReporterFactory factory;
};
// The object is made on first use, so it is ready even when a static initialiser elsewhere calls
// one of the setters.
ReportGlobals& Globals()
{
    static ReportGlobals globals;
    return globals;
}
}  // namespace

std::uint16_t ReportOptions() { return Globals().options; }
void SetReportOptions(std::uint16_t options) { Globals().options = options; }
void SetReporterFactory(tReporterFactory factory) { Globals().factory = std::move(factory); }

int SubNetworkCount(int handle)
{
    KT_DatumDefinition definition{};
    // If the definition cannot be read, the network counts as a single one, and the report then
    // shows no sub-network numbers.
    if (KeltorNetworkCalls().GetDatumDefinition(handle, &definition) != 0) return 1;
    return keltor_layout::SubNetworkCount(definition);
}

tString SubNetText(int count, int current)
{
    tString text;
    // A single network needs no number, so its text stays empty. With three sub-networks and the
    // second one current, the text is string 40278 filled with 2.
    if (count != 1) {
        text.Format(LoadStr(40278), current);
        // The space parts the number from the words that follow in the template. It is added only
        // here, so an empty text leaves no gap.
        text += " ";
    }
    return text;
}

// Brings an angle into the range from -pi up to but not including pi. For 3pi/2 the shifted value
// 5pi/2 leaves pi/2, and the result is -pi/2. An input of pi gives -pi.
double WrapSigned(double radians)
{
    // A null is a marker and not an angle, so it must pass through unchanged.
    if (IsNull(radians)) return radians;
    const double twoPi = 2 * M_PI;
    double r = std::fmod(radians + M_PI, twoPi);
    // fmod keeps the sign of its first argument, so negative remainders are moved up by one turn.
    if (r < 0) r += twoPi;
    // Adding a turn to a tiny negative remainder can round to exactly 2pi, which would give pi,
    // outside the range.
    if (r >= twoPi) r -= twoPi;
    return r - M_PI;
}

namespace {
// Each page takes its own reporter and owns it, so a factory has to make a new object on each
// call.
std::unique_ptr<tReporterBase> NewReporter()
{
    if (Globals().factory) return Globals().factory();
    return std::make_unique<tReporterHTML>();
}
}  // namespace

}  // namespace adjust_report

// ---- customisation base

tAdjustReportCustomization::tAdjustReportCustomization()
{
    // The negative decimals mean the converter's own number of places is kept, less one: three
    // places become two. The two types below get four places whatever the setting.
    AddTypeFormat(sftDouble, -1, -1);
    AddTypeFormat(static_cast<tSurveyFieldTypes>(149), 0, 4);
    AddTypeFormat(static_cast<tSurveyFieldTypes>(99), 0, 4);
    tString scope;
    scope += tMacros::SpecialChar(tMacros::kDollar);
    scope += "adjust";
    Scope(scope);
}

tAdjustReportCustomization::~tAdjustReportCustomization() = default;

// Answers 1 if a format was added. It answers 0 if the type already has one, so the first
// registration wins, or if its converter does not work on doubles through a real-number component.
int tAdjustReportCustomization::AddTypeFormat(tSurveyFieldTypes type, int decimalsOffset, int decimals)
{
    if (formats_.count(static_cast<int>(type))) return 0;
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    auto* source = dynamic_cast<tTypedConverterBase<double>*>(library->Cvtr(type));
    if (!source) return 0;
    // The library's converter is shared, so the places are changed on a copy. Changing the
    // original would alter numbers outside the report.
    std::unique_ptr<tTypedConverterBase<double>> clone(source->Clone());
    if (!clone || !clone->Component()) return 0;
    auto* real = dynamic_cast<tCOMRealConverterAbs*>(clone->Component());
    if (!real) return 0;
    const long places = (decimals >= 0 ? decimals : real->GetDecimalPlaces()) + decimalsOffset;
    // An offset of -1 on a converter with no decimals would give -1, so the result is held at 0.
    real->PutDecimalPlaces(std::max(0L, places));
    formats_[static_cast<int>(type)] = std::move(clone);
    return 1;
}

void* tAdjustReportCustomization::FormatByType(void* value, tSurveyFieldTypes& type)
{
    const auto found = formats_.find(static_cast<int>(type));
    // Types without a format, and null values, go back as they came, with the type unchanged.
    if (found == formats_.end() || !value) return value;
    // For a type registered above, the value has to point to a double.
    const double v = *static_cast<const double*>(value);
    formatted_.Empty();
    found->second->ToString(v, formatted_);
    type = sftString;
    // The text lives in a member, so the pointer holds good only until the next call. The type was
    // changed to string so that the caller reads it as one.
    return &formatted_;
}

const char* tAdjustReportCustomization::LengthUnitText(int units)
{
    // The order has to match the unit codes of the display settings, since the code is used as the
    // index. A code outside the table gives an empty text.
    static const char* const kTexts[] = {"m", "ft", "in", "yd", "km", "mi", "nmi", "US ft", "mm", "Namibian m", "ch", "lk", "cm"};
    return units >= 0 && units < static_cast<int>(std::size(kTexts)) ? kTexts[units] : "";
}

void* tAdjustReportCustomization::GetValue(tString name, tSurveyFieldTypes& type)
{
    const tDisplaySettings* settings = tDisplaySettings::Global();
    const char* key = name.GetString();
    // Stays -1 if the name is none of the three unit names or there are no settings, and the base
    // class then looks the name up.
    int units = -1;
    if (settings && std::strcmp(key, "coordinateunits") == 0) units = settings->CoordinateUnits();
    if (settings && std::strcmp(key, "distanceunits") == 0) units = settings->DistanceUnits();
    if (settings && std::strcmp(key, "heightunits") == 0) units = settings->HeightUnits();
    if (units >= 0) {
        unitText_ = LengthUnitText(units);
        type = sftString;
        return &unitText_;
    }
    return tMacroCustomization::GetValue(name, type);
}

// ---- contents customisation

tAdjustContentsCustomization::tAdjustContentsCustomization(int handle)
    : count_(adjust_report::SubNetworkCount(handle)), subNetName_(tString("SubNet").Lower())
{
}

void* tAdjustContentsCustomization::GetValue(tString name, tSurveyFieldTypes& type)
{
    // The comparison is exact and the stored name is in lower case, so the name has to arrive in
    // lower case too.
    if (std::strcmp(name.GetString(), subNetName_.GetString()) == 0) {
        value_ = adjust_report::SubNetText(count_, current_);
        type = sftString;
        return &value_;
    }
    return tAdjustReportCustomization::GetValue(name, type);
}

// ---- driver

namespace {

// The icons the pages and rows show, under both spellings the templates and rows use.
void CopyReportIcons(const tString& folder)
{
    for (const char* icon : {"blank.gif", "flag.gif", "Blank.gif", "Flag.gif"}) tReporterBase::CopyIcon(icon, folder);
}

// The sections of the contents page.
void WriteContents(tReporterBase& contents, tAdjustContentsCustomization& custom, const int has[3])
{
    // Each option bit switches its links on this page. Bit 0x40 governs two places, the covariance
    // header and the covariant terms, which have to agree.
    const std::uint16_t options = adjust_report::ReportOptions();
    const int subNets = custom.SubNetCount();
    contents.OutputSection("TableOfContentsHeader", &custom);
    if (options & 0x40) contents.OutputSection("TableOfContentsCovarHeader", &custom);
    contents.OutputSection("TableOfContentsHeader2", &custom);
    // Statistics by sub-network are listed only if there are several, while the coordinate loop
    // below also runs once for a single network.
    if (subNets != 1)
        for (int n = 1; n <= subNets; ++n) {
            // The number must be set before the section is written, because the section's text
            // asks for it while it is being output.
            custom.SetSubNet(n);
            contents.OutputSection("TOCSubNetStatsSubNet", &custom);
        }
    // The indexes stand for GPS, terrestrial and geoid observations. The same three decide the
    // adjusted observation links further down.
    if (has[0]) contents.OutputSection("TableOfContentsGPSObsStats", &custom);
    if (has[1]) contents.OutputSection("TableOfContentsTerrObsStats", &custom);
    if (has[2]) contents.OutputSection("TableOfContentsGeoidObsStats", &custom);
    contents.OutputSection("TableOfContentsMid", &custom);
    for (int n = 1; n <= subNets; ++n) {
        custom.SetSubNet(n);
        contents.OutputSection("TableOfContentsCoords", &custom);
        if (options & 0x02) contents.OutputSection("TableOfContentsGridCoords", &custom);
        if (options & 0x04) contents.OutputSection("TableOfContentsGeodeticCoords", &custom);
        if (options & 0x08) contents.OutputSection("TableOfContentsCoordDeltas", &custom);
        contents.OutputSection("TableOfContentsCoordsFooter", &custom);
    }
    if (options & 0x10) contents.OutputSection("TableOfContentsControlCoords", &custom);
    contents.OutputSection("TableOfContentsAdjObs", &custom);
    if (has[0]) contents.OutputSection("TOCGPSAdjObs", &custom);
    if (has[1]) contents.OutputSection("TOCTerrAdjObs", &custom);
    if (has[2]) contents.OutputSection("TOCGeoidAdjObs", &custom);
    contents.OutputSection("TOCAdjObsFooter", &custom);
    contents.OutputSection("TableOfContentsHistograms", &custom);
    if (options & 0x20) contents.OutputSection("TableOfContentsErrorEllipse", &custom);
    if (options & 0x40) contents.OutputSection("TableOfContentsCovariantTerms", &custom);
    contents.OutputSection("TableOfContentsFooter", &custom);
}

}  // namespace

// Answers 1 when a report was written or an existing one opened, and 0 when there is no network,
// its state forbids a report or a page could not be started.
int GenerateAdjustmentReport()
{
    tAdjustNetwork* network = tAdjustNetwork::TheNetwork();
    if (!network) return 0;
    const int state = network->ReportState();
    if (state == 2) {
        AfxMessageBox(LoadStr(40276), MB_OK);
        return 0;
    }
    // An existing report is only opened again, under the file name made from the same title string
    // as the frame below.
    if (state == 1) {
        tReporterBase::ExecReport(tReporterBase::GetFullReportFileName(LoadStr(2258), 3, 1), 0);
        return 1;
    }

    win::WaitCursorScope wait;
    std::unique_ptr<tReporterBase> main = adjust_report::NewReporter();
    std::unique_ptr<tReporterBase> contents = adjust_report::NewReporter();
    tStatisticsReportWriter statistics;
    tCoordinateReportWriter coordinates;
    tObservationReportWriter observations;
    tEllipseReportWriter ellipses;
    tAdjustContentsCustomization custom(network->Handle());
    tNetObservations& collection = network->Observations();
    const int has[3] = {collection.Has(0), collection.Has(1), collection.Has(2)};

    // Both pages must start before anything is written, so a failure here or in the next call
    // leaves without a report being marked as produced.
    if (!main->InitReport(tReporterBase::PrependTemplateDir("Adjustment_Report.html"), LoadStr(2189), 3, 0, 0,
                          "report header", 1, nullptr, ""))
        return 0;
    if (!contents->InitReport(tReporterBase::PrependTemplateDir("AdjustContents.html"), "AdjustContents.html", 3, 0, 0,
                              "report header", 0, nullptr, ""))
        return 0;

    Kodrin::StatusBarMessage(56820u);
    CopyReportIcons(tReporterBase::Directory(3, 1));
    WriteContents(*contents, custom, has);

    // The writers share one reporter, so the order of these calls is the order of the parts in the
    // report.
    statistics.Write(*main);
    coordinates.Write(*main);
    observations.Write(*main);
    ellipses.Write(*main);

    Kodrin::ResetStatusBarMessage();
    contents->End();

    std::unique_ptr<tReporterBase> frame = adjust_report::NewReporter();
    frame->InitReport(tReporterBase::PrependTemplateDir("AdjustFrame.html"), LoadStr(2258), 3, 0, 0, "report header", 0,
                      nullptr, "");
    frame->OutputSection("report body", &custom);
    frame->End();
    // The contents, the frame and the main page are all ended before the frame is shown.
    main->End();
    frame->Show();
    // Set only at the very end, so the early returns above do not mark the network as having a
    // report.
    network->SetReportProduced(1);
    return 1;
}

// ---- the library's report commands and templates

namespace adjust_report {

// Calling this again replaces the two commands with the same ones.
void Install()
{
    tReporterBase::AddTemplateDirectory(tString((tResourceModules::Folder() + "/tarkel/Reports").c_str()));
    tTarkelSeams& seams = tTarkelSeams::Get();
    seams.commands[tAdjustAddIn::kReport] = [] { GenerateAdjustmentReport(); };
    seams.commands[tAdjustAddIn::kReportOptions] = [] {
        tReportOptionsDlg dialog;
        dialog.DoModal();
    };
}

namespace {
// The commands answer from the moment the library loads.
[[maybe_unused]] const bool reportSeamsAtLoad = [] {
    // Commands already present are left alone, so a report command registered earlier is not
    // overwritten at load.
    if (!tTarkelSeams::Get().commands.count(tAdjustAddIn::kReport)) Install();
    return true;
}();
}  // namespace

}  // namespace adjust_report
