/*
 * Runs the modal dialog that gathers an input file path, an output grid name and a description for
 * a grid import. Text passes between the controls and the string members through UpdateData, so
 * browse() and OnOK() read the fields first and stop if that fails. OnOK() ends the dialog with
 * IDOK only once its checks pass, which leaves the results in the public members.
 */
#include "coordsys/sheets/CEditCreateGridFile.h"

#include "coordsys/automation/CUnicodeEdit.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Messages.h"
#include "platform/win/UiThread.h"

#include <algorithm>
#include <cctype>
#include <glob.h>
#include <string>

namespace create_grid_file_detail {

constexpr const char* kFileMissing = "File does not exist or is not accessible.";
constexpr const char* kBadName = "Please enter a valid name for the output grid (8 characters max).";
constexpr const char* kBadDescription = "Please enter a valid description for the output grid (32 characters max).";

bool accepted(unsigned char c, BOOL restricted)
{
    // Codes below 32 pass even in restricted mode, so that editing keys such as backspace (8)
    // still work; '-' (45) is refused there.
    return c < 32 || !restricted || std::isalnum(c) || c == '_';
}

// A file search on the exact text: wildcards match as in a search, a plain name must exist.
bool fileFound(const std::string& pattern)
{
    if (pattern.empty())
        return false;
    glob_t found{};
    const bool any = ::glob(pattern.c_str(), GLOB_NOSORT, nullptr, &found) == 0 && found.gl_pathc > 0;
    globfree(&found);
    return any;
}

}  // namespace create_grid_file_detail

bool CNameEdit::Accepts(unsigned char c) const
{
    return create_grid_file_detail::accepted(c, m_bRestricted);
}

CEditCreateGridFile::CEditCreateGridFile(BOOL withDescription, CWnd* parent)
    : CDialog(IDD, parent), m_bWithDescription(withDescription)
{
    m_nameEdit.SetRestricted(TRUE);
    m_descriptionEdit.SetRestricted(FALSE);
}

BOOL CEditCreateGridFile::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!m_bWithDescription) {
        // Set before UpdateData(FALSE) so that the hidden edit holds it too; otherwise the next
        // UpdateData(TRUE) would read back an empty text.
        m_strDescription = "Default";
        GetDlgItem(1041)->ShowWindow(SW_HIDE);
        GetDlgItem(1047)->ShowWindow(SW_HIDE);
    }
    UpdateData(FALSE);
    return TRUE;
}

void CEditCreateGridFile::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, 1039, m_strInputFile);
    // This runs on every UpdateData, but a control may be subclassed only once, hence the handle
    // test.
    if (!m_nameEdit.GetSafeHwnd())
        m_nameEdit.SubclassDlgItem(1040, this);
    if (!m_descriptionEdit.GetSafeHwnd())
        m_descriptionEdit.SubclassDlgItem(1041, this);
    DDX_Text(pDX, 1040, m_strOutputName);
    DDX_Text(pDX, 1041, m_strDescription);
}

BOOL CEditCreateGridFile::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == 1043 && HIWORD(wParam) == BN_CLICKED) {
        browse();
        return TRUE;
    }
    return CDialog::OnCommand(wParam, lParam);
}

void CEditCreateGridFile::browse()
{
    // Keeps a name or description already typed: the UpdateData(FALSE) below rewrites all fields
    // from the members.
    if (!UpdateData(TRUE))
        return;
    CFileDialog dialog(TRUE, nullptr, nullptr, OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST, "Text Files|*.TXT|All Files|*.*||",
                       this);
    if (dialog.DoModal() != IDOK)
        return;
    m_strInputFile = dialog.GetPathName();
    UpdateData(FALSE);
}

void CEditCreateGridFile::OnOK()
{
    using namespace create_grid_file_detail;
    if (!UpdateData(TRUE))
        return;
    auto refuse = [this](int id, const char* text) {
        AfxMessageBox(text, MB_OK | MB_ICONWARNING);
        GotoDlgCtrl(GetDlgItem(id));
    };
    if (!fileFound(m_strInputFile.GetString()))
        return refuse(1039, kFileMissing);
    const int nameLength = m_strOutputName.GetLength();
    if (nameLength < 1 || nameLength > 8)
        return refuse(1040, kBadName);
    // Only the upper limit is tested, so an empty description is accepted.
    if (m_strDescription.GetLength() > 32)
        return refuse(1041, kBadDescription);
    EndDialog(IDOK);
}
