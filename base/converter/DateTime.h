#pragma once
// Calendar work of the converter component: OLE Automation date values (days since 30 December
// 1899, the time of day as the fraction, measured forward from the day's start also for negative
// values), and date and time texts under Windows-style format pictures.

#include <string>
#include <string_view>

namespace corecvt {

struct DateParts {
    int year = 1899, month = 12, day = 30;
    int hour = 0, minute = 0, second = 0, millisecond = 0;
    int dayOfWeek = 0;   // 0 Sunday
};

// Valid date values lie strictly between these.
constexpr double kMinDateValue = -657435.0;   // 31 December 99
constexpr double kMaxDateValue = 2958466.0;   // 1 January 10000

bool EncodeDate(const DateParts& parts, double& value);
bool DecodeDate(double value, DateParts& parts);

struct DateStyle {
    std::string format;              // the picture used when standardFormat is -1
    int standardFormat = 1;          // -1 the picture; 0 date; 1 date and time; 2 time
    std::string dateSeparator = "-"; // replaces '/' in pictures
    std::string timeSeparator = ":"; // replaces ':' in pictures
    bool lenient = false;
    bool dateOnly = false;           // parsing reads the date alone
    bool hasDefault = false;         // parsing takes the fields a text lacks from the default
    double defaultValue = 0.0;

    // The picture in force.
    std::string Picture() const;
};

bool FormatDate(double value, const DateStyle& style, std::string& text);
bool ParseDate(std::string_view text, const DateStyle& style, double& value);

} // namespace corecvt
