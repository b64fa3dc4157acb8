#include "desktop/shell/StringUtils.h"

#include "platform/win/CodePage.h"

#include <cstddef>

CString StringBefore(const CString& text, char c, bool include)
{
    const int at = text.Find(c);
    if (at < 0)
        return text;
    return text.Left(include ? at + 1 : at);
}

CString StringAfter(const CString& text, char c, bool include)
{
    const int at = text.Find(c);
    if (at < 0)
        return CString();
    return text.Mid(include ? at : at + 1);
}

CString StringAfterLast(const CString& text, char c, bool include)
{
    const int at = text.ReverseFind(c);
    if (at < 0)
        return CString();
    return text.Mid(include ? at : at + 1);
}

tUnicodeString::operator const WCHAR*()
{
    // The wide copy lives in the string's second buffer, made afresh at every request.
    int n = IsEmpty() ? 0 : MultiByteToWideChar(CP_ACP, 0, GetString(), GetLength(), nullptr, 0);
    if (n < 0)
        n = 0;
    auto* wide = static_cast<WCHAR*>(MakeSecondBuffer((static_cast<std::size_t>(n) + 1) * sizeof(WCHAR)));
    if (n > 0)
        MultiByteToWideChar(CP_ACP, 0, GetString(), GetLength(), wide, n);
    wide[n] = 0;
    return wide;
}
