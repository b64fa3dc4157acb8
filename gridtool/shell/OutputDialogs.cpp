#include "gridtool/shell/OutputDialogs.h"

#include "gridtool/convert/GridConverters.h"
#include "gridtool/shell/DrummelIds.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"

#include <filesystem>

namespace {

bool FileExists(const CString& path)
{
    std::error_code ec;
    return !path.IsEmpty() && std::filesystem::exists(path.GetString(), ec);
}

std::string Trimmed(CString text)
{
    text.TrimLeft();
    text.TrimRight();
    return text.GetString();
}

} // namespace

BEGIN_MESSAGE_MAP(COutputFileDlg, CDialog)
    ON_BN_CLICKED(IDC_OUTPUT_CHANGE, OnChange)
END_MESSAGE_MAP()

COutputFileDlg::COutputFileDlg(CWnd* parent) : CDialog(IDD_OUTPUT_FILE, parent) {}

void COutputFileDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_OUTPUT_NAME, fileName);
    DDX_Text(pDX, IDC_OUTPUT_DESCRIPTION, description);
    DDV_MaxChars(pDX, description, 32);
}

void COutputFileDlg::OnChange()
{
    UpdateData(TRUE);
    const std::string current = fileName.GetString();
    CFileDialog dlg(FALSE, nullptr, nullptr, OFN_HIDEREADONLY, "Corvane Grid Files (*.dgf;*.ggf)|*.dgf;*.ggf|All Files (*.*)|*.*||", this);
    dlg.m_choice.title = "Enter the output grid file name:";
    dlg.m_choice.initialFolder = drummel::FolderOfPath(current).c_str();
    dlg.m_choice.fileName = std::filesystem::path(current).filename().string().c_str();
    if (dlg.DoModal() != IDOK || dlg.m_choice.chosen.empty())
        return;
    fileName = dlg.m_choice.chosen.front();
    UpdateData(FALSE);
}

void COutputFileDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    description = Trimmed(description).c_str();
    if (description.IsEmpty()) {
        AfxMessageBox("You must enter a description.", MB_ICONEXCLAMATION);
        if (CWnd* box = GetDlgItem(IDC_OUTPUT_DESCRIPTION))
            GotoDlgCtrl(box);
        return;
    }
    if (FileExists(fileName) &&
        AfxMessageBox((std::string("This file already exists, do you want to overwrite it ?\n") + fileName.GetString()).c_str(),
                      MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    EndDialog(IDOK);
}

CGridDescriptionDlg::CGridDescriptionDlg(CWnd* parent, std::string& description)
    : CDialog(IDD_GRID_DESCRIPTION, parent), edited(Trimmed(description.c_str()).c_str()), description_(description)
{
}

void CGridDescriptionDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Text(pDX, IDC_GRID_DESCRIPTION, edited);
    DDV_MaxChars(pDX, edited, 32);
}

void CGridDescriptionDlg::OnOK()
{
    if (!UpdateData(TRUE))
        return;
    if (Trimmed(edited).empty()) {
        AfxMessageBox("You must enter a description.", MB_ICONEXCLAMATION);
        return;
    }
    std::string text = edited.GetString();
    text.resize(std::max<std::size_t>(text.size(), 32), ' ');
    description_ = text;
    cancelled = false;
    EndDialog(IDOK);
}

void CGridDescriptionDlg::OnCancel()
{
    cancelled = true;
    CDialog::OnCancel();
}
