/*
 * Shows a start-up picture in a popup window and takes it away again. ShowSplash, which does
 * nothing until EnableSplash has allowed it, creates the one window; its Create loads the bitmap,
 * OnCreate centres it and starts a timer, and OnTimer calls HideSplash. That closes the window
 * only once the main window exists, and until then sets the timer again. The window deletes itself
 * when destroyed, and g_splashWindow, shared by these functions, is cleared by the destructor.
 */
#include "desktop/shell/tSplashWnd.h"

#include "platform/win/Screen.h"

#include "desktop/shell/BrannockIds.h"
#include "platform/gdi/CDC.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/WinApp.h"
#include "platform/win/FileReplace.h"
#include "platform/win/Messages.h"

#include <cstring>
#include <fstream>
#include <iterator>

BEGIN_MESSAGE_MAP(tSplashWnd, CWnd)
    ON_WM_CREATE()
    ON_WM_PAINT()
    ON_WM_TIMER()
END_MESSAGE_MAP()

namespace {

bool g_splashAllowed = false;
tSplashWnd* g_splashWindow = nullptr;
constexpr UINT_PTR kSplashTimer = 1;

// Reads a little-endian number: the bytes 54, 1, 0, 0 give 54 + 256 = 310. The caller must have
// checked that at + 3 lies within the data.
std::uint32_t splashU32(const std::vector<std::uint8_t>& b, size_t at)
{
    return static_cast<std::uint32_t>(b[at]) | static_cast<std::uint32_t>(b[at + 1]) << 8 |
           static_cast<std::uint32_t>(b[at + 2]) << 16 | static_cast<std::uint32_t>(b[at + 3]) << 24;
}

bool splashFail(std::string* error, const std::string& path, const char* why)
{
    if (error)
        *error = path + ": " + why;
    return false;
}

} // namespace

// Number of colour table entries: 8 bits give 1 << 8 = 256 and 24 bits give none, unless biClrUsed
// states a count, which then wins.
int PaletteFromBitmapInfo(const BITMAPINFOHEADER& header)
{
    int count = header.biBitCount <= 8 ? 1 << header.biBitCount : 0;
    if (header.biClrUsed)
        count = static_cast<int>(header.biClrUsed);
    return count;
}

bool tSplashBitmap::Load(const std::string& path, std::string* error)
{
    const std::optional<std::vector<std::uint8_t>> read = win::readFileContents(path);
    if (!read)
        return splashFail(error, path, "cannot be opened");
    const std::vector<std::uint8_t>& file = *read;
    // 54 bytes are the 14-byte file header and the smallest info header accepted here, 40 bytes,
    // so the fixed offsets read below all lie within the file.
    if (file.size() < 54 || file[0] != 'B' || file[1] != 'M')
        return splashFail(error, path, "is not a bitmap file");
    const std::uint32_t pixelsAt = splashU32(file, 10);
    const std::uint32_t headerSize = splashU32(file, 14);
    // The 64-bit 14ull keeps a huge header size from wrapping round to a small sum.
    if (headerSize < 40 || 14ull + headerSize > file.size())
        return splashFail(error, path, "has a truncated header");
    BITMAPINFOHEADER h;
    std::memcpy(&h.biWidth, &file[18], 4);
    std::memcpy(&h.biHeight, &file[22], 4);
    h.biBitCount = static_cast<WORD>(file[28] | file[29] << 8);
    h.biCompression = splashU32(file, 30);
    h.biClrUsed = splashU32(file, 46);
    // A negative height means rows stored from the top down. The lower bound also shuts out the
    // smallest int, which could not be negated below, and the size limits keep stride times rows
    // small.
    if (h.biCompression != 0 || (h.biBitCount != 8 && h.biBitCount != 24 && h.biBitCount != 32) || h.biWidth <= 0 ||
        h.biHeight == 0 || h.biWidth > 8192 || h.biHeight > 8192 || h.biHeight < -8192)
        return splashFail(error, path, "is not an uncompressed 8, 24 or 32 bit bitmap");
    const int colours = h.biBitCount <= 8 ? PaletteFromBitmapInfo(h) : 0;
    // A count that turned negative as an int becomes huge again through the unsigned cast and
    // fails the size test.
    if (colours > 256 || 14ull + headerSize + 4ull * static_cast<unsigned>(colours) > file.size())
        return splashFail(error, path, "has a truncated colour table");
    // Rows are padded to whole groups of 4 bytes: 5 pixels of 24 bits are 120 bits, (120 + 31) /
    // 32 = 4 groups, so 16 bytes.
    const size_t stride = ((static_cast<size_t>(h.biWidth) * h.biBitCount + 31) / 32) * 4;
    const size_t rows = static_cast<size_t>(h.biHeight < 0 ? -h.biHeight : h.biHeight);
    // The offset is tested first, so that the subtraction cannot wrap below zero.
    if (pixelsAt > file.size() || file.size() - pixelsAt < stride * rows)
        return splashFail(error, path, "has truncated pixel rows");
    // Only the 40-byte part of a longer header is kept, so the size has to say so. Members are
    // written from here on, after the last check: a failed Load leaves them unchanged.
    h.biSize = 40;
    info.assign(sizeof(BITMAPINFO), 0);
    std::memcpy(info.data(), &h, sizeof h);
    std::memcpy(info.data() + sizeof(BITMAPINFOHEADER), &file[14 + headerSize], 4u * static_cast<unsigned>(colours));
    pixels.assign(file.begin() + pixelsAt, file.begin() + static_cast<std::ptrdiff_t>(pixelsAt + stride * rows));
    width = h.biWidth;
    height = static_cast<int>(rows);
    return true;
}

tSplashWnd* tSplashWnd::Current() { return g_splashWindow; }

tSplashWnd::~tSplashWnd()
{
    if (g_splashWindow == this)
        g_splashWindow = nullptr;
}

BOOL tSplashWnd::Create(CWnd* parent)
{
    if (!bitmap_.Load(tResourceModules::Folder() + "/brannock/Splash185.bmp"))
        return FALSE;
    return CWnd::Create(nullptr, "", WS_POPUP | WS_VISIBLE, CRect(0, 0, bitmap_.width, bitmap_.height), parent, 0);
}

int tSplashWnd::OnCreate(void*)
{
    // Centred over its owner when that shows, else on the screen (the main window is not shown
    // yet while the program starts).
    RECT area{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    if (CWnd* owner = GetOwner(); owner && ::IsWindow(owner->m_hWnd) && owner->IsWindowVisible()) {
        RECT r{};
        owner->GetWindowRect(&r);
        if (r.right > r.left && r.bottom > r.top)
            area = r;
    }
    const int width = bitmap_.width, height = bitmap_.height;
    // In an area 1920 wide, a picture 400 wide starts at (1920 - 400) / 2 = 760.
    MoveWindow(area.left + (area.right - area.left - width) / 2, area.top + (area.bottom - area.top - height) / 2, width,
               height, FALSE);
    SetTimer(kSplashTimer, 2000);
    return 0;
}

void tSplashWnd::OnPaint()
{
    CPaintDC dc(this);
    dc.StretchDIBits(0, 0, bitmap_.width, bitmap_.height, 0, 0, bitmap_.width, bitmap_.height, bitmap_.pixels.data(),
                     bitmap_.pixels.size(), reinterpret_cast<const BITMAPINFO*>(bitmap_.info.data()), DIB_RGB_COLORS, SRCCOPY);
}

void tSplashWnd::OnTimer(UINT_PTR) { HideSplash(); }

// The window owns itself, so it must be made with new and not be touched after DestroyWindow.
void tSplashWnd::PostNcDestroy() { delete this; }

void EnableSplash(bool allowed) { g_splashAllowed = allowed; }

void ShowSplash(CWnd* parent)
{
    if (!g_splashAllowed || g_splashWindow)
        return;
    auto* splash = new tSplashWnd;
    g_splashWindow = splash;
    if (!splash->Create(parent)) {
        g_splashWindow = nullptr;
        delete splash;
        return;
    }
    // Paints at once, without waiting for the message loop, which may not be running yet during
    // start-up.
    splash->UpdateWindow();
}

void HideSplash()
{
    tSplashWnd* splash = g_splashWindow;
    if (!splash)
        return;
    CWinApp* app = AfxGetApp();
    CWnd* main = app ? app->m_pMainWnd : nullptr;
    if (main && ::IsWindow(main->m_hWnd)) {
        // The splash goes first, so that the main window can repaint the area it covered. The tip
        // command is posted, not sent, and so runs after this call has returned to the message
        // loop.
        splash->DestroyWindow();
        main->UpdateWindow();
        main->PostMessage(WM_COMMAND, brannock::ID_TIP_AT_STARTUP, 0);
    } else
        splash->SetTimer(kSplashTimer, 200);
}
