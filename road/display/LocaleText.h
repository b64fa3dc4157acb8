#pragma once
// Texts of the display model read as characters rather than bytes: UTF-8 decoded (a byte that
// starts no valid sequence stands for itself), letters folded to upper case and texts compared by
// the user's locale (the program's LC_CTYPE and LC_COLLATE).
#include <string>

// The characters of a UTF-8 text.
std::wstring DecodeUtf8(const std::string& text);
// The character in upper case by the locale.
wchar_t LocaleUpper(wchar_t c);
// Upper-cased by the locale, character by character.
std::wstring LocaleUpperText(const std::wstring& text);
// Negative, 0 or positive: the texts compared without regard to case by the user's locale.
int LocaleCompareText(const std::string& a, const std::string& b);
