/*
 * Gathers the records one processed point can change under integer keys, so that callers write
 * fields by key and can later ask what was touched. The constructor puts a private copy of the
 * processed packet in the first slot. Bind adds or refills slots with packets that the
 * BoundRecords hook supplies and that are only pointed to here. The setters go through Assign,
 * which marks the slot modified and, in slots bound with field flags, the field as well.
 */
#include "cad/fcprocess/tFCProcedureRecords.h"

#include "cad/featurecode/tFCSeams.h"
#include "engine/records/tSurveyPacket.h"

tFCProcedureRecords::tFCProcedureRecords(std::int32_t key, const tSurveyPacket& processed)
    : own_(std::make_unique<tSurveyPacket>(processed))
{
    if (processed.Definition()->HasTags())
        own_->ClearFieldTags();
    // Pushed directly, without SetSlot, so the own record has no per-field flags and FieldFlags
    // gives null for its key.
    slots_.push_back({key, own_.get(), 0, {}});
}

tFCProcedureRecords::~tFCProcedureRecords() = default;

void tFCProcedureRecords::Bind(tFCProcedure* procedure)
{
    if (!procedure || !tFCSeams::BoundRecords()) {
        Unbind();
        return;
    }
    const tFCBoundRecords bound = tFCSeams::BoundRecords()(*procedure);
    SetSlot(kJoin, bound.join, false);
    SetSlot(kJoinStyle, bound.joinStyle, true);
    SetSlot(kTemplate, bound.figureTemplate, false);
    if (bound.styleKey)
        SetSlot(bound.styleKey, bound.style, true);
}

void tFCProcedureRecords::Unbind()
{
    // A slot emptied here stays in the list with a null packet: Assign then returns 0 for its key
    // and PacketOf null.
    for (const std::int32_t key : {kJoin, kJoinStyle, kTemplate, -2, -3, -4})
        SetSlot(key, nullptr, false);
}

void tFCProcedureRecords::SetSlot(std::int32_t key, tPacketBase* packet, bool fieldFlags)
{
    int index = 0;
    tFCProcedureRecord* slot = nullptr;
    if (FindSlot(key, index)) {
        slot = &slots_[static_cast<size_t>(index)];
    } else {
        if (!packet || !key)
            return;
        slots_.push_back({key, nullptr, 0, {}});
        slot = &slots_.back();
    }
    // Rebinding a key, even to the same packet, forgets its earlier changes. With flags wanted and
    // a packet of 5 fields, it starts with five zeros.
    slot->packet = packet;
    slot->modified = 0;
    slot->fieldFlags.clear();
    if (fieldFlags && packet)
        slot->fieldFlags.assign(static_cast<size_t>(packet->FieldCount()), 0);
}

template <class Set>
int tFCProcedureRecords::Assign(std::int32_t key, int field, Set set)
{
    int index = 0;
    if (!FindSlot(key, index))
        return 0;
    tFCProcedureRecord& slot = slots_[static_cast<size_t>(index)];
    // The index comes from a user's library: one outside the packet's fields changes nothing.
    if (!slot.packet || field < 0 || field >= slot.packet->FieldCount())
        return 0;
    set(*slot.packet);
    // Set even when the new value equals the old one.
    slot.modified = 1;
    // Slots without flags have size 0, so this test fails and only modified records the change.
    if (field < static_cast<int>(slot.fieldFlags.size()))
        slot.fieldFlags[static_cast<size_t>(field)] = 1;
    return 1;
}

int tFCProcedureRecords::SetField(std::int32_t key, int field, signed char value)
{
    return Assign(key, field, [&](tPacketBase& p) { p.SetField(field, value); });
}
int tFCProcedureRecords::SetField(std::int32_t key, int field, long value)
{
    return Assign(key, field, [&](tPacketBase& p) { p.SetField(field, static_cast<std::int32_t>(value)); });
}
int tFCProcedureRecords::SetField(std::int32_t key, int field, double value)
{
    return Assign(key, field, [&](tPacketBase& p) { p.SetField(field, value); });
}
int tFCProcedureRecords::SetField(std::int32_t key, int field, const tString& value)
{
    return Assign(key, field, [&](tPacketBase& p) { p.SetField(field, value); });
}

tPacketBase* tFCProcedureRecords::PacketOf(std::int32_t key) const
{
    int index = 0;
    return FindSlot(key, index) ? slots_[static_cast<size_t>(index)].packet : nullptr;
}

int tFCProcedureRecords::IsModified(std::int32_t key) const
{
    int index = 0;
    return FindSlot(key, index) ? slots_[static_cast<size_t>(index)].modified : 0;
}

const std::vector<std::int32_t>* tFCProcedureRecords::FieldFlags(std::int32_t key) const
{
    // The pointer leads into the slot list, so a later Bind can invalidate it.
    int index = 0;
    if (!FindSlot(key, index) || slots_[static_cast<size_t>(index)].fieldFlags.empty())
        return nullptr;
    return &slots_[static_cast<size_t>(index)].fieldFlags;
}

int tFCProcedureRecords::FindSlot(std::int32_t key, int& index) const
{
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].key == key) {
            index = static_cast<int>(i);
            return 1;
        }
    return 0;
}
