#pragma once
// Small text operations: the parts of a text before and after a character, and a text's wide
// copy for calls that take wide characters.
#include "engine/base/tString.h"
#include "platform/mfc/CString.h"
#include "platform/win/wintypes.h"


// The text before the first occurrence of the character (with it when include is set); the whole
// text when it does not occur.
CString StringBefore(const CString& text, char c, bool include);
// The text after the first occurrence (starting with it when include is set); empty when it does
// not occur.
CString StringAfter(const CString& text, char c, bool include);
// The same for the last occurrence.
CString StringAfterLast(const CString& text, char c, bool include);

// A text that also yields a wide copy of itself, converted from the ANSI code page and kept in the
// string's second buffer: the copy lives until the next conversion, a change of the text by
// assignment or the string's end; an empty text gives an empty wide string.
class tUnicodeString : public tString {
public:
    using tString::tString;
    tUnicodeString() = default;
    explicit tUnicodeString(const tString& text) : tString(text) {}
    operator const WCHAR*();
};
