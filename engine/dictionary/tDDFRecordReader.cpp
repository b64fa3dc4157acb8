/*
 * Reads a binary data dictionary record by record and builds the model from it. ReadRecords does
 * the framing: it takes a header, lets CreateRecord pick a class for the code, has the record read
 * its body, checks the trailer and hands the record to OnRecord. The dictionary reader's OnRecord
 * adds features, attributes and options in file order, each going to the current parent, so the
 * order of the records carries the structure. It returns 0 to go on, 1 to end the read and 2 for a
 * file that is not a dictionary. A checksum over selected records is kept on the way.
 */
#include "engine/dictionary/tDDFRecordReader.h"

#include "engine/access/DatabaseNames.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/dictionary/tSSFReceiverRecords.h"
#include "platform/mfc/CFile.h"

#include <cstring>
#include <exception>

namespace {

std::array<std::uint16_t, 256> DDFChecksumTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        // Each entry is the result of eight shift steps of the reflected CRC-16 with polynomial
        // 0xA001 for one byte value, which lets DDFChecksum work a byte at a time. Entry 1 comes
        // out as 0xC0C1.
        unsigned crc = i;
        for (int bit = 0; bit < 8; ++bit) crc = crc & 1 ? (crc >> 1) ^ 0xA001u : crc >> 1;
        table[i] = static_cast<std::uint16_t>(crc);
    }
    return table;
}

constexpr std::uint16_t kDDFBeginDD = 51;
constexpr std::uint16_t kDDFData = 52;
constexpr std::uint16_t kDDFFormat = 54;
constexpr std::uint16_t kDDFHeader = 255;

}  // namespace

// Takes the running value in and gives it back, so several blocks can be chained: feeding two
// blocks in turn equals one call over both joined. A count of 0 returns crc unchanged.
std::uint16_t DDFChecksum(std::uint16_t crc, const BYTE* data, size_t count)
{
    static const std::array<std::uint16_t, 256> table = DDFChecksumTable();
    for (size_t i = 0; i < count; ++i) crc = static_cast<std::uint16_t>((crc >> 8) ^ table[(crc ^ data[i]) & 0xFF]);
    return crc;
}

// ---- tSSFRecordReader ---------------------------------------------------------------------------

tSSFRecordReader::tSSFRecordReader(const char* path, bool) : file_(std::make_unique<CFile>())
{
    // A null path or a failed open is not reported here; the file stays closed and ReadFile then
    // returns kSSFNotADictionary.
    if (path && file_->Open(path, CFile::modeRead | CFile::typeBinary)) file_->SeekToBegin();
}

tSSFRecordReader::~tSSFRecordReader() = default;

// OnRecord casts by type code, so each case must create the class that belongs to its code. Codes
// not listed still get an object, which lets their records pass through the same framing.
std::unique_ptr<tSSFRecord> tSSFRecordReader::CreateRecord(std::uint16_t code)
{
    switch (code) {
    case 2: return std::make_unique<tStatTagRecord>();
    case 3: return std::make_unique<tLongStatTagRecord>();
    case 16: return std::make_unique<tTimeTagRecord>();
    case 17: return std::make_unique<tLLAPosHAERecord>();
    case 18: return std::make_unique<tLLAPosRecord>();
    case 20: return std::make_unique<tECEFPosRecord>();
    case 21: return std::make_unique<tLLARefPosRecord>();
    case 22: return std::make_unique<tSSFKind22Record>();
    case 23: return std::make_unique<tLLADblPosRecord>();
    case 25: return std::make_unique<tECEFDblPosRecord>();
    case 26: return std::make_unique<tLLAPosDeltaRecord>();
    case 27: return std::make_unique<tENUVelRecord>();
    case 28: return std::make_unique<tClockDataRecord>();
    case 29: return std::make_unique<tLLAPosDeltaFRecord>();
    case 30: return std::make_unique<tSSFKind30Record>();
    case 42: return std::make_unique<tPRNDataRecord>();
    case 43: return std::make_unique<tDOPDataRecord>();
    case 45: return std::make_unique<tSSFKind45Record>();
    case 48: return std::make_unique<tBeginFeatureRecord>();
    case 49: return std::make_unique<tEndFeatureRecord>();
    case 50: return std::make_unique<tAttributeRecord>();
    case 51: return std::make_unique<tBeginDDRecord>();
    case 52: return std::make_unique<tDDDataRecord>();
    case 53: return std::make_unique<tEndDDRecord>();
    case 54: return std::make_unique<tDDFormatRecord>();
    case 55: return std::make_unique<tSSFKind55Record>();
    case 56: return std::make_unique<tSSFKind56Record>();
    case 57: return std::make_unique<tSSFKind57Record>();
    case 65: return std::make_unique<tCollConfigRecord>();
    case 66: return std::make_unique<tRcvrVersionRecord>();
    case 67: return std::make_unique<tRcvrConfigRecord>();
    case 69: return std::make_unique<tSurveyStationRecord>();
    case 70: return std::make_unique<tCPhaseHdrRecord>();
    case 71: return std::make_unique<tCPhaseDataRecord>();
    case 72: return std::make_unique<tL2CPhaseDataRecord>();
    case 73: return std::make_unique<tAlmDataRecord>();
    case 74: return std::make_unique<tMsmtDataRecord>();
    case 75: return std::make_unique<tEphDataRecord>();
    case 76: return std::make_unique<tIonoDataRecord>();
    case 77: return std::make_unique<tIodeDataRecord>();
    case 78: return std::make_unique<tNavDataRecord>();
    case 80: return std::make_unique<tRTCMHeaderRecord>();
    case 81: return std::make_unique<tRTCMType1Record>();
    case 82: return std::make_unique<tRTCMType2Record>();
    case 248: return std::make_unique<tFeatureDefaultsRecord>();
    case 249: return std::make_unique<tStringDataRecord>();
    case 250: return std::make_unique<tTextDataRecord>();
    case 251: return std::make_unique<tNumericDataRecord>();
    case 252: return std::make_unique<tNumericSensorRecord>();
    case 253: return std::make_unique<tUninterpretedSensorRecord>();
    case 255: return std::make_unique<tSSFHeaderRecord>();
    default: return std::make_unique<tUnknownSSFRecord>(code);
    }
}

std::uint32_t tSSFRecordReader::ReadRecord(tSSFRecord& record, std::uint32_t dataLength)
{
    if (dataLength < 257) return record.Read(*file_, dataLength);
    return kSSFRecordTooLong;
}

// recordCount_ already includes the current record, so the first one is read even when its flag is
// set.
bool tSSFRecordReader::SkipRecord(std::uint16_t, bool flag) { return flag && recordCount_ > 1; }

bool tSSFRecordReader::Skip(std::uint32_t count)
{
    // Reads the bytes instead of seeking past them, so a file that ends early shows up as a short
    // count. Callers keep count at 355 or less before they call.
    return file_->Read(scratch_.data(), count) == count;
}

std::uint32_t tSSFRecordReader::ReadFile()
{
    if (!file_->IsOpen()) return kSSFNotADictionary;
    try {
        return ReadRecords();
    } catch (const std::exception&) {
        // The system refused a read: the file cannot be used.
        errorCode_ = kSSFReadFailed;
        return errorCode_;
    }
}

std::uint32_t tSSFRecordReader::ReadRecords()
{
    if (file_->GetPosition() > file_->GetLength()) return kSSFNotADictionary;
    errorCode_ = 0;
    int stop = OnBegin();
    // At the exact end of the file the loop is entered once more, and the header read then gets
    // fewer than two bytes. That is the normal end if a record has been seen, and a format error
    // if none has.
    while (stop == 0 && file_->GetPosition() <= file_->GetLength()) {
        const ULONGLONG start = file_->GetPosition();
        BYTE header[4];
        const UINT got = file_->Read(header, 4);
        if (got < 2) {
            if (recordCount_ == 0) {
                errorCode_ = kSSFFormatError;
                stop = 1;
            }
            break;
        }
        ++recordCount_;
        const WORD typeWord = ssf::U16(header, 0);
        const WORD lengthWord = got == 4 ? ssf::U16(header, 2) : 0;
        // A file that ends inside the header, or a length word below its own size, is damaged.
        if (got < 4 || lengthWord < 2) {
            errorCode_ = kSSFFormatError;
            stop = 1;
            break;
        }
        // The top bit is the flag and the low twelve bits are the code; the three bits between are
        // ignored. 0x8034 gives a set flag and code 52.
        const bool flag = (typeWord & 0x8000) != 0;
        const std::uint16_t code = typeWord & 0x0FFF;
        // The length word counts its own two bytes. The test above for less than 2 keeps this
        // unsigned subtraction from wrapping.
        const std::uint32_t dataLength = lengthWord - 2u;

        if (SkipRecord(code, flag)) {
            // The two extra bytes are the trailer, which is passed over unchecked for a skipped
            // record. On an error, continue leads back to the loop condition, where stop ends the
            // read.
            if (dataLength + 2 > 355 || !Skip(dataLength + 2)) {
                errorCode_ = kSSFFormatError;
                stop = 1;
            }
            continue;
        }

        std::unique_ptr<tSSFRecord> record = CreateRecord(code);
        if (recordCount_ == 1 && record->GetType() == kSSFUnknownType) {
            errorCode_ = kSSFUnknownFirstRecord;
            stop = 1;
            break;
        }
        // A record that could not be read is not handed on: the read stops with its code.
        const std::uint32_t readResult = ReadRecord(*record, dataLength);
        if (readResult != 0) {
            errorCode_ = readResult;
            stop = 1;
            break;
        }

        // Body bytes the record class did not take. Signed arithmetic makes reading too far show
        // as a negative value. With start 0, 100 data bytes and the position at 94, rest is 10.
        const long long rest =
            static_cast<long long>(start + dataLength + 4) - static_cast<long long>(file_->GetPosition());
        bool framed = rest >= 0 && rest < 356;
        if (framed && rest > 0) framed = Skip(static_cast<std::uint32_t>(rest));
        if (framed) {
            BYTE trailer[2];
            const bool whole = file_->Read(trailer, 2) == 2;
            trailer_ = whole ? ssf::U16(trailer, 0) : 0;
            // The trailer repeats the length as dataLength + 8: for 100 data bytes the length word
            // is 102 and the trailer 108. The first record is let through whatever its trailer
            // holds.
            framed = (whole && trailer_ == dataLength + 8) || recordCount_ == 1;
        }
        if (!framed || (validate_ && !record->IsValid())) {
            errorCode_ = kSSFFormatError;
            stop = 1;
            break;
        }
        // The record is destroyed at the end of this pass, so OnRecord must copy what it wants to
        // keep.
        stop = OnRecord(*record, flag);
    }
    // Runs after a failed read too, but its result counts just when nothing else has stopped the
    // loop. A stop of 1 from OnRecord leaves errorCode_ at 0, so ending early that way is a
    // success.
    const int end = OnEnd();
    if (stop == 0) stop = end;
    if (stop == 2) errorCode_ = kSSFNotADictionary;
    return errorCode_;
}

// ---- tDDFRecordReader ---------------------------------------------------------------------------

tDDFRecordReader::tDDFRecordReader(const char* path, CDataDictionary* dictionary, int* checksum, int headerCheck)
    : tSSFRecordReader(path, true), dictionary_(dictionary), headerCheck_(headerCheck), checksum_(checksum)
{
    if (checksum_) *checksum_ = 0;
}

tDDFRecordReader::~tDDFRecordReader() = default;

tString tDDFRecordReader::GetName()
{
    // In this mode OnRecord stops the read at the first unflagged record and leaves the dictionary
    // alone. The result of ReadFile is dropped; without a header record there, name_ keeps its
    // earlier value.
    nameOnly_ = true;
    ReadFile();
    nameOnly_ = false;
    return name_;
}

bool tDDFRecordReader::SkipRecord(std::uint16_t code, bool flag)
{
    // Narrower than the base rule: flagged records with codes 51 to 54 are still read and have
    // their framing checked, and OnRecord then drops them.
    return flag && recordCount_ > 1 && (code < 51 || code > 54);
}

void tDDFRecordReader::AddToChecksum(const BYTE* data, size_t count)
{
    if (checksum_) *checksum_ = DDFChecksum(static_cast<std::uint16_t>(*checksum_), data, count);
}

int tDDFRecordReader::OnRecord(tSSFRecord& record, bool flag)
{
    if (flag) return 0;
    const std::uint16_t type = record.GetType();
    if (headerCheck_) {
        if (type == kDDFHeader) return 2;
        // A file whose first record is not a dictionary header is not a dictionary.
        if (recordCount_ == 1 && type != kDDFBeginDD) return 2;
    }
    if (type == kDDFBeginDD) {
        const auto& begin = static_cast<const tBeginDDRecord&>(record);
        if (nameOnly_) {
            name_ = begin.GetName();
        } else if (dictionary_) {
            dictionary_->name = begin.GetName();
            dictionary_->secondText = begin.GetSecondText();
            dictionary_->numberText.Format("%d", begin.GetNumber());
            // The 64-bit time is split into the two halves of a FILETIME.
            const std::uint64_t t = static_cast<std::uint64_t>(begin.GetTime());
            dictionary_->timeStamp.dwLowDateTime = static_cast<DWORD>(t);
            dictionary_->timeStamp.dwHighDateTime = static_cast<DWORD>(t >> 32);
        }
    } else if (type == kDDFData && !nameOnly_ && dictionary_) {
        const auto& entry = static_cast<const tDDDataRecord&>(record);
        const CString code = entry.GetCode();
        // Entries with these two codes add nothing to the model or the checksum.
        if (code != "ZAAA" && code != "ZAAB") {
            const BYTE flags = entry.Flags();
            CDataFeature* feature = dictionary_->GetCurrentFeature();
            CFeatureAttribute* attribute = feature ? feature->GetCurrentAttribute() : nullptr;
            if (flags & 0x20) {
                // The feature's bytes wait here until its first attribute arrives, so a feature
                // without attributes does not enter the checksum. A new feature replaces one still
                // waiting.
                std::memcpy(pendingFeature_.data(), entry.image.data(), pendingFeature_.size());
                featurePending_ = true;
                CDataFeature* f = dictionary_->AddFeature();
                f->name = MakeValidMDBName(tString(entry.GetName()));
                f->longText = entry.GetLongText();
                f->SetCode(code);
                f->geometry = flags & 0x01 ? CDataFeature::Point
                              : flags & 0x02 ? CDataFeature::Line
                              : flags & 0x04 ? CDataFeature::Area
                                             : CDataFeature::Point;
            } else if (flags & 0x40) {
                // An attribute with no feature before it is ignored and left out of the checksum.
                if (feature) {
                    if (featurePending_) {
                        AddToChecksum(pendingFeature_.data(), pendingFeature_.size());
                        featurePending_ = false;
                    }
                    AddToChecksum(entry.image.data(), entry.image.size());
                    CFeatureAttribute* a = feature->AddAttribute();
                    a->name = MakeValidMDBName(tString(entry.GetName()));
                    a->longText = entry.GetLongText();
                    a->SetCode(code);
                }
            } else if (flags & 0x80) {
                if (attribute) {
                    AddToChecksum(entry.image.data(), entry.image.size());
                    CMenuOption* o = attribute->AddMenuOption();
                    o->name = entry.GetName();
                    o->SetCode(code);
                    o->firstShortText = entry.GetFirstShortText();
                    o->secondShortText = entry.GetSecondShortText();
                    // Format kind 3 sets Caption, and the first option that follows turns it into
                    // a menu. With no options the attribute stays a caption.
                    if (attribute->kind == CFeatureAttribute::Caption) attribute->kind = CFeatureAttribute::Menu;
                }
            }
        }
    } else if (type == kDDFFormat && !nameOnly_ && dictionary_) {
        CDataFeature* feature = dictionary_->GetCurrentFeature();
        CFeatureAttribute* a = feature ? feature->GetCurrentAttribute() : nullptr;
        if (a) {
            const auto& format = static_cast<const tDDFormatRecord&>(record);
            const BYTE* d = format.image.data();
            // Counted before the kind is looked at, so a format of an unknown kind still changes
            // the checksum.
            AddToChecksum(d, format.image.size());
            const BYTE flags = format.FormatFlags();
            switch (format.FormatKind()) {
            case 1:
                a->kind = CFeatureAttribute::Numeric;
                // Three 8-byte reals lie in a row at 6, 14 and 22, the maximum before the minimum,
                // and the decimals follow at 30.
                a->maximum = ssf::F64(d, 6);
                a->minimum = ssf::F64(d, 14);
                a->defaultValue = ssf::F64(d, 22);
                a->decimals = ssf::U16(d, 30);
                break;
            case 2:
                a->kind = flags & 0x20 ? CFeatureAttribute::FileName : CFeatureAttribute::Text;
                a->textLength = ssf::U16(d, 6);
                break;
            case 3:
                a->kind = CFeatureAttribute::Caption;
                // Stored from 1 in the file and from 0 in the model; a stored 0 becomes -1, which
                // matches no option.
                a->defaultOption = ssf::U16(d, 6) - 1;
                break;
            case 4:
                a->kind = CFeatureAttribute::Time;
                a->timeAutomatic = ssf::U16(d, 6) & 0x01 ? 1 : 0;
                // A set bit means 24 hours, the reverse of time12Hour: a word of 3 gives automatic
                // and 24-hour time.
                a->time12Hour = ssf::U16(d, 6) & 0x02 ? 0 : 1;
                break;
            case 5: {
                a->kind = CFeatureAttribute::Date;
                a->dateAutomatic = ssf::U16(d, 6) & 0x01 ? 1 : 0;
                const WORD order = ssf::U16(d, 8);
                // 0, 1 and 2 are dmy, mdy and ymd as in the text form; a larger value leaves
                // dateOrder as it was.
                if (order <= 2) a->dateOrder = order;
                break;
            }
            default: break;
            }
            // The case with both bits must come first, or 0x0A would end as NotPermitted instead
            // of NoRule. With neither bit set the rule is left unchanged.
            if ((flags & 0x08) && (flags & 0x02)) a->entryRule = CFeatureAttribute::NoRule;
            else if (flags & 0x08) a->entryRule = CFeatureAttribute::NotPermitted;
            else if (flags & 0x02) a->entryRule = CFeatureAttribute::Required;
        }
    }
    return nameOnly_ ? 1 : 0;
}
