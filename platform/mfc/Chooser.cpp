// The chooser service and the common dialogs over it.
#include "platform/mfc/Chooser.h"

#include <algorithm>
#include <cstdint>

namespace {

CDefaultChooser& ChooserStandard()
{
    static CDefaultChooser standard;
    return standard;
}

CChooser*& ChooserCurrent()
{
    static CChooser* current = nullptr;
    return current;
}

// The name part of a path (after the last slash).
CString ChooserName(const CString& path)
{
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return path.Mid(slash + 1);
}

} // namespace

CChooser::~CChooser() = default;

CChooser& AfxGetChooser()
{
    CChooser* current = ChooserCurrent();
    return current ? *current : ChooserStandard();
}

CChooser* AfxSetChooser(CChooser* chooser)
{
    CChooser* previous = ChooserCurrent();
    ChooserCurrent() = chooser;
    return previous;
}

// ---- CScriptedChooser

CScriptedChooser::Answer& CScriptedChooser::Accept(CChoiceKind kind)
{
    Answer& a = answers_.emplace_back();
    a.ok = true;
    a.kind = kind;
    return a;
}

void CScriptedChooser::AnswerFile(std::vector<CString> paths)
{
    Accept(CChoiceKind::File).paths = std::move(paths);
}

void CScriptedChooser::AnswerFolder(const CString& folder)
{
    Accept(CChoiceKind::Folder).paths = {folder};
}

void CScriptedChooser::AnswerColour(COLORREF colour)
{
    Accept(CChoiceKind::Colour).colour = colour;
}

void CScriptedChooser::AnswerFont(const CFontChoice& font)
{
    Accept(CChoiceKind::Font).font = font;
}

void CScriptedChooser::AnswerPrint(const CPrintChoice& print)
{
    Accept(CChoiceKind::Print).print = print;
}

void CScriptedChooser::Cancel() { answers_.push_back(Answer{}); }

bool CScriptedChooser::Next(CChoiceKind kind, Answer& answer)
{
    asked_.push_back(kind);
    if (answers_.empty()) return false;
    answer = std::move(answers_.front());
    answers_.pop_front();
    return answer.ok && answer.kind == kind;
}

bool CScriptedChooser::ChooseFile(CFileChoice& choice)
{
    files_.push_back(choice);
    Answer a;
    if (!Next(CChoiceKind::File, a)) return false;
    choice.chosen = a.paths;
    return !choice.chosen.empty();
}

bool CScriptedChooser::ChooseFolder(CFolderChoice& choice)
{
    Answer a;
    const bool answered = Next(CChoiceKind::Folder, a) && !a.paths.empty();
    // The dialog as a user meets it: it comes up, and an answered one moves its selection to the
    // answer before OK.
    if (choice.initialised) choice.initialised(choice);
    if (!answered) return false;
    if (choice.selectionChanged) choice.selectionChanged(choice, a.paths.front(), true);
    choice.chosen = a.paths.front();
    return true;
}

bool CScriptedChooser::ChooseColour(CColourChoice& choice)
{
    Answer a;
    if (!Next(CChoiceKind::Colour, a)) return false;
    choice.colour = a.colour;
    return true;
}

bool CScriptedChooser::ChooseFont(CFontChoice& choice)
{
    Answer a;
    if (!Next(CChoiceKind::Font, a)) return false;
    const DWORD flags = choice.flags;
    choice = a.font;
    choice.flags = flags;
    return true;
}

bool CScriptedChooser::ChoosePrint(CPrintChoice& choice)
{
    prints_.push_back(choice);
    Answer a;
    if (!Next(CChoiceKind::Print, a)) return false;
    const bool setupOnly = choice.setupOnly;
    // An answer without an orientation leaves the one the choice came with (the user did not turn
    // the page); a choice with none either gets portrait, as a printer's own default.
    const short orientation = a.print.orientation ? a.print.orientation
                              : choice.orientation ? choice.orientation : DMORIENT_PORTRAIT;
    choice = a.print;
    choice.setupOnly = setupOnly;
    choice.orientation = orientation;
    return true;
}

// ---- the common dialogs

CFileDialog::CFileDialog(BOOL openFileDialog, LPCTSTR defaultExt, LPCTSTR fileName, DWORD flags, LPCTSTR filter, CWnd*)
{
    m_choice.open = openFileDialog != 0;
    m_choice.defaultExt = defaultExt ? defaultExt : "";
    m_choice.fileName = fileName ? fileName : "";
    m_choice.flags = flags;
    m_choice.filter = filter ? filter : "";
}

INT_PTR CFileDialog::DoModal()
{
    m_choice.chosen.clear();
    if (!AfxGetChooser().ChooseFile(m_choice) || m_choice.chosen.empty()) {
        m_choice.chosen.clear();
        return IDCANCEL;
    }
    // A name typed without an extension gets the default one, as the platform's dialog adds it.
    if (!m_choice.defaultExt.IsEmpty()) {
        for (CString& path : m_choice.chosen)
            if (ChooserName(path).Find('.') < 0) path += "." + m_choice.defaultExt;
    }
    return IDOK;
}

CString CFileDialog::GetPathName() const { return m_choice.chosen.empty() ? CString() : m_choice.chosen.front(); }

CString CFileDialog::GetFileName() const { return ChooserName(GetPathName()); }

CString CFileDialog::GetFileTitle() const
{
    const CString name = GetFileName();
    const int dot = name.ReverseFind('.');
    return dot < 0 ? name : name.Left(dot);
}

CString CFileDialog::GetFolderPath() const
{
    const CString path = GetPathName();
    const int slash = std::max(path.ReverseFind('/'), path.ReverseFind('\\'));
    return slash < 0 ? CString() : path.Left(slash);
}

POSITION CFileDialog::GetStartPosition() const
{
    return m_choice.chosen.empty() ? nullptr : reinterpret_cast<POSITION>(std::intptr_t{1});
}

CString CFileDialog::GetNextPathName(POSITION& pos) const
{
    const auto index = static_cast<size_t>(reinterpret_cast<std::intptr_t>(pos) - 1);
    if (index >= m_choice.chosen.size()) {
        pos = nullptr;
        return CString();
    }
    pos = index + 1 < m_choice.chosen.size() ? reinterpret_cast<POSITION>(static_cast<std::intptr_t>(index + 2)) : nullptr;
    return m_choice.chosen[index];
}

CFolderPickerDialog::CFolderPickerDialog(LPCTSTR folder, DWORD, CWnd*) { m_choice.initialFolder = folder ? folder : ""; }

INT_PTR CFolderPickerDialog::DoModal()
{
    m_choice.chosen.Empty();
    if (!AfxGetChooser().ChooseFolder(m_choice) || m_choice.chosen.IsEmpty()) {
        m_choice.chosen.Empty();
        return IDCANCEL;
    }
    return IDOK;
}

CColorDialog::CColorDialog(COLORREF initial, DWORD flags, CWnd*)
{
    m_choice.colour = initial;
    m_choice.flags = flags;
}

INT_PTR CColorDialog::DoModal() { return AfxGetChooser().ChooseColour(m_choice) ? IDOK : IDCANCEL; }

CFontDialog::CFontDialog(DWORD flags, CWnd*) { m_choice.flags = flags; }

INT_PTR CFontDialog::DoModal() { return AfxGetChooser().ChooseFont(m_choice) ? IDOK : IDCANCEL; }

CPrintDialog::CPrintDialog(BOOL printSetupOnly, DWORD flags, CWnd*)
{
    m_choice.setupOnly = printSetupOnly != 0;
    m_choice.flags = flags;
}

INT_PTR CPrintDialog::DoModal() { return AfxGetChooser().ChoosePrint(m_choice) ? IDOK : IDCANCEL; }

BOOL CPrintDialog::GetDefaults()
{
    CPrintChoice choice = m_choice;
    choice.flags |= PD_RETURNDEFAULT;
    if (!AfxGetChooser().ChoosePrint(choice)) return FALSE;
    m_choice = choice;
    m_choice.flags &= ~PD_RETURNDEFAULT;
    return TRUE;
}
