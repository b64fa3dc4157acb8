/*
 * Runs import and export filters from the file chooser to the final message. The modal dialogs
 * collect the paths, put a progress object over a progress window and pass both to the static run
 * functions, which also work without a dialog, progress or reporter. Filters report their position
 * through the progress object and read the user's cancel from its answers, while messages gather
 * in the reporter. The progress window is taken down before the report is shown. Gathering the
 * filters of all subsystems is done here too.
 */
#include "components/desktopfw/plan/tFileImport.h"

#include "components/desktopfw/app/tFileDlg.h"
#include "components/desktopfw/app/tProgressBar.h"
#include "engine/base/tSubSystem.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <memory>
#include <utility>

namespace {

// The progress window of the framework's import and export runs: one bar per file, made when the
// filter names the file.
class ImportProgressWindow : public tProgressDisplay {
public:
    // Takes down a bar that is still up when a run is left early.
    ~ImportProgressWindow() override { KillProgress(); }
    void ShowProgress(const std::string& title, std::int64_t count) override
    {
        // A count of zero or less becomes -1, the value passed for an unknown size. ProcessFiles
        // announces files without a size, so they start this way until a filter calls Titles with
        // one.
        bar_ = std::make_unique<tProgressBar>(tString(title.c_str()), count > 0 ? static_cast<long>(count) : -1L);
        bar_->ShowProgress();
    }
    void CountComplete(std::int64_t done) override
    {
        if (bar_) bar_->CountComplete(static_cast<long>(done));
    }
    void SetText(const std::string& text) override
    {
        if (bar_) bar_->SetText(tString(text.c_str()));
    }
    bool CancelPressed() override { return bar_ && bar_->CancelPressed(); }
    // Dropping the bar makes further calls do nothing, which matters because the run, the dialog
    // and the destructor each call this. Until the next ShowProgress, counts and texts are ignored
    // and CancelPressed answers false.
    void KillProgress() override
    {
        if (bar_) bar_->KillProgress();
        bar_.reset();
    }

private:
    std::unique_ptr<tProgressBar> bar_;
};

// What a run reported, shown to the user when there is anything.
void ShowRunReport(const tImportReporter& reporter)
{
    if (reporter.Lines().empty()) return;
    // One error or warning is enough for the exclamation icon; a report of information lines alone
    // gets the information icon.
    const bool problems = reporter.Count(tImportReporter::ErrorLine) + reporter.Count(tImportReporter::WarningLine) > 0;
    AfxMessageBox(tString(reporter.Text().c_str()), MB_OK | (problems ? MB_ICONEXCLAMATION : MB_ICONINFORMATION));
}

} // namespace

void tFilterCollection::ImportFilters(tFilterArray& filters, int deviceKind, int flag)
{
    // Store order decides the order of the filters in the array, and so their positions in it.
    // Empty slots are skipped.
    tSubSystemArray& store = tSubSystem::Store();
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
    // Tests only the remembered cancel and does not ask the display, so a press counts here once
    // Progress or CancelPressed has seen it.
    if (cancelled_) return 0;
    if (display_) display_->ShowProgress(file, size);
    return 1;
}

int tFileImportProgress::Progress(std::int64_t position)
{
    if (display_) display_->CountComplete(position);
    return CancelPressed() ? 0 : 1;
}

void tFileImportProgress::Refresh() {}

// A cancel is remembered for the life of this object. The bar that received the press is replaced
// at the next file, and its state would be lost with it.
int tFileImportProgress::CancelPressed()
{
    if (!cancelled_ && display_ && display_->CancelPressed()) cancelled_ = true;
    return cancelled_ ? 1 : 0;
}

void tFileImportProgress::Finish()
{
    // Removes the display but leaves cancelled_ set, so an object used for another run would
    // refuse its first file.
    if (display_) display_->KillProgress();
}

int tFileImportDlg::ProcessFiles(tFileFilter& filter, int index, const std::vector<std::string>& files,
                                 tFileImportProgress* progress, tImportReporter* reporter, std::uint32_t flags,
                                 tFileImportFilterOptions* options, tSelectionSet* made)
{
    if (!filter.IsImport() || files.empty()) return 0;
    tFileImportFilterOptions defaults;
    // Stands in for missing options, so the filter can be given a reference. With the caller's own
    // options, the file number below is written into that object.
    if (!options) options = &defaults;
    int result = 1;
    int number = 0;
    for (const std::string& file : files) {
        options->m_nFileNumber = ++number;
        if (progress && !progress->Titles(file)) {
            result = 0; // cancelled before this file
            // Every stop inside the loop breaks rather than returns, so that Finish below is still
            // reached.
            break;
        }
        if (!filter.RecognizeFile(index, file)) {
            if (reporter) reporter->Error("The file " + file + " is not a " + filter.FilterName(index) + " file.");
            result = 0;
            break;
        }
        const int r = filter.ImportFile(index, file, flags, *options, progress, reporter, made);
        // 0 means imported and 1 cancelled; any other value counts as a failure. Both end the run,
        // and files after this one are not tried.
        if (r != 0) {
            if (reporter && r == 1) reporter->Warning("The import of " + file + " was cancelled.");
            if (reporter && r != 1) reporter->Error("The import of " + file + " failed.");
            result = 0;
            break;
        }
    }
    // Filing waits until the whole list has been imported. If the third of five files fails, the
    // first two stay imported but none is moved or copied.
    if (result) filter.MoveCopyImportedFiles(index, files);
    if (progress) progress->Finish();
    return result;
}

int tExportDlg::Export(tFileFilter& filter, int index, const std::string& path, tFileImportProgress* progress,
                       tImportReporter* reporter)
{
    // An import filter or an empty path is turned away before the filter runs, without a message
    // and without touching the progress.
    if (filter.IsImport() || path.empty()) return 0;
    const int r = filter.ExportFile(index, path, progress, reporter);
    if (progress) progress->Finish();
    if (r != 0 && reporter) reporter->Error(r == 1 ? "The export was cancelled." : "The export failed.");
    return r == 0 ? 1 : 0;
}

INT_PTR tFileImportDlg::DoModal()
{
    if (!m_pFilter || !m_pFilter->IsImport()) return IDCANCEL;
    // Files and messages of an earlier run are dropped before the chooser opens, so a cancelled
    // chooser leaves both empty.
    m_files.clear();
    m_reporter = tImportReporter();
    const tString types(m_pFilter->CommonDialogFileFilter(m_nIndex).c_str());
    CFileDialog chooser(TRUE, nullptr, nullptr, OFN_ALLOWMULTISELECT | OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, types,
                        m_pParent);
    if (chooser.DoModal() != IDOK) return IDCANCEL;
    for (POSITION pos = chooser.GetStartPosition(); pos;) m_files.push_back(chooser.GetNextPathName(pos).str());
    // The list is tested again after GetFiles because the filter may change it, even down to
    // nothing.
    if (m_files.empty() || !m_pFilter->GetFiles(m_nIndex, m_files) || m_files.empty()) return IDCANCEL;

    ImportProgressWindow window;
    tFileImportProgress progress(&window);
    const int done = ProcessFiles(*m_pFilter, m_nIndex, m_files, &progress, &m_reporter, m_nFlags, &m_options, m_pMade);
    // The bar has to be gone before the message box opens. After a normal run Finish has already
    // removed it and this call does nothing.
    window.KillProgress();
    ShowRunReport(m_reporter);
    return done ? IDOK : IDCANCEL;
}

INT_PTR tExportDlg::DoModal()
{
    if (!m_pFilter || m_pFilter->IsImport()) return IDCANCEL;
    m_path.clear();
    m_reporter = tImportReporter();
    const tString types(m_pFilter->CommonDialogFileFilter(m_nIndex).c_str());
    // Taken from the filter's own file types, so a name typed without an extension gets a matching
    // one; when none is found, the chooser adds nothing.
    const tString extension = tFileDlg::DefaultExtensionFromFilter(types);
    CFileDialog chooser(FALSE, extension.IsEmpty() ? nullptr : extension.GetString(), nullptr,
                        OFN_OVERWRITEPROMPT | OFN_HIDEREADONLY, types, m_pParent);
    if (chooser.DoModal() != IDOK) return IDCANCEL;
    m_path = chooser.GetPathName().str();
    if (m_path.empty()) return IDCANCEL;

    ImportProgressWindow window;
    tFileImportProgress progress(&window);
    const int written = Export(*m_pFilter, m_nIndex, m_path, &progress, &m_reporter);
    window.KillProgress();
    ShowRunReport(m_reporter);
    return written ? IDOK : IDCANCEL;
}
