#include "desktop/exchange/tClipboardContents.h"

#include "engine/access/tPacketUtility.h"
#include "engine/base/tStream.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <cstdlib>
#include <cstring>

const char* const kClipboardFormatName = "Corvane Fenwold Data V1.5";

namespace clipboardcontents {

constexpr std::uint8_t kVersion = 2;

// Reads a block of the caller's; asking for more than remains is an error, so nothing is read
// beyond the block.
class BlockInput : public tInputStream {
public:
    BlockInput(const void* block, std::uint32_t size) : block_(static_cast<const unsigned char*>(block)), size_(size) {}
    std::int32_t Read(void* buffer, std::int32_t n, int) override
    {
        if (n < 0 || static_cast<std::uint32_t>(n) > size_ - offset_) {
            SetError(2);
            return 0;
        }
        std::memcpy(buffer, block_ + offset_, static_cast<std::size_t>(n));
        offset_ += static_cast<std::uint32_t>(n);
        Advance(n);
        return n;
    }
    std::uint32_t Remaining() const { return size_ - offset_; }

private:
    const unsigned char* block_;
    std::uint32_t size_;
    std::uint32_t offset_ = 0;
};

// A count of items of at least `least` bytes each that the rest of the block can hold.
bool ReadCount(tInputStream& in, std::int32_t& count, std::uint32_t least)
{
    in.ReadLong(count);
    const auto* block = dynamic_cast<BlockInput*>(&in);
    return !in.Failed() && count >= 0 &&
           (!block || static_cast<std::uint64_t>(count) * least <= block->Remaining());
}

void SkipVersion(tInputStream& in)
{
    std::uint8_t version = 0;
    in.ReadByte(version);
}

} // namespace clipboardcontents

// ---- elements

tClipboardDataElement::tClipboardDataElement(const tSurveyPacket& packet, long view, long record)
    : Handle(view, record), Packet(packet.Definition()->Generate())
{
    tPacketUtility::Assign(Packet.get(), &packet, 1, 0, 0);
}

tClipboardDataElement::~tClipboardDataElement() = default;

bool tClipboardDataElement::Read(tInputStream& in, const std::vector<std::unique_ptr<tClipboardTableRecord>>& tables)
{
    clipboardcontents::SkipVersion(in);
    std::int32_t record = 0, view = 0;
    in.ReadLong(record);
    in.ReadLong(view);
    Handle = tRecordHandle(view, record);
    if (in.Failed())
        return false;
    for (const auto& table : tables)
        if (table->TableID == view && table->Definition) {
            Packet = std::make_unique<tSurveyPacket>(in, table->Definition);
            return !in.Failed();
        }
    // Without its table the packet's length is unknown: the rest cannot be read in order.
    return false;
}

void tClipboardDataElement::Write(tOutputStream& out) const
{
    out.WriteByte(clipboardcontents::kVersion);
    out.WriteLong(Handle.recordID);
    out.WriteLong(Handle.viewID);
    if (Packet)
        Packet->Serialize(out);
    else
        out.WriteLong(0);
}

tClipboardEntityElement::tClipboardEntityElement(const tSurveyPacket& packet, long view, long record)
    : tClipboardDataElement(packet, view, record), Names(static_cast<std::size_t>(packet.FieldCount()))
{
}

bool tClipboardEntityElement::Read(tInputStream& in, const std::vector<std::unique_ptr<tClipboardTableRecord>>& tables)
{
    clipboardcontents::SkipVersion(in);
    if (!tClipboardDataElement::Read(in, tables))
        return false;
    std::int32_t v[4] = {};
    for (std::int32_t& value : v)
        in.ReadLong(value);
    StyleHandle = tRecordHandle(v[1], v[0]);
    PastedHandle = tRecordHandle(v[3], v[2]);
    std::int32_t count = 0;
    if (!clipboardcontents::ReadCount(in, count, 4))
        return false;
    Names.assign(static_cast<std::size_t>(count), tString());
    for (tString& name : Names)
        in.ReadString(name);
    return !in.Failed();
}

void tClipboardEntityElement::Write(tOutputStream& out) const
{
    out.WriteByte(clipboardcontents::kVersion);
    tClipboardDataElement::Write(out);
    out.WriteLong(StyleHandle.recordID);
    out.WriteLong(StyleHandle.viewID);
    out.WriteLong(PastedHandle.recordID);
    out.WriteLong(PastedHandle.viewID);
    out.WriteLong(static_cast<std::int32_t>(Names.size()));
    for (const tString& name : Names)
        out.WriteString(name);
}

tClipboardTableRecord::tClipboardTableRecord(long id, const tString& name, const tSurveyPacketDefn* definition)
    : TableID(id), TableName(name), Definition(definition)
{
}

tClipboardTableRecord::tClipboardTableRecord(long id, const tString& name, std::unique_ptr<tSurveyPacketDefn> definition)
    : TableID(id), TableName(name), Definition(definition.get()), owned_(std::move(definition))
{
}

tClipboardTableRecord::~tClipboardTableRecord() = default;

// ---- contents

tClipboardContents::~tClipboardContents()
{
    // The elements' packets use the definitions of the table records: they go first.
    Entities.clear();
    Data.clear();
    Tables.clear();
    Layers.clear();
}

const tSurveyPacketDefn* tClipboardContents::TableDefinition(long tableID) const
{
    for (const auto& table : Tables)
        if (table->TableID == tableID)
            return table->Definition;
    return nullptr;
}

tString tClipboardContents::TableName(long tableID) const
{
    for (const auto& table : Tables)
        if (table->TableID == tableID)
            return table->TableName;
    return tString();
}

tClipboardLayerRecord* tClipboardContents::FindLayer(const tString& name)
{
    for (auto& layer : Layers)
        if (std::strcmp(layer->LayerName.GetString(), name.GetString()) == 0)
            return layer.get();
    return nullptr;
}

void tClipboardContents::Write(tOutputStream& out) const
{
    out.WriteByte(clipboardcontents::kVersion);
    out.WriteString(SourceFolder);
    out.WriteByte(clipboardcontents::kVersion);
    out.WriteLong(static_cast<std::int32_t>(Tables.size()));
    for (const auto& table : Tables) {
        out.WriteByte(clipboardcontents::kVersion);
        out.WriteLong(static_cast<std::int32_t>(table->TableID));
        out.WriteString(table->TableName);
        table->Definition->Serialize(out);
    }
    out.WriteByte(clipboardcontents::kVersion);
    out.WriteLong(static_cast<std::int32_t>(Layers.size()));
    for (const auto& layer : Layers) {
        out.WriteByte(clipboardcontents::kVersion);
        out.WriteString(layer->LayerName);
        out.WriteLong(static_cast<std::int32_t>(layer->Visible));
    }
    out.WriteLong(static_cast<std::int32_t>(Entities.size()));
    for (const auto& entity : Entities)
        entity->Write(out);
    out.WriteLong(static_cast<std::int32_t>(Data.size()));
    for (const auto& data : Data)
        data->Write(out);
    if (!CoordinateSystem.empty()) {
        out.WriteLong(static_cast<std::int32_t>(CoordinateSystem.size()));
        for (std::uint8_t byte : CoordinateSystem)
            out.WriteByte(byte);
    }
}

std::string tClipboardContents::Bytes() const
{
    tBufferOutputStream out;
    Write(out);
    const std::uint32_t size = out.BufferSize();
    void* block = out.Buffer();
    std::string bytes(static_cast<const char*>(block), size);
    std::free(block);
    return bytes;
}

std::unique_ptr<tClipboardContents> tClipboardContents::FromBlock(const void* block, std::uint32_t size, std::string& why)
{
    using namespace clipboardcontents;
    auto contents = std::make_unique<tClipboardContents>();
    BlockInput in(block, block ? size : 0);
    const auto damaged = [&](const char* what) {
        why = what;
        return nullptr;
    };
    SkipVersion(in);
    in.ReadString(contents->SourceFolder);
    std::int32_t count = 0;
    SkipVersion(in);
    if (!ReadCount(in, count, 9))
        return damaged("the table count is damaged");
    for (std::int32_t i = 0; i < count; ++i) {
        SkipVersion(in);
        std::int32_t id = 0;
        tString name;
        in.ReadLong(id);
        in.ReadString(name);
        auto definition = std::make_unique<tSurveyPacketDefn>(in);
        if (in.Failed())
            return damaged("a table definition is damaged");
        contents->Tables.push_back(std::make_unique<tClipboardTableRecord>(id, name, std::move(definition)));
    }
    SkipVersion(in);
    if (!ReadCount(in, count, 9))
        return damaged("the layer count is damaged");
    for (std::int32_t i = 0; i < count; ++i) {
        auto layer = std::make_unique<tClipboardLayerRecord>();
        SkipVersion(in);
        in.ReadString(layer->LayerName);
        std::int32_t visible = 0;
        in.ReadLong(visible);
        layer->Visible = visible;
        if (in.Failed())
            return damaged("a layer is damaged");
        contents->Layers.push_back(std::move(layer));
    }
    if (!ReadCount(in, count, 14))
        return damaged("the entity count is damaged");
    for (std::int32_t i = 0; i < count; ++i) {
        auto entity = std::make_unique<tClipboardEntityElement>();
        if (!entity->Read(in, contents->Tables))
            return damaged("an entity is damaged or belongs to no table of the copy");
        contents->Entities.push_back(std::move(entity));
    }
    if (!ReadCount(in, count, 13))
        return damaged("the record count is damaged");
    for (std::int32_t i = 0; i < count; ++i) {
        auto data = std::make_unique<tClipboardDataElement>();
        if (!data->Read(in, contents->Tables))
            return damaged("a record is damaged or belongs to no table of the copy");
        contents->Data.push_back(std::move(data));
    }
    if (in.Remaining() > 0) {
        std::int32_t bytes = 0;
        if (!ReadCount(in, bytes, 1))
            return damaged("the coordinate system is damaged");
        contents->CoordinateSystem.resize(static_cast<std::size_t>(bytes));
        for (std::uint8_t& byte : contents->CoordinateSystem)
            in.ReadByte(byte);
    }
    if (in.Failed())
        return damaged("the copy is cut short");
    if (in.Remaining() > 0)
        return damaged("the copy has bytes after its end");
    return contents;
}
