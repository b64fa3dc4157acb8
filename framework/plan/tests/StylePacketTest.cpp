// Styles written into packets of their view and read back: fields by column name, the flags of a
// text style in a one-byte field, and fields the packet lacks left alone.
#include "framework/plan/tEntityStyleLib.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds packet definitions by hand, writes styles into packets generated from them and reads them
// into other styles. Values are changed in the packet between the two steps, so the reads show
// which members follow the packet and which keep what they had.
TEST(StylePacket, StylesGoIntoTheirViewPacketAndBack)
{
    tSurveyPacketDefn points;
    points.AddField("PointStyleID", sftRecordID, 4);
    points.AddField("Name", sftName, 60);
    points.AddField("PointStyleRef", sftLong, 4);
    points.AddField("Colour", sftLong, 4);
    points.AddField("Symbol", sftName, 60);
    points.AddField("SymbolDiameter", sftDistance, 8);
    tPointStyle tree;
    tree.SetID(12);
    tree.SetName("Tree");
    tree.SetColour(0x00FF00);
    tree.SetDimensionSpace(2);
    tree.symbol = "TREE1";
    tree.diameter = 1.5;
    tree.rotation = 30.0;
    std::unique_ptr<tSurveyPacket> packet(points.Generate());
    tree.UpdateViewPacket(*packet);
    std::int32_t id = 0, colour = 0;
    tString symbol;
    // Field numbers count from 0 in the order of the AddField calls: 0 is PointStyleID, 3 is
    // Colour and 4 is Symbol.
    packet->GetField(0, id);
    packet->GetField(3, colour);
    packet->GetField(4, symbol);
    EXPECT_EQ(id, 12);
    EXPECT_EQ(colour, 0x00FF00);
    EXPECT_EQ(symbol, "TREE1");
    packet->SetField(1, "Big tree");
    packet->SetField(5, 3.0);
    // The packet now says 99 while the style has 12, so the check below can tell a kept id from
    // one read back.
    packet->SetField(0, std::int32_t{99});
    // Starting from a copy gives rotation 30 and dimension space 2, which have no column in this
    // definition and so must survive the read.
    tPointStyle back = tree;
    back.UpdateFromViewPacket(*packet);
    EXPECT_EQ(back.ID(), 12) << "the id stays";
    EXPECT_EQ(back.Name(), "Big tree");
    EXPECT_EQ(back.diameter, 3.0);
    EXPECT_EQ(back.rotation, 30.0) << "no field of the column: kept";
    EXPECT_EQ(back.DimensionSpace(), 2);

    tSurveyPacketDefn texts;
    texts.AddRawField("Name", tPacketBase::ftString, 0);
    texts.AddRawField("TextHeight", tPacketBase::ftDouble, 8);
    texts.AddRawField("fBold", tPacketBase::ftByte, 1);
    texts.AddRawField("fItalic", tPacketBase::ftBoolean, 1);
    tTextStyle label;
    label.SetName("Label");
    label.height = 2.5;
    label.bold = true;
    std::unique_ptr<tSurveyPacket> textPacket(texts.Generate());
    label.UpdateViewPacket(*textPacket);
    tTextStyle read;
    // Set opposite to the packet, so a false afterwards proves that the field was read and not
    // just left at its default.
    read.italic = true;
    read.UpdateFromViewPacket(*textPacket);
    EXPECT_EQ(read.Name(), "Label");
    EXPECT_EQ(read.height, 2.5);
    EXPECT_TRUE(read.bold);
    EXPECT_FALSE(read.italic);
}

} // namespace
