#pragma once
// Survey packets: one row of a view, laid out in one block of bytes by the view's definition.
// A packet refers to its definition and owns its record and every object a field points to.
#include "engine/records/tSurveyPacketDefn.h"

#include <cstddef>
#include <cstdint>
#include <vector>

class tByteBuffer;

class tSurveyPacket : public tPacketBase {
public:
    tSurveyPacket() = default;
    tSurveyPacket(const tSurveyPacket& o);
    tSurveyPacket& operator=(const tSurveyPacket& o);
    // Reads the stream form written with the same definition.
    tSurveyPacket(tInputStream& in, const tSurveyPacketDefn* definition);
    ~tSurveyPacket() override;

    void SetDefinition(const tSurveyPacketDefn* definition);
    // As SetDefinition, the fields left without their defaults (zero bytes and empty objects), for
    // a caller that sets every field next.
    void SetDefinitionUnset(const tSurveyPacketDefn* definition);
    const tSurveyPacketDefn* Definition() const { return definition_; }

    void* QueryInterface(int id) { return id == 1 ? this : nullptr; }
    int ClassID() const { return 1; }

    int FieldCount() const override { return definition_->FieldCount(); }
    int FieldIndex(const tString& name) const override { return definition_->FieldIndex(name); }
    tString FieldName(int index) const override { return definition_->FieldName(index); }
    tFieldType FieldType(int index) const override { return definition_->FieldType(index); }
    void SetField(int index, tFieldType type, const void* value) override;
    tReturnStatus GetField(int index, tFieldType type, void* destination) const override;
    unsigned FieldSize(int index) const override { return definition_->FieldSize(index); }
    using tPacketBase::GetField;
    using tPacketBase::SetField;

    unsigned char* FieldAddress(unsigned char* record, int index) const;
    unsigned char* FieldAddress(int index) { return FieldAddress(record_, index); }
    const unsigned char* FieldAddress(int index) const { return record_ + definition_->FieldOffset(index); }

    void SetFieldValue(int index, tFieldType type, const void* value);
    void GetFieldValue(int index, tFieldType type, void* destination) const;
    void SetFields(const tSurveyPacket& source, int firstSource, int firstTarget, int count, int copyTags);

    tSurveyFieldTypes SurveyFieldType(int index) const { return definition_->SurveyFieldType(index); }
    const tColumnTypeInfo& ColumnTypeInfo(int index) const { return definition_->ColumnTypeInfo(index); }
    tString Caption() const { return definition_->Caption(); }
    tString Caption(int index) const { return definition_->Caption(index); }

    // A whole-number field (long, short, flag, byte) whose stored column held a null: the field
    // itself reads 0. Setting the field's value clears the mark.
    bool FieldNull(int index) const
    {
        return static_cast<size_t>(index) < nulls_.size() && nulls_[static_cast<size_t>(index)] == 1;
    }
    void MarkFieldNull(int index);
    // A text field whose stored column held an empty text, not a null: an empty text is otherwise
    // written as a null. Setting the field's value clears the mark.
    bool FieldEmptyText(int index) const
    {
        return static_cast<size_t>(index) < nulls_.size() && nulls_[static_cast<size_t>(index)] == 2;
    }
    void MarkFieldEmptyText(int index);
    bool HasNullFields() const { return !nulls_.empty(); }

    void ClearFieldTags();
    int FieldTag(int index) const;
    void FieldTag(int index, int value);

    // 1 when both packets are feature attribute packets and the flag is set or their layouts differ.
    int AttributeLayoutDiffers(const tSurveyPacket& other, int flag) const;

    // The packed form of the fields, and reading it back.
    void Pack(tByteBuffer& out) const;
    void Unpack(const unsigned char* bytes, std::uint32_t length);

    void Serialize(tOutputStream& out) const;
    // The bytes Serialize writes, straight into memory: at most StreamFormBound() of them are
    // written to `at`; answers how many.
    std::size_t StreamFormBound() const;
    std::size_t WriteStreamForm(unsigned char* at) const;

    const unsigned char* Record() const { return record_; }
    std::int32_t RecordSize() const { return size_; }

private:
    void AllocateRecord(bool defaults = true);
    void ReleaseRecord(int free);
    unsigned char* CopyRecord() const;
    void AdoptRecord(unsigned char* block);
    void InitField(int index);
    void DestroyField(int index);
    void CopyFieldInto(int index, unsigned char* otherRecord) const;
    std::uint32_t UnpackField(int index, const unsigned char* bytes, std::uint32_t position, std::uint32_t length);
    void PackField(int index, tByteBuffer& out) const;

    unsigned char* record_ = nullptr;
    const tSurveyPacketDefn* definition_ = nullptr;
    std::int32_t size_ = 0;
    unsigned char* tags_ = nullptr;
    // By field: 1 where the whole-number field stands for a null, 2 where the text field stood for
    // a stored empty text (empty while none does).
    std::vector<std::uint8_t> nulls_;

public:
    // A packet no longer needed, given back for its room: one of fixed-size fields is kept by the
    // thread (a few hundred at most of each of a few record sizes) for the next NewUnset of a
    // definition of its record's size; any other is deleted. Null is ignored.
    static void Recycle(tSurveyPacket* packet);
    // A new packet as SetDefinitionUnset leaves one (every byte of its record zero, no marks),
    // in the room of a packet given back where one of the same size is kept.
    static tSurveyPacket* NewUnset(const tSurveyPacketDefn* definition);
    // Sets every field's tag to the value (nothing where the definition keeps no tags).
    void TagEveryField(int value);
};

// Writes the default value of every field of a packet, by its survey field type.
void AssignPacketDefaults(tSurveyPacket& packet);
