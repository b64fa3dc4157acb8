#pragma once
// The records a procedure reads and assigns while it runs on one processed record: one slot per
// record, keyed by a view identifier, each with its packet, a modified flag and, where asked for,
// one modified flag per field.
#include "engine/base/tString.h"

#include <cstdint>
#include <memory>
#include <vector>

class tFCProcedure;
class tPacketBase;
class tSurveyPacket;

struct tFCProcedureRecord {
    std::int32_t key = 0;
    tPacketBase* packet = nullptr;  // not owned
    std::int32_t modified = 0;
    std::vector<std::int32_t> fieldFlags;
};

class tFCProcedureRecords {
public:
    // The join, join style and figure template slots of a bound line state.
    static constexpr std::int32_t kJoin = -301, kJoinStyle = -32003, kTemplate = -300;

    // The processed record is copied into a packet of this object's own, under the key.
    tFCProcedureRecords(std::int32_t key, const tSurveyPacket& processed);
    ~tFCProcedureRecords();
    tFCProcedureRecords(const tFCProcedureRecords&) = delete;
    tFCProcedureRecords& operator=(const tFCProcedureRecords&) = delete;

    // Binds the records of the procedure's line state: the join (-301), its style (-32003, with
    // field flags), the figure template (-300) and the style record under its key (with field
    // flags). Null, or a procedure without a line state, leaves those slots without records.
    void Bind(tFCProcedure* procedure);
    void Unbind();
    void SetSlot(std::int32_t key, tPacketBase* packet, bool fieldFlags);
    // 1 when the field was set: the key has a slot with a packet and the index is one of the
    // packet's fields; 0 and nothing changed otherwise.
    int SetField(std::int32_t key, int field, signed char value);
    int SetField(std::int32_t key, int field, long value);
    int SetField(std::int32_t key, int field, double value);
    int SetField(std::int32_t key, int field, const tString& value);
    tPacketBase* PacketOf(std::int32_t key) const;
    int IsModified(std::int32_t key) const;
    const std::vector<std::int32_t>* FieldFlags(std::int32_t key) const;
    int FindSlot(std::int32_t key, int& index) const;
    int SlotCount() const { return static_cast<int>(slots_.size()); }
    tSurveyPacket* OwnPacket() const { return own_.get(); }

private:
    template <class Set>
    int Assign(std::int32_t key, int field, Set set);

    std::unique_ptr<tSurveyPacket> own_;
    std::vector<tFCProcedureRecord> slots_;
};
