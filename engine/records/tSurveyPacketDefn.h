#pragma once
// Packet definitions: what a view of the project database (a table, a derived view or a stored
// query) holds, field by field, and how its fields are laid out in a packet record.
#include "engine/base/tString.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/schema/tTableType.h"

#include <cstdint>
#include <memory>
#include <vector>

class tInputStream;
class tOutputStream;
class tSurveyPacket;

// What a view is.
struct tPacketTypeInfo {
    tString tableName;
    tString caption;
    tString description;
    tTableType tableType = ttNone;
    tSurveyPacketClass packetClass = spcDerivedView;
    std::int32_t viewType = 0;
    std::int32_t flags = 0;

    tPacketTypeInfo() = default;
    tPacketTypeInfo(tTableType type, const tString& name, tSurveyPacketClass cls, std::int32_t viewType,
                    std::int32_t flags);

    bool operator==(const tPacketTypeInfo& o) const;
};

// One item of a feature menu column: the stored value and two further texts.
struct tFeatureMenuItem {
    tString value;
    tString text2;
    tString text3;

    bool operator==(const tFeatureMenuItem& o) const;
};

// What a column means to the survey system.
struct tColumnTypeInfo {
    tSurveyFieldTypes surveyFieldType = sftNone;
    std::int32_t size = 0;
    tString caption;
    std::int32_t linkViewID = 0;
    std::int32_t flags = 0;
    std::vector<tFeatureMenuItem> menuItems;
    std::int32_t decimalPlaces = 0;
    double minimum = 0.0;
    double maximum = 0.0;
    std::int32_t required = 0;
    double defaultValue = 0.0;
    std::int32_t timeOption = 0;
    std::int32_t dateOption = 0;

    // Size and link take no part; a longer menu list on the right is not noticed.
    bool operator==(const tColumnTypeInfo& o) const;

    void Serialize(tOutputStream& out) const;
    void Deserialize(tInputStream& in);
};

// The packet base and its storage types.
class tPacketBase {
public:
    enum tFieldType : int {
        ftLong4 = 1,
        ftDouble = 2,
        ftDouble8 = 3,
        ftTime = 4,
        ftChar = 5,
        ftByte1 = 6,
        ftShort = 7,
        ftShort2 = 8,
        ftLong = 9,
        ftLong10 = 10,
        ftByte = 11,
        ftBoolean = 13,
        ftFixedText = 14,
        ftObjectBase = 100,
        ftString = 101,
        ftByteBuffer = 102,
        ftStringPointer = 103,
        ftNoStorage = 200,
    };
    enum tReturnStatus : int { rsFailure = 0, rsSuccess = 1 };

    // The packet itself for interface 1, the only interface a packet has; null for any other.
    virtual tPacketBase* QueryInterface(unsigned short id) { return id == 1 ? this : nullptr; }
    virtual unsigned short InterfaceID() const { return 1; }
    virtual ~tPacketBase() = default;

    virtual int FieldCount() const = 0;
    virtual int FieldIndex(const tString& name) const = 0;
    virtual tString FieldName(int index) const = 0;
    virtual tFieldType FieldType(int index) const = 0;
    // Hook for a failed field access (get 0: SetField, 1: GetField); composes FieldErrorText.
    virtual void ReportFieldError(int index, int get) const;
    // "*** SetField failed with: ***Field Index = 3Field Name = Name" (GetField for get 1).
    tString FieldErrorText(int index, int get) const;
    virtual void SetField(int index, tFieldType type, const void* value) = 0;
    virtual tReturnStatus GetField(int index, tFieldType type, void* destination) const = 0;
    virtual unsigned FieldSize(int index) const = 0;

    // Typed forms.
    tReturnStatus GetField(int index, double& v) const { return GetField(index, ftDouble, &v); }
    tReturnStatus GetField(int index, signed char& v) const { return GetField(index, ftChar, &v); }
    tReturnStatus GetField(int index, short& v) const { return GetField(index, ftShort, &v); }
    tReturnStatus GetField(int index, std::int32_t& v) const { return GetField(index, ftLong, &v); }
    tReturnStatus GetField(int index, tString& v) const { return GetField(index, ftString, &v); }
    void SetField(int index, double v) { SetField(index, ftDouble, &v); }
    void SetField(int index, signed char v) { SetField(index, ftChar, &v); }
    void SetField(int index, short v) { SetField(index, ftShort, &v); }
    void SetField(int index, std::int32_t v) { SetField(index, ftLong, &v); }
    void SetField(int index, const tString& v) { SetField(index, ftString, &v); }
    void SetField(int index, const char* v)
    {
        tString s(v);
        SetField(index, ftString, &s);
    }
};

// Storage size of a type with a fixed size, 0 for types whose size is given when the field is added.
unsigned FixedStorageSize(tPacketBase::tFieldType type);

// One raw field of a definition.
struct tPacketFieldInfo {
    tString name;
    tPacketBase::tFieldType type = tPacketBase::ftNoStorage;
    std::uint32_t offset = 0;
    std::uint32_t size = 0;

    tPacketFieldInfo() = default;
    tPacketFieldInfo(const tString& n, tPacketBase::tFieldType t, std::uint32_t o, std::uint32_t s)
        : name(n), type(t), offset(o), size(s) {}
    virtual ~tPacketFieldInfo() = default;
};

class tSurveyPacketDefn {
public:
    explicit tSurveyPacketDefn(int hasTags = 0);
    tSurveyPacketDefn(const tPacketTypeInfo& info, int hasTags);
    // Reads the stream form; an already failed stream gives an empty definition.
    explicit tSurveyPacketDefn(tInputStream& in);
    tSurveyPacketDefn(const tSurveyPacketDefn& o);
    tSurveyPacketDefn& operator=(const tSurveyPacketDefn& o);
    virtual ~tSurveyPacketDefn();

    virtual void AddRawField(const tString& name, tPacketBase::tFieldType type, unsigned size);
    // A new packet bound to this definition; the caller owns it.
    virtual tSurveyPacket* Generate() const;

    void AddField(const tString& name, const tColumnTypeInfo& column);
    void AddField(const tString& name, tSurveyFieldTypes type, int size);

    tSurveyPacketClass Class() const { return info_.packetClass; }
    int ViewType() const { return info_.viewType; }
    tTableType TableType() const { return info_.tableType; }
    const tPacketTypeInfo& PacketTypeInfo() const { return info_; }
    tString TableName() const { return info_.tableName; }
    tString Description() const { return info_.description; }
    tString Caption() const;
    tString Caption(int field) const;
    tSurveyFieldTypes SurveyFieldType(int field) const { return columns_[static_cast<size_t>(field)].surveyFieldType; }
    const tColumnTypeInfo& ColumnTypeInfo(int field) const { return columns_[static_cast<size_t>(field)]; }
    int ColumnCount() const { return static_cast<int>(columns_.size()); }

    int FieldCount() const { return static_cast<int>(fields_.size()); }
    tString FieldName(int field) const { return fields_[static_cast<size_t>(field)]->name; }
    tPacketBase::tFieldType FieldType(int field) const { return fields_[static_cast<size_t>(field)]->type; }
    unsigned FieldSize(int field) const { return fields_[static_cast<size_t>(field)]->size; }
    unsigned FieldOffset(int field) const { return fields_[static_cast<size_t>(field)]->offset; }
    int FieldIndex(const tString& name) const;
    unsigned RecordSize() const;

    int IsFlat() const { return isFlat_; }
    int HasTags() const { return hasTags_; }
    int HasObjects() const { return hasObjects_; }

    bool operator==(const tSurveyPacketDefn& o) const;

    void PacketTypeInfo(const tPacketTypeInfo& info) { info_ = info; }
    void SetCaption(const tString& caption);
    void SetFieldCaption(int field, const tString& caption);

    void Serialize(tOutputStream& out) const;

private:
    std::vector<tColumnTypeInfo> columns_;
    tPacketTypeInfo info_;
    std::vector<std::unique_ptr<tPacketFieldInfo>> fields_;
    int isFlat_ = 1;
    int hasTags_ = 0;
    int hasObjects_ = 0;
};
