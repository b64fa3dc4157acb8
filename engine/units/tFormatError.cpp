#include "engine/units/tFormatError.h"

tString tFormatError::Message() const
{
    static const char* const texts[] = {
        "",
        "Residual rubbish found",
        "Zero-To-Zero Not allowed",
        "Decimal Minutes Must Be 2 or More Digits",
        "Decimal Seconds Must Be 2, 4 Or More Digits",
        "Invalid Angle",
        "Invalid Decimal Styled Angle",
        "Invalid Day",
        "Invalid Weeks Number",
        "Invalid Days Number",
        "Invalid Hours Number",
        "Invalid Format Mask",
        "Invalid Hour",
        "Invalid Minute",
        "Invalid Second",
        "Invalid Milliseconds",
        "Invalid Year",
        "Invalid Month",
        "Invalid Floating Point Number",
        "Number Is Too Large",
        "Invalid Number",
        "Enum value not known",
        "Empty String",
        "Out of Range",
        "Number Expected",
        "Invalid Duration Unit",
        "Invalid Duration Separator",
        "Invalid Grade",
    };
    const int code = ErrorCode();
    if (code == 0)
        return tString();
    if (code < 1 || code > 27)
        return tString("Osgret: Unknown error code");
    return tString("Osgret: ") + texts[code];
}
