#pragma once
// String functions that never separate the bytes of one character: the program's texts are UTF-8,
// so a cut falls before a character's lead byte, never between it and its continuation bytes.

#include <string>

// The text cut to at most n bytes without splitting a character; a negative n or a text of n
// bytes or fewer comes back unchanged.
std::string TruncStr(const std::string& text, int n);
