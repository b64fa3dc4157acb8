/*
 * Expands templates whose macros stand in square brackets, and reads input text back through the
 * same templates. The scan splits each macro and offers it to the evaluators in a fixed order
 * until one answers, then pads and edits the value. A tMacroParseInformation records the scan, for
 * replays with other records and for reading input. Sub-records and point attributes leave
 * one-character markers in the output, filled from the rows in state_ once the whole text is
 * known. An expansion resets state_, so one that runs inside another must save it first.
 */
#include "engine/macros/tMacroEngine.h"

#include "engine/base/FieldCodeKeywords.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tQVXTimeZone.h"
#include "engine/comconvert/tCOMAngleConverter.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/comconvert/tCOMGradeConverter.h"
#include "engine/comconvert/tCOMLatLongConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/comconvert/tCOMStationingConverter.h"
#include "engine/access/tPacketUtility.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tEllipsoid.h"
#include "engine/geodesy/tSiteTransformationParameters.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/access/tPointAttributeMap.h"
#include "engine/base/tVariant.h"
#include "engine/db/tddbase.h"
#include "engine/schema/tSchema.h"
#include "engine/macros/tDatePatternConverter.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/macros/tMacroExtension.h"
#include "engine/macros/tMacroInterpretationSource.h"
#include "engine/macros/tMacroParseInformation.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/settings/tAppConfig.h"
#include "engine/settings/tProjCfg.h"
#include "engine/settings/tRequester.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/win/CodePage.h"
#include "platform/win/Profile.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <initializer_list>
#include <iterator>

// The process environment as POSIX provides it; EnvironmentValue walks it for names that
// std::getenv does not find as written.
extern char** environ;

namespace {

// A requester for one expansion whose context is the expansion's packet. It is the engine's
// current requester while the expansion runs; the outer expansion's comes back after it.
class ExpansionRequester {
public:
    // The reference is bound to the engine's own pointer, so the constructor swaps it and the
    // destructor puts the previous one back. Expansions can nest, and the outer one gets its
    // requester back on every way out of the inner one.
    ExpansionRequester(tRequester*& current, const tSurveyPacket* packet) : current_(current), outer_(current)
    {
        requester_.SetContext(packet);
        current_ = &requester_;
    }
    ~ExpansionRequester() { current_ = outer_; }
    ExpansionRequester(const ExpansionRequester&) = delete;
    ExpansionRequester& operator=(const ExpansionRequester&) = delete;

private:
    // Held by value: the pointer put into current_ is valid only while this object lives.
    tRequester requester_;
    tRequester*& current_;
    tRequester* outer_;
};

// Codes that mark places in the output to be filled after the scan: ExpandRepeats fills the first,
// ExpandAttributes the second. Data passes through WithoutMarkers before it is written, since a
// code that came with it would be taken for a real marker and shift the placeholders.
constexpr char kRepeatMarker = '\x01';
constexpr char kAttributeMarker = '\x02';
// Written for a type of no known storage kind, and in a replay for a field that can no longer be
// resolved.
constexpr const char* kErrorValue = "<Error!>";

// Field codes the engine tests by number.
enum : int {
    // IsFieldCode and FieldCodeKeyword look keywords up by these numbers, so a number cannot be
    // changed here alone. Codes used in one place are written there as plain numbers, such as 26
    // to 34 for the folders.
    fcSystem = 0,
    fcProject = 1,
    fcHeader = 2,
    fcInclude = 9,
    fcEnvironment = 10,
    fcConfigured = 11,
    fcLiteral = 12,
    fcRead = 13,
    fcDate = 14,
    fcTime = 15,
    fcCounter = 16,
    fcLineCounter = 17,
    fcSummary = 18,
    fcSpace = 19,
    fcRepeatText = 20,
    fcTab = 21,
    fcReplace = 22,
    fcUserName = 23,
    fcComputerName = 24,
    fcProductVersion = 25,
    fcCharacter = 35,
    fcUnitNames = 41,
    fcTypeNames = 42,
    fcNextPointName = 43,
    fcProjectionName = 46,
    fcDictionaryFile = 47,
    fcCoord1 = 48,
    fcCoord1Caption = 49,
    fcCoord2 = 50,
    fcCoord2Caption = 51,
    fcBlanks = 104,
    fcWord = 105,
    fcLines = 106,
    fcPrintable = 107,
    fcColumn = 108,
    fcFind = 109,
    fcLower = 170,
    fcUpper = 171,
    fcRightJustify = 172,
    fcLeftJustify = 173,
    fcCentre = 174,
    fcInteger = 175,
    fcFraction = 176,
    fcAlign = 177,
    fcExpand = 178,
    fcPunctuate = 179,
    fcFixedWidth = 180,
    fcUnitsOff = 181,
    fcUnitsOn = 182,
    fcAzimuthOn = 183,
    fcAzimuthOff = 184,
    fcNegate = 185,
    fcFullNames = 186,
    fcNoStore = 187,
    fcNoDecimalPoint = 188,
    fcRealFormat = 189,
    fcEnglish = 190,
    fcCoordinateUnits = 191,
    fcElevationUnits = 192,
    fcHeightUnits = 193,
    fcDistanceUnits = 194,
    fcAngleUnits = 195,
    fcAzimuthType = 196,
    fcAttributes = 198,
};

tString MessageText(unsigned id, const tString& a1 = tString(), const tString& a2 = tString(),
                    const tString& a3 = tString())
{
    // The three marks are filled one after the other by plain replacement. An argument left out is
    // empty and so just removes its mark.
    tString text(LoadStr(id));
    text = text.Replace("%1", a1.GetString()).Replace("%2", a2.GetString()).Replace("%3", a3.GetString());
    return text;
}

tString Trimmed(const tString& text)
{
    // Trim changes the string it is called on, hence the copy. Only the blank is named, so tabs
    // and line feeds are kept.
    tString t(text);
    t.Trim(' ');
    return t;
}

// Drops the two marker codes from a value that comes from a record or a caller.
tString WithoutMarkers(const tString& value)
{
    // A value with neither code is returned as it is, without the loop over its characters.
    if (value.Find(kRepeatMarker) < 0 && value.Find(kAttributeMarker) < 0) return value;
    tString out;
    for (int i = 0; i < value.GetLength(); ++i)
        if (value[i] != kRepeatMarker && value[i] != kAttributeMarker) out += value[i];
    return out;
}

bool QualifierMatchesPacket(const tSurveyPacket* packet, const tString& qualifier)
{
    // An empty qualifier fits any packet, even a null one. A given one must be in lower case
    // already, as Decompose delivers it, because only the caption and the table name are lowered
    // here.
    if (qualifier.IsEmpty()) return true;
    const tSurveyPacketDefn* d = packet ? packet->Definition() : nullptr;
    if (!d) return false;
    return qualifier == d->Caption().Lower() || qualifier == d->TableName().Lower();
}

int FindFieldOfSurveyType(const tSurveyPacket& packet, tSurveyFieldTypes type)
{
    const tSurveyPacketDefn* d = packet.Definition();
    const int n = d ? d->ColumnCount() : 0;
    // The first column of the type wins when there are several; a packet without definition has no
    // columns here and gives -1.
    for (int i = 0; i < n; ++i)
        if (packet.SurveyFieldType(i) == type) return i;
    return -1;
}

// The text between the first "<" and the next ">" after it; false when either is missing.
bool Delimited(const tString& text, tString& inner)
{
    const int open = text.Find('<');
    if (open < 0) return false;
    const int close = text.Find('>', open + 1);
    if (close < 0) return false;
    // For "x<ab>" open is 1 and close is 4, so Mid(2, 2) gives "ab"; "<>" succeeds with an empty
    // text. inner is written only on success.
    inner = text.Mid(open + 1, close - open - 1);
    return true;
}

bool StartsWithKeyword(const tString& nameKey, int code)
{
    // Only the beginning is compared, for keywords that carry an argument in "<" and ">" after
    // them. An empty keyword must be refused, as it would be found at 0 in every name.
    const tString* keyword = FieldCodeKeyword(code, 1);
    return keyword && !keyword->IsEmpty() && nameKey.Find(keyword->GetString()) == 0;
}

using tRealConverterCopy = std::unique_ptr<tTypedConverterBase<double>>;

tRealConverterCopy CloneRealConverter(tSurveyFieldTypes type)
{
    // The library's converter is shared, so the options of a single macro have to go onto a clone.
    // Null means the library has no converter for the type.
    const tTypedConverterBase<double>* shared = tTypeConversionLibrary::GetLibrary()->RealValueCvtr(type);
    return tRealConverterCopy(shared ? shared->Clone() : nullptr);
}

// Angle format keywords, tested in this order.
int AngleFormatFromText(const tString& lowerFormat, bool& signPrefix)
{
    struct Keyword {
        unsigned id;
        const char* fixed;
        int format;
        bool prefix;
    };
    // "+d.dd" must stand before "d.dd", which it contains; the other way round the signed form
    // would be found as the plain one and lose its prefix.
    static const Keyword kKeywords[] = {
        {566, "dms.ss", 2, false}, {567, "dm.mm", 1, false}, {571, "+d.dd", 0, true}, {570, "d.dd", 0, false}};
    signPrefix = false;
    for (const Keyword& k : kKeywords) {
        const tString resource(LoadStr(k.id));
        // The keyword from the resources or the fixed one counts, wherever it stands in the
        // format. An empty resource is left out because it would match every format.
        if ((!resource.IsEmpty() && lowerFormat.Find(resource.GetString()) >= 0) || lowerFormat.Find(k.fixed) >= 0) {
            signPrefix = k.prefix;
            return k.format;
        }
    }
    // No keyword: the callers leave the converter's angle format as it is.
    return -1;
}

bool HasResourceKeyword(const tString& lowerFormat, unsigned id)
{
    // The resource is lowered because the format arrives in lower case. An empty one counts as
    // absent.
    const tString keyword = tString(LoadStr(id)).Lower();
    return !keyword.IsEmpty() && lowerFormat.Find(keyword.GetString()) >= 0;
}

// Angle format keywords, then the decimals (filled with trailing zeros) when asked for.
void ApplyAngleOptions(tCOMAngleConverterAbs& angle, int decimals, const tString& lowerFormat)
{
    bool signPrefix = false;
    const int format = AngleFormatFromText(lowerFormat, signPrefix);
    // The keywords name the display's angle formats; the component numbers its formats its own way.
    if (format >= 0) angle.PutAngleFormat(tDisplaySettings::ComAngleFormatSwap(static_cast<tAngleFormat>(format)));
    if (signPrefix) {
        angle.PutPositivePrefix("+");
        angle.PutNegativePrefix("-");
    }
    // -1 is what Decompose gives when the macro names no decimals; the clone then keeps its own
    // number of places.
    if (decimals != -1) {
        angle.PutDecimalPlaces(decimals);
        angle.PutTrailingZeros(-1);
    }
}

// Hemisphere symbols: "+" and "-" before the value with the signed keyword, else the letters with
// the "English" option; with neither the converter's own symbols stay.
template <class C>
void ApplyHemisphereOptions(C& c, const tString& formatText, const tString& lowerFormat, bool latitude)
{
    const char* positive;
    const char* negative;
    // The signed form is tested first, so a format with both options gets "+" and "-" and not the
    // letters.
    if (HasResourceKeyword(lowerFormat, 571) || lowerFormat.Find("+d.dd") >= 0) {
        c.PutUsePrefix(true);
        positive = "+";
        negative = "-";
    } else if (HasFieldCode(formatText, fcEnglish)) {
        positive = latitude ? "N" : "E";
        negative = latitude ? "S" : "W";
    } else {
        return;
    }
    // Both branches are compiled for each converter type, so C needs all four symbol setters, also
    // the two its kind never calls.
    if (latitude) {
        c.PutNorthSymbol(positive);
        c.PutSouthSymbol(negative);
    } else {
        c.PutEastSymbol(positive);
        c.PutWestSymbol(negative);
    }
}

bool ShowsUnits(const tString& formatText, int showUnits1, int showUnits2)
{
    // The macro's own options come first, then showUnits2 if showUnits1 says that it counts, then
    // the display settings. Units off is tested before units on, so a format with both shows none.
    // Without display settings the answer is false.
    if (HasFieldCode(formatText, fcUnitsOff)) return false;
    if (HasFieldCode(formatText, fcUnitsOn)) return true;
    if (showUnits1) return showUnits2 != 0;
    return tDisplaySettings::Global() && tDisplaySettings::Global()->ShowUnits() != 0;
}

// Decimals, trailing zeros and units shown, common to lengths, stations and grades.
template <class C>
void ApplyUnitOptions(C& c, int decimals, const tString& formatText, int showUnits1, int showUnits2)
{
    if (decimals != -1) c.PutDecimalPlaces(decimals);
    c.PutTrailingZeros(-1);
    c.PutShowUnits(ShowsUnits(formatText, showUnits1, showUnits2));
}

CORECVTLib::cvtRealFormats RealFormatOf(const tString& formatText)
{
    return HasFieldCode(formatText, fcRealFormat) ? CORECVTLib::cvtScientific : CORECVTLib::cvtFixed;
}

// Survey field types formatted by their own converters: stations, the two grade types and two
// lengths.
constexpr int kStationType = 155;
constexpr int kGradeType = 104;
constexpr int kGradeRatioType = 105;
constexpr int kLengthType165 = 165;
constexpr int kLengthType166 = 166;

// Places of an azimuth by the display settings' angle format.
int AzimuthDecimalPlaces()
{
    // Degree formats 0 to 3 give 0, 1, 2 and 4 places; grads and mils formats 0 to 2 give 3, 4 and
    // 5. Missing settings or any other format number give -1, on which the caller leaves the
    // converter's places alone.
    const tDisplaySettings* settings = tDisplaySettings::Global();
    if (!settings) return -1;
    if (settings->AngleUnits() == auDegrees) {
        static const int kDegrees[] = {0, 1, 2, 4};
        const int f = settings->DegreesFormat();
        return f >= 0 && f < 4 ? kDegrees[f] : -1;
    }
    static const int kGradsMils[] = {3, 4, 5};
    const int f = settings->GradsMilsFormat();
    return f >= 0 && f < 3 ? kGradsMils[f] : -1;
}

// A copy of the type's real converter, set up by the format options. The options follow the
// type's kind (angle, latitude, longitude, azimuth) and, for other reals, the type itself
// (stations, grades, lengths); a converter of another kind than the type asks for is left as it is.
tRealConverterCopy PrepareRealConverter(tSurveyFieldTypes type, int decimals, const tString& formatText,
                                        int showUnits1, int showUnits2)
{
    // Null when the type has no converter. One without a component is returned with no options
    // set, so callers need to test only the pointer.
    tRealConverterCopy cvtr = CloneRealConverter(type);
    if (!cvtr) return cvtr;
    tCOMConverterAbs<double>* c = cvtr->Component();
    if (!c) return cvtr;
    const tString lower = formatText.Lower();
    // The bits are tested in the order angle, latitude, longitude, azimuth, and each branch
    // returns. A type with more than one of them is therefore set up by the first that matches.
    const std::uint32_t flags = TypeFlags(type).attributes;
    if (flags & 0x10u) {
        if (auto* angle = static_cast<tCOMAngleConverterAbs*>(c->IsKindOf(kCvtAngleConverter)))
            ApplyAngleOptions(*angle, decimals, lower);
        return cvtr;
    }
    if (flags & 0x40u) {
        if (auto* lat = static_cast<tCOMLatitudeConverter*>(c->IsKindOf(kCvtLatitudeConverter))) {
            ApplyAngleOptions(*lat, decimals, lower);
            ApplyHemisphereOptions(*lat, formatText, lower, true);
        }
        return cvtr;
    }
    if (flags & 0x80u) {
        if (auto* lon = static_cast<tCOMLongitudeConverter*>(c->IsKindOf(kCvtLongitudeConverter))) {
            ApplyAngleOptions(*lon, decimals, lower);
            ApplyHemisphereOptions(*lon, formatText, lower, false);
        }
        return cvtr;
    }
    if (flags & 0x20u) {
        if (auto* azimuth = static_cast<tCOMAngleConverterAbs*>(c->IsKindOf(kCvtAzimuthConverter))) {
            // The places from the display settings go in first, so that decimals given in the
            // macro, which ApplyAngleOptions sets next, override them.
            const int places = AzimuthDecimalPlaces();
            if (places >= 0) azimuth->PutDecimalPlaces(places);
            ApplyAngleOptions(*azimuth, decimals, lower);
            if (!formatText.IsEmpty()) {
                if (HasFieldCode(formatText, fcAzimuthOn)) azimuth->PutAzimuthFormat(true);
                else if (HasFieldCode(formatText, fcAzimuthOff)) azimuth->PutAzimuthFormat(false);
            }
        }
        return cvtr;
    }
    if (type == kStationType) {
        if (auto* station = static_cast<tCOMStationingConverter*>(c->IsKindOf(kCvtStationingConverter))) {
            ApplyUnitOptions(*station, decimals, formatText, showUnits1, showUnits2);
            // The position of the keyword found is passed on as the stationing type, 0 to 3, so
            // the order of these four numbers is part of the meaning. The first match ends the
            // search.
            static const unsigned kStationingKeywords[] = {59437, 59438, 59439, 59440};
            for (int i = 0; i < 4; ++i) {
                if (HasResourceKeyword(lower, kStationingKeywords[i])) {
                    station->PutStationingType(i);
                    break;
                }
            }
        }
        return cvtr;
    }
    if (type == kGradeType || type == kGradeRatioType) {
        if (auto* grade = static_cast<tCOMGradeConverter*>(c->IsKindOf(kCvtGradeConverter))) {
            ApplyUnitOptions(*grade, decimals, formatText, showUnits1, showUnits2);
            // Grades are always written in fixed notation; the real-format option has no effect on
            // them.
            grade->PutRealFormat(CORECVTLib::cvtFixed);
            // The first keyword keeps the ratio type the converter already has, while the other
            // two set it to 0 or 1. Without a keyword the converter's own display stays.
            if (HasResourceKeyword(lower, 59434)) grade->PutGradeDisplay(0, grade->GetGradeRatioType());
            else if (HasResourceKeyword(lower, 59435)) grade->PutGradeDisplay(1, 0);
            else if (HasResourceKeyword(lower, 59436)) grade->PutGradeDisplay(1, 1);
        }
        return cvtr;
    }
    // Here the kind of the converter decides and not the type's number: every type that got this
    // far and has a length converter gets length options.
    if (auto* length = static_cast<tCOMLengthConverter*>(c->IsKindOf(kCvtLengthConverter))) {
        ApplyUnitOptions(*length, decimals, formatText, showUnits1, showUnits2);
        length->PutRealFormat(RealFormatOf(formatText));
        return cvtr;
    }
    // With a converter other than a length converter these two types keep the clone's own
    // settings, so decimals and notation do not reach them.
    if (type == kLengthType165 || type == kLengthType166) return cvtr;
    if (auto* real = static_cast<tCOMRealConverterAbs*>(c->IsKindOf(kCvtRealConverterAbs))) {
        if (decimals != -1) real->PutDecimalPlaces(decimals);
        real->PutRealFormat(RealFormatOf(formatText));
    }
    return cvtr;
}

bool NegatesWithFormat(tSurveyFieldTypes type, const tString& formatText)
{
    // The option acts only on types with one of these attribute bits and is ignored for the rest.
    // FormatValue and ParseValueText both ask here, so a value whose sign was turned on writing is
    // turned back on reading.
    const std::uint32_t flags = TypeFlags(type).attributes;
    return HasFieldCode(formatText, fcNegate) && (flags & (0x8u | 0x40u | 0x80u | 0x800000u)) != 0;
}

}  // namespace


// ---------------------------------------------------------------------------------------------
// Text operations

namespace macrotext {

tString FillText(char c, int count)
{
    // A count of zero or less gives an empty text, so callers can pass a difference without
    // testing it.
    return c && count > 0 ? tString(c, count) : tString();
}

int CharacterCount(const tString& text)
{
    // Counts UTF-8 characters by leaving out continuation bytes, those whose top two bits are 10.
    // "é" is the two bytes C3 A9 and counts as one. Macro widths are measured in these characters,
    // not in bytes.
    int n = 0;
    for (int i = 0; i < text.GetLength(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++n;
    return n;
}

tString PadToWidth(const tString& text, int width, int mode, char fill)
{
    // Mode 0 puts the fill after the text, 1 before it and 2 on both sides. A text that is wide
    // enough already is returned whole, never cut. Centring "abc" in 8 leaves 5 to fill: 5 / 2 = 2
    // before and 3 after, so an odd one goes to the right.
    const int have = CharacterCount(text);
    if (have >= width || mode < 0 || mode > 2) return text;
    const int fillCount = width - have;
    switch (mode) {
    case 0: return text + FillText(fill, fillCount);
    case 1: return FillText(fill, fillCount) + text;
    default: return FillText(fill, fillCount / 2) + text + FillText(fill, fillCount - fillCount / 2);
    }
}

tString FirstCharacters(const tString& text, int count)
{
    // Cuts in front of the first byte of the character after the last wanted one, so a multi-byte
    // character is never split. "äbc" with count 2 has characters starting at bytes 0, 2 and 3; at
    // byte 3 two have been seen, and Mid(0, 3) gives "äb".
    int seen = 0;
    for (int i = 0; i < text.GetLength(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (seen == count) return text.Mid(0, i);
            ++seen;
        }
    }
    return text;
}

tString LastCharacters(const tString& text, int count)
{
    const int total = CharacterCount(text);
    if (total <= count) return text;
    // Counts from the front: "abcde" with count 2 passes over 3 characters and returns the text
    // from byte 3, "de".
    int skip = total - count;
    for (int i = 0; i < text.GetLength(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) {
            if (skip == 0) return text.Mid(i);
            --skip;
        }
    }
    // Reached when every character was passed over, as with a count of 0.
    return tString();
}

tString RemoveChar(const tString& text, int mode, char c)
{
    // Strip takes its set as a C string, hence the closing zero; mode is handed on unchanged.
    const char set[2] = {c, 0};
    return text.Strip(mode, set, true);
}

int Search(const tString& text, const tString& what, int& position, int start, int backwards, int anyOf)
{
    // position gets the byte index of the hit, or -1. With anyOf nonzero, what is a set of
    // characters of which one has to match, not a word.
    const int length = text.GetLength();
    if (!backwards) {
        // A forward search from beyond the end fails here, before the start is handed to the
        // string.
        if (start > length) {
            position = -1;
            return 0;
        }
        position = anyOf ? text.FindOneOfFrom(what.GetString(), start) : text.FindFrom(what.GetString(), start);
    } else {
        position = anyOf ? text.ReverseFindOneOfFrom(what.GetString(), start)
                         : text.ReverseFindFrom(what.GetString(), start);
    }
    // A hit at length itself does not count; a search for an empty text could end there.
    return position >= 0 && position < length ? 1 : 0;
}

tString ExpandSecondFractions(const tString& mask, double seconds)
{
    // Writes the fraction of the seconds over the runs of n in a time mask. For 12.3456 seconds
    // and "ss.nnnn" the fraction has 4 places, and a converter text of "0.3456" without its first
    // two characters makes "ss.3456". Null or non-finite seconds leave the mask as it is.
    tString result = mask;
    if (seconds == kNullReal || !std::isfinite(seconds)) return result;
    const double fraction = std::fabs(seconds - std::floor(seconds));
    tRealConverterCopy cvtr;
    static const char* const kPlaceholders[] = {"nnnnnn", "nnnnn", "nnnn"};
    // Each turn takes out one length of placeholder, putting in nothing when no converter could
    // give digits, so the loop ends once no run is left.
    for (;;) {
        int places = 0;
        const char* placeholder = nullptr;
        // The longest run is looked for first, because "nnnn" is also found inside "nnnnnn". The
        // index gives the places: 0 for 6, 1 for 5, 2 for 4.
        for (int i = 0; i < 3; ++i) {
            if (result.Find(kPlaceholders[i]) >= 0) {
                placeholder = kPlaceholders[i];
                places = 6 - i;
                break;
            }
        }
        if (!placeholder) break;
        // The clone is made only when a placeholder is there, and is then used again for the next
        // length.
        if (!cvtr) cvtr = CloneRealConverter(static_cast<tSurveyFieldTypes>(151));
        tString digits;
        tCOMConverterAbs<double>* c = cvtr ? cvtr->Component() : nullptr;
        auto* real = c ? static_cast<tCOMRealConverterAbs*>(c->IsKindOf(kCvtRealConverterAbs)) : nullptr;
        if (real) {
            real->PutDecimalPlaces(places);
            tString text;
            if (cvtr->ToString(fraction, text) && text.GetLength() > 2) digits = text.Mid(2);
            // A converter that drops trailing zeros still gives the placeholder all its digits.
            while (!digits.IsEmpty() && digits.GetLength() < places) digits += "0";
        }
        result = result.Replace(placeholder, digits.GetString());
    }
    return result;
}

void TrimTrailingRun(tString& text, char c)
{
    // The whole run goes: "12" with two line feeds after it becomes "12", and a text of nothing
    // but c becomes empty.
    int end = text.GetLength();
    while (end > 0 && text[end - 1] == c) --end;
    text.Truncate(end);
}

}  // namespace macrotext

using macrotext::PadToWidth;

// ---------------------------------------------------------------------------------------------
// Construction and options

tMacroEngine::tMacroEngine() = default;
tMacroEngine::~tMacroEngine() = default;

void tMacroEngine::InstallExtension(tMacroExtension*& extension)
{
    // Null is ignored. Otherwise the caller's pointer is set to null after the handover, so it
    // cannot be used or deleted there again. EvaluateSettingValue asks the extensions in the order
    // of installation.
    if (!extension) return;
    extensions_.emplace_back(extension);
    extension = nullptr;
}

bool tMacroEngine::NeedsExpansion(const tString& text)
{
    // These are the characters that begin something in the scan: an escape, a macro, a line break.
    // ExpandRecord and ExpandTemplate return a text with none of them unchanged.
    return text.FindOneOf("\\[|") >= 0;
}

void tMacroEngine::Decompose(const tString& macroText, tMacroText& out)
{
    // Splits name, width, decimals and format. "abc.Name:08.3:upper" gives qualifier "abc", key
    // "name", width 8, decimals 3, pad "0" and format text "upper:". Starting from a fresh
    // tMacroText leaves the defaults in whatever the macro does not give.
    out = tMacroText();
    const int colon = macroText.Find(':');
    const tString namePart = colon < 0 ? macroText : macroText.Mid(0, colon);
    // nameText keeps the case and the qualifier, which file names, literals and texts in "<" and
    // ">" depend on. Only nameKey is lowered and loses its qualifier.
    out.nameText = Trimmed(namePart);
    out.nameKey = out.nameText.Lower();
    // Only the first dot separates, so for "abc.data.txt" the key is "data.txt".
    const int dot = out.nameKey.Find('.');
    if (dot >= 0) {
        out.qualifier = Trimmed(out.nameKey.Mid(0, dot));
        out.nameKey = out.nameKey.Mid(dot + 1);
    }
    if (colon < 0) return;
    // With the added colon the last format element also ends in one. FormatOutputMacro finds its
    // elements by that colon, and ReadValueText cuts it off again.
    const tString g = macroText.Mid(colon + 1) + ":";
    const int first = g.Find(':');
    const tString l = g.Mid(0, first);
    double number = 0.0;
    // A first element that is no finite number is itself a format element. In "name:upper" the
    // whole of "upper:" becomes format text, and width and decimals keep their defaults.
    if (!l.IsEmpty() && tConvert::LocaleIndependentDouble(l, number) && std::isfinite(number)) {
        const double whole = std::trunc(number);
        // The range is tested before the cast, since converting a double that does not fit into an
        // int is undefined. A width beyond a million either way counts as none.
        out.width = std::fabs(whole) > 1e6 ? 0 : static_cast<int>(whole);
        const int point = l.Find('.');
        // The digits after the point are read as a whole number of their own: "8.10" asks for 10
        // decimals, not 1. "8" alone gives -1, not given.
        out.decimals = point < 0 ? -1 : static_cast<int>(tConvert::Long(l.Mid(point + 1)));
        if (out.decimals > 64) out.decimals = 64;
        // A leading zero asks for zeros as fill, but not when the width itself is 0, as in "0" or
        // "0.3".
        out.pad = l[0] == '0' && out.width != 0 ? '0' : ' ';
        out.formatText = g.Mid(first + 1);
    } else {
        out.formatText = g;
    }
}

void tMacroEngine::ResetExpansionState()
{
    state_ = ExpansionState();
}

// ---------------------------------------------------------------------------------------------
// The scan

tString tMacroEngine::ExpandRecord(const tString& text, tRecordHandle record, int mode, tMacroParseInformation* info,
                                   tMacroCustomization* customisation)
{
    if (!NeedsExpansion(text)) return text;
    tTableQuery* query = Owner() ? TableQuery() : nullptr;
    tSurveyPacket* read = query ? query->RecordData(record) : nullptr;
    // Without an owner, a table query or the record, the text goes back with its macros still in
    // it.
    if (!read) return text;
    // Evaluators read further records through the same table query while the text is expanded. The
    // copy does not depend on what the query does with its own packet meanwhile.
    const tSurveyPacket copy(*read);
    return ExpandTemplate(text, &copy, mode, info, customisation);
}

tString tMacroEngine::ExpandTemplate(const tString& text, const tSurveyPacket* packet, int mode,
                                     tMacroParseInformation* info, tMacroCustomization* customisation)
{
    // Clears the rows, placeholders and attributes of whatever ran before. A caller in the middle
    // of another expansion must have moved state_ away, as NestedExpansion and SummaryExpansion
    // do.
    ResetExpansionState();
    // A parse information with items stands for a template that was scanned before. The text is
    // then not looked at again, and the recorded items are evaluated for this packet.
    if (info && info->ItemCount() != 0) return ReplayTemplate(packet, *info, customisation);
    if (info) info->SetTable(packet);
    if (!NeedsExpansion(text)) {
        // The plain text is still recorded, so that a later replay or InterpretTemplate can work
        // from info alone. This way out leaves depth_ and the substitution counter as they were.
        if (info) {
            info->AddLiteralText(text, 0);
            info->CloseLiteral();
        }
        return text;
    }

    ExpansionRequester requester(requester_, packet);
    // depth_ is 1 in the outer expansion. The summary macro and the expand option both test for
    // that, which keeps them from working inside an expansion they started.
    ++depth_;
    tString out;
    const int length = text.GetLength();
    // Single characters of plain text go through here, so that the output, the line counter and
    // the recorded literal keep in step. position is the place in the template, which error
    // messages refer to later.
    auto emit = [&](char c, int position) {
        out += c;
        if (c == '\n') CountLines(1);
        if (info) info->AddLiteralChar(c, position);
    };

    for (int i = 0; i < length; ++i) {
        const char c = text[i];
        if (c == '\\') {
            if (i + 1 >= length) break;  // a lone backslash at the end is dropped
            // t writes a tab, n and f both write a line feed, and any other character stands for
            // itself, so a backslash before "[" writes the bracket. i has moved on to that
            // character, hence i - 1 for the position of the backslash.
            const char e = text[++i];
            emit(e == 't' ? '\t' : (e == 'n' || e == 'f') ? '\n' : e, i - 1);
        } else if (c == '|') {
            emit('\n', i);
        } else if (c == ']') {
            // a lone closing bracket is dropped
        } else if (c != '[') {
            emit(c, i);
        } else {
            if (i + 1 >= length) break;  // a "[" that ends the text is dropped
            const char d = text[i + 1];
            // "[[" writes "[" and "[]" writes "]": the second character is the one written, and it
            // is used up with the first.
            if (d == '[' || d == ']') {
                emit(d, i);
                ++i;
                continue;
            }
            // A macro ends at the very next "]", so its text cannot hold one.
            const int close = text.Find(']', i + 1);
            // With no closing bracket in the rest of the text, the "[" and the character after it
            // are written as plain text.
            if (close < 0) {
                emit('[', i);
                emit(d, i + 1);
                ++i;
                continue;
            }
            const tString macroText = text.Mid(i + 1, close - i - 1);
            const int position = i + 1;
            // Goes on at the closing bracket, and the loop's own step then moves past it. position
            // was taken before that and is the first character inside the brackets.
            i = close;

            tMacroText m;
            Decompose(macroText, m);
            tString value;
            // The number says which evaluator answered, 0 for none. It is not the order of asking,
            // and it is stored in info, where ReplayTemplate and InterpretTemplate switch on it,
            // so the numbers have to stay the same in all three places.
            int kind = 0;
            long fieldIndex = -1;
            long subTable = -1;
            tSurveyFieldTypes type = sftNone;
            int formatted = 0;
            // The order decides when a name is known to several sources: the caller's values hide
            // record fields, these hide point attributes and sub-records, and project values,
            // settings and special values come last. The evaluators run one after the other and
            // the first true ends the chain.
            if (EvaluateCustomValue(m.qualifier, m.nameKey, value, m.width, m.decimals, m.formatText, customisation))
                kind = 6;
            else if (EvaluateRecordField(packet, m.qualifier, m.nameKey, m.width, m.decimals, m.formatText,
                                         customisation, value, fieldIndex, type))
                kind = 1;
            else if (EvaluatePointAttributes(packet, m.qualifier, m.nameKey, value))
                kind = 7;
            else if (EvaluateSubRecordField(packet, m.qualifier, m.nameKey, m.width, m.decimals, m.formatText, m.pad,
                                            customisation, mode, value, fieldIndex, type, subTable))
                kind = 4;
            else if (EvaluateProjectValue(packet, m.qualifier, m.nameKey, m.nameText, value, m.width, m.formatText,
                                          formatted, out))
                kind = 2;
            else if (EvaluateSettingValue(m.qualifier, m.nameKey, value, m.width, m.decimals, m.formatText))
                kind = 3;
            else if (EvaluateSpecialValue(m.qualifier, m.nameKey, m.nameText, value, m.width, m.decimals,
                                          m.formatText, formatted, mode))
                kind = 5;

            // Nobody knew the name, so the macro stays in the output with its brackets. info gets
            // it as plain text, and a replay writes it again without asking the evaluators.
            if (kind == 0) {
                out += '[';
                out += macroText;
                out += ']';
                if (info) {
                    info->AddLiteralText("[", position - 1);
                    info->AddLiteralText(macroText, position);
                    info->AddLiteralText("]", close);
                }
                continue;
            }
            // Fields and the caller's values can hold any character, the marker codes too. Kinds 4
            // and 7 must not be cleared here, because their value is the marker itself.
            if (kind == 1 || kind == 6) value = WithoutMarkers(value);
            // Any mode but 0 writes the macro's name, with the width and options applied to it,
            // and not its value.
            tString written = mode == 0 ? value : m.nameText;
            // True for values that must not be padded any more: those whose evaluator said so, and
            // the marker of a sub-record, since blanks around it would be repeated with the row.
            // Its values get their width in ExpandRepeats. An empty sub-record value is still
            // padded and keeps its column.
            const bool asMade = mode == 0 && (((kind == 2 || kind == 5) && formatted) || (kind == 4 && !value.IsEmpty()));
            if (!asMade)
                FormatOutputMacro(written, m.width, m.decimals, m.formatText, m.pad, packet, customisation,
                                  kind == 6 && mode == 0 && customisation && customisation->IsHTMLValue(m.nameKey));
            out += written;
            // Name, width and options are stored already split, so a replay needs no Decompose.
            if (info)
                info->AddMacro(kind, macroText, m.qualifier, m.nameKey, m.nameText, fieldIndex, type, subTable,
                               m.width, m.decimals, m.formatText, m.pad, position);
        }
    }

    // Attributes go first: they copy the text for every attribute line, repeat markers included,
    // and ExpandRepeats then fills the markers in all the copies.
    if (state_.attributes) ExpandAttributes(out, customisation);
    if (state_.repeat) ExpandRepeats(out, packet, customisation);
    if (info) info->CloseLiteral();
    // -1 means that no counter is running, and counting it up would start one at 0. The step comes
    // after the text is done, so a counter macro in it shows the number before the step.
    if (substitutionCounter_ != -1) ++substitutionCounter_;
    // Lowered only after the two passes above, so options applied to their values still see the
    // depth of this expansion.
    --depth_;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Replay

tString tMacroEngine::ReplayTemplate(const tSurveyPacket* packet, tMacroParseInformation& info,
                                     tMacroCustomization* customisation)
{
    // Goes through the recorded items and asks only the evaluator that answered in the scan. The
    // template is taken to mean the same for this packet, so info belongs to packets of one table
    // and to a customisation with the same names.
    ResetExpansionState();
    ExpansionRequester requester(requester_, packet);
    ++depth_;
    tString out;
    const int count = info.ItemCount();
    for (int item = 0; item < count; ++item) {
        const tMacroParseInformation::tItem& it = info.Item(item);
        // Escapes were resolved when the text was recorded. The stored number of line breaks keeps
        // the line counter right without looking at the characters again.
        if (it.kind == 0) {
            out += it.text;
            CountLines(it.lineBreaks);
            continue;
        }
        const tMacroParseInformation::tMacro& m = info.Macro(item);
        tString value;
        int formatted = 0;
        switch (it.kind) {
        case 1:
            // Three cases. An index from the scan is used directly, with no names compared. No
            // index but a type means a field code, whose value comes from the requester. Neither
            // of them means something that has to be looked up again for each record.
            if (m.fieldIndex >= 0) {
                // A packet with too few fields, or none at all, gives an empty value.
                if (packet && m.fieldIndex < packet->FieldCount())
                    value = FormatPacketField(*packet, static_cast<int>(m.fieldIndex), m.width, m.decimals,
                                              m.formatText, customisation);
            } else {
                double v = kNullReal;
                if (m.fieldType != sftNone && RequesterValue(packet, m.fieldType, v))
                    value = FormatValue(&v, m.fieldType, m.width, m.decimals, m.formatText, customisation);
                else if (m.fieldType != sftNone)
                    value = kErrorValue;
                else {
                    // Coordinates in display order resolve their field again for each record.
                    long index = -1;
                    tSurveyFieldTypes type = sftNone;
                    if (!EvaluateRecordField(packet, m.qualifier, m.nameKey, m.width, m.decimals, m.formatText,
                                             customisation, value, index, type))
                        value = kErrorValue;
                }
            }
            value = WithoutMarkers(value);
            break;
        case 2:
            // out is handed over because the tab and replace macros change the text written so far
            // and give no value of their own.
            EvaluateProjectValue(packet, m.qualifier, m.nameKey, m.nameText, value, m.width, m.formatText, formatted,
                                 out);
            break;
        case 3:
            EvaluateSettingValue(m.qualifier, m.nameKey, value, m.width, m.decimals, m.formatText);
            break;
        case 4: {
            // The rows belong to the packet, so they are collected anew and each marker gets its
            // placeholder again. The index, type and table found on the way are not needed here.
            long index = -1, table = -1;
            tSurveyFieldTypes type = sftNone;
            EvaluateSubRecordField(packet, m.qualifier, m.nameKey, m.width, m.decimals, m.formatText, m.pad,
                                   customisation, 0, value, index, type, table);
            break;
        }
        case 5:
            EvaluateSpecialValue(m.qualifier, m.nameKey, m.nameText, value, m.width, m.decimals, m.formatText,
                                 formatted, 0);
            break;
        case 6:
            EvaluateCustomValue(m.qualifier, m.nameKey, value, m.width, m.decimals, m.formatText, customisation);
            value = WithoutMarkers(value);
            break;
        case 7:
            EvaluatePointAttributes(packet, m.qualifier, m.nameKey, value);
            break;
        default:
            break;
        }
        // Has to agree with the test of the same name in ExpandTemplate, or a replay would pad
        // values that the scan left alone.
        const bool asMade = ((it.kind == 2 || it.kind == 5) && formatted) || (it.kind == 4 && !value.IsEmpty());
        if (!asMade)
            FormatOutputMacro(value, m.width, m.decimals, m.formatText, m.pad, packet, customisation,
                              it.kind == 6 && customisation && customisation->IsHTMLValue(m.nameKey));
        out += value;
    }
    if (state_.attributes) ExpandAttributes(out, customisation);
    if (state_.repeat) ExpandRepeats(out, packet, customisation);
    if (substitutionCounter_ != -1) ++substitutionCounter_;
    --depth_;
    return out;
}

// ---------------------------------------------------------------------------------------------
// Evaluators

bool tMacroEngine::EvaluateCustomValue(const tString& qualifier, const tString& nameKey, tString& value, int width,
                                       int decimals, const tString& formatText, tMacroCustomization* customisation)
{
    if (!customisation) return false;
    // A qualifier must be the scope name, which the customisation keeps in lower case like the
    // key. Without a qualifier the name alone decides, whatever the scope is.
    if (!qualifier.IsEmpty() && qualifier != customisation->ScopeName()) return false;
    tSurveyFieldTypes type = sftNone;
    // The address is cast back in FormatValue to the storage that type names, so the two have to
    // be used together. No entry leaves the macro to the other evaluators.
    const void* address = customisation->Lookup(nameKey, type);
    if (!address) return false;
    value = FormatValue(address, type, width, decimals, formatText, customisation);
    return true;
}

bool tMacroEngine::EvaluateRecordField(const tSurveyPacket* packet, const tString& qualifier, const tString& nameKey,
                                       int width, int decimals, const tString& formatText,
                                       tMacroCustomization* customisation, tString& value, long& fieldIndex,
                                       tSurveyFieldTypes& fieldType)
{
    // Stays -1 unless a real field is found. For a field code the type tells a replay what to ask
    // for; with sftNone as well, the replay comes through here again.
    fieldIndex = -1;
    if (!packet || !packet->Definition() || !QualifierMatchesPacket(packet, qualifier)) return false;
    // A field by its name, else by its caption ("Ellipsoid Height" names the EllipsoidHeight field).
    const int count = packet->Definition()->ColumnCount();
    int found = -1;
    // Two full passes, so that a caption equal to the name never wins over a later field that
    // really has this name.
    for (int i = 0; i < count && found < 0; ++i)
        if (CaseInsensitiveCompare(packet->FieldName(i).GetString(), nameKey.GetString()) == 0) found = i;
    for (int i = 0; i < count && found < 0; ++i)
        if (CaseInsensitiveCompare(packet->Caption(i).GetString(), nameKey.GetString()) == 0) found = i;
    if (found >= 0) {
        fieldIndex = found;
        fieldType = packet->SurveyFieldType(found);
        value = FormatPacketField(*packet, found, width, decimals, formatText, customisation);
        return true;
    }

    // Coordinates in display order: the first is the northing unless east comes first.
    if (IsFieldCode(nameKey, fcCoord1) || IsFieldCode(nameKey, fcCoord1Caption) || IsFieldCode(nameKey, fcCoord2) ||
        IsFieldCode(nameKey, fcCoord2Caption)) {
        const bool eastFirst = tDisplaySettings::Global() && tDisplaySettings::Global()->PutEastBeforeNorth() != 0;
        const bool first = IsFieldCode(nameKey, fcCoord1) || IsFieldCode(nameKey, fcCoord1Caption);
        // With east first, the first coordinate gives true != true, which is false, so the
        // easting; the second gives false != true, so the northing. With north first it is the
        // other way round.
        const tSurveyFieldTypes wanted = (first != eastFirst) ? sftNorthing : sftEasting;
        const int field = FindFieldOfSurveyType(*packet, wanted);
        // A packet without the wanted field still answers, with an empty value, so the macro does
        // not show up in its brackets.
        value.Empty();
        if (field >= 0) {
            const bool caption = IsFieldCode(nameKey, fcCoord1Caption) || IsFieldCode(nameKey, fcCoord2Caption);
            value = caption ? packet->Caption(field)
                            : FormatPacketField(*packet, field, width, decimals, formatText, customisation);
        }
        // With the index at -1 this makes a replay choose the field again by the display order in
        // force at that time.
        fieldType = sftNone;
        return true;
    }
    return EvaluateFieldCode(packet, nameKey, width, decimals, formatText, customisation, value, fieldType);
}

bool tMacroEngine::EvaluateArcCentre(const tSurveyPacket& packet, const tString& nameKey, int width, int decimals,
                                     const tString& formatText, tMacroCustomization* customisation, tString& value)
{
    // The keyword of the arc's centre, then an optional separator between "<" and ">".
    tString keyword = LoadStr(791);
    keyword.MakeLower();
    // The keyword may stand anywhere in the name. An empty resource is refused, as it would be
    // found in every name.
    if (keyword.IsEmpty() || nameKey.Find(keyword.GetString()) < 0) return false;
    tString separator;
    // A "<" with no ">" after it is a malformed name and is left to the other evaluators. "<>" is
    // accepted and then treated like no separator at all.
    if (nameKey.Find("<") >= 0 && !Delimited(nameKey, separator)) return false;
    // No separator given: the first character of the user's list separator, the comma when it
    // cannot be read, none when it is empty.
    if (separator.IsEmpty()) {
        char list = ',';
        GetUserLocaleChar(LOCALE_SLIST, list);
        if (list != '\0') separator = tString(std::string(1, list).c_str());
    }
    tSurveyPacket& record = const_cast<tSurveyPacket&>(packet);
    // A centre point: its id as the record formats it.
    const int centre = FindFieldOfSurveyType(packet, static_cast<tSurveyFieldTypes>(15));
    // An id of 0 counts as no centre point, just as an unreadable one does; both lead on to the
    // coordinates.
    std::int32_t centreID = 0;
    if (centre >= 0 && packet.GetField(centre, centreID) == tPacketBase::rsSuccess && centreID != 0) {
        value = FormatPacketField(packet, centre, width, decimals, formatText, customisation);
        return true;
    }
    // Otherwise the centre's own coordinates, in display order.
    const bool eastFirst = tDisplaySettings::Global() && tDisplaySettings::Global()->PutEastBeforeNorth() != 0;
    const int first = FindFieldOfSurveyType(packet, eastFirst ? sftEasting : sftNorthing);
    const int second = FindFieldOfSurveyType(packet, eastFirst ? sftNorthing : sftEasting);
    // Half a position is not written: with either field missing the macro is not answered here.
    if (first < 0 || second < 0) return false;
    value = tConvert::PacketField(record, first) + separator + tConvert::PacketField(record, second);
    return true;
}

bool tMacroEngine::EvaluateFieldCode(const tSurveyPacket* packet, const tString& nameKey, int width, int decimals,
                                     const tString& formatText, tMacroCustomization* customisation, tString& value,
                                     tSurveyFieldTypes& fieldType)
{
    struct CodeType {
        int code;
        int type;
    };
    // Each pair is a field code and the survey type to ask the requester for. The packet's table
    // decides which list is searched, so a code can stand in two of them, as 74 does for lines and
    // arcs.
    static const CodeType kPointCodes[] = {{52, 139}, {53, 140}, {54, 141}, {55, 118}, {56, 119},
                                           {57, 120}, {58, 121}, {59, 122}, {60, 123}, {61, 71},
                                           {62, 125}, {63, 126}, {64, 127}, {65, 128}};
    static const CodeType kLineCodes[] = {{66, 103}, {67, 100}, {68, 101}, {69, 102}, {70, 0},   {71, 114},
                                          {72, 115}, {73, 116}, {74, 104}, {75, 129}, {76, 76},  {77, 75},
                                          {78, 130}, {79, 131}, {80, 132}, {81, 117}, {82, 142}, {83, 143},
                                          {84, 144}};
    static const CodeType kArcCodes[] = {{85, 110}, {86, 111}, {87, 112}, {88, 113}, {89, 99}, {90, 72}, {74, 104}};
    // Recognised by the full name in lower case. The position gives the type, 163 for the first to
    // 167 for the last, so the order has to stay.
    static const char* const kFixedNames[] = {"tef_terrestrialhorizstderror", "tef_terrestrialvertstderror",
                                              "tef_terrestrialslopestderror", "tef_levelrunstderror",
                                              "tef_azimuthstderror"};
    fieldType = sftNone;
    if (!packet || !packet->Definition()) return false;
    if (IsFieldCode(nameKey, 92)) {
        // Its own keyword, shown only when the record's value of type 136 exceeds the width.
        value.Empty();
        double over = kNullReal;
        if (requester_ && requester_->GetInfo(static_cast<tSurveyFieldTypes>(136), over, 1) && over != kNullReal &&
            over > width)
            value = LoadStr(50542);
        return true;
    }

    // With no query both table and pointTable stay 0, and the packet is taken for a point. The
    // line and arc tables start at -1 so that a table of 0 can never equal them.
    long table = 0, pointTable = 0, lineTable = -1, arcTable = -1;
    // The interpreter's own client, else the open project's (an interpreter made before or without
    // one still tells the record's table).
    KodrinClient* project = KodrinClient::InternalClient();
    tTableQuery* query = Owner() ? TableQuery() : (project && project->IsValid() ? project->TableQuery() : nullptr);
    if (query) {
        table = tTableQuery::TableIDFromCaption(packet->Definition()->TableName());
        pointTable = query->PointTableID();
        lineTable = query->LineTableID();
        arcTable = query->ArcTableID();
    }
    auto match = [&](const CodeType* codes, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (!IsFieldCode(nameKey, codes[i].code)) continue;
            // Code 70 has no type of its own but follows the distance type of the display
            // settings: 0, 1 and 2 give types 114, 115 and 116, the same that codes 71 to 73 name
            // outright. Any other setting gives 0, which counts as no match.
            if (codes[i].code == 70) {
                const int distanceType = tDisplaySettings::Global() ? tDisplaySettings::Global()->DistanceType() : 0;
                return distanceType >= 0 && distanceType <= 2 ? 114 + distanceType : 0;
            }
            return codes[i].type;
        }
        return 0;
    };
    int type = 0;
    // A table id of 0 uses the point codes too, so this test has to come before those for lines
    // and arcs.
    if (table == pointTable || table == 0) {
        type = match(kPointCodes, std::size(kPointCodes));
    } else if (table == lineTable) {
        type = match(kLineCodes, std::size(kLineCodes));
    } else if (table == arcTable) {
        type = match(kArcCodes, std::size(kArcCodes));
        if (!type) return EvaluateArcCentre(*packet, nameKey, width, decimals, formatText, customisation, value);
    } else {
        // Eleven codes in a row stand for eleven types in a row: 93 gives 157, 95 gives 159 and
        // 103 gives 167.
        for (int code = 93; code <= 103 && !type; ++code)
            if (IsFieldCode(nameKey, code)) type = 157 + (code - 93);
        for (int i = 0; i < 5 && !type; ++i)
            if (nameKey == kFixedNames[i]) type = 163 + i;
    }
    if (!type) return false;
    fieldType = static_cast<tSurveyFieldTypes>(type);
    // From here on the macro is recognised. A value the requester cannot give is written as "?",
    // whereas a code that the table's list lacks returned false above and goes on to the next
    // evaluator.
    double v = kNullReal;
    if (RequesterValue(packet, fieldType, v)) value = FormatValue(&v, fieldType, width, decimals, formatText, customisation);
    else value = "?";
    return true;
}

namespace {

// The open project's table query, packet utility and database (through the master client, so
// that an interpreter made after the master client reaches them too); null while none is open.
KodrinClient* OpenProjectClient()
{
    KodrinClient* client = KodrinClient::InternalClient();
    return client && client->IsValid() ? client : nullptr;
}

}  // namespace

bool tMacroEngine::RequesterValue(const tSurveyPacket* packet, tSurveyFieldTypes type, double& value)
{
    // Before asking for types 118 to 123 of a point, the point's WGS position and, where there is
    // one, its local position are given to the requester, so that it can answer from them. If the
    // position cannot be had, the requester is asked as it stands.
    if (!requester_) return false;
    tTableQuery* query = OpenProjectClient() ? OpenProjectClient()->TableQuery() : nullptr;
    if (query && packet && packet->Definition() && type >= 118 && type <= 123 &&
        tTableQuery::TableIDFromCaption(packet->Definition()->TableName()) == query->PointTableID()) {
        // Field 0 holds the record's own id; the sub-record and attribute code relies on the same
        // position.
        std::int32_t pointID = 0;
        tLLH wgs;
        if (packet->FieldCount() > 0 && packet->GetField(0, pointID) == tPacketBase::rsSuccess &&
            query->WGSLocation(pointID, wgs)) {
            requester_->SetInfo(static_cast<tSurveyFieldTypes>(118), wgs.Latitude());
            requester_->SetInfo(static_cast<tSurveyFieldTypes>(119), wgs.Longitude());
            requester_->SetInfo(static_cast<tSurveyFieldTypes>(120), wgs.Height());
            tTolvarWorldCoord coord(-1L);
            coord.AsWGS(wgs, kNullReal);
            // Types 121 to 123 are handed over only when the coordinate can be given in local
            // latitude and longitude.
            if (coord.Available(wcsLocalLatLong)) {
                const tLLH local = coord.AsLocalLLH();
                requester_->SetInfo(static_cast<tSurveyFieldTypes>(121), local.Latitude());
                requester_->SetInfo(static_cast<tSurveyFieldTypes>(122), local.Longitude());
                requester_->SetInfo(static_cast<tSurveyFieldTypes>(123), local.Height());
            }
        }
    }
    return requester_->GetInfo(type, value, 1) != 0;
}

bool tMacroEngine::EvaluatePointAttributes(const tSurveyPacket* packet, const tString& qualifier,
                                           const tString& nameKey, tString& value)
{
    // Gives only a marker as its value and collects the attribute packets in state_. The lines are
    // made in ExpandAttributes, because the text around the macro is repeated with them and is not
    // complete yet. Only points have attributes here, and a qualifier is not accepted.
    if (!packet || !qualifier.IsEmpty() || !packet->Definition() || !IsFieldCode(nameKey, 198)) return false;
    KodrinClient* client = KodrinClient::InternalClient();
    tTableQuery* query = client && client->IsValid() ? client->TableQuery() : nullptr;
    if (!query || tTableQuery::TableIDFromCaption(packet->Definition()->TableName()) != query->PointTableID())
        return false;
    std::int32_t pointID = 0;
    if (packet->FieldCount() > 0) packet->GetField(0, pointID);
    tPointAttributeMap& attributes = client->PointAttributeMap();
    // Asks with rising numbers until null marks the end of the point's attributes. The packets are
    // copied into state_, so they do not depend on the map afterwards.
    for (long n = 0;; ++n) {
        const tSurveyPacket* attribute = attributes.GetAttribute(pointID, n);
        if (!attribute) break;
        state_.attributePackets.push_back(*attribute);
    }
    // Set even when the point has no attributes, because ExpandAttributes must then still take the
    // marker out.
    state_.attributes = true;
    value = tString(kAttributeMarker, 1);
    return true;
}

bool tMacroEngine::EvaluateSubRecordField(const tSurveyPacket* packet, const tString& qualifier, const tString& nameKey,
                                          int width, int decimals, const tString& formatText, char pad,
                                          tMacroCustomization*, int mode, tString& value, long& fieldIndex,
                                          tSurveyFieldTypes& fieldType, long& table)
{
    table = -1;
    fieldType = sftNone;
    fieldIndex = -1;
    if (!packet || !packet->Definition()) return false;
    const long current = tTableQuery::TableIDFromCaption(packet->Definition()->TableName());
    tTableQuery* query = OpenProjectClient() ? OpenProjectClient()->TableQuery() : nullptr;
    tPacketUtility* utility = OpenProjectClient() ? OpenProjectClient()->PacketUtility() : nullptr;
    if (current == 0 || !query || !utility) return false;

    // path becomes the chain of tables from the current one to the one accepted, which
    // LinkedRowsQuery turns into joins. path and field are written only for a table that passes
    // every test, so a refused candidate leaves nothing behind.
    std::vector<std::int32_t> path;
    int field = -1;
    // A table whose records can belong to the current record, with a field of the name.
    auto accepts = [&](long candidate) {
        if (candidate == 0) return false;
        std::vector<std::int32_t> chain;
        if (!query->CanBeSubRecordOf(static_cast<int>(current), static_cast<int>(candidate), 1, &chain, 1)) return false;
        const tSurveyPacketDefn* definition = query->Definition(candidate);
        int index = -1;
        if (!definition || !utility->FindFieldByName(definition, nameKey, index, 0) || index < 0) return false;
        path = std::move(chain);
        field = index;
        return true;
    };
    if (!qualifier.IsEmpty()) {
        // A named table is the only candidate; if it is refused, no other table is searched.
        const long candidate = tTableQuery::TableIDFromCaption(qualifier);
        if (accepts(candidate)) table = candidate;
    } else if (tSchema* schema = OpenProjectClient() ? OpenProjectClient()->TheSchema() : nullptr) {
        // Without a qualifier the first table in schema order that has the field wins, and the
        // loop then ends through table < 1. Entries whose table id is not their own number are
        // passed over, and so are packet classes other than 2 and 3.
        for (int view = 1; view < schema->ViewCount() && table < 1; ++view) {
            const tSurveyPacketDefn* definition = schema->View(view);
            if (!definition || schema->TableID(view) != view) continue;
            const int packetClass = static_cast<int>(definition->Class());
            if ((packetClass == 2 || packetClass == 3) && accepts(view)) table = view;
        }
    }
    if (table < 1) return false;
    fieldIndex = field;
    if (const tSurveyPacketDefn* definition = query->Definition(table))
        fieldType = definition->SurveyFieldType(field);
    // From here the macro counts as recognised. With no linked rows, or in a mode other than 0, it
    // is written as an empty value.
    value.Empty();
    // The mode is tested first, so the database is asked only when values are really written.
    if (mode == 0 && CollectLinkedRows(packet, path)) {
        state_.repeat = true;
        // ExpandRepeats matches markers and placeholders by their order alone, so each marker
        // needs its placeholder, added at the same time.
        AddPlaceholder(table, field, width, decimals, formatText, pad);
        value = tString(kRepeatMarker, 1);
    }
    return true;
}

// Gives the name of the first field of table that refers to linkedTable. The search begins at 1,
// since field 0 is the record's own id. The result is empty when no field refers to it.
tString tMacroEngine::LinkField(long table, long linkedTable)
{
    tTableQuery* query = OpenProjectClient() ? OpenProjectClient()->TableQuery() : nullptr;
    const tSurveyPacketDefn* definition = query ? query->Definition(table) : nullptr;
    if (!definition) return tString();
    for (int field = 1; field < definition->ColumnCount(); ++field)
        if (tPacketUtility::TableIDOfField(definition, field) == linkedTable) return definition->FieldName(field);
    return tString();
}

tString tMacroEngine::LinkedRowsQuery(long recordID, const std::vector<std::int32_t>& path)
{
    tTableQuery* query = OpenProjectClient() ? OpenProjectClient()->TableQuery() : nullptr;
    // A join needs two tables at least. A path over tables A, B and C gives ([A] INNER JOIN [B] ON
    // A's key = B's link to A) INNER JOIN [C] ON B's key = C's link to B, and the query selects
    // the keys of C whose record in A has the given id.
    if (path.size() < 2 || !query) return tString();
    std::vector<tString> names, keys;
    for (std::int32_t t : path) {
        const tSurveyPacketDefn* definition = query->Definition(t);
        if (!definition) return tString();
        names.push_back(definition->TableName());
        keys.push_back(definition->FieldName(0));
    }
    // Names come from the schema; the identifier is a number read from the record.
    tString join;
    join.Format("[%s] INNER JOIN [%s] ON [%s].[%s] = [%s].[%s]", names[0].GetString(), names[1].GetString(),
                names[0].GetString(), keys[0].GetString(), names[1].GetString(),
                LinkField(path[1], path[0]).GetString());
    // Each further table takes the join built so far in parentheses as its left side and is linked
    // to the table just before it in the path.
    for (size_t i = 2; i < path.size(); ++i) {
        tString next;
        next.Format("(%s) INNER JOIN [%s] ON [%s].[%s] = [%s].[%s]", join.GetString(), names[i].GetString(),
                    names[i - 1].GetString(), keys[i - 1].GetString(), names[i].GetString(),
                    LinkField(path[i], path[i - 1]).GetString());
        join = next;
    }
    const size_t last = path.size() - 1;
    tString sql;
    sql.Format("SELECT DISTINCTROW [%s].[%s] FROM %s WHERE ([%s].[%s]=%li)", names[last].GetString(),
               keys[last].GetString(), join.GetString(), names[0].GetString(), keys[0].GetString(), recordID);
    return sql;
}

int tMacroEngine::CollectLinkedRows(const tPacketBase* record, const std::vector<std::int32_t>& path)
{
    // Gives 1 only when the query found rows, which are then in state_; a missing project, an
    // unreadable id and an empty result all give 0.
    if (path.size() < 2 || !record) return 0;
    tTableQuery* query = OpenProjectClient() ? OpenProjectClient()->TableQuery() : nullptr;
    KodrinDatabase* database = OpenProjectClient() ? OpenProjectClient()->Database() : nullptr;
    if (!query || !database) return 0;
    std::int32_t id = 0;
    if (record->GetField(0, id) != tPacketBase::rsSuccess) return 0;
    const tString sql = LinkedRowsQuery(id, path);
    if (sql.IsEmpty()) return 0;
    KodrinRecordset rows = database->OpenRecordset(sql, 1, 1, 512);
    if (rows.IsEmpty()) return 0;
    // An empty result must give 0, so that the caller writes neither marker nor placeholder for
    // it.
    if (rows.GetEOF()) {
        rows.Close();
        return 0;
    }
    const long table = path.back();
    for (; !rows.GetEOF(); rows.MoveNext()) {
        // The query yields ids only, so each row is read again as a full packet of the last table
        // in the path. An id whose record cannot be read is passed over.
        const long rowID = tVariant::VToLong(rows.GetField(0));
        if (const tSurveyPacket* row = query->RecordData(tRecordHandle(static_cast<int>(table), rowID)))
            AddRow(*row);
    }
    rows.Close();
    return 1;
}

bool tMacroEngine::EvaluateProjectValue(const tSurveyPacket* packet, const tString& qualifier, const tString& nameKey,
                                        const tString& nameText, tString& value, int width, const tString& formatText,
                                        int& alreadyFormatted, tString& output)
{
    // Set to 1 further down by the macros whose result must not be padded: repeated text, tab,
    // replace and character. For the others FormatOutputMacro applies the width.
    alreadyFormatted = 0;
    if (!qualifier.IsEmpty() && !IsFieldCode(qualifier, fcSystem)) return false;

    if (IsFieldCode(nameKey, fcDate) || IsFieldCode(nameKey, fcTime)) {
        // The clock's time in local time, through a copy of the type's date-time converter; a
        // <mask> in the format becomes the copy's pattern.
        const auto type = static_cast<tSurveyFieldTypes>(IsFieldCode(nameKey, fcDate) ? 84 : 83);
        tDatePatternConverter converter(type);
        value.Empty();
        if (converter) {
            tString mask;
            if (Delimited(formatText, mask)) converter.UsePattern(mask);
            converter->ToString(tQVXTimeZone().FromUniversalTime(tConvert::Now()), value);
        }
        return true;
    }
    if (IsFieldCode(nameKey, fcCounter) || IsFieldCode(nameKey, fcLineCounter)) {
        // At -1 no counter is running, and a text from the resources is written in place of a
        // number.
        const int counter = IsFieldCode(nameKey, fcCounter) ? substitutionCounter_ : lineCounter_;
        if (counter == -1) value = tString(LoadStr(306));
        else {
            value.Empty();
            value.AppendFormat("%i", counter);
        }
        return true;
    }
    if (IsFieldCode(nameKey, fcSummary)) {
        // The summary of the record being expanded, in the outer expansion only.
        if (!packet || depth_ != 1 || !packet->Definition()) return false;
        const long table = tTableQuery::TableIDFromCaption(packet->Definition()->TableName());
        int field = -1;
        if (!tPacketUtility::FindFieldOfType(packet->Definition(), sftRecordID, field)) return false;
        std::int32_t id = 0;
        if (packet->GetField(field, id) != tPacketBase::rsSuccess) return false;
        KodrinClient* client = KodrinClient::InternalClient();
        tPacketUtility* utility = client ? client->PacketUtility() : nullptr;
        if (!utility) return false;
        value = utility->Summary(tRecordHandle(table, id), const_cast<tSurveyPacket*>(packet));
        return true;
    }
    if (IsFieldCode(nameKey, fcSpace)) {
        value = " ";
        return true;
    }
    if (StartsWithKeyword(nameKey, fcRepeatText)) {
        tString piece;
        if (!Delimited(nameText, piece)) return false;
        value.Empty();
        // The width is a number of copies here, not a field width: width 3 and "<ab>" give
        // "ababab". No width, or a negative one, gives one copy.
        const int times = width < 2 ? 1 : width;
        for (int i = 0; i < times; ++i) value += piece;
        alreadyFormatted = 1;
        return true;
    }
    if (IsFieldCode(nameKey, fcTab)) {
        // Adds blanks to the output until the next character stands in column width, counted from
        // 1. With "abcd" written and width 10, 10 - 4 - 1 = 5 blanks follow. After a line break
        // the counted part begins with the line feed itself, which takes the place of the 1. Past
        // the column nothing is added.
        const int length = macrotext::CharacterCount(output);
        const int lastBreak = output.ReverseFind('\n');
        int n;
        if (output.IsEmpty()) n = width - 1;
        else if (lastBreak >= 0) n = width - macrotext::CharacterCount(output.Mid(lastBreak));
        else n = width - length - 1;
        if (n > 0) output += macrotext::FillText(' ', n);
        value.Empty();
        alreadyFormatted = 1;
        return true;
    }
    if (StartsWithKeyword(nameKey, fcReplace)) {
        // Works on the output written so far, not on what follows. In "x<ab><c>" open is 1 and
        // close is 4, so the old text is "ab"; the next ">" is at 7, and Mid(6, 1) gives "c".
        // nameText is used because it keeps the case.
        const int open = nameText.Find('<');
        const int close = open < 0 ? -1 : nameText.Find('>', open + 1);
        if (close < 0) return false;
        const tString oldText = nameText.Mid(open + 1, close - open - 1);
        // The search starts behind the second "<", and the test keeps that start within the text.
        // Without a second part the new text is empty, so the old text is just removed.
        const int next = close + 2 <= nameText.GetLength() ? nameText.Find('>', close + 2) : -1;
        const tString newText = next < 0 ? tString() : nameText.Mid(close + 2, next - close - 2);
        // An empty old text names nothing to replace, and the output is left alone.
        if (!oldText.IsEmpty()) output = output.Replace(oldText.GetString(), newText.GetString());
        value.Empty();
        alreadyFormatted = 1;
        return true;
    }
    if (IsFieldCode(nameKey, fcUserName)) {
        const char* user = std::getenv("USER");
        value = user ? user : "";
        return true;
    }
    if (IsFieldCode(nameKey, fcComputerName)) {
        // The zeroed buffer and the size less one keep the name terminated even when it is too
        // long and is cut.
        char host[256] = {};
        value = gethostname(host, sizeof host - 1) == 0 ? tString(host) : tString();
        return true;
    }
    if (IsFieldCode(nameKey, fcProductVersion)) {
        value = "Corvane Fenwold";
        value.AppendFormat(", Version %s", "1.6");
        return true;
    }
    static const int kFolderCodes[] = {26, 27, 28, 29, 30, 31, 32, 33, 34};
    for (int code : kFolderCodes) {
        if (!IsFieldCode(nameKey, code)) continue;
        switch (code) {
        case 26: value = tOSDirectory::Home(); break;
        case 27: value = tOSDirectory::System(); break;
        case 28: value = tOSDirectory::Templates(); break;
        case 29: value = tOSDirectory::Projects(); break;
        case 30: value = tOSDirectory::CurrentProjectSubDir("Reports"); break;
        case 31: value = tOSDirectory::CurrentProject(); break;
        case 32: value = tOSDirectory::CurrentProjectSubDir("Checkin"); break;
        case 33: value = tOSDirectory::CurrentProjectSubDir(tOSFile::Join("Data Files", "Corvane Files")); break;
        default: value = tOSDirectory::CurrentProjectSubDir("Export"); break;
        }
        return true;
    }
    if (IsFieldCode(nameKey, fcCharacter)) {
        // The width is the code of the character: 65 writes "A". The sign is dropped, and the
        // remainder keeps the code within 0 to 255; code 0 writes nothing.
        const int code = std::abs(width) % 256;
        value.Empty();
        // The character of the Windows-1252 code page, written as UTF-8.
        if (code != 0) value = tString(win::AnsiFileToUtf8(std::string(1, static_cast<char>(code))));
        alreadyFormatted = 1;
        return true;
    }
    return false;
}

namespace {

struct tFixedName {
    long value;
    const char* text;
};

// An enumerated converter of the component whose items are only the ones its maker adds.
class tFixedNamesConverter : public tCOMEnumConverter<long> {
public:
    tFixedNamesConverter() { CreateComponent(); }
};

// The unit names in English whatever the language: a converter built for the one call with the
// items in their order (E_POINTER is raised when the component cannot be created).
template <std::size_t N>
bool FixedEnglishName(const tFixedName (&names)[N], long value, tString& text)
{
    tFixedNamesConverter converter;
    // The converter finds a name by its number and not by its place, so the tables can list the
    // numbers in another order than theirs.
    for (const tFixedName& name : names) converter.Add(name.value, tString(name.text));
    return converter.ToString(value, text);
}

}  // namespace

bool tMacroEngine::EvaluateSettingValue(const tString& qualifier, const tString& nameKey, tString& value, int,
                                        int, const tString& formatText)
{
    // The header qualifier ends here, found or not. The names of the project follow, with or
    // without its qualifier, and what they do not answer goes to the extensions. Unit and type
    // names return false at once for an argument they do not know, so the extensions are not asked
    // for those.
    if (IsFieldCode(qualifier, fcHeader)) {
        // A report header of the project configuration; nothing else answers this qualifier.
        KodrinClient* client = KodrinClient::InternalClient();
        tProjCfg* config = client ? client->ProjectConfig() : nullptr;
        if (!config) return false;
        return config->GetHeader(nameKey, value) != 0;
    }
    if (qualifier.IsEmpty() || IsFieldCode(qualifier, fcProject)) {
        // The first format element is the argument of the unit and type names. Format text from
        // Decompose ends in a colon whenever it is not empty, so no colon means that no argument
        // was given.
        const int colon = formatText.Find(':');
        const tString first = colon < 0 ? tString() : formatText.Mid(0, colon).Lower();
        const bool fullNames = HasFieldCode(formatText, fcFullNames);
        const bool english = HasFieldCode(formatText, fcEnglish);
        const tDisplaySettings* display = tDisplaySettings::Global();
        if (IsFieldCode(nameKey, fcUnitNames)) {
            if (colon < 0 || !display) return false;
            if (IsFieldCode(first, fcAngleUnits)) {
                const tAngleUnits units = display->AngleUnits();
                // Without the full-names option the abbreviation is written, with it the full name
                // as the converter gives it, and with "English" as well a name from the fixed
                // table. "English" alone changes nothing.
                if (!fullNames) return tDisplayAngleUnitsConverter().ToString(units, value);
                // The display numbers its angle units differently from the component. The full
                // names, fixed ones included, go by the component's numbers.
                const CORECVTLib::cvtAngleUnits com = tDisplaySettings::LumaricComAngleUnitsSwap(units);
                if (!english) return tAngleUnitsConverter().ToString(com, value);
                static const tFixedName kAngleNames[] = {{1, "Degrees"}, {2, "Grads"}, {3, "Mils"}};
                return FixedEnglishName(kAngleNames, static_cast<long>(com), value);
            }
            tLengthUnits units;
            if (IsFieldCode(first, fcCoordinateUnits)) units = display->CoordinateUnits();
            else if (IsFieldCode(first, fcElevationUnits) || IsFieldCode(first, fcHeightUnits)) units = display->HeightUnits();
            else if (IsFieldCode(first, fcDistanceUnits)) units = display->DistanceUnits();
            else return false;
            if (!fullNames) return tAbbreviatedLengthUnitsConverter().ToString(units, value);
            if (!english)
                return tLengthUnitsConverter().ToString(static_cast<CORECVTLib::cvtLengthUnits>(units), value);
            static const tFixedName kLengthNames[] = {
                {0, "Meters"},         {1, "International Feet"}, {2, "Inches"},        {3, "Yards"},
                {4, "Kilometers"},     {8, "Millimeters"},        {5, "International Miles"},
                {6, "Nautical Miles"}, {7, "US Survey Feet"},     {10, "Chains"},       {11, "Links"},
                {12, "Centimeters"},   {9, "Namibian Meters"}};
            return FixedEnglishName(kLengthNames, static_cast<long>(units), value);
        }
        if (IsFieldCode(nameKey, fcTypeNames)) {
            if (colon < 0 || !display) return false;
            if (IsFieldCode(first, fcDistanceUnits)) {
                const tDistanceTypes type = display->DistanceType();
                return fullNames ? tDistanceTypesConverter().ToString(type, value)
                                 : tAbbreviatedDistanceTypesConverter().ToString(type, value);
            }
            if (IsFieldCode(first, fcAzimuthType)) {
                const tAzimuthTypes type = aztGeodetic;
                return fullNames ? tAzimuthTypesConverter().ToString(type, value)
                                 : tAzimuthAbbreviatedTypeConverter().ToString(type, value);
            }
            return false;
        }
        if (IsFieldCode(nameKey, fcNextPointName)) {
            // Only the point table has automatic names; a format naming another table's caption
            // before its ":" is not answered.
            KodrinClient* client = KodrinClient::InternalClient();
            tTableQuery* tables = client ? client->TableQuery() : nullptr;
            tNameUtility* names = client ? client->NameUtility() : nullptr;
            if (!tables || !names) return false;
            const long pointTable = tables->PointTableID();
            const int tableEnd = formatText.Find(':');
            if (tableEnd >= 0) {
                // Only a known table other than the points is refused. A text that names no table
                // gives no positive id and does not stop the macro.
                const long named = tTableQuery::TableIDFromCaption(formatText.Mid(0, tableEnd));
                if (named > 0 && named != pointTable) return false;
            }
            value.Empty();
            return names->AutoName(static_cast<int>(pointTable), value) != 0;
        }
        if (IsFieldCode(nameKey, fcProjectionName)) {
            // Plane projections (13) have no name of their own.
            KodrinClient* client = KodrinClient::InternalClient();
            const tTolvarWorldTransformer* transformer = client && client->IsValid() ? client->Projection(-1) : nullptr;
            value.Empty();
            if (transformer) {
                const tTolvarGeoParameters p = transformer->GeoParameters();
                value = p.ProjectionID() == 13 ? tString(LoadStr(328)) : p.ProjectionName();
            }
            return true;
        }
        if (IsFieldCode(nameKey, fcDictionaryFile)) {
            value.Empty();
            tProjCfg::Get("Data Dictionary", "DDFName", value);
            return true;
        }
    }
    for (auto& extension : extensions_) {
        // Each extension gets an empty string of its own, so one that writes something and then
        // declines leaves value untouched.
        tString result;
        if (extension->Evaluate(qualifier, nameKey, result, formatText)) {
            value = result;
            return true;
        }
    }
    return false;
}

tString tMacroEngine::IncludeFileValue(const tString& fileName)
{
    // Failures come back as a message in place of the content, so the report shows which file
    // could not be included.
    struct stat st {};
    if (::stat(fileName.GetString(), &st) != 0) return MessageText(1086, fileName);
    // Only regular files: a FIFO or a device would block or never end.
    if (!S_ISREG(st.st_mode)) return MessageText(1085, fileName);
    std::FILE* f = std::fopen(fileName.GetString(), "rb");
    if (!f) return MessageText(1085, fileName);
    std::string content;
    char buffer[4096];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0)
        content.append(buffer, n);
    std::fclose(f);
    // Text mode: CR LF pairs become LF.
    std::string text;
    text.reserve(content.size());
    // Only a CR directly before an LF is left out. One on its own stays, also as the last byte of
    // the file.
    for (size_t i = 0; i < content.size(); ++i)
        if (!(content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n')) text += content[i];
    return tString(text);
}

tString tMacroEngine::EnvironmentValue(const tString& name)
{
    // Names match exactly first, then without regard to case, as the names of the original platform do.
    if (const char* exact = std::getenv(name.GetString())) return tString(exact);
    // The caller passes the name in lower case, so a variable such as HOME is asked for as "home"
    // and is usually found here and not by std::getenv. The first entry that matches wins.
    for (char** e = environ; e && *e; ++e) {
        const char* entry = *e;
        const char* equals = std::strchr(entry, '=');
        if (!equals) continue;
        // The entry is split at its first "=", so a value may contain further ones.
        const tString key(entry, static_cast<int>(equals - entry));
        if (key.Lower() == name.Lower()) return tString(equals + 1);
    }
    return MessageText(1087, name);
}

tString tMacroEngine::ConfiguredValue(const tString& nameText)
{
    // Key and section match without regard to case; a file name keeps its case, as file names on
    // this platform depend on it.
    const tString nameKey = nameText;
    // Takes "key,section;source", where section and source may be missing. "a,b;c" gives key "a",
    // section "b" and source "c"; "a;c" gives no section, so "Macros" is used below.
    tString key = nameKey, section, source;
    const int comma = nameKey.Find(',');
    const int semicolon = nameKey.Find(';');
    if (comma >= 0) {
        key = nameKey.Mid(0, comma);
        const int after = nameKey.Find(';', comma + 1);
        if (after >= 0) {
            section = nameKey.Mid(comma + 1, after - comma - 1);
            source = nameKey.Mid(after + 1);
        } else {
            section = nameKey.Mid(comma + 1);
        }
    } else if (semicolon >= 0) {
        key = nameKey.Mid(0, semicolon);
        source = nameKey.Mid(semicolon + 1);
    }
    key = key.Lower();
    section = section.Lower();
    if (section.IsEmpty()) section = "Macros";
    // Without a source the system settings are meant, named by their own keyword so that the
    // choice below and the message can use it like one given in the macro.
    if (source.IsEmpty()) source = *FieldCodeKeyword(fcSystem, 1);

    tString result;
    bool found = false;
    if (IsFieldCode(source.Lower(), fcProject)) {
        // The project's options come first; its configuration is asked only when they do not have
        // the key.
        found = tProjOptns::Get(section, key, result) || tProjCfg::Get(section, key, result);
    } else if (IsFieldCode(source.Lower(), fcSystem)) {
        found = tAppConfig::Get(section, key, result) != 0;
    } else {
        tString file = source;
        // A source that is no keyword is taken as the name of a profile file. One that cannot be
        // resolved leaves found false and ends in the message.
        if (ExpandIncludeFileName(file)) {
            char buffer[1024] = {};
            // A default that consists of one control code shows a missing key: if the buffer holds
            // it after the call, nothing was read. An empty default could not be told from an
            // empty value.
            const char* missing = "\x01";
            GetPrivateProfileString(section.GetString(), key.GetString(), missing, buffer, sizeof buffer,
                                    file.GetString());
            if (std::strcmp(buffer, missing) != 0) {
                result = buffer;
                found = true;
            }
        }
    }
    // A key that is there with an empty value is an empty value; only a key not read is a message.
    if (!found) return MessageText(1089, key, section, source);
    return result;
}

namespace {

// The values of the project's coordinate system under the qualifiers of codes 6, 7, 3, 5 and 4:
// datum and ellipsoid, site calibration, names, project location and ground coordinates,
// projection. False when the qualifier or the name is none of these.
bool CoordinateSystemSectionValue(const tString& qualifier, const tString& nameKey, int decimals, tString& value)
{
    constexpr int kDatum = 6, kCalibration = 7, kNames = 3, kLocation = 5, kProjection = 4;
    int section = 0;
    // The first code that fits the qualifier chooses the section. With none of them section stays
    // 0 and the macro is not recognised.
    for (int code : {kDatum, kCalibration, 8, kNames, kLocation, kProjection})
        if (IsFieldCode(qualifier, code)) {
            section = code;
            break;
        }
    if (section == 0) return false;
    KodrinClient* client = KodrinClient::InternalClient();
    const tTolvarWorldTransformer* transformer = client && client->IsValid() ? client->Projection(-1) : nullptr;
    if (!transformer) return false;
    const tTolvarGeoParameters p = transformer->GeoParameters();
    // Written for a known name whose value this coordinate system does not have, so that the macro
    // is answered and its brackets do not stay in the text.
    const tString unavailable = MessageText(306);
    auto name = [&](int code) { return IsFieldCode(nameKey, code); };
    // kNullReal marks a missing value and must come through unchanged; with its sign turned it
    // would be taken for a number.
    auto negated = [](double v) { return v == kNullReal ? v : -v; };

    if (section == 8) {
        // The parameters the network adjustment stored for the datum transformation group.
        const tTransformationParameters parameters = tNetworkTransformation::TransformationParameters();
        value.Empty();
        if (!parameters.IsValid()) {
            value = unavailable;
            return true;
        }
        bool named = true;
        if (name(163) || name(164) || name(165)) {
            value = tConvert::PreciseAngle(parameters.Values[name(163) ? 0 : name(164) ? 1 : 2]);
        } else if (name(166) || name(167) || name(168) || name(169)) {
            // Codes 166 to 169 pick entries 3 to 6 of Values. Entries 3 and 4 are written as type
            // 151, entries 5 and 6 as type 150.
            const int k = name(166) ? 3 : name(167) ? 4 : name(168) ? 5 : 6;
            tRealConverterCopy real = CloneRealConverter(static_cast<tSurveyFieldTypes>(k <= 4 ? 151 : 150));
            if (real) real->ToString(parameters.Values[k], value);
        } else {
            named = false;
        }
        // When the site has a plane or a height adjustment, the stored parameters are not shown
        // and the text for unavailable takes their place. named keeps this from answering for an
        // unknown name.
        const tTolvarSiteAdjustmentParameters site = p.SiteAdjustmentParameters();
        if (named && (!site.IsNullPlaneAdjustment() || !site.IsNullHeightAdjustment())) value = unavailable;
        // An unknown name leaves the value empty: the macro is not recognised and its text stays.
        return !value.IsEmpty();
    }

    if (section == kDatum) {
        const int method = p.DatumMethodID();
        if (name(141)) {
            // Turns the method into a position in the list of names: 1 to 4 become 0 to 3, 5 stays
            // 5, and every other method takes entry 4.
            const int index = method >= 1 && method <= 4 ? method - 1 : method == 5 ? 5 : 4;
            const char* token = Token(LoadStr(553), index);
            value = token ? token : "";
            return true;
        }
        // Translations in 0 to 2, rotations in 3 to 5, scale in 6, all in the direction opposite
        // to the stored one. The seven-parameter method needs a real reversal through the
        // direction converter; the Molodensky method only turns the signs of its three
        // translations, and the rest stays null.
        double t[7] = {kNullReal, kNullReal, kNullReal, kNullReal, kNullReal, kNullReal, kNullReal};
        if (method == tTolvarGeoParameters::dmSevenParameter) {
            tSevenParameterDirectionConverter direction;
            direction.ForwardParameters(p.DatumTranslationX(), p.DatumTranslationY(), p.DatumTranslationZ(),
                                        p.DatumRotationX(), p.DatumRotationY(), p.DatumRotationZ(),
                                        p.DatumScaleFactor());
            direction.ReverseParameters(t[0], t[1], t[2], t[3], t[4], t[5], t[6]);
        } else if (method == tTolvarGeoParameters::dmMolodensky) {
            t[0] = negated(p.DatumTranslationX());
            t[1] = negated(p.DatumTranslationY());
            t[2] = negated(p.DatumTranslationZ());
        }
        const bool translated = method == tTolvarGeoParameters::dmMolodensky ||
                                method == tTolvarGeoParameters::dmSevenParameter;
        const bool sevenParameters = method == tTolvarGeoParameters::dmSevenParameter;
        // Stands first and is overwritten only if the method has the parameter, so a rotation
        // asked for under a three-parameter method is written as unavailable.
        value = unavailable;
        if (name(142) || name(143) || name(144)) {
            if (translated) value = tConvert::CoordinateDelta(t[name(142) ? 0 : name(143) ? 1 : 2]);
        } else if (name(145) || name(146) || name(147)) {
            if (sevenParameters) value = tConvert::PreciseAngle(t[name(145) ? 3 : name(146) ? 4 : 5]);
        } else if (name(148)) {
            // Written as the difference from 1 in millionths: a factor of 1.0000025 gives 2.5.
            // Null is passed through without the arithmetic.
            if (sevenParameters) value = tConvert::ProjectionScaleFactor(t[6] == kNullReal ? t[6] : (t[6] - 1.0) * 1000000.0);
        } else if (name(149)) {
            value = p.EllipsoidName();
        } else if (name(150)) {
            const tEllipsoid ellipsoid(p.EllipsoidSemiMajorAxis(), p.EllipsoidSemiMinorAxis(), eptSemiMinorAxis);
            tRealConverterCopy real = CloneRealConverter(static_cast<tSurveyFieldTypes>(68));
            if (real && decimals != -1)
                if (auto* component = dynamic_cast<tCOMRealConverterAbs*>(real->Component())) component->PutDecimalPlaces(decimals);
            // Clears the text for unavailable, which would otherwise stay if there is no
            // converter.
            value.Empty();
            if (real) real->ToString(ellipsoid.InverseFlattening(), value);
        } else if (name(151)) {
            value = tConvert::Length(p.EllipsoidSemiMajorAxis());
        } else {
            return false;
        }
        return true;
    }

    if (section == kCalibration) {
        const tTolvarSiteAdjustmentParameters site = p.SiteAdjustmentParameters();
        double slopeNorth = site.HeightUnitSlopeNorth(), slopeEast = site.HeightUnitSlopeEast();
        double shiftNorth = site.PlaneTranslationNorth(), shiftEast = site.PlaneTranslationEast();
        // Slopes and shifts go through the transformer's orientation before any of them is
        // written. The call takes the east part before the north part.
        transformer->OrientateDeltas(slopeEast, slopeNorth);
        transformer->OrientateDeltas(shiftEast, shiftNorth);
        value.Empty();
        if (name(152)) value = tConvert::Easting(site.HeightOriginEasting());
        else if (name(153)) value = tConvert::Northing(site.HeightOriginNorthing());
        else if (name(154)) value = tConvert::ElevationDelta(site.HeightHeightAboveOrigin());
        else if (name(155)) value = tConvert::PPM(slopeEast, 0);
        else if (name(156)) value = tConvert::PPM(slopeNorth, 0);
        else if (name(157)) value = tConvert::Easting(site.PlaneOriginEasting());
        else if (name(158)) value = tConvert::Northing(site.PlaneOriginNorthing());
        else if (name(159)) value = tConvert::CoordinateDelta(shiftEast);
        else if (name(160)) value = tConvert::CoordinateDelta(shiftNorth);
        else if (name(161)) value = tConvert::PreciseAngle(site.PlaneRotationAboutOrigin());
        else if (name(162)) value = tConvert::PreciseReal(site.PlaneScaleFactor());
        // Codes 152 to 156 belong to the height adjustment and 157 to 162 to the plane adjustment.
        // Values of an adjustment that is null are replaced by the text for unavailable, whatever
        // was formatted above.
        bool height = false, plane = false;
        for (int code = 152; code <= 156; ++code) height = height || name(code);
        for (int code = 157; code <= 162; ++code) plane = plane || name(code);
        if ((height && site.IsNullHeightAdjustment()) || (plane && site.IsNullPlaneAdjustment())) value = unavailable;
        // An unknown name matched nothing above and left the value empty, so the macro is not
        // recognised.
        return !value.IsEmpty();
    }

    if (section == kNames) {
        if (name(110)) value = p.SiteName();
        else if (name(111)) value = p.CoordinateSystemName() + (p.IsUsingGroundCoordinates() ? tString(LoadStr(59471)) : tString());
        else if (name(112)) value = p.ZoneName();
        else if (name(113)) value = p.DatumName();
        else if (name(114)) value = p.GeoidName();
        else return false;
        // The name is known but the coordinate system has none, so a message is written in place
        // of an empty text.
        if (value.IsEmpty()) value = MessageText(307);
        return true;
    }

    if (section == kLocation) {
        // Overwritten only when a site location is set, for codes 135 to 137, or ground
        // coordinates are in use, for 138 to 140.
        value = unavailable;
        const bool site = p.HasSiteLocation(), ground = p.IsUsingGroundCoordinates();
        if (name(135)) { if (site) value = tConvert::Latitude(p.SiteLocationLatitude()); }
        else if (name(136)) { if (site) value = tConvert::Longitude(p.SiteLocationLongitude()); }
        else if (name(137)) { if (site) value = tConvert::Height(p.SiteLocationHeight()); }
        else if (name(138)) { if (ground) value = tConvert::ProjectionScaleFactor(p.GroundCoordinatesScaleFactor()); }
        else if (name(139)) { if (ground) value = tConvert::CoordinateDelta(p.GroundCoordinatesFalseEastingOffset()); }
        else if (name(140)) { if (ground) value = tConvert::CoordinateDelta(p.GroundCoordinatesFalseNorthingOffset()); }
        else return false;
        return true;
    }

    // The projection.
    const int id = p.ProjectionID();
    // Tells whether the projection is one of those that have the parameter asked for. For the
    // others the name is still recognised and the text for unavailable stays.
    auto among = [id](std::initializer_list<int> ids) {
        for (int i : ids)
            if (i == id) return true;
        return false;
    };
    // Codes 119 and 125 read the same azimuth, the first for projections 9 and 18 and the second
    // for 10 and 19, so at most one of the two shows a number.
    value = unavailable;
    if (name(115)) value = p.ProjectionName();
    else if (name(116)) { if (id != 26) value = tConvert::CoordinateDelta(p.ProjectionFalseNorthing()); }
    else if (name(117)) { if (id != 26) value = tConvert::CoordinateDelta(p.ProjectionFalseEasting()); }
    else if (name(118)) { if (!among({1, 5, 26})) value = tConvert::PreciseReal(p.ProjectionScaleFactor()); }
    else if (name(119)) { if (among({9, 18})) value = tConvert::PreciseAngle(p.ObliqueMercatorAngleAzimuth()); }
    else if (name(125)) { if (among({10, 19})) value = tConvert::PreciseAngle(p.ObliqueMercatorAngleAzimuth()); }
    else if (name(120)) { if (id == 13) value = tConvert::Height(p.ProjectionCentralHeightAboveEllipsoid()); }
    else if (name(121)) { if (id == 13) value = tConvert::Height(p.ProjectionCentralHeightAboveGeoid()); }
    else if (name(122)) { if (id == 13) value = tConvert::Angle(p.ProjectionRotationAboutOrigin()); }
    else if (name(123)) { if (id != 26) value = tConvert::Latitude(p.ProjectionCentralLatitude()); }
    else if (name(124)) { if (id != 26) value = tConvert::Longitude(p.ProjectionCentralLongitude()); }
    else if (name(126)) { if (id == 3) value = tConvert::Longitude(p.ProjectionFerroConstant()); }
    else if (name(127)) { if (among({1, 5})) value = tConvert::Latitude(p.ProjectionParallel1()); }
    else if (name(128)) { if (among({1, 5})) value = tConvert::Latitude(p.ProjectionParallel2()); }
    else if (name(129)) { if (among({11, 17})) value = tConvert::Latitude(p.ProjectionPoint1Latitude()); }
    else if (name(130)) { if (among({11, 17})) value = tConvert::Longitude(p.ProjectionPoint1Longitude()); }
    else if (name(131)) { if (among({11, 17})) value = tConvert::Latitude(p.ProjectionPoint2Latitude()); }
    else if (name(132)) { if (among({11, 17})) value = tConvert::Longitude(p.ProjectionPoint2Longitude()); }
    else if (name(133)) { if (id == 26) value = p.ProjectionProjectionGridDesc(); }
    else if (name(134)) {
        value = p.ProjectionShiftGridDesc();
        if (value.IsEmpty()) value = MessageText(1012);
    }
    else return false;
    return true;
}

}  // namespace

bool tMacroEngine::EvaluateSpecialValue(const tString& qualifier, const tString& nameKey, const tString& nameText,
                                        tString& value, int width, int decimals, const tString&, int& alreadyFormatted,
                                        int mode)
{
    // Special values exist only under a qualifier, so a plain name ends here.
    if (qualifier.IsEmpty()) return false;
    // Takes the text behind the qualifier and its dot in its own case: for "abc.Data.txt" the
    // qualifier has 3 characters and Mid(4) gives "Data.txt". File names and literals need this,
    // where nameKey is lowered.
    const tString afterQualifier = nameText.Mid(qualifier.GetLength() + 1);
    if (IsFieldCode(qualifier, fcInclude) || IsFieldCode(qualifier, fcEnvironment) ||
        IsFieldCode(qualifier, fcConfigured)) {
        // Values of records expanded as templates never read files, variables or settings.
        if (valueExpansion_) return false;
        if (IsFieldCode(qualifier, fcInclude)) {
            tString file = afterQualifier;
            if (!ExpandIncludeFileName(file)) return false;
            value = IncludeFileValue(file);
        } else if (IsFieldCode(qualifier, fcEnvironment)) {
            alreadyFormatted = 0;
            value = EnvironmentValue(nameKey);
        } else {
            value = ConfiguredValue(afterQualifier.Strip(tString::StripBoth, " ", true));
        }
        return true;
    }
    if (IsFieldCode(qualifier, fcLiteral)) {
        value = afterQualifier;
        return true;
    }
    if (IsFieldCode(qualifier, fcRead)) {
        // Read macros are answered in mode 2 only. A template meant for InterpretTemplate must
        // therefore have been scanned in that mode, otherwise these macros are recorded as plain
        // text and have to match the input literally.
        if (mode != 2) return false;
        const int w = width < 1 ? 1 : width;
        alreadyFormatted = 1;
        if (IsFieldCode(nameKey, fcBlanks)) value = macrotext::FillText(' ', w);
        else if (IsFieldCode(nameKey, fcWord)) value = macrotext::FillText('#', w);
        else if (IsFieldCode(nameKey, fcLines)) value = macrotext::FillText('\n', w);
        else if (IsFieldCode(nameKey, fcPrintable)) value = macrotext::FillText('?', w);
        else if (IsFieldCode(nameKey, fcColumn) || IsFieldCode(nameKey, fcFind)) value = "..";
        else {
            value.Empty();
            // An unknown read macro is not recognised, so alreadyFormatted has no effect then.
            return false;
        }
        return true;
    }
    return CoordinateSystemSectionValue(qualifier, nameKey, decimals, value);
}

// ---------------------------------------------------------------------------------------------
// Formatting

tString tMacroEngine::UserDecimalSeparator()
{
    // Asks the library's converter for plain doubles, so the separator follows the converters'
    // settings. A point is used when there is no such converter or it names none.
    const tTypedConverterBase<double>* c = tTypeConversionLibrary::GetLibrary()->RealValueCvtr(sftDouble);
    tCOMConverterAbs<double>* inner = c ? c->Component() : nullptr;
    auto* real = inner ? static_cast<tCOMRealConverterAbs*>(inner->IsKindOf(kCvtRealConverterAbs)) : nullptr;
    tString separator = real ? real->GetDecimalSeparator() : tString();
    return separator.IsEmpty() ? tString(".") : separator;
}

tString tMacroEngine::FormatValue(const void* value, tSurveyFieldTypes type, int, int decimals,
                                  const tString& formatText, tMacroCustomization* customisation)
{
    // value must point at the storage that belongs to type: a double for the times and reals, a
    // 32-bit integer, a short, a byte, a bool or a tString. Nothing checks this, so the address
    // and the type have to come from the same place.
    if (type == sftGPSTime || type == sftFeatureDate || type == sftFeatureTime) {
        const double v = *static_cast<const double*>(value);
        tDatePatternConverter date(type);
        if (!date) return tConvert::Double(type, v);
        tString text;
        if (type == sftGPSTime) {
            const tGPSTime time(v);
            // The runs of n for second fractions are replaced by digits before the mask becomes
            // the date pattern. A null time passes kNullReal and leaves the mask unchanged.
            tString mask;
            if (Delimited(formatText, mask))
                date.UsePattern(macrotext::ExpandSecondFractions(mask, time.IsNull() ? kNullReal : time.Time().Seconds()));
            date->GPSTimeToString(time, text, formatText);
            return text;
        }
        // These two types have fixed patterns; a mask in the format is not looked at.
        date.UsePattern(type == sftFeatureDate ? "dd-MM-yyyy" : "HH:mm:ss");
        date->ToString(v, text);
        return text;
    }
    if (IsDouble(type)) {
        double v = *static_cast<const double*>(value);
        // Null is tested before the sign is turned, because kNullReal with the other sign would no
        // longer be recognised as null in the next line.
        if (v != kNullReal && NegatesWithFormat(type, formatText)) v = -v;
        // The caller's text for null goes out as given, without converter or punctuation.
        if (customisation && customisation->Null() && v == kNullReal) return *customisation->Null();
        // The separator is left out only with a known number of decimals, since ParseValueText
        // puts it back by counting digits from the end: 12.34 with 2 decimals is written as
        // "1234".
        const bool removeSeparator = HasFieldCode(formatText, fcNoDecimalPoint) && decimals > 0 && v != kNullReal;
        tString text;
        if (auto cvtr = PrepareRealConverter(type, decimals, formatText, showUnits1_, showUnits2_))
            cvtr->ToString(v, text);
        tString separator;
        // The conversion comes before the removal, so the separator to look for is the point
        // afterwards and the user's own one otherwise.
        if ((customisation && customisation->IsStandardPunctuation()) || HasFieldCode(formatText, fcPunctuate)) {
            text = tConvert::UserToStandardPunctuation(text);
            separator = ".";
        } else {
            separator = UserDecimalSeparator();
        }
        if (removeSeparator) text = text.ReplaceFirst(separator.GetString(), "");
        return text;
    }
    if (IsLong(type)) return tConvert::Long(type, static_cast<long>(*static_cast<const std::int32_t*>(value)));
    if (IsShort(type)) return tConvert::Short(type, *static_cast<const short*>(value));
    if (IsByte(type)) return tConvert::Byte(type, *static_cast<const signed char*>(value));
    if (IsBoolean(type)) return tConvert::Boolean(type, *static_cast<const bool*>(value));
    if (IsString(type)) return tConvert::String(type, *static_cast<const tString*>(value));
    return kErrorValue;
}

tString tMacroEngine::FormatPacketField(const tSurveyPacket& packet, int field, int width, int decimals,
                                        const tString& formatText, tMacroCustomization* customisation)
{
    // Reals and strings are read here and go on to FormatValue with all the options. Whole numbers
    // and booleans are converted straight from the packet, so decimals and format text have no
    // effect on them at this stage.
    const tSurveyFieldTypes type = packet.SurveyFieldType(field);
    if (IsDouble(type)) {
        double v = kNullReal;
        packet.GetField(field, v);
        return FormatValue(&v, type, width, decimals, formatText, customisation);
    }
    if (IsLong(type) || IsShort(type) || IsByte(type) || IsBoolean(type))
        return tConvert::PacketField(const_cast<tSurveyPacket&>(packet), field);
    if (IsString(type)) {
        tString v;
        packet.GetField(field, v);
        return FormatValue(&v, type, width, decimals, formatText, customisation);
    }
    return kErrorValue;
}

tString tMacroEngine::NestedExpansion(const tString& text, const tSurveyPacket* packet,
                                      tMacroCustomization* customisation)
{
    // The value is data, often from another's file: it is expanded without file, environment or
    // settings values, and the outer expansion's rows and attributes survive it.
    ExpansionState saved = std::move(state_);
    // While this is above 0, EvaluateSpecialValue refuses the include, environment and configured
    // qualifiers. It is lowered straight after the call, so that the outer template can use them
    // again.
    ++valueExpansion_;
    tString result = ExpandTemplate(text, packet, 0, nullptr, customisation);
    --valueExpansion_;
    state_ = std::move(saved);
    return result;
}

tString tMacroEngine::SummaryExpansion(const tString& text, const tSurveyPacket* packet,
                                       tMacroCustomization* customisation)
{
    constexpr int kSummaryNestingLimit = 8;
    // Stops summaries that lead to one another without end; at the limit the result is empty.
    if (depth_ >= kSummaryNestingLimit) return tString();
    ExpansionState saved = std::move(state_);
    // The inner expansion counts both on. They are put back because a summary is only a part of
    // the outer text, whose numbering must not jump.
    const int substitutions = substitutionCounter_, lines = lineCounter_;
    tString result = ExpandTemplate(text, packet, 0, nullptr, customisation);
    substitutionCounter_ = substitutions;
    lineCounter_ = lines;
    state_ = std::move(saved);
    return result;
}

void tMacroEngine::FormatOutput(tString& text, int width, int decimals, const tString& formatText, char pad,
                                const tSurveyPacket* packet, tMacroCustomization* customisation)
{
    FormatOutputMacro(text, width, decimals, formatText, pad, packet, customisation, false);
}

void tMacroEngine::FormatOutputMacro(tString& text, int width, int, const tString& formatText, char pad,
                                     const tSurveyPacket* packet, tMacroCustomization* customisation,
                                     bool htmlReady)
{
    const int absWidth = std::abs(width);
    // The sign of the width chooses the side: 6 writes "42" with four blanks before it, -6 with
    // four after it. Width 0 leaves the text alone, its outer blanks too. A longer text is not cut
    // here; only the fixed-width option does that.
    if (width != 0) text = PadToWidth(Trimmed(text), absWidth, width > 0 ? 1 : 0, pad);

    // Lower case and no blanks, so that elements can be compared with the keywords. They are
    // applied from left to right, each to the result of the one before.
    const tString format = formatText.Lower().Replace(" ", "");
    int start = 0;
    const int length = format.GetLength();
    while (start < length) {
        int end;
        tString element;
        // An element that starts with "<" may hold colons, as a time mask does. It ends at the
        // first ":" after its ">": in "<hh:mm>:upper:" that is position 7 and not 3.
        if (format[start] == '<') {
            const int close = format.Find('>', start);
            if (close < 0) break;
            end = format.Find(':', close);
            if (end < 0) break;
            element = format.Mid(start, end - start);
        } else {
            end = format.Find(':', start);
            if (end < 0) break;
            element = format.Mid(start, end - start);
        }
        // Set before the element is applied, so the loop moves on past unknown elements too; those
        // are ignored.
        start = end + 1;

        if (IsFieldCode(element, fcLower)) {
            text = text.Lower();
        } else if (IsFieldCode(element, fcUpper)) {
            text = text.Upper();
        } else if (IsFieldCode(element, fcRightJustify) || IsFieldCode(element, fcLeftJustify) || IsFieldCode(element, fcCentre)) {
            const int mode = IsFieldCode(element, fcRightJustify) ? 1 : IsFieldCode(element, fcLeftJustify) ? 0 : 2;
            // The text may have been padded at the top already. Trimming takes those blanks off,
            // so that it can be set anew on the side asked for.
            text = PadToWidth(Trimmed(text), absWidth, mode, pad);
        } else if (IsFieldCode(element, fcInteger) || IsFieldCode(element, fcFraction)) {
            // With a point as separator "12.50" gives "12" for the integer option and "50" for the
            // fraction option. A text without separator stays whole for both.
            const tString separator = UserDecimalSeparator();
            const int at = text.Find(separator.GetString());
            if (at >= 0)
                text = IsFieldCode(element, fcInteger) ? text.Mid(0, at) : text.Mid(at + separator.GetLength());
        } else if (StartsWithKeyword(element, fcAlign)) {
            // Makes the parts before and after the separator equally wide and puts a gap in the
            // separator's place, so that values centred under each other line up. "12.5" becomes
            // "12", one blank and "5" with a blank after it.
            const tString separator = UserDecimalSeparator();
            const tString trimmed = Trimmed(text);
            const int at = trimmed.Find(separator.GetString());
            // A text without separator is all integer part.
            tString whole = at >= 0 ? trimmed.Mid(0, at) : trimmed;
            tString fraction = at >= 0 ? trimmed.Mid(at + separator.GetLength()) : tString();
            const int wholeLength = macrotext::CharacterCount(whole);
            const int fractionLength = macrotext::CharacterCount(fraction);
            if (wholeLength < fractionLength) whole = PadToWidth(whole, fractionLength, 1, ' ');
            else fraction = PadToWidth(fraction, wholeLength, 0, ' ');
            tString gap;
            int n = 1;
            if (Delimited(element, gap)) {
                // The number in "<" and ">" sets the gap, its sign ignored. Zero, or more than
                // 1000, counts as 1.
                n = std::abs(static_cast<int>(tConvert::Long(gap)));
                if (n == 0 || n > 1000) n = 1;
            }
            text = whole + macrotext::FillText(' ', n) + fraction;
        } else if (IsFieldCode(element, fcExpand)) {
            // Only a value of the outer expansion is expanded as a template. The nested one runs
            // at a greater depth, so the option has no effect inside it and data cannot lead to
            // endless expansion.
            if (depth_ == 1) text = NestedExpansion(text, packet, customisation);
        } else if (IsFieldCode(element, fcPunctuate)) {
            text = tConvert::UserToStandardPunctuation(text);
        } else if (IsFieldCode(element, fcFixedWidth)) {
            // The one option that cuts. A positive width keeps the first characters and a negative
            // one the last: "abcdef" gives "abcd" with 4 and "cdef" with -4. Shorter texts are
            // padded on the same side as above.
            if (width > 0) text = PadToWidth(macrotext::FirstCharacters(Trimmed(text), width), width, 1, pad);
            else if (width < 0) text = PadToWidth(macrotext::LastCharacters(Trimmed(text), absWidth), absWidth, 0, pad);
        }
    }

    // Comes last, so that widths and options count the characters of the value and not those of
    // the HTML made from it.
    if (html_ && !htmlReady) text = MakePlainText(text.GetString());
}

// ---------------------------------------------------------------------------------------------
// The attribute and repeat passes

void tMacroEngine::ClearRepeatRows()
{
    // Rows, placeholders and cursor refer to one another, so they are cleared together.
    state_.rowSets = std::make_unique<RowSets>();
    state_.placeholders.clear();
    state_.placeholderCursor = 0;
}

void tMacroEngine::AddRow(const tSurveyPacket& row)
{
    // Rows are grouped under the table id found from the caption. It must be the number the
    // placeholders carry, since CurrentRow looks the set up by that.
    const long table = row.Definition() ? tTableQuery::TableIDFromCaption(row.Definition()->Caption()) : 0;
    if (!state_.rowSets) state_.rowSets = std::make_unique<RowSets>();
    std::int32_t id = 0;
    row.GetField(0, id);
    RowSet* set = state_.rowSets->Find(table);
    if (!set) set = &state_.rowSets->Insert(table, RowSet());
    // A sub-record is kept once, however many placeholders of its table a line holds.
    for (const tSurveyPacket& held : set->rows) {
        std::int32_t heldId = 0;
        held.GetField(0, heldId);
        if (heldId == id) return;
    }
    set->rows.push_back(row);
}

bool tMacroEngine::ResetRows()
{
    // Always true, even without row sets, so that ExpandRepeats makes at least one copy and the
    // text does not vanish.
    if (state_.rowSets) state_.rowSets->ForEach([](long, RowSet& set) { set.cursor = 0; });
    return true;
}

bool tMacroEngine::AdvanceRows()
{
    // Counts like a mileage counter: the first set moves fastest, and one that runs over goes back
    // to 0 and passes the step on. Sets of 2 and 3 rows give the cursors 0,0 1,0 0,1 1,1 0,2 1,2,
    // six combinations. When every set has run over, the answer is false.
    bool advanced = false;
    if (state_.rowSets)
        state_.rowSets->ForEach([&](long, RowSet& set) {
            // ForEach goes on to the remaining sets, and they must stay where they are once one
            // has moved.
            if (advanced) return;
            if (++set.cursor < static_cast<int>(set.rows.size())) {
                advanced = true;
                return;
            }
            set.cursor = 0;
        });
    return advanced;
}

const tSurveyPacket* tMacroEngine::CurrentRow(long table) const
{
    // Null for an unknown table or a cursor outside the rows. The pointer leads into the vector,
    // so it must not be kept across an AddRow, which may move the rows.
    const RowSet* set = state_.rowSets ? state_.rowSets->Find(table) : nullptr;
    if (!set || set->cursor < 0 || set->cursor >= static_cast<int>(set->rows.size())) return nullptr;
    return &set->rows[static_cast<size_t>(set->cursor)];
}

bool tMacroEngine::ResetPlaceholders()
{
    state_.placeholderCursor = 0;
    return true;
}

bool tMacroEngine::AdvancePlaceholder()
{
    ++state_.placeholderCursor;
    return state_.placeholderCursor < state_.placeholders.size();
}

tMacroEngine::Placeholder tMacroEngine::NextPlaceholder() const
{
    // Does not move on; that is left to AdvancePlaceholder. Past the end an entry with index -1 is
    // returned, for which ExpandRepeats writes nothing.
    if (state_.placeholderCursor < state_.placeholders.size()) return state_.placeholders[state_.placeholderCursor];
    Placeholder none;
    none.table = -1;
    none.fieldIndex = -1;
    return none;
}

void tMacroEngine::AddPlaceholder(long table, long fieldIndex, int width, int decimals, const tString& formatText,
                                  char pad)
{
    state_.placeholders.push_back(Placeholder{table, fieldIndex, width, decimals, formatText, pad});
    state_.repeat = true;
}

void tMacroEngine::ExpandAttributes(tString& text, tMacroCustomization*)
{
    // The point has no attributes: the text stays as a single copy and only the marker goes.
    if (state_.attributePackets.empty()) {
        text = text.Replace(tString(kAttributeMarker, 1).GetString(), "");
        return;
    }
    tString result;
    const tString marker(kAttributeMarker, 1);
    // The whole text is copied once for every attribute field, with the line in the marker's
    // place. Fields 0 and 1 are left out, so two packets of 4 columns each make 4 copies.
    for (const tSurveyPacket& packet : state_.attributePackets) {
        const int count = packet.Definition() ? packet.Definition()->ColumnCount() : 0;
        for (int field = 2; field < count; ++field) {
            const tString line = packet.Caption() + ", " + packet.Caption(field) + ", " +
                                 FormatPacketField(packet, field, -1, packet.ColumnTypeInfo(field).decimalPlaces,
                                                   tString(), nullptr);
            // Attribute texts are data: a repeat marker in one would make ExpandRepeats use up a
            // placeholder that belongs to another place.
            result += text.Replace(marker.GetString(), WithoutMarkers(line).GetString());
        }
    }
    text = result;
}

void tMacroEngine::ExpandRepeats(tString& text, const tSurveyPacket* packet, tMacroCustomization* customisation)
{
    tString result;
    // One copy of the text per combination of sub-records.
    for (bool more = ResetRows(); more; more = AdvanceRows()) {
        // The markers stand in the same order in each copy, so every combination starts again from
        // the first placeholder.
        ResetPlaceholders();
        for (int i = 0; i < text.GetLength(); ++i) {
            const char c = text[i];
            if (c == 0) continue;
            if (c != kRepeatMarker) {
                result += c;
                continue;
            }
            // One placeholder is used up for each marker, also when there is no row for it and
            // nothing is written, or the markers after it would get the wrong fields.
            const Placeholder p = NextPlaceholder();
            const tSurveyPacket* row = p.fieldIndex >= 0 ? CurrentRow(p.table) : nullptr;
            if (row) {
                // The scan wrote only the marker and did not format it, so the width and options
                // of the macro are applied to each row's value here.
                tString value = FormatPacketField(*row, static_cast<int>(p.fieldIndex), p.width, p.decimals,
                                                  p.formatText, customisation);
                FormatOutput(value, p.width, p.decimals, p.formatText, p.pad, packet, customisation);
                result += WithoutMarkers(value);
            }
            // With attribute lines the placeholders come round again for each of them.
            if (!AdvancePlaceholder() && state_.attributes) ResetPlaceholders();
        }
    }
    text = result;
}

// ---------------------------------------------------------------------------------------------
// Reading input text

bool tMacroEngine::ReadValueText(tMacroInterpretationSource& source, tString& text, const tMacroParseInformation& info,
                                 int item, int width, const tString& formatText)
{
    // A format with "=" is a constant, and nothing is read from the input. For "=5:" the position
    // is 0 and Mid(1, 1) gives "5", without the closing colon. All that follows the first "="
    // belongs to the value.
    const int equals = formatText.Find('=');
    if (equals >= 0) {
        text = formatText.Mid(equals + 1, formatText.GetLength() - equals - 2);
        return true;
    }
    const int position = info.ItemPosition(item);
    // Only a positive width reads a fixed number of characters. The value may have been padded
    // when it was written, so the blanks around it are dropped.
    if (width > 0) {
        if (!source.ReadCount(text, width)) {
            source.SetError(MessageText(1084), position, 1);
            return false;
        }
        text = Trimmed(text);
        return true;
    }
    // Without a width the value reaches up to the plain text that follows in the template. If
    // another macro follows, or nothing, it takes the rest of the line.
    const bool literalFollows = item + 1 < info.ItemCount() && info.ItemKind(item + 1) == 0;
    if (literalFollows) {
        int lineBreaks = 0;
        const tString literal = info.ItemText(item + 1, lineBreaks);
        // The literal itself has to stay unread, because InterpretTemplate compares it with the
        // input as the next item.
        if (!source.ReadTo(literal, text)) {
            source.SetError(MessageText(1083), position, 1);
            return false;
        }
        return true;
    }
    // The rest of the line. It is fetched like every other read, so that a value read after a
    // discarded line comes from the next line and not from the stale one.
    if (!source.LineAvailable() && source.Cursor() == -1) {
        source.SetError(MessageText(1074), position, 1);
        return false;
    }
    // Line feeds at the end belong to the line and not to the value.
    text = source.CurrentLine().Mid(source.Cursor());
    macrotext::TrimTrailingRun(text, '\n');
    return true;
}

bool tMacroEngine::ParseValueText(const tString& input, double& value, tSurveyFieldTypes type, int, int decimals,
                                  const tString& formatText, tMacroCustomization* customisation)
{
    // The caller's text for null is compared first, before the input is changed, since it need not
    // look like a number at all.
    if (customisation && customisation->Null() && input == *customisation->Null()) {
        value = kNullReal;
        return true;
    }
    const bool standard =
        (customisation && customisation->IsStandardPunctuation()) || HasFieldCode(formatText, fcPunctuate);
    const tString separator = standard ? tString(".") : UserDecimalSeparator();
    tString text = input;
    // Puts back the separator that FormatValue left out. With 2 decimals "-5" loses its sign, is
    // filled up to "005" and becomes "-0.05". The filling goes on until one digit stands before
    // the separator; the sign is set aside because zeros in front of it would spoil the number.
    if (HasFieldCode(formatText, fcNoDecimalPoint) && decimals > 0) {
        tString sign;
        if (!text.IsEmpty() && (text[0] == '-' || text[0] == '+')) {
            sign = text.Mid(0, 1);
            text = text.Mid(1);
        }
        while (text.GetLength() <= decimals) text = "0" + text;
        text = sign + text.Mid(0, text.GetLength() - decimals) + separator + text.Mid(text.GetLength() - decimals);
    }
    // Done after the separator is back in, so that it is turned into the user's form along with
    // the rest; the converter reads that form.
    if (standard) text = tConvert::StandardToUserPunctuation(text);
    // Set up in the same way as for writing, so that the angle format, hemisphere signs and units
    // are those the value was written with.
    auto cvtr = PrepareRealConverter(type, decimals, formatText, showUnits1_, showUnits2_);
    if (!cvtr || !cvtr->FromString(text, value)) return false;
    if (NegatesWithFormat(type, formatText) && value != kNullReal) value = -value;
    return true;
}

bool tMacroEngine::StoreFieldText(const tString& text, tSurveyPacket& packet, int field, int width, int decimals,
                                  const tString& formatText, tMacroCustomization* customisation)
{
    // Reals and strings are set only after their text was converted, so a text that does not fit
    // leaves such a field as it was.
    const tSurveyFieldTypes type = packet.SurveyFieldType(field);
    if (IsDouble(type)) {
        double v = kNullReal;
        if (!ParseValueText(text, v, type, width, decimals, formatText, customisation)) return false;
        packet.SetField(field, v);
        return true;
    }
    if (IsLong(type) || IsShort(type) || IsByte(type) || IsBoolean(type))
        return tConvert::PacketField(text, packet, field) != 0;
    if (IsString(type)) {
        tString v;
        if (!tConvert::String(text, type, v)) return false;
        packet.SetField(field, v);
        return true;
    }
    return false;
}

int tMacroEngine::InterpretTemplate(tMacroInterpretationSource& source, tSurveyPacket* packet,
                                    tRequester& requester, const tMacroParseInformation& info,
                                    int matchOnly, tMacroCustomization* customisation)
{
    // Walks the recorded items along the input: plain text has to match, macros read values or
    // move on. Returns 1 when the walk reaches its end and 0 at the first error that stops it;
    // fields stored before that keep their values. With matchOnly the text is only compared, so
    // packet may be null.
    requester.Clear();
    if (packet) packet->ClearFieldTags();
    if (!matchOnly && !packet) return 0;

    const int count = info.ItemCount();
    for (int item = 0; item < count; ++item) {
        const int kind = info.ItemKind(item);
        const int position = info.ItemPosition(item);
        if (kind > 7) continue;
        if (kind == 0) {
            int lineBreaks = 0;
            const tString literal = info.ItemText(item, lineBreaks);
            for (int k = 0; k < literal.GetLength(); ++k) {
                char c = 0;
                // The input must give the very same characters. k is added to the position so that
                // the error points at the one that differs.
                if (!source.NextChar(c) || c != literal[k]) {
                    source.SetError(MessageText(1074), position + k, 1);
                    return 0;
                }
            }
            continue;
        }
        const tMacroParseInformation::tMacro& m = info.Macro(item);
        switch (kind) {
        case 1: {
            // With the no-store option, or when only matching, the value is still read, as the
            // input has to move on past it.
            const bool store = !matchOnly && !HasFieldCode(m.formatText, fcNoStore);
            // A field code has no column in the packet. Its value goes to the requester alone,
            // from which the last step can take coordinates.
            if (m.fieldIndex < 0) {
                if (!IsDouble(m.fieldType)) {
                    source.SetError(MessageText(1077), position, 0);
                    return 0;
                }
                tString text;
                if (!ReadValueText(source, text, info, item, m.width, m.formatText)) return 0;
                if (!store) break;
                double v = kNullReal;
                if (!ParseValueText(text, v, m.fieldType, m.width, m.decimals, m.formatText, customisation)) {
                    source.SetError(MessageText(1076, text), position, 1);
                    return 0;
                }
                requester.SetInfo(m.fieldType, v);
                source.CountValue();
                break;
            }
            tString text;
            if (!ReadValueText(source, text, info, item, m.width, m.formatText)) return 0;
            if (!store) break;
            const int field = static_cast<int>(m.fieldIndex);
            // Reached only when storing, so packet is not null here. Columns with flag 0x4 are not
            // written from a template, and the last step passes over them as well.
            if (field >= packet->FieldCount() || (packet->ColumnTypeInfo(field).flags & 0x4)) {
                source.SetError(MessageText(1075), position, 0);
                return 0;
            }
            if (!StoreFieldText(Trimmed(text), *packet, field, m.width, m.decimals, m.formatText, customisation)) {
                source.SetError(MessageText(1076, text), position, 1);
                return 0;
            }
            // Marks the field as read, so that the last step does not replace it with a value from
            // the requester.
            packet->FieldTag(field, 1);
            // Reals are passed on as well, so that the requester can use them for coordinates the
            // template did not give. The value is read back from the packet, as stored.
            if (IsDouble(packet->SurveyFieldType(field))) {
                double v = kNullReal;
                packet->GetField(field, v);
                requester.SetInfo(packet->SurveyFieldType(field), v);
            }
            source.CountValue();
            break;
        }
        case 2: {
            // Of the project macros only replace means something on reading. The others report an
            // error, but the walk goes on.
            if (!StartsWithKeyword(m.nameKey, fcReplace)) {
                source.SetError(MessageText(1077), position, 0);
                break;
            }
            const int open = m.nameText.Find('<');
            const int close = open < 0 ? -1 : m.nameText.Find('>', open + 1);
            if (close < 0) {
                source.SetError(MessageText(1081), position, 0);
                return 0;
            }
            const tString oldText = m.nameText.Mid(open + 1, close - open - 1);
            const int next = close + 2 <= m.nameText.GetLength() ? m.nameText.Find('>', close + 2) : -1;
            const tString newText = next < 0 ? tString() : m.nameText.Mid(close + 2, next - close - 2);
            // On reading, the replacement acts on the input still to come; on writing,
            // EvaluateProjectValue changes what is already in the output.
            if (!oldText.IsEmpty()) source.ReplaceInRest(oldText, newText);
            break;
        }
        case 5: {
            if (!IsFieldCode(m.qualifier, fcRead)) {
                source.SetError(MessageText(1077), position, 0);
                return 0;
            }
            const int w = m.width;
            // Gives back 0, the result for failure, so that the cases below can report and leave
            // in one statement.
            auto fail = [&](int atCursor) {
                source.SetError(MessageText(1078), position, atCursor);
                return 0;
            };
            char c = 0;
            if (IsFieldCode(m.nameKey, fcBlanks)) {
                // Without a width any number of blanks is passed over, even none, and the first
                // other character is put back for the next item. With a width exactly that many
                // blanks must come.
                if (w < 1) {
                    for (;;) {
                        if (!source.NextChar(c)) return fail(1);
                        if (c != ' ') {
                            source.UnreadChar();
                            break;
                        }
                    }
                } else {
                    for (int k = 0; k < w; ++k)
                        if (!source.NextChar(c) || c != ' ') return fail(1);
                }
            } else if (IsFieldCode(m.nameKey, fcWord)) {
                // Bytes from 0x80 up count as letters, so that words in UTF-8 are not broken. The
                // cast to unsigned is needed because std::isalnum is undefined for negative
                // values.
                auto wordChar = [](char ch, bool first) {
                    const unsigned char u = static_cast<unsigned char>(ch);
                    return std::isalnum(u) || ch == '.' || (first && (ch == '+' || ch == '-')) || u >= 0x80;
                };
                // Without a width the word may be empty: a first character that does not belong to
                // it is put back. A sign is accepted only at the beginning, and the end of the
                // input ends the word without an error.
                if (w < 1) {
                    if (!source.NextChar(c)) return fail(1);
                    if (wordChar(c, true)) {
                        for (;;) {
                            if (!source.NextChar(c)) break;
                            if (!wordChar(c, false)) {
                                source.UnreadChar();
                                break;
                            }
                        }
                    } else {
                        source.UnreadChar();
                    }
                } else {
                    for (int k = 0; k < w; ++k)
                        if (!source.NextChar(c) || !wordChar(c, true)) return fail(1);
                }
            } else if (IsFieldCode(m.nameKey, fcLines)) {
                // No width means one line. Whatever stands before each line feed is passed over.
                const int lines = w < 1 ? 1 : w;
                int seen = 0;
                while (seen < lines) {
                    if (!source.NextChar(c)) return fail(0);
                    if (c == '\n') ++seen;
                }
                // A plain text that follows and begins with a line feed has to find it in the
                // input, so the last one read is put back.
                if (item + 1 < count && info.ItemKind(item + 1) == 0) {
                    int lineBreaks = 0;
                    const tString next = info.ItemText(item + 1, lineBreaks);
                    if (!next.IsEmpty() && next[0] == '\n') source.UnreadChar();
                }
            } else if (IsFieldCode(m.nameKey, fcPrintable)) {
                auto printable = [](char ch) {
                    const unsigned char u = static_cast<unsigned char>(ch);
                    return std::isprint(u) || u >= 0x80;
                };
                // Without a width the run must be ended by another character, which is put back;
                // an input that stops before that is an error. With a width exactly that many must
                // come.
                if (w < 1) {
                    for (;;) {
                        if (!source.NextChar(c)) return fail(1);
                        if (!printable(c)) {
                            source.UnreadChar();
                            break;
                        }
                    }
                } else {
                    for (int k = 0; k < w; ++k)
                        if (!source.NextChar(c) || !printable(c)) return fail(1);
                }
            } else if (IsFieldCode(m.nameKey, fcColumn)) {
                // The width is the column to go to, so the macro is an error without one.
                if (w < 1 || !source.GoToColumn(w)) return fail(1);
            } else if (IsFieldCode(m.nameKey, fcFind)) {
                // The text to find is the format text as typed, in its own case, without the colon
                // that Decompose put at its end.
                tString wanted = m.formatText;
                macrotext::TrimTrailingRun(wanted, ':');
                if (wanted.IsEmpty()) {
                    source.SetError(MessageText(1080), position, 0);
                    break;
                }
                if (!source.SkipPast(wanted)) {
                    source.SetError(MessageText(1079, wanted), position, 1);
                    return 0;
                }
            } else {
                source.SetError(MessageText(1077), position, 0);
                return 0;
            }
            break;
        }
        default:
            // Settings, sub-records, the caller's values and attributes cannot be read. They
            // report an error without ending the walk.
            source.SetError(MessageText(1077), position, 0);
            break;
        }
    }

    // Every successful walk consumes its line, so that a caller reading until the end of the input
    // always moves on, also after a walk that read only rest-of-line values or nothing at all.
    if (source.Cursor() != -1) source.DiscardCurrentLine();

    if (!matchOnly && packet) {
        // Easting, northing and elevation that the template did not give are asked of the
        // requester, which has all the reals read above. Fields tagged as read and those with flag
        // 0x4 are left alone.
        static const tSurveyFieldTypes kDerived[] = {sftEasting, sftNorthing, sftElevation};
        const int columns = packet->Definition() ? packet->Definition()->ColumnCount() : 0;
        for (int field = 0; field < columns; ++field) {
            const tSurveyFieldTypes type = packet->SurveyFieldType(field);
            if ((packet->ColumnTypeInfo(field).flags & 0x4) || packet->FieldTag(field)) continue;
            for (tSurveyFieldTypes derived : kDerived) {
                if (type != derived) continue;
                double v = kNullReal;
                // A failed request sets the value back to null, whatever it may have written, so
                // the field does not keep an old coordinate.
                if (!requester.GetInfo(type, v, 1)) v = kNullReal;
                packet->SetField(field, v);
            }
        }
    }
    return 1;
}
