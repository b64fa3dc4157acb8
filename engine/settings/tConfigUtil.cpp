// Rectangles and window placements as settings texts.
#include "engine/settings/tConfigUtil.h"

#include "platform/gdi/Geometry.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Screen.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Reads numbers separated by the given punctuation, as "%d,%d" would, but refuses a number that
// does not fit in 32 bits instead of keeping some other value. Blanks before a number are allowed.
// unsignedFirst: how many leading numbers are unsigned. Answers how many numbers were read.
int ScanConfigNumbers(const char* text, const char* separators, long long* out, int count, int unsignedFirst)
{
    const char* p = text;
    int read = 0;
    for (int i = 0; i < count; ++i) {
        if (i > 0) {
            if (*p != separators[i - 1]) return read;
            ++p;
        }
        while (std::isspace(static_cast<unsigned char>(*p))) ++p;
        if (!std::isdigit(static_cast<unsigned char>(*p)) && *p != '-' && *p != '+') return read;
        errno = 0;
        char* end = nullptr;
        const long long v = std::strtoll(p, &end, 10);
        if (end == p || errno == ERANGE) return read;
        if (i < unsignedFirst ? (v < 0 || v > UINT_MAX) : (v < INT_MIN || v > INT_MAX)) return read;
        out[i] = v;
        p = end;
        ++read;
    }
    return read;
}

}  // namespace

void tConfigUtil::Convert(CRect rect, tString& text)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%d,%d,%d,%d", static_cast<int>(rect.left), static_cast<int>(rect.top),
                  static_cast<int>(rect.right), static_cast<int>(rect.bottom));
    text = buffer;
}

int tConfigUtil::Convert(const tString& text, CRect& rect)
{
    long long v[4];
    if (ScanConfigNumbers(text.GetString(), ",,,", v, 4, 0) != 4) return 0;
    rect.SetRect(static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]));
    return 1;
}

void tConfigUtil::Convert(CWnd* wnd, tString& text)
{
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    if (!wnd || !wnd->GetWindowPlacement(&wp)) return;
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, "%u,%u;%d,%d;%d,%d;%d,%d,%d,%d", wp.flags, wp.showCmd,
                  static_cast<int>(wp.ptMinPosition.x), static_cast<int>(wp.ptMinPosition.y),
                  static_cast<int>(wp.ptMaxPosition.x), static_cast<int>(wp.ptMaxPosition.y),
                  static_cast<int>(wp.rcNormalPosition.left), static_cast<int>(wp.rcNormalPosition.top),
                  static_cast<int>(wp.rcNormalPosition.right), static_cast<int>(wp.rcNormalPosition.bottom));
    text = buffer;
}

bool tConfigUtil::ReadPlacement(const tString& text, WINDOWPLACEMENT& placement)
{
    long long v[10];
    if (ScanConfigNumbers(text.GetString(), ",;,;,;,,,", v, 10, 2) != 10) return false;
    WINDOWPLACEMENT wp{};
    wp.length = sizeof wp;
    wp.flags = static_cast<UINT>(v[0]);
    wp.showCmd = static_cast<UINT>(v[1]);
    wp.ptMinPosition = {static_cast<LONG>(v[2]), static_cast<LONG>(v[3])};
    wp.ptMaxPosition = {static_cast<LONG>(v[4]), static_cast<LONG>(v[5])};
    wp.rcNormalPosition = {static_cast<LONG>(v[6]), static_cast<LONG>(v[7]), static_cast<LONG>(v[8]),
                           static_cast<LONG>(v[9])};

    // The restored rectangle must lie on the primary screen: its corner no more than 10 pixels
    // left of or above it and not at or beyond its far edges, and smaller than the screen. The
    // sums are taken in 64 bits so that no stored value can wrap around the checks.
    const long long cx = GetSystemMetrics(SM_CXSCREEN);
    const long long cy = GetSystemMetrics(SM_CYSCREEN);
    const long long left = v[6], top = v[7], right = v[8], bottom = v[9];
    if (left < -10 || left >= cx) return false;
    if (top < -10 || top >= cy) return false;
    if (right - left >= cx) return false;
    if (bottom - top >= cy) return false;
    placement = wp;
    return true;
}

int tConfigUtil::Convert(const tString& text, CWnd* wnd)
{
    WINDOWPLACEMENT wp{};
    if (!ReadPlacement(text, wp)) return 0;
    if (!wnd) return 0;

    const DWORD style = wnd->GetStyle();
    WINDOWPLACEMENT current{};
    current.length = sizeof current;
    wnd->GetWindowPlacement(&current);
    // The stored flags alone never cause a change.
    current.flags = wp.flags;

    if (!(style & WS_CHILD)) {
        // A top-level window is never brought back minimised.
        if (wp.showCmd == static_cast<UINT>(SW_MINIMIZE) || wp.showCmd == static_cast<UINT>(SW_SHOWMINIMIZED))
            wp.showCmd = SW_SHOWNORMAL;
        wp.ptMinPosition = {-1, -1};
    }
    if (!(style & WS_THICKFRAME)) {
        // Without a sizing border the window keeps its size.
        const RECT& now = current.rcNormalPosition;
        wp.rcNormalPosition.right = wp.rcNormalPosition.left + (now.right - now.left);
        wp.rcNormalPosition.bottom = wp.rcNormalPosition.top + (now.bottom - now.top);
    }
    if (std::memcmp(&wp, &current, sizeof wp) != 0) wnd->SetWindowPlacement(&wp);
    return 1;
}
