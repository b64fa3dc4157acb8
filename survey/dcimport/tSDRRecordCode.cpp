/*
 * Converts between two-character codes and record kinds through a pair of digit helpers that raise
 * a shared error flag, which Parse and Format clear on entry and return inverted.
 */
#include "survey/dcimport/tSDRRecordCode.h"

std::int32_t tSDRRecordCode::DigitValue(char ch)
{
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'A' && ch <= 'Z') return ch - 'A' + 10;
    error_ = true;
    return 0;
}

char tSDRRecordCode::DigitChar(std::int32_t value)
{
    if (value >= 0 && value <= 9) return static_cast<char>('0' + value);
    if (value >= 10 && value <= 35) return static_cast<char>('A' + value - 10);
    error_ = true;
    return 0;
}

bool tSDRRecordCode::Parse(const tString& code)
{
    error_ = false;
    code_ = code;
    const char first = code.GetLength() > 0 ? code[0] : '\0';
    const char second = code.GetLength() > 1 ? code[1] : '\0';
    const std::int32_t tens = DigitValue(first);
    kind_ = 10 * tens + DigitValue(second);
    return !error_;
}

bool tSDRRecordCode::Format(std::int32_t kind)
{
    error_ = false;
    kind_ = kind;
    code_.Empty();
    // The tens digit is taken with the kind's sign (C division), so a negative kind is refused.
    const char tens = DigitChar(kind / 10);
    const char units = DigitChar(kind % 10);
    // A refused digit is 0 and is skipped, while the character '0' is nonzero and kept: kind 5
    // gives "05", but 360 gives "0" and false.
    if (tens) code_ += tens;
    if (units) code_ += units;
    return !error_;
}
