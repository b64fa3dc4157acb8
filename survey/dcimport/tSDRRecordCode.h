#pragma once
// The two-character record code of a data collector file line and its record kind.
//
// Each character is a digit of value 0 to 35 ("0"-"9", then upper-case "A"-"Z"); the kind is ten
// times the first digit plus the second, so "A0" is 100 and "1A" is 20 like "20".
#include "engine/base/tString.h"

#include <cstdint>

class tSDRRecordCode {
public:
    tSDRRecordCode() = default;

    // Takes the code text; true when both characters lie in the scheme. An invalid or missing
    // character counts 0 and sets the error flag.
    bool Parse(const tString& code);
    // Builds the code of a kind; a digit value outside 0 to 35 sets the error flag and is left
    // out of the code.
    bool Format(std::int32_t kind);

    std::int32_t Kind() const { return kind_; }
    const tString& Code() const { return code_; }
    bool Error() const { return error_; }

    // One digit: its value (an invalid character sets the error flag and gives 0), or its
    // character (an invalid value sets the flag and gives 0, no character).
    std::int32_t DigitValue(char ch);
    char DigitChar(std::int32_t value);

private:
    std::int32_t kind_ = 0;
    tString code_;
    bool error_ = false;
};
