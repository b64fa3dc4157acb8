/*
 * Exports the job as a DC file, an SDR file or an SDR33 feature code list. tDCExportFilter loads
 * the stored settings, lets the options dialog change them, and in ExportFile packs them into a
 * tDCExportRun for the exporter, after copying an append file to the front of the output where one
 * is chosen. The DC filter first checks the grid's axes against the version. The feature code
 * filter needs its CanExport before its ExportFile, because that is where the library path is
 * obtained. At program start the three filters are entered in the survey subsystem's export rows.
 */
#include "survey/export/tDCExportFilter.h"

#include "framework/app/tDCExportDlgVersions.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tFileDlg.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/KodrinClient.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/macros/tMacros.h"
#include "engine/points/tSecondaryTransformer.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WaitCursor.h"
#include "survey/export/tDCExportSettings.h"
#include "survey/export/tSDR33FCLExporter.h"
#include "survey/export/tSDRExporter.h"
#include "survey/export/tSDRFileWriter.h"
#include "survey/shell/SurveyMessages.h"
#include "survey/shell/tSurveySeams.h"
#include "survey/shell/tSurveySubSystem.h"

#include <cstring>
#include <memory>
#include <string>

namespace dc_export_filter {
constexpr unsigned kFCLName = 55;
constexpr unsigned kSDRDialogFilter = 179;
constexpr unsigned kMixedAxes = 241;
constexpr unsigned kMacroTable = 355;
constexpr unsigned kMacroField = 426;
constexpr unsigned kDCDialogFilter = 597;
constexpr unsigned kDCName = 598;
constexpr unsigned kDCDescription = 599;
constexpr unsigned kFCLDescription = 1726;
constexpr unsigned kSDRName = 1762;
constexpr unsigned kSDRDescription = 1763;
constexpr unsigned kNoJobName = 50318;
constexpr unsigned kCannotOpen = 1054;
// The feature code library messages have no receiver, or the chosen path does not fit.
constexpr unsigned kNoFeatureCodeLibraries = 50640;
constexpr unsigned kLibraryPathTooLong = 50641;
// The first version that holds a grid of any axis directions, and the first with lines and arcs.
constexpr int kAnyAxesVersion = 9;
constexpr int kLinesVersion = 11;
// The chooser's answers through the result int: on entry the buffer's size; 1 with the path in
// the buffer; 2 when the chosen path does not fit the buffer (nothing copied).
constexpr int kChosen = 1;
constexpr int kPathTooLong = 2;

const char* const kGeneral = "General";

KodrinClient* Client() { return tSurveySubSystem::Instance() ? tSurveySubSystem::Client() : nullptr; }

tString Text(unsigned id) { return tString(LoadStr(id)); }

// The letters, digits, spaces and hyphens of the text, trimmed; bytes of multi-byte characters
// are dropped.
tString FileNameCharacters(const tString& text)
{
    // " Site_4/B " keeps " Site4B ", and trimming then takes 6 characters from position 1, which
    // gives "Site4B".
    std::string kept;
    for (unsigned char c : text.str()) {
        const bool ascii = c < 0x80;
        if (ascii && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ' || c == '-'))
            kept += static_cast<char>(c);
    }
    const std::size_t first = kept.find_first_not_of(' ');
    // Nothing but spaces, or nothing at all, gives an empty text; DefaultFileName then proposes no
    // name.
    if (first == std::string::npos) return tString();
    const std::size_t last = kept.find_last_not_of(' ');
    return tString(kept.substr(first, last - first + 1));
}
}  // namespace dc_export_filter

namespace dcf = dc_export_filter;


// LoadSettings picks its keys by kind_, so the kind must be set before the body runs.
tDCExportFilter::tDCExportFilter(int kind) : kind_(kind) { LoadSettings(); }

// Each kind other than kSDRFile shares the DC key.
const char* tDCExportFilter::JobNameKey(int kind) { return kind == kSDRFile ? "SDR Export Job Name" : "DC Export Job Name"; }

tString tDCExportFilter::JobNameMacro()
{
    tString code;
    code.Format("[%s.%s]", LoadStr(dcf::kMacroTable), LoadStr(dcf::kMacroField));
    KodrinClient* client = dcf::Client();
    tMacros* macros = client ? client->Macro() : nullptr;
    // An empty answer means that there is no client or no macro processor yet, or that the field
    // itself is empty; callers cannot tell these apart.
    if (!macros) return tString();
    return macros->Substitute(code, static_cast<const tSurveyPacket*>(nullptr), 0, nullptr, nullptr);
}

void tDCExportFilter::ReadStoredSettings(int kind, tString& versionOut, int& outputOut, int& featuresOut,
                                         int& linesOut)
{
    tString version;
    long output = 0;
    int features = 0;
    int lines = 0;
    if (kind == kDCFile) {
        // The settings count only as a whole: one missing entry, or an output outside 1 to 3,
        // drops them all for the defaults. A stored output of 4 thus also discards a valid stored
        // version. The range test makes the later cast from long to int lossless.
        const bool read = tAppConfig::Get(dcf::kGeneral, "DC Export Version", version) &&
                          tAppConfig::Get(dcf::kGeneral, "DC Export Output", output) && output >= 1 && output <= 3 &&
                          tAppConfig::Get(dcf::kGeneral, "DC Export Features", features) &&
                          tAppConfig::Get(dcf::kGeneral, "DC Export Lines and Curves", lines);
        if (read) {
            versionOut = version;
            outputOut = static_cast<int>(output);
            featuresOut = features;
            linesOut = lines;
        } else {
            versionOut = tDCExportDlgVersions::VersionString(tDCExportDlgVersions::LastSuportedOVVer());
            outputOut = 1;
            featuresOut = 1;
            linesOut = 0;
        }
    } else {
        // Lines and curves are no setting of this kind, so the caller's value is cleared whichever
        // branch follows.
        linesOut = 0;
        const bool read = tAppConfig::Get(dcf::kGeneral, "SDR Export Version", version) &&
                          tAppConfig::Get(dcf::kGeneral, "SDR Export Output", output) && output >= 1 && output <= 3 &&
                          tAppConfig::Get(dcf::kGeneral, "SDR Export Features", features);
        if (read) {
            versionOut = version;
            outputOut = static_cast<int>(output);
            featuresOut = features;
        } else {
            versionOut = tDCExportDlgVersions::VersionString(tDCExportDlgVersions::kFirstSDRVersion);
            outputOut = 1;
            featuresOut = 1;
        }
    }
}

void tDCExportFilter::LoadSettings()
{
    ReadStoredSettings(kind_, version_, output_, features_, linesAndCurves_);
    tString job;
    // The job name belongs to the project, while the other settings belong to the application. A
    // missing or empty name is filled from the macro and stored at once, so later calls find the
    // same name even if the field changes.
    if (!tProjCfg::Get(dcf::kGeneral, JobNameKey(kind_), job) || job.IsEmpty()) {
        job = JobNameMacro();
        tProjCfg::Put(dcf::kGeneral, JobNameKey(kind_), job);
    }
    jobName_ = job;
}

void tDCExportFilter::DoOptionsDlg(unsigned i, int selectedOnly)
{
    tDCExportDlg dialog(kind_, 0, selectedOnly);
    dialog.settings.coordinateChoice = OffersCoordinateChoice(i);
    dialog.settings.unitChoice = OffersUnitChoice(i);
    dialog.settings.shortUnitList = OffersShortUnitList();
    dialog.settings.append = append_;
    dialog.settings.appendFile = appendFile_;
    // The dialog closes with OK only once the settings, the append file's checks included, are
    // stored; a cancelled dialog leaves the filter's append choice as it was.
    if (dialog.DoModal() != IDOK) return;
    // The dialog has put its values in the store, so they are read back from there; only the
    // append choice is taken from the dialog itself.
    LoadSettings();
    append_ = dialog.settings.append;
    // Clearing the path when append is off keeps an earlier choice from coming back with the next
    // dialog.
    appendFile_ = append_ ? dialog.settings.appendFile : tString();
}

tString tDCExportFilter::DefaultFileName()
{
    tString base = jobName_;
    if (base.IsEmpty() && !tProjCfg::Get(dcf::kGeneral, JobNameKey(kind_), base)) base = dcf::Text(dcf::kNoJobName);
    // A job named "Lot 7/B" becomes "Lot 7B", so a slash in the name cannot turn into a folder.
    const tString kept = dcf::FileNameCharacters(base);
    if (kept.IsEmpty()) {
        defaultFileName_ = tString();
        return defaultFileName_;
    }
    const tString extension = tFileDlg::DefaultExtensionFromFilter(CommonDialogFileFilter(1));
    tString path = tOSFile::Join(tOSDirectory::CurrentProjectSubDir("Export"), kept + "." + extension);
    // The name is made unique on the full path, since it has to be new in the Export folder; only
    // the file part is returned.
    tOSFile::GetUniqueName(path);
    defaultFileName_ = tOSFile::GetFile(path);
    return defaultFileName_;
}

// The caller owns the writer; both ExportFile methods put it in a unique_ptr at once.
tSDRFileWriter* tDCExportFilter::MakeWriter(int append) { return new tSDRFileWriter(append); }

int tDCExportFilter::RunExporter(const tDCExportRun& run, tSDRFileWriter* writer)
{
    // The exporter only borrows the writer. It is destroyed when this method returns, while the
    // caller still holds the writer.
    tSDRExporter exporter(run.fileName, run.selectionOnly, run.jobName, run.version, run.output, run.features,
                          run.linesAndCurves, run.append, 0, writer, 0);
    return exporter.Export();
}

int tDCExportFilter::ExportFile(unsigned, tString fileName, tExportOptions* options)
{
    // This call and endWaitCursor are paired by hand, so each return below has to end the wait
    // cursor first.
    win::beginWaitCursor();
    // The export's records go after a copy of the append file. The output may be the append file
    // itself: then it already holds what comes first.
    if (append_ && tOSFile::MakeAbsolute(appendFile_) != tOSFile::MakeAbsolute(fileName) &&
        !tOSFile::Copy(appendFile_, fileName, 0)) {
        // Without the append file's records first the file would be another than the one asked for.
        AfxMessageBox(LoadStr(dcf::kCannotOpen), MB_OK);
        win::endWaitCursor();
        return 0;
    }
    tDCExportRun run;
    run.fileName = fileName;
    run.selectionOnly = options ? options->m_nSelectedOnly : 0;
    run.jobName = jobName_;
    run.version = version_;
    run.output = output_;
    run.features = features_;
    // All three conditions must hold, because the stored choice may be older than the version now
    // set: with linesAndCurves_ at 1 and a version enum of 10, the run still gets 0.
    run.linesAndCurves =
        linesAndCurves_ && kind_ == kDCFile && tDCExportDlgVersions::VersionEnum(version_) >= dcf::kLinesVersion ? 1 : 0;
    run.append = append_;
    std::unique_ptr<tSDRFileWriter> writer(MakeWriter(append_));
    const int result = RunExporter(run, writer.get());
    // The writer is destroyed before the cursor is restored and the result handed back, so its
    // cleanup is over when the caller goes on.
    writer.reset();
    win::endWaitCursor();
    return result;
}

// ---- the DC file

tFileExportFilter* tDCFileExportFilter::Create() { return new tDCFileExportFilter; }

tString tDCFileExportFilter::FilterName(unsigned) { return dcf::Text(dcf::kDCName); }
tString tDCFileExportFilter::FilterDescription(unsigned) { return dcf::Text(dcf::kDCDescription); }
tString tDCFileExportFilter::CommonDialogFileFilter(unsigned) { return dcf::Text(dcf::kDCDialogFilter); }

int tDCFileExportFilter::CanExport() { return CheckGridAxes(tDCExportDlgVersions::VersionEnum(version_)); }

// Answers 1 when the version can hold the grid's axes, and otherwise tells the user and answers 0.
// Without a client or a transformer there is nothing to compare, which also counts as 1.
int tDCFileExportFilter::CheckGridAxes(int versionEnum)
{
    if (versionEnum >= dcf::kAnyAxesVersion) return 1;
    KodrinClient* client = dcf::Client();
    if (!client) return 1;
    const tTolvarWorldTransformer* transformer = client->TheProjection();
    // A pending secondary system takes precedence over the project's projection, but only if it
    // really has a transformer.
    if (tSecondaryTransformer* pending = client->GetPendingSecondaryTransformer())
        if (pending->SecondaryTransformer()) transformer = pending->SecondaryTransformer();
    if (!transformer) return 1;
    const tTolvarAziParameters azi = transformer->AziParameters();
    // Both directions turned, or neither, passes; south with west unturned, or the reverse, is
    // refused. Comparing with 0 first makes different nonzero flag values count as equal.
    if ((azi.IncreasesSouth() != 0) == (azi.IncreasesWest() != 0)) return 1;
    AfxMessageBox(LoadStr(dcf::kMixedAxes), MB_OK);
    return 0;
}

// ---- the SDR file

tFileExportFilter* tSDRFileExportFilter::Create() { return new tSDRFileExportFilter; }

tString tSDRFileExportFilter::FilterName(unsigned) { return dcf::Text(dcf::kSDRName); }
tString tSDRFileExportFilter::FilterDescription(unsigned) { return dcf::Text(dcf::kSDRDescription); }
tString tSDRFileExportFilter::CommonDialogFileFilter(unsigned) { return dcf::Text(dcf::kSDRDialogFilter); }

// ---- the SDR33 feature code list

tFileExportFilter* tSDR33FCLExportFilter::Create() { return new tSDR33FCLExportFilter; }

tString tSDR33FCLExportFilter::FilterName(unsigned) { return dcf::Text(dcf::kFCLName) + " (*.sdr)"; }
tString tSDR33FCLExportFilter::FilterDescription(unsigned) { return dcf::Text(dcf::kFCLDescription); }
tString tSDR33FCLExportFilter::CommonDialogFileFilter(unsigned) { return dcf::Text(dcf::kSDRDialogFilter); }

tString tSDR33FCLExportFilter::DefaultFileName()
{
    tString name = JobNameMacro();
    // An empty name is left alone, as adding an extension would make a file name of nothing else.
    if (!name.IsEmpty()) tOSFile::NewExtension(name, tFileDlg::DefaultExtensionFromFilter(CommonDialogFileFilter(0)));
    defaultFileName_ = name;
    return name;
}

int tSDR33FCLExportFilter::CanExport()
{
    // Cleared first, so that a cancelled or failed choice cannot leave the path of an earlier one
    // for ExportFile.
    libraryFile_ = tString();
    CWnd* frame = tDesktop::_FrameWnd();
    char buffer[kLibraryPathSize] = {};
    // The receiver learns the buffer's size from the result it answers into.
    // The answer comes back through the result alone (the message's own value stays 0): a
    // result still holding the size was seen by nobody.
    int result = kLibraryPathSize;
    // SendMessage returns only after the receiver has answered, so the addresses of these two
    // locals stay valid for the whole exchange. With no frame window the result keeps the size and
    // ends in the same message as an unanswered one.
    if (frame)
        frame->SendMessage(survey_messages::SelectFCFile(), reinterpret_cast<WPARAM>(&result), reinterpret_cast<LPARAM>(buffer));
    if (result == kLibraryPathSize) {
        AfxMessageBox(LoadStr(dcf::kNoFeatureCodeLibraries), MB_OK);
        return 0;
    }
    // A path that was cut would name another file.
    if (result == dcf::kPathTooLong || (result == dcf::kChosen && !std::memchr(buffer, 0, sizeof buffer))) {
        AfxMessageBox(LoadStr(dcf::kLibraryPathTooLong), MB_OK);
        return 0;
    }
    // Other answers, such as 0, end the export without a message.
    if (result != dcf::kChosen) return 0;
    // The memchr test above has found a terminator inside the buffer, so this read stops within
    // it.
    libraryFile_ = tString(buffer);
    return 1;
}

int tSDR33FCLExportFilter::ExportFile(unsigned, tString fileName, tExportOptions*)
{
    win::beginWaitCursor();
    std::unique_ptr<tSDRFileWriter> writer(MakeWriter(append_));
    int result = 0;
    {
        // The inner block ends the exporter's life before writer.reset(), since the exporter holds
        // a plain pointer to the writer.
        tSDR33FCLExporter exporter(fileName, libraryFile_, writer.get());
        // When nobody supplied the code list, Export is not called and result stays 0.
        if (!exporter.CodeListAnswered()) AfxMessageBox(LoadStr(dcf::kNoFeatureCodeLibraries), MB_OK);
        else result = exporter.Export();
    }
    writer.reset();
    win::endWaitCursor();
    return result;
}

// ---- the survey subsystem's export rows

namespace dc_export_filter {
void InstallFilterRows()
{
    tSurveySeams& seams = tSurveySeams::Current();
    // Each call of a row makes a new filter, and the unique_ptr takes over the raw pointer from
    // Create.
    seams.exportRow[1] = [] { return std::unique_ptr<tFileFilter>(tDCFileExportFilter::Create()); };
    seams.exportRow[2] = [] { return std::unique_ptr<tFileFilter>(tSDRFileExportFilter::Create()); };
    seams.exportRow[20] = [] { return std::unique_ptr<tFileFilter>(tSDR33FCLExportFilter::Create()); };
}
// Initialising this constant fills the rows without a call from elsewhere, the comma operator
// supplying the 1. It runs during static initialisation, so tSurveySeams::Current() must already
// work then.
const int g_rowsInstalled = (InstallFilterRows(), 1);
}  // namespace dc_export_filter
