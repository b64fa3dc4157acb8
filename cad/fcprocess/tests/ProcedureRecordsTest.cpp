// The records a procedure assigns while it runs on one record.
#include "cad/fcprocess/tFCProcedureRecords.h"
#include "cad/featurecode/tFCProcedure.h"
#include "cad/featurecode/tFCSeams.h"
#include "engine/records/tSurveyPacket.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Both packets come from one three-field layout, so the tests address ID as 0, Code as 1 and
// Elevation as 2, and 3 is the first index past the end.
struct Records {
    Records()
    {
        definition.AddField("ID", sftRecordID, 4);
        definition.AddField("Code", sftFeatureCode, 60);
        definition.AddField("Elevation", sftElevation, 8);
        processed.reset(definition.Generate());
        processed->SetField(0, std::int32_t{9});
        processed->SetField(1, "FENCE");
        style.reset(definition.Generate());
    }
    // Must stay ahead of the packets: members are destroyed in reverse order, so the definition
    // outlives what it generated.
    tSurveyPacketDefn definition;
    std::unique_ptr<tSurveyPacket> processed, style;
};

TEST(FeatureCodeProcedureRecords, OwnRecordSlotsAndFieldFlags)
{
    Records r;
    // The key 5 names the slot of the processed record, the sole slot until SetSlot or Bind adds
    // others.
    tFCProcedureRecords records(5, *r.processed);
    ASSERT_EQ(records.SlotCount(), 1);
    ASSERT_NE(records.PacketOf(5), nullptr);
    EXPECT_NE(records.PacketOf(5), r.processed.get()) << "the processed record is copied";
    tString code;
    records.PacketOf(5)->GetField(1, code);
    EXPECT_STREQ(code.GetString(), "FENCE");

    EXPECT_EQ(records.SetField(5, 1, tString("TREE")), 1);
    EXPECT_EQ(records.IsModified(5), 1);
    EXPECT_EQ(records.FieldFlags(5), nullptr) << "the own slot keeps no field flags";
    EXPECT_EQ(records.SetField(-2, 2, 1.5), 0) << "no style slot yet";
    EXPECT_EQ(records.IsModified(-2), 0);

    records.SetSlot(-2, r.style.get(), true);
    EXPECT_EQ(records.SetField(-2, 2, 1.5), 1);
    ASSERT_NE(records.FieldFlags(-2), nullptr);
    // One flag per field, set by index: the write to field 2 turns {0, 0, 0} into {0, 0, 1}.
    EXPECT_EQ(*records.FieldFlags(-2), (std::vector<std::int32_t>{0, 0, 1}));
    // Rebinding resets the flags.
    records.SetSlot(-2, r.style.get(), true);
    EXPECT_EQ(records.IsModified(-2), 0);
    EXPECT_EQ(*records.FieldFlags(-2), (std::vector<std::int32_t>{0, 0, 0}));

    // Unbound, the slots stay without records.
    records.Unbind();
    // Still the slots 5 and -2, so the next write fails for want of a packet, not of a slot.
    EXPECT_EQ(records.SlotCount(), 2);
    EXPECT_EQ(records.SetField(-2, 2, 2.5), 0);
    EXPECT_EQ(records.PacketOf(-301), nullptr);
}

// Field indices come from a user's library: outside the packet they answer 0 and write nothing.
TEST(FeatureCodeProcedureRecords, FieldIndicesOutsideThePacketChangeNothing)
{
    Records r;
    tFCProcedureRecords records(5, *r.processed);
    records.SetSlot(-3, r.style.get(), true);
    // Two indices below the range, the first one past the last field, and 1048576, far beyond it.
    for (const int field : {-1, -1000, 3, 1 << 20}) {
        EXPECT_EQ(records.SetField(-3, field, 1.0), 0) << field;
        EXPECT_EQ(records.SetField(5, field, tString("x")), 0) << field;
        // The value's type must not matter: double, string, signed char and long are all refused
        // alike.
        EXPECT_EQ(records.SetField(5, field, static_cast<signed char>(1)), 0) << field;
        EXPECT_EQ(records.SetField(5, field, 7L), 0) << field;
    }
    EXPECT_EQ(records.IsModified(-3), 0);
    EXPECT_EQ(records.IsModified(5), 0);
    // The vector has three entries, so a flag stored at a refused index would land outside it.
    EXPECT_EQ(*records.FieldFlags(-3), (std::vector<std::int32_t>{0, 0, 0}));
}

// The line state's records bound by key: the join and the template without field flags, the
// join style and the style of the record's kind with them; a second bind reuses the slots.
TEST(FeatureCodeProcedureRecords, BindTakesTheLineStateRecords)
{
    Records r;
    // Separate packets let the pointer comparisons below tell which record went to which key.
    std::unique_ptr<tSurveyPacket> join(r.definition.Generate()), joinStyle(r.definition.Generate()),
        figure(r.definition.Generate());
    tFCSeams::BoundRecords() = [&](tFCProcedure&) {
        // The fourth value is the key under which the fifth, the style, is bound.
        return tFCBoundRecords{join.get(), joinStyle.get(), figure.get(), -3, r.style.get()};
    };
    tFCProcedure procedure;
    tFCProcedureRecords records(5, *r.processed);
    records.Bind(&procedure);
    // The own slot 5 plus -301, -32003, -300 and -3.
    EXPECT_EQ(records.SlotCount(), 5);
    EXPECT_EQ(records.PacketOf(-301), join.get());
    EXPECT_EQ(records.PacketOf(-32003), joinStyle.get());
    EXPECT_EQ(records.PacketOf(-300), figure.get());
    EXPECT_EQ(records.PacketOf(-3), r.style.get());
    EXPECT_EQ(records.FieldFlags(-301), nullptr);
    EXPECT_EQ(records.FieldFlags(-300), nullptr);
    ASSERT_NE(records.FieldFlags(-32003), nullptr);
    EXPECT_EQ(records.SetField(-3, 1, tString("DASH")), 1);
    EXPECT_EQ(*records.FieldFlags(-3), (std::vector<std::int32_t>{0, 1, 0}));
    records.Bind(&procedure);
    // Slots added again for the same four keys would make nine.
    EXPECT_EQ(records.SlotCount(), 5);
    EXPECT_EQ(*records.FieldFlags(-3), (std::vector<std::int32_t>{0, 0, 0}));

    // Without a line state, or with no procedure, the slots stay without records.
    tFCSeams::BoundRecords() = nullptr;
    records.Bind(&procedure);
    EXPECT_EQ(records.SlotCount(), 5);
    EXPECT_EQ(records.PacketOf(-301), nullptr);
    EXPECT_EQ(records.SetField(-3, 1, tString("DASH")), 0);
    // A join is on offer again, so a null at -301 below comes from the missing procedure and not
    // from an empty seam.
    tFCSeams::BoundRecords() = [&](tFCProcedure&) { return tFCBoundRecords{join.get(), nullptr, nullptr, 0, nullptr}; };
    records.Bind(nullptr);
    EXPECT_EQ(records.PacketOf(-301), nullptr);
    // The lambda refers to this test's local packets, so it must be gone before they are
    // destroyed.
    tFCSeams::BoundRecords() = nullptr;
}

} // namespace
