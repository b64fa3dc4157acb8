#pragma once
// The editor's date and time converter: a point in time written and read under a format mask of
// literal text and field names in braces, "{DD}-{MMM}-{YYYY} {hh}:{mm}:{ss}" by default. Values
// are universal times, shown and read in the computer's local time unless the universal-time flag
// is set.
//
// The data engine has a tTimeConverter and a tMask with other rules, hence the namespace.
#include "collector-editor/values/tCalendar.h"
#include "coordsys/records/values/tConverter.h"

#include <vector>

class tClock;

namespace hobrin {

using vorna::tFormatError;

// A format mask, split into its literal pieces and its field names on first use: piece 0 before
// the first field, piece i after field i. An empty field "{}" ends the mask there.
class tMask {
public:
    explicit tMask(const tCharString& text = tCharString()) : text_(text) {}
    const tCharString& Text() const { return text_; }
    std::size_t FieldCount() const;
    // Field i (0-based) and piece i (0 to FieldCount()); empty past the end.
    tCharString Field(std::size_t i) const;
    tCharString Piece(std::size_t i) const;

private:
    void split() const;

    tCharString text_;
    mutable std::vector<tCharString> pieces_;
    mutable std::vector<tCharString> fields_;
    mutable bool split_ = false;
};

// Month and day names, am, pm and time zone texts and the epoch year of the century pivot. The
// value library's format symbols carry none of them: the converter keeps its own.
struct tCalendarTexts {
    tCalendarTexts();
    tWideString months[12];
    tWideString days[7];  // Monday first
    tWideString am = u"am";
    tWideString pm = u"pm";
    tWideString timeZone;
    int epochYear = 1960;
};

class tTimeConverter : public vorna::tConverter {
public:
    // Field kinds of a mask; 0 is a name the converter does not know.
    enum FieldKind {
        kUnknown = 0, kMonth = 1, kMonth2, kMonthShort, kMonthName, kDay, kDay2, kDayShort, kDayName,
        kYear2, kYear4, kHour, kHour2, kMinute, kMinute2, kSecond, kSecond2, kMillisecond, kAmPm, kZone,
    };
    static constexpr std::size_t kMaxFields = 20;
    static FieldKind KindOf(const tCharString& field);

    tTimeConverter();
    tTimeConverter(const tTimeConverter&) = default;

    tConverter* Clone() const override { return new tTimeConverter(*this); }
    tFormatError FromWideText(const tWideString& text) override;
    tWideString AsWideText() const override;
    bool IsNull() const override { return value_.IsNull(); }

    // Installs a mask; true when every field is known (a mask of more than 20 fields never is).
    bool Format(const tMask& mask);
    const tMask& Mask() const { return mask_; }
    bool MaskValid() const { return firstUnknown_ < 0; }
    // 1-based number of the first unknown field, -1 when none.
    int FirstUnknownField() const { return firstUnknown_; }

    // A null time of day gives the null value, else that time on 1 January 1960.
    void SetValue(const tTimeOfDay& t);
    // A null date gives the null value, else midnight of the date.
    void SetValue(const tDate& d);
    void SetValue(const tTime& t) { value_ = t; }
    const tTime& Value() const { return value_; }

    bool UniversalTime() const { return universal_; }
    void UniversalTime(bool on) { universal_ = on; }
    // -1: the epoch year of the calendar texts.
    int PivotYear() const { return pivot_; }
    void PivotYear(int year) { pivot_ = year; }
    const tCalendarTexts& Texts() const { return texts_; }
    void Texts(const tCalendarTexts& t) { texts_ = t; }
    const tQVXTimeZone& TimeZone() const { return zone_; }
    void TimeZone(const tQVXTimeZone& z) { zone_ = z; }
    // The clock that gives the current year and month for fields left out; the system clock
    // when none is set. The caller keeps it.
    void Clock(tClock* clock) { clock_ = clock; }

private:
    void classify();
    tTime now() const;

    bool universal_ = false;
    tMask mask_;
    tQVXTimeZone zone_;
    tTime value_;
    bool amPm_ = false;
    int firstUnknown_ = -1;
    std::vector<FieldKind> kinds_;
    int pivot_ = -1;
    tCalendarTexts texts_;
    tClock* clock_ = nullptr;
};

}  // namespace hobrin
