#pragma once
// Feature code processing as the surveyor starts it: the processing dialog (the points to
// process and the library), the command that reads the library and runs it over the points in
// one undoable step, its report "FC_Pro.html", and the automatic run over the records of an
// import.
#include "framework/app/tDialog.h"
#include "engine/base/tString.h"
#include "platform/mfc/Controls.h"

class CWnd;
class tSelectionSet;
namespace desktopfw {
class tSysLog;
}

// The processing report: the log becomes the global log, the report opens with the selection
// (when described) and the library.
void OpenProcessingReport(desktopfw::tSysLog& log, const tString& library, const tString& selection);
// After a library was read: 1 to go on, 0 to stop. Errors logged while reading are announced; in
// display mode 4 the user may look at the log and decide.
int ConfirmLibraryMessages(desktopfw::tSysLog& log);
void CloseProcessingReport(desktopfw::tSysLog& log);
// Shows the global log's file.
void ShowLogFile();

// "default.fcl".
tString DefaultLibraryName();
// The library by its full path: a bare name is the system folder's file (found without regard
// to case when not there as written). An old-format library is offered for conversion; 1 when
// the library may be used (the argument then names it), 0 when the user declined or the
// conversion failed.
int CheckLibraryFormat(tString& library);

class tProcessFCDialog : public tDialog {
public:
    enum { IDD = 140 };
    static constexpr int kCurrentSelection = 1236;
    static constexpr int kSelectionSet = 1349;
    static constexpr int kSetList = 1113;
    static constexpr int kLibrary = 1115;
    static constexpr int kBrowse = 1112;

    explicit tProcessFCDialog(CWnd* parent = nullptr);

    // Lets the user pick a library file, starting in the system folder: 1 with its full path, 0
    // with the path emptied.
    static int Browse(tString& path);

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBrowse();
    void OnSelectionSetChange();

    CButton& CurrentSelectionButton() { return current_; }
    CButton& SelectionSetButton() { return set_; }
    CComboBox& SetList() { return sets_; }
    CEdit& LibraryBox() { return library_; }

    bool useCurrentSelection = false;
    tString selectionSetName;
    tString libraryName;

private:
    CButton current_;
    CButton set_;
    CComboBox sets_;
    CEdit library_;

    DECLARE_MESSAGE_MAP()
};

// The choice of a feature code library for other work than processing: the library box with
// its browse button, checked and converted as the processing dialog's, and one option box whose
// meaning is the creator's (the data collector export: make a data dictionary too).
class tSelectFCLibraryDialog : public tDialog {
public:
    enum { IDD = 1541 };
    static constexpr int kLibrary = 1115;
    static constexpr int kBrowse = 1112;
    static constexpr int kOption = 1815;

    explicit tSelectFCLibraryDialog(CWnd* parent = nullptr);

    // Whether the option box can be changed; set by the creator before the dialog runs.
    int optionEnabled = 1;

    void GetLibrary(tString& library) const { library = libraryName_; }
    int MakeDataDictionary() const { return option_; }

    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnBrowse();

    CEdit& LibraryBox() { return library_; }
    CButton& OptionBox() { return optionBox_; }

private:
    CEdit library_;
    CButton optionBox_;
    tString libraryName_;
    int option_ = 0;

    DECLARE_MESSAGE_MAP()
};

// The processing command (CAD command 146).
void RunFeatureCodeProcessing(CWnd* parent);
// The records just imported, processed with the project's configured library when the project
// asks for it: no dialog, no undo step, no output set. A library that cannot be read is named in
// the status bar.
void ProcessFeatureCodesOnImport(const tSelectionSet& imported);

// Fills the CAD library's entries of the processing command, the automatic run and the report.
void InstallFeatureCodeProcessing();
