// Font, colour and line type translations of the exchange formats.
#include "engine/settings/CRegistry.h"
#include "engine/settings/tAppConfig.h"
#include "engine/units/tMapTables.h"

#include <gtest/gtest.h>

namespace {

class MapTables : public ::testing::Test {
protected:
    void SetUp() override { tAppConfig::Initialise(); }
    void TearDown() override { tAppConfig::Shutdown(); }
    void Put(const char* section, const char* name, const char* text)
    {
        CRegistry* r = tAppConfig::Registry();
        r->SetSection(section);
        tString value(text);
        ASSERT_TRUE(r->UpdateValue(name, value, 0));
    }
    tString Get(const char* section, const char* name)
    {
        tString value;
        tAppConfig::Get(section, name, value);
        return value;
    }
};

} // namespace

TEST_F(MapTables, SDRMapFontsTakeFreeSlotsAndRememberThem)
{
    Put("SDRMap Fonts", "Font 3", "Arial");
    {
        tSDRMapFonts fonts;
        EXPECT_EQ(3, fonts.GetFontNumber("Arial"));
        EXPECT_EQ(0, fonts.GetFontNumber("Courier"));
        EXPECT_EQ(0, fonts.GetFontNumber("Courier"));
        EXPECT_EQ(1, fonts.GetFontNumber("Helvetica"));
        EXPECT_EQ(1, fonts.GetFontNumber("Helvetica"));
        EXPECT_EQ(tString("Times New Roman"), fonts.GetFontName(2));
        EXPECT_EQ(tString("Times New Roman"), fonts.GetFontName(16));
        EXPECT_EQ(tString("Arial"), fonts.GetFontName(3));
    }
    EXPECT_EQ(tString("Courier"), Get("SDRMap Fonts", "Font 0"));
    EXPECT_EQ(tString("Helvetica"), Get("SDRMap Fonts", "Font 1"));
    EXPECT_EQ(tString(), Get("SDRMap Fonts", "Font 2"));
    tSDRMapFonts full;
    for (int i = 0; i < 16; ++i)
        full.GetFontNumber(tString("F") + tString(std::to_string(i)));
    EXPECT_EQ(0, full.GetFontNumber("One too many"));
}

TEST_F(MapTables, ColourTranslations)
{
    struct Case { long in, out; };
    for (Case c : {Case{0, 1}, {2, 3}, {7, 8}, {8, 10}})
        EXPECT_EQ(c.out, tSDRMapColours::MapSDRMapColour(c.in)) << c.in;
    for (Case c : {Case{2, 1}, {3, 2}, {9, 1}, {10, 8}, {1, 1}})
        EXPECT_EQ(c.out, tSDRMapColours::GetVeldranColour(c.in)) << c.in;
    for (Case c : {Case{1, 4}, {7, 1}, {10, 4}, {15, 12}, {50, 5}, {95, 11}, {245, 12}, {250, 17}, {255, 10},
                   {256, 1}, {-1, 1}})
        EXPECT_EQ(c.out, tAutoCADColours::GetTolvarColour(static_cast<int>(c.in))) << c.in;
    for (Case c : {Case{4, 1}, {12, 16}, {17, 8}, {18, 7}, {-1, 7}})
        EXPECT_EQ(c.out, tAutoCADColours::GetAutoCADColour(static_cast<int>(c.in))) << c.in;
}

TEST_F(MapTables, DXFNamesWithDefaultsAndMostRecentFirst)
{
    tAutoCADFonts fonts;
    EXPECT_EQ(tString("Times New Roman"), fonts.MapFromDXF("romans"));
    EXPECT_EQ(tString("Arial"), fonts.MapToDXF("Arial"));
    tAutoCADLinetypes noPairs;
    EXPECT_EQ(tString("DASHED"), noPairs.MapFromDXF("DASHED"));

    Put("DXF Linetypes", "Dashed", "DASHED");
    Put("DXF Linetypes", "Broken", "DASHED");
    Put("DXF Linetypes", "Centre", "CENTER");
    Put("DXF Linetypes", "Code", "7");
    tAutoCADLinetypes types;
    EXPECT_EQ(tString("Dashed"), types.MapFromDXF("DASHED"));   // the pair nearer the head
    EXPECT_EQ(tString("CENTER"), types.MapToDXF("Centre"));
    // A matched pair moves to the head: after "Broken" was used, DASHED reads back as "Broken".
    EXPECT_EQ(tString("DASHED"), types.MapToDXF("Broken"));
    EXPECT_EQ(tString("Broken"), types.MapFromDXF("DASHED"));
    EXPECT_EQ(tString("Code"), types.MapFromDXF(7));
    EXPECT_EQ(tString("dotted"), types.MapToDXF("dotted"));
    // The section is read once: later changes do not reach this map.
    Put("DXF Linetypes", "Phantom", "PHANTOM");
    EXPECT_EQ(tString("PHANTOM"), types.MapFromDXF("PHANTOM"));
    tAutoCADLinetypes fresh;
    EXPECT_EQ(tString("Phantom"), fresh.MapFromDXF("PHANTOM"));
}
