/*
 * Shows one line of a text file at a time and remembers, in the application's profile, where the
 * reading stopped. The constructor opens the file, picks the start position and reads the first
 * tip; OnNextTip reads on from the same open file, and the destructor saves the position and
 * closes it. A null file_ means there is no file to read: the text says so and the Next button is
 * disabled.
 */
#include "desktop/shell/tTipDlg.h"

#include "engine/base/tOSFile.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/UiResources.h"
#include "platform/mfc/WinApp.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <cstring>
#include <ctime>
#include <string>

namespace {
constexpr int kTipFrame = 1000;
constexpr int kTipStartup = 1001;
constexpr int kTipNext = 1002;
constexpr int kTipText = 1004;
constexpr UINT kTipBitmap = 190;
constexpr UINT kTipHeading = 199;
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

BEGIN_MESSAGE_MAP(tTipDlg::Frame, CWnd)
    ON_WM_PAINT()
    ON_WM_SIZE()
END_MESSAGE_MAP()

bool TipsAtStartup()
{
    CWinApp* app = AfxGetApp();
    return !app || app->GetProfileInt("Tip", "StartUp", 0) == 0;
}

std::string tTipDlg::TipsFile()
{
    const std::string system = tOSFile::SystemFile("tips.txt").GetString();
    if (tOSFile::Exists(system.c_str()))
        return system;
    const std::string shipped = tResourceModules::Folder() + "/brannock/tips.txt";
    return tOSFile::Exists(shipped.c_str()) ? shipped : system;
}

CString tTipDlg::FileIdentity(FILE* file)
{
    if (!file)
        return CString();
    // The file's creation time: a file edited in place keeps it (and its place in the tips), a
    // file put in its stead has a new one. A file system that keeps no creation time gives the
    // time of the last change instead.
    std::time_t made = 0;
    struct statx sx{};
    // The empty name with AT_EMPTY_PATH asks about the open descriptor itself, so the answer is
    // for the file being read. The mask is tested too, because statx can succeed without supplying
    // a creation time.
    if (statx(fileno(file), "", AT_EMPTY_PATH, STATX_BTIME | STATX_MTIME, &sx) == 0 && (sx.stx_mask & STATX_BTIME))
        made = static_cast<std::time_t>(sx.stx_btime.tv_sec);
    else {
        struct stat st{};
        if (fstat(fileno(file), &st) != 0)
            return CString();
        made = st.st_mtime;
    }
    char text[64] = "";
    // ctime's text without its line feed.
    if (const char* when = std::ctime(&made))
        std::snprintf(text, sizeof text, "%.24s", when);
    CString stamp = text;
    stamp.TrimRight();
    return stamp;
}

tTipDlg::tTipDlg(CWnd* parent) : CDialog(IDD, parent)
{
    if (const std::string* picture = CUiResources::FindBitmap(kTipBitmap))
        bitmap_.Load(*picture);
    CWinApp* app = AfxGetApp();
    // The profile entry is the reverse of the check box: 0 or no entry gives 1, a ticked box.
    m_bStartup = app ? !app->GetProfileInt("Tip", "StartUp", 0) : 1;
    long position = app ? static_cast<long>(app->GetProfileInt("Tip", "FilePos", 0)) : 0;
    file_ = tOSFile::Open(TipsFile().c_str(), "r");
    if (!file_) {
        m_strTip = tipText(kTipNoFile);
        return;
    }
    if (app) {
        const CString stamp = FileIdentity(file_);
        // A saved position has a meaning for one file only, so a changed stamp restarts at 0.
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
        // ftell stands just behind the last line read: after a first line of 40 bytes, line feed
        // included, 40 is saved and the next showing begins with the second line.
        if (CWinApp* app = AfxGetApp())
            app->WriteProfileInt("Tip", "FilePos", static_cast<int>(std::ftell(file_)));
        std::fclose(file_);
    }
}

// Needs an open file_, which both callers make sure of. Lines that are not tips are skipped, and a
// file with a single tip yields that tip again after the wrap.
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
    // The two characters backslash and n in a tip become a line break. Both texts are two
    // characters long, so the search goes on right behind the new one.
    for (size_t at = text.find("\\n"); at != std::string::npos; at = text.find("\\n", at + 2))
        text.replace(at, 2, "\r\n");
    tip = text.c_str();
}

BOOL tTipDlg::OnInitDialog()
{
    CDialog::OnInitDialog();
    frame_.SubclassDlgItem(kTipFrame, this);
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
    // The base class call comes first because it moves the check box into m_bStartup, whose
    // reverse is then stored: ticked saves 0. Cancelling does not come through here, so it leaves
    // the entry alone.
    CDialog::OnOK();
    if (CWinApp* app = AfxGetApp())
        app->WriteProfileInt("Tip", "StartUp", !m_bStartup);
}

void tTipDlg::PaintFrame(CDC& dc, const CRect& frame) const
{
    dc.FillSolidRect(&frame, RGB(255, 255, 255));
    if (bitmap_.width > 0)
        dc.StretchDIBits(frame.left, frame.top, bitmap_.width, bitmap_.height, 0, 0, bitmap_.width, bitmap_.height,
                         bitmap_.pixels.data(), bitmap_.pixels.size(), reinterpret_cast<const BITMAPINFO*>(bitmap_.info.data()),
                         DIB_RGB_COLORS, SRCCOPY);
    CRect heading(frame.left + bitmap_.width, frame.top, frame.right, frame.top + bitmap_.height);
    dc.SetBkMode(TRANSPARENT);
    dc.DrawText(std::string(tipText(kTipHeading).GetString()), &heading, DT_VCENTER | DT_SINGLELINE);
}

void tTipDlg::Frame::OnSize(UINT, int cx, int cy) { size_ = CSize(cx, cy); }

void tTipDlg::Frame::OnPaint()
{
    CPaintDC dc(this);
    CRect area;
    GetClientRect(&area);
    // The size from the last OnSize is preferred; the client rectangle serves until one with a
    // width and height has come.
    if (size_.cx > 0 && size_.cy > 0)
        area = CRect(0, 0, size_.cx, size_.cy);
    dialog_.PaintFrame(dc, area);
}
