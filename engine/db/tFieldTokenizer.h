#pragma once
// Splits a line into fields at delimiter characters (a comma by default), keeping double-quoted
// stretches whole, and cuts a field down to its quoted or bracketed part.
#include "platform/mfc/CString.h"

#include <cstdint>

class tFieldTokenizer {
public:
    explicit tFieldTokenizer(const CString& text);
    tFieldTokenizer(const CString& text, const CString& delimiters, int skipBlanks);

    void SetText(const CString& text);
    // The next field (quotes kept): 1, or 0 at the end of the text or at an unclosed quote, after
    // which the next call starts at the beginning again.
    int NextField(CString& field);
    int NextInt(int& value);
    int NextReal(double& value);

private:
    CString text_;
    CString delimiters_;
    std::int32_t skipBlanks_;
    std::int32_t position_ = 0;
};

// Replaces the text by what lies between its first two double quotes: 1; else 0, unchanged.
int TakeQuotedPart(CString& text);
// The same with "[" and the next "]".
int TakeBracketedPart(CString& text);
