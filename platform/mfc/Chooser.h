#pragma once
// File, folder, colour, font and print choices. No dialog is shown here: every choice, whether asked
// for by CFileDialog, CFolderPickerDialog, CColorDialog, CFontDialog or CPrintDialog, is handed to
// one replaceable chooser object, as message boxes go to the prompter. The standard chooser has
// nobody to ask and cancels every choice; the front end installs one that shows its own dialogs;
// tests install a CScriptedChooser that answers from a script and records what was asked.
#include "platform/mfc/CString.h"
#include "platform/mfc/Position.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/wintypes.h"

#include <deque>
#include <functional>
#include <vector>

class CWnd;

// As platform/gdi/CDC.h declares it (RGB and GetRValue... are there).
using COLORREF = DWORD;

// File dialog flags.
inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ALLOWMULTISELECT = 0x00000200;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_CREATEPROMPT = 0x00002000;
inline constexpr DWORD OFN_NOREADONLYRETURN = 0x00008000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;
inline constexpr DWORD OFN_ENABLESIZING = 0x00800000;

// Colour dialog flags.
inline constexpr DWORD CC_RGBINIT = 0x00000001;
inline constexpr DWORD CC_FULLOPEN = 0x00000002;
inline constexpr DWORD CC_ANYCOLOR = 0x00000100;

// Font dialog flags.
inline constexpr DWORD CF_SCREENFONTS = 0x00000001;
inline constexpr DWORD CF_PRINTERFONTS = 0x00000002;
inline constexpr DWORD CF_EFFECTS = 0x00000100;
inline constexpr DWORD CF_INITTOLOGFONTSTRUCT = 0x00000040;

// Print dialog flags.
inline constexpr DWORD PD_ALLPAGES = 0x00000000;
inline constexpr DWORD PD_SELECTION = 0x00000001;
inline constexpr DWORD PD_PAGENUMS = 0x00000002;
inline constexpr DWORD PD_NOSELECTION = 0x00000004;
inline constexpr DWORD PD_NOPAGENUMS = 0x00000008;
inline constexpr DWORD PD_COLLATE = 0x00000010;
inline constexpr DWORD PD_PRINTTOFILE = 0x00000020;
inline constexpr DWORD PD_PRINTSETUP = 0x00000040;
inline constexpr DWORD PD_RETURNDEFAULT = 0x00000400;
inline constexpr DWORD PD_USEDEVMODECOPIES = 0x00040000;
// Page orientations of a print choice.
inline constexpr short DMORIENT_PORTRAIT = 1;
inline constexpr short DMORIENT_LANDSCAPE = 2;
inline constexpr DWORD PD_HIDEPRINTTOFILE = 0x00100000;

enum class CChoiceKind { File, Folder, Colour, Font, Print };

// One choice as asked for; the chooser fills in the answer fields.
struct CFileChoice {
    bool open = true;          // open (existing files) or save
    CString title;
    CString filter;            // "Name|*.ext;*.ext2|Other|*.*||"
    int filterIndex = 1;       // from 1, in and out
    CString defaultExt;        // without the dot
    CString initialFolder;
    CString fileName;          // the initial name
    DWORD flags = 0;
    std::vector<CString> chosen; // answer: full paths (several with OFN_ALLOWMULTISELECT)
};

struct CFolderChoice {
    CString title;
    CString initialFolder;
    CString chosen;            // answer
    // The dialog as a caller that follows it asks for it (all optional). The events: the dialog is
    // up; the selection moved to a path (a folder of the file system or not); the extra button was
    // pressed. After each the dialog shows what the fields below hold then; refresh, set by the
    // chooser while the dialog is up, shows them after a change made outside the events.
    std::function<void(CFolderChoice& dialog)> initialised;
    std::function<void(CFolderChoice& dialog, const CString& path, bool fileSystemFolder)> selectionChanged;
    std::function<void(CFolderChoice& dialog)> buttonClicked;
    std::function<void()> refresh;
    DWORD flags = 0;           // the browse flags: BIF_RETURNONLYFSDIRS 1, BIF_STATUSTEXT 4, ...
    bool placeOverActiveWindow = false;  // centred across the active window, its top a quarter of its height down
    bool statusLine = false;   // a status line in the dialog showing statusText
    CString statusText;
    bool okEnabled = true;
    bool buttonShown = false;  // an extra push button at the dialog's bottom left
    CString buttonCaption;
    bool buttonEnabled = true;
    int buttonWidth = 75, buttonHeight = 23;
};

struct CColourChoice {
    COLORREF colour = 0;       // in and out
    DWORD flags = 0;
    COLORREF custom[16] = {};
};

struct CFontChoice {
    CString faceName;
    int pointSize = 100;       // tenths of a point
    int weight = 400;          // 400 normal, 700 bold
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    COLORREF colour = 0;
    DWORD flags = 0;
};

struct CPrintChoice {
    bool setupOnly = false;
    CString printerName;       // in and out; the chooser's default printer when empty
    CString outputFile;        // a file to print to, when printing to a file
    DWORD flags = 0;           // PD_ALLPAGES, PD_SELECTION or PD_PAGENUMS, PD_COLLATE, PD_PRINTTOFILE
    int copies = 1;
    int fromPage = 1;
    int toPage = 1;
    int minPage = 1;
    int maxPage = 0xFFFF;
    // In and out: the page orientation, DMORIENT_PORTRAIT or DMORIENT_LANDSCAPE. 0 going in leaves
    // the printer's own; a chooser that was answered always gives one back.
    short orientation = 0;
};

class CChooser {
public:
    virtual ~CChooser();
    // Each answers true when the user chose, false when the choice was cancelled.
    virtual bool ChooseFile(CFileChoice& choice) = 0;
    virtual bool ChooseFolder(CFolderChoice& choice) = 0;
    virtual bool ChooseColour(CColourChoice& choice) = 0;
    virtual bool ChooseFont(CFontChoice& choice) = 0;
    virtual bool ChoosePrint(CPrintChoice& choice) = 0;
};

// The standard chooser: nobody to ask, every choice is cancelled.
class CDefaultChooser : public CChooser {
public:
    bool ChooseFile(CFileChoice&) override { return false; }
    bool ChooseFolder(CFolderChoice&) override { return false; }
    bool ChooseColour(CColourChoice&) override { return false; }
    bool ChooseFont(CFontChoice&) override { return false; }
    bool ChoosePrint(CPrintChoice&) override { return false; }
};

// A chooser for tests: answers from a script in order and records every choice asked for. An answer
// of another kind than the choice, or a used-up script, cancels the choice.
class CScriptedChooser : public CChooser {
public:
    void AnswerFile(std::vector<CString> paths);
    void AnswerFolder(const CString& folder);
    void AnswerColour(COLORREF colour);
    void AnswerFont(const CFontChoice& font);
    void AnswerPrint(const CPrintChoice& print);
    void Cancel();

    bool ChooseFile(CFileChoice& choice) override;
    bool ChooseFolder(CFolderChoice& choice) override;
    bool ChooseColour(CColourChoice& choice) override;
    bool ChooseFont(CFontChoice& choice) override;
    bool ChoosePrint(CPrintChoice& choice) override;

    const std::vector<CChoiceKind>& Asked() const { return asked_; }
    const std::vector<CFileChoice>& FileChoices() const { return files_; }
    // Each print choice as it was handed in, before any answer.
    const std::vector<CPrintChoice>& PrintChoices() const { return prints_; }
    int Remaining() const { return static_cast<int>(answers_.size()); }

private:
    struct Answer {
        bool ok = false;
        CChoiceKind kind = CChoiceKind::File;
        std::vector<CString> paths;
        COLORREF colour = 0;
        CFontChoice font;
        CPrintChoice print;
    };
    bool Next(CChoiceKind kind, Answer& answer);
    // Queues an accepted answer of the kind for the caller to fill in.
    Answer& Accept(CChoiceKind kind);
    std::deque<Answer> answers_;
    std::vector<CChoiceKind> asked_;
    std::vector<CFileChoice> files_;
    std::vector<CPrintChoice> prints_;
};

// The chooser in use (the standard one unless replaced); AfxSetChooser answers the one it replaces.
CChooser& AfxGetChooser();
CChooser* AfxSetChooser(CChooser* chooser);

class CChooserScope {
public:
    explicit CChooserScope(CChooser& chooser) : previous_(AfxSetChooser(&chooser)) {}
    ~CChooserScope() { AfxSetChooser(previous_); }
    CChooserScope(const CChooserScope&) = delete;
    CChooserScope& operator=(const CChooserScope&) = delete;

private:
    CChooser* previous_;
};

// The common dialogs over the chooser. DoModal answers IDOK or IDCANCEL.
class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt = nullptr, LPCTSTR fileName = nullptr,
                DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCTSTR filter = nullptr, CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    virtual INT_PTR DoModal();
    // The chosen file's full path, name with extension, extension without the dot, and name without it.
    CString GetPathName() const;
    CString GetFileName() const;
    CString GetFileTitle() const;
    CString GetFolderPath() const;
    // Several chosen files (OFN_ALLOWMULTISELECT).
    POSITION GetStartPosition() const;
    CString GetNextPathName(POSITION& pos) const;

    CFileChoice m_choice;
};

class CFolderPickerDialog {
public:
    explicit CFolderPickerDialog(LPCTSTR folder = nullptr, DWORD flags = 0, CWnd* parent = nullptr);
    virtual ~CFolderPickerDialog() = default;
    virtual INT_PTR DoModal();
    CString GetFolderPath() const { return m_choice.chosen; }
    CString GetPathName() const { return m_choice.chosen; }
    CFolderChoice m_choice;
};

class CColorDialog {
public:
    explicit CColorDialog(COLORREF initial = 0, DWORD flags = 0, CWnd* parent = nullptr);
    virtual ~CColorDialog() = default;
    virtual INT_PTR DoModal();
    COLORREF GetColor() const { return m_choice.colour; }
    void SetCurrentColor(COLORREF colour) { m_choice.colour = colour; }
    CColourChoice m_choice;
};

class CFontDialog {
public:
    explicit CFontDialog(DWORD flags = CF_EFFECTS | CF_SCREENFONTS, CWnd* parent = nullptr);
    virtual ~CFontDialog() = default;
    virtual INT_PTR DoModal();
    CString GetFaceName() const { return m_choice.faceName; }
    int GetSize() const { return m_choice.pointSize; }
    int GetWeight() const { return m_choice.weight; }
    BOOL IsBold() const { return m_choice.weight >= 600 ? TRUE : FALSE; }
    BOOL IsItalic() const { return m_choice.italic ? TRUE : FALSE; }
    BOOL IsUnderline() const { return m_choice.underline ? TRUE : FALSE; }
    BOOL IsStrikeOut() const { return m_choice.strikeOut ? TRUE : FALSE; }
    COLORREF GetColor() const { return m_choice.colour; }
    CFontChoice m_choice;
};

class CPrintDialog {
public:
    explicit CPrintDialog(BOOL printSetupOnly,
                          DWORD flags = PD_ALLPAGES | PD_USEDEVMODECOPIES | PD_NOPAGENUMS | PD_HIDEPRINTTOFILE | PD_NOSELECTION,
                          CWnd* parent = nullptr);
    virtual ~CPrintDialog() = default;
    virtual INT_PTR DoModal();
    // The default printer without asking anyone; FALSE when there is none.
    BOOL GetDefaults();
    CString GetDeviceName() const { return m_choice.printerName; }
    int GetCopies() const { return m_choice.copies; }
    BOOL PrintAll() const { return !(m_choice.flags & (PD_SELECTION | PD_PAGENUMS)) ? TRUE : FALSE; }
    BOOL PrintRange() const { return (m_choice.flags & PD_PAGENUMS) ? TRUE : FALSE; }
    BOOL PrintSelection() const { return (m_choice.flags & PD_SELECTION) ? TRUE : FALSE; }
    BOOL PrintCollate() const { return (m_choice.flags & PD_COLLATE) ? TRUE : FALSE; }
    BOOL PrintToFile() const { return (m_choice.flags & PD_PRINTTOFILE) ? TRUE : FALSE; }
    int GetFromPage() const { return m_choice.fromPage; }
    int GetToPage() const { return m_choice.toPage; }
    short GetOrientation() const { return m_choice.orientation; }
    void SetOrientation(short orientation) { m_choice.orientation = orientation; }
    CPrintChoice m_choice;
};
