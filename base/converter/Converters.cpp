/*
 * Turns numbers, lengths, areas, stations, angles, azimuths, latitudes, longitudes, integers,
 * dates and enumeration items into text and back, one COM class for each kind. An object keeps its
 * settings in one public `state` member: the property setters write it, Format and Parse work from
 * it, and Clone copies it whole. The kinds built on NumberObject send Format and Parse through the
 * virtual FormatValue and ParseValue; integers, dates and enumerations implement their interfaces
 * directly. Values cross the interface in a fixed base unit (radians for angles), so the units
 * setting changes only the text. A text that cannot be read is reported as ok = 0 with S_OK, while
 * error codes are kept for bad pointers and arguments. The class table at the end is registered
 * during static initialisation and again on request.
 */
#include "base/converter/Converters.h"

#include "base/converter/Angles.h"
#include "base/converter/CoreCvtLib.h"
#include "base/converter/DateTime.h"
#include "base/converter/NumberStyle.h"
#include "base/converter/Units.h"
#include "platform/com/ClassFactory.h"

#include <cctype>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace corecvt {

using namespace CORECVTLib;  // NOLINT: the interfaces implemented in this file

namespace {

constexpr double kCvtPi = 3.14159265358979323846264338327950288;
constexpr double kCvtTwoPi = 2.0 * kCvtPi;

// A null BSTR counts as empty text, so setters and parsers need no null check of their own.
std::string InText(BSTR b) { return b ? BstrToUtf8(b) : std::string(); }

HRESULT OutText(const std::string& s, BSTR* out)
{
    if (!out)
        return E_POINTER;
    *out = BstrFromUtf8(s);
    // A null result is a failure only when there was text to convert: in COM a null BSTR is a
    // valid empty string.
    return (*out || s.empty()) ? S_OK : E_OUTOFMEMORY;
}

// Callers name T as LONG because many fields are int, and deducing T from both the value and the
// pointer could give two different types.
template <class T>
HRESULT OutValue(T v, T* out)
{
    if (!out)
        return E_POINTER;
    *out = v;
    return S_OK;
}

// On goes out as 1, while the setters take any non-zero value as on, so both 1 and -1 switch a
// flag on.
HRESULT OutFlag(bool v, VARIANT_BOOL* out) { return OutValue<VARIANT_BOOL>(v ? 1 : 0, out); }

// Stores a setting that must lie in [lowest, highest].
template <class T>
HRESULT PutInRange(LONG v, LONG lowest, LONG highest, T& field)
{
    // Checked before the store, so a refused value leaves the old setting in place.
    if (v < lowest || v > highest)
        return E_INVALIDARG;
    field = v;
    return S_OK;
}

// The text of one value through `format` (false: the value has no text).
template <class Format>
HRESULT FormatOut(Format format, BSTR* text)
{
    if (!text)
        return E_POINTER;
    std::string s;
    // On refusal *text is not written; the caller gets only the error code.
    if (!format(s))
        return E_INVALIDARG;
    return OutText(s, text);
}

// Reads a text through `read`; the value is stored only when it was read, *ok says whether.
template <class T, class V, class Read>
HRESULT ParseOut(Read read, T* value, VARIANT_BOOL* ok)
{
    if (!value || !ok)
        return E_POINTER;
    // V is the type the reader fills and may differ from T: integers are read as std::int32_t and
    // stored as LONG. The local also keeps whatever a failed read leaves behind away from the
    // caller.
    V v = 0;
    const bool done = read(v);
    if (done)
        *value = v;
    *ok = done ? 1 : 0;
    return S_OK;
}

// Needs a default constructor and a public `state` in Object. Only `state` is carried over, so a
// setting kept anywhere else in a class would be lost in its clones. The AddRef is the reference
// handed to the caller, who must release it.
template <class Object, class Itf>
HRESULT CloneOf(const Object& source, Itf** copy)
{
    if (!copy)
        return E_POINTER;
    auto* obj = new Object();
    obj->state = source.state;
    obj->AddRef();
    *copy = obj;
    return S_OK;
}

// ---- States -------------------------------------------------------------------------------------
struct RealState {
    NumberStyle number;
    // Gives NumberObject one way to reach the number style, whether a state holds it directly, as
    // here, or inside an AngleStyle, as DirectionState does.
    NumberStyle& Num() { return number; }
};

struct UnitState {
    NumberStyle number;
    // Index into the unit tables and into `texts`; put_Units admits only units with a non-zero
    // factor.
    int units = 0;
    bool showUnits = false;
    bool showUnitsSecond = false;
    // The caller's own unit texts by unit number; a missing or empty entry falls back to the
    // default text.
    std::vector<std::string> texts;
    // 1 is the plain style; 3, 4 and 5 write stations of 100, 1000 and 10000 display units.
    int stationing = 1;
    NumberStyle& Num() { return number; }
};

// Shared by angles, azimuths, latitudes and longitudes; each kind exposes only the part it uses.
struct DirectionState {
    AngleStyle angle;
    // Used both as the quadrant letters of bearings and as the hemisphere symbols of latitudes and
    // longitudes.
    std::string north = "N", south = "S", east = "E", west = "W";
    // When on, the value is written as a quadrant bearing such as N 30 E rather than as a plain
    // angle.
    bool azimuthFormat = false;
    // Azimuth texts count from south instead of north; bearings and the numeric value are not
    // affected.
    bool southAzimuth = false;
    bool usePrefix = false;
    NumberStyle& Num() { return angle.number; }
};

// ---- The common settings -----------------------------------------------------------------------
template <class Itf, class State>
class NumberObject : public ComObject<Itf> {
public:
    // Public because CloneOf assigns it from outside. State must offer Num().
    State state;

    // Here status is optional: null is accepted, unlike the out pointers of the getters.
    HRESULT LoadRegionalSettings(LCID, LONG* status) override
    {
        state.Num().LoadRegional();
        return status ? (*status = 0, S_OK) : S_OK;
    }
    HRESULT get_LenientParsing(VARIANT_BOOL* on) override { return OutFlag(state.Num().lenient, on); }
    HRESULT put_LenientParsing(VARIANT_BOOL on) override { state.Num().lenient = on != 0; return S_OK; }

    HRESULT get_DecimalPlaces(LONG* v) override { return OutValue<LONG>(state.Num().decimalPlaces, v); }
    HRESULT put_DecimalPlaces(LONG v) override { return PutInRange(v, 0, kMaxDecimalPlaces, state.Num().decimalPlaces); }
    HRESULT get_PositivePrefix(BSTR* v) override { return OutText(state.Num().positivePrefix, v); }
    HRESULT put_PositivePrefix(BSTR v) override { state.Num().positivePrefix = InText(v); return S_OK; }
    HRESULT get_NegativePrefix(BSTR* v) override { return OutText(state.Num().negativePrefix, v); }
    HRESULT put_NegativePrefix(BSTR v) override { state.Num().negativePrefix = InText(v); return S_OK; }
    HRESULT get_PositiveSuffix(BSTR* v) override { return OutText(state.Num().positiveSuffix, v); }
    HRESULT put_PositiveSuffix(BSTR v) override { state.Num().positiveSuffix = InText(v); return S_OK; }
    HRESULT get_NegativeSuffix(BSTR* v) override { return OutText(state.Num().negativeSuffix, v); }
    HRESULT put_NegativeSuffix(BSTR v) override { state.Num().negativeSuffix = InText(v); return S_OK; }
    HRESULT get_DecimalSeparator(BSTR* v) override { return OutText(state.Num().decimalSeparator, v); }
    HRESULT put_DecimalSeparator(BSTR v) override
    {
        std::string s = InText(v);
        // An empty separator would run the whole part and the decimals together, writing 12.5 as
        // 125, so it is refused and the old one stays.
        if (s.empty())
            return E_INVALIDARG;
        state.Num().decimalSeparator = s;
        return S_OK;
    }
    HRESULT get_GroupingSeparator(BSTR* v) override { return OutText(state.Num().groupingSeparator, v); }
    HRESULT put_GroupingSeparator(BSTR v) override { state.Num().groupingSeparator = InText(v); return S_OK; }
    HRESULT get_LeadingZeros(LONG* v) override { return OutValue<LONG>(state.Num().leadingZeros, v); }
    HRESULT put_LeadingZeros(LONG v) override { return PutInRange(v, 0, 40, state.Num().leadingZeros); }
    HRESULT get_TrailingZeros(LONG* v) override { return OutValue<LONG>(state.Num().trailingZeros, v); }
    // Any non-zero value is stored as -1, so putting 5 reads back as -1.
    HRESULT put_TrailingZeros(LONG v) override { state.Num().trailingZeros = v ? -1 : 0; return S_OK; }
    HRESULT get_GroupingSize(LONG* v) override { return OutValue<LONG>(state.Num().groupingSize, v); }
    HRESULT put_GroupingSize(LONG v) override { return PutInRange(v, 0, 9, state.Num().groupingSize); }
    HRESULT get_NegativeSign(BSTR* v) override { return OutText(state.Num().negativeSign, v); }
    HRESULT put_NegativeSign(BSTR v) override { state.Num().SetNegativeSign(InText(v)); return S_OK; }
    HRESULT get_RealFormat(LONG* v) override { return OutValue<LONG>(state.Num().realFormat, v); }
    HRESULT put_RealFormat(LONG v) override { return PutInRange(v, 0, 2, state.Num().realFormat); }

    // The text and the reading of one value, in the kind's own way.
    virtual bool FormatValue(double value, std::string& text) = 0;
    // Parse passes in a local and copies it out only on true, so an implementation may write
    // `value` before it knows that the text is good.
    virtual bool ParseValue(const std::string& text, double& value) = 0;

    HRESULT Format(double value, BSTR* text) override
    {
        return FormatOut([&](std::string& s) { return FormatValue(value, s); }, text);
    }
    HRESULT Parse(BSTR text, double* value, VARIANT_BOOL* ok) override
    {
        return ParseOut<double, double>([&](double& v) { return ParseValue(InText(text), v); }, value, ok);
    }
};

// ---- Reals -------------------------------------------------------------------------------------
class RealObject final : public NumberObject<IRealConverter, RealState> {
public:
    bool FormatValue(double value, std::string& text) override { return FormatReal(value, state.number, text); }
    bool ParseValue(const std::string& text, double& value) override { return ParseReal(text, state.number, value); }
    HRESULT Clone(IRealConverter** copy) override { return CloneOf(*this, copy); }
};

// ---- Lengths, areas and stations ---------------------------------------------------------------
enum class UnitKind { Length, Area, Stationing };

// Kind chooses the factor and text tables at compile time. Stationing shares the length tables, as
// only Area is told apart.
template <class Itf, UnitKind Kind>
class UnitObject : public NumberObject<Itf, UnitState> {
public:
    using NumberObject<Itf, UnitState>::state;

    // Base units in one of the given unit, with 0 for an unknown unit. put_Units and Convert use
    // that 0 as their validity test, which matters because FormatValue divides by the factor.
    static double Factor(int unit)
    {
        return Kind == UnitKind::Area ? SquareMetresPerAreaUnit(unit) : MetresPerLengthUnit(unit);
    }
    static const std::vector<std::string>& Defaults()
    {
        return Kind == UnitKind::Area ? DefaultAreaUnitTexts() : DefaultLengthUnitTexts();
    }
    std::string UnitText(int unit) const
    {
        // The sign test must come before the cast, which would turn a negative unit into a huge
        // index. With texts {"", "ft"}, unit 1 gives "ft" and unit 0 goes on to the default list.
        if (unit >= 0 && static_cast<std::size_t>(unit) < state.texts.size() && !state.texts[unit].empty())
            return state.texts[unit];
        const auto& d = Defaults();
        return unit >= 0 && static_cast<std::size_t>(unit) < d.size() ? d[unit] : std::string();
    }
    std::string WithUnit(std::string text) const
    {
        // The single space is part of the written form: strict reading in TakeUnit looks for
        // exactly this space and text.
        if (state.showUnits)
            text += " " + UnitText(state.units);
        return text;
    }
    // Removes a unit text from the end; answers the unit the number is in.
    int TakeUnit(std::string& text) const
    {
        // Lenient reading lets the text choose its unit: a number followed by another unit's text
        // is read in that unit, whatever unit is set. A negative answer means that no unit text
        // was found, and the number counts as being in the set unit.
        if (state.number.lenient) {
            int u = StripUnitText(text, state.texts, Defaults());
            return u >= 0 ? u : state.units;
        }
        // Strict reading takes off only the set unit's text, exactly as WithUnit writes it. The
        // text may also come without it, whether or not showUnits is on.
        const std::string own = " " + UnitText(state.units);
        // A unit with an empty text leaves only the space in `own`; the size test keeps a trailing
        // space from being taken for a unit.
        if (own.size() > 1 && EndsWith(text, own))
            text.erase(text.size() - own.size());
        return state.units;
    }

    HRESULT get_Units(LONG* unit) override { return OutValue<LONG>(state.units, unit); }
    HRESULT put_Units(LONG unit) override
    {
        if (Factor(unit) == 0.0)
            return E_INVALIDARG;
        state.units = unit;
        return S_OK;
    }
    HRESULT get_ShowUnits(VARIANT_BOOL* on) override { return OutFlag(state.showUnits, on); }
    HRESULT put_ShowUnits(VARIANT_BOOL on) override { state.showUnits = on != 0; return S_OK; }
    HRESULT get_ShowUnitsSecond(VARIANT_BOOL* on) override { return OutFlag(state.showUnitsSecond, on); }
    HRESULT put_ShowUnitsSecond(VARIANT_BOOL on) override { state.showUnitsSecond = on != 0; return S_OK; }
    HRESULT get_UnitTexts(BSTR* list) override
    {
        // The position in the list is the unit number, so an empty entry still writes its newline
        // to keep the later ones in place.
        std::string s;
        for (const std::string& t : state.texts)
            s += t + "\n";
        return OutText(s, list);
    }
    HRESULT put_UnitTexts(BSTR list) override { state.texts = SplitUnitList(InText(list)); return S_OK; }
    HRESULT Convert(LONG fromUnit, double value, LONG toUnit, double* result) override
    {
        if (!result)
            return E_POINTER;
        const double from = Factor(fromUnit), to = Factor(toUnit);
        // Works on the two given units alone, not the set one. With factors 1000 and 1, 2.5
        // becomes 2.5 * 1000 / 1 = 2500. Equal units hand the value back untouched, as multiplying
        // and dividing could change its last digits.
        if (from == 0.0 || to == 0.0 || !std::isfinite(value))
            return E_INVALIDARG;
        *result = fromUnit == toUnit ? value : value * from / to;
        return S_OK;
    }
};

// Lengths and areas: the number in the chosen unit, followed by the unit's text when shown.
template <class Itf, UnitKind Kind>
class ScaledUnitObject : public UnitObject<Itf, Kind> {
public:
    using Base = UnitObject<Itf, Kind>;
    using Base::state;

    // Divides the base value by the set unit's factor: with a factor of 1000, 2500 is written as
    // 2.5. `text` is assigned only after the number was formatted.
    bool FormatValue(double value, std::string& text) override
    {
        std::string s;
        if (!FormatReal(value / Base::Factor(state.units), state.number, s))
            return false;
        text = this->WithUnit(s);
        return true;
    }
    bool ParseValue(const std::string& input, double& value) override
    {
        // A copy, because TakeUnit cuts the unit off the text it is given. That has to happen
        // before ParseReal sees the number.
        std::string text = input;
        const int unit = this->TakeUnit(text);
        double v = 0;
        if (!ParseReal(text, state.number, v))
            return false;
        // Scales by the unit found in the text, which under lenient reading may differ from
        // state.units.
        value = v * Base::Factor(unit);
        return true;
    }
};

class LengthObject final : public ScaledUnitObject<ILengthConverter, UnitKind::Length> {
public:
    HRESULT Clone(ILengthConverter** copy) override { return CloneOf(*this, copy); }
};

class AreaObject final : public ScaledUnitObject<IAreaConverter, UnitKind::Area> {
public:
    HRESULT Clone(IAreaConverter** copy) override { return CloneOf(*this, copy); }
};

// The plain style formats just like a length; the others write station+offset, as in 12+345.60.
// Parsing is replaced for every style, so the plain style reads station texts too.
class StationingObject final : public ScaledUnitObject<IStationingConverter, UnitKind::Stationing> {
public:
    // Length of one station in display units; 0 for the plain style.
    static double StationLength(int style)
    {
        // Any style not listed falls to 0, which callers take as the plain style.
        switch (style) {
        case 3: return 100.0;
        case 4: return 1000.0;
        case 5: return 10000.0;
        default: return 0.0;
        }
    }

    // Digits of the offset within a station.
    static std::size_t StationDigits(double station) { return station == 100.0 ? 2 : station == 1000.0 ? 3 : 4; }
    // Counts the leading digits only, stopping at the separator: 3 for 234.56. The cast is needed
    // because isdigit is undefined for negative char values.
    static std::size_t OffsetDigits(const std::string& offset)
    {
        std::size_t n = 0;
        while (n < offset.size() && std::isdigit(static_cast<unsigned char>(offset[n])))
            ++n;
        return n;
    }

    // The station styles cut the plain style's digits into station and offset, so every style
    // rounds alike and shows as many decimals.
    bool FormatValue(double value, std::string& text) override
    {
        const double station = StationLength(state.stationing);
        if (station == 0.0)
            return ScaledUnitObject::FormatValue(value, text);
        // From here on the value is in display units, so a station is 1000 feet when feet are set
        // and 1000 metres when metres are.
        const double shown = value / Factor(state.units);
        std::string intPart, frac;
        bool isZero = false;
        // Rounding comes before the cut, so a carry reaches the station: 999.999 with two decimals
        // and stations of 1000 gives 1+000.00 rather than 0+1000.00.
        if (!FixedDigits(shown, state.number.decimalPlaces, state.number, intPart, frac, isZero))
            return false;
        const std::size_t width = StationDigits(station);
        // Pads so that at least one digit is left for the station: with three offset digits, 45
        // becomes 0045 and is written 0+045.
        if (intPart.size() < width + 1)
            intPart.insert(0, width + 1 - intPart.size(), '0');
        std::string whole = intPart.substr(0, intPart.size() - width);
        // Drops leading zeros from the station part, such as those from the padding or from the
        // style: 0012 becomes 12. A part of zeros alone is kept as a single 0.
        const std::size_t nz = whole.find_first_not_of('0');
        whole = nz == std::string::npos ? "0" : whole.substr(nz);
        std::string body = whole + "+" + intPart.substr(intPart.size() - width);
        if (!frac.empty())
            body += state.number.decimalSeparator + frac;
        // The sign goes round the whole station text and the unit comes last; ParseValue takes
        // them off in the opposite order. A negative value whose digits are all zero gets no
        // minus.
        text = WithUnit(WithSign(body, shown < 0 && !isZero, state.number));
        return true;
    }
    bool ParseValue(const std::string& input, double& value) override
    {
        std::string text = input;
        // The unit is outermost in the written text, so it must go before SplitSign looks for a
        // sign or suffix at the end.
        const int unit = TakeUnit(text);
        bool negative = false;
        std::string body;
        if (!SplitSign(text, state.number, negative, body))
            return false;
        double v = 0;
        const std::size_t plus = body.find('+');
        if (plus != std::string::npos) {
            // The plain style has no station length of its own; a text with a plus is then read in
            // stations of 1000, so 1+234 is 1234.
            double station = StationLength(state.stationing);
            if (station == 0.0)
                station = 1000.0;
            double whole = 0, rest = 0;
            const std::string offset = Trim(body.substr(plus + 1));
            // The written form gives the offset the station's digits before its decimals: in
            // 1+2345.6 the offset is no part of a station of 1000.
            if (!state.number.lenient && OffsetDigits(offset) != StationDigits(station))
                return false;
            if (!ParseMagnitude(Trim(body.substr(0, plus)), state.number, false, whole) ||
                !ParseMagnitude(offset, state.number, true, rest))
                return false;
            // With stations of 1000, 12+345.6 is 12 * 1000 + 345.6 = 12345.6. Lenient reading also
            // lets a long offset through: 1+2345.6 gives 3345.6.
            v = whole * station + rest;
        } else if (!ParseMagnitude(body, state.number, true, v)) {
            return false;
        }
        // The sign covers station and offset together: -1+234 is -1234, not -1000 + 234 = -766.
        value = (negative ? -v : v) * Factor(unit);
        return true;
    }

    HRESULT get_StationingType(LONG* style) override { return OutValue<LONG>(state.stationing, style); }
    HRESULT put_StationingType(LONG style) override
    {
        // Checked one by one because the valid styles have a gap at 2, which PutInRange could not
        // express.
        if (style != 1 && style != 3 && style != 4 && style != 5)
            return E_INVALIDARG;
        state.stationing = style;
        return S_OK;
    }
    HRESULT Clone(IStationingConverter** copy) override { return CloneOf(*this, copy); }
};

// ---- Angles ------------------------------------------------------------------------------------
double NormalisedAzimuth(double radians)
{
    // fmod keeps the sign of its first argument: -90 degrees stays -90, and the full circle added
    // below makes it 270. 450 degrees becomes 90.
    double r = std::fmod(radians, kCvtTwoPi);
    if (r < 0)
        r += kCvtTwoPi;
    return r;
}

// Holds the angle settings and the azimuth and bearing helpers. FormatDirection, FormatBearing and
// ParseBearing are protected building blocks that the derived classes combine in their own
// FormatValue and ParseValue.
template <class Itf>
class AngleObjectBase : public NumberObject<Itf, DirectionState> {
public:
    using NumberObject<Itf, DirectionState>::state;

    HRESULT get_AngleFormat(LONG* v) override { return OutValue<LONG>(state.angle.angleFormat, v); }
    HRESULT put_AngleFormat(LONG v) override { return PutInRange(v, 0, 2, state.angle.angleFormat); }
    HRESULT get_AngleUnits(LONG* v) override { return OutValue<LONG>(state.angle.angleUnits, v); }
    // Starts at 1, so radians (0) cannot be chosen for texts, although Convert accepts them.
    HRESULT put_AngleUnits(LONG v) override { return PutInRange(v, 1, 3, state.angle.angleUnits); }
    HRESULT get_DegreesSymbol(BSTR* v) override { return OutText(state.angle.degreesSymbol, v); }
    HRESULT put_DegreesSymbol(BSTR v) override { state.angle.degreesSymbol = InText(v); return S_OK; }
    HRESULT get_MinutesSymbol(BSTR* v) override { return OutText(state.angle.minutesSymbol, v); }
    HRESULT put_MinutesSymbol(BSTR v) override { state.angle.minutesSymbol = InText(v); return S_OK; }
    HRESULT get_SecondsSymbol(BSTR* v) override { return OutText(state.angle.secondsSymbol, v); }
    HRESULT put_SecondsSymbol(BSTR v) override { state.angle.secondsSymbol = InText(v); return S_OK; }
    HRESULT get_ShowUnits(VARIANT_BOOL* on) override { return OutFlag(state.angle.showUnits, on); }
    HRESULT put_ShowUnits(VARIANT_BOOL on) override { state.angle.showUnits = on != 0; return S_OK; }
    HRESULT get_ShowUnitsSecond(VARIANT_BOOL* on) override { return OutFlag(state.angle.showUnitsSecond, on); }
    HRESULT put_ShowUnitsSecond(VARIANT_BOOL on) override { state.angle.showUnitsSecond = on != 0; return S_OK; }
    HRESULT Convert(LONG fromUnit, double value, LONG toUnit, double* result) override
    {
        if (!result)
            return E_POINTER;
        // Goes through the fraction of a circle: 90 degrees to grads is 90 / 360 * 400 = 100.
        // Whole turns are kept, so 720 degrees gives 800 grads.
        const double from = UnitsPerCircle(fromUnit), to = UnitsPerCircle(toUnit);
        if (from == 0.0 || to == 0.0 || !std::isfinite(value))
            return E_INVALIDARG;
        *result = fromUnit == toUnit ? value : value / from * to;
        return S_OK;
    }

protected:
    // An angle in [0, 2pi) without sign; a text that rounds to a full circle is shown as zero.
    bool FormatDirection(double radians, std::string& text)
    {
        const double r = NormalisedAzimuth(radians);
        std::string full;
        // The full circle is written in the same style so that the two texts can be compared. An
        // angle a hair under 360 degrees may round up to the text of 360; comparing texts catches
        // this for every unit, format and number of decimals without a tolerance.
        if (!FormatAngleMagnitude(r, state.angle, text) || !FormatAngleMagnitude(kCvtTwoPi, state.angle, full))
            return false;
        if (text == full)
            return FormatAngleMagnitude(0.0, state.angle, text);
        return true;
    }

    // Folds the direction into its quadrant, as an angle of 0 to 90 degrees from north or south:
    // 30 is N 30 E, 150 is S 30 E, 210 is S 30 W and 330 is N 30 W. On the borders, 90 is N 90 E,
    // 180 is S 0 E and 270 is N 90 W.
    bool FormatBearing(double radians, std::string& text)
    {
        const double r = NormalisedAzimuth(radians);
        const double half = kCvtPi / 2;
        std::string ns = state.north, ew = state.east;
        double theta = r;
        if (r <= half) {
            theta = r;
        } else if (r <= kCvtPi) {
            ns = state.south;
            theta = kCvtPi - r;
        } else if (r < 3 * half) {
            ns = state.south;
            ew = state.west;
            theta = r - kCvtPi;
        } else {
            ew = state.west;
            theta = kCvtTwoPi - r;
        }
        std::string angle;
        if (!FormatAngleMagnitude(theta, state.angle, angle))
            return false;
        // The blanks are for reading only; ParseBearing trims the part between the symbols, so
        // N30E is read as well.
        text = ns + " " + angle + " " + ew;
        return true;
    }

    // Reads a quadrant bearing; false with matched false when the text has no direction symbols.
    bool ParseBearing(const std::string& input, double& radians, bool& matched)
    {
        // Lets the caller tell a text that is no bearing, which it may try as a plain angle, from
        // a bearing with a bad angle, which it must refuse.
        matched = false;
        const bool lenient = state.angle.number.lenient;
        std::string s = Trim(input);
        // An empty symbol would match every text, so it counts as absent; with north or east left
        // empty, that side cannot be recognised.
        auto starts = [&](const std::string& sym) {
            return !sym.empty() && (lenient ? StartsWithNoCase(s, sym) : StartsWith(s, sym));
        };
        auto ends = [&](const std::string& sym) {
            return !sym.empty() && (lenient ? EndsWithNoCase(s, sym) : EndsWith(s, sym));
        };
        int ns = 0, ew = 0;
        std::size_t nsLen = 0, ewLen = 0;
        // North is tried before south, and east before west below, so a symbol that begins (or
        // ends) with its opposite's text would be taken for the opposite.
        if (starts(state.north)) { ns = 1; nsLen = state.north.size(); }
        else if (starts(state.south)) { ns = -1; nsLen = state.south.size(); }
        if (ends(state.east)) { ew = 1; ewLen = state.east.size(); }
        else if (ends(state.west)) { ew = -1; ewLen = state.west.size(); }
        // Both symbols and something between them are needed. For NE the lengths are equal, and it
        // is left to the caller as no bearing.
        if (ns == 0 || ew == 0 || s.size() <= nsLen + ewLen)
            return false;
        matched = true;
        const std::string middle = Trim(s.substr(nsLen, s.size() - nsLen - ewLen));
        double theta = 0;
        AngleStyle unsignedStyle = state.angle;
        // The quadrant angle must lie in 0 to 90 degrees; the small margin admits a 90 that
        // rounding left slightly above pi / 2. N 100 E fails here with matched already true.
        if (!ParseAngle(middle, unsignedStyle, theta) || theta < 0 || theta > kCvtPi / 2 + 1e-12)
            return false;
        // The inverse of FormatBearing: a 30 degree angle becomes 30 for NE, 150 for SE, 210 for
        // SW and 330 for NW.
        if (ns > 0 && ew > 0) radians = theta;
        else if (ns < 0 && ew > 0) radians = kCvtPi - theta;
        else if (ns < 0) radians = kCvtPi + theta;
        else radians = kCvtTwoPi - theta;
        // N 0 W comes out as a full circle and is brought back to 0.
        radians = NormalisedAzimuth(radians);
        return true;
    }
};

// Adds the four symbols and the bearing switch that angles and azimuths share; latitudes and
// longitudes derive from the base directly and show only their own pair.
template <class Itf>
class DirectionObject : public AngleObjectBase<Itf> {
public:
    using AngleObjectBase<Itf>::state;

    HRESULT get_NorthSymbol(BSTR* v) override { return OutText(state.north, v); }
    HRESULT put_NorthSymbol(BSTR v) override { state.north = InText(v); return S_OK; }
    HRESULT get_SouthSymbol(BSTR* v) override { return OutText(state.south, v); }
    HRESULT put_SouthSymbol(BSTR v) override { state.south = InText(v); return S_OK; }
    HRESULT get_EastSymbol(BSTR* v) override { return OutText(state.east, v); }
    HRESULT put_EastSymbol(BSTR v) override { state.east = InText(v); return S_OK; }
    HRESULT get_WestSymbol(BSTR* v) override { return OutText(state.west, v); }
    HRESULT put_WestSymbol(BSTR v) override { state.west = InText(v); return S_OK; }
    HRESULT get_AzimuthFormat(VARIANT_BOOL* on) override { return OutFlag(state.azimuthFormat, on); }
    HRESULT put_AzimuthFormat(VARIANT_BOOL on) override { state.azimuthFormat = on != 0; return S_OK; }
};

// Unlike an azimuth, a plain angle is not reduced to one circle: its sign and whole turns are left
// to FormatAngle. Reading tries a bearing first whatever the azimuthFormat setting.
class AngleObject final : public DirectionObject<IAngleConverter> {
public:
    bool FormatValue(double value, std::string& text) override
    {
        if (state.azimuthFormat)
            return FormatBearing(value, text);
        return FormatAngle(value, state.angle, text);
    }
    bool ParseValue(const std::string& text, double& value) override
    {
        bool matched = false;
        if (ParseBearing(text, value, matched))
            return true;
        // A text with quadrant symbols but a bad angle is not given a second chance as a plain
        // angle.
        return !matched && ParseAngle(text, state.angle, value);
    }
    HRESULT Clone(IAngleConverter** copy) override { return CloneOf(*this, copy); }
};

class AzimuthObject final : public DirectionObject<IAzimuthConverter> {
public:
    bool FormatValue(double value, std::string& text) override
    {
        // Must come before the reduction to one circle: fmod of an infinity is NaN, which fails
        // every comparison in FormatBearing and would land in the north-west quadrant.
        if (!std::isfinite(value))
            return false;
        if (state.azimuthFormat)
            return FormatBearing(value, text);
        // Counting from south shifts the text by half a circle: north, the value 0, is shown as
        // 180 degrees.
        return FormatDirection(state.southAzimuth ? value + kCvtPi : value, text);
    }
    bool ParseValue(const std::string& text, double& value) override
    {
        bool matched = false;
        if (ParseBearing(text, value, matched))
            return true;
        if (matched)
            return false;
        double v = 0;
        if (!ParseAngle(text, state.angle, v))
            return false;
        // Undoes that shift and returns to one circle: a typed 90 counted from south is 90 - 180 =
        // -90, stored as 270 degrees.
        value = NormalisedAzimuth(state.southAzimuth ? v - kCvtPi : v);
        return true;
    }
    HRESULT get_SouthAzimuth(VARIANT_BOOL* on) override { return OutFlag(state.southAzimuth, on); }
    HRESULT put_SouthAzimuth(VARIANT_BOOL on) override { state.southAzimuth = on != 0; return S_OK; }
    HRESULT Clone(IAzimuthConverter** copy) override { return CloneOf(*this, copy); }
};

// Latitudes and longitudes: the hemisphere symbol before or after the unsigned angle.
template <class Itf>
class HemisphereObject : public AngleObjectBase<Itf> {
public:
    using AngleObjectBase<Itf>::state;

    HRESULT get_UsePrefix(VARIANT_BOOL* on) override { return OutFlag(state.usePrefix, on); }
    HRESULT put_UsePrefix(VARIANT_BOOL on) override { state.usePrefix = on != 0; return S_OK; }

protected:
    // The derived class supplies the symbol for each sign and the limit, and everything below is
    // written in these terms. They return references to strings in `state`, so a changed symbol
    // takes effect at once.
    virtual const std::string& Positive() const = 0;
    virtual const std::string& Negative() const = 0;
    // Largest magnitude in radians that reading accepts; FormatValue does not apply it.
    virtual double Limit() const = 0;

    bool FormatValue(double value, std::string& text) override
    {
        std::string mag;
        if (!FormatAngleMagnitude(value, state.angle, mag))
            return false;
        // Judged by the written digits, not the value: a tiny negative latitude whose digits are
        // all zero gets the positive symbol, so zero is not shown as south.
        const bool nonZero = mag.find_first_of("123456789") != std::string::npos;
        const std::string& sym = value < 0 && nonZero ? Negative() : Positive();
        // No blank is put between symbol and angle; ParseWritten takes them apart on the same
        // terms.
        text = state.usePrefix ? sym + mag : mag + sym;
        return true;
    }
    // The written form first: the symbol where the format puts it, the angle as the format writes
    // it. Lenient reading then takes a symbol at either end, in any case. A symbol before the angle
    // is always a hemisphere; one after it may also be a unit mark (S for seconds): it is the
    // hemisphere when the text cannot be read with it as a mark or when it stands apart after three
    // numbers without marks (12 34 56 S), the mark when it cannot be read without it or when it
    // completes a text whose every number is marked (12d34m56s); otherwise the text is ambiguous
    // and refused.
    bool ParseValue(const std::string& input, double& value) override
    {
        if (ParseWritten(input, value))
            return true;
        if (!state.angle.number.lenient)
            return false;
        const std::string s = Trim(input);
        // The first symbol found at the front settles the matter: if the rest is no valid unsigned
        // angle, the text is refused without trying other readings. The size test keeps a lone
        // symbol from matching.
        for (int which : {-1, 1}) {
            const std::string& sym = which < 0 ? Negative() : Positive();
            if (!sym.empty() && s.size() > sym.size() && StartsWithNoCase(s, sym))
                return Signed(Trim(s.substr(sym.size())), which, value);
        }
        for (int which : {-1, 1}) {
            const std::string& sym = which < 0 ? Negative() : Positive();
            if (sym.empty() || s.size() <= sym.size() || !EndsWithNoCase(s, sym))
                continue;
            double asMark = 0, asHemisphere = 0;
            AngleReading reading;
            // Tries both readings of the ending: here the whole text, with the symbol as a unit
            // mark, and next the text without it, as an unsigned angle in that hemisphere.
            const bool markOk = ParseAngle(s, state.angle, asMark, &reading) && InRange(asMark);
            const bool hemisphereOk = Signed(Trim(s.substr(0, s.size() - sym.size())), which, asHemisphere);
            if (markOk && hemisphereOk) {
                // Three numbers without marks are a whole angle; a letter set apart after them
                // (12 34 56 S) is its hemisphere, as surveyors write it.
                if (reading.numbers == 3 && reading.marked == 1 && !reading.lastMarkAttached) {
                    value = asHemisphere;
                    return true;
                }
                // A lone number such as 12s that gets this far has only one mark and could be 12
                // seconds or 12 south, hence the minimum of two. In 12 34 56s only one of three
                // numbers is marked, so it is refused too.
                const bool completesMarks = reading.numbers >= 2 && reading.marked == reading.numbers &&
                                            reading.lastMarkAttached;
                if (!completesMarks)
                    return false;
            }
            // Tested before the hemisphere on purpose: when both readings worked and the marks are
            // complete, the mark must win, so 12d34m56s is a positive angle and not a southern
            // one.
            if (markOk) {
                value = asMark;
                return true;
            }
            if (hemisphereOk) {
                value = asHemisphere;
                return true;
            }
            // Only the first symbol that fits the end is tried; the loop does not go on to the
            // other one.
            return false;
        }
        double v = 0;
        // Without any symbol the angle's own sign gives the hemisphere, so a negative latitude is
        // south.
        if (!ParseAngle(s, state.angle, v) || !InRange(v))
            return false;
        value = v;
        return true;
    }

private:
    // The margin admits a limit value, such as 90 degrees, that the conversion to radians left
    // slightly too large. NaN compares false and is refused.
    bool InRange(double v) const { return std::fabs(v) <= Limit() + 1e-12; }

    // An unsigned angle given the hemisphere `which` (-1 or 1).
    bool Signed(const std::string& text, int which, double& value) const
    {
        double v = 0;
        // A minus sign next to a hemisphere symbol would state the direction twice, so it is
        // refused.
        if (!ParseAngle(text, state.angle, v) || v < 0 || !InRange(v))
            return false;
        value = which < 0 ? -v : v;
        return true;
    }

    bool ParseWritten(const std::string& text, double& value) const
    {
        // Works on a copy with lenient reading off, so that a text as the format writes it reads
        // the same way whether or not lenient parsing is set.
        AngleStyle written = state.angle;
        written.number.lenient = false;
        std::string s = text;
        int sign = 0;
        for (int which : {-1, 1}) {
            const std::string& sym = which < 0 ? Negative() : Positive();
            // Once one symbol is taken, sign is non-zero and the other is skipped, so at most one
            // is removed.
            if (sign != 0 || sym.empty() || s.size() <= sym.size())
                continue;
            // Looks only at the end where usePrefix puts the symbol, with exact case and no
            // trimming.
            if (state.usePrefix ? StartsWith(s, sym) : EndsWith(s, sym)) {
                s = state.usePrefix ? s.substr(sym.size()) : s.substr(0, s.size() - sym.size());
                sign = which;
            }
        }
        double v = 0;
        // A text without a symbol passes here as well and keeps its own sign; a negative angle is
        // refused only beside a symbol.
        if (!ParseAngle(s, written, v) || (sign != 0 && v < 0) || !InRange(v))
            return false;
        value = sign < 0 ? -v : v;
        return true;
    }
};

class LatitudeObject final : public HemisphereObject<ILatitudeConverter> {
public:
    HRESULT get_NorthSymbol(BSTR* v) override { return OutText(state.north, v); }
    HRESULT put_NorthSymbol(BSTR v) override { state.north = InText(v); return S_OK; }
    HRESULT get_SouthSymbol(BSTR* v) override { return OutText(state.south, v); }
    HRESULT put_SouthSymbol(BSTR v) override { state.south = InText(v); return S_OK; }
    HRESULT Clone(ILatitudeConverter** copy) override { return CloneOf(*this, copy); }

protected:
    const std::string& Positive() const override { return state.north; }
    const std::string& Negative() const override { return state.south; }
    // 90 degrees either way.
    double Limit() const override { return kCvtPi / 2; }
};

class LongitudeObject final : public HemisphereObject<ILongitudeConverter> {
public:
    HRESULT get_EastSymbol(BSTR* v) override { return OutText(state.east, v); }
    HRESULT put_EastSymbol(BSTR v) override { state.east = InText(v); return S_OK; }
    HRESULT get_WestSymbol(BSTR* v) override { return OutText(state.west, v); }
    HRESULT put_WestSymbol(BSTR v) override { state.west = InText(v); return S_OK; }
    HRESULT Clone(ILongitudeConverter** copy) override { return CloneOf(*this, copy); }

protected:
    const std::string& Positive() const override { return state.east; }
    const std::string& Negative() const override { return state.west; }
    // A full circle rather than half of one, so longitudes counted from 0 to 360 are read too. The
    // value is not folded: 270 east stays 270 and does not become 90 west.
    double Limit() const override { return kCvtTwoPi; }
};

// ---- Integers ----------------------------------------------------------------------------------
struct IntegerState {
    NumberStyle number;
};

// Repeats part of NumberObject's settings instead of deriving from it: its interface has a
// positive sign but no decimals, and Format and Parse work on LONG instead of double.
class IntegerObject final : public ComObject<IIntegerConverter> {
public:
    IntegerState state;

    // No property here changes the decimal places, so they are fixed at construction; Clone
    // carries them along with the rest of the style.
    IntegerObject() { state.number.decimalPlaces = 0; }

    HRESULT LoadRegionalSettings(LCID, LONG* status) override
    {
        state.number.LoadRegional();
        return status ? (*status = 0, S_OK) : S_OK;
    }
    HRESULT get_LenientParsing(VARIANT_BOOL* on) override { return OutFlag(state.number.lenient, on); }
    HRESULT put_LenientParsing(VARIANT_BOOL on) override { state.number.lenient = on != 0; return S_OK; }
    HRESULT get_GroupingSeparator(BSTR* v) override { return OutText(state.number.groupingSeparator, v); }
    HRESULT put_GroupingSeparator(BSTR v) override { state.number.groupingSeparator = InText(v); return S_OK; }
    HRESULT get_GroupingSize(LONG* v) override { return OutValue<LONG>(state.number.groupingSize, v); }
    HRESULT put_GroupingSize(LONG v) override { return PutInRange(v, 0, 9, state.number.groupingSize); }
    HRESULT get_LeadingZeros(LONG* v) override { return OutValue<LONG>(state.number.leadingZeros, v); }
    HRESULT put_LeadingZeros(LONG v) override { return PutInRange(v, 0, 40, state.number.leadingZeros); }
    HRESULT get_NegativePrefix(BSTR* v) override { return OutText(state.number.negativePrefix, v); }
    HRESULT put_NegativePrefix(BSTR v) override { state.number.negativePrefix = InText(v); return S_OK; }
    HRESULT get_NegativeSign(BSTR* v) override { return OutText(state.number.negativeSign, v); }
    HRESULT put_NegativeSign(BSTR v) override { state.number.SetNegativeSign(InText(v)); return S_OK; }
    HRESULT get_NegativeSuffix(BSTR* v) override { return OutText(state.number.negativeSuffix, v); }
    HRESULT put_NegativeSuffix(BSTR v) override { state.number.negativeSuffix = InText(v); return S_OK; }
    HRESULT get_PositivePrefix(BSTR* v) override { return OutText(state.number.positivePrefix, v); }
    HRESULT put_PositivePrefix(BSTR v) override { state.number.positivePrefix = InText(v); return S_OK; }
    HRESULT get_PositiveSign(BSTR* v) override { return OutText(state.number.positiveSign, v); }
    HRESULT put_PositiveSign(BSTR v) override { state.number.SetPositiveSign(InText(v)); return S_OK; }
    HRESULT get_PositiveSuffix(BSTR* v) override { return OutText(state.number.positiveSuffix, v); }
    HRESULT put_PositiveSuffix(BSTR v) override { state.number.positiveSuffix = InText(v); return S_OK; }
    HRESULT Format(LONG value, BSTR* text) override
    {
        std::string s;
        FormatInteger(value, state.number, s);
        // FormatInteger's result is not looked at: an integer always counts as having a text, so
        // the only errors are the pointer and memory ones from OutText.
        return OutText(s, text);
    }
    HRESULT Parse(BSTR text, LONG* value, VARIANT_BOOL* ok) override
    {
        return ParseOut<LONG, std::int32_t>([&](std::int32_t& v) { return ParseInteger(InText(text), state.number, v); },
                                            value, ok);
    }
    HRESULT Clone(IIntegerConverter** copy) override { return CloneOf(*this, copy); }
};

// ---- Dates -------------------------------------------------------------------------------------
class DateTimeObject final : public ComObject<IDateTimeConverter> {
public:
    DateStyle state;

    HRESULT LoadRegionalSettings(LCID, LONG* status) override { return status ? (*status = 0, S_OK) : S_OK; }
    HRESULT get_LenientParsing(VARIANT_BOOL* on) override { return OutFlag(state.lenient, on); }
    HRESULT put_LenientParsing(VARIANT_BOOL on) override { state.lenient = on != 0; return S_OK; }
    HRESULT get_Format(BSTR* picture) override { return OutText(state.format, picture); }
    HRESULT put_Format(BSTR picture) override { state.format = InText(picture); return S_OK; }
    HRESULT get_StandardFormat(LONG* v) override { return OutValue<LONG>(state.standardFormat, v); }
    HRESULT put_StandardFormat(LONG v) override { return PutInRange(v, -1, 2, state.standardFormat); }
    HRESULT get_DateSeparator(BSTR* v) override { return OutText(state.dateSeparator, v); }
    HRESULT put_DateSeparator(BSTR v) override { state.dateSeparator = InText(v); return S_OK; }
    HRESULT get_TimeSeparator(BSTR* v) override { return OutText(state.timeSeparator, v); }
    HRESULT put_TimeSeparator(BSTR v) override { state.timeSeparator = InText(v); return S_OK; }
    HRESULT put_DefaultValue(DATE value) override
    {
        // The bounds themselves are excluded. A value outside them, or NaN, which fails both
        // comparisons, is no error: it switches the default off, so this is also the way to clear
        // it.
        state.hasDefault = value > kMinDateValue && value < kMaxDateValue;
        state.defaultValue = state.hasDefault ? value : 0.0;
        return S_OK;
    }
    HRESULT put_DateOnly(VARIANT_BOOL on) override { state.dateOnly = on != 0; return S_OK; }
    HRESULT Format(DATE value, BSTR* text) override
    {
        return FormatOut([&](std::string& s) { return FormatDate(value, state, s); }, text);
    }
    HRESULT Parse(BSTR text, DATE* value, VARIANT_BOOL* ok) override
    {
        return ParseOut<DATE, double>([&](double& v) { return ParseDate(InText(text), state, v); }, value, ok);
    }
    HRESULT Encode(LONG year, LONG month, LONG day, LONG hour, LONG minute, LONG second, LONG millisecond,
                   DATE* value) override
    {
        if (!value)
            return E_POINTER;
        DateParts p;
        p.year = year;
        p.month = month;
        p.day = day;
        p.hour = hour;
        p.minute = minute;
        p.second = second;
        p.millisecond = millisecond;
        // The parts are passed on unchecked; EncodeDate decides whether they form a date, and its
        // refusal becomes E_INVALIDARG.
        return EncodeDate(p, *value) ? S_OK : E_INVALIDARG;
    }
    HRESULT Decode(DATE value, LONG* dayOfWeek, LONG* year, LONG* month, LONG* day, LONG* hour, LONG* minute,
                   LONG* second, LONG* millisecond) override
    {
        // All eight pointers are required and are checked before anything is written. Decoding
        // into a local then means that a bad value leaves all eight outputs unchanged.
        if (!dayOfWeek || !year || !month || !day || !hour || !minute || !second || !millisecond)
            return E_POINTER;
        DateParts p;
        if (!DecodeDate(value, p))
            return E_INVALIDARG;
        *dayOfWeek = p.dayOfWeek;
        *year = p.year;
        *month = p.month;
        *day = p.day;
        *hour = p.hour;
        *minute = p.minute;
        *second = p.second;
        *millisecond = p.millisecond;
        return S_OK;
    }
    HRESULT Clone(IDateTimeConverter** copy) override { return CloneOf(*this, copy); }
};

// ---- Enumerations ------------------------------------------------------------------------------
struct EnumState {
    // Kept in the order of adding, with no check for duplicates. Both searches run from the front,
    // so the earliest item with a given value or text wins.
    std::vector<std::pair<LONG, std::string>> items;
    bool lenient = false;
};

class EnumObject final : public ComObject<IEnumConverter> {
public:
    EnumState state;

    HRESULT LoadRegionalSettings(LCID, LONG* status) override { return status ? (*status = 0, S_OK) : S_OK; }
    HRESULT get_LenientParsing(VARIANT_BOOL* on) override { return OutFlag(state.lenient, on); }
    HRESULT put_LenientParsing(VARIANT_BOOL on) override { state.lenient = on != 0; return S_OK; }
    // A value without an item is shown as its number.
    HRESULT Format(LONG value, BSTR* text) override
    {
        for (const auto& item : state.items)
            if (item.first == value)
                return OutText(item.second, text);
        // Strict parsing does not read such a number back, unless an item has that very text;
        // lenient parsing does.
        return OutText(std::to_string(value), text);
    }
    HRESULT Parse(BSTR text, LONG* value, VARIANT_BOOL* ok) override
    {
        if (!value || !ok)
            return E_POINTER;
        const std::string s = InText(text);
        *ok = 0;
        // The exact comparison runs first even in lenient mode, so items that differ only in case
        // stay apart: with a = 1 and A = 2, the text A gives 2.
        for (const auto& item : state.items)
            if (item.second == s) {
                *value = item.first;
                *ok = 1;
                return S_OK;
            }
        // Not an error: the result is S_OK with ok at 0 and *value left as it was.
        if (!state.lenient)
            return S_OK;
        const std::string t = Trim(s);
        // Ignores case and surrounding blanks. The test for an empty t keeps a blank text from
        // choosing an item that is itself blank.
        for (const auto& item : state.items)
            if (EqualsNoCase(Trim(item.second), t) && !t.empty()) {
                *value = item.first;
                *ok = 1;
                return S_OK;
            }
        // Numbers come last, so an item whose text is 5 is preferred to the value 5. A number need
        // not belong to an item. The default style is used because enumerations have no number
        // settings of their own.
        NumberStyle plain;
        plain.lenient = true;
        std::int32_t v = 0;
        if (ParseInteger(t, plain, v)) {
            *value = v;
            *ok = 1;
        }
        return S_OK;
    }
    HRESULT Add(LONG value, BSTR text, LONG* status) override
    {
        state.items.emplace_back(value, InText(text));
        if (status)
            *status = 0;
        return S_OK;
    }
    HRESULT Remove(LONG value, LONG* status) override
    {
        const std::size_t before = state.items.size();
        // Removes every item with this value, including duplicates from repeated Add calls.
        std::erase_if(state.items, [value](const auto& item) { return item.first == value; });
        // 0 when something was removed and 1 when the value had no item; the call itself returns
        // S_OK in both cases.
        if (status)
            *status = state.items.size() < before ? 0 : 1;
        return S_OK;
    }
    HRESULT Clone(IEnumConverter** copy) override { return CloneOf(*this, copy); }
};

// ---- Class table -------------------------------------------------------------------------------
struct ConverterClass {
    // Ends the program id and the description, so changing it changes the name under which clients
    // create the class.
    const char* kind;
    CLSID clsid;
    ComCreateFunction create;
};

// Built anew on each call instead of being a static table, so registration during static
// initialisation does not depend on another object here being set up first. The class ids are what
// clients ask for and must stay as they are; a new kind needs an id of its own.
std::vector<ConverterClass> ConverterClasses()
{
    return {
        {"Real", MakeGuid("{5B7E0C41-2A6D-4E8F-8B10-3C4D5E6F7001}"), ComCreatorOf<RealObject>()},
        {"Length", MakeGuid("{5B7E0C41-2A6D-4E8F-8B10-3C4D5E6F7002}"), ComCreatorOf<LengthObject>()},
        {"Integer", MakeGuid("{5B7E0C41-2A6D-4E8F-8B10-3C4D5E6F7003}"), ComCreatorOf<IntegerObject>()},
        {"Angle", MakeGuid("{5B7E0C41-2A6D-4E8F-8B10-3C4D5E6F7004}"), ComCreatorOf<AngleObject>()},
        {"Azimuth", MakeGuid("{5B7E0C41-2A6D-4E8F-8B10-3C4D5E6F7005}"), ComCreatorOf<AzimuthObject>()},
        {"Latitude", MakeGuid("{5B7E0C41-2A6D-4E8F-8B10-3C4D5E6F7006}"), ComCreatorOf<LatitudeObject>()},
        {"Longitude", MakeGuid("{5B7E0C41-2A6D-4E8F-8B10-3C4D5E6F7007}"), ComCreatorOf<LongitudeObject>()},
        {"Area", MakeGuid("{5B7E0C41-2A6D-4E8F-8B10-3C4D5E6F7008}"), ComCreatorOf<AreaObject>()},
        {"DateTime", MakeGuid("{5B7E0C41-2A6D-4E8F-8B10-3C4D5E6F7009}"), ComCreatorOf<DateTimeObject>()},
        {"Stationing", MakeGuid("{5B7E0C41-2A6D-4E8F-8B10-3C4D5E6F700A}"), ComCreatorOf<StationingObject>()},
        {"Enum", MakeGuid("{5B7E0C41-2A6D-4E8F-8B10-3C4D5E6F700B}"), ComCreatorOf<EnumObject>()},
    };
}

HRESULT RegisterConverterClasses()
{
    // A failure does not stop the loop: the remaining classes are still registered and the last
    // failure is returned. S_OK therefore means that all of them succeeded.
    HRESULT result = S_OK;
    for (const ConverterClass& c : ConverterClasses()) {
        const std::string progId = std::string(kProgIdPrefix) + c.kind;
        HRESULT hr = ComClassTable::Register(c.clsid, progId, c.create,
                                             std::string("Converter component: ") + c.kind);
        if (FAILED(hr))
            result = hr;
    }
    return result;
}

// The initialiser is what matters here: it registers the classes as the program or library is
// loaded, before any explicit call.
const HRESULT g_converterClassesRegistered = RegisterConverterClasses();

} // namespace

} // namespace corecvt

// Registers on request and reports the result, in addition to the initialiser above. A call to it
// also makes the linker keep this object file when it comes from a static library; without any
// reference the file could be left out together with its initialiser.
extern "C" HRESULT CorvaneConverterRegisterClasses()
{
    return corecvt::RegisterConverterClasses();
}
