/*
 * Runs imports and exports from the choice of files to the final report. An import goes from
 * DoModal to ProcessFilesAndReport, which wraps ProcessFiles, turns database and standard
 * exceptions into report lines, shows the HTML report and hands the new records to the subsystems.
 * ProcessFiles drives the filter in a fixed order: recognise all files, prepare them, open a
 * source reference, import and close for each file, then file the imported ones. One reporter and
 * one progress object serve the whole run, and the progress object remembers a cancel. The export
 * side settles on a path and makes one call to the filter.
 */
#include "framework/plan/tFileImport.h"

#include "framework/app/tFileDlg.h"
#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/UnendedLine.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tSubSystem.h"
#include "engine/db/tddbase.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/win/Messages.h"
#include "platform/mfc/Chooser.h"
#include "platform/com/ComBase.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace {

// The records an import made, offered to the subsystems: the CAD subsystem processes their
// feature codes when the project asks for it.
void AnnounceImportedRecords(tSelectionSet& imported)
{
    // The static asks for the number once; Windows gives the same number for the same text for the
    // rest of the session.
    static const UINT message = RegisterWindowMessage("Lumaric_AutoFeatureCodeEvent");
    long result = 0;
    tSubSystem::DispatchRegisteredMessage(result, message, reinterpret_cast<unsigned long>(&imported), 0);
}

// What a run reported, shown to the user when there is anything.
void ShowRunReport(const tImportReporter& reporter)
{
    if (reporter.Lines().empty()) return;
    // One error or warning is enough for the exclamation icon; a report of information lines alone
    // gets the information icon.
    const bool problems = reporter.Count(tImportReporter::ErrorLine) + reporter.Count(tImportReporter::WarningLine) > 0;
    AfxMessageBox(tString(reporter.Text().c_str()), MB_OK | (problems ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
}

std::string ImportReportEscape(const std::string& text) { return MakePlainText(text.c_str()).GetString(); }

} // namespace

// The reports of imported files lie in report location 19, each named after its file: "Job 1.sdr"
// gives "Job 1(rpt)(sdr).html", the form the Import Reports list of the Survey workspace shows.
tString tFileImportDlg::ImportReportName(const std::string& file)
{
    const tString name = tOSFile::GetName(tString(file));
    const tString ext = tOSFile::GetExt(tString(file)).Replace(".", "");
    return tString(name.str() + "(rpt)(" + ext.str() + ").html");
}

// Answers the path of the written report, or an empty string when there are no files or the report
// could not be started or ended. The report is named after the first file, though all files of the
// run are listed in it. A null `made` leaves out the record counts, which is how a stopped run is
// reported.
tString tFileImportDlg::WriteImportReport(const tString& filterName, const std::vector<std::string>& files,
                                          const tImportReporter& reporter, const std::map<std::string, int>* made,
                                          bool completed)
{
    if (files.empty()) return tString();
    tReporterHTML report;
    if (!report.InitReport(tReporterBase::PrependTemplateDir("Import.html"), ImportReportName(files.front()), kImportReportLocation,
                           0, 0, "report header", 0, nullptr, tString()))
        return tString();
    std::string html = "<table class=\"about\">\n<tr><th>Filter</th><td>" + ImportReportEscape(filterName.str()) + "</td></tr>\n";
    for (const std::string& file : files)
        html += "<tr><th>File</th><td>" + ImportReportEscape(file) + "</td></tr>\n";
    if (made) {
        int total = 0;
        for (const auto& [table, count] : *made) total += count;
        html += "<tr><th>Records made</th><td class=\"n\">" + std::to_string(total) + "</td></tr>\n";
        for (const auto& [table, count] : *made)
            html += "<tr><td>" + ImportReportEscape(table) + "</td><td class=\"n\">" + std::to_string(count) + "</td></tr>\n";
    }
    html += "<tr><th>Errors</th><td class=\"n\">" + std::to_string(reporter.Count(tImportReporter::ErrorLine)) + "</td></tr>\n";
    html += "<tr><th>Warnings</th><td class=\"n\">" + std::to_string(reporter.Count(tImportReporter::WarningLine)) + "</td></tr>\n";
    html += "</table>\n";
    html += completed ? "<p class=\"result\">The import completed.</p>\n"
                      : "<p class=\"result\">The import did not complete.</p>\n";
    if (reporter.Lines().empty()) {
        html += "<p>The import reported no problems.</p>\n";
    } else {
        html += "<table class=\"messages\">\n<thead><tr><th>Kind</th><th>Message</th><th>Line</th><th>Column</th></tr></thead>\n<tbody>\n";
        for (const tImportReporter::Line& l : reporter.Lines()) {
            // Kinds other than error and warning are shown as information.
            const char* kind = l.kind == tImportReporter::ErrorLine ? "Error" : l.kind == tImportReporter::WarningLine ? "Warning" : "Information";
            html += std::string("<tr><td>") + kind + "</td><td>" + ImportReportEscape(l.text) + "</td><td class=\"n\">" +
                    (l.line >= 0 ? std::to_string(l.line) : std::string()) + "</td><td class=\"n\">" +
                    (l.column >= 0 ? std::to_string(l.column) : std::string()) + "</td></tr>\n";
        }
        html += "</tbody>\n</table>\n";
    }
    report.Write(tString(html));
    if (!report.End()) return tString();
    return report.OutputFileName();
}

tProgressBarDisplay::tProgressBarDisplay() = default;

tProgressBarDisplay::~tProgressBarDisplay() { KillProgress(); }

void tProgressBarDisplay::ShowProgress(const std::string& title, std::int64_t count)
{
    // A count of zero or less is passed on as -1. Each call makes a new bar, and the one of the
    // previous file is destroyed by the assignment.
    bar_ = std::make_unique<tProgressBar>(tString(title.c_str()), count > 0 ? static_cast<long>(count) : -1L);
    bar_->ShowProgress();
}

void tProgressBarDisplay::CountComplete(std::int64_t done)
{
    if (bar_) bar_->CountComplete(static_cast<long>(done));
}

void tProgressBarDisplay::SetText(const std::string& text)
{
    if (bar_) bar_->SetText(tString(text.c_str()));
}

bool tProgressBarDisplay::CancelPressed() { return bar_ && bar_->CancelPressed(); }

void tProgressBarDisplay::KillProgress()
{
    // Can be called repeatedly: once the bar is reset, later calls, the destructor's among them,
    // do nothing.
    if (bar_) bar_->KillProgress();
    bar_.reset();
}

void tFilterCollection::ImportFilters(tFilterArray& filters, int deviceKind, int flag)
{
    tSubSystemArray& store = tSubSystem::Store();
    // The filters are appended in the order of the store, and empty entries are skipped.
    for (int i = 0; i < store.GetSize(); ++i)
        if (tSubSystem* subsystem = store.GetAt(i))
            subsystem->AppendImportFilters(filters, static_cast<CorvaneDevices>(deviceKind), flag);
}

void tFilterCollection::ExportFilters(tFilterArray& filters, int deviceKind, int flag)
{
    tSubSystemArray& store = tSubSystem::Store();
    for (int i = 0; i < store.GetSize(); ++i)
        if (tSubSystem* subsystem = store.GetAt(i))
            subsystem->AppendExportFilters(filters, static_cast<CorvaneDevices>(deviceKind), flag);
}

void tImportReporter::DeletedPoint(const std::string& pointName, const std::string& classText, int line, int column)
{
    Warning("Point " + pointName + " (" + classText + ") is marked deleted; it is not imported.", line, column);
}

void tImportReporter::UnendedLastLine(const std::string& file, int line, std::int64_t start, const std::string& text)
{
    Warning(UnendedLineWarning(file, line, start, text), line);
}

int tImportReporter::Count(Kind kind) const
{
    return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& l) { return l.kind == kind; }));
}

std::string tImportReporter::Text() const
{
    std::string out;
    for (const Line& l : lines_) {
        out += l.kind == ErrorLine ? "Error: " : l.kind == WarningLine ? "Warning: " : "Info: ";
        out += l.text;
        if (l.line >= 0) {
            out += " (line " + std::to_string(l.line);
            if (l.column >= 0) out += ", column " + std::to_string(l.column);
            out += ")";
        }
        out += "\n";
    }
    return out;
}

int tFileImportProgress::Titles(const std::string& file, std::int64_t size)
{
    // After a cancel has been noticed no further file is begun; ProcessFiles ends its loop on this
    // 0.
    if (cancelled_) return 0;
    if (display_) display_->ShowProgress(file, size);
    return 1;
}

int tFileImportProgress::Progress(std::int64_t position)
{
    if (display_) display_->CountComplete(position);
    // The position is shown first, then the 0 tells the caller that the user wants to stop.
    // Without a display the count is ignored.
    return CancelPressed() ? 0 : 1;
}

void tFileImportProgress::Refresh() {}

int tFileImportProgress::CancelPressed()
{
    // The cancel is latched. The display forgets it when its bar is destroyed or replaced for the
    // next file, but cancelled_ keeps the answer for the rest of the run.
    if (!cancelled_ && display_ && display_->CancelPressed()) cancelled_ = true;
    return cancelled_ ? 1 : 0;
}

void tFileImportProgress::Finish()
{
    if (display_) display_->KillProgress();
}

// Answers 1 only when every file was imported. Refused, cancelled and failed files all give 0, but
// files imported before or after a failed one keep their records and are still filed. An exception
// from ImportFile is passed on to the caller after the source reference has been closed.
int tFileImportDlg::ProcessFiles(tFileImportFilter& filter, unsigned index, const std::vector<std::string>& files,
                                 tFileImportProgress* progress, tImportReporter* reporter, std::uint32_t flags,
                                 tFileImportFilterOptions* options, tSelectionSet* made,
                                 const std::vector<std::string>* displayNames)
{
    if (files.empty()) return 0;
    tFileImportFilterOptions defaults;
    if (!options) options = &defaults;
    // All files are checked before the first is imported, so one file of the wrong kind ends the
    // run before any record is made.
    for (const std::string& file : files)
        if (!filter.RecognizeFile(tString(file))) {
            if (reporter) reporter->Error("The file " + file + " is not a " + filter.FilterName(index).str() + " file.");
            if (progress) progress->Finish();
            return 0;
        }

    tArrayOfStrings list;
    tArrayOfStrings names;
    std::vector<tImportReporter*> reporters;
    // The three lists run in parallel, one entry per file. A file without a display name, or with
    // an empty one, goes under its own path, and the same reporter is entered for each file.
    for (std::size_t k = 0; k < files.size(); ++k) {
        list.Add(tString(files[k]));
        const bool named = displayNames && k < displayNames->size() && !(*displayNames)[k].empty();
        names.Add(tString(named ? (*displayNames)[k] : files[k]));
        reporters.push_back(reporter);
    }
    // The filter receives the lists themselves and may change them, so the loop below goes by
    // `list` and not by `files`.
    if (!filter.PrepareFiles(list, 0, reporters, names)) {
        if (progress) progress->Finish();
        return 0;
    }

    int result = 1;
    tArrayOfStrings imported;
    for (int k = 0; k < list.GetSize(); ++k) {
        tString file = list[k];
        // Preparation may leave more files than names; a file beyond the names counts as chosen
        // under its own path.
        const tString chosen = k < names.GetSize() ? names[k] : file;
        options->m_nFileNumber = k + 1;
        if (progress && !progress->Titles(file.str())) {
            result = 0; // cancelled before this file
            break;
        }
        // Only a file that differs from what the user chose, such as a converted one, needs the
        // chosen name recorded with its source reference.
        if (chosen == file)
            filter.OpenSourceInfo(file, reporter);
        else
            filter.OpenSourceInfoEx(file, chosen, reporter, filter.GetFileType(), filter.GetSourceType());
        tImportResult r = kImportStop;
        try {
            r = filter.ImportFile(index, file, flags, *options, progress, reporter, made);
        } catch (...) {
            // Rows written after this file must not carry its source reference.
            filter.CloseSourceInfo();
            if (progress) progress->Finish();
            throw;
        }
        // This must come before CloseSourceInfo, which forgets the open reference; after it there
        // would be nothing left to drop and the unused row would stay in the project.
        if (r != kImportDone) filter.DropSourceIfUnused();
        filter.CloseSourceInfo();
        if (r == kImportDone) {
            // ImportFile takes the file by reference, so the path filed later is the one the
            // filter left here.
            imported.Add(file);
            continue;
        }
        result = 0;
        // A stop ends the run, while any other failure lets the next file have its turn. With the
        // results 0, 2, 0 for three files, the first and third are filed and the run answers 0.
        if (r == kImportStop) {
            if (reporter) reporter->Warning("The import of " + file.str() + " was cancelled.");
            break;
        }
        if (reporter) reporter->Error("The import of " + file.str() + " failed.");
        // The filter may have reported a cancel as an ordinary failure, so the button is asked as
        // well before the next file.
        if (progress && progress->CancelPressed()) break;
    }
    // Filing waits until the loop is over, so the files stay where they are while the filter works
    // on the others.
    if (imported.GetSize() > 0) filter.MoveCopyImportedFiles(imported, reporter);
    if (progress) progress->Finish();
    return result;
}

int tExportDlg::Export(tFileExportFilter& filter, unsigned index, const std::string& path, int selectedOnly)
{
    tExportOptions options;
    options.m_nSelectedOnly = selectedOnly ? 1 : 0;
    options.m_nReserved = 0;
    // A filter may answer any nonzero value for success; callers get 1 or 0.
    return filter.ExportFile(index, tString(path), &options) != 0 ? 1 : 0;
}

INT_PTR tFileImportDlg::DoModal()
{
    if (!m_pFilter) return IDCANCEL;
    m_files.clear();
    // A fresh reporter keeps the lines of an earlier run with this dialog out of the new report.
    m_reporter = tImportReporter();
    tArrayOfStrings chosen;
    if (!m_pFilter->FetchesOwnFiles()) {
        const tString types = m_pFilter->CommonDialogFileFilter(m_nIndex);
        CFileDialog chooser(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, types,
                            m_pParent);
        if (chooser.DoModal() != IDOK) return IDCANCEL;
        for (POSITION pos = chooser.GetStartPosition(); pos;) chosen.Add(tString(chooser.GetNextPathName(pos)));
        if (chosen.GetSize() == 0) return IDCANCEL;
    }
    // Called for both kinds of filter: one that fetches its own files fills the empty list here,
    // the others can check or change what the user chose. An empty list afterwards counts as a
    // cancel.
    if (!m_pFilter->GetFiles(m_nIndex, chosen) || chosen.GetSize() == 0) return IDCANCEL;
    for (int k = 0; k < chosen.GetSize(); ++k) m_files.push_back(chosen[k].str());

    // The window is declared before the progress object that points to it, so it is destroyed
    // after it. Its destructor removes the bar however this method is left.
    tProgressBarDisplay window;
    tFileImportProgress progress(&window);
    const int done = ProcessFilesAndReport(*m_pFilter, m_nIndex, m_files, &progress, m_reporter, m_nFlags, &m_options,
                                           m_pMade);
    return done ? IDOK : IDCANCEL;
}

int tFileImportDlg::ProcessFilesAndReport(tFileImportFilter& filter, unsigned index, const std::vector<std::string>& files,
                                          tFileImportProgress* progress, tImportReporter& reporter, std::uint32_t flags,
                                          tFileImportFilterOptions* options, tSelectionSet* made)
{
    int done = 0;
    // The records the run makes are collected even when the caller keeps none: the subsystems
    // are told of them once the import is over (feature code processing on import).
    tSelectionSet collected;
    if (!made) made = &collected;
    // The caller's set may already hold records of earlier runs. Entries from this index on belong
    // to this run, and only they are counted and announced.
    const int before = made->GetSize();
    bool stopped = false;
    // A report of the first file's name lying there before the run, by its time of writing: a
    // filter that writes its own report there changes it.
    const tString ownReport =
        files.empty() ? tString() : tReporterBase::GetFullReportFileName(ImportReportName(files.front()), kImportReportLocation, 0);
    // The error_code forms keep a missing or unreadable report from throwing.
    std::error_code unknown;
    // Without an earlier report the time is the smallest possible one, so a report found after the
    // run counts as written by the filter.
    const auto earlierReport = std::filesystem::is_regular_file(ownReport.GetString(), unknown)
                                   ? std::filesystem::last_write_time(ownReport.GetString(), unknown)
                                   : std::filesystem::file_time_type::min();
    // No import ends the program.
    try {
        done = ProcessFiles(filter, index, files, progress, &reporter, flags, options, made);
    } catch (const _com_error& e) {
        // `done` is still 0 here, since ProcessFiles never returned.
        stopped = true;
        reporter.Error("The import stopped: " + KodrinDatabase::WriteFailureCause(e).str());
    } catch (const std::exception& e) {
        stopped = true;
        reporter.Error(std::string("The import stopped: ") + e.what());
    }
    // An exception thrown while files are recognised, prepared or filed leaves ProcessFiles
    // without finishing the progress, so it is done again here, before the message box opens. A
    // display that has already dropped its bar ignores the second call.
    if (progress) progress->Finish();
    ShowRunReport(reporter);
    // The run's report, kept with the project's reports of imported files and shown. A filter
    // that writes a report of its own under that name (the level file import) has it shown.
    if (!files.empty()) {
        std::error_code ec;
        // ec is tested last because last_write_time sets it: a time that could not be read does
        // not count as a new report.
        const bool filterWrote = std::filesystem::is_regular_file(ownReport.GetString(), ec) &&
                                 std::filesystem::last_write_time(ownReport.GetString(), ec) != earlierReport && !ec;
        tString shown = filterWrote ? ownReport : tString();
        if (shown.IsEmpty()) {
            // The records made, counted by table.
            std::map<std::string, int> byTable;
            tAccessContext* context = tAccessContext::Current();
            // Two records of a table "Points" and one whose table is unknown give "Points" 2 and
            // "?" 1, a total of 3 in the report.
            for (int k = before; k < made->GetSize(); ++k) {
                const tSurveyPacketDefn* definition = context ? context->Definition(made->GetAt(k).viewID) : nullptr;
                ++byTable[definition && !definition->TableName().IsEmpty() ? definition->TableName().str() : std::string("?")];
            }
            // A run with a failed file is reported as not completed but still lists the records
            // the other files made; a run stopped by an exception lists none.
            shown = WriteImportReport(filter.FilterName(index), files, reporter, stopped ? nullptr : &byTable, done && !stopped);
        }
        if (!shown.IsEmpty()) tReporterBase::ExecReport(shown, 0);
    }
    // What a stopped import wrote was rolled back; what a completed one made is handed on.
    if (!stopped && made->GetSize() > before) {
        // Gathered first and added as one set: adding the handles one by one searches the set for
        // each, a time that grows with the square of the records made.
        tSelectionSet run;
        // Also reached when some files failed, as long as no exception stopped the run: the
        // records of the files that succeeded still need their processing.
        for (int k = before; k < made->GetSize(); ++k) run.Append(made->GetAt(k).viewID, made->GetAt(k).recordID);
        tSelectionSet imported;
        imported.Add(0, run);
        AnnounceImportedRecords(imported);
    }
    return done;
}

// The path comes from one of three places: the filter's own placeholder, its default folder and
// name, or the save dialog. Giving up at any of these steps answers IDCANCEL, and so does an
// export that the filter reports as failed.
INT_PTR tExportDlg::DoModal()
{
    // A run given up before a path is found must not leave the path of the previous one.
    m_path.clear();
    if (!m_pFilter || !m_pFilter->CanExport()) return IDCANCEL;
    if (m_pFilter->NoSaveDialog()) {
        tArrayOfStrings files;
        // Only the first entry is used as the path, whatever else the filter supplies.
        if (!m_pFilter->GetFiles(m_nIndex, files) || files.GetSize() == 0) return IDCANCEL;
        m_path = files[0].str();
    } else if (m_pFilter->SkipsFileDialog(m_nIndex)) {
        if (!m_pFilter->ExportWithoutFile(m_nIndex)) return IDCANCEL;
        const tString name = m_pFilter->DefaultFileName();
        // Without a default name the path stays empty, and the filter's ExportFile is still called
        // with it.
        if (!name.IsEmpty()) m_path = tOSFile::Join(m_pFilter->DefaultDirectory(), name).str();
    } else {
        const tString types = m_pFilter->CommonDialogFileFilter(m_nIndex);
        const tString extension = tFileDlg::DefaultExtensionFromFilter(types);
        const tString proposed = m_pFilter->ProposedFileName(m_nIndex);
        // Null is passed for an empty extension or name, so the dialog gets no default instead of
        // a blank one.
        CFileDialog chooser(FALSE, extension.IsEmpty() ? nullptr : extension.GetString(),
                            proposed.IsEmpty() ? nullptr : proposed.GetString(), OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY,
                            types, m_pParent);
        // Set before DoModal, because the dialog opens in this folder.
        chooser.m_choice.initialFolder = m_pFilter->DefaultDirectory();
        if (chooser.DoModal() != IDOK) return IDCANCEL;
        m_path = chooser.GetPathName().str();
        if (m_path.empty()) return IDCANCEL;
    }
    return Export(*m_pFilter, m_nIndex, m_path, m_nSelectedOnly) ? IDOK : IDCANCEL;
}
