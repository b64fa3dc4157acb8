#include "engine/enumconvert/tEnumConverters.h"

#include "engine/base/TempHeap.h"
#include "engine/units/tDisplaySettings.h"

namespace {

// Where an item's text comes from.
struct tEnumItemSource {
    long value;
    char kind;         // f: field of a resource list, r: a whole resource, m: message with the degree symbol,
                       // q: the quoted text, e: empty
    unsigned resource;
    int field;
    const char* text;
};

tString EnumItemText(const tEnumItemSource& item, const tString& degreeSymbol)
{
    switch (item.kind) {
    case 'f': return tString(Token(LoadStr(item.resource), item.field));
    case 'r': return tString(LoadStr(item.resource));
    case 'm': return tString(Format(LoadStr(item.resource), degreeSymbol.GetString()));
    case 'q': return tString(item.text);
    default: return tString();
    }
}

template <class Converter, class E, std::size_t N>
void FillEnumItems(Converter& converter, const tEnumItemSource (&items)[N])
{
    // The degree symbol is taken once, before the first item.
    tString degreeSymbol;
    for (const tEnumItemSource& item : items)
        if (item.kind == 'm') {
            degreeSymbol = tDisplaySettings::DegreeSymbol();
            break;
        }
    for (const tEnumItemSource& item : items)
        converter.Add(static_cast<E>(item.value), EnumItemText(item, degreeSymbol));
}

} // namespace

tAngleUnitsConverter::tAngleUnitsConverter()
{
    static const tEnumItemSource items[] = {
        {1, 'f', 966, 0, nullptr},
        {2, 'f', 966, 1, nullptr},
        {3, 'f', 966, 2, nullptr},
    };
    CreateComponent();
    FillEnumItems<tAngleUnitsConverter, CORECVTLib::cvtAngleUnits>(*this, items);
}

tAngleUnitsConverter::~tAngleUnitsConverter() = default;

tDegreesFormatConverter::tDegreesFormatConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'm', 989, 0, nullptr},
        {1, 'm', 990, 0, nullptr},
        {2, 'm', 991, 0, nullptr},
        {3, 'm', 992, 0, nullptr},
    };
    CreateComponent();
    FillEnumItems<tDegreesFormatConverter, tDegreesFormat>(*this, items);
}

tDegreesFormatConverter::~tDegreesFormatConverter() = default;

tGradsMilsFormatConverter::tGradsMilsFormatConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 968, 3, nullptr},
        {1, 'f', 968, 4, nullptr},
        {2, 'f', 968, 5, nullptr},
    };
    CreateComponent();
    FillEnumItems<tGradsMilsFormatConverter, tGradsMilsFormat>(*this, items);
}

tGradsMilsFormatConverter::~tGradsMilsFormatConverter() = default;

tAzimuthFormatConverter::tAzimuthFormatConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 969, 0, nullptr},
        {1, 'f', 969, 1, nullptr},
    };
    CreateComponent();
    FillEnumItems<tAzimuthFormatConverter, tAzimuthFormat>(*this, items);
}

tAzimuthFormatConverter::~tAzimuthFormatConverter() = default;

tAzimuthTypesConverter::tAzimuthTypesConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 22, 0, nullptr},
        {1, 'f', 22, 1, nullptr},
    };
    CreateComponent();
    FillEnumItems<tAzimuthTypesConverter, tAzimuthTypes>(*this, items);
}

tAzimuthTypesConverter::~tAzimuthTypesConverter() = default;

tGradeFormatTypesConverter::tGradeFormatTypesConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 16, 0, nullptr},
        {1, 'f', 16, 1, nullptr},
    };
    CreateComponent();
    FillEnumItems<tGradeFormatTypesConverter, tGradeFormatTypes>(*this, items);
}

tGradeFormatTypesConverter::~tGradeFormatTypesConverter() = default;

tGradeRatioTypesConverter::tGradeRatioTypesConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 17, 0, nullptr},
        {1, 'f', 17, 1, nullptr},
    };
    CreateComponent();
    FillEnumItems<tGradeRatioTypesConverter, tGradeRatioTypes>(*this, items);
}

tGradeRatioTypesConverter::~tGradeRatioTypesConverter() = default;

tStationingTypesConverter::tStationingTypesConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 12, 0, nullptr},
        {1, 'f', 12, 1, nullptr},
        {2, 'f', 12, 2, nullptr},
        {3, 'f', 12, 3, nullptr},
    };
    CreateComponent();
    FillEnumItems<tStationingTypesConverter, tStationingTypes>(*this, items);
}

tStationingTypesConverter::~tStationingTypesConverter() = default;

tVolumeTypesConverter::tVolumeTypesConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 18, 0, nullptr},
        {1, 'f', 18, 2, nullptr},
        {2, 'f', 18, 1, nullptr},
    };
    CreateComponent();
    FillEnumItems<tVolumeTypesConverter, tVolumeTypes>(*this, items);
}

tVolumeTypesConverter::~tVolumeTypesConverter() = default;

tWGSDisplayTypesConverter::tWGSDisplayTypesConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'r', 50526, 0, nullptr},
        {1, 'r', 50527, 0, nullptr},
    };
    CreateComponent();
    FillEnumItems<tWGSDisplayTypesConverter, tWGSDisplayTypes>(*this, items);
}

tWGSDisplayTypesConverter::~tWGSDisplayTypesConverter() = default;

tAzimuthAbbreviatedTypeConverter::tAzimuthAbbreviatedTypeConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'r', 59463, 0, nullptr},
        {1, 'f', 23, 1, nullptr},
    };
    CreateComponent();
    FillEnumItems<tAzimuthAbbreviatedTypeConverter, tAzimuthTypes>(*this, items);
}

tAzimuthAbbreviatedTypeConverter::~tAzimuthAbbreviatedTypeConverter() = default;

tFixedHeightsConverter::tFixedHeightsConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'q', 0, 0, "BothFixed"},
        {1, 'q', 0, 0, "OrthoHeightFixed"},
        {2, 'q', 0, 0, "EllipHeightFixed"},
        {3, 'q', 0, 0, "NeitherFixed"},
    };
    CreateComponent();
    FillEnumItems<tFixedHeightsConverter, tFixedHeights>(*this, items);
}

tFixedHeightsConverter::~tFixedHeightsConverter() = default;

tFlowOutConverter::tFlowOutConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'q', 0, 0, "GridFlowOut"},
        {1, 'q', 0, 0, "WGSFlowOut"},
        {2, 'q', 0, 0, "BothFlowOut"},
    };
    CreateComponent();
    FillEnumItems<tFlowOutConverter, tFlowOutTypes>(*this, items);
}

tFlowOutConverter::~tFlowOutConverter() = default;

tLazyCoordinateConverter::tLazyCoordinateConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'q', 0, 0, "NoSurveyData"},
        {1, 'q', 0, 0, "NELazyCoordinate"},
        {2, 'q', 0, 0, "LLLazyCoordinate"},
        {3, 'q', 0, 0, "Expanded"},
    };
    CreateComponent();
    FillEnumItems<tLazyCoordinateConverter, tLazyCoordinateStates>(*this, items);
}

tLazyCoordinateConverter::~tLazyCoordinateConverter() = default;

tLatLongFormatConverter::tLatLongFormatConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'm', 993, 0, nullptr},
        {1, 'm', 994, 0, nullptr},
        {2, 'm', 995, 0, nullptr},
    };
    CreateComponent();
    FillEnumItems<tLatLongFormatConverter, tAngleFormat>(*this, items);
}

tLatLongFormatConverter::~tLatLongFormatConverter() = default;

tScaleFormatConverter::tScaleFormatConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 972, 0, nullptr},
        {1, 'f', 972, 1, nullptr},
    };
    CreateComponent();
    FillEnumItems<tScaleFormatConverter, tScaleFormat>(*this, items);
}

tScaleFormatConverter::~tScaleFormatConverter() = default;

tBooleanConverter::tBooleanConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 973, 0, nullptr},
        {1, 'f', 973, 1, nullptr},
    };
    CreateComponent();
    FillEnumItems<tBooleanConverter, int>(*this, items);
}

tBooleanConverter::~tBooleanConverter() = default;

tYesNoConverter::tYesNoConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 333, 0, nullptr},
        {1, 'f', 333, 1, nullptr},
    };
    CreateComponent();
    FillEnumItems<tYesNoConverter, int>(*this, items);
}

tYesNoConverter::~tYesNoConverter() = default;

tLengthUnitsConverter::tLengthUnitsConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 974, 0, nullptr},
        {1, 'f', 974, 1, nullptr},
        {2, 'f', 974, 2, nullptr},
        {3, 'f', 974, 3, nullptr},
        {4, 'f', 974, 4, nullptr},
        {8, 'f', 974, 5, nullptr},
        {5, 'f', 974, 6, nullptr},
        {6, 'f', 974, 7, nullptr},
        {7, 'f', 974, 8, nullptr},
        {10, 'f', 974, 9, nullptr},
        {11, 'f', 974, 10, nullptr},
        {12, 'f', 974, 11, nullptr},
        {9, 'f', 974, 12, nullptr},
    };
    CreateComponent();
    FillEnumItems<tLengthUnitsConverter, CORECVTLib::cvtLengthUnits>(*this, items);
}

tLengthUnitsConverter::~tLengthUnitsConverter() = default;

tAbbreviatedLengthUnitsConverter::tAbbreviatedLengthUnitsConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'r', 50090, 0, nullptr},
        {1, 'r', 50091, 0, nullptr},
        {2, 'r', 50092, 0, nullptr},
        {3, 'r', 50528, 0, nullptr},
        {4, 'r', 50094, 0, nullptr},
        {8, 'r', 50098, 0, nullptr},
        {5, 'r', 50095, 0, nullptr},
        {6, 'r', 50529, 0, nullptr},
        {7, 'r', 50091, 0, nullptr},
        {10, 'r', 50530, 0, nullptr},
        {11, 'r', 50531, 0, nullptr},
        {9, 'r', 50090, 0, nullptr},
        {12, 'r', 50532, 0, nullptr},
    };
    CreateComponent();
    FillEnumItems<tAbbreviatedLengthUnitsConverter, tLengthUnits>(*this, items);
}

tAbbreviatedLengthUnitsConverter::~tAbbreviatedLengthUnitsConverter() = default;

tDisplayAngleUnitsConverter::tDisplayAngleUnitsConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 967, 0, nullptr},
        {1, 'f', 967, 1, nullptr},
        {2, 'f', 967, 2, nullptr},
    };
    CreateComponent();
    FillEnumItems<tDisplayAngleUnitsConverter, tAngleUnits>(*this, items);
}

tDisplayAngleUnitsConverter::~tDisplayAngleUnitsConverter() = default;

tDistanceTypesConverter::tDistanceTypesConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 975, 0, nullptr},
        {1, 'f', 975, 1, nullptr},
        {2, 'f', 975, 2, nullptr},
    };
    CreateComponent();
    FillEnumItems<tDistanceTypesConverter, tDistanceTypes>(*this, items);
}

tDistanceTypesConverter::~tDistanceTypesConverter() = default;

tAbbreviatedDistanceTypesConverter::tAbbreviatedDistanceTypesConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 976, 0, nullptr},
        {1, 'f', 976, 1, nullptr},
        {2, 'f', 976, 2, nullptr},
    };
    CreateComponent();
    FillEnumItems<tAbbreviatedDistanceTypesConverter, tDistanceTypes>(*this, items);
}

tAbbreviatedDistanceTypesConverter::~tAbbreviatedDistanceTypesConverter() = default;

tAreaUnitsConverter::tAreaUnitsConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 977, 0, nullptr},
        {1, 'f', 977, 1, nullptr},
        {2, 'f', 977, 2, nullptr},
        {3, 'f', 977, 3, nullptr},
    };
    CreateComponent();
    FillEnumItems<tAreaUnitsConverter, tAreaUnits>(*this, items);
}

tAreaUnitsConverter::~tAreaUnitsConverter() = default;

tSpeedUnitsConverter::tSpeedUnitsConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 978, 0, nullptr},
        {1, 'f', 978, 1, nullptr},
        {2, 'f', 978, 2, nullptr},
        {3, 'f', 978, 3, nullptr},
        {4, 'f', 978, 4, nullptr},
    };
    CreateComponent();
    FillEnumItems<tSpeedUnitsConverter, tSpeedUnits>(*this, items);
}

tSpeedUnitsConverter::~tSpeedUnitsConverter() = default;

tQualityConverter::tQualityConverter()
{
    static const tEnumItemSource items[] = {
        {1, 'r', 50415, 0, nullptr},
        {0, 'r', 50533, 0, nullptr},
        {2, 'r', 50373, 0, nullptr},
        {3, 'r', 50374, 0, nullptr},
        {4, 'r', 50372, 0, nullptr},
    };
    CreateComponent();
    FillEnumItems<tQualityConverter, tQuality>(*this, items);
}

tQualityConverter::~tQualityConverter() = default;

tFieldMethodConverter::tFieldMethodConverter()
{
    static const tEnumItemSource items[] = {
        {-1, 'e', 0, 0, nullptr},
        {0, 'r', 50426, 0, nullptr},
        {1, 'r', 50427, 0, nullptr},
        {2, 'r', 50428, 0, nullptr},
        {3, 'r', 50429, 0, nullptr},
        {4, 'r', 50535, 0, nullptr},
        {5, 'r', 50431, 0, nullptr},
        {6, 'r', 50536, 0, nullptr},
    };
    CreateComponent();
    FillEnumItems<tFieldMethodConverter, tFieldMethod>(*this, items);
}

tFieldMethodConverter::~tFieldMethodConverter() = default;

tFieldType50Converter::tFieldType50Converter()
{
    static const tEnumItemSource items[] = {
        {-1, 'e', 0, 0, nullptr},
        {0, 'r', 50430, 0, nullptr},
        {1, 'r', 50423, 0, nullptr},
        {2, 'r', 50424, 0, nullptr},
        {3, 'r', 2262, 0, nullptr},
        {4, 'r', 2263, 0, nullptr},
        {5, 'r', 2264, 0, nullptr},
        {-2, 'r', 50425, 0, nullptr},
    };
    CreateComponent();
    FillEnumItems<tFieldType50Converter, tFieldType50Values>(*this, items);
}

tFieldType50Converter::~tFieldType50Converter() = default;

tCoordOrderConverter::tCoordOrderConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'f', 979, 0, nullptr},
        {1, 'f', 979, 1, nullptr},
    };
    CreateComponent();
    FillEnumItems<tCoordOrderConverter, int>(*this, items);
}

tCoordOrderConverter::~tCoordOrderConverter() = default;

tTerrObsDerivationConverter::tTerrObsDerivationConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'r', 50537, 0, nullptr},
        {1, 'r', 50538, 0, nullptr},
        {2, 'r', 59460, 0, nullptr},
        {3, 'r', 50539, 0, nullptr},
    };
    CreateComponent();
    FillEnumItems<tTerrObsDerivationConverter, tTerrObsDerivation>(*this, items);
}

tTerrObsDerivationConverter::~tTerrObsDerivationConverter() = default;

tCoordinateDisplayTypesConverter::tCoordinateDisplayTypesConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'r', 76, 0, nullptr},
        {1, 'r', 50540, 0, nullptr},
        {2, 'r', 50541, 0, nullptr},
    };
    CreateComponent();
    FillEnumItems<tCoordinateDisplayTypesConverter, tCoordinateDisplayTypes>(*this, items);
}

tCoordinateDisplayTypesConverter::~tCoordinateDisplayTypesConverter() = default;

tFieldType62Converter::tFieldType62Converter()
{
    static const tEnumItemSource items[] = {
        {0, 'r', 59427, 0, nullptr},
        {1, 'r', 59428, 0, nullptr},
    };
    CreateComponent();
    FillEnumItems<tFieldType62Converter, tFieldType62Values>(*this, items);
}

tFieldType62Converter::~tFieldType62Converter() = default;

tFieldType63Converter::tFieldType63Converter()
{
    static const tEnumItemSource items[] = {
        {0, 'r', 59429, 0, nullptr},
        {1, 'r', 59430, 0, nullptr},
    };
    CreateComponent();
    FillEnumItems<tFieldType63Converter, tFieldType63Values>(*this, items);
}

tFieldType63Converter::~tFieldType63Converter() = default;

tFieldType65Converter::tFieldType65Converter()
{
    static const tEnumItemSource items[] = {
        {0, 'r', 61321, 0, nullptr},
        {1, 'r', 61322, 0, nullptr},
        {2, 'r', 61323, 0, nullptr},
        {3, 'r', 61324, 0, nullptr},
        {4, 'r', 61325, 0, nullptr},
        {5, 'r', 61326, 0, nullptr},
        {6, 'r', 61327, 0, nullptr},
        {7, 'r', 61328, 0, nullptr},
        {8, 'r', 61329, 0, nullptr},
        {9, 'r', 61330, 0, nullptr},
        {10, 'r', 61331, 0, nullptr},
        {11, 'r', 61332, 0, nullptr},
        {12, 'r', 61333, 0, nullptr},
        {13, 'r', 61334, 0, nullptr},
        {14, 'r', 61335, 0, nullptr},
        {15, 'r', 61336, 0, nullptr},
        {16, 'r', 61337, 0, nullptr},
        {17, 'r', 61338, 0, nullptr},
        {18, 'r', 61339, 0, nullptr},
        {19, 'r', 61340, 0, nullptr},
    };
    CreateComponent();
    FillEnumItems<tFieldType65Converter, tFieldType65Values>(*this, items);
}

tFieldType65Converter::~tFieldType65Converter() = default;

tGPSTimeDisplayTypeConverter::tGPSTimeDisplayTypeConverter()
{
    static const tEnumItemSource items[] = {
        {0, 'r', 156, 0, nullptr},
        {1, 'r', 158, 0, nullptr},
        {2, 'r', 157, 0, nullptr},
    };
    CreateComponent();
    FillEnumItems<tGPSTimeDisplayTypeConverter, tGPSTimeDisplayTypes>(*this, items);
}

tGPSTimeDisplayTypeConverter::~tGPSTimeDisplayTypeConverter() = default;

namespace {

// Items 0 to count - 1 from the fields of one resource list.
template <class Converter, class E>
void FillListItems(Converter& converter, unsigned resource, int count)
{
    const tString list(LoadStr(resource));
    for (int i = 0; i < count; ++i)
        converter.Add(static_cast<E>(i), tString(Token(list, i)));
}

} // namespace

tFieldTypeEnum27Converter::tFieldTypeEnum27Converter()
{
    CreateComponent();
    FillListItems<tFieldTypeEnum27Converter, tFieldType27Values>(*this, 983, 19);
}

tFieldTypeEnum27Converter::~tFieldTypeEnum27Converter() = default;

tFieldTypeEnum28Converter::tFieldTypeEnum28Converter()
{
    CreateComponent();
    FillListItems<tFieldTypeEnum28Converter, tFieldType28Values>(*this, 984, 15);
}

tFieldTypeEnum28Converter::~tFieldTypeEnum28Converter() = default;
