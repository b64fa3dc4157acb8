/*
 * Shows a time or a duration as text in an edit box and turns edited text back into a value. Setup
 * and SetupSpan set the mode flags, and Parse uses them to choose one of three readers. A reader
 * assigns m_Time or m_Span only after its checks pass, so refused text leaves the last good value
 * for Escape to restore. Leaving the box, pasting and SetTextAndParse all go through Parse, which
 * records the outcome but does not rewrite the text.
 */
#include "timeline/views/CTimeEdit.h"

#include "baseline-engine/util/gpstime.h"
#include "engine/base/tTime.h"
#include "engine/enumconvert/DataExchange.h"
#include "platform/gdi/CDC.h"
#include "platform/gdi/SysColor.h"
#include "platform/win/Clipboard.h"
#include "platform/win/WinCtrl.h"
#include "platform/win/WinUser.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

IMPLEMENT_DYNAMIC(CTimeEdit, CInPlaceEdit)

namespace time_edit {

// Seconds from 1970-01-01 to the GPS epoch.
constexpr std::int64_t kGpsEpochSeconds = 315964800;
// The command that deletes as the Delete key does.
constexpr UINT kDeleteCommand = 32776;

// A field of digits (leading and trailing spaces allowed); false for anything else or no digits.
bool Digits(const std::string& text, long& value)
{
    // value is written only on success. The nine-digit limit keeps the result within a 32-bit
    // long, and a sign or an inner space is refused.
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    std::size_t e = text.find_last_not_of(' ');
    const std::string t = text.substr(b, e - b + 1);
    if (t.empty() || t.size() > 9) return false;
    for (char c : t)
        if (c < '0' || c > '9') return false;
    value = std::strtol(t.c_str(), nullptr, 10);
    return true;
}

// Seconds with an optional fraction ("15", "15.5", "15."); false for anything else.
bool Seconds(const std::string& text, double& value)
{
    std::size_t b = text.find_first_not_of(' ');
    if (b == std::string::npos) return false;
    std::size_t e = text.find_last_not_of(' ');
    const std::string t = text.substr(b, e - b + 1);
    bool digit = false, point = false;
    for (char c : t) {
        // Signs and exponents are refused here, so strtod only sees plain decimals. A lone "."
        // passes the loop but fails the digit check after it.
        if (c >= '0' && c <= '9') digit = true;
        else if (c == '.' && !point) point = true;
        else return false;
    }
    if (!digit || t.size() > 16) return false;
    value = std::strtod(t.c_str(), nullptr);
    return true;
}

// The first ":" or " " from the position; npos when there is none.
std::size_t NextSeparator(const std::string& text, std::size_t from) { return text.find_first_of(": ", from); }

} // namespace time_edit

BEGIN_MESSAGE_MAP(CTimeEdit, CInPlaceEdit)
    ON_WM_CHAR()
    ON_WM_KILLFOCUS()
    ON_COMMAND(time_edit::kDeleteCommand, OnDeleteCommand)
END_MESSAGE_MAP()

void CTimeEdit::SetFontAndColour(CFont* font, const COLORREF* colour)
{
    if (font && GetSafeHwnd()) SendMessage(WM_SETFONT, reinterpret_cast<WPARAM>(static_cast<CGdiObject*>(font)), TRUE);
    // A null pointer and the colour 0 both select the window colour, so black cannot be chosen as
    // a background through this call.
    m_crBack = (colour && *colour) ? *colour : GetSysColor(COLOR_WINDOW);
}

void CTimeEdit::Setup(const CTimePlus& time, CFont* font, const COLORREF* colour)
{
    SetFontAndColour(font, colour);
    m_bSecondsFormat = 0;
    SetTime(time);
    m_bParsed = 0;
    m_bSpan = 0;
}

void CTimeEdit::SetupSpan(const CTimeSpanPlus& span, CFont* font, const COLORREF* colour, int secondsFormat)
{
    SetFontAndColour(font, colour);
    // Must be set before SetSpan, which builds the text from this flag.
    m_bSecondsFormat = secondsFormat;
    SetSpan(span);
    m_bParsed = 0;
    m_bSpan = 1;
}

void CTimeEdit::SetTime(const CTimePlus& time)
{
    // The value is kept even while there is no window; only the text needs one.
    m_Time = time;
    if (!GetSafeHwnd()) return;
    // The time with its fraction: a receiver's epochs lie off whole seconds, and a time shown
    // cut to its second is another time.
    const tGPSTime gps = time.IsNull() ? tGPSTime()
                                       : tGPSTime(time.GetTime() - static_cast<double>(time_edit::kGpsEpochSeconds));
    tString text;
    DDX_ConvertConfiguredTime(gps, text);
    SetWindowText(text.GetString());
}

CString CTimeEdit::SpanText(const CTimeSpanPlus& span, int secondsFormat)
{
    const double total = span.GetTotalSeconds();
    char text[64];
    if (secondsFormat) {
        std::snprintf(text, sizeof text, "%.2f", total);
        return CString(text);
    }
    // Hundredths rounded first, so that 59.999 s shows as the next minute.
    const long long hundredths = std::llround(std::fabs(total) * 100.0);
    const long long seconds = hundredths / 100;
    // Example: -3725.5 s gives 372550 hundredths and 3725 whole seconds, shown as "-01:02:05.50".
    // The sign depends on the rounded value, so -0.001 s shows without a minus. Hours are padded
    // to two digits but not capped.
    std::snprintf(text, sizeof text, "%s%02lld:%02lld:%02lld.%02lld", total < 0 && hundredths ? "-" : "",
                  seconds / 3600, seconds / 60 % 60, seconds % 60, hundredths % 100);
    return CString(text);
}

void CTimeEdit::SetSpan(const CTimeSpanPlus& span)
{
    m_Span = span;
    if (GetSafeHwnd()) SetWindowText(SpanText(span, m_bSecondsFormat));
}

void CTimeEdit::Refresh() { SetTime(m_Time); }

BOOL CTimeEdit::SetTextAndParse(const CString& text)
{
    SetWindowText(text);
    Parse(text);
    return m_bValid;
}

void CTimeEdit::PasteAndParse()
{
    std::string clip;
    // The paste replaces only the selection, so the whole text is read back afterwards. If the
    // clipboard gives no text, what the box already holds is still parsed.
    if (win::getClipboardText(clip)) ReplaceSel(clip.c_str(), TRUE);
    CString text;
    GetWindowText(text);
    Parse(text);
}

void CTimeEdit::Parse(const CString& text)
{
    m_bParsed = 0;
    bool ok;
    // The seconds format is tested before the span flag because it serves both modes;
    // ParseWeekSeconds itself picks the member to fill.
    if (m_bSecondsFormat) ok = ParseWeekSeconds(text);
    else if (!m_bSpan) ok = ParseTime(text);
    else ok = ParseSpan(text);
    m_bValid = ok ? 1 : 0;
    m_bParsed = ok ? 1 : 0;
}

bool CTimeEdit::ParseWeekSeconds(const CString& text)
{
    const std::string s = text.GetString();
    const std::size_t slash = s.find('/');
    long week = 0;
    if (slash != std::string::npos) week = static_cast<std::int16_t>(std::atoi(s.substr(0, slash).c_str()));
    const double seconds = std::atof(slash == std::string::npos ? s.c_str() : s.c_str() + slash + 1);
    if (week < 0 || week > 1023) return false;
    // Written as a negated range so that NaN, which atof can return, is refused too.
    if (!(seconds >= 0 && seconds <= 604800)) return false;
    if (m_bSpan) m_Span = CTimeSpanPlus(0, 0, 0, seconds);
    else m_Time = CTimePlus(static_cast<int>(week), seconds);
    return true;
}

bool CTimeEdit::ParseTime(const CString& text)
{
    if (text.IsEmpty()) return false;
    tGPSTime read = m_Time.IsNull() ? tGPSTime()
                                    : tGPSTime(m_Time.GetTime() - static_cast<double>(time_edit::kGpsEpochSeconds));
    if (!ParseConfiguredDayOrTime(tString(text.GetString()), read) || read.IsNull()) return false;
    const double since = read.SinceEpoch().Seconds();
    // Checked before the cast below, since converting a non-finite double to long is undefined.
    if (!std::isfinite(since)) return false;
    // The typed fraction of the second is kept.
    const double seconds = since + static_cast<double>(time_edit::kGpsEpochSeconds);
    // local_offset_add is given whole seconds, so the fraction is split off and added back: 100.25
    // becomes 100 and 0.25. floor keeps the fraction non-negative for negative values as well.
    const long whole = static_cast<long>(std::floor(seconds));
    m_Time = CTimePlus(static_cast<double>(local_offset_add(whole)) + (seconds - static_cast<double>(whole)));
    return true;
}

bool CTimeEdit::ParseSpan(const CString& text)
{
    using namespace time_edit;
    const std::string s = text.GetString();
    // Each single ":" or space ends a field, and an empty minutes or seconds field counts as zero:
    // "1::20" is 1 h 0 min 20 s, and "2:" is 2 h. Text that begins with a separator is refused.
    const std::size_t i = NextSeparator(s, 0);
    // Without a separator there are no fields to read: the clock's fields are no duration.
    if (i == std::string::npos || i == 0) return false;
    long hours = 0, minutes = 0;
    double seconds = 0;
    if (!Digits(s.substr(0, i), hours) || hours > 23) return false;
    const std::size_t j = NextSeparator(s, i + 1);
    const std::string minuteText = s.substr(i + 1, j == std::string::npos ? std::string::npos : j - i - 1);
    if (minuteText.find_first_not_of(' ') != std::string::npos && !Digits(minuteText, minutes)) return false;
    if (minutes > 59) return false;
    if (j != std::string::npos) {
        // The seconds end at the next space or at the end of the text.
        const std::size_t k = s.find(' ', j + 1);
        const std::string secondText = s.substr(j + 1, k == std::string::npos ? std::string::npos : k - j - 1);
        if (secondText.find_first_not_of(' ') != std::string::npos) {
            if (!Seconds(secondText, seconds)) return false;
            // Whole seconds: the fraction of the field is left out.
            seconds = std::floor(seconds);
            // Tested after the fraction is dropped, so 60.9 passes as 60 while 61 is refused.
            if (seconds > 60) return false;
        }
    }
    m_Span = CTimeSpanPlus(0, static_cast<int>(hours), static_cast<int>(minutes), seconds);
    return true;
}

void CTimeEdit::OnChar(UINT ch, UINT repeat, UINT flags)
{
    if (ch == 27) {
        m_bParsed = 0;
        if (m_bSpan) SetSpan(m_Span);
        else SetTime(m_Time);
        return;
    }
    if (ch == 13 || ch == 9) {
        // Moving the focus makes the box lose it, and OnKillFocus then reads the text. Returning
        // here keeps the Enter or Tab character from the edit control.
        if (CWnd* parent = GetParent()) parent->SetFocus();
        return;
    }
    CInPlaceEdit::DefWindowProc(WM_CHAR, ch, static_cast<LPARAM>((repeat & 0xFFFF) | ((flags & 0xFFFF) << 16)));
}

void CTimeEdit::OnKillFocus(CWnd* next)
{
    // Unmodified text is not read back, because the display can hold more than the reader keeps: a
    // span of 15.25 s shows as "00:00:15.25" but would be read as 15 s.
    if (SendMessage(EM_GETMODIFY, 0, 0)) {
        CString text;
        GetWindowText(text);
        Parse(text);
    }
    // Comes after Parse because the edit control's default handling sends EN_KILLFOCUS to the
    // parent, whose handler can then find the new value and flags.
    CInPlaceEdit::DefWindowProc(WM_KILLFOCUS, reinterpret_cast<WPARAM>(next ? next->GetSafeHwnd() : nullptr), 0);
}

// Goes through the edit control's own key handling, which removes the selection or, without one,
// the character after the caret.
void CTimeEdit::OnDeleteCommand() { SendMessage(WM_KEYDOWN, VK_DELETE, 0); }
