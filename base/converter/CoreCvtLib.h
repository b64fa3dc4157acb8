#pragma once
// The converter component's interfaces (type library CORECVTLib), as its callers see them. Objects
// are created by ProgID "Corvane.Core.Converter.<kind>". Texts cross as BSTR (UTF-16); flags are
// 16-bit 0 or 1 on input and nonzero for true on output; numbers and enumeration values are 32-bit.
// Every operation answers a result code; a negative one is a failure.

#include "base/converter/CoreCvtEnums.h"
#include "platform/com/Unknown.h"
#include "platform/com/Variant.h"

namespace CORECVTLib {

// Settings every converter object has.
struct IConverterBase : IUnknown {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F01}");
    using ComBaseInterface = IUnknown;
    // Loads the separators of the user's regional settings; status 0.
    virtual HRESULT LoadRegionalSettings(LCID locale, LONG* status) = 0;
    virtual HRESULT get_LenientParsing(VARIANT_BOOL* on) = 0;
    virtual HRESULT put_LenientParsing(VARIANT_BOOL on) = 0;
};

// The number format shared by the real-valued objects.
struct INumberFormat : IConverterBase {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F02}");
    using ComBaseInterface = IConverterBase;
    virtual HRESULT get_DecimalPlaces(LONG* v) = 0;
    virtual HRESULT put_DecimalPlaces(LONG v) = 0;
    virtual HRESULT get_PositivePrefix(BSTR* v) = 0;
    virtual HRESULT put_PositivePrefix(BSTR v) = 0;
    virtual HRESULT get_NegativePrefix(BSTR* v) = 0;
    virtual HRESULT put_NegativePrefix(BSTR v) = 0;
    virtual HRESULT get_PositiveSuffix(BSTR* v) = 0;
    virtual HRESULT put_PositiveSuffix(BSTR v) = 0;
    virtual HRESULT get_NegativeSuffix(BSTR* v) = 0;
    virtual HRESULT put_NegativeSuffix(BSTR v) = 0;
    virtual HRESULT get_DecimalSeparator(BSTR* v) = 0;
    virtual HRESULT put_DecimalSeparator(BSTR v) = 0;
    virtual HRESULT get_GroupingSeparator(BSTR* v) = 0;
    virtual HRESULT put_GroupingSeparator(BSTR v) = 0;
    virtual HRESULT get_LeadingZeros(LONG* v) = 0;
    virtual HRESULT put_LeadingZeros(LONG v) = 0;
    virtual HRESULT get_TrailingZeros(LONG* v) = 0;
    virtual HRESULT put_TrailingZeros(LONG v) = 0;
    virtual HRESULT get_GroupingSize(LONG* v) = 0;
    virtual HRESULT put_GroupingSize(LONG v) = 0;
    virtual HRESULT get_NegativeSign(BSTR* v) = 0;
    virtual HRESULT put_NegativeSign(BSTR v) = 0;
    virtual HRESULT get_RealFormat(LONG* v) = 0;
    virtual HRESULT put_RealFormat(LONG v) = 0;
    // Text of a value under the settings, and a text read back (*ok nonzero when it was read).
    virtual HRESULT Format(double value, BSTR* text) = 0;
    virtual HRESULT Parse(BSTR text, double* value, VARIANT_BOOL* ok) = 0;
};

struct IRealConverter : INumberFormat {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F10}");
    using ComBaseInterface = INumberFormat;
    virtual HRESULT Clone(IRealConverter** copy) = 0;
};

// Values with a unit from a list of unit texts (lengths, areas, stations). Values are held in
// metres or square metres and shown in the unit.
struct IUnitValueFormat : INumberFormat {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F03}");
    using ComBaseInterface = INumberFormat;
    virtual HRESULT get_Units(LONG* unit) = 0;
    virtual HRESULT put_Units(LONG unit) = 0;
    virtual HRESULT get_ShowUnits(VARIANT_BOOL* on) = 0;
    virtual HRESULT put_ShowUnits(VARIANT_BOOL on) = 0;
    virtual HRESULT get_ShowUnitsSecond(VARIANT_BOOL* on) = 0;
    virtual HRESULT put_ShowUnitsSecond(VARIANT_BOOL on) = 0;
    // The unit texts, one per unit number, each ended by a line feed.
    virtual HRESULT get_UnitTexts(BSTR* list) = 0;
    virtual HRESULT put_UnitTexts(BSTR list) = 0;
    virtual HRESULT Convert(LONG fromUnit, double value, LONG toUnit, double* result) = 0;
};

struct ILengthConverter : IUnitValueFormat {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F11}");
    using ComBaseInterface = IUnitValueFormat;
    virtual HRESULT Clone(ILengthConverter** copy) = 0;
};

struct IAreaConverter : IUnitValueFormat {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F12}");
    using ComBaseInterface = IUnitValueFormat;
    virtual HRESULT Clone(IAreaConverter** copy) = 0;
};

struct IStationingConverter : IUnitValueFormat {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F13}");
    using ComBaseInterface = IUnitValueFormat;
    // cvtStationingStyles: 1 plain, 3 hundreds, 4 thousands, 5 ten thousands.
    virtual HRESULT get_StationingType(LONG* style) = 0;
    virtual HRESULT put_StationingType(LONG style) = 0;
    virtual HRESULT Clone(IStationingConverter** copy) = 0;
};

// Angles held in radians, shown in degrees (as DMS, degrees and decimal minutes or decimal
// degrees), grads or mils. In the sexagesimal formats the decimal places count the minute and
// second digits as a packed DDD.MMSSsss number would: DMS with 4 places shows whole seconds
// (12°34'56"), with 6 hundredths of seconds; degrees and minutes with 2 places shows whole minutes.
// Rounding carries into minutes and degrees, so 60 is never shown. A plain number typed in a
// sexagesimal format reads as such a packed number (12.3456 is 12°34'56").
struct IAngleFormat : INumberFormat {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F04}");
    using ComBaseInterface = INumberFormat;
    virtual HRESULT get_AngleFormat(LONG* v) = 0;
    virtual HRESULT put_AngleFormat(LONG v) = 0;
    virtual HRESULT get_AngleUnits(LONG* v) = 0;
    virtual HRESULT put_AngleUnits(LONG v) = 0;
    virtual HRESULT get_DegreesSymbol(BSTR* v) = 0;
    virtual HRESULT put_DegreesSymbol(BSTR v) = 0;
    virtual HRESULT get_MinutesSymbol(BSTR* v) = 0;
    virtual HRESULT put_MinutesSymbol(BSTR v) = 0;
    virtual HRESULT get_SecondsSymbol(BSTR* v) = 0;
    virtual HRESULT put_SecondsSymbol(BSTR v) = 0;
    virtual HRESULT get_ShowUnits(VARIANT_BOOL* on) = 0;
    virtual HRESULT put_ShowUnits(VARIANT_BOOL on) = 0;
    virtual HRESULT get_ShowUnitsSecond(VARIANT_BOOL* on) = 0;
    virtual HRESULT put_ShowUnitsSecond(VARIANT_BOOL on) = 0;
    // Between cvtAngleUnits, 0 being radians.
    virtual HRESULT Convert(LONG fromUnit, double value, LONG toUnit, double* result) = 0;
};

// Direction texts: quadrant bearings (azimuth format on) written with the four direction symbols.
struct IDirectionFormat : IAngleFormat {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F05}");
    using ComBaseInterface = IAngleFormat;
    virtual HRESULT get_NorthSymbol(BSTR* v) = 0;
    virtual HRESULT put_NorthSymbol(BSTR v) = 0;
    virtual HRESULT get_SouthSymbol(BSTR* v) = 0;
    virtual HRESULT put_SouthSymbol(BSTR v) = 0;
    virtual HRESULT get_EastSymbol(BSTR* v) = 0;
    virtual HRESULT put_EastSymbol(BSTR v) = 0;
    virtual HRESULT get_WestSymbol(BSTR* v) = 0;
    virtual HRESULT put_WestSymbol(BSTR v) = 0;
    virtual HRESULT get_AzimuthFormat(VARIANT_BOOL* on) = 0;
    virtual HRESULT put_AzimuthFormat(VARIANT_BOOL on) = 0;
};

struct IAngleConverter : IDirectionFormat {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F14}");
    using ComBaseInterface = IDirectionFormat;
    virtual HRESULT Clone(IAngleConverter** copy) = 0;
};

struct IAzimuthConverter : IDirectionFormat {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F15}");
    using ComBaseInterface = IDirectionFormat;
    // Azimuths counted from south.
    virtual HRESULT get_SouthAzimuth(VARIANT_BOOL* on) = 0;
    virtual HRESULT put_SouthAzimuth(VARIANT_BOOL on) = 0;
    virtual HRESULT Clone(IAzimuthConverter** copy) = 0;
};

// Latitudes (north and south symbols) and longitudes (east and west symbols); the symbol goes
// before the angle when UsePrefix is on, after it otherwise.
struct ILatitudeConverter : IAngleFormat {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F16}");
    using ComBaseInterface = IAngleFormat;
    virtual HRESULT get_NorthSymbol(BSTR* v) = 0;
    virtual HRESULT put_NorthSymbol(BSTR v) = 0;
    virtual HRESULT get_SouthSymbol(BSTR* v) = 0;
    virtual HRESULT put_SouthSymbol(BSTR v) = 0;
    virtual HRESULT get_UsePrefix(VARIANT_BOOL* on) = 0;
    virtual HRESULT put_UsePrefix(VARIANT_BOOL on) = 0;
    virtual HRESULT Clone(ILatitudeConverter** copy) = 0;
};

struct ILongitudeConverter : IAngleFormat {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F17}");
    using ComBaseInterface = IAngleFormat;
    virtual HRESULT get_EastSymbol(BSTR* v) = 0;
    virtual HRESULT put_EastSymbol(BSTR v) = 0;
    virtual HRESULT get_WestSymbol(BSTR* v) = 0;
    virtual HRESULT put_WestSymbol(BSTR v) = 0;
    virtual HRESULT get_UsePrefix(VARIANT_BOOL* on) = 0;
    virtual HRESULT put_UsePrefix(VARIANT_BOOL on) = 0;
    virtual HRESULT Clone(ILongitudeConverter** copy) = 0;
};

struct IIntegerConverter : IConverterBase {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F18}");
    using ComBaseInterface = IConverterBase;
    virtual HRESULT get_GroupingSeparator(BSTR* v) = 0;
    virtual HRESULT put_GroupingSeparator(BSTR v) = 0;
    virtual HRESULT get_GroupingSize(LONG* v) = 0;
    virtual HRESULT put_GroupingSize(LONG v) = 0;
    virtual HRESULT get_LeadingZeros(LONG* v) = 0;
    virtual HRESULT put_LeadingZeros(LONG v) = 0;
    virtual HRESULT get_NegativePrefix(BSTR* v) = 0;
    virtual HRESULT put_NegativePrefix(BSTR v) = 0;
    virtual HRESULT get_NegativeSign(BSTR* v) = 0;
    virtual HRESULT put_NegativeSign(BSTR v) = 0;
    virtual HRESULT get_NegativeSuffix(BSTR* v) = 0;
    virtual HRESULT put_NegativeSuffix(BSTR v) = 0;
    virtual HRESULT get_PositivePrefix(BSTR* v) = 0;
    virtual HRESULT put_PositivePrefix(BSTR v) = 0;
    virtual HRESULT get_PositiveSign(BSTR* v) = 0;
    virtual HRESULT put_PositiveSign(BSTR v) = 0;
    virtual HRESULT get_PositiveSuffix(BSTR* v) = 0;
    virtual HRESULT put_PositiveSuffix(BSTR v) = 0;
    virtual HRESULT Format(LONG value, BSTR* text) = 0;
    virtual HRESULT Parse(BSTR text, LONG* value, VARIANT_BOOL* ok) = 0;
    virtual HRESULT Clone(IIntegerConverter** copy) = 0;
};

// Dates as OLE Automation date values.
struct IDateTimeConverter : IConverterBase {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F19}");
    using ComBaseInterface = IConverterBase;
    // The picture (d dd ddd dddd, M MM MMM MMMM, yy yyyy, h hh H HH, m mm, s ss, f.., t tt; '/' and
    // ':' stand for the separators; quoted text is literal), used when the standard format is -1.
    // h and hh count hours to 12 only in a picture with an AM/PM field (t, tt).
    virtual HRESULT get_Format(BSTR* picture) = 0;
    virtual HRESULT put_Format(BSTR picture) = 0;
    // -1 the picture, 0 date, 1 date and time, 2 time of day.
    virtual HRESULT get_StandardFormat(LONG* v) = 0;
    virtual HRESULT put_StandardFormat(LONG v) = 0;
    virtual HRESULT get_DateSeparator(BSTR* v) = 0;
    virtual HRESULT put_DateSeparator(BSTR v) = 0;
    virtual HRESULT get_TimeSeparator(BSTR* v) = 0;
    virtual HRESULT put_TimeSeparator(BSTR v) = 0;
    // The value whose fields a parsed text that lacks them takes (the next parses; a value outside
    // the date range clears it).
    virtual HRESULT put_DefaultValue(DATE value) = 0;
    // Parsing reads the date alone; the time of day comes from the default value.
    virtual HRESULT put_DateOnly(VARIANT_BOOL on) = 0;
    virtual HRESULT Format(DATE value, BSTR* text) = 0;
    virtual HRESULT Parse(BSTR text, DATE* value, VARIANT_BOOL* ok) = 0;
    virtual HRESULT Encode(LONG year, LONG month, LONG day, LONG hour, LONG minute, LONG second,
                           LONG millisecond, DATE* value) = 0;
    virtual HRESULT Decode(DATE value, LONG* dayOfWeek, LONG* year, LONG* month, LONG* day, LONG* hour,
                           LONG* minute, LONG* second, LONG* millisecond) = 0;
    virtual HRESULT Clone(IDateTimeConverter** copy) = 0;
};

// Values of an enumeration by the texts of their items.
struct IEnumConverter : IConverterBase {
    static constexpr IID iid = MakeGuid("{6A1C2E10-3B4D-4F51-9A60-7B8C9D0E1F1A}");
    using ComBaseInterface = IConverterBase;
    virtual HRESULT Format(LONG value, BSTR* text) = 0;
    virtual HRESULT Parse(BSTR text, LONG* value, VARIANT_BOOL* ok) = 0;
    virtual HRESULT Add(LONG value, BSTR text, LONG* status) = 0;
    virtual HRESULT Remove(LONG value, LONG* status) = 0;
    virtual HRESULT Clone(IEnumConverter** copy) = 0;
};

using IRealConverterPtr = _com_ptr_t<IRealConverter>;
using ILengthConverterPtr = _com_ptr_t<ILengthConverter>;
using IAreaConverterPtr = _com_ptr_t<IAreaConverter>;
using IStationingConverterPtr = _com_ptr_t<IStationingConverter>;
using IAngleConverterPtr = _com_ptr_t<IAngleConverter>;
using IAzimuthConverterPtr = _com_ptr_t<IAzimuthConverter>;
using ILatitudeConverterPtr = _com_ptr_t<ILatitudeConverter>;
using ILongitudeConverterPtr = _com_ptr_t<ILongitudeConverter>;
using IIntegerConverterPtr = _com_ptr_t<IIntegerConverter>;
using IDateTimeConverterPtr = _com_ptr_t<IDateTimeConverter>;
using IEnumConverterPtr = _com_ptr_t<IEnumConverter>;

inline constexpr const char* kProgIdPrefix = "Corvane.Core.Converter.";

} // namespace CORECVTLib
