/*
 * Turns dates, times of day and GPS times into text and back by way of one real date value. The
 * typed ToString overloads build that value with DateValue and Encode; the typed FromString
 * overloads parse a text and split the result with Decode. Local times also pass through UTC and
 * the time zone. The component in m_obj carries format and parsing state, so even const methods
 * can change what it holds between calls.
 */
#include "engine/comconvert/tCOMDateTimeConverter.h"

#include "engine/base/LeapSeconds.h"
#include "engine/base/tQVXTimeZone.h"
#include "engine/units/tDisplaySettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

using tDateTimeItf = CORECVTLib::IDateTimeConverter;

namespace {

// Valid date values lie strictly between these.
constexpr double kDateTimeLowest = -657434.0;
constexpr double kDateTimeHighest = 2958465.0;

tTime LocalFromUniversal(const tTime& utc) { return tQVXTimeZone().FromUniversalTime(utc); }
tTime UniversalFromLocal(const tTime& local) { return tQVXTimeZone().ToUniversalTime(local); }

} // namespace

tCOMDateTimeConverter::tCOMDateTimeConverter()
{
    m_obj = comcvt::Create<tDateTimeItf>("DateTime");
    // Without a component the object still exists: formatting a non-null value then returns false,
    // Encode gives the null real, and reading a non-null text as a real raises E_POINTER.
    if (m_obj) {
        LoadRegionalSettings(1024);
        PutLenientParsing(true);
    }
}

tCOMDateTimeConverter* tCOMDateTimeConverter::Clone() const
{
    auto* copy = new tCOMDateTimeConverter(NoObject{});
    comcvt::CloneComponent(m_obj, copy->m_obj);
    return copy;
}

bool tCOMDateTimeConverter::LoadRegionalSettings(long locale) { return comcvt::LoadRegional(m_obj, locale); }

bool tCOMDateTimeConverter::ToString(const double& value, tString& text) const
{
    return comcvt::NullToText(value, text) || comcvt::FormatText(m_obj, value, text);
}

bool tCOMDateTimeConverter::FromString(const tString& text, double& value) const
{
    if (comcvt::NullFromText(text, value))
        return true;
    tDateTimeItf* obj = comcvt::Need(m_obj);
    // value is input as well as output: a start value inside the date range becomes the
    // component's default for this parse, so callers set it before the call.
    if (value > kDateTimeLowest && value < kDateTimeHighest)
        comcvt::Check(obj->put_DefaultValue(value));
    return comcvt::ParseText(m_obj, text, value);
}

bool tCOMDateTimeConverter::GetLenientParsing() const { return comcvt::GetFlag(m_obj, &tDateTimeItf::get_LenientParsing); }
void tCOMDateTimeConverter::PutLenientParsing(bool on) { comcvt::PutFlag(m_obj, &tDateTimeItf::put_LenientParsing, on); }

double tCOMDateTimeConverter::Encode(long y, long mo, long d, long h, long mi, long s, long ms) const
{
    try {
        DATE v = 0;
        comcvt::Check(comcvt::Need(m_obj)->Encode(y, mo, d, h, mi, s, ms, &v));
        return v;
    } catch (...) {
        // A failure becomes the null real, which the ToString overload for reals shows as the null
        // text.
        return kNullDouble;
    }
}

double tCOMDateTimeConverter::DateValue(const tTimeOfDay& value) const
{
    if (value.IsNull())
        return kNullDouble;
    // A time of day rides on the fixed day 1 January 1960. The cap at 999 keeps the milliseconds
    // from running over into the next second.
    return Encode(1960, 1, 1, value.Hours(), value.Minutes(), value.Seconds(), std::min(value.Milliseconds(), 999L));
}

double tCOMDateTimeConverter::DateValue(const tDate& value) const
{
    if (value.IsNull())
        return kNullDouble;
    return Encode(value.Year(), value.Month(), value.Day(), 0, 0, 0, 0);
}

// startOfDay counts only together with dateOnly; otherwise the value's own time is used.
double tCOMDateTimeConverter::DateValue(const tTime& value, bool dateOnly, bool startOfDay) const
{
    if (value.IsNull())
        return kNullDouble;
    const tDate date = value.Date();
    long h = 0, mi = 0, s = 0, ms = 0;
    if (!dateOnly) {
        // For 3725.5 seconds whole is 3725, giving hour 1, minute 125 / 60 = 2, second 5 and 500
        // ms. Fractions of a millisecond are cut off, not rounded.
        const double sod = value.TimeOfDay().AsDuration().Seconds();
        const double whole = std::floor(sod);
        h = static_cast<long>(whole / 3600.0);
        mi = static_cast<long>(std::fmod(whole, 3600.0) / 60.0);
        s = static_cast<long>(std::fmod(whole, 60.0));
        ms = static_cast<long>((sod - whole) * 1000.0);
    } else if (!startOfDay) {
        // The last millisecond of the day, so that a search up to this day finds its last second.
        h = 23;
        mi = 59;
        s = 59;
        ms = 999;
    }
    return Encode(date.Year(), date.Month(), date.Day(), h, mi, s, ms);
}

bool tCOMDateTimeConverter::ToString(const tTimeOfDay& value, tString& text) const
{
    return ToString(DateValue(value), text);
}

bool tCOMDateTimeConverter::ToString(const tTime& value, tString& text) const
{
    return ToString(DateValue(value, false, true), text);
}

bool tCOMDateTimeConverter::ToString(const tDate& value, tString& text) const
{
    try {
        BSTR b = nullptr;
        comcvt::Check(comcvt::Need(m_obj)->Format(DateValue(value), &b));
        text = comcvt::TakeText(b);
        return true;
    } catch (...) {
        return false;
    }
}

bool tCOMDateTimeConverter::LocalTimeToString(const tGPSTime& value, tString& text) const
{
    if (value.IsNull()) {
        text = comcvt::NullText();
        return true;
    }
    return ToString(LocalFromUniversal(AsUTCTime(value)), text);
}

bool tCOMDateTimeConverter::FromString(const tString& text, tDate& value) const
{
    try {
        tDateTimeItf* obj = comcvt::Need(m_obj);
        _bstr_t b = comcvt::ToBstr(text);
        DATE v = 0;
        VARIANT_BOOL ok = 0;
        // This overload parses directly, setting no default value and making no null check, so an
        // empty text is left to the component to accept or refuse.
        comcvt::Check(obj->Parse(b.GetBSTR(), &v, &ok));
        if (!ok)
            return false;
        LONG dow, y, mo, d, h, mi, s, ms;
        comcvt::Check(obj->Decode(v, &dow, &y, &mo, &d, &h, &mi, &s, &ms));
        value = tDate(static_cast<unsigned>(y), static_cast<unsigned>(mo), static_cast<unsigned>(d));
        return true;
    } catch (...) {
        return false;
    }
}

bool tCOMDateTimeConverter::FromString(const tString& text, tTimeOfDay& value) const
{
    try {
        double v = kNullDouble;
        if (!FromString(text, v))
            return false;
        // The null text succeeds with a null time of day, and Decode is not asked to split the
        // null real.
        if (v == kNullDouble) {
            value = tTimeOfDay();
            return true;
        }
        LONG dow, y, mo, d, h, mi, s, ms;
        comcvt::Check(comcvt::Need(m_obj)->Decode(v, &dow, &y, &mo, &d, &h, &mi, &s, &ms));
        value = tTimeOfDay(static_cast<std::uint32_t>(h), static_cast<std::uint32_t>(mi),
                           static_cast<std::uint32_t>(s), static_cast<std::uint32_t>(ms));
        return true;
    } catch (...) {
        return false;
    }
}

bool tCOMDateTimeConverter::FromString(const tString& text, tTime& value, bool dateOnly, bool startOfDay) const
{
    bool switched = false;
    // DateOnly is state of the component, which outlives this call, so each way out after the
    // switch has to clear it. Resetting switched makes a second call do nothing, as when building
    // value throws after the normal restore.
    auto restore = [&]() {
        if (switched && m_obj)
            m_obj->put_DateOnly(0);
        switched = false;
    };
    try {
        if (dateOnly && m_obj) {
            m_obj->put_DateOnly(1);
            switched = true;
        }
        // The present value becomes the parse default; with dateOnly and not startOfDay that is
        // 23:59:59.999 of its day.
        double v = value.IsNull() ? kNullDouble : DateValue(value, dateOnly, startOfDay);
        if (!FromString(text, v)) {
            restore();
            return false;
        }
        if (v == kNullDouble) {
            restore();
            value = tTime();
            return true;
        }
        LONG dow, y, mo, d, h, mi, s, ms;
        comcvt::Check(comcvt::Need(m_obj)->Decode(v, &dow, &y, &mo, &d, &h, &mi, &s, &ms));
        restore();
        const tDate date(static_cast<unsigned>(y), static_cast<unsigned>(mo), static_cast<unsigned>(d));
        // Reverses DateValue: 1:02:05.500 gives 3600 + 120 + 5 + 0.5 = 3725.5 seconds.
        value = tTime(date, tDuration(h * 3600.0 + mi * 60.0 + s + ms / 1000.0));
        return true;
    } catch (...) {
        restore();
        return false;
    }
}

bool tCOMDateTimeConverter::LocalTimeFromString(const tString& text, tGPSTime& value, bool dateOnly,
                                                bool startOfDay) const
{
    // The default is worked out in local time because the text is read as local; value changes
    // only after a successful read.
    tTime local = LocalFromUniversal(AsUTCTime(value));
    const bool ok = FromString(text, local, dateOnly, startOfDay);
    if (ok)
        value = AsGPSTime(UniversalFromLocal(local));
    return ok;
}

bool tCOMDateTimeConverter::UTCTimeFromString(const tString& text, tGPSTime& value) const
{
    // Starts null, so unlike the local version the old value supplies no default, and no time zone
    // is applied.
    tTime utc;
    const bool ok = FromString(text, utc, false, true);
    if (ok)
        value = AsGPSTime(utc);
    return ok;
}

tString tCOMDateTimeConverter::AsString(double value) const { return comcvt::AsString(*this, value); }

double tCOMDateTimeConverter::AsValue(tString text) const { return comcvt::AsValue(*this, text, kNullDouble); }

bool tCOMDateTimeConverter::GPSTimeToString(const tGPSTime& value, tString& text, const tString& options) const
{
    tDisplaySettings* settings = tDisplaySettings::Global();
    int display = settings ? settings->GPSTimeFormat() : 0;
    if (value.IsNull()) {
        text = comcvt::NullText();
        return true;
    }
    const double s = value.SinceEpoch().Seconds();
    // 604800 is the seconds in a week, 7 * 86400. floor keeps the remainder from 0 up to a week
    // even for a time before the epoch: -1 gives week -1 and 604799 seconds.
    long week = static_cast<long>(std::floor(s / 604800.0));
    const double r = s - static_cast<double>(week) * 604800.0;
    const double w = std::floor(r);
    double seconds = w + std::floor((r - w) * 100.0) / 100.0;
    // Seconds that show as a whole week belong to the next week, as 0.0.
    char shown[32];
    // 604799.97 prints as 604800.0 at one decimal, so it is shown as 0.0 of the next week. Testing
    // the printed text applies the same rounding as the output.
    std::snprintf(shown, sizeof shown, "%.1f", seconds);
    if (std::strtod(shown, nullptr) >= 604800.0) {
        ++week;
        seconds = 0.0;
    }
    // A GPS mask in the component's format wins over options and the display setting. GetFormat
    // gives an empty text on failure, which matches none of the masks.
    const tString mask = GetFormat();
    char buffer[64];
    if (mask.Find("GPS Time") >= 0) {
        std::snprintf(buffer, sizeof buffer, "%ld/%.1f", week, seconds);
        text = buffer;
        return true;
    }
    if (mask.Find("GPS Week") >= 0) {
        std::snprintf(buffer, sizeof buffer, "%ld", week);
        text = buffer;
        return true;
    }
    if (mask.Find("GPS Seconds") >= 0) {
        std::snprintf(buffer, sizeof buffer, "/%.1f", seconds);
        text = buffer;
        return true;
    }
    if (options.Find("local:") >= 0)
        display = 1;
    // Tested last, so utc: wins when options holds both words.
    if (options.Find("utc:") >= 0)
        display = 2;
    if (display == 0) {
        std::snprintf(buffer, sizeof buffer, "%ld / %.1f", week, seconds);
        text = buffer;
    } else if (display == 2) {
        ToString(AsUTCTime(value), text);
    } else {
        LocalTimeToString(value, text);
    }
    return true;
}

tString tCOMDateTimeConverter::GetFormat() const { return comcvt::GetText(m_obj, &tDateTimeItf::get_Format); }
void tCOMDateTimeConverter::PutFormat(tString mask) { comcvt::PutText(m_obj, &tDateTimeItf::put_Format, mask); }
// -2 marks a failed read; PutStandardFormat gives no sign when it fails, so reading back is the
// way to check.
long tCOMDateTimeConverter::GetStandardFormat() const { return comcvt::GetLong(m_obj, &tDateTimeItf::get_StandardFormat, -2); }
void tCOMDateTimeConverter::PutStandardFormat(long format) { comcvt::Put(m_obj, &tDateTimeItf::put_StandardFormat, static_cast<LONG>(format)); }
void tCOMDateTimeConverter::PutDateSeparator(tString text) { comcvt::PutText(m_obj, &tDateTimeItf::put_DateSeparator, text); }
void tCOMDateTimeConverter::PutTimeSeparator(tString text) { comcvt::PutText(m_obj, &tDateTimeItf::put_TimeSeparator, text); }
