/*
 * Takes the surveyor's choice of points and library, reads the library, runs it over the points
 * and reports the outcome. RunFeatureCodeProcessing is the interactive way: the dialog leaves its
 * results in public members, a report opens, the current selection is set aside and
 * ProcessWithLibrary does the work. ProcessFeatureCodesOnImport uses the same reader and processor
 * without questions. Both rely on small guard objects whose order of declaration decides the order
 * of clean-up. Library names travel bare, meaning the system folder, or with a folder, so they
 * pass through ResolveLibrary before a file is opened.
 */
#include "cad/fcprocess/tFCProcessing.h"

#include "cad/fcprocess/tFCBodyCompiler.h"
#include "cad/fcprocess/tFCLineWork.h"
#include "cad/fcprocess/tFCSelectionProcessor.h"
#include "cad/featurecode/tFCExportSeams.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCLibraryReader.h"
#include "cad/featurecode/tFCProcedure.h"
#include "cad/featurecode/tOldFCLibraryReader.h"
#include "cad/shell/tCADSeams.h"
#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tGeneralStrDlg.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tUndoManager.h"
#include "platform/win/WaitCursor.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"

#include <exception>
#include <memory>
#include <string>

namespace fc_processing {
// These are text numbers, not control numbers. This one is looked up with LoadStr, the others
// below with FCText.
constexpr unsigned kAllFiles = 300;          // the application's "All files" filter
constexpr unsigned kNotFound = 314;
constexpr unsigned kLibraryFilter = 685;
constexpr unsigned kErrorsLogged = 688;
constexpr unsigned kShowLog = 690;
constexpr unsigned kLibraryFailed = 691;
constexpr unsigned kOldFormat = 692;
constexpr unsigned kConverted = 693;
constexpr unsigned kUndoName = 1016;
constexpr unsigned kOutputSetName = 1415;
constexpr unsigned kReportTitle = 2199;
// Inside tProcessFCDialog the member of the same name, control 1236, hides this text number.
// RunFeatureCodeProcessing is a free function and so gets this one.
constexpr unsigned kCurrentSelection = 61341;
constexpr unsigned kOpenTitle = 57121;
constexpr unsigned kConversionFailed = 57122;
constexpr unsigned kImportLibraryFailed = 57123;
constexpr unsigned kStopped = 57124;
constexpr unsigned kCategory = 58726;

// A text of the CAD library's table, inserts %1 and %2 put in one pass.
tString Text(unsigned id, const tString& first = tString(), const tString& second = tString())
{
    const std::string p(FCText(id).GetString());
    std::string out;
    // Inserted text goes straight to the output and is not scanned again, so a file name may
    // itself hold a mark: "%1 is missing" with "a%2.fcl" gives "a%2.fcl is missing". A percent
    // sign before another character, or at the end, is copied as it stands.
    for (size_t i = 0; i < p.size(); ++i) {
        if (p[i] == '%' && i + 1 < p.size() && (p[i + 1] == '1' || p[i + 1] == '2')) {
            out += (p[i + 1] == '1' ? first : second).GetString();
            ++i;
        } else {
            out += p[i];
        }
    }
    return tString(out.c_str());
}

int Show(const tString& text, UINT type = MB_OK) { return AfxMessageBox(text.GetString(), type); }

// Null while the CAD subsystem does not exist; callers test the result before they use it.
KodrinClient* Client() { return tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr; }

// Changes the letters A to Z and leaves other bytes alone, so the result does not depend on the
// locale and multi-byte characters stay whole.
std::string Lower(std::string s)
{
    for (char& c : s)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return s;
}

bool InSystemFolder(const tString& folder)
{
    // Case and trailing slashes do not count: "/Data/System/" equals "/data/system". The size test
    // keeps a lone "/" from becoming an empty string.
    std::string a = Lower(folder.GetString()), b = Lower(tOSDirectory::System().GetString());
    while (a.size() > 1 && a.back() == '/')
        a.pop_back();
    while (b.size() > 1 && b.back() == '/')
        b.pop_back();
    return a == b;
}

// A bare library name is a file of the system folder: as written, else the one whose name
// differs only in case. Names with a folder are taken as they stand.
tString ResolveLibrary(const tString& library)
{
    if (!tOSFile::GetDir(library).IsEmpty())
        return library;
    const tString system = tOSDirectory::System();
    const tString written = tOSFile::Join(system, library);
    if (tOSFile::Exists(written))
        return written;
    const tString found = tOSFile::FindNoCase(system, library);
    // With no match the path as written is returned, not an empty one, so the caller's own check
    // or open fails on a path that can be shown to the user.
    return found.IsEmpty() ? written : found;
}

// The chosen file by its name alone in the system folder, else by its full path.
tString ShortLibraryName(const tString& path)
{
    tString folder, file;
    tOSFile::Split(path, folder, file);
    return InSystemFolder(folder) ? file : path;
}
} // namespace fc_processing

using namespace fc_processing;

// The processing report.

void OpenProcessingReport(desktopfw::tSysLog& log, const tString& library, const tString& selection)
{
    // The marks of the library's messages are the process's: a run judges its own reading only.
    const tString category = FCText(kCategory);
    desktopfw::tSysLog::ClearMessageIssued(category, desktopfw::tSysLog::mtError);
    desktopfw::tSysLog::ClearMessageIssued(category, desktopfw::tSysLog::mtWarning);
    // Made global so that code without a reference to this log can reach it, as ShowLogFile does.
    desktopfw::tSysLog::Global(&log);
    log.Init(tReporterBase::PrependTemplateDir("FC_Pro.html"), FCText(kReportTitle), 17, 0, "report header", tString());
    if (!selection.IsEmpty()) {
        tMacroCustomization values;
        values.Scope("$Feature Code Processing");
        values.Value("Selection", sftString, selection);
        log.OutputSection("FCProSelection", &values);
    }
    tMacroCustomization values;
    values.Scope("$Feature Code Processing");
    values.Value("Library", sftString, library);
    log.OutputSection("FCProLibrary", &values);
}

void CloseProcessingReport(desktopfw::tSysLog& log)
{
    // The global pointer is dropped as part of closing: the two runs in this file keep their log
    // on the stack, and the pointer must not outlast it.
    log.Close();
    desktopfw::tSysLog::Global(nullptr);
}

// Takes no argument because it is handed to the message dialog as a callback; it finds the log
// through the global pointer and does nothing when there is none.
void ShowLogFile()
{
    if (desktopfw::tSysLog* log = desktopfw::tSysLog::Global())
        log->ShowFile();
}

// Call it after the library was read, since it judges by the marks that reading left in the
// category. Warnings alone do not lead to a question; errors outside display mode 4 are announced
// but do not stop the run.
int ConfirmLibraryMessages(desktopfw::tSysLog& log)
{
    const tString category = FCText(kCategory);
    if (!desktopfw::tSysLog::MessageIssued(category, desktopfw::tSysLog::mtError))
        return 1;
    if (log.GetLogDisplayMode() == 4) {
        // The marks are taken back once the user is being asked, so from here on they stand for
        // messages logged later.
        desktopfw::tSysLog::ClearMessageIssued(category, desktopfw::tSysLog::mtError);
        desktopfw::tSysLog::ClearMessageIssued(category, desktopfw::tSysLog::mtWarning);
        // An answer other than 1, such as closing the dialog, counts as stop.
        return tMessageDlg::Msg(FCText(kErrorsLogged), ShowLogFile, FCText(kShowLog)) == 1 ? 1 : 0;
    }
    Show(FCText(kErrorsLogged));
    return 1;
}

// The library and its format.

tString DefaultLibraryName() { return "default.fcl"; }

// The argument is rewritten with the resolved path at once, also when the result is 0. A file the
// old reader cannot open is not in the old format and passes without a question.
int CheckLibraryFormat(tString& library)
{
    library = ResolveLibrary(library);
    tOldFCLibraryReader old;
    if (!old.Open(library))
        return 1;
    if (Show(Text(kOldFormat, library), MB_YESNO) != IDYES)
        return 0;
    const tString proposed = tOSFile::GetName(library) + ".fcl";
    const tString filter = FCText(kLibraryFilter) + "|";
    CFileDialog chooser(FALSE, "fcl", proposed.GetString(), OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, filter.GetString(),
                        nullptr);
    chooser.m_choice.initialFolder = tOSDirectory::System().GetString();
    if (chooser.DoModal() != IDOK)
        return 0;
    const tString chosen(chooser.GetPathName().GetString());
    if (old.Convert(chosen) != 1) {
        // Nothing was written under the name: the library cannot be used.
        Show(Text(kConversionFailed, chosen));
        return 0;
    }
    // A converted file in the system folder comes back by its bare name, while a library that
    // needed no conversion keeps its resolved path. Callers therefore resolve the name again
    // before opening it.
    library = ShortLibraryName(chosen);
    Show(FCText(kConverted));
    return 1;
}

// The dialog.

BEGIN_MESSAGE_MAP(tProcessFCDialog, tDialog)
    ON_BN_CLICKED(tProcessFCDialog::kBrowse, OnBrowse)
    ON_CBN_SELCHANGE(tProcessFCDialog::kSetList, OnSelectionSetChange)
END_MESSAGE_MAP()

tProcessFCDialog::tProcessFCDialog(CWnd* parent) : tDialog(IDD, parent) {}

void tProcessFCDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kCurrentSelection, current_);
    DDX_Control(pDX, kSelectionSet, set_);
    DDX_Control(pDX, kSetList, sets_);
    DDX_Control(pDX, kLibrary, library_);
}

BOOL tProcessFCDialog::OnInitDialog()
{
    // The base call comes first because the lines below use the control members, which must be
    // attached to their windows by then.
    tDialog::OnInitDialog();
    DDU_BuildSelectionSetList(sets_, 0);
    KodrinClient* client = Client();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    // The current selection is offered when it holds something; otherwise its button is disabled
    // and the choice falls to a stored set.
    if (selection && !selection->IsEmpty()) {
        current_.SetCheck(1);
        set_.SetCheck(0);
    } else {
        current_.SetCheck(0);
        set_.SetCheck(1);
        current_.EnableWindow(FALSE);
    }
    if (sets_.GetCount() == 0) {
        set_.EnableWindow(FALSE);
        sets_.EnableWindow(FALSE);
    } else {
        tArrayOfStrings names;
        tSelectionSet::EnumerateSelectionSets(names);
        tString chosen;
        // The set used last is proposed, or the last name of the list when none was remembered.
        if (!tProjCfg::Get("Feature Coding", "Last FC Selection Set", chosen))
            chosen = names.GetSize() > 0 ? names[names.GetSize() - 1] : tString();
        tString vectors;
        if (!tProjCfg::Get("Recomputation", "Computed Vector Set Name", vectors))
            vectors = "Recomputation Vectors";
        // The set of computed vectors is not a useful proposal, so the last but one name replaces
        // it: with "A", "B" and "Recomputation Vectors" and nothing remembered, "B" is chosen.
        if (chosen == vectors && names.GetSize() > 1)
            chosen = names[names.GetSize() - 2];
        // A name that is no longer in the list gives -1, which leaves the box without a choice;
        // OnOK then takes no set name from it.
        sets_.SetCurSel(sets_.FindStringExact(-1, chosen.GetString()));
    }
    // The default goes in first so that a saved setting can take its place.
    library_.SetWindowText(DefaultLibraryName().GetString());
    RestoreSetting(library_, stProject);
    return TRUE;
}

// Picking a set in the list implies processing that set, so both buttons are switched by hand.
void tProcessFCDialog::OnSelectionSetChange()
{
    current_.SetCheck(0);
    set_.SetCheck(1);
}

int tProcessFCDialog::Browse(tString& path)
{
    // Emptied before the dialog opens, so a cancelled choice cannot leave an earlier path behind.
    // OnBrowse leaves the library box untouched in that case.
    path = tString();
    const tString filter = FCText(kLibraryFilter) + LoadStr(kAllFiles) + "|";
    CFileDialog chooser(TRUE, "fcl", nullptr, OFN_FILEMUSTEXIST | OFN_HIDEREADONLY, filter.GetString(), nullptr);
    chooser.m_choice.title = FCText(kOpenTitle).GetString();
    chooser.m_choice.initialFolder = tOSDirectory::System().GetString();
    if (chooser.DoModal() != IDOK)
        return 0;
    path = tString(chooser.GetPathName().GetString());
    return 1;
}

void tProcessFCDialog::OnBrowse()
{
    tString path;
    if (!Browse(path))
        return;
    library_.SetWindowText(ShortLibraryName(path).GetString());
}

// The results are copied from the controls first, then checked. A return before the base call
// keeps the dialog open, so the members count as results only when DoModal gave IDOK.
void tProcessFCDialog::OnOK()
{
    if (sets_.GetCurSel() >= 0)
        selectionSetName = tString(sets_.GetLBText(sets_.GetCurSel()).GetString());
    CString typed;
    library_.GetWindowText(typed);
    libraryName = tString(typed.GetString());
    useCurrentSelection = current_.GetCheck() == 1;
    if (libraryName.IsEmpty() || !tOSFile::Exists(ResolveLibrary(libraryName))) {
        Show(Text(kNotFound, libraryName));
        return;
    }
    if (!CheckLibraryFormat(libraryName))
        return;
    // The format check may have replaced the name by that of the converted file. Writing it back
    // before saving makes the next dialog propose the file that was accepted.
    library_.SetWindowText(libraryName.GetString());
    SaveSetting(library_, stProject);
    tDialog::OnOK();
}

// The library chooser.

BEGIN_MESSAGE_MAP(tSelectFCLibraryDialog, tDialog)
    ON_BN_CLICKED(tSelectFCLibraryDialog::kBrowse, OnBrowse)
END_MESSAGE_MAP()

tSelectFCLibraryDialog::tSelectFCLibraryDialog(CWnd* parent) : tDialog(IDD, parent) {}

void tSelectFCLibraryDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kLibrary, library_);
    DDX_Control(pDX, kOption, optionBox_);
}

BOOL tSelectFCLibraryDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    library_.SetWindowText(DefaultLibraryName().GetString());
    RestoreSetting(library_, stProject);
    RestoreSetting(optionBox_, stProject);
    optionBox_.EnableWindow(optionEnabled ? TRUE : FALSE);
    return TRUE;
}

void tSelectFCLibraryDialog::OnBrowse()
{
    tString path;
    if (tProcessFCDialog::Browse(path))
        library_.SetWindowText(ShortLibraryName(path).GetString());
}

void tSelectFCLibraryDialog::OnOK()
{
    // Copied out of the controls here because GetLibrary and MakeDataDictionary are called after
    // DoModal has returned, when the windows are gone.
    option_ = optionBox_.GetCheck() == 1 ? 1 : 0;
    CString typed;
    library_.GetWindowText(typed);
    libraryName_ = tString(typed.GetString());
    if (libraryName_.IsEmpty() || !tOSFile::Exists(ResolveLibrary(libraryName_))) {
        Show(Text(kNotFound, libraryName_));
        return;
    }
    // A declined or failed conversion leaves the dialog open, so another library can be picked.
    if (!CheckLibraryFormat(libraryName_))
        return;
    library_.SetWindowText(libraryName_.GetString());
    SaveSetting(library_, stProject);
    SaveSetting(optionBox_, stProject);
    tDialog::OnOK();
}

// The command.

namespace fc_processing {
// The project's current selection is empty while a run reads and processes, and comes back on
// every way out.
struct SelectionKeeper {
    KodrinClient* client;
    tSelectionSet kept;
    explicit SelectionKeeper(KodrinClient* c) : client(c)
    {
        if (!client)
            return;
        // The copy has to be taken before the empty set is put in place below. Without a client
        // there is nothing to keep, and the destructor does nothing either.
        if (tSelectionSet* current = client->TheSelectionSet())
            kept = *current;
        tSelectionSet empty;
        client->TheSelectionSet(empty, 0);
    }
    ~SelectionKeeper()
    {
        if (client)
            client->TheSelectionSet(kept, 0);
    }
};

// The line work of a library's procedures goes with the library: its packets belong to the open
// project's tables.
struct LineWorkDropper {
    tFCLibrary& library;
    ~LineWorkDropper()
    {
        // Empty procedure slots are passed over.
        for (int i = 0; i < library.ProcedureCount(); ++i)
            if (tFCProcedure* p = library.Procedure(i))
                ForgetLineWork(*p);
    }
};

// The report closes on every way out.
struct ReportCloser {
    desktopfw::tSysLog& log;
    ~ReportCloser() { CloseProcessingReport(log); }
};
} // namespace fc_processing

namespace fc_processing {
// Reads the library and runs it over the input inside one undo step (steps of the command after
// the report opened).
void ProcessWithLibrary(CWnd* parent, KodrinClient* client, desktopfw::tSysLog& log, const tString& library,
                        const tSelectionSet& input)
{
    tFCLibrary fcLibrary;
    // Declared after the library and so destroyed before it, while the procedures it walks through
    // still exist. An early return or an exception takes the same way.
    LineWorkDropper dropper{fcLibrary};
    tFCLibraryReader reader(&fcLibrary);
    if (!reader.Open(library, true)) {
        Show(Text(kNotFound, library));
        return;
    }
    if (!reader.Read()) {
        // A read that failed without an error text ends the run without a message box.
        if (!reader.ErrorText().IsEmpty())
            Show(Text(kLibraryFailed, library, reader.ErrorText()));
        return;
    }
    const int goOn = ConfirmLibraryMessages(log);
    // UpdateWindow repaints the window at once, where the closed dialog had covered it; waiting
    // for the message loop would leave it unpainted during the whole run.
    if (parent) {
        parent->Invalidate();
        parent->UpdateWindow();
    }
    if (!goOn)
        return;
    tUndoManager* manager = client ? client->TheUndoManager() : nullptr;
    // Opened only after the library was read and accepted, so a refused library leaves no undo
    // step. It lives to the end of the function, which puts saving the output set inside the same
    // step.
    std::unique_ptr<tUndoAction> undo =
        manager ? std::make_unique<tUndoAction>(*manager, FCText(kUndoName), ActionUndoable) : nullptr;
    tSelectionSet output;
    int completed = 0;
    {
        // The inner block ends the processor before the output is looked at and saved.
        tFCSelectionProcessor processor(fcLibrary, input, output);
        completed = processor.Run();
    }
    // Does not depend on the run having completed: a cancelled run still saves what it had put
    // out. An empty output creates no set, and NonDuplicateName keeps an existing set from being
    // overwritten.
    if (!output.IsEmpty()) {
        const tString name = tSelectionSet::NonDuplicateName(FCText(kOutputSetName));
        output.SaveToDatabase(tSelectionSet::ID(name), 1);
    }
    log.OutputSection(completed ? "FCProCompleted" : "FCProCanceled");
    log.DisplayErrorsIfAny();
}
} // namespace fc_processing

void RunFeatureCodeProcessing(CWnd* parent)
{
    if (!parent)
        parent = tDesktop::_FrameWnd();
    tProcessFCDialog dialog(parent);
    if (dialog.DoModal() != IDOK)
        return;
    long setID = 0;
    if (!dialog.useCurrentSelection) {
        setID = tSelectionSet::ID(dialog.selectionSetName);
        tProjCfg::Put("Feature Coding", "Last FC Selection Set", dialog.selectionSetName);
        // No set answers to the name, so the command ends before a report is opened.
        if (setID == 0)
            return;
    }
    KodrinClient* client = Client();
    // Resolved again because the dialog may return a bare name. The absolute path is what both the
    // report and the reader get.
    const tString library = tOSFile::MakeAbsolute(ResolveLibrary(dialog.libraryName));
    // The hourglass from the report's opening to the selection's return.
    win::WaitCursorScope waiting;
    desktopfw::tSysLog log;
    OpenProcessingReport(log, library, dialog.useCurrentSelection ? FCText(kCurrentSelection) : dialog.selectionSetName);
    // Declared after the log, so the report is closed while the log still exists.
    ReportCloser closer{log};
    tSelectionSet input;
    if (dialog.useCurrentSelection) {
        // The input is copied before the keeper below is made, because the keeper empties the very
        // selection it is read from.
        if (client && client->TheSelectionSet())
            input = *client->TheSelectionSet();
    } else {
        input.LoadFromDatabase(setID);
    }
    // Destroyed before the report closer, so the user's selection is back by the time the report
    // closes. It also outlives the catch block, so a message about a stopped run appears while the
    // selection is still empty.
    SelectionKeeper keeper(client);
    try {
        ProcessWithLibrary(parent, client, log, library, input);
    } catch (const std::exception& e) {
        // A database that refused a write ends the run; what was written stays in its undo step.
        Show(Text(kStopped, tString(e.what())));
    }
}

void ProcessFeatureCodesOnImport(const tSelectionSet& imported)
{
    int on = 0;
    // A missing setting and a setting of 0 both mean that imports are not processed.
    if (!tProjCfg::Get("General", "Feature Code On Import", on) || !on)
        return;
    tString configured;
    if (!tProjCfg::Get("General", "Feature Code Library", configured))
        configured = "Default.fcl";
    // The lookup ignores case, so "Default.fcl" also finds a file stored as "default.fcl". The
    // report and the messages keep the configured name.
    const tString library = ResolveLibrary(configured);
    const win::WaitCursorScope waiting;
    desktopfw::tSysLog log;
    OpenProcessingReport(log, configured, tString());
    ReportCloser closer{log};
    tFCLibrary fcLibrary;
    LineWorkDropper dropper{fcLibrary};
    tFCLibraryReader reader(&fcLibrary);
    // No question is asked during an import; a library that cannot be used is named in the
    // status bar, so that an import without line work does not pass unnoticed.
    if (!reader.Open(library, false) || !reader.Read()) {
        Kodrin::StatusBarMessage(Text(kImportLibraryFailed, configured));
        return;
    }
    try {
        // Needed by the processor but dropped at the end of the block without being saved.
        // ConfirmLibraryMessages is not called here, so a library that was read with logged errors
        // is still used.
        tSelectionSet output;
        tFCSelectionProcessor processor(fcLibrary, imported, output);
        processor.Run();
    } catch (const std::exception& e) {
        // The import itself succeeded: what stopped its processing is told in the status bar.
        Kodrin::StatusBarMessage(Text(kStopped, tString(e.what())));
    }
}

void InstallFeatureCodeProcessing()
{
    InstallFeatureCodeBodies();
    tReporterBase::AddTemplateDirectory(tString((tResourceModules::Folder() + "/plavet/Reports").c_str()));
    // Answers a test has scripted before the subsystem was made stay as scripted.
    tCADSeams& seams = tCADSeams::Current();
    if (!seams.processFeatureCodes)
        seams.processFeatureCodes = [] { RunFeatureCodeProcessing(nullptr); };
    if (!seams.autoFeatureCode)
        seams.autoFeatureCode = [](const tSelectionSet& imported) { ProcessFeatureCodesOnImport(imported); };
    if (!seams.chooseFeatureCodeLibrary)
        seams.chooseFeatureCodeLibrary = [](tString& path) {
            tSelectFCLibraryDialog dialog;
            // This caller wants the path alone, so the option box is shown but cannot be changed.
            dialog.optionEnabled = 0;
            if (dialog.DoModal() != IDOK)
                return false;
            dialog.GetLibrary(path);
            // The dialog may give a bare name, which means nothing to a caller outside this file.
            // On cancel the caller's path is left as it was.
            path = ResolveLibrary(path);
            return true;
        };
    if (!tFCExportSeams::ChooseLibrary())
        tFCExportSeams::ChooseLibrary() = [](bool dictionaryEnabled, tString& path, bool& dictionary) {
            tSelectFCLibraryDialog dialog;
            dialog.optionEnabled = dictionaryEnabled ? 1 : 0;
            if (dialog.DoModal() != IDOK)
                return false;
            dialog.GetLibrary(path);
            path = ResolveLibrary(path);
            dictionary = dialog.MakeDataDictionary() != 0;
            return true;
        };
    // Unlike the entries above, these three are set whatever they held before. They give the
    // export the same report as a processing run; End must follow Begin, because it also clears
    // the global log.
    tFCExportSeams::Begin() = [](desktopfw::tSysLog& log, const tString& library, const tString& selection) {
        OpenProcessingReport(log, library, selection);
    };
    tFCExportSeams::Accepted() = [](desktopfw::tSysLog& log) { return ConfirmLibraryMessages(log) != 0; };
    tFCExportSeams::End() = [](desktopfw::tSysLog& log) { CloseProcessingReport(log); };
}
