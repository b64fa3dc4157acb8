#include "desktop/shell/tTipDlg.h"

#include "engine/base/tOSFile.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/WinApp.h"

#include <sys/stat.h>

#include <cstring>
#include <ctime>

namespace {
constexpr int kTipStartup = 1001;
constexpr int kTipNext = 1002;
constexpr int kTipText = 1004;
constexpr UINT kTipNoFile = 200;
constexpr UINT kTipCannotPosition = 215;

CString tipText(UINT id)
{
    CString text;
    tResourceModules::LoadString(id, text);
    return text;
}

// Tip lines: not empty, not starting with a blank, a tab or ';'.
bool tipIsTip(const char* line)
{
    return line[0] != ' ' && line[0] != '\t' && line[0] != '\n' && line[0] != '\r' && line[0] != ';' && line[0] != '\0';
}
} // namespace

BEGIN_MESSAGE_MAP(tTipDlg, CDialog)
    ON_BN_CLICKED(kTipNext, OnNextTip)
END_MESSAGE_MAP()

bool TipsAtStartup()
{
    CWinApp* app = AfxGetApp();
    return !app || app->GetProfileInt("Tip", "StartUp", 0) == 0;
}

tTipDlg::tTipDlg(CWnd* parent) : CDialog(IDD, parent)
{
    CWinApp* app = AfxGetApp();
    m_bStartup = app ? !app->GetProfileInt("Tip", "StartUp", 0) : 1;
    long position = app ? static_cast<long>(app->GetProfileInt("Tip", "FilePos", 0)) : 0;
    file_ = tOSFile::Open(tOSFile::SystemFile("tips.txt"), "r");
    if (!file_) {
        m_strTip = tipText(kTipNoFile);
        return;
    }
    struct stat st{};
    if (fstat(fileno(file_), &st) == 0 && app) {
        const std::time_t made = st.st_ctime;
        CString stamp = std::ctime(&made);
        stamp.TrimRight();
        if (stamp != app->GetProfileString("Tip", "TimeStamp", "")) {
            position = 0;
            app->WriteProfileString("Tip", "TimeStamp", stamp);
        }
    }
    if (std::fseek(file_, position, SEEK_SET) != 0)
        AfxMessageBox(tipText(kTipCannotPosition), MB_OK);
    else
        GetNextTipString(m_strTip);
}

tTipDlg::~tTipDlg()
{
    if (file_) {
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt("Tip", "FilePos", static_cast<int>(std::ftell(file_)));
        std::fclose(file_);
    }
}

void tTipDlg::GetNextTipString(CString& tip)
{
    char line[1000];
    // At most one wrap to the beginning: a file without a tip line ends the search.
    bool wrapped = false;
    for (;;) {
        if (!std::fgets(line, sizeof line, file_)) {
            if (wrapped) {
                tip = tipText(kTipNoFile);
                return;
            }
            wrapped = true;
            if (std::fseek(file_, 0, SEEK_SET) != 0) {
                AfxMessageBox(tipText(kTipCannotPosition), MB_OK);
                tip = tipText(kTipNoFile);
                return;
            }
            continue;
        }
        if (tipIsTip(line))
            break;
    }
    std::string text = line;
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2))
        text.replace(at, 2, "\r\n");
    tip = text.c_str();
}

BOOL tTipDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    if (!file_)
        if (CWnd* next = GetDlgItem(kTipNext))
            next->EnableWindow(FALSE);
    return TRUE;
}

void tTipDlg::DoDataExchange(CDataExchange* pDX)
{
    CDialog::DoDataExchange(pDX);
    DDX_Check(pDX, kTipStartup, m_bStartup);
    DDX_Text(pDX, kTipText, m_strTip);
}

void tTipDlg::OnNextTip()
{
    if (file_)
        GetNextTipString(m_strTip);
    UpdateData(FALSE);
}

void tTipDlg::OnOK()
{
    CDialog::OnOK();
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt("Tip", "StartUp", !m_bStartup);
}
