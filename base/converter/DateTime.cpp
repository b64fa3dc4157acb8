/*
 * Converts between OLE Automation date values, calendar fields and text. The paths meet in
 * DateParts: FormatDate decodes a value with DecodeRounded and writes the fields token by token,
 * while ParseDate sorts the numbers and words of a text into fields and hands them to EncodeDate,
 * which does the range checks. Both cut the style's picture into tokens with Tokenise, so a
 * picture letter means the same field in both directions. Day arithmetic runs on counts from
 * 1970-01-01 and is shifted by kOleEpochDays on the way in and out. Failure is a false return that
 * leaves the output text or value as it was.
 */
#include "base/converter/DateTime.h"

#include "base/converter/NumberStyle.h"

#include <cctype>
#include <cmath>
#include <cstdint>
#include <vector>

namespace corecvt {

namespace {

// Days from 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d)
{
    // The year is counted from March, so January and February belong to the year before and a leap
    // day falls at the very end, where it shifts no other month.
    y -= m <= 2;
    // Division truncates toward zero, so a negative year is lowered by 399 first to get the floor;
    // yoe then stays within 0 to 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    // Day of the March-based year. For 30 December the month index is 9, (153 * 9 + 2) / 5 = 275
    // days come before it, and the result is 304.
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<std::int64_t>(doe) - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d)
{
    // Moves the origin to 1 March of year 0, the start of a 400-year era of 146097 days.
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days passed so far, so that dividing by 365 gives the year. For
    // 1899-12-30 doe is 109511, and (109511 - 75 + 2 - 0) / 365 = 299; with era 4 that is 1899.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t yy = static_cast<std::int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the following calendar year, undoing the shift in
    // DaysFromCivil.
    y = static_cast<int>(yy + (m <= 2));
}

// Comes to -25569. Adding it turns a date value's whole part into days from 1970, subtracting it
// does the reverse.
const std::int64_t kOleEpochDays = DaysFromCivil(1899, 12, 30);

int DaysInMonth(int y, int m)
{
    static const int dim[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (m == 2 && ((y % 4 == 0 && y % 100 != 0) || y % 400 == 0))
        return 29;
    // The month must already be within 1 to 12; EncodeDate tests it earlier in the same condition.
    return dim[m - 1];
}

const char* const kMonthNames[] = {"January", "February", "March", "April", "May", "June", "July",
                                   "August", "September", "October", "November", "December"};
const char* const kDayNames[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};

// Decodes with the time rounded to a whole number of the given milliseconds.
bool DecodeRounded(double value, std::int64_t unitMs, DateParts& parts)
{
    // Both limits are excluded. Anything above -657435 truncates to at least -657434, which is 1
    // January 100.
    if (!std::isfinite(value) || value <= kMinDateValue || value >= kMaxDateValue)
        return false;
    double whole = std::trunc(value);
    // The sign belongs to the day alone. -1.25 gives day -1 and fraction 0.25, which is 06:00 on
    // 29 December 1899, not 18:00 on the day before.
    double frac = std::fabs(value - whole);
    std::int64_t days = static_cast<std::int64_t>(whole);
    // One rounding, straight to the unit shown, halves up. A value holds its time of day only to
    // half a unit in its last place (23:59:58.5 is stored a hair above or below the half), so a
    // time within one such unit of a half is the half: otherwise the representation, not the
    // time, would decide whether 23:59:58.5 shows as 58 or 59.
    const double units = frac * 86400000.0 / static_cast<double>(unitMs);
    const double ulp = std::nextafter(std::fabs(value), kMaxDateValue) - std::fabs(value);
    const double noise = ulp * 86400000.0 / static_cast<double>(unitMs);
    double count = std::floor(units);
    if (units - count >= 0.5 - noise)
        count += 1.0;
    std::int64_t ms = static_cast<std::int64_t>(count) * unitMs;
    if (ms >= 86400000) {
        // Rounding up into the next day; on the last day of the range the time stays on that
        // day's last shown unit instead of leaving the range.
        if (static_cast<double>(days + 1) >= kMaxDateValue) {
            // With a unit of 1000 this leaves 23:59:59.000, with a unit of 1 it leaves
            // 23:59:59.999.
            ms = 86400000 - unitMs;
        } else {
            ms -= 86400000;
            days += 1;
        }
    }
    std::int64_t abs = kOleEpochDays + days;
    CivilFromDays(abs, parts.year, parts.month, parts.day);
    if (parts.year < 100 || parts.year > 9999)
        return false;
    // The remainder is negative before 1970, hence the added 7. For 1899-12-30, -25569 % 7 is -5,
    // and (-5 + 7 + 4) % 7 = 6, a Saturday.
    parts.dayOfWeek = static_cast<int>(((abs % 7) + 7 + 4) % 7);  // 1970-01-01 was a Thursday
    parts.hour = static_cast<int>(ms / 3600000);
    parts.minute = static_cast<int>(ms / 60000 % 60);
    parts.second = static_cast<int>(ms / 1000 % 60);
    parts.millisecond = static_cast<int>(ms % 1000);
    return true;
}

// One piece of a picture. A run of the same letter is one token whose count selects the form, so
// "MMM" is a single token of count 3.
struct PictureToken {
    char kind;        // d M y h H m s f t, 'L' literal, '/' date separator, ':' time separator
    int count;
    std::string text; // literal text
};

// Cuts a picture into tokens in one pass. "dd/MM" becomes d with count 2, the date separator, and
// M with count 2. Letters outside the known set, capital D or Y for instance, are literal text.
std::vector<PictureToken> Tokenise(const std::string& picture)
{
    std::vector<PictureToken> out;
    std::size_t i = 0;
    while (i < picture.size()) {
        const char c = picture[i];
        // Quoted text is literal even if it holds field letters. The closing quote must be of the
        // same kind as the opening one; without it the literal runs to the end of the picture.
        if (c == '\'' || c == '"') {
            std::size_t end = picture.find(c, i + 1);
            std::string lit = picture.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
            out.push_back({'L', 0, lit});
            i = end == std::string::npos ? picture.size() : end + 1;
            continue;
        }
        if (std::string_view("dMyhHmsft").find(c) != std::string_view::npos) {
            std::size_t j = i;
            while (j < picture.size() && picture[j] == c)
                ++j;
            out.push_back({c, static_cast<int>(j - i), std::string()});
            i = j;
            continue;
        }
        if (c == '/' || c == ':') {
            out.push_back({c, 1, std::string()});
            ++i;
            continue;
        }
        // Neighbouring plain characters gather in one literal token, which may also be a quoted
        // one just before them.
        if (!out.empty() && out.back().kind == 'L')
            out.back().text += c;
        else
            out.push_back({'L', 0, std::string(1, c)});
        ++i;
    }
    return out;
}

// Pads with zeros on the left but never cuts: 5 at width 2 gives "05", while 12 at width 1 stays
// "12".
std::string Padded(int v, int width)
{
    std::string s = std::to_string(v);
    if (s.size() < static_cast<std::size_t>(width))
        s.insert(0, static_cast<std::size_t>(width) - s.size(), '0');
    return s;
}

// The window runs from 1930 to 2029: 29 gives 2029 and 30 gives 1930.
int TwoDigitYear(int yy) { return yy < 30 ? 2000 + yy : 1900 + yy; }

} // namespace

// Builds a date value from fields and refuses any field out of range, 30 February included.
// dayOfWeek is not read, so it need not be set.
bool EncodeDate(const DateParts& p, double& value)
{
    if (p.year < 100 || p.year > 9999 || p.month < 1 || p.month > 12 || p.day < 1 ||
        p.day > DaysInMonth(p.year, p.month) || p.hour < 0 || p.hour > 23 || p.minute < 0 || p.minute > 59 ||
        p.second < 0 || p.second > 59 || p.millisecond < 0 || p.millisecond > 999)
        return false;
    const std::int64_t days = DaysFromCivil(p.year, static_cast<unsigned>(p.month), static_cast<unsigned>(p.day)) - kOleEpochDays;
    const double frac = (p.hour * 3600000.0 + p.minute * 60000.0 + p.second * 1000.0 + p.millisecond) / 86400000.0;
    // For days before the epoch the fraction is subtracted, mirroring DecodeRounded: 29 December
    // 1899 at 06:00 is day -1 with 0.25, so -1.25. Adding it would give -0.75, which decodes to
    // 18:00 on the 30th.
    value = days >= 0 ? static_cast<double>(days) + frac : static_cast<double>(days) - frac;
    return true;
}

bool DecodeDate(double value, DateParts& parts) { return DecodeRounded(value, 1, parts); }

// A picture of -1 without a format, and any number not listed, fall back to date and time.
std::string DateStyle::Picture() const
{
    switch (standardFormat) {
    case -1: return format.empty() ? "yyyy/MM/dd HH:mm:ss" : format;
    case 0: return "yyyy/MM/dd";
    case 2: return "HH:mm:ss";
    default: return "yyyy/MM/dd HH:mm:ss";
    }
}

// Makes two passes over the tokens. The first finds the finest unit shown, so the value is rounded
// once, before any field is written, and a carry reaches the minutes, hours and date together.
bool FormatDate(double value, const DateStyle& style, std::string& text)
{
    const std::vector<PictureToken> tokens = Tokenise(style.Picture());
    int fractionDigits = 0;
    bool twelveHour = false;
    for (const PictureToken& t : tokens) {
        if (t.kind == 'f')
            fractionDigits = std::max(fractionDigits, t.count);
        // An AM/PM mark anywhere in the picture, even after the hour, turns 'h' into the 12-hour
        // clock; without one 'h' prints like 'H'.
        if (t.kind == 't')
            twelveHour = true;
    }
    // Indexed by the number of fraction digits: none rounds to seconds, "ff" to 10 milliseconds,
    // and three or more to 1.
    static const std::int64_t units[] = {1000, 100, 10, 1};
    DateParts p;
    if (!DecodeRounded(value, units[std::min(fractionDigits, 3)], p))
        return false;
    std::string out;
    for (const PictureToken& t : tokens) {
        switch (t.kind) {
        case 'd':
            if (t.count <= 2) out += Padded(p.day, t.count);
            else if (t.count == 3) out += std::string(kDayNames[p.dayOfWeek]).substr(0, 3);
            else out += kDayNames[p.dayOfWeek];
            break;
        case 'M':
            if (t.count <= 2) out += Padded(p.month, t.count);
            else if (t.count == 3) out += std::string(kMonthNames[p.month - 1]).substr(0, 3);
            else out += kMonthNames[p.month - 1];
            break;
        case 'y':
            // For 2005, "y" gives "5" and "yy" gives "05"; three or more letters give four digits.
            if (t.count <= 2) out += Padded(p.year % 100, t.count);
            else out += Padded(p.year, 4);
            break;
        case 'h':
            // Hours 0 and 12 both show as 12.
            if (twelveHour) out += Padded(p.hour % 12 == 0 ? 12 : p.hour % 12, std::min(t.count, 2));
            else out += Padded(p.hour, std::min(t.count, 2));
            break;
        case 'H': out += Padded(p.hour, std::min(t.count, 2)); break;
        case 'm': out += Padded(p.minute, std::min(t.count, 2)); break;
        case 's': out += Padded(p.second, std::min(t.count, 2)); break;
        case 'f': {
            std::string ms = Padded(p.millisecond, 3);
            // Cutting loses nothing, since the time was rounded to this many digits already. More
            // than three letters add zeros: 123 ms under "fffff" gives "12300".
            ms.resize(static_cast<std::size_t>(t.count), '0');
            out += ms;
            break;
        }
        case 't': out += t.count == 1 ? (p.hour < 12 ? "A" : "P") : (p.hour < 12 ? "AM" : "PM"); break;
        case '/': out += style.dateSeparator; break;
        case ':': out += style.timeSeparator; break;
        default: out += t.text; break;
        }
    }
    text = out;
    return true;
}

// Reads the text freely and uses the picture mainly for the order of the date fields. It scans the
// text into numbers and words, splits the numbers into a time part and a date part, then fills the
// fields over the default. The field widths of the picture are not enforced, except for dates
// written as one run of digits.
bool ParseDate(std::string_view input, const DateStyle& style, double& value)
{
    const std::string text = Trim(input);
    if (text.empty())
        return false;
    const std::vector<PictureToken> tokens = Tokenise(style.Picture());

    // Order of the date and time fields in the picture, and the widths of runs of date fields
    // written without anything between them (such as yyyyMMdd).
    std::vector<char> dateOrder, timeOrder;
    std::vector<int> dateWidths;
    bool compact = true;
    char previous = 0;
    for (const PictureToken& t : tokens) {
        if (t.kind == 'd' && t.count > 2)
            continue;   // day names are read and ignored
        if (t.kind == 'd' || t.kind == 'M' || t.kind == 'y') {
            // A date field that follows something other than a date field ends compactness.
            // "yyyyMMdd" stays compact with widths 4, 2, 2; "yyyy/MM/dd" does not.
            if (!dateOrder.empty() && previous != 'd' && previous != 'M' && previous != 'y')
                compact = false;
            dateOrder.push_back(t.kind);
            dateWidths.push_back(t.kind == 'y' ? (t.count <= 2 ? 2 : 4) : 2);
        } else if (t.kind == 'h' || t.kind == 'H') {
            timeOrder.push_back('h');
        } else if (t.kind == 'm' || t.kind == 's') {
            timeOrder.push_back(t.kind);
        }
        previous = t.kind;
    }

    // The text: numbers, words and separators. A number that follows the time separator starts or
    // continues the time part.
    struct Item { bool number; std::string text; bool afterTimeSep; bool afterPoint; };
    std::vector<Item> items;
    int month = 0, ampm = 0;
    std::size_t i = 0;
    bool sawTimeSep = false, sawPoint = false, sepSeen = false, sawNumber = false, sawField = false;
    // Punctuation that the picture writes between its fields.
    std::string pictureMarks;
    for (const PictureToken& t : tokens)
        if (t.kind == 'L')
            for (char ch : t.text)
                if (std::ispunct(static_cast<unsigned char>(ch)))
                    pictureMarks += ch;
    while (i < text.size()) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (std::isdigit(c) || std::isalpha(c)) {
            sepSeen = false;
            sawField = true;
        }
        if (std::isdigit(c)) {
            sawNumber = true;
            std::size_t j = i;
            while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
                ++j;
            // Each number carries the mark that came before it, and the marks are then cleared so
            // that they apply to this number only.
            items.push_back({true, text.substr(i, j - i), sawTimeSep, sawPoint});
            sawPoint = false;
            sawTimeSep = false;
            i = j;
        } else if (std::isalpha(c)) {
            std::size_t j = i;
            while (j < text.size() && std::isalpha(static_cast<unsigned char>(text[j])))
                ++j;
            std::string word = text.substr(i, j - i);
            i = j;
            bool known = false;
            for (int k = 0; k < 12 && !known; ++k) {
                std::string_view name = kMonthNames[k];
                // Three letters or more of an English month name are enough: "Sep", "Sept" and
                // "september" all give 9.
                if (word.size() >= 3 && word.size() <= name.size() && StartsWithNoCase(name, word)) {
                    month = k + 1;
                    known = true;
                }
            }
            // Day names are accepted but not compared with the date.
            for (int k = 0; k < 7 && !known; ++k) {
                std::string_view name = kDayNames[k];
                if (word.size() >= 3 && word.size() <= name.size() && StartsWithNoCase(name, word))
                    known = true;
            }
            if (!known && (EqualsNoCase(word, "AM") || EqualsNoCase(word, "A"))) { ampm = 1; known = true; }
            if (!known && (EqualsNoCase(word, "PM") || EqualsNoCase(word, "P"))) { ampm = 2; known = true; }
            // Lenient reading lets the letters of "2024-01-15T10:30:00Z" through. They set
            // nothing, so the time is not shifted.
            if (!known && style.lenient && (word == "T" || word == "Z")) known = true;
            if (!known)
                return false;
        } else {
            // Between fields: blanks and at most one separator (the date and time separators, the
            // picture's own punctuation, or the usual date, time and fraction marks).
            const std::string_view rest = std::string_view(text).substr(i);
            std::size_t len = 0;
            if (std::isspace(c)) {
                ++i;
                continue;
            }
            // A separator needs a field before it, and blanks do not reset sepSeen, so "10 : 30"
            // is accepted and "10: :30" is not.
            if (!sawField || sepSeen)
                return false;
            if (!style.timeSeparator.empty() && StartsWith(rest, style.timeSeparator)) {
                sawTimeSep = true;
                len = style.timeSeparator.size();
            } else if (!style.dateSeparator.empty() && StartsWith(rest, style.dateSeparator)) {
                len = style.dateSeparator.size();
            } else if (std::string_view("/-:.,").find(static_cast<char>(c)) != std::string_view::npos ||
                       pictureMarks.find(static_cast<char>(c)) != std::string::npos) {
                // A colon marks time even if the style has another time separator, unless the date
                // separator matched it first.
                sawTimeSep = sawTimeSep || c == ':';
                sawPoint = c == '.' || c == ',';
                len = 1;
            } else {
                return false;
            }
            sepSeen = true;
            i += len;
        }
    }
    // Rejects a text that ends in a separator, such as "2024/01/", and one that holds words alone.
    if (sepSeen || !sawNumber)
        return false;

    std::vector<std::string> dateNumbers, timeNumbers;
    std::string fraction;
    // The time part: the number before the first time separator and the numbers joined to it by
    // time separators, then a fraction of the second after a point.
    std::size_t timeStart = items.size(), timeEnd = items.size();
    // In "2024-01-15 10:30:15.250" the number 30 is the first to follow a time separator, so the
    // time starts one item earlier, at 10. It runs on through 15, and 250 joins as the fraction
    // because exactly three numbers stand before it.
    for (std::size_t k = 0; k + 1 < items.size(); ++k)
        if (items[k + 1].afterTimeSep) {
            timeStart = k;
            timeEnd = k + 1;
            while (timeEnd < items.size() && items[timeEnd].afterTimeSep)
                ++timeEnd;
            if (timeEnd < items.size() && items[timeEnd].afterPoint && timeEnd - timeStart == 3)
                ++timeEnd;
            break;
        }
    for (std::size_t k = 0; k < items.size(); ++k) {
        if (k >= timeStart && k < timeEnd) {
            if (items[k].afterPoint && k + 1 == timeEnd && k - timeStart == 3)
                fraction = items[k].text;
            else
                timeNumbers.push_back(items[k].text);
        } else {
            dateNumbers.push_back(items[k].text);
        }
    }
    // With no date fields in the picture, bare numbers are the time: "10 30" is half past ten.
    if (timeStart == items.size() && dateOrder.empty()) {
        timeNumbers.swap(dateNumbers);
    } else if (timeStart == items.size()) {
        // A month given by name needs no number.
        std::size_t wanted = dateOrder.size() - (month ? 1 : 0);
        if (compact && dateNumbers.size() == 1 && dateOrder.size() > 1) {
            int total = 0;
            for (int w : dateWidths) total += w;
            // The digits are split only if their count matches the picture exactly: "20240115"
            // under yyyyMMdd becomes 2024, 01 and 15. This is tried only for a text without time
            // separators.
            if (dateNumbers[0].size() == static_cast<std::size_t>(total)) {
                std::vector<std::string> split;
                std::size_t at = 0;
                for (int w : dateWidths) {
                    split.push_back(dateNumbers[0].substr(at, static_cast<std::size_t>(w)));
                    at += static_cast<std::size_t>(w);
                }
                dateNumbers = split;
            }
        }
        // Numbers beyond the date fields are taken from the end as time, kept in order:
        // "2024-01-15 10" means ten o'clock.
        while (dateNumbers.size() > wanted) {
            timeNumbers.insert(timeNumbers.begin(), dateNumbers.back());
            dateNumbers.pop_back();
        }
    }
    if (timeNumbers.size() > 3)
        return false;

    DateParts p;
    DateParts def;
    // Without a usable default the fields start at 1899-12-30 00:00, which is the date value 0.
    if (style.hasDefault && DecodeDate(style.defaultValue, def))
        p = def;
    else {
        p = DateParts();
    }
    // Date fields in picture order; without date fields in the picture the date comes from the
    // default.
    std::size_t n = 0;
    bool dayGiven = false, monthGiven = false, yearGiven = false;
    for (char f : dateOrder) {
        // A named month fills its place without using up a number, so the following fields stay
        // aligned with theirs.
        if (f == 'M' && month) {
            p.month = month;
            monthGiven = true;
            continue;
        }
        // Fields the text does not reach keep their starting values.
        if (n >= dateNumbers.size())
            break;
        const std::string& s = dateNumbers[n++];
        // The length limit also keeps std::stoi within range; the scan has already ensured there
        // are only digits.
        if (s.size() > 4)
            return false;
        const int v = std::stoi(s);
        if (f == 'd') { p.day = v; dayGiven = true; }
        else if (f == 'M') { p.month = v; monthGiven = true; }
        else { p.year = s.size() <= 2 ? TwoDigitYear(v) : v; yearGiven = true; }
    }
    // Covers a loop that ended before the month's place, as for "Jan 10:30" under yyyy/MM/dd,
    // where no date number exists.
    if (month && !monthGiven)
        p.month = month;
    if (n < dateNumbers.size())
        return false;
    (void)dayGiven; (void)yearGiven;
    // With dateOnly the time numbers are not range-checked or used, and the time of day stays that
    // of the starting fields.
    if (!style.dateOnly) {
        // Any time in the text replaces the default's time as a whole: "10:30" gets 0 seconds, not
        // the default's seconds.
        if (!timeNumbers.empty() || !style.hasDefault) {
            p.hour = p.minute = p.second = p.millisecond = 0;
        }
        for (std::size_t k = 0; k < timeNumbers.size(); ++k) {
            if (timeNumbers[k].size() > 2)
                return false;
            const int v = std::stoi(timeNumbers[k]);
            if (k == 0) p.hour = v;
            else if (k == 1) p.minute = v;
            else p.second = v;
        }
        if (!fraction.empty()) {
            // The fraction is cut to milliseconds, not rounded: "5" gives 500 and "1239" gives
            // 123.
            std::string ms = fraction.substr(0, 3);
            ms.resize(3, '0');
            p.millisecond = std::stoi(ms);
        }
        // 12 PM stays 12 and 12 AM becomes 0; an hour already above 12 is left alone.
        if (ampm == 2 && p.hour < 12) p.hour += 12;
        if (ampm == 1 && p.hour == 12) p.hour = 0;
    }
    return EncodeDate(p, value);
}

} // namespace corecvt
