/*
 * Checks field lookup, row copying and row comparison in tPacketUtility on packets built in
 * memory, without opening a project. Two table definitions are put together by hand so that the
 * name of one field equals the caption of another but for letter case; the lookup and copy tests
 * turn on which of them is matched. Each test generates its packets from these definitions and
 * reaches their fields by index.
 */
#include "engine/access/tPacketUtility.h"
#include "engine/records/tSurveyPacket.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

tColumnTypeInfo PacketColumn(int type, const char* caption = "")
{
    tColumnTypeInfo c;
    c.surveyFieldType = static_cast<tSurveyFieldTypes>(type);
    c.caption = caption;
    // Types 168 and 170 are the columns the tests fill with tString; the other types keep the
    // default size of tColumnTypeInfo.
    if (type == 168 || type == 170) c.size = 255;
    return c;
}

// ID, Name, CODE ("Feature code"), Height, Flag, Remark
std::unique_ptr<tSurveyPacketDefn> PointLike()
{
    // The order of these calls sets the indexes used by the tests: ID is 0, CODE 2, Height 3 and
    // Remark 5.
    auto d = std::make_unique<tSurveyPacketDefn>(0);
    d->AddField("ID", PacketColumn(10));
    d->AddField("Name", PacketColumn(170));
    d->AddField("CODE", PacketColumn(168, "Feature code"));
    d->AddField("Height", PacketColumn(73));
    d->AddField("Flag", PacketColumn(2));
    d->AddField("Remark", PacketColumn(168, "Code"));
    return d;
}

// Another table: Key, Label (a name field of another name), "Feature code", "Code", Height, Elevation.
std::unique_ptr<tSurveyPacketDefn> Other()
{
    // No field here has a caption, so a match with PointLike's CODE or Remark by caption has to
    // start from a field name of this table.
    auto d = std::make_unique<tSurveyPacketDefn>(0);
    d->AddField("Key", PacketColumn(10));
    d->AddField("Label", PacketColumn(170));
    d->AddField("Feature code", PacketColumn(168));
    d->AddField("Code", PacketColumn(168));
    d->AddField("Height", PacketColumn(73));
    d->AddField("Elevation", PacketColumn(73));
    return d;
}

TEST(PacketUtility, FindsFieldsByTypeAndByNameThenCaption)
{
    auto d = PointLike();
    tPacketUtility u;
    // 7 is expected by no case, so a lookup that left the index untouched would show.
    int index = 7;
    struct Case {
        int type, start, found, index;
    } byType[] = {{168, 0, 1, 2}, {168, 3, 1, 5}, {168, -4, 1, 2}, {168, 6, 0, -1}, {99, 0, 0, -1}};
    // Type 168 stands at 2 and 5. Starting at 3 finds 5, a negative start counts as 0, and a start
    // past the last field, like an unknown type, returns 0 and sets the index to -1.
    for (const Case& c : byType) {
        EXPECT_EQ(tPacketUtility::FindFieldOfType(d.get(), c.type, index, c.start), c.found) << c.type << "/" << c.start;
        EXPECT_EQ(index, c.index) << c.type << "/" << c.start;
    }
    EXPECT_EQ(u.FindFieldByName(d.get(), "name", index, 0), 1);
    EXPECT_EQ(index, 1);
    EXPECT_EQ(u.FindFieldByName(d.get(), "feature CODE", index, 0), 1);   // by caption
    EXPECT_EQ(index, 2);
    EXPECT_EQ(u.FindFieldByName(d.get(), "code", index, 0), 1);   // a name wins over a caption
    EXPECT_EQ(index, 2);
    // The last argument decides whether outer spaces count: with 0 they do and nothing matches,
    // with 1 they are trimmed and CODE is found.
    EXPECT_EQ(u.FindFieldByName(d.get(), "  Code  ", index, 0), 0);
    EXPECT_EQ(index, -1);
    EXPECT_EQ(u.FindFieldByName(d.get(), "  Code  ", index, 1), 1);
    EXPECT_EQ(index, 2);
}

TEST(PacketUtility, AssignCopiesWithinATableAndMatchesAcrossTables)
{
    auto d = PointLike();
    auto o = Other();
    std::unique_ptr<tSurveyPacket> a(d->Generate()), b(d->Generate()), other(o->Generate());
    a->SetField(0, std::int32_t(5));
    a->SetField(1, tString("PT1"));
    a->SetField(2, tString("TREE"));
    a->SetField(3, 12.5);
    a->SetField(4, static_cast<signed char>(1));
    a->SetField(5, tString("note"));
    b->SetField(0, std::int32_t(9));
    // Six fields less the record id make 5 copies. The id of b was set to 9 beforehand so that
    // overwriting it with 5 would be seen.
    EXPECT_EQ(tPacketUtility::Assign(b.get(), a.get(), 0, 0, 0), 5);
    std::int32_t id = 0;
    b->GetField(0, id);
    EXPECT_EQ(id, 9);   // the record id stays
    tPacketUtility u;
    // After the copy the rows differ only in their ids, 5 and 9: with 1 the id is left out of the
    // comparison, with 0 it counts.
    EXPECT_EQ(u.Equals(a.get(), b.get(), 1), 1);
    EXPECT_EQ(u.Equals(a.get(), b.get(), 0), 0);

    // Across tables, by equal survey field type and name or caption, letter case counting: Label
    // has the name type but matches nothing; CODE (caption "Feature code") takes "Feature code";
    // Remark (caption "Code") takes "Code"; Height takes Height.
    other->SetField(1, tString("L"));
    other->SetField(2, tString("FROM CAPTION"));
    other->SetField(3, tString("FROM NAME"));
    other->SetField(4, 3.25);
    // Elevation has Height's type but no matching name, so 99 turning up in the height below would
    // mean that the type alone was enough.
    other->SetField(5, 99.0);
    std::unique_ptr<tSurveyPacket> c(d->Generate());
    int copies = tPacketUtility::Assign(c.get(), other.get(), 0, 0, 0);
    tString name, code, remark;
    double height = 0;
    c->GetField(1, name);
    c->GetField(2, code);
    c->GetField(3, height);
    c->GetField(5, remark);
    EXPECT_EQ(name, tString());
    EXPECT_EQ(code, tString("FROM CAPTION"));
    EXPECT_EQ(height, 3.25);
    EXPECT_EQ(remark, tString("FROM NAME"));
    EXPECT_EQ(copies, 3);

    // A destination field that two source fields match takes the later one, and both count.
    auto t = std::make_unique<tSurveyPacketDefn>(0);
    t->AddField("ID", PacketColumn(10));
    t->AddField("Code", PacketColumn(168, "Feature code"));
    std::unique_ptr<tSurveyPacket> two(t->Generate());
    // Source field 2 matches by caption and field 3 by name; field 3 comes later, so its text
    // stays.
    EXPECT_EQ(tPacketUtility::Assign(two.get(), other.get(), 0, 0, 0), 2);
    two->GetField(1, code);
    EXPECT_EQ(code, tString("FROM NAME"));
}

TEST(PacketUtility, EqualsComparesDoublesExactlyAndIgnoresBooleans)
{
    auto d = PointLike();
    tPacketUtility u;
    std::unique_ptr<tSurveyPacket> a(d->Generate()), b(d->Generate());
    a->SetField(3, 1.0);
    b->SetField(3, 1.0);
    // Set in a only: the rows still compare equal, since the flag is not looked at.
    a->SetField(4, static_cast<signed char>(1));
    EXPECT_EQ(u.Equals(a.get(), b.get(), 0), 1);
    // The next double above 1.0 is about 2.2e-16 away, so even a tiny tolerance would make this
    // comparison fail.
    b->SetField(3, std::nextafter(1.0, 2.0));
    EXPECT_EQ(u.Equals(a.get(), b.get(), 0), 0);
    auto o = Other();
    std::unique_ptr<tSurveyPacket> other(o->Generate());
    EXPECT_EQ(u.Equals(a.get(), other.get(), 0), 0);
}

}   // namespace
