#pragma once
// The platform's message formatter over a template given as a string and an array of texts.
#include "platform/win/WinBase.h"

inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
inline constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;

// Expands the template source (flags must hold FORMAT_MESSAGE_FROM_STRING; the message and language
// numbers are not used) into buffer, which holds size bytes with the final zero:
//   %1 to %99   the insert of that number, the text arguments[n - 1] (argumentCount of them);
//               %n!fmt! gives it a printf format of a text's own ("-10s", ".3s");
//   %n          a line break (CR LF); %0 ends the text there, without a line break;
//   %% %. %! %  and any other character after % stand for that character; %t a tab, %r a CR,
//               %b a blank.
// With FORMAT_MESSAGE_IGNORE_INSERTS the inserts stay as they stand. Answers the length of the
// text (without its zero), or 0 with no text and the last error set: ERROR_INVALID_PARAMETER for a
// bad template (an insert beyond the arguments, a format that is not a text's, an unfinished
// insert format), ERROR_INSUFFICIENT_BUFFER when the text would not fit.
DWORD FormatMessage(DWORD flags, LPCSTR source, DWORD messageId, DWORD languageId, LPSTR buffer, DWORD size,
                    const LPCSTR* arguments, DWORD argumentCount);
inline DWORD FormatMessageA(DWORD f, LPCSTR s, DWORD m, DWORD l, LPSTR b, DWORD n, const LPCSTR* a, DWORD c)
{
    return FormatMessage(f, s, m, l, b, n, a, c);
}
