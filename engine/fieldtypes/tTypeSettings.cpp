/*
 * Builds one converter for each field type in a sorted table, registers them with the conversion
 * library, and later sets their formatting from the process-wide display settings. Constructing a
 * tTypeSettings fills the library and subscribes to system events; the formatting rules run only
 * when an event with code 4 or 6 makes the library apply them. The rules are chosen by field type
 * number, and each first checks that the converter's component is of the kind it needs, since
 * another converter may have been registered for that type. The display settings are shared
 * through tDisplaySettings::Global, which the constructor fills if empty and the destructor
 * clears.
 */
#include "engine/fieldtypes/tTypeSettings.h"

#include "engine/comconvert/tCOMAngleConverter.h"
#include "engine/comconvert/tCOMAreaConverter.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/comconvert/tCOMGradeConverter.h"
#include "engine/comconvert/tCOMLatLongConverter.h"
#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/comconvert/tCOMLongConverter.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/comconvert/tCOMStationingConverter.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tLumaricPublisher.h"
#include "engine/db/tdserver.h"
#include "engine/enumconvert/tEnumConverters.h"
#include "engine/fieldtypes/tCOMStringConverter.h"
#include "engine/fieldtypes/tSpecialTypeConverters.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/geodesy/tTolvarWorldTransformer.h"
#include "engine/units/tDisplaySettings.h"

#include <algorithm>
#include <iterator>

namespace {

// The order must stay ascending: CreateStandardConverter looks a type up here by binary search, so
// a number out of place could be missed and its type would get no converter. A new entry that no
// branch there names gets a length converter.
const int kStandardTypes[] = {
    1,   8,   9,   10,  25,  27,  28,  29,  30,  32,  33,  34,  50,  51,  60,  62,  63,  64,  65,  66,  68,
    69,  70,  71,  72,  73,  74,  75,  76,  77,  82,  83,  84,  85,  86,  87,  88,  89,  93,  97,  99,  100,
    101, 102, 103, 104, 105, 109, 110, 111, 112, 113, 114, 115, 116, 117, 118, 119, 120, 121, 122, 123, 124,
    125, 126, 127, 128, 129, 130, 131, 132, 133, 134, 135, 136, 137, 145, 146, 147, 148, 149, 150, 151, 152,
    153, 154, 155, 156, 157, 158, 159, 160, 161, 162, 163, 164, 165, 166, 167, 168, 169, 170, 171, 172, 176,
    190,
};
// Breaks the build when an entry is added or dropped without the count being changed too; the
// tests and the header speak of the same number.
static_assert(std::size(kStandardTypes) == 106);

bool TypeIn(int type, std::initializer_list<int> types)
{
    return std::find(types.begin(), types.end(), type) != types.end();
}

// The component made here is handed straight to the new converter; the caller gets the converter
// and must pass it on or delete it.
template <class C>
tTypeConverterBase* TypedReal(tSurveyFieldTypes type)
{
    return new tTypeConverter<double, C>(type, new C());
}

// The enumeration is taken from the return type of the component's AsValue for a text, so a new
// enumeration needs only its component class named here. The call stands inside decltype and is
// never run.
template <class C>
tTypeConverterBase* Enumerated(tSurveyFieldTypes type)
{
    using E = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<C&>().AsValue(tString()))>>;
    return new tEnumTypeConverter<E, C>(type, new C());
}

// Null means that the type is not an enumeration, and CreateStandardConverter then goes on to its
// other groups. Each number handled here must also be in kStandardTypes, or the search made before
// this call turns it away.
tTypeConverterBase* EnumeratedFor(tSurveyFieldTypes type)
{
    switch (static_cast<int>(type)) {
    case 1: return Enumerated<tBooleanConverter>(type);
    case 25: return Enumerated<tQualityConverter>(type);
    case 27: return Enumerated<tFieldTypeEnum27Converter>(type);
    case 28: return Enumerated<tFieldTypeEnum28Converter>(type);
    case 29: return Enumerated<tYesNoConverter>(type);
    case 30: return Enumerated<tFixedHeightsConverter>(type);
    case 32: return Enumerated<tFlowOutConverter>(type);
    case 33: return Enumerated<tLazyCoordinateConverter>(type);
    case 34: return Enumerated<tTerrObsDerivationConverter>(type);
    case 50: return Enumerated<tFieldType50Converter>(type);
    case 51: return Enumerated<tFieldMethodConverter>(type);
    case 62: return Enumerated<tFieldType62Converter>(type);
    case 63: return Enumerated<tFieldType63Converter>(type);
    case 64: return Enumerated<tAzimuthTypesConverter>(type);
    case 65: return Enumerated<tFieldType65Converter>(type);
    default: return nullptr;
    }
}

// ---- Display settings rules

void Grouping(tCOMRealConverterAbs* c, const tDisplaySettings& s)
{
    if (s.SeparateThousands())
        c->PutGroupingSize(3);
    else
        c->NoGroupingSeparator();
}

// With separation on, this leaves the component's grouping as it is, where Grouping would put a
// size of 3.
void NoGroupingUnlessSeparated(tCOMRealConverterAbs* c, const tDisplaySettings& s)
{
    if (!s.SeparateThousands())
        c->NoGroupingSeparator();
}

void DecimalsFrom(tCOMRealConverterAbs* c, const tDisplayOptions& option) { c->PutDecimalPlaces(option.Effective()); }

// An empty symbol is not passed on, so the component then keeps the one it has.
void DegreeSymbol(tCOMAngleConverterAbs* c)
{
    const tString symbol = tDisplaySettings::DegreeSymbol();
    if (!symbol.IsEmpty())
        c->PutDegreesSymbol(symbol);
}

// The degrees rule: (format code, decimal places) by the degrees format.
void DegreesRule(tCOMAngleConverterAbs* c, int degreesFormat, const int (&rule)[4][2])
{
    // A format outside 0 to 3 takes row 0, which keeps the index inside the table whatever the
    // settings hold.
    const int f = degreesFormat >= 0 && degreesFormat <= 3 ? degreesFormat : 0;
    c->PutAngleFormat(rule[f][0]);
    c->PutDecimalPlaces(rule[f][1]);
}

// Rows are indexed by the degrees format. Format 3 gives type 72 code 0 with 4 places; the finer
// table below gives type 100 the same code with 9 places.
const int kAngleDegreesRule[4][2] = {{2, 0}, {2, 1}, {1, 2}, {0, 4}};
const int kAzimuthDegreesRule[4][2] = {{2, 5}, {2, 5}, {1, 7}, {0, 9}};

// In degrees (0) the places come from the rule table and the angle option is ignored; for units 1
// and 2 they come from the option. The settings' numbers are not the component's: 0, 1 and 2
// become 1, 2 and 3. Any other value leaves units and places as they were.
void AngleUnits(tCOMAngleConverterAbs* c, const tDisplaySettings& s)
{
    switch (s.AngleUnits()) {
    case 1:
        DecimalsFrom(c, s.AngleOptions());
        c->PutAngleUnits(2);
        break;
    case 2:
        DecimalsFrom(c, s.AngleOptions());
        c->PutAngleUnits(3);
        break;
    case 0:
        c->PutAngleUnits(1);
        DegreesRule(c, s.DegreesFormat(), kAngleDegreesRule);
        break;
    default: break;
    }
}

// Null covers several cases alike: a null converter, one that does not convert doubles, one
// without a component, and a component that does not answer to the kind. Callers then skip their
// rule, so a foreign converter registered for a type is left untouched.
template <class K>
K* KindOf(tTypeConverterBase* converter, unsigned short kind)
{
    if (auto* typed = dynamic_cast<tTypedConverterBase<double>*>(converter))
        if (tCOMConverterAbs<double>* component = typed->Component())
            return dynamic_cast<K*>(component->IsKindOf(kind));
    return nullptr;
}

// Types 100 to 103 are the precise ones, with fixed decimal places instead of the option's: 9 for
// units 1, 5 for units 2, and the finer table for degrees. Type 89 gets neither the project's
// south setting nor the azimuth format; type 99 gets both but has ordinary precision.
void ApplyAzimuth(int t, tCOMAzimuthConverter* c, const tDisplaySettings& s)
{
    const bool precise = t >= 100 && t <= 103;
    if (t != 89) {
        // A failure while reading the project or setting the component is swallowed, so that the
        // units and decimal places below are still applied.
        try {
            c->PutSouthAzimuth(ProjectSouthAzimuth());
        } catch (...) {
        }
    }
    DegreeSymbol(c);
    c->PutTrailingZeros(-1);
    switch (s.AngleUnits()) {
    case 1:
        DecimalsFrom(c, s.AngleOptions());
        c->PutAngleUnits(2);
        // Must come after DecimalsFrom, which would otherwise overwrite the fixed places with the
        // option's.
        if (precise)
            c->PutDecimalPlaces(9);
        break;
    case 2:
        DecimalsFrom(c, s.AngleOptions());
        c->PutAngleUnits(3);
        if (precise)
            c->PutDecimalPlaces(5);
        break;
    case 0:
        c->PutAngleUnits(1);
        DegreesRule(c, s.DegreesFormat(), precise ? kAzimuthDegreesRule : kAngleDegreesRule);
        if (t != 89) {
            try {
                c->PutAzimuthFormat(s.AzimuthFormat() == 1);
            } catch (...) {
            }
        }
        break;
    default: break;
    }
}

// The first three settings hold for each length type; the branches then pick units and places by
// group. Types 165, 166 and 154 have both fixed, whatever the user chose, while 87 and 88 get
// places only and keep the component's units. A type matching no branch keeps both.
void ApplyLength(int t, tCOMLengthConverter* c, tDisplaySettings& s)
{
    Grouping(c, s);
    c->PutShowUnits(s.ShowUnits() != 0);
    c->PutTrailingZeros(-1);
    if (t == 165 || t == 166) {
        c->PutDecimalPlaces(1);
        c->PutUnits(8);
    } else if (TypeIn(t, {69, 70, 74}) || (t >= 156 && t <= 162)) {
        c->PutUnits(s.CoordinateUnits());
        DecimalsFrom(c, s.CoordinateOptions());
    } else if (TypeIn(t, {71, 75, 76, 120, 123})) {
        c->PutUnits(s.HeightUnits());
        DecimalsFrom(c, s.HeightOptions());
    } else if (t == 73 || (t >= 114 && t <= 117)) {
        DecimalsFrom(c, s.DistanceOptions());
        c->PutUnits(s.DistanceUnits());
    } else if (t == 87 || t == 88) {
        DecimalsFrom(c, s.FixedOptions(tDisplaySettings::kFixedOptionA));
    } else if (t == 150) {
        DecimalsFrom(c, s.FixedOptions(tDisplaySettings::kFixedOptionA));
        c->PutUnits(s.DistanceUnits());
    } else if (t == 154) {
        c->PutUnits(0);
        c->PutDecimalPlaces(3);
    } else if (t == 190) {
        DecimalsFrom(c, s.FixedOptions(tDisplaySettings::kFixedOptionG));
        c->PutUnits(s.DistanceUnits());
    }
}

// Only decimal places differ between these types. Types 152 and 153 have theirs fixed at 1 and 3;
// the others read an option, so that type 145, for instance, follows the length option.
void ApplyReal(int t, tCOMRealConverterAbs* c, tDisplaySettings& s)
{
    NoGroupingUnlessSeparated(c, s);
    c->PutTrailingZeros(-1);
    if (TypeIn(t, {97, 126, 127, 130, 131, 132, 151}))
        DecimalsFrom(c, s.FixedOptions(tDisplaySettings::kFixedOptionA));
    else if (t == 98)
        DecimalsFrom(c, s.FixedOptions(tDisplaySettings::kFixedOptionB));
    else if (t == 124)
        DecimalsFrom(c, s.FixedOptions(tDisplaySettings::kFixedOptionC));
    else if (t == 125)
        DecimalsFrom(c, s.FixedOptions(tDisplaySettings::kFixedOptionD));
    else if (t >= 133 && t <= 135)
        DecimalsFrom(c, s.FixedOptions(tDisplaySettings::kFixedOptionE));
    else if (t == 137)
        DecimalsFrom(c, s.FixedOptions(tDisplaySettings::kFixedOptionF));
    else if (t == 145)
        DecimalsFrom(c, s.LengthOptions());
    else if (t == 152)
        c->PutDecimalPlaces(1);
    else if (t == 153)
        c->PutDecimalPlaces(3);
}

void ApplyDateTime(int t, tCOMDateTimeConverter* c)
{
    // Loaded before the switch, so the patterns and format numbers chosen below are set on top of
    // the regional settings.
    c->LoadRegionalSettings(0x400);
    switch (t) {
    case 77:
        // Where a pattern is given, the standard format is set to -1; the other cases choose a
        // standard format by number and give no pattern.
        c->PutFormat("HH:mm:ss d MMM yyyy");
        c->PutStandardFormat(-1);
        break;
    case 85:
        c->PutFormat("hh:mm:ss");
        c->PutStandardFormat(-1);
        break;
    case 86:
        c->PutFormat("d MMM yyyy");
        c->PutStandardFormat(-1);
        break;
    case 82: c->PutStandardFormat(1); break;
    case 83:
    case 146: c->PutStandardFormat(0); break;
    case 84:
    case 147: c->PutStandardFormat(2); break;
    default: break;
    }
}

} // namespace

// Each step is tested before the next is used: no client, a client that is not valid or a missing
// projection all give false. ApplyAzimuth asks anew each time, so a changed coordinate system is
// picked up when the settings are next applied.
bool ProjectSouthAzimuth()
{
    KodrinClient* client = KodrinClient::InternalClient();
    const tTolvarWorldTransformer* projection = client && client->IsValid() ? client->TheProjection() : nullptr;
    return projection && projection->AziParameters().SouthAzimuth() != 0;
}

const int* tTypeSettings::StandardTypes(int& count)
{
    count = static_cast<int>(std::size(kStandardTypes));
    return kStandardTypes;
}

// The search comes first because the last line gives a length converter to whatever is left.
// Without it a type such as 98, which is not in the table, would get one instead of null. The
// caller owns the result.
tTypeConverterBase* tTypeSettings::CreateStandardConverter(tSurveyFieldTypes type)
{
    const int t = type;
    if (!std::binary_search(std::begin(kStandardTypes), std::end(kStandardTypes), t))
        return nullptr;
    if (tTypeConverterBase* e = EnumeratedFor(type))
        return e;
    if (TypeIn(t, {8, 9, 10, 60, 66}))
        return new tTypeConverter<long, tCOMLongConverter>(type, new tCOMLongConverter());
    if (TypeIn(t, {69, 160, 162}))
        return new tEastingTypeConverter(type, new tCOMLengthConverter());
    if (TypeIn(t, {70, 159, 161}))
        return new tNorthingTypeConverter(type, new tCOMLengthConverter());
    if (TypeIn(t, {89, 99, 100, 101, 102, 103}))
        return new tAzimuthTypeConverter(type, new tCOMAzimuthConverter());
    if (TypeIn(t, {72, 93, 128, 129, 148, 149, 163, 164, 167}))
        return TypedReal<tCOMAngleConverter>(type);
    if (t == 118 || t == 121)
        return TypedReal<tCOMLatitudeConverter>(type);
    if (t == 119 || t == 122)
        return TypedReal<tCOMLongitudeConverter>(type);
    if (t == 104 || t == 105)
        return TypedReal<tCOMGradeConverter>(type);
    if (t == 109)
        return TypedReal<tCOMAreaConverter>(type);
    if (t == 155)
        return TypedReal<tCOMStationingConverter>(type);
    if (TypeIn(t, {77, 82, 83, 84, 85, 86, 146, 147}))
        return TypedReal<tCOMDateTimeConverter>(type);
    if (t == 170)
        return new tPointNameTypeConverter(type, new tCOMStringConverter());
    if (TypeIn(t, {168, 169, 171, 172, 176}))
        return new tTypeConverter<tString, tCOMStringConverter>(type, new tCOMStringConverter());
    if (TypeIn(t, {68, 97, 124, 125, 126, 127, 130, 131, 132, 133, 134, 135, 136, 137, 145, 151, 152, 153})) {
        auto* real = new tCOMRealConverter();
        // Gives type 97 its 6 places from the start, as construction applies no display settings.
        // The next application replaces them with fixed option A.
        if (t == 97)
            real->PutDecimalPlaces(6);
        return new tTypeConverter<double, tCOMRealConverter>(type, real);
    }
    // Reached only by table entries that no branch above names, such as 71, 73 to 76, 110 to 117
    // and 190.
    return TypedReal<tCOMLengthConverter>(type);
}

// The display settings are installed first, so that they exist before any converter is made or an
// event arrives. The server is remembered only if subscribed to, and one created later is not
// noticed: it must exist before this object does.
tTypeSettings::tTypeSettings()
{
    if (!tDisplaySettings::Global())
        tDisplaySettings::Global(new tDisplaySettings);
    tTypeConversionLibrary* library = tTypeConversionLibrary::GetLibrary();
    // A converter whose component cannot be made is not registered; its type is then served by the
    // library's fallback, and the others are registered all the same.
    for (int t : kStandardTypes) {
        try {
            library->Register(CreateStandardConverter(static_cast<tSurveyFieldTypes>(t)));
        } catch (const _com_error&) {
        }
    }
    if (KodrinServer* server = KodrinServer::Server()) {
        server->SystemEventPublisher().Subscribe(this, &tTypeSettings::OnSystemEvent);
        m_server = server;
    }
}

tTypeSettings::~tTypeSettings()
{
    // The stored pointer is used only while it is still the current server. If the server has gone
    // or been replaced, nothing is called through it.
    if (m_server && KodrinServer::Server() == m_server) {
        tSystemEventPublisher& publisher = m_server->SystemEventPublisher();
        if (publisher.IsASubscriber(this, &tTypeSettings::OnSystemEvent))
            publisher.Unsubscribe(this, &tTypeSettings::OnSystemEvent);
    }
    // Global(nullptr) hands back the settings that were installed, and these are deleted even if
    // this object did not install them. Code that wants to keep its own must take them out
    // beforehand.
    delete tDisplaySettings::Global(nullptr);
}

// The context is not used, because the work goes to the one process-wide library. Codes other than
// 4 and 6, and a null event, are ignored.
void tTypeSettings::OnSystemEvent(void*, tSystemEvent* event)
{
    if (event && (event->code == 6 || event->code == 4))
        tTypeConversionLibrary::GetLibrary()->ApplyDisplaySettings();
}

void ApplyDisplaySettings(tSurveyFieldTypes type, tTypeConverterBase* converter)
{
    tDisplaySettings* settings = tDisplaySettings::Global();
    if (!settings || !converter)
        return;
    tDisplaySettings& s = *settings;
    const int t = type;

    if (TypeIn(t, {8, 9, 10, 60, 66})) {
        auto* typed = dynamic_cast<tTypedConverterBase<long>*>(converter);
        auto* c = typed && typed->Component()
                      ? dynamic_cast<tCOMLongConverter*>(typed->Component()->IsKindOf(kCvtLongConverter))
                      : nullptr;
        if (!c)
            return;
        if (s.SeparateThousands())
            c->PutGroupingSize(3);
        else
            c->NoGroupingSeparator();
        // Overrides the grouping just set: with separation on, type 9 shows 1,234,567 while types
        // 10, 60 and 66 show 1234567.
        if (t == 10 || t == 60 || t == 66)
            c->NoGroupingSeparator();
        return;
    }
    if (TypeIn(t, {68, 97, 98, 124, 125, 126, 127, 130, 131, 132, 133, 134, 135, 137, 145, 151, 152, 153})) {
        if (auto* c = KindOf<tCOMRealConverterAbs>(converter, kCvtRealConverter))
            ApplyReal(t, c, s);
        return;
    }
    if (TypeIn(t, {69, 70, 71, 73, 74, 75, 76, 87, 88, 114, 115, 116, 117, 120, 123, 150, 154, 156, 157, 158, 159,
                   160, 161, 162, 165, 166, 190})) {
        if (auto* c = KindOf<tCOMLengthConverter>(converter, kCvtLengthConverter))
            ApplyLength(t, c, s);
        return;
    }
    if (TypeIn(t, {72, 93, 128, 129, 148, 149, 163, 164, 167})) {
        if (auto* c = KindOf<tCOMAngleConverterAbs>(converter, kCvtAngleConverter)) {
            DegreeSymbol(c);
            c->PutTrailingZeros(-1);
            AngleUnits(c, s);
            // Done after AngleUnits so that the 6 places win over both the option and the degrees
            // table.
            if (t == 129 || t == 149)
                c->PutDecimalPlaces(6);
        }
        return;
    }
    if (TypeIn(t, {89, 99, 100, 101, 102, 103})) {
        if (auto* c = KindOf<tCOMAzimuthConverter>(converter, kCvtAzimuthConverter))
            ApplyAzimuth(t, c, s);
        return;
    }
    if (t == 104 || t == 105) {
        if (auto* c = KindOf<tCOMGradeConverter>(converter, kCvtGradeConverter)) {
            Grouping(c, s);
            c->PutShowUnits(s.ShowUnits() != 0);
            DecimalsFrom(c, s.CoordinateOptions());
            // Both grade types share the ratio display; only the format differs, type 105 taking
            // the side slope one.
            if (t == 105)
                c->PutGradeDisplay(s.SideSlopeGradeFormatDisplay(), s.GradeRatioDisplay());
            else
                c->PutGradeDisplay(s.GradeFormatDisplay(), s.GradeRatioDisplay());
            c->PutTrailingZeros(-1);
        }
        return;
    }
    if (t == 109) {
        if (auto* c = KindOf<tCOMAreaConverter>(converter, kCvtAreaConverter)) {
            NoGroupingUnlessSeparated(c, s);
            c->PutShowUnits(s.ShowUnits() != 0);
            DecimalsFrom(c, s.AreaOptions());
            c->PutUnits(s.AreaUnits());
            c->PutTrailingZeros(-1);
        }
        return;
    }
    if (TypeIn(t, {118, 121, 119, 122})) {
        const unsigned short kind = (t == 118 || t == 121) ? kCvtLatitudeConverter : kCvtLongitudeConverter;
        if (auto* c = KindOf<tCOMAngleConverterAbs>(converter, kind)) {
            DegreeSymbol(c);
            c->PutTrailingZeros(-1);
            const int f = s.LatLongFormat();
            // Turns the settings' order round into the component's codes: 0 becomes 2, 1 stays 1,
            // and anything else becomes 0.
            c->PutAngleFormat(f == 0 ? 2 : f == 1 ? 1 : 0);
            DecimalsFrom(c, s.LatLongOptions());
        }
        return;
    }
    if (t == 155) {
        if (auto* c = KindOf<tCOMStationingConverter>(converter, kCvtStationingConverter)) {
            c->PutShowUnits(s.ShowUnits() != 0);
            c->PutTrailingZeros(-1);
            c->PutUnits(s.CoordinateUnits());
            DecimalsFrom(c, s.CoordinateOptions());
            c->PutStationingType(s.StationingDisplay());
        }
        return;
    }
    if (TypeIn(t, {77, 82, 83, 84, 85, 86, 146, 147})) {
        if (auto* typed = dynamic_cast<tTypedConverterBase<double>*>(converter))
            if (typed->Component())
                if (auto* c = dynamic_cast<tCOMDateTimeConverter*>(typed->Component()->IsKindOf(kCvtDateTimeConverter)))
                    ApplyDateTime(t, c);
        return;
    }
    // Texts (168, 170, 171, 172) have nothing to set; other types have no rule.
}
