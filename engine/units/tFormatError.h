#pragma once
// The result of parsing a value from text: an error code, 0 for success, with a fixed message.

#include "engine/base/tValueTypes.h"

enum tFormatErrorCode : int {
    feNoError = 0,
    feResidualRubbish = 1,
    feZeroToZero = 2,
    feDecimalMinutes = 3,
    feDecimalSeconds = 4,
    feInvalidAngle = 5,
    feInvalidDecimalAngle = 6,
    feInvalidDay = 7,
    feInvalidWeeks = 8,
    feInvalidDays = 9,
    feInvalidHours = 10,
    feInvalidFormatMask = 11,
    feInvalidHour = 12,
    feInvalidMinute = 13,
    feInvalidSecond = 14,
    feInvalidMilliseconds = 15,
    feInvalidYear = 16,
    feInvalidMonth = 17,
    feInvalidFloat = 18,
    feNumberTooLarge = 19,
    feInvalidNumber = 20,
    feEnumNotKnown = 21,
    feEmptyString = 22,
    feOutOfRange = 23,
    feNumberExpected = 24,
    feInvalidDurationUnit = 25,
    feInvalidDurationSeparator = 26,
    feInvalidGrade = 27,
};

class tFormatError : public tErrorBase {
public:
    explicit tFormatError(tFormatErrorCode code = feNoError) : tErrorBase(code) {}
    tFormatError(const tFormatError&) = default;
    tFormatError& operator=(const tFormatError&) = default;
    // Empty for code 0; otherwise "Osgret: " and the code's text.
    tString Message() const override;
};
