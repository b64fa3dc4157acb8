#include "collector-editor/values/tTimeConverter.h"

#include "geodesy/engine/geo_value_strings.h"

#include <cmath>
#include <cstdio>

namespace hobrin {

void tMask::split() const
{
    if (split_)
        return;
    split_ = true;
    tCharString rest = text_;
    for (;;) {
        const std::size_t brace = rest.find('{');
        if (brace == tCharString::npos) {
            pieces_.push_back(rest);
            rest.clear();
        } else {
            pieces_.push_back(rest.substr(0, brace));
            rest.erase(0, brace);
        }
        tCharString field;
        if (!rest.empty()) {
            const std::size_t close = rest.find('}');
            field = rest.substr(1, close == tCharString::npos ? tCharString::npos : close - 1);
            rest = close == tCharString::npos ? tCharString() : rest.substr(close + 1);
        }
        if (field.empty())
            return;
        fields_.push_back(field);
    }
}

std::size_t tMask::FieldCount() const
{
    split();
    return fields_.size();
}

tCharString tMask::Field(std::size_t i) const
{
    split();
    return i < fields_.size() ? fields_[i] : tCharString();
}

tCharString tMask::Piece(std::size_t i) const
{
    split();
    return i < pieces_.size() ? pieces_[i] : tCharString();
}

tCalendarTexts::tCalendarTexts()
{
    static const char16_t* const monthNames[] = {u"January", u"February", u"March", u"April", u"May", u"June", u"July",
                                                 u"August", u"September", u"October", u"November", u"December"};
    static const char16_t* const dayNames[] = {u"Monday", u"Tuesday", u"Wednesday", u"Thursday",
                                               u"Friday", u"Saturday", u"Sunday"};
    for (int i = 0; i < 12; ++i)
        months[i] = monthNames[i];
    for (int i = 0; i < 7; ++i)
        days[i] = dayNames[i];
}

tTimeConverter::FieldKind tTimeConverter::KindOf(const tCharString& field)
{
    if (!field.empty() && (field[0] == 'M' || field[0] == 'm')) {
        // Capital M is a month, small m a minute; matched as written.
        if (field == "M") return kMonth;
        if (field == "MM") return kMonth2;
        if (field == "MMM") return kMonthShort;
        if (field == "MMMM") return kMonthName;
        if (field == "m") return kMinute;
        if (field == "mm") return kMinute2;
        return kUnknown;
    }
    tCharString u = field;
    for (char& c : u)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    static const struct {
        const char* name;
        FieldKind kind;
    } names[] = {{"D", kDay},     {"DD", kDay2},     {"DDD", kDayShort}, {"DDDD", kDayName}, {"YY", kYear2},
                 {"YYYY", kYear4}, {"H", kHour},      {"HH", kHour2},     {"S", kSecond},     {"SS", kSecond2},
                 {"NNN", kMillisecond}, {"XM", kAmPm}, {"TZ", kZone}};
    for (const auto& n : names)
        if (u == n.name)
            return n.kind;
    return kUnknown;
}

tTimeConverter::tTimeConverter() : mask_("{DD}-{MMM}-{YYYY} {hh}:{mm}:{ss}")
{
    classify();
}

void tTimeConverter::classify()
{
    kinds_.clear();
    amPm_ = false;
    firstUnknown_ = -1;
    const std::size_t n = mask_.FieldCount();
    for (std::size_t i = 0; i < n; ++i) {
        const FieldKind k = KindOf(mask_.Field(i));
        kinds_.push_back(k);
        if (k == kUnknown && firstUnknown_ < 0)
            firstUnknown_ = static_cast<int>(i) + 1;
        if (k == kAmPm)
            amPm_ = true;
    }
    // Kinds are kept for at most 20 fields: a longer mask is refused as invalid.
    if (n > kMaxFields && firstUnknown_ < 0)
        firstUnknown_ = static_cast<int>(kMaxFields) + 1;
}

bool tTimeConverter::Format(const tMask& mask)
{
    mask_ = mask;
    classify();
    return MaskValid();
}

void tTimeConverter::SetValue(const tTimeOfDay& t)
{
    value_ = t.IsNull() ? tTime() : tTime(t.AsDuration().Seconds());
}

void tTimeConverter::SetValue(const tDate& d)
{
    value_ = d.IsNull() ? tTime() : tTime(d, tDuration(0.0));
}

tTime tTimeConverter::now() const
{
    if (clock_)
        return clock_->Now();
    tSystemClock clock;
    return clock.Now();
}

namespace timeconverter_detail {

tWideString Number(long v, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%0*ld", width, v);
    return vorna::ToWide(text);
}

tWideString Trim(const tWideString& s)
{
    const std::size_t a = s.find_first_not_of(u' ');
    if (a == tWideString::npos)
        return tWideString();
    return s.substr(a, s.find_last_not_of(u' ') - a + 1);
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsLetter(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
}

// Leading digits (at most limit when limit > 0) are removed; true with the number when there
// were between 1 and 9 of them.
bool TakeNumber(tWideString& text, std::size_t limit, long& value)
{
    std::size_t n = 0;
    while (n < text.size() && (limit == 0 || n < limit) && IsDigit(text[n]))
        ++n;
    if (n == 0)
        return false;
    const tWideString digits = text.substr(0, n);
    text.erase(0, n);
    if (n >= 10)
        return false;
    value = 0;
    for (char16_t c : digits)
        value = value * 10 + (c - u'0');
    return true;
}

// Leading letters (at most limit when limit > 0), taken when there are at least three.
bool TakeLetters(tWideString& text, std::size_t limit, tWideString& letters)
{
    std::size_t n = 0;
    while (n < text.size() && (limit == 0 || n < limit) && IsLetter(text[n]))
        ++n;
    if (n < 3)
        return false;
    letters = text.substr(0, n);
    text.erase(0, n);
    return true;
}

// The longest end of text that is a beginning of mark (compared in capitals); 0 when none.
std::size_t EndOverlap(const tWideString& text, const tWideString& mark)
{
    const tWideString t = vorna::ToUpper(text), m = vorna::ToUpper(mark);
    for (std::size_t k = std::min(t.size(), m.size()); k > 0; --k)
        if (t.compare(t.size() - k, k, m, 0, k) == 0)
            return k;
    return 0;
}

void Chop(tWideString& text, std::size_t count)
{
    text.erase(0, std::min(count, text.size()));
}

}  // namespace timeconverter_detail

tWideString tTimeConverter::AsWideText() const
{
    using timeconverter_detail::Number;
    if (value_.IsNull())
        return Symbols().NullText();
    const tTime local = universal_ ? value_ : zone_.FromUniversalTime(value_);
    const tDate date = local.Date();
    double rest = local.TimeOfDay().AsDuration().Seconds();
    const bool afternoon = std::floor(rest / 3600.0) > 11;
    if (amPm_) {
        if (rest < 3600.0)
            rest += 12 * 3600.0;
        else if (rest >= 13 * 3600.0)
            rest -= 12 * 3600.0;
    }
    auto takeWhole = [&rest](double unit) {
        const double n = std::floor(rest / unit);
        rest -= n * unit;
        return static_cast<long>(n);
    };
    const int dow = DayOfWeek(date);
    tWideString out = vorna::ToWide(mask_.Piece(0));
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        const unsigned month = date.Month();
        const tWideString monthName = month >= 1 && month <= 12 ? texts_.months[month - 1] : tWideString();
        const tWideString dayName = dow >= 1 && dow <= 7 ? texts_.days[dow - 1] : tWideString();
        switch (kinds_[i]) {
        case kMonth: out += Number(month, 0); break;
        case kMonth2: out += Number(month, 2); break;
        case kMonthShort: out += monthName.substr(0, 3); break;
        case kMonthName: out += monthName; break;
        case kDay: out += Number(date.Day(), 0); break;
        case kDay2: out += Number(date.Day(), 2); break;
        case kDayShort: out += dayName.substr(0, 3); break;
        case kDayName: out += dayName; break;
        case kYear2: out += Number(date.Year() % 100, 2); break;
        case kYear4: out += Number(date.Year(), 4); break;
        case kHour: out += Number(takeWhole(3600.0), 0); break;
        case kHour2: out += Number(takeWhole(3600.0), 2); break;
        case kMinute: out += Number(takeWhole(60.0), 0); break;
        case kMinute2: out += Number(takeWhole(60.0), 2); break;
        case kSecond: out += Number(takeWhole(1.0), 0); break;
        case kSecond2: out += Number(takeWhole(1.0), 2); break;
        case kMillisecond: out += Number(static_cast<long>(std::floor(rest * 1000.0 + 0.5)), 3); break;
        case kAmPm: out += afternoon ? texts_.pm : texts_.am; break;
        case kZone: out += texts_.timeZone; break;
        default: break;
        }
        out += vorna::ToWide(mask_.Piece(i + 1));
    }
    return out;
}

tFormatError tTimeConverter::FromWideText(const tWideString& input)
{
    namespace d = timeconverter_detail;
    tWideString text = d::Trim(input);
    const tWideString nullText = Symbols().NullText();
    if (text.empty() || vorna::ToUpper(text) == vorna::ToUpper(nullText)) {
        value_ = tTime();
        return tFormatError(0);
    }
    long year = 1960, month = 1, day = 1, hours = 0, minutes = 0, seconds = 0, milliseconds = 0;
    int halfDay = 0;  // 1 morning, 2 afternoon
    if (text.size() > 1) {
        if (std::size_t k = d::EndOverlap(text, texts_.timeZone)) {
            text = d::Trim(text.substr(0, text.size() - k));
        }
        if (std::size_t k = d::EndOverlap(text, texts_.am)) {
            text = d::Trim(text.substr(0, text.size() - k));
            halfDay = 1;
        } else if (std::size_t k2 = d::EndOverlap(text, texts_.pm)) {
            text = d::Trim(text.substr(0, text.size() - k2));
            halfDay = 2;
        }
    }
    d::Chop(text, vorna::ToWide(mask_.Piece(0)).size());
    for (std::size_t i = 0; i < kinds_.size(); ++i) {
        const FieldKind kind = kinds_[i];
        long v = 0;
        switch (kind) {
        case kMonth:
        case kMonth2:
        case kMonthShort:
        case kMonthName: {
            if (text.empty()) {
                month = now().Date().Month();
                break;
            }
            tWideString letters;
            if (d::TakeLetters(text, kind == kMonthName ? 0 : 3, letters)) {
                month = 0;
                const tWideString wanted = vorna::ToUpper(letters);
                for (int m = 0; m < 12; ++m) {
                    if (vorna::ToUpper(texts_.months[m].substr(0, wanted.size())) == wanted) {
                        month = m + 1;
                        break;
                    }
                }
            } else {
                month = d::TakeNumber(text, 2, v) ? v : 0;
            }
            break;
        }
        case kDay:
        case kDay2:
            if (!d::TakeNumber(text, kind == kDay2 ? 2 : 0, v))
                return tFormatError(7);
            day = v;
            break;
        case kDayShort:
        case kDayName: {
            tWideString letters;
            d::TakeLetters(text, kind == kDayShort ? 3 : 0, letters);
            break;
        }
        case kYear2:
        case kYear4:
            if (!d::TakeNumber(text, kind == kYear2 ? 2 : 4, v)) {
                year = now().Date().Year();
                break;
            }
            if (kind == kYear2 || v < 100) {
                const int pivot = pivot_ == -1 ? texts_.epochYear : pivot_;
                const bool nextCentury = v < pivot % 100;
                v += (pivot / 100) * 100 + (nextCentury ? 100 : 0);
            }
            year = v;
            break;
        case kHour:
        case kHour2:
            if (!d::TakeNumber(text, kind == kHour2 ? 2 : 0, v))
                return tFormatError(10);
            hours = v;
            break;
        case kMinute:
        case kMinute2: minutes = d::TakeNumber(text, kind == kMinute2 ? 2 : 0, v) ? v : 0; break;
        case kSecond:
        case kSecond2: seconds = d::TakeNumber(text, kind == kSecond2 ? 2 : 0, v) ? v : 0; break;
        case kMillisecond: milliseconds = d::TakeNumber(text, 0, v) ? v : 0; break;
        case kAmPm:
        case kZone: break;
        default: return tFormatError(11);
        }
        d::Chop(text, vorna::ToWide(mask_.Piece(i + 1)).size());
    }
    if (!text.empty())
        return tFormatError(1);
    if (halfDay == 1 && hours == 12)
        hours = 0;
    else if (halfDay == 2 && hours != 12)
        hours += 12;
    if (year == 0)
        year = now().Date().Year();
    if (!IsValidYear(year))
        return tFormatError(16);
    if (!IsValidMonth(month))
        return tFormatError(17);
    if (day < 1 || day > static_cast<long>(DaysInMonth(static_cast<unsigned>(year), static_cast<unsigned>(month))))
        return tFormatError(7);
    if (hours >= 24)
        return tFormatError(12);
    if (minutes >= 60)
        return tFormatError(13);
    if (seconds >= 60)
        return tFormatError(14);
    if (milliseconds >= 1000)
        return tFormatError(15);
    const tTime local(tDate(static_cast<unsigned>(year), static_cast<unsigned>(month), static_cast<unsigned>(day)),
                      tDuration(minutes * 60.0 + hours * 3600.0 + milliseconds * 0.001 + seconds));
    value_ = universal_ ? local : zone_.ToUniversalTime(local);
    return tFormatError(0);
}

}  // namespace hobrin
