/*
 * Exercises the packet definition: where it puts fields in a record, how it names and compares
 * columns, and what its stream form holds. The helpers build the input: Column fills a column
 * description, RichDefinition joins eight varied columns, and DefnBytes serializes a definition
 * into a byte vector. The stream tests compare those bytes directly or read them through a
 * tBufferInputStream into a second definition and check it against the first.
 */
#include "engine/base/tStream.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// The block from Buffer() has to be released here with std::free, so its bytes are copied out
// first. The size is read before the block is taken.
std::vector<unsigned char> Bytes(tBufferOutputStream& out)
{
    std::uint32_t n = out.BufferSize();
    void* block = out.Buffer();
    std::vector<unsigned char> bytes(static_cast<const unsigned char*>(block),
                                     static_cast<const unsigned char*>(block) + n);
    std::free(block);
    return bytes;
}

std::vector<unsigned char> DefnBytes(const tSurveyPacketDefn& d)
{
    tBufferOutputStream out;
    d.Serialize(out);
    return Bytes(out);
}

tColumnTypeInfo Column(tSurveyFieldTypes t, int size = 0, const char* caption = "")
{
    tColumnTypeInfo c;
    c.surveyFieldType = t;
    c.size = size;
    c.caption = caption;
    return c;
}

// A definition with a field of every storage kind and a feature menu column.
tSurveyPacketDefn RichDefinition()
{
    tPacketTypeInfo info(ttPoint, "Point", spcTable, 0, 2);
    info.caption = "Points";
    info.description = "all points";
    tSurveyPacketDefn d(info, 1);
    d.AddField("PointID", Column(sftRecordID));
    d.AddField("Name", Column(sftName, 20, "Point name"));
    d.AddField("Northing", Column(sftNorthing));
    d.AddField("Flag", Column(sftBoolean));
    d.AddField("Location", Column(sftLocationType));
    d.AddField("Count", Column(sftShort));
    d.AddField("Blob", Column(static_cast<tSurveyFieldTypes>(186)));
    tColumnTypeInfo menu = Column(sftFeatureMenu, 21, "Kind");
    menu.menuItems.push_back({"A", "alpha", "first"});
    menu.menuItems.push_back({"B", "beta", "second"});
    // Counts the menu items from zero, so 1 names B.
    menu.defaultValue = 1;
    // From here on the values differ from the zeros an untouched column writes, so a setting lost
    // on reading shows up in the round trip.
    menu.minimum = -2.5;
    menu.maximum = 7.25;
    menu.decimalPlaces = 3;
    menu.required = 1;
    menu.timeOption = 1;
    menu.dateOption = 2;
    menu.linkViewID = 9;
    menu.flags = 2;
    d.AddField("Kind", menu);
    return d;
}

TEST(PacketDefinition, FieldLayoutFollowsStorageKinds)
{
    tSurveyPacketDefn blankTags(1), blank(0);
    blankTags.AddField("Blank", sftLong, 0);
    blank.AddField("Blank", sftLong, 0);
    EXPECT_EQ(blankTags.FieldType(0), tPacketBase::ftLong);
    EXPECT_EQ(blankTags.FieldOffset(0), 0u);
    EXPECT_EQ(blankTags.FieldSize(0), 4u);
    // Four bytes of data plus one tag byte; the definition without tags needs just the four.
    EXPECT_EQ(blankTags.RecordSize(), 5u);
    EXPECT_EQ(blank.RecordSize(), 4u);

    tSurveyPacketDefn d(0), t(1);
    for (tSurveyPacketDefn* x : {&d, &t}) {
        x->AddField("a", sftLong, 0);
        x->AddField("b", sftDouble, 0);
        // Added by type and size, a text takes exactly the 10 bytes given. Offsets run without
        // padding: 0, then 4 after the long, then 12 after the eight-byte double, which makes 22
        // bytes, or 25 with three tag bytes.
        x->AddField("c", sftString, 10);
    }
    EXPECT_EQ(d.FieldOffset(1), 4u);
    EXPECT_EQ(d.FieldOffset(2), 12u);
    EXPECT_EQ(d.FieldType(2), tPacketBase::ftFixedText);
    EXPECT_EQ(d.RecordSize(), 22u);
    EXPECT_EQ(t.RecordSize(), 25u);

    // A text column reserves room for its terminator; the next field starts after it.
    tSurveyPacketDefn text(0);
    text.AddField("Name", Column(sftName, 20));
    text.AddField("After", Column(sftLong));
    EXPECT_EQ(text.FieldSize(0), 21u);
    EXPECT_EQ(text.FieldOffset(1), 21u);
}

TEST(PacketDefinition, ObjectFieldsAndFlatness)
{
    tSurveyPacketDefn binary(0);
    binary.AddField("Blob", Column(static_cast<tSurveyFieldTypes>(187)));
    EXPECT_EQ(binary.FieldType(0), tPacketBase::ftByteBuffer);
    EXPECT_EQ(binary.IsFlat(), 0);
    EXPECT_EQ(binary.HasObjects(), 1);

    // A type without storage still gets a field (storage 200, size 0) through a column description,
    // and none through a type and a size.
    tSurveyPacketDefn none(0);
    none.AddField("Odd", Column(sftNone));
    none.AddField("Skipped", sftNone, 4);
    ASSERT_EQ(none.FieldCount(), 1);
    EXPECT_EQ(none.FieldType(0), tPacketBase::ftNoStorage);
    EXPECT_EQ(none.FieldSize(0), 0u);
    EXPECT_EQ(none.IsFlat(), 1);
    // IsFlat and HasObjects are not opposites: the field with no storage leaves the record flat
    // and still counts here, so neither answer can be derived from the other.
    EXPECT_EQ(none.HasObjects(), 1);
}

TEST(PacketDefinition, NamesCaptionsAndIndexes)
{
    tSurveyPacketDefn d = RichDefinition();
    EXPECT_EQ(d.FieldIndex("Northing"), 2);
    // Field names are matched with their case, and -1 means not found.
    EXPECT_EQ(d.FieldIndex("northing"), -1);
    EXPECT_EQ(d.Caption(), tString("Points"));
    EXPECT_EQ(d.Caption(1), tString("Point name"));
    // This column was given no caption, so its field name is used instead.
    EXPECT_EQ(d.Caption(2), tString("Northing"));
    // An empty caption is not taken: the earlier one stays, for the table and the field alike.
    d.SetCaption("");
    d.SetFieldCaption(1, "");
    EXPECT_EQ(d.Caption(), tString("Points"));
    EXPECT_EQ(d.Caption(1), tString("Point name"));

    tSurveyPacketDefn plain(tPacketTypeInfo(ttNote, "Note", spcTable, 0, 0), 0);
    EXPECT_EQ(plain.Caption(), tString("Note"));
}

TEST(PacketDefinition, ColumnEqualityIgnoresSizeAndLink)
{
    tColumnTypeInfo a = Column(sftName, 20, "Name"), b = a;
    b.size = 40;
    b.linkViewID = 3;
    EXPECT_TRUE(a == b);
    b.flags = 1;
    EXPECT_FALSE(a == b);
    // Undoes the changes to b, so that the extra menu item is the only difference left.
    b = a;
    a.menuItems.push_back({"x", "", ""});
    EXPECT_FALSE(a == b);   // a position the second list lacks
    EXPECT_TRUE(b == a);    // a longer second list is not noticed
}

TEST(PacketDefinition, StreamRoundTripIsByteForByte)
{
    tSurveyPacketDefn d = RichDefinition();
    std::vector<unsigned char> bytes = DefnBytes(d);
    tBufferInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    tSurveyPacketDefn back(in);
    EXPECT_FALSE(in.Failed());
    EXPECT_TRUE(back == d);
    EXPECT_EQ(back.RecordSize(), d.RecordSize());
    EXPECT_EQ(back.ColumnTypeInfo(7).menuItems.size(), 2u);
    // Needs its own check, because column equality passes over the link view.
    EXPECT_EQ(back.ColumnTypeInfo(7).linkViewID, 9);
    // Writing the second definition out again covers what equality ignores, column sizes included.
    EXPECT_EQ(DefnBytes(back), bytes);

    tSurveyPacketDefn copy(d);
    // Starts with neither tags nor fields, so the assignment has to bring over both.
    tSurveyPacketDefn assigned(0);
    assigned = d;
    EXPECT_TRUE(copy == d);
    EXPECT_TRUE(assigned == d);
}

TEST(PacketDefinition, StreamFormMatchesTheLayout)
{
    tSurveyPacketDefn d(tPacketTypeInfo(ttNote, "Note", spcTable, -255, 1), 1);
    d.AddField("Text", Column(sftString, 3, "T"));
    // Integers take four bytes, low byte first: view type -255 is 0xFFFFFF01 and is written 01 FF
    // FF FF. A text is its length followed by its characters, with no terminator. The column's
    // size stands as it was given, 3, without room for a terminator.
    std::vector<unsigned char> expected = {
        1, 0, 0, 0,                       // tags
        4, 0, 0, 0, 'N', 'o', 't', 'e',   // table name
        0, 0, 0, 0, 0, 0, 0, 0,           // caption, description
        0x01, 0xFF, 0xFF, 0xFF,           // view type -255
        1, 0, 0, 0,                       // flags
        30, 0, 0, 0,                      // table type
        1, 0, 0, 0,                       // class
        1, 0, 0, 0,                       // one column
        4, 0, 0, 0, 'T', 'e', 'x', 't',   // field name
        168, 0, 0, 0, 3, 0, 0, 0,         // field type, size
        1, 0, 0, 0, 'T',                  // caption
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // link, flags, decimals
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // minimum, maximum
        0, 0, 0, 0,                       // required
        0, 0, 0, 0, 0, 0, 0, 0,           // default
        0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,   // time option, date option, menu items
    };
    EXPECT_EQ(DefnBytes(d), expected);
}

TEST(PacketDefinition, TextFieldsAddedByTypeAndSizeComeBackOneByteLarger)
{
    tSurveyPacketDefn d(0);
    // This form keeps the size at 10, but a definition read from a stream sizes its texts as
    // column descriptions do, with one byte more for the terminator. Fields after such a text
    // would therefore start one byte later in the definition read back.
    d.AddField("Name", sftString, 10);
    std::vector<unsigned char> bytes = DefnBytes(d);
    tBufferInputStream in(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
    tSurveyPacketDefn back(in);
    EXPECT_EQ(d.FieldSize(0), 10u);
    EXPECT_EQ(back.FieldSize(0), 11u);
}

TEST(PacketDefinition, TruncatedAndGarbageStreamsStopSafely)
{
    std::vector<unsigned char> bytes = DefnBytes(RichDefinition());
    // Cut 0 gives an empty stream, 3 ends inside the first four-byte number and 30 inside the
    // description text. The last cut takes a single byte from the eighth column.
    for (size_t cut : {size_t(0), size_t(3), size_t(30), bytes.size() / 2, bytes.size() - 1}) {
        std::vector<unsigned char> part(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        tBufferInputStream in(part.data(), static_cast<std::uint32_t>(part.size()));
        tSurveyPacketDefn back(in);
        // The whole definition has eight fields, so a column that is cut short must not be added.
        EXPECT_LT(back.FieldCount(), 8) << cut;
    }
    // A column count far beyond the data and a huge menu count.
    std::vector<unsigned char> garbage = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                          0, 0, 0, 0, 0, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0x7F};
    tBufferInputStream in(garbage.data(), static_cast<std::uint32_t>(garbage.size()));
    tSurveyPacketDefn back(in);
    EXPECT_EQ(back.FieldCount(), 0);
}

}  // namespace
