#include "engine/records/tSurveyPacket.h"

#include "engine/base/tByteBuffer.h"
#include "engine/base/tQVXTimeZone.h"
#include "engine/base/tTime.h"
#include "engine/comconvert/tCOMDateTimeConverter.h"
#include "engine/fieldtypes/tTypeConversionLibrary.h"
#include "engine/fieldtypes/tTypeConverter.h"
#include "engine/records/PacketStreamIO.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <memory>
#include <new>
#include <vector>

namespace {

std::int32_t PacketReadLongAt(const unsigned char* bytes)
{
    std::uint32_t v = static_cast<std::uint32_t>(bytes[0]) | static_cast<std::uint32_t>(bytes[1]) << 8 |
                      static_cast<std::uint32_t>(bytes[2]) << 16 | static_cast<std::uint32_t>(bytes[3]) << 24;
    return static_cast<std::int32_t>(v);
}

unsigned char* PacketPutLong(unsigned char* at, std::uint32_t v)
{
    at[0] = static_cast<unsigned char>(v);
    at[1] = static_cast<unsigned char>(v >> 8);
    at[2] = static_cast<unsigned char>(v >> 16);
    at[3] = static_cast<unsigned char>(v >> 24);
    return at + 4;
}

void PacketAppendLong(tByteBuffer& out, std::int32_t value)
{
    unsigned char b[4];
    PacketPutLong(b, static_cast<std::uint32_t>(value));
    out.Append(b, 4);
}

// The current local time as the value a feature date or time field stores: the clock's instant in
// the computer's zone, encoded by the field type's date converter as an OLE Automation date (days
// since 30 December 1899), the form every feature date and time column holds.
double PacketLocalNow(tSurveyFieldTypes type)
{
    const tTime local = tQVXTimeZone().FromUniversalTime(tSystemClock().Now());
    const auto* registered = tTypeConversionLibrary::GetLibrary()->DateCvtr(type);
    if (registered) {
        if (tCOMConverterAbs<double>* component = registered->Component()) {
            if (component->IsKindOf(kCvtDateTimeConverter))
                return static_cast<tCOMDateTimeConverter*>(component)->DateValue(local, false, false);
        }
    }
    return tCOMDateTimeConverter().DateValue(local, false, false);
}

// The fields' bytes in a record of fixed-size fields: the fields lie one after another from the
// record's start, so their packed form is this many bytes from the start.
std::uint32_t PacketFieldBytes(const tSurveyPacketDefn& d)
{
    const int n = d.FieldCount();
    return n ? d.FieldOffset(n - 1) + d.FieldSize(n - 1) : 0;
}

}  // namespace

tSurveyPacket::tSurveyPacket(const tSurveyPacket& o)
    : tPacketBase(o), definition_(o.definition_), size_(o.size_), nulls_(o.nulls_)
{
    record_ = o.CopyRecord();
    tags_ = record_ && definition_->HasTags() ? record_ + size_ - definition_->FieldCount() : nullptr;
}

tSurveyPacket& tSurveyPacket::operator=(const tSurveyPacket& o)
{
    if (this == &o) return *this;
    ReleaseRecord(1);
    definition_ = o.definition_;
    size_ = o.size_;
    nulls_ = o.nulls_;
    record_ = o.CopyRecord();
    tags_ = record_ && definition_->HasTags() ? record_ + size_ - definition_->FieldCount() : nullptr;
    return *this;
}

tSurveyPacket::tSurveyPacket(tInputStream& in, const tSurveyPacketDefn* definition)
{
    SetDefinition(definition);
    std::int32_t count = PacketIO::ReadLong(in);
    if (PacketIO::Failed(in)) return;
    if (count < 0) {
        in.SetError(1);
        return;
    }
    // Read in bounded chunks so that a count larger than the data never allocates far beyond it.
    std::vector<unsigned char> bytes;
    std::int32_t done = 0;
    while (done < count && !PacketIO::Failed(in)) {
        std::int32_t chunk = std::min<std::int32_t>(count - done, 65536);
        bytes.resize(static_cast<size_t>(done + chunk));
        std::int32_t before = in.Position();
        in.Read(bytes.data() + done, chunk, 0);
        PacketIO::CheckRead(in, before, chunk);
        done += chunk;
    }
    if (!PacketIO::Failed(in)) Unpack(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
}

tSurveyPacket::~tSurveyPacket()
{
    ReleaseRecord(1);
    definition_ = nullptr;
}

void tSurveyPacket::SetDefinition(const tSurveyPacketDefn* definition)
{
    ReleaseRecord(1);
    nulls_.clear();
    definition_ = definition;
    size_ = static_cast<std::int32_t>(definition->RecordSize());
    AllocateRecord();
}

void tSurveyPacket::SetDefinitionUnset(const tSurveyPacketDefn* definition)
{
    ReleaseRecord(1);
    nulls_.clear();
    definition_ = definition;
    size_ = static_cast<std::int32_t>(definition->RecordSize());
    AllocateRecord(false);
}

namespace {

// The packets of fixed-size fields given back on this thread, each without its definition (the
// definition may go before the thread ends), its record and its marks' room kept. They are kept by
// the size of their record, so that the packets of one table (an action's images) are not kept
// from their room by those of another (the images an undo made of other tables' rows): a few
// sizes, a few hundred packets of each; a size given back when every place is taken replaces the
// size used least recently.
struct tRecycledPackets {
    static constexpr std::size_t kMost = 512;
    static constexpr std::size_t kSizes = 4;
    struct Size {
        std::int32_t size = 0;
        std::uint64_t used = 0;   // the use count when packets of the size were last given or taken
        std::vector<tSurveyPacket*> kept;
    };
    std::array<Size, kSizes> sizes;
    std::uint64_t uses = 0;
    // False once the thread's packets are gone: a packet given back later (a record freed as the
    // program ends) is deleted, and none is taken.
    bool open = true;
    ~tRecycledPackets()
    {
        open = false;
        for (Size& s : sizes) {
            std::vector<tSurveyPacket*> packets;
            packets.swap(s.kept);
            for (tSurveyPacket* p : packets) delete p;
        }
    }
    // The packets kept of the size; null when none of it are.
    Size* Of(std::int32_t size)
    {
        for (Size& s : sizes)
            if (s.size == size && !s.kept.empty()) return &s;
        return nullptr;
    }
    // The place for packets of the size: its own, an empty one or the one used least recently,
    // whose packets are deleted.
    Size& For(std::int32_t size)
    {
        for (Size& s : sizes)
            if (s.size == size) return s;
        Size* least = nullptr;
        for (Size& s : sizes)
            if (s.kept.empty()) {
                least = &s;
                break;
            }
        if (!least) {
            least = &sizes[0];
            for (Size& s : sizes)
                if (s.used < least->used) least = &s;
        }
        std::vector<tSurveyPacket*> packets;
        packets.swap(least->kept);
        for (tSurveyPacket* p : packets) delete p;
        least->size = size;
        return *least;
    }
};

tRecycledPackets& RecycledPackets()
{
    thread_local tRecycledPackets packets;
    return packets;
}

}  // namespace

void tSurveyPacket::Recycle(tSurveyPacket* packet)
{
    if (!packet) return;
    tRecycledPackets& packets = RecycledPackets();
    if (!packets.open || !packet->record_ || !packet->definition_ || packet->definition_->HasObjects() ||
        packet->size_ <= 0) {
        delete packet;
        return;
    }
    tRecycledPackets::Size& kept = packets.For(packet->size_);
    if (kept.kept.size() >= tRecycledPackets::kMost) {
        delete packet;
        return;
    }
    kept.used = ++packets.uses;
    packet->definition_ = nullptr;
    packet->tags_ = nullptr;
    packet->nulls_.clear();
    kept.kept.push_back(packet);
}

tSurveyPacket* tSurveyPacket::NewUnset(const tSurveyPacketDefn* definition)
{
    tRecycledPackets& packets = RecycledPackets();
    const auto size = static_cast<std::int32_t>(definition->RecordSize());
    tRecycledPackets::Size* kept = packets.open && !definition->HasObjects() && size > 0 ? packets.Of(size) : nullptr;
    if (kept) {
        tSurveyPacket* packet = kept->kept.back();
        kept->kept.pop_back();
        kept->used = ++packets.uses;
        // Room given back hundreds of packets ago is out of the cache by the time it is taken: the
        // next packet's record (its header asked for one call ahead) and the header of the one
        // after it are asked for now, to be at hand when they are taken.
        if (const std::size_t left = kept->kept.size(); left > 0) {
            const tSurveyPacket* next = kept->kept[left - 1];
            const std::int32_t bytes = std::min<std::int32_t>(next->size_, 4096);
            for (std::int32_t at = 0; at < bytes; at += 64) __builtin_prefetch(next->record_ + at, 1);
            if (left > 1) __builtin_prefetch(kept->kept[left - 2], 1);
        }
        // As the record's calloc leaves it: every field, tag and byte between them zero.
        std::memset(packet->record_, 0, static_cast<size_t>(size));
        packet->definition_ = definition;
        packet->tags_ = definition->HasTags() ? packet->record_ + size - definition->FieldCount() : nullptr;
        return packet;
    }
    auto packet = std::make_unique<tSurveyPacket>();
    packet->SetDefinitionUnset(definition);
    return packet.release();
}

void tSurveyPacket::TagEveryField(int value)
{
    if (tags_) std::memset(tags_, static_cast<unsigned char>(value), static_cast<size_t>(FieldCount()));
}

void tSurveyPacket::AllocateRecord(bool defaults)
{
    record_ = static_cast<unsigned char*>(std::calloc(static_cast<size_t>(size_ > 0 ? size_ : 1), 1));
    if (!record_) throw std::bad_alloc();
    if (definition_->HasObjects())
        for (int i = 0; i < FieldCount(); ++i) InitField(i);
    if (definition_->HasTags()) {
        tags_ = record_ + size_ - FieldCount();
        std::memset(tags_, 0, static_cast<size_t>(FieldCount()));
    }
    if (defaults) AssignPacketDefaults(*this);
}

void tSurveyPacket::ReleaseRecord(int free)
{
    if (record_ && definition_ && definition_->HasObjects())
        for (int i = 0; i < FieldCount(); ++i) DestroyField(i);
    if (free) {
        std::free(record_);
        record_ = nullptr;
        tags_ = nullptr;
    }
}

unsigned char* tSurveyPacket::CopyRecord() const
{
    if (!record_) return nullptr;
    auto* block = static_cast<unsigned char*>(std::malloc(static_cast<size_t>(size_ > 0 ? size_ : 1)));
    if (!block) throw std::bad_alloc();
    std::memcpy(block, record_, static_cast<size_t>(size_));
    if (definition_->HasObjects())
        for (int i = 0; i < FieldCount(); ++i) CopyFieldInto(i, block);
    return block;
}

void tSurveyPacket::AdoptRecord(unsigned char* block)
{
    ReleaseRecord(1);
    record_ = block;
    tags_ = record_ && definition_->HasTags() ? record_ + size_ - FieldCount() : nullptr;
}

unsigned char* tSurveyPacket::FieldAddress(unsigned char* record, int index) const
{
    return record + definition_->FieldOffset(index);
}

void tSurveyPacket::InitField(int index)
{
    unsigned char* p = FieldAddress(index);
    switch (FieldType(index)) {
    case ftTime: {
        double null = kNullReal;
        std::memcpy(p, &null, 8);
        break;
    }
    case ftString: new (p) tString(); break;
    case ftByteBuffer:
    case ftStringPointer: std::memset(p, 0, sizeof(void*)); break;
    default: break;
    }
}

void tSurveyPacket::DestroyField(int index)
{
    unsigned char* p = FieldAddress(index);
    switch (FieldType(index)) {
    case ftString: std::launder(reinterpret_cast<tString*>(p))->~tString(); break;
    case ftByteBuffer: {
        tByteBuffer* b;
        std::memcpy(&b, p, sizeof b);
        delete b;
        std::memset(p, 0, sizeof b);
        break;
    }
    case ftStringPointer: {
        tString* s;
        std::memcpy(&s, p, sizeof s);
        delete s;
        std::memset(p, 0, sizeof s);
        break;
    }
    default: break;
    }
}

void tSurveyPacket::CopyFieldInto(int index, unsigned char* otherRecord) const
{
    const unsigned char* p = FieldAddress(index);
    unsigned char* q = FieldAddress(otherRecord, index);
    switch (FieldType(index)) {
    case ftTime: std::memcpy(q, p, 8); break;
    case ftString: new (q) tString(*std::launder(reinterpret_cast<const tString*>(p))); break;
    case ftByteBuffer: {
        tByteBuffer* b;
        std::memcpy(&b, p, sizeof b);
        tByteBuffer* copy = b ? new tByteBuffer(*b) : nullptr;
        std::memcpy(q, &copy, sizeof copy);
        break;
    }
    case ftStringPointer: {
        tString* s;
        std::memcpy(&s, p, sizeof s);
        tString* copy = s ? new tString(*s) : nullptr;
        std::memcpy(q, &copy, sizeof copy);
        break;
    }
    default: break;
    }
}

void tSurveyPacket::MarkFieldNull(int index)
{
    if (index < 0 || index >= FieldCount()) return;
    switch (FieldType(index)) {
    case ftLong:
    case ftShort:
    case ftChar:
    case ftBoolean:
    case ftByte: break;
    default: return;
    }
    if (nulls_.empty()) nulls_.assign(static_cast<size_t>(FieldCount()), 0);
    nulls_[static_cast<size_t>(index)] = 1;
}

void tSurveyPacket::MarkFieldEmptyText(int index)
{
    if (index < 0 || index >= FieldCount()) return;
    switch (FieldType(index)) {
    case ftString:
    case ftFixedText:
    case ftStringPointer: break;
    default: return;
    }
    if (nulls_.empty()) nulls_.assign(static_cast<size_t>(FieldCount()), 0);
    nulls_[static_cast<size_t>(index)] = 2;
}

void tSurveyPacket::SetField(int index, tFieldType type, const void* value)
{
    SetFieldValue(index, type, value);
    if (static_cast<size_t>(index) < nulls_.size()) nulls_[static_cast<size_t>(index)] = 0;
    if (tags_) tags_[index] = 1;
}

tPacketBase::tReturnStatus tSurveyPacket::GetField(int index, tFieldType type, void* destination) const
{
    GetFieldValue(index, type, destination);
    return rsSuccess;
}

void tSurveyPacket::SetFieldValue(int index, tFieldType t, const void* value)
{
    tFieldType s = FieldType(index);
    unsigned char* p = FieldAddress(index);
    unsigned size = FieldSize(index);
    if (t == s) {
        switch (s) {
        case ftTime: std::memcpy(p, value, 8); break;
        case ftString: *std::launder(reinterpret_cast<tString*>(p)) = *static_cast<const tString*>(value); break;
        case ftByteBuffer: {
            tByteBuffer* held;
            std::memcpy(&held, p, sizeof held);
            delete held;
            const tByteBuffer* src = *static_cast<tByteBuffer* const*>(value);
            tByteBuffer* copy = src ? new tByteBuffer(*src) : nullptr;
            std::memcpy(p, &copy, sizeof copy);
            break;
        }
        case ftStringPointer: {
            tString* held;
            std::memcpy(&held, p, sizeof held);
            delete held;
            tString* taken = *static_cast<tString* const*>(value);
            std::memcpy(p, &taken, sizeof taken);
            break;
        }
        default: std::memcpy(p, value, size); break;
        }
        return;
    }
    if (s == ftByte && t == ftChar) {
        std::memcpy(p, value, 1);
    } else if (s == ftBoolean && t == ftLong) {
        std::int32_t v;
        std::memcpy(&v, value, 4);
        *p = v != 0 ? 1 : 0;
    } else if (s == ftBoolean && t == ftChar) {
        *p = *static_cast<const signed char*>(value) != 0 ? 1 : 0;
    } else if (s == ftFixedText && size > 0) {
        const tString& text = *static_cast<const tString*>(value);
        unsigned n = static_cast<unsigned>(text.GetLength());
        if (n > size - 1) n = size - 1;
        std::memcpy(p, text.GetString(), n);
        p[n] = 0;
    }
}

void tSurveyPacket::GetFieldValue(int index, tFieldType t, void* destination) const
{
    tFieldType s = FieldType(index);
    const unsigned char* p = FieldAddress(index);
    unsigned size = FieldSize(index);
    if (t == s) {
        switch (s) {
        case ftTime: std::memcpy(destination, p, 8); break;
        case ftString: *static_cast<tString*>(destination) = *std::launder(reinterpret_cast<const tString*>(p)); break;
        case ftByteBuffer: {
            auto** dest = static_cast<tByteBuffer**>(destination);
            if (!*dest) *dest = new tByteBuffer;
            const tByteBuffer* held;
            std::memcpy(&held, p, sizeof held);
            **dest = held ? *held : tByteBuffer();
            break;
        }
        case ftStringPointer: {
            auto** dest = static_cast<tString**>(destination);
            if (!*dest) *dest = new tString;
            const tString* held;
            std::memcpy(&held, p, sizeof held);
            **dest = held ? *held : tString();
            break;
        }
        default: std::memcpy(destination, p, size); break;
        }
        return;
    }
    if (s == ftFixedText && t == ftString) {
        size_t n = size ? strnlen(reinterpret_cast<const char*>(p), size) : 0;
        *static_cast<tString*>(destination) = tString(reinterpret_cast<const char*>(p), static_cast<int>(n));
    } else if ((s == ftByte || s == ftBoolean) && t == ftChar) {
        std::memcpy(destination, p, 1);
    } else if ((s == ftByte || s == ftBoolean) && t == ftLong) {
        std::int32_t v = static_cast<signed char>(*p);
        std::memcpy(destination, &v, 4);
    } else if (s == ftShort && t == ftLong) {
        std::int16_t sv;
        std::memcpy(&sv, p, 2);
        std::int32_t v = sv;
        std::memcpy(destination, &v, 4);
    } else if (s == ftLong && t == ftDouble) {
        std::int32_t v;
        std::memcpy(&v, p, 4);
        double d = v;
        std::memcpy(destination, &d, 8);
    } else if ((s == ftDouble || s == ftTime) && t == ftLong) {
        double d;
        std::memcpy(&d, p, 8);
        std::int32_t v = (d == kNullReal || d != d || d > 2147483647.0 || d < -2147483648.0) ? 0 : static_cast<std::int32_t>(d);
        std::memcpy(destination, &v, 4);
    }
    // Other combinations leave the destination unchanged.
}

void tSurveyPacket::SetFields(const tSurveyPacket& source, int a, int b, int n, int copyTags)
{
    if (n <= 0) return;
    if (definition_->HasObjects())
        for (int i = b; i < b + n; ++i) DestroyField(i);
    unsigned begin = definition_->FieldOffset(b);
    unsigned end = definition_->FieldOffset(b + n - 1) + definition_->FieldSize(b + n - 1);
    std::memcpy(record_ + begin, source.FieldAddress(a), end - begin);
    if (definition_->HasObjects())
        for (int i = b; i < b + n; ++i) CopyFieldInto(i, record_);
    if (tags_) {
        for (int i = 0; i < n; ++i) tags_[b + i] = copyTags ? static_cast<unsigned char>(source.FieldTag(a + i)) : 1;
    }
}

void tSurveyPacket::ClearFieldTags()
{
    if (tags_) std::memset(tags_, 0, static_cast<size_t>(FieldCount()));
}

int tSurveyPacket::FieldTag(int index) const { return tags_ ? tags_[index] : 1; }

void tSurveyPacket::FieldTag(int index, int value)
{
    if (tags_) tags_[index] = static_cast<unsigned char>(value);
}

int tSurveyPacket::AttributeLayoutDiffers(const tSurveyPacket& other, int flag) const
{
    if (definition_->TableType() != ttFeatureAttribute || other.definition_->TableType() != ttFeatureAttribute)
        return 0;
    return (flag || !(*definition_ == *other.definition_)) ? 1 : 0;
}

void tSurveyPacket::PackField(int index, tByteBuffer& out) const
{
    const unsigned char* p = FieldAddress(index);
    switch (FieldType(index)) {
    case ftByteBuffer: {
        const tByteBuffer* b;
        std::memcpy(&b, p, sizeof b);
        PacketAppendLong(out, b ? static_cast<std::int32_t>(b->Length()) : 0);
        if (b && b->Length()) out.Append(b->Data(), b->Length());
        break;
    }
    case ftString:
    case ftStringPointer: {
        const tString* s;
        if (FieldType(index) == ftString) s = std::launder(reinterpret_cast<const tString*>(p));
        else std::memcpy(&s, p, sizeof s);
        if (!s) {
            PacketAppendLong(out, 0);
            break;
        }
        PacketAppendLong(out, s->GetLength() + 1);
        out.Append(s->GetString(), static_cast<std::uint32_t>(s->GetLength()) + 1);
        break;
    }
    default: out.Append(p, FieldSize(index)); break;
    }
}

// After the fields, the whole-number fields that stand for nulls: the mark, their number and
// their indexes. A block without it (or cut inside it) has none.
constexpr unsigned char kPacketNullMark[4] = {'N', 'U', 'L', 'L'};
// After those, the text fields that held empty texts, in the same form under a mark of their own
// (a reader that knows only the nulls stops before it).
constexpr unsigned char kPacketEmptyTextMark[4] = {'E', 'M', 'P', 'T'};

namespace {

// Puts the marks of the nulls and of the empty texts at `at` (nothing where there are none): at
// most 16 bytes and 4 a field. Answers the end of what was put.
unsigned char* PacketPutMarks(unsigned char* at, const std::vector<std::uint8_t>& nulls)
{
    std::uint32_t marked = 0, empty = 0;
    for (std::uint8_t n : nulls) {
        marked += n == 1;
        empty += n == 2;
    }
    if (marked == 0 && empty == 0) return at;
    std::memcpy(at, kPacketNullMark, sizeof kPacketNullMark);
    at = PacketPutLong(at + sizeof kPacketNullMark, marked);
    // Each list ends at its last mark.
    for (size_t i = 0, left = marked; left > 0; ++i)
        if (nulls[i] == 1) {
            at = PacketPutLong(at, static_cast<std::uint32_t>(i));
            --left;
        }
    if (empty == 0) return at;
    std::memcpy(at, kPacketEmptyTextMark, sizeof kPacketEmptyTextMark);
    at = PacketPutLong(at + sizeof kPacketEmptyTextMark, empty);
    for (size_t i = 0, left = empty; left > 0; ++i)
        if (nulls[i] == 2) {
            at = PacketPutLong(at, static_cast<std::uint32_t>(i));
            --left;
        }
    return at;
}

}  // namespace

void tSurveyPacket::Pack(tByteBuffer& out) const
{
    const tSurveyPacketDefn& d = *definition_;
    // Fields of fixed size alone are their bytes in the record as they stand, in one piece.
    if (!d.HasObjects()) {
        if (const std::uint32_t n = PacketFieldBytes(d)) out.Append(record_, n);
    } else {
        for (int i = 0; i < d.FieldCount(); ++i) PackField(i, out);
    }
    if (nulls_.empty()) return;
    const std::uint32_t start = out.Length();
    out.SetLength(start + 16 + 4 * static_cast<std::uint32_t>(nulls_.size()));
    unsigned char* const at = out.DataAt(start);
    out.SetLength(start + static_cast<std::uint32_t>(PacketPutMarks(at, nulls_) - at));
}

std::uint32_t tSurveyPacket::UnpackField(int index, const unsigned char* bytes, std::uint32_t position,
                                         std::uint32_t length)
{
    unsigned char* p = FieldAddress(index);
    tFieldType type = FieldType(index);
    if (type == ftByteBuffer || type == ftString || type == ftStringPointer) {
        if (length - position < 4) return 0;
        std::int32_t n = PacketReadLongAt(bytes + position);
        if (n < 0 || static_cast<std::uint32_t>(n) > length - position - 4) return 0;
        const unsigned char* data = bytes + position + 4;
        if (type == ftByteBuffer) {
            tByteBuffer* b = nullptr;
            if (n) {
                b = new tByteBuffer;
                b->Append(data, static_cast<std::uint32_t>(n));
            }
            std::memcpy(p, &b, sizeof b);
        } else {
            size_t len = strnlen(reinterpret_cast<const char*>(data), static_cast<size_t>(n));
            if (type == ftString) {
                *std::launder(reinterpret_cast<tString*>(p)) =
                    tString(reinterpret_cast<const char*>(data), static_cast<int>(len));
            } else {
                tString* s = n ? new tString(reinterpret_cast<const char*>(data), static_cast<int>(len)) : nullptr;
                std::memcpy(p, &s, sizeof s);
            }
        }
        return static_cast<std::uint32_t>(n) + 4;
    }
    unsigned size = FieldSize(index);
    if (length - position < size) return 0;
    if (size) std::memcpy(p, bytes + position, size);
    return size;
}

void tSurveyPacket::Unpack(const unsigned char* bytes, std::uint32_t length)
{
    if (definition_->HasObjects()) {
        ReleaseRecord(0);
        // Object fields start empty again.
        for (int i = 0; i < FieldCount(); ++i) InitField(i);
    }
    nulls_.clear();
    std::uint32_t position = 0;
    for (int i = 0; i < FieldCount(); ++i) {
        std::uint32_t used = UnpackField(i, bytes, position, length);
        if (used == 0 && FieldSize(i) != 0) return;
        position += used;
    }
    if (length - position < 8 || std::memcmp(bytes + position, kPacketNullMark, sizeof kPacketNullMark) != 0) return;
    const std::int32_t marked = PacketReadLongAt(bytes + position + 4);
    position += 8;
    if (marked < 0 || static_cast<std::uint32_t>(marked) > (length - position) / 4) return;
    for (std::int32_t k = 0; k < marked; ++k, position += 4) MarkFieldNull(PacketReadLongAt(bytes + position));
    if (length - position < 8 || std::memcmp(bytes + position, kPacketEmptyTextMark, sizeof kPacketEmptyTextMark) != 0)
        return;
    const std::int32_t empty = PacketReadLongAt(bytes + position + 4);
    position += 8;
    if (empty < 0 || static_cast<std::uint32_t>(empty) > (length - position) / 4) return;
    for (std::int32_t k = 0; k < empty; ++k, position += 4) MarkFieldEmptyText(PacketReadLongAt(bytes + position));
}

void tSurveyPacket::Serialize(tOutputStream& out) const
{
    // Packed into one block of the thread's, kept between calls: a buffer grown 8 bytes at a time
    // was reallocated for nearly every field. A block grown past 64 KB is not kept.
    thread_local tByteBuffer packed(0, 1024);
    packed.SetLength(0);
    struct tTrim {
        tByteBuffer& buffer;
        ~tTrim()
        {
            if (buffer.Capacity() > 65536) buffer = tByteBuffer(0, 1024);
        }
    } trim{packed};
    Pack(packed);
    PacketIO::WriteLong(out, static_cast<std::int32_t>(packed.Length()));
    if (packed.Length()) PacketIO::WriteRaw(out, packed.Data(), packed.Length());
}

std::size_t tSurveyPacket::StreamFormBound() const
{
    // The count, the fields, and the marks of the nulls and empty texts after them (each marked
    // field is counted once, under one of the two marks).
    std::size_t bound = 4 + (nulls_.empty() ? 0 : 16 + 4 * nulls_.size());
    const tSurveyPacketDefn& d = *definition_;
    if (!d.HasObjects()) return bound + PacketFieldBytes(d);
    for (int i = 0; i < d.FieldCount(); ++i) {
        const unsigned char* p = record_ + d.FieldOffset(i);
        switch (d.FieldType(i)) {
        case ftByteBuffer: {
            const tByteBuffer* b;
            std::memcpy(&b, p, sizeof b);
            bound += 4 + (b ? b->Length() : 0);
            break;
        }
        case ftString:
        case ftStringPointer: {
            const tString* text;
            if (d.FieldType(i) == ftString) text = std::launder(reinterpret_cast<const tString*>(p));
            else std::memcpy(&text, p, sizeof text);
            bound += 4 + (text ? static_cast<std::size_t>(text->GetLength()) + 1 : 0);
            break;
        }
        default: bound += d.FieldSize(i); break;
        }
    }
    return bound;
}

std::size_t tSurveyPacket::WriteStreamForm(unsigned char* at) const
{
    const tSurveyPacketDefn& d = *definition_;
    unsigned char* const begin = at;
    if (d.HasObjects()) {
        thread_local tByteBuffer packed(0, 1024);
        packed.SetLength(0);
        Pack(packed);
        at = PacketPutLong(at, packed.Length());
        if (packed.Length()) std::memcpy(at, packed.Data(), packed.Length());
        at += packed.Length();
        if (packed.Capacity() > 65536) packed = tByteBuffer(0, 1024);
        return static_cast<std::size_t>(at - begin);
    }
    // The count, then the fields' bytes as they stand in the record, in one piece.
    at += 4;
    const std::uint32_t fields = PacketFieldBytes(d);
    if (fields) std::memcpy(at, record_, fields);
    at += fields;
    at = PacketPutMarks(at, nulls_);
    PacketPutLong(begin, static_cast<std::uint32_t>(at - begin - 4));
    return static_cast<std::size_t>(at - begin);
}

void AssignPacketDefaults(tSurveyPacket& packet)
{
    const tSurveyPacketDefn* defn = packet.Definition();
    int columns = defn->ColumnCount();
    for (int i = 0; i < packet.FieldCount() && i < columns; ++i) {
        const tColumnTypeInfo& column = defn->ColumnTypeInfo(i);
        tSurveyFieldTypes t = column.surveyFieldType;
        if (t == sftFeatureNumeric) {
            packet.SetField(i, column.defaultValue);
        } else if (t == sftFeatureMenu) {
            // The default comes from the definition's bytes. It is truncated to a whole number
            // first, and names an item only when that number lies in [0, size): NaN, negative,
            // past the list and every default of an empty list leave the field empty.
            double position = std::trunc(column.defaultValue);
            tString value;
            if (position >= 0.0 && position < static_cast<double>(column.menuItems.size()))
                value = column.menuItems[static_cast<std::size_t>(position)].value;
            packet.SetField(i, value);
        } else if (t == sftFeatureDate || t == sftFeatureTime) {
            packet.SetField(i, column.defaultValue == -1 ? PacketLocalNow(t) : kNullReal);
        } else if (IsLong(t)) {
            packet.SetField(i, static_cast<std::int32_t>(TypeFlags(t).DefaultLong()));
        } else if (IsDouble(t)) {
            packet.SetField(i, TypeFlags(t).DefaultDouble());
        } else if (IsString(t)) {
            packet.SetField(i, tString());
        } else if (IsByte(t) || IsBoolean(t)) {
            packet.SetField(i, static_cast<signed char>(0));
        } else if (IsShort(t)) {
            packet.SetField(i, static_cast<short>(0));
        }
    }
}
