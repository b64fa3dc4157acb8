#pragma once
// The editor's application object: its resource library, its settings file "Hobrin.ini" beside
// the program, the document template of DC files (document, child frame, record view), the main
// frame, and the file named on the command line.
#include "collector-editor/ui/tViewSettings.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/WinApp.h"

#include <string>

class CDocTemplate;
class CMDIFrameWnd;

namespace hobrin {

class tHobrinApp : public CWinApp {
public:
    tHobrinApp();

    // Start-up: false when the program cannot run (the reason was shown).
    BOOL InitInstance() override;
    // Writes the view settings back to the settings file.
    int ExitInstance() override;
    // Opens a file as a document under its full path (a document already open under that path is
    // brought to the front instead).
    CDocument* OpenDocumentFile(LPCTSTR path) override;
    // The file given on the command line (double quotes removed), opened after start-up when it exists.
    std::string commandLine;

    CMDIFrameWnd* MainFrame() const;

    void OnOptions();
    // File > Open through the editor's file dialog; the chosen file is opened.
    void OnFileOpen();
    // The editor's file dialog, for File Open and Save As: the filter of the given template (of
    // every template when none is given), then the first copies "*.RAW", then all files. The filter
    // chosen last ([Settings] "File filter") is selected, and the one chosen is stored after OK.
    // `name` is the initial name and, after OK, the chosen path; false when cancelled.
    bool PromptFileName(CString& name, UINT titleId, DWORD flags, bool open, CDocTemplate* docTemplate);
    // Help > About: the About box.
    void OnAppAbout();
    // File > Print Setup: the printer that File > Print offers first.
    void OnFilePrintSetup();
    CString printerName;

    // The master copy of the view settings: read at start-up, written at exit; each new record
    // view takes a copy, and the settings dialog of a view hands its copy back.
    tViewSettings viewSettings;
    // Whether the main frame shows its bars: [Settings] "Toolbar" and "Status bar", "On" or "Off"
    // (any text without "Off" shows the bar); read at start-up, written at exit.
    bool toolBarShown = true;
    bool statusBarShown = true;
    void ReadBarSettings();
    void WriteBarSettings() const;
    // The record views' grid font: [Settings] "Font name", "Font size", "Font style" ("Bold",
    // "Italic") and "Font effects" ("Underline", "StrikeOut"); set when it has a face name. Read at
    // start-up; written at exit only when set.
    LOGFONT gridFont{};
    bool GridFontSet() const { return gridFont.lfFaceName[0] != 0; }
    void ReadFontSettings();
    void WriteFontSettings() const;
    // The colour of record text: [Settings] "Text color", a decimal colour value (red in the low
    // byte); the system's window text colour until one is stored. Read at start-up, written at exit.
    COLORREF textColour = 0;
    void ReadTextColour();
    void WriteTextColour() const;

protected:
    DECLARE_MESSAGE_MAP()

private:
    bool started_ = false;   // the main frame was made: the settings are written at exit
};

}  // namespace hobrin
