/*
 * Writes attribute rows as a dBASE table, or adds rows to an existing table whose fields match.
 * Fields are defined first, then their descriptors are written, then the records; the header's
 * lengths and record count grow along the way, so the header must be written after the last record
 * to be right. A table to be extended is opened with ReopenForAppend before the fields are
 * defined, which turns the definition into a comparison. The first failure is remembered, and
 * later calls that check for it return it instead of writing on.
 */
#include "cad/dwg/tDBFTableWriter.h"

#include "cad/gis-export/tGISFeature.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "engine/base/tTime.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/CodePage.h"

#include <algorithm>

namespace {

// Texts of the table writer's failures.
constexpr unsigned kUnknownFieldKind = 50067;
constexpr unsigned kNotATable = 58860;
constexpr unsigned kFieldsDiffer = 58861;
constexpr unsigned kWriteFailed = 58862;
constexpr unsigned kTableUnusable = 58863;

void PutLE16(unsigned char* p, std::uint16_t v)
{
    // The low byte goes first whatever the machine's own order: 321 is stored as 65, 1.
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}

void PutLE32(unsigned char* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint16_t GetLE16(const unsigned char* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

std::uint32_t GetLE32(const unsigned char* p)
{
    // Each byte is widened to 32 unsigned bits before the shift; as a plain int, a high byte of
    // 128 or more would be shifted into the sign.
    return static_cast<std::uint32_t>(p[0]) | (static_cast<std::uint32_t>(p[1]) << 8) |
           (static_cast<std::uint32_t>(p[2]) << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

std::string ToOem(const tString& text)
{
    // Names and values both pass through here, so lengths are afterwards counted in bytes of the
    // table's code page, not in UTF-8 bytes.
    return win::Utf8ToOemFile(std::string_view(text.GetString(), static_cast<std::size_t>(text.GetLength())),
                              tDBFTableWriter::kCodePage);
}

}  // namespace

// ---- fields ------------------------------------------------------------------------------------

void tDBFField::SetName(const std::string& name)
{
    std::string text = name;
    // For example, "PARCEL NUMBER" becomes "PARCEL_NUMBER" and is kept as "PARCEL_NUM".
    std::replace(text.begin(), text.end(), ' ', '_');
    if (text.size() > static_cast<std::size_t>(kNameBytes))
        text.resize(kNameBytes);
    // The array is cleared first because all its bytes go into the file, and a shorter name must
    // not keep the rest of a longer one.
    name_.fill('\0');
    // The eleventh byte stays zero: at most ten characters are kept.
    std::copy_n(text.begin(), std::min<std::size_t>(text.size(), kNameBytes - 1), name_.begin());
}

std::string tDBFField::Name() const
{
    const auto end = std::find(name_.begin(), name_.end(), '\0');
    return std::string(name_.begin(), end);
}

char tDBFField::Letter() const
{
    switch (type) {
    case kCharacter: return 'C';
    case kDate: return 'D';
    case kNumeric: return 'N';
    // Zero marks a kind the table cannot hold; WriteDescriptor turns it into a failure.
    default: return 0;
    }
}

// ---- the writer --------------------------------------------------------------------------------

tDBFTableWriter::tDBFTableWriter(tBufferedFile& file, tClock* clock) : file_(file), clock_(clock) {}

tDBFTableWriter::~tDBFTableWriter() = default;

tOptionalString tDBFTableWriter::Fail(unsigned textNumber)
{
    tOptionalString failure{tString(LoadStr(textNumber))};
    // Only the first failure is kept, since later ones are usually its consequences. The caller
    // still gets the present one.
    if (!broken_)
        broken_ = std::make_unique<tOptionalString>(failure);
    return failure;
}

tOptionalString tDBFTableWriter::Broken() const
{
    // The pointer is followed without a test, so callers must check broken_ first. A failure
    // without text is given a general one.
    return broken_->Text().IsEmpty() ? tOptionalString(tString(LoadStr(kTableUnusable))) : *broken_;
}

bool tDBFTableWriter::WriteBytes(const void* data, std::size_t length)
{
    // A short write counts as a failure.
    return file_.Write(data, length) == length;
}

// Everything read is gathered in local variables and becomes the writer's state only after the
// last check, so a refused file leaves the header and field list as they were.
tOptionalString tDBFTableWriter::ReopenForAppend()
{
    if (broken_)
        return Broken();
    unsigned char head[32];
    if (!file_.Seek(0, 0) || file_.Read(head, sizeof head) != sizeof head || head[0] != 0x03)
        return Fail(kNotATable);
    tDBFHeader header;
    header.records = GetLE32(head + 4);
    header.headerLength = GetLE16(head + 8);
    header.recordLength = GetLE16(head + 10);
    // The header length is 32 bytes of head, 32 for each field and 1 terminator: 97 means two
    // fields, and 96 is refused.
    if (header.headerLength < 33 || (header.headerLength - 33) % 32 != 0)
        return Fail(kNotATable);
    const int count = (header.headerLength - 33) / 32;
    std::vector<tDBFField> existing;
    // The count starts at 1 for the deletion mark in front of each record. Fields of 10 and 8
    // bytes give 19.
    std::uint32_t recordLength = 1;
    for (int i = 0; i < count; ++i) {
        unsigned char d[32];
        if (file_.Read(d, sizeof d) != sizeof d)
            return Fail(kNotATable);
        tDBFField field;
        field.SetName(std::string(reinterpret_cast<const char*>(d), tDBFField::kNameBytes));
        field.type = d[11] == 'C' ? tDBFField::kCharacter : d[11] == 'D' ? tDBFField::kDate
                   : d[11] == 'N' ? tDBFField::kNumeric : tDBFField::kNone;
        field.length = d[16];
        // Decimals are dropped for the other kinds, as WriteDescriptor stores zero for them.
        field.decimals = field.type == tDBFField::kNumeric ? d[17] : 0;
        // A name that fills the eleventh byte is refused, because SetName would shorten it and the
        // comparison would no longer see the real name.
        if (field.type == tDBFField::kNone || d[10] != 0)
            return Fail(kNotATable);
        recordLength += field.length;
        existing.push_back(field);
    }
    unsigned char terminator = 0;
    if (file_.Read(&terminator, 1) != 1 || terminator != 0x0D || recordLength != header.recordLength)
        return Fail(kNotATable);
    // The file holds the records its header counts, and at most the end-of-file byte after them.
    const std::int64_t end = static_cast<std::int64_t>(header.headerLength) +
                             static_cast<std::int64_t>(header.records) * header.recordLength;
    if (!file_.Seek(0, 2))
        return Fail(kNotATable);
    const std::int64_t size = file_.Position();
    // With a 97-byte header and three records of 19 bytes the data ends at 154, so the size must
    // be 154, or 155 with 0x1A as the last byte.
    if (size != end) {
        unsigned char last = 0;
        if (size != end + 1 || !file_.Seek(end, 0) || file_.Read(&last, 1) != 1 || last != 0x1A)
            return Fail(kNotATable);
    }
    // The position is left right after the last record, so the next record overwrites the old
    // end-of-file byte.
    if (!file_.Seek(end, 0))
        return Fail(kNotATable);
    header_ = header;
    existing_ = std::move(existing);
    // The descriptors are already in the file; clearing the flag keeps DefineFields from writing
    // them again.
    descriptorsPending_ = 0;
    reopened_ = true;
    return tOptionalString();
}

tOptionalString tDBFTableWriter::DefineFields(const tGISAttributeDefnList& definitions)
{
    if (broken_)
        return Broken();
    fields_.clear();
    for (std::int32_t i = 0; i < definitions.Count(); ++i) {
        const tGISAttributeDefn* d = definitions.At(i);
        auto field = std::make_unique<tDBFField>();
        field->SetName(ToOem(d->Name()));
        // The length has one byte in the descriptor, so a width of 300 becomes 255 and a negative
        // one 0.
        field->length = static_cast<std::uint8_t>(std::clamp(d->Width(), 0, 255));
        switch (d->TypeID()) {
        case tGISAttributeDefn::kReal:
            field->type = tDBFField::kNumeric;
            field->decimals = static_cast<std::uint8_t>(
                std::clamp(static_cast<const tGISRealAttributeDefn*>(d->IsKindOf(tGISAttributeDefn::kReal))->DecimalPlaces(), 0, 255));
            break;
        case tGISAttributeDefn::kDate: field->type = tDBFField::kDate; break;
        case tGISAttributeDefn::kText:
        case tGISAttributeDefn::kTime:
        case tGISAttributeDefn::kMenu:
        case tGISAttributeDefn::kFileName: field->type = tDBFField::kCharacter; break;
        // An unsupported type is not refused here. In a new table it fails when its descriptor is
        // written; in a reopened one it cannot equal an existing field.
        default: field->type = tDBFField::kNone; break;
        }
        fields_.push_back(std::move(field));
    }
    // Cleared so that WriteRecord does not define the fields again for each row.
    fieldsPending_ = 0;
    if (reopened_) {
        // Number and order of the fields must both match. The sizes are compared first, which
        // keeps the index within both lists, and nothing is written in this case.
        bool same = existing_.size() == fields_.size();
        for (std::size_t i = 0; same && i < fields_.size(); ++i)
            same = existing_[i] == *fields_[i];
        return same ? tOptionalString() : Fail(kFieldsDiffer);
    }
    if (descriptorsPending_)
        return WriteFieldDescriptors();
    return tOptionalString();
}

tOptionalString tDBFTableWriter::WriteFieldDescriptors()
{
    if (broken_)
        return Broken();
    tOptionalString status;
    // The first 32 bytes are left for WriteHeader.
    if (!file_.Seek(32, 0))
        status = Fail(kWriteFailed);
    for (const auto& field : fields_) {
        if (status.IsSet())
            break;
        status = WriteDescriptor(*field);
        // The lengths are added to rather than computed anew, so a second run would count the
        // fields twice; DefineFields guards against that with descriptorsPending_.
        header_.headerLength = static_cast<std::uint16_t>(header_.headerLength + 32);
        header_.recordLength = static_cast<std::uint16_t>(header_.recordLength + field->length);
    }
    const unsigned char terminator = 0x0D;
    // The terminator is tried even after a failure, but the earlier status is the one returned.
    if (!WriteBytes(&terminator, 1) && !status.IsSet())
        status = Fail(kWriteFailed);
    descriptorsPending_ = 0;
    return status;
}

tOptionalString tDBFTableWriter::WriteDescriptor(const tDBFField& field)
{
    if (!WriteBytes(field.NameBytes().data(), tDBFField::kNameBytes))
        return Fail(kWriteFailed);
    const char letter = field.Letter();
    if (!letter)
        return Fail(kUnknownFieldKind);
    // With the 11 name bytes these 21 make up the 32-byte descriptor. Positions 0, 5 and 6 here
    // are therefore bytes 11, 16 and 17, where ReopenForAppend looks for letter, length and
    // decimals.
    unsigned char rest[21] = {};
    rest[0] = static_cast<unsigned char>(letter);
    rest[5] = field.length;
    rest[6] = letter == 'N' ? field.decimals : 0;
    return WriteBytes(rest, sizeof rest) ? tOptionalString() : Fail(kWriteFailed);
}

tOptionalString tDBFTableWriter::WriteRecord(const tGISAttributeDefnList& definitions, const tGISAttributeList& values)
{
    if (broken_)
        return Broken();
    // A caller may start with records: the first one then defines the fields from its own
    // definitions.
    if (fieldsPending_) {
        tOptionalString status = DefineFields(definitions);
        if (status.IsSet())
            return status;
    }
    // A record holds one value per field: definitions of another count would shift the columns.
    if (definitions.Count() != FieldCount())
        return Fail(kFieldsDiffer);
    // The leading blank is the deletion mark of a record in use.
    std::string record(1, ' ');
    for (std::int32_t i = 0; i < definitions.Count(); ++i) {
        const tDBFField& field = Field(i);
        std::string bytes;
        // A definition without a value leaves the text empty, and the column is filled with
        // blanks.
        if (const tGISAttributeValue* value = values.FindByDefinition(definitions.At(i))) {
            tString text = value->AsString();
            // Numbers are written with the standard punctuation; other texts stay as they are.
            if (field.type == tDBFField::kNumeric)
                text = tConvert::UserToStandardPunctuation(text);
            // Converted before it is padded or cut: a character of several bytes in UTF-8 is one
            // byte in the table.
            bytes = ToOem(text);
        }
        // Pads or cuts to the exact width, so "12" in a field of 5 gets three blanks after it.
        // Every record thus has the length given in the header, which readers use to find the next
        // one.
        bytes.resize(field.length, ' ');
        record += bytes;
    }
    // The record goes to the current position, with no seek of its own. The position must not be
    // moved between the descriptors and the last record, and WriteHeader does move it.
    if (!WriteBytes(record.data(), record.size()))
        return Fail(kWriteFailed);
    // Counted only after a complete write; the number reaches the file with the next WriteHeader.
    ++header_.records;
    return tOptionalString();
}

tOptionalString tDBFTableWriter::WriteHeader()
{
    if (broken_)
        return Broken();
    tSystemClock systemClock;
    // The local clock serves when none was given to the constructor, and it is declared outside
    // the expression so that the reference stays valid.
    tClock& clock = clock_ ? *clock_ : systemClock;
    // The date goes into three single bytes. The year 2024 is stored as 124; years before 1900
    // become 0 and those after 2155 become 255.
    const tDate today = clock.Now().Date();
    unsigned char head[32] = {};
    head[0] = 0x03;
    // dBASE keeps the years since 1900.
    head[1] = static_cast<unsigned char>(std::clamp(static_cast<int>(today.Year()) - 1900, 0, 255));
    head[2] = static_cast<unsigned char>(today.Month());
    head[3] = static_cast<unsigned char>(today.Day());
    // Offsets 4, 8 and 10 are the ones ReopenForAppend reads back, so both must change together.
    PutLE32(head + 4, header_.records);
    PutLE16(head + 8, header_.headerLength);
    PutLE16(head + 10, header_.recordLength);
    // The language driver byte names the code page of the texts (DOS multilingual), so that
    // readers take the letters beyond ASCII as they were written.
    head[29] = kLanguageDriver;
    if (!file_.Seek(0, 0) || !WriteBytes(head, sizeof head))
        return Fail(kWriteFailed);
    return tOptionalString();
}

tOptionalString tDBFTableWriter::WriteEndOfFile()
{
    const unsigned char eof = 0x1A;
    // Seeking to the end makes this independent of where WriteHeader left the position. It should
    // run once per table, as ReopenForAppend accepts no more than one byte after the records.
    if (!file_.Seek(0, 2) || !WriteBytes(&eof, 1))
        return Fail(kWriteFailed);
    return tOptionalString();
}
