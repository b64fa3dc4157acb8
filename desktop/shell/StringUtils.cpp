#include "desktop/shell/StringUtils.h"

#include "platform/win/CodePage.h"

#include <vector>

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
    wide_.clear();
    if (!IsEmpty()) {
        const int n = MultiByteToWideChar(CP_ACP, 0, GetString(), GetLength(), nullptr, 0);
        if (n > 0) {
            std::vector<WCHAR> buffer(static_cast<size_t>(n));
            MultiByteToWideChar(CP_ACP, 0, GetString(), GetLength(), buffer.data(), n);
            wide_.assign(buffer.begin(), buffer.end());
        }
    }
    return wide_.c_str();
}
