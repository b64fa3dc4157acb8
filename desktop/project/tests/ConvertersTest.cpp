// The decimal places converter and the catalogue of enumerated converters the pages rely on.
#include "engine/comconvert/tests/ConverterTestSupport.h"

#include "desktop/project/tDecimalPlacesConverter.h"
#include "engine/base/TempHeap.h"
#include "engine/enumconvert/tEnumConverters.h"

#include <memory>
#include <string>
#include <vector>

namespace project_converters_test {

// A catalogue item: its value and where its text comes from (a field of a resource list, or a
// whole resource when field is -1).
struct Item {
    long value;
    unsigned resource;
    int field;
};

std::string itemText(const Item& item)
{
    return item.field < 0 ? std::string(LoadStr(item.resource)) : std::string(Token(LoadStr(item.resource), item.field));
}

// The converter lists the items' texts in order; each value formats to its text, and each text
// parses to its value.
template <class C, class E>
void checkCatalogue(const char* name, const std::vector<Item>& items)
{
    SCOPED_TRACE(name);
    C converter;
    tArrayOfStrings listed = converter.Items();
    ASSERT_EQ(listed.GetSize(), static_cast<int>(items.size()));
    for (size_t i = 0; i < items.size(); ++i) {
        const std::string text = itemText(items[i]);
        EXPECT_FALSE(text.empty()) << i;
        EXPECT_EQ(std::string(listed[static_cast<int>(i)].GetString()), text) << i;
        EXPECT_EQ(std::string(converter.AsString(static_cast<E>(items[i].value)).GetString()), text) << i;
        EXPECT_EQ(static_cast<long>(converter.AsValue(tString(text.c_str()))), items[i].value) << text;
    }
    EXPECT_EQ(static_cast<long>(converter.AsValue(tString())), 0);
}

}  // namespace project_converters_test

using ProjectConverters = cvt_testing::WithDisplaySettings;

TEST_F(ProjectConverters, DecimalPlacesAreTheirOwnTexts)
{
    tDecimalPlacesConverter places;
    std::vector<std::string> texts;
    tArrayOfStrings items = places.Items();
    for (int i = 0; i < items.GetSize(); ++i)
        texts.emplace_back(items[i].GetString());
    EXPECT_EQ(texts, (std::vector<std::string>{"0", "0.0", "0.00", "0.000", "0.0000", "0.00000"}));
    for (int n = 0; n <= 5; ++n)
        EXPECT_EQ(places.AsValue(places.AsString(static_cast<tDecimalPlaces>(n))), n);
    EXPECT_EQ(places.AsValue(tDisplaySettings::GlobalNullString()), 0);
    // The grads and mils formats share the last three texts.
    EXPECT_EQ(tGradsMilsFormatConverter().AsString(gmfLow), places.AsString(dp3));

    std::unique_ptr<tDecimalPlacesConverter> clone(places.Clone());
    EXPECT_EQ(clone->AsString(dp4), tString("0.0000"));
    EXPECT_EQ(clone->AsValue("0.00"), dp2);
    EXPECT_EQ(clone->Items().GetSize(), 0);
    EXPECT_EQ(places.IsKindOf(kCvtEnumConverter), &places);
    EXPECT_EQ(places.ClassID(), kCvtEnumConverter);
}

TEST_F(ProjectConverters, CatalogueAgainstTheEngineConverters)
{
    using project_converters_test::checkCatalogue;
    checkCatalogue<tDecimalPlacesConverter, tDecimalPlaces>("decimal places", {{0, 968, 0}, {1, 968, 1}, {2, 968, 2}, {3, 968, 3}, {4, 968, 4}, {5, 968, 5}});
    checkCatalogue<tYesNoConverter, int>("yes/no", {{0, 333, 0}, {1, 333, 1}});
    checkCatalogue<tGradsMilsFormatConverter, tGradsMilsFormat>("grads and mils", {{0, 968, 3}, {1, 968, 4}, {2, 968, 5}});
    checkCatalogue<tAzimuthFormatConverter, tAzimuthFormat>("azimuth format", {{0, 969, 0}, {1, 969, 1}});
    checkCatalogue<tAngleUnitsConverter, CORECVTLib::cvtAngleUnits>("angle units", {{1, 966, 0}, {2, 966, 1}, {3, 966, 2}});
    checkCatalogue<tScaleFormatConverter, tScaleFormat>("scale format", {{0, 972, 0}, {1, 972, 1}});
    checkCatalogue<tAreaUnitsConverter, tAreaUnits>("area units", {{0, 977, 0}, {1, 977, 1}, {2, 977, 2}, {3, 977, 3}});
    checkCatalogue<tSpeedUnitsConverter, tSpeedUnits>("speed units", {{0, 978, 0}, {1, 978, 1}, {2, 978, 2}, {3, 978, 3}, {4, 978, 4}});
    checkCatalogue<tDistanceTypesConverter, tDistanceTypes>("distance types", {{0, 975, 0}, {1, 975, 1}, {2, 975, 2}});
    checkCatalogue<tAbbreviatedDistanceTypesConverter, tDistanceTypes>("abbreviated distance types", {{0, 976, 0}, {1, 976, 1}, {2, 976, 2}});
    checkCatalogue<tGPSTimeDisplayTypeConverter, tGPSTimeDisplayTypes>("GPS time", {{0, 156, -1}, {1, 158, -1}, {2, 157, -1}});
    checkCatalogue<tLengthUnitsConverter, CORECVTLib::cvtLengthUnits>(
        "length units", {{0, 974, 0}, {1, 974, 1}, {2, 974, 2}, {3, 974, 3}, {4, 974, 4}, {8, 974, 5}, {5, 974, 6},
                         {6, 974, 7}, {7, 974, 8}, {10, 974, 9}, {11, 974, 10}, {12, 974, 11}, {9, 974, 12}});
}
