#pragma once
// The application object: profile settings, the message loop with idle passes, the command line,
// document templates and the recent file list.
//
// Profile settings are kept in the registry layer under
// HKEY_CURRENT_USER\Software\<registry key>\<application name>\<section> once SetRegistryKey has
// named the key; before that in the private profile file <application name>.ini in the settings
// folder ($CORVANE_HOME), with the rules of private profile files.
//
// Exactly one application object exists at a time; AfxGetApp answers it (null when there is none).
#include "platform/mfc/CmdTarget.h"
#include "platform/mfc/CString.h"
#include "platform/mfc/Position.h"
#include "platform/win/Cursor.h"
#include "platform/win/HelpPages.h"
#include "platform/win/Messages.h"

#include <memory>
#include <string>
#include <vector>

class CWnd;
class CDocument;
class CDocTemplate;

// What the command line asks for, as ParseCommandLine fills it in.
class CCommandLineInfo : public CObject {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

    CCommandLineInfo() = default;
    ~CCommandLineInfo() override = default;
    // One argument: a flag (after "/" or "-", without it) or a parameter. last is TRUE for the
    // last argument.
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);

    BOOL m_bShowSplash = TRUE;
    BOOL m_bRunEmbedded = FALSE;
    BOOL m_bRunAutomated = FALSE;
    int m_nShellCommand = FileNew;
    CString m_strFileName;
    CString m_strPrinterName;
    CString m_strDriverName;
    CString m_strPortName;

private:
    int m_nPrintToArgs = 0;
};

// The most recently used files, newest first, kept in a profile section as File1, File2, ...
class CRecentFileList {
public:
    CRecentFileList(UINT start, LPCTSTR section, LPCTSTR entryFormat, int size, int maxDisplayLength = 260);
    int GetSize() const { return m_nSize; }
    int GetCount() const { return static_cast<int>(m_names.size()); }
    const CString& operator[](int index) const { return m_names[static_cast<size_t>(index)]; }
    // Moves or adds the path to the front (paths compare without regard to case of ASCII letters).
    void Add(LPCTSTR path);
    void Remove(int index);
    void ReadList();
    void WriteList();
    // The name as a menu shows it: the file name alone when it is unique in the list.
    BOOL GetDisplayName(CString& name, int index, LPCTSTR currentDirectory, int currentDirectoryLength, BOOL atLeastName = TRUE) const;
    // The menu item of the entry at the index: its number as the mnemonic ("&1 " to "&9 ", "1&0 ",
    // then plain numbers), and the name with each ampersand doubled so that none becomes one.
    static CString MenuText(int index, const CString& name);
    // Fills the menu from the item of the first entry's command on: one item per entry, numbered;
    // with no entry that item keeps the text the menu gave it, greyed.
    void UpdateMenu(CCmdUI* ui);

    UINT m_nStart;
    CString m_strSectionName;
    CString m_strEntryFormat;

private:
    int m_nSize;
    std::vector<CString> m_names;
    CString m_emptyText;  // the menu's own text of the first item, shown while the list is empty
    bool m_emptyTextKnown = false;
};

class CWinApp : public CCmdTarget {
    DECLARE_DYNAMIC(CWinApp)
public:
    explicit CWinApp(LPCTSTR appName = nullptr);
    ~CWinApp() override;

    // Identity
    CString m_strAppName;
    CString m_strRegistryKey;
    CString m_strProfileName;
    const char* m_pszAppName = nullptr;
    const char* m_pszRegistryKey = nullptr;
    const char* m_pszProfileName = nullptr;
    CWnd* m_pMainWnd = nullptr;
    // The command line as given to SetCommandLine (program name first).
    std::vector<CString> m_args;

    // Start and end
    virtual BOOL InitInstance();
    virtual int ExitInstance();
    // The message loop: idle passes while the queue is empty, then the next message, until WM_QUIT;
    // answers ExitInstance's value.
    virtual int Run();
    // One idle pass; count is 0 for the first pass after a message. The base version updates the
    // main window's command user interface on pass 0, empties the temporary string heap on pass 1,
    // and asks for more passes while count < 1.
    virtual BOOL OnIdle(LONG count);
    // Takes the next message into m_msgCur and dispatches it; FALSE on WM_QUIT.
    virtual BOOL PumpMessage();
    virtual BOOL PreTranslateMessage(MSG* msg);
    // Whether a message just handled starts the idle passes again once the queue is empty: not a
    // repaint, the system's caret timer, nor a mouse move to where the mouse already was.
    virtual BOOL IsIdleMessage(MSG* msg);
    // The message PumpMessage took last.
    MSG m_msgCur{};
    // The idle passes Run makes before it waits (tests call it to drive idle handling).
    void RunIdle();

    // Profile settings
    void SetRegistryKey(LPCTSTR key);
    CString GetProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR defaultValue = nullptr);
    UINT GetProfileInt(LPCTSTR section, LPCTSTR entry, int defaultValue);
    // A null value deletes the entry; a null entry deletes the section.
    BOOL WriteProfileString(LPCTSTR section, LPCTSTR entry, LPCTSTR value);
    BOOL WriteProfileInt(LPCTSTR section, LPCTSTR entry, int value);
    // The path of the private profile file used before SetRegistryKey.
    std::string ProfilePath() const;

    // Command line
    void SetCommandLine(int argc, const char* const* argv);
    void ParseCommandLine(CCommandLineInfo& info);
    BOOL ProcessShellCommand(CCommandLineInfo& info);

    // Documents
    void AddDocTemplate(CDocTemplate* docTemplate);
    POSITION GetFirstDocTemplatePosition() const;
    CDocTemplate* GetNextDocTemplate(POSITION& pos) const;
    // Opens through the template whose filter matches the file's extension (the first template
    // when none does); an open document of the same path is activated instead.
    virtual CDocument* OpenDocumentFile(LPCTSTR path);
    // Registers each template's document type (its type id, type name and extension) with the
    // desktop's class table, with the program as the command that opens such a document.
    BOOL RegisterShellFileTypes(BOOL compat = FALSE);
    void OnFileNew();
    void OnFileOpen();
    BOOL SaveAllModified();
    void CloseAllDocuments(BOOL endSession);
    void OnAppExit();

    // Recent files
    void LoadStdProfileSettings(UINT maxRecentFiles = 4);
    void SaveStdProfileSettings();
    virtual void AddToRecentFileList(LPCTSTR path);
    std::unique_ptr<CRecentFileList> m_pRecentFileList;
    BOOL OnOpenRecentFile(UINT id);
    void OnRecentFile(UINT id) { OnOpenRecentFile(id); }
    void OnUpdateRecentFileMenu(CCmdUI* ui);

    // Help: the program's help file, whose folder holds its HTML pages (platform/win/HelpPages.h).
    CString m_pszHelpFilePath;
    // Shows the page of a help request on the program's help file.
    virtual void WinHelp(DWORD_PTR data, UINT command = HELP_CONTEXT);
    // Shows the page of a request on the given help file; a page that is not there or no program
    // to show it is said in a message box naming the page. TRUE when the page was handed on.
    static BOOL ShowHelpPage(const CString& helpFile, DWORD_PTR data, UINT command);
    // The standard help commands: Help Topics, Help, Help Index and context help open the contents.
    void OnHelpFinder() { WinHelp(0, HELP_FINDER); }
    void OnHelp() { WinHelp(0, HELP_CONTENTS); }

protected:
    std::vector<std::unique_ptr<CDocTemplate>> m_templates;
    CWinApp* m_pPreviousApp = nullptr;
    // The last mouse move IsIdleMessage saw: its message and point.
    UINT m_nMsgLast = 0;
    POINT m_ptCursorLast{-1, -1};

    DECLARE_MESSAGE_MAP()

public:
    // The program's own cursor of a resource id (a cursor line of its window resources); null when
    // they have none of that id.
    HCURSOR LoadCursor(UINT id) const;
};

CWinApp* AfxGetApp();
