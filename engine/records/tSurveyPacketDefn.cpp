/*
 * Builds and maintains the layout of packet records, and reads and writes the definitions that
 * describe them. Both AddField forms turn a survey field type into a storage type, record the
 * column and pass to AddRawField, which places the field directly behind the last one. Columns and
 * raw fields are two lists matched by position, so calls that take a field index for column data
 * need a field that was added with a column. The stream form holds the type information and the
 * columns but no offsets; reading it runs AddField again and so rebuilds the layout. Packets refer
 * to their definition, so its fields should be complete before a packet is made from it.
 */
#include "engine/records/tSurveyPacketDefn.h"

#include "engine/records/PacketStreamIO.h"
#include "engine/records/tSurveyPacket.h"

#include <algorithm>

tPacketTypeInfo::tPacketTypeInfo(tTableType type, const tString& name, tSurveyPacketClass cls, std::int32_t vt,
                                 std::int32_t f)
    : tableName(name), tableType(type), packetClass(cls), viewType(vt), flags(f)
{
}

bool tPacketTypeInfo::operator==(const tPacketTypeInfo& o) const
{
    return caption.str() == o.caption.str() && description.str() == o.description.str() &&
           tableName.str() == o.tableName.str() && viewType == o.viewType && flags == o.flags &&
           tableType == o.tableType && packetClass == o.packetClass;
}

bool tFeatureMenuItem::operator==(const tFeatureMenuItem& o) const
{
    return value.str() == o.value.str() && text2.str() == o.text2.str() && text3.str() == o.text3.str();
}

// The real limits and the default are compared exactly, so a NaN in one of them makes a column
// unequal even to itself.
bool tColumnTypeInfo::operator==(const tColumnTypeInfo& o) const
{
    if (surveyFieldType != o.surveyFieldType || caption.str() != o.caption.str() || flags != o.flags ||
        decimalPlaces != o.decimalPlaces || minimum != o.minimum || maximum != o.maximum ||
        required != o.required || defaultValue != o.defaultValue || timeOption != o.timeOption ||
        dateOption != o.dateOption)
        return false;
    for (size_t i = 0; i < menuItems.size(); ++i) {
        // The size check comes first so that a shorter list on the right gives unequal instead of
        // being read past its end.
        if (i >= o.menuItems.size() || !(menuItems[i] == o.menuItems[i])) return false;
    }
    return true;
}

// The order of the writes is the format: nothing marks the individual values, so Deserialize has
// to read the same values in the same order. The menu items follow their count, which tells the
// reader where the column ends.
void tColumnTypeInfo::Serialize(tOutputStream& out) const
{
    PacketIO::WriteLong(out, surveyFieldType);
    PacketIO::WriteLong(out, size);
    PacketIO::WriteString(out, caption);
    PacketIO::WriteLong(out, linkViewID);
    PacketIO::WriteLong(out, flags);
    PacketIO::WriteLong(out, decimalPlaces);
    PacketIO::WriteDouble(out, minimum);
    PacketIO::WriteDouble(out, maximum);
    PacketIO::WriteLong(out, required);
    PacketIO::WriteDouble(out, defaultValue);
    PacketIO::WriteLong(out, timeOption);
    PacketIO::WriteLong(out, dateOption);
    PacketIO::WriteLong(out, static_cast<std::int32_t>(menuItems.size()));
    for (const auto& item : menuItems) {
        PacketIO::WriteString(out, item.value);
        PacketIO::WriteString(out, item.text2);
        PacketIO::WriteString(out, item.text3);
    }
}

void tColumnTypeInfo::Deserialize(tInputStream& in)
{
    surveyFieldType = static_cast<tSurveyFieldTypes>(PacketIO::ReadLong(in));
    size = PacketIO::ReadLong(in);
    caption = PacketIO::ReadString(in);
    linkViewID = PacketIO::ReadLong(in);
    flags = PacketIO::ReadLong(in);
    decimalPlaces = PacketIO::ReadLong(in);
    minimum = PacketIO::ReadDouble(in);
    maximum = PacketIO::ReadDouble(in);
    required = PacketIO::ReadLong(in);
    defaultValue = PacketIO::ReadDouble(in);
    timeOption = PacketIO::ReadLong(in);
    dateOption = PacketIO::ReadLong(in);
    std::int32_t count = PacketIO::ReadLong(in);
    // A column that is read into again must not keep its earlier items. A zero or negative count
    // leaves the list empty.
    menuItems.clear();
    // Every item takes at least twelve bytes, so a count is never trusted beyond the data.
    for (std::int32_t i = 0; i < count && !PacketIO::Failed(in); ++i) {
        tFeatureMenuItem item;
        item.value = PacketIO::ReadString(in);
        item.text2 = PacketIO::ReadString(in);
        item.text3 = PacketIO::ReadString(in);
        // An item cut short by the end of the data is dropped, so the list holds only items that
        // were read whole.
        if (PacketIO::Failed(in)) break;
        menuItems.push_back(std::move(item));
    }
}

void tPacketBase::ReportFieldError(int index, int get) const
{
    // Kept for a debugger: nothing shows, logs or stores the text.
    const tString text = FieldErrorText(index, get);
    (void)text;
}

// The name comes from the derived packet through the virtual FieldName, so the index must be one
// which that packet accepts.
tString tPacketBase::FieldErrorText(int index, int get) const
{
    tString text(get ? "*** GetField " : "*** SetField ");
    text.AppendFormat("failed with: ***Field Index = %d", index);
    text += "Field Name = ";
    text += FieldName(index);
    return text;
}

// The answer 0 makes AddRawField use the size its caller gives, as for ftFixedText. A string field
// holds the tString object itself in the record, while the other two object types hold only a
// pointer. These sizes depend on the platform, and with them the offsets of the fields that
// follow.
unsigned FixedStorageSize(tPacketBase::tFieldType type)
{
    switch (type) {
    case tPacketBase::ftDouble:
    case tPacketBase::ftDouble8:
    case tPacketBase::ftTime: return 8;
    case tPacketBase::ftChar:
    case tPacketBase::ftByte1:
    case tPacketBase::ftByte:
    case tPacketBase::ftBoolean: return 1;
    case tPacketBase::ftShort:
    case tPacketBase::ftShort2: return 2;
    case tPacketBase::ftLong4:
    case tPacketBase::ftLong:
    case tPacketBase::ftLong10: return 4;
    case tPacketBase::ftString: return sizeof(tString);
    case tPacketBase::ftByteBuffer:
    case tPacketBase::ftStringPointer: return sizeof(void*);
    default: return 0;
    }
}

tSurveyPacketDefn::tSurveyPacketDefn(int hasTags) : hasTags_(hasTags) {}

tSurveyPacketDefn::tSurveyPacketDefn(const tPacketTypeInfo& info, int hasTags) : info_(info), hasTags_(hasTags) {}

namespace {
constexpr std::uint64_t kMaxStreamRecordSize = 1u << 20;   // records of real tables take a few kB
}  // namespace

// The virtual AddRawField reached from here is this class's own, since a derived part does not
// exist yet during construction. Damaged data leaves the fields read so far in place, so a caller
// has to look at the stream's state to know whether the definition is complete.
tSurveyPacketDefn::tSurveyPacketDefn(tInputStream& in)
{
    if (PacketIO::Failed(in)) return;
    hasTags_ = PacketIO::ReadLong(in);
    info_.tableName = PacketIO::ReadString(in);
    info_.caption = PacketIO::ReadString(in);
    info_.description = PacketIO::ReadString(in);
    info_.viewType = PacketIO::ReadLong(in);
    info_.flags = PacketIO::ReadLong(in);
    info_.tableType = static_cast<tTableType>(PacketIO::ReadLong(in));
    info_.packetClass = static_cast<tSurveyPacketClass>(PacketIO::ReadLong(in));
    std::int32_t count = PacketIO::ReadLong(in);
    // Room for the fields up front, as far as a sound definition can have them: the count is read
    // from the stream and may be damaged.
    const size_t room = static_cast<size_t>(std::clamp<std::int32_t>(count, 0, 1024));
    // The cap limits only the reservation: a count of 2000 reserves 1024 places and the lists grow
    // for the rest, while a negative count reserves nothing and skips the loop.
    columns_.reserve(room);
    fields_.reserve(room);
    for (std::int32_t i = 0; i < count && !PacketIO::Failed(in); ++i) {
        tString name = PacketIO::ReadString(in);
        tColumnTypeInfo column;
        column.Deserialize(in);
        if (PacketIO::Failed(in)) break;
        AddField(name, column);
        // A definition whose record is far larger than any table needs (or whose offsets wrap) is
        // damaged.
        const tPacketFieldInfo& last = *fields_.back();
        // The sum is taken in 64 bits so that it cannot wrap itself. One byte for each field is
        // counted for tags, whether or not the definition keeps them.
        if (static_cast<std::uint64_t>(last.offset) + last.size + fields_.size() > kMaxStreamRecordSize) {
            in.SetError(1);
            break;
        }
    }
}

tSurveyPacketDefn::tSurveyPacketDefn(const tSurveyPacketDefn& o)
    : columns_(o.columns_), info_(o.info_), isFlat_(o.isFlat_), hasTags_(o.hasTags_), hasObjects_(o.hasObjects_)
{
    fields_.reserve(o.fields_.size());
    // The fields are held by unique pointers, so each one is duplicated and the two definitions
    // share nothing.
    for (const auto& f : o.fields_) fields_.push_back(std::make_unique<tPacketFieldInfo>(*f));
}

tSurveyPacketDefn& tSurveyPacketDefn::operator=(const tSurveyPacketDefn& o)
{
    if (this == &o) return *this;
    // The whole copy is made before anything is changed, so an allocation that fails here leaves
    // this definition as it was.
    tSurveyPacketDefn copy(o);
    columns_ = std::move(copy.columns_);
    info_ = copy.info_;
    fields_ = std::move(copy.fields_);
    isFlat_ = copy.isFlat_;
    hasTags_ = copy.hasTags_;
    hasObjects_ = copy.hasObjects_;
    return *this;
}

tSurveyPacketDefn::~tSurveyPacketDefn() = default;

// Fields are packed without padding, so a field's address may be unaligned for its type. A text of
// 11 bytes at offset 0 puts a following long at offset 11, and the field after that at 15.
void tSurveyPacketDefn::AddRawField(const tString& name, tPacketBase::tFieldType type, unsigned size)
{
    std::uint32_t offset = fields_.empty() ? 0 : fields_.back()->offset + fields_.back()->size;
    unsigned fixed = FixedStorageSize(type);
    // A type with a fixed size ignores the size passed in: ftLong given 0 still takes 4 bytes.
    fields_.push_back(std::make_unique<tPacketFieldInfo>(name, type, offset, fixed ? fixed : size));
    if (type == tPacketBase::ftString || type == tPacketBase::ftByteBuffer || type == tPacketBase::ftStringPointer)
        isFlat_ = 0;
    // The test goes by number, so every type from 100 up sets the mark. Neither mark is ever taken
    // back by adding further fields.
    if (type >= tPacketBase::ftObjectBase) hasObjects_ = 1;
}

// The packet is bound to this very object, so the definition has to outlive it.
tSurveyPacket* tSurveyPacketDefn::Generate() const
{
    auto* packet = new tSurveyPacket;
    packet->SetDefinition(this);
    return packet;
}

// A column whose kind has no branch below is still added, with ftNoStorage and no bytes, which
// keeps the columns and fields in step.
void tSurveyPacketDefn::AddField(const tString& name, const tColumnTypeInfo& column)
{
    columns_.push_back(column);
    tSurveyFieldTypes t = column.surveyFieldType;
    tPacketBase::tFieldType storage = tPacketBase::ftNoStorage;
    unsigned size = 0;
    if (IsString(t)) {
        storage = tPacketBase::ftFixedText;
        // A text column takes one byte more than its size: size 10 gives 11 bytes of storage.
        size = static_cast<unsigned>(column.size) + 1;
    } else if (IsByte(t)) {
        storage = tPacketBase::ftByte;
    } else if (IsBoolean(t)) {
        storage = tPacketBase::ftBoolean;
    } else if (IsShort(t)) {
        storage = tPacketBase::ftShort;
    } else if (IsLong(t)) {
        storage = tPacketBase::ftLong;
    } else if (IsDouble(t)) {
        storage = tPacketBase::ftDouble;
    } else if (IsBinary(t)) {
        storage = tPacketBase::ftByteBuffer;
    }
    AddRawField(name, storage, size);
}

// An unsupported kind returns before either list is touched, so the call adds nothing and the
// positions still match.
void tSurveyPacketDefn::AddField(const tString& name, tSurveyFieldTypes type, int size)
{
    tPacketBase::tFieldType storage;
    if (IsString(type)) storage = tPacketBase::ftFixedText;
    else if (IsLong(type)) storage = tPacketBase::ftLong;
    else if (IsDouble(type)) storage = tPacketBase::ftDouble;
    else if (IsByte(type)) storage = tPacketBase::ftByte;
    else if (IsBoolean(type)) storage = tPacketBase::ftBoolean;
    else if (IsShort(type)) storage = tPacketBase::ftShort;
    else if (IsBinary(type)) storage = tPacketBase::ftByteBuffer;
    else return;
    tColumnTypeInfo column;
    column.surveyFieldType = type;
    if (storage == tPacketBase::ftFixedText) column.size = size;
    columns_.push_back(column);
    AddRawField(name, storage, static_cast<unsigned>(size));
}

tString tSurveyPacketDefn::Caption() const { return info_.caption.IsEmpty() ? info_.tableName : info_.caption; }

tString tSurveyPacketDefn::Caption(int field) const
{
    const tString& c = columns_[static_cast<size_t>(field)].caption;
    return c.IsEmpty() ? FieldName(field) : c;
}

// The first field of that name wins where names repeat; -1 means there is none.
int tSurveyPacketDefn::FieldIndex(const tString& name) const
{
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i]->name.str() == name.str()) return static_cast<int>(i);
    return -1;
}

unsigned tSurveyPacketDefn::RecordSize() const
{
    unsigned size = fields_.empty() ? 0 : fields_.back()->offset + fields_.back()->size;
    // The tags lie behind the last field, one byte each: two fields ending at 15 make a record of
    // 17 bytes.
    if (hasTags_) size += static_cast<unsigned>(fields_.size());
    return size;
}

// Offsets and field sizes are not compared, so equal definitions can still differ in layout: two
// text columns alike except for sizes 10 and 20 pass. The list lengths are checked first, which
// keeps the indexing below in range.
bool tSurveyPacketDefn::operator==(const tSurveyPacketDefn& o) const
{
    if (isFlat_ != o.isFlat_ || hasTags_ != o.hasTags_ || hasObjects_ != o.hasObjects_ ||
        fields_.size() != o.fields_.size() || columns_.size() != o.columns_.size() || !(info_ == o.info_))
        return false;
    for (size_t i = 0; i < fields_.size(); ++i)
        if (fields_[i]->name.str() != o.fields_[i]->name.str() || fields_[i]->type != o.fields_[i]->type) return false;
    for (size_t i = 0; i < columns_.size(); ++i)
        if (!(columns_[i] == o.columns_[i])) return false;
    return true;
}

// An empty caption is ignored, so a caption once set cannot be cleared this way.
void tSurveyPacketDefn::SetCaption(const tString& caption)
{
    if (!caption.IsEmpty()) info_.caption = caption;
}

void tSurveyPacketDefn::SetFieldCaption(int field, const tString& caption)
{
    if (!caption.IsEmpty()) columns_[static_cast<size_t>(field)].caption = caption;
}

// Must match the order in which the stream constructor reads. The flat and object marks are left
// out because adding the fields again sets them.
void tSurveyPacketDefn::Serialize(tOutputStream& out) const
{
    PacketIO::WriteLong(out, hasTags_);
    PacketIO::WriteString(out, info_.tableName);
    PacketIO::WriteString(out, info_.caption);
    PacketIO::WriteString(out, info_.description);
    PacketIO::WriteLong(out, info_.viewType);
    PacketIO::WriteLong(out, info_.flags);
    PacketIO::WriteLong(out, info_.tableType);
    PacketIO::WriteLong(out, info_.packetClass);
    PacketIO::WriteLong(out, static_cast<std::int32_t>(columns_.size()));
    // Columns are written with the name of the raw field they belong to; fields added through
    // AddRawField alone carry no column and are not written.
    for (size_t i = 0; i < columns_.size(); ++i) {
        // Column and field are paired by position, so the names come out right only while fields
        // without a column stand behind all those that have one.
        PacketIO::WriteString(out, i < fields_.size() ? fields_[i]->name : tString());
        columns_[i].Serialize(out);
    }
}
