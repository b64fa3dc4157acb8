// User units and the internal form, and the text of packet fields.
#include "../../comconvert/tests/ConverterTestSupport.h"

#include "engine/comconvert/tCOMLengthConverter.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/units/tConvert.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/units/tUItoSIConverter.h"

#include <memory>

namespace {

class UnitConversion : public cvt_testing::WithDisplaySettings {
protected:
    void SetUp() override
    {
        WithDisplaySettings::SetUp();
        tTypeConversionLibrary::DeleteLibrary();
    }
    void TearDown() override
    {
        tTypeConversionLibrary::DeleteLibrary();
        WithDisplaySettings::TearDown();
    }
    tCOMLengthConverter* LengthOf(int type)
    {
        return static_cast<tCOMLengthConverter*>(
            tTypeConversionLibrary::GetLibrary()->RealValueCvtr(static_cast<tSurveyFieldTypes>(type))->Component());
    }
};

constexpr double kPi = 3.141592653589793;

} // namespace

TEST_F(UnitConversion, DegreesAndRadians)
{
    EXPECT_EQ(kPi, tUItoSIConverter::AsSI(static_cast<tSurveyFieldTypes>(118), 180, false));
    EXPECT_EQ(90.0, tUItoSIConverter::AsUI(static_cast<tSurveyFieldTypes>(121), kPi / 2, false));
    EXPECT_EQ(kNullDouble, tUItoSIConverter::AsSI(static_cast<tSurveyFieldTypes>(122), kNullDouble, false));
    EXPECT_EQ(kNullDouble, tUItoSIConverter::AsUI(static_cast<tSurveyFieldTypes>(148), kNullDouble, false));
    // Angles of other types are held as they come.
    EXPECT_EQ(180.0, tUItoSIConverter::AsSI(sftAngle, 180, false));
}

TEST_F(UnitConversion, LengthsTakeTheUnitsOfTheirConverters)
{
    LengthOf(71)->PutUnits(CORECVTLib::cvtUSSurveyFeet);
    LengthOf(73)->PutUnits(CORECVTLib::cvtInternationalFeet);
    // Heights use the elevation converter, grid coordinates the distance converter.
    EXPECT_NEAR(1200.0, tUItoSIConverter::AsSI(sftElevation, 3937.0, false), 1e-9);
    EXPECT_NEAR(0.3048, tUItoSIConverter::AsSI(sftEasting, 1.0, true), 1e-12);
    EXPECT_NEAR(0.3048, tUItoSIConverter::AsSI(sftNorthing, 1.0, false), 1e-12);
    EXPECT_NEAR(3937.0, tUItoSIConverter::AsUI(sftElevation, 1200.0, false), 1e-9);
    EXPECT_NEAR(3937.0, tUItoSIConverter::AsUI(sftDeltaElevation, 1200.0, false), 1e-9);
    EXPECT_NEAR(1.0, tUItoSIConverter::AsUI(sftDeltaCoordinate, 0.3048, false), 1e-12);
    // Coordinate and elevation differences are converted towards user units only.
    EXPECT_EQ(5.0, tUItoSIConverter::AsSI(sftDeltaCoordinate, 5.0, false));
    EXPECT_EQ(kNullDouble, tUItoSIConverter::AsSI(sftElevation, kNullDouble, false));
}

TEST_F(UnitConversion, PacketFieldTexts)
{
    tSurveyPacketDefn definition;
    definition.AddField("Distance", sftDistance, 8);
    definition.AddField("Menu", sftMenu, 4);
    tColumnTypeInfo numeric;
    numeric.surveyFieldType = sftFeatureNumeric;
    numeric.decimalPlaces = 2;
    definition.AddField("Numeric", numeric);
    definition.AddField("Count", sftLong, 4);
    definition.AddField("Point", sftPointID, 4);
    std::unique_ptr<tSurveyPacket> packet(definition.Generate());
    packet->SetField(0, 12.5);
    packet->SetField(1, std::int32_t{3});
    packet->SetField(2, 1.23456);
    packet->SetField(3, std::int32_t{42});
    packet->SetField(4, std::int32_t{1001});
    EXPECT_EQ(tString("12.500"), tConvert::PacketField(*packet, 0));
    EXPECT_EQ(tString(), tConvert::PacketField(*packet, 1));
    EXPECT_EQ(tString("1.23"), tConvert::PacketField(*packet, 2));
    auto* shared = static_cast<tCOMRealConverterAbs*>(
        tTypeConversionLibrary::GetLibrary()->RealValueCvtr(sftFeatureNumeric)->Component());
    EXPECT_EQ(3, shared->GetDecimalPlaces());
    EXPECT_EQ(tString("42"), tConvert::PacketField(*packet, 3));

    EXPECT_EQ(1, tConvert::PacketField("7.25", *packet, 0));
    double d = 0;
    packet->GetField(0, d);
    EXPECT_EQ(7.25, d);
    EXPECT_EQ(0, tConvert::PacketField("5", *packet, 1));
    EXPECT_EQ(0, tConvert::PacketField("x", *packet, 3));
    std::int32_t n = 0;
    packet->GetField(3, n);
    EXPECT_EQ(42, n);
    // Without a project a record is shown by its number and no name can be looked up.
    EXPECT_EQ(tString("1001"), tConvert::PacketField(*packet, 4));
    EXPECT_EQ(0, tConvert::PacketField("PT1", *packet, 4));
    EXPECT_EQ(1, tConvert::PacketField("43", *packet, 3));
    packet->GetField(3, n);
    EXPECT_EQ(43, n);
}
