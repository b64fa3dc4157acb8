#pragma once
// The DC record model: field definitions, the definition of one record code in one version kind
// with its line conversion, the set of all definitions of a version kind, records (a value buffer
// with one state byte per field) and the record code value.
#include "collector-editor/dcfile/DCCatalogue.h"
#include "collector-editor/dcfile/tDCFileStatus.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace hobrin {

class tDCRecord;

// The values an enumerated field may hold, each with the text id of its description; the first
// entry is the default unless one is chosen.
class tChoiceList {
public:
    virtual ~tChoiceList() = default;
    // Adds an entry; answers isDefault.
    virtual bool Add(std::int16_t value, std::int32_t textId, bool isDefault = false);
    virtual int Count() const { return static_cast<int>(items_.size()); }
    virtual std::int32_t TextIdAt(int i) const { return items_[static_cast<std::size_t>(i)].textId; }
    // The description of entry i: the resource text of its id.
    virtual tCharString TextAt(int i) const;
    virtual std::int16_t ValueAt(int i) const { return items_[static_cast<std::size_t>(i)].value; }
    virtual int DefaultIndex() const { return default_; }
    // Index of the first entry equal to the low 16 bits of v.
    virtual bool FindValue(int v, int& index) const;
    std::int32_t TextIdOfValue(int v) const;
    tCharString TextOfValue(int v) const;

private:
    int default_ = 0;
    std::vector<tDCChoiceEntry> items_;
};

// Values with texts of their own (the antenna type list): Add changes nothing.
class tTextChoiceList : public tChoiceList {
public:
    bool Add(std::int16_t, std::int32_t, bool) override { return false; }
    void AddText(std::int16_t value, const tCharString& text);
    int Count() const override { return static_cast<int>(texts_.size()); }
    std::int32_t TextIdAt(int) const override { return 0; }
    tCharString TextAt(int i) const override { return texts_[static_cast<std::size_t>(i)]; }
    std::int16_t ValueAt(int i) const override { return values_[static_cast<std::size_t>(i)]; }
    int DefaultIndex() const override { return 0; }
    bool FindValue(int v, int& index) const override;

private:
    std::vector<tCharString> texts_;
    std::vector<std::int16_t> values_;
};

// One-character values with texts of their own (the instrument list).
class tCodeChoiceList : public tTextChoiceList {
public:
    // The value is the character, sign-extended.
    void AddCode(char value, const tCharString& text)
    {
        AddText(static_cast<std::int16_t>(static_cast<signed char>(value)), text);
    }
};

class tDCFieldDefinition {
public:
    // A plain field; the point placeholder 2001 becomes 2005 in families 2, 5, 6, 7, else 2022.
    tDCFieldDefinition(int kind, int type, int label);
    // An enumerated field of record number `record`.
    tDCFieldDefinition(int kind, int record, int enumIndex, bool /*enumerated*/);

    int FieldType() const { return type_; }
    int Label() const { return label_; }
    int Width() const;
    int StorageSize() const;
    const tChoiceList* ValueList() const { return values_.get(); }

private:
    int kind_;
    int type_;
    int label_;
    std::unique_ptr<tChoiceList> values_;
};

class tDCRecordDefinition {
public:
    tDCRecordDefinition(int kind, int record);
    tDCRecordDefinition(const tDCRecordDefinition&) = delete;
    tDCRecordDefinition& operator=(const tDCRecordDefinition&) = delete;
    virtual ~tDCRecordDefinition() = default;

    int Kind() const { return kind_; }
    int RecordNumber() const { return record_; }
    int FieldCount() const { return static_cast<int>(fields_.size()); }
    const tDCFieldDefinition& Field(int i) const { return *fields_[static_cast<std::size_t>(i)]; }
    int FieldType(int i) const { return Field(i).FieldType(); }
    int FieldSize(int i) const { return Field(i).StorageSize(); }
    int FieldWidth(int i) const { return Field(i).Width(); }
    int FieldOffset(int i) const { return offsets_[static_cast<std::size_t>(i)]; }
    int FieldColumn(int i) const { return columns_[static_cast<std::size_t>(i)]; }
    const tChoiceList* FieldCodeList(int i) const { return Field(i).ValueList(); }
    // Field count + the storage of every field: values, then one state byte per field.
    int DataSize() const { return valueSize_ + FieldCount(); }
    int ValueSize() const { return valueSize_; }
    // Characters of a whole line.
    int LineWidth() const { return lineWidth_; }
    bool FindFieldByLabel(int label, int& index) const;
    // The label id; with keep false the paired coordinate labels are exchanged.
    int FieldLabelId(int i, bool keep) const;
    tDCRecordTextIds TextIds() const { return RecordTextIds(record_); }

    // A new record with the defaults of its fields.
    std::unique_ptr<tDCRecord> NewRecord() const;
    // The record of a line, or a failed status (kind 5, the field's text) and no record.
    tDCFileStatus ParseLine(const tCharString& line, std::unique_ptr<tDCRecord>& record) const;
    // The line of a record's values in the writer's form (no line end).
    tCharString FormatLine(const tDCRecord& record) const;
    // The line a save writes: a record read from a file keeps its line where its values are
    // still those read, field by field; others take FormatLine's.
    tCharString SavedLine(const tDCRecord& record) const;

private:
    bool parseField(int i, const tCharString& text, tDCRecord& record) const;
    tCharString formatField(int i, const tDCRecord& record) const;

    int kind_;
    int record_;
    std::vector<std::unique_ptr<tDCFieldDefinition>> fields_;
    std::vector<int> offsets_;
    std::vector<int> columns_;
    int valueSize_ = 0;
    int lineWidth_ = 0;
};

// A record: the field values at their offsets, then one state byte per field.
class tDCRecord {
public:
    explicit tDCRecord(const tDCRecordDefinition& definition);
    tDCRecord(const tDCRecord&) = default;
    tDCRecord& operator=(const tDCRecord&) = default;
    virtual ~tDCRecord() = default;

    const tDCRecordDefinition& Definition() const { return *definition_; }
    const std::vector<std::uint8_t>& Buffer() const { return buffer_; }

    std::uint8_t GetState(int i) const;
    void SetState(int i, int state);

    std::int32_t GetInteger(int i) const;          // integer types and the record code
    void SetInteger(int i, std::int32_t v);
    double GetReal(int i) const;                   // 2041-2063
    void SetReal(int i, double v);
    std::int16_t GetChoice(int i) const;           // 2018 (packed), 2019 (the character), 2020, 2021
    void SetChoice(int i, std::int16_t v);
    tCharString GetText(int i) const;              // text fields: the stored characters; 2018: two
    void SetText(int i, const tCharString& text);  // filled with spaces or cut to the storage

    // The line the record was read from, kept with the values it gave: a field still holding its
    // value as read is written again as it stood (its zero padding, its spacing), and a record
    // none of whose fields changed is written as the very line.
    void KeepSource(const tCharString& line);
    bool HasSource() const { return !readBuffer_.empty(); }
    const tCharString& SourceLine() const { return source_; }
    bool FieldAsRead(int i) const;

private:
    std::uint8_t* at(int i) { return buffer_.data() + definition_->FieldOffset(i); }
    const std::uint8_t* at(int i) const { return buffer_.data() + definition_->FieldOffset(i); }

    const tDCRecordDefinition* definition_;
    std::vector<std::uint8_t> buffer_;
    tCharString source_;
    std::vector<std::uint8_t> readBuffer_;
};

// Every record definition of one version kind, in record-number order; reference counted.
class tDCRecordDefinitionSet {
public:
    explicit tDCRecordDefinitionSet(int kind);
    virtual ~tDCRecordDefinitionSet() = default;

    void AddRef() { ++references_; }
    // One reference less; answers IsUnused.
    bool Release() { return --references_ == 0; }
    bool IsUnused() const { return references_ == 0; }
    int References() const { return references_; }

    int Kind() const { return kind_; }
    int Count() const { return static_cast<int>(definitions_.size()); }
    const tDCRecordDefinition& DefinitionAt(int i) const { return *definitions_[static_cast<std::size_t>(i)]; }
    bool HasRecordNumber(int n) const;
    // Index of the definition of n; n itself when there is none.
    int IndexOfRecordNumber(int n) const;
    // The definition index of a line's record code; false for an invalid or unknown code.
    bool IndexOfLine(const tCharString& line, int& index) const;
    // Definition indices of the records of a new file.
    std::vector<int> TemplateRecords() const;

private:
    int references_ = 1;
    int kind_;
    std::vector<std::unique_ptr<tDCRecordDefinition>> definitions_;
};

class tDCRecordCode {
public:
    bool FromText(const tCharString& text);
    bool FromNumber(int n);
    int Number() const { return number_; }
    const tCharString& Text() const { return text_; }
    bool Failed() const { return error_ != 0; }

private:
    int number_ = 0;
    tCharString text_;
    int error_ = 0;
};

}  // namespace hobrin
