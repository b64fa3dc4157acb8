/*
 * Checks how the typed SetField and GetField calls of tPacketBase reach the virtual ones, which
 * take a type code and an untyped address. RecordingPacket stores no field data; it notes the last
 * index, type and address it was handed, and the tests read these after each call.
 */
#include "engine/records/tSurveyPacketDefn.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

// A packet that records what reaches its two field slots.
class RecordingPacket : public tPacketBase {
public:
    int FieldCount() const override { return 1; }
    int FieldIndex(const tString&) const override { return 0; }
    tString FieldName(int) const override { return tString("Name"); }
    tFieldType FieldType(int) const override { return ftLong; }
    // Overriding this hides the base's typed overloads, so the using declarations below are needed
    // for calls such as SetField(0, text).
    void SetField(int index, tFieldType type, const void* value) override
    {
        lastIndex = index;
        lastType = type;
        lastAddress = value;
    }
    tReturnStatus GetField(int index, tFieldType type, void* out) const override
    {
        lastIndex = index;
        lastType = type;
        lastAddress = out;
        return rsSuccess;
    }
    unsigned FieldSize(int) const override { return 4; }
    using tPacketBase::GetField;
    using tPacketBase::SetField;

    mutable int lastIndex = -1;
    mutable tFieldType lastType = ftNoStorage;
    mutable const void* lastAddress = nullptr;
};

TEST(PacketBase, TypedAccessPassesTypeCodesAndAddresses)
{
    RecordingPacket p;
    tString text("abc");
    p.SetField(0, text);
    EXPECT_EQ(p.lastType, tPacketBase::ftString);
    EXPECT_EQ(p.lastAddress, &text);
    std::int32_t l = 0;
    // FieldCount is 1, so index 2 shows that the typed call passes the index on unchecked.
    EXPECT_EQ(p.GetField(2, l), tPacketBase::rsSuccess);
    EXPECT_EQ(p.lastType, tPacketBase::ftLong);
    EXPECT_EQ(p.lastIndex, 2);
    short s = 0;
    p.GetField(0, s);
    EXPECT_EQ(p.lastType, tPacketBase::ftShort);
    p.SetField(0, 2.5);
    EXPECT_EQ(p.lastType, tPacketBase::ftDouble);
    p.SetField(0, static_cast<signed char>(1));
    EXPECT_EQ(p.lastType, tPacketBase::ftChar);
}

TEST(PacketBase, InterfaceQueryAndFailureText)
{
    RecordingPacket p;
    EXPECT_EQ(p.QueryInterface(1), &p);
    EXPECT_EQ(p.QueryInterface(2), nullptr);
    EXPECT_EQ(p.InterfaceID(), 1);
    EXPECT_STREQ(p.FieldErrorText(3, 0).GetString(), "*** SetField failed with: ***Field Index = 3Field Name = Name");
    // The second argument selects the wording, 0 for SetField and 1 for GetField. The parts are
    // joined without separators.
    EXPECT_STREQ(p.FieldErrorText(12, 1).GetString(), "*** GetField failed with: ***Field Index = 12Field Name = Name");
}

}  // namespace
