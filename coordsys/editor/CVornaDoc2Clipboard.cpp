// The editor document's copy and paste of records through the clipboard.
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/VornaClipboard.h"
#include "coordsys/editor/VornaRecordStream.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Clipboard.h"
#include "platform/win/Memory.h"

#include <cstring>

namespace vornadoc2_clipboard {

// The record formats a paste looks for, in the order they are tried.
const std::int32_t kPasteKinds[] = {kVornaSite, kVornaZone, kVornaZoneGroup, kVornaDatum, kVornaDatumGroup,
                                    kVornaGeoid, kVornaEllipsoid};

HGLOBAL blockOf(const void* data, std::size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_SHARE, size ? size : 1);
    if (!block)
        return nullptr;
    if (void* p = GlobalLock(block)) {
        if (size)
            std::memcpy(p, data, size);
        GlobalUnlock(block);
        return block;
    }
    GlobalFree(block);
    return nullptr;
}

std::vector<std::uint8_t> bytesOf(HGLOBAL block)
{
    std::vector<std::uint8_t> bytes;
    if (!block)
        return bytes;
    const std::size_t size = GlobalSize(block);
    if (const void* p = GlobalLock(block)) {
        const auto* b = static_cast<const std::uint8_t*>(p);
        bytes.assign(b, b + size);
        GlobalUnlock(block);
    }
    return bytes;
}

// Opens the clipboard for the life of the object.
struct OpenedClipboard {
    bool open = OpenClipboard(nullptr) != FALSE;
    ~OpenedClipboard()
    {
        if (open)
            CloseClipboard();
    }
};

}  // namespace vornadoc2_clipboard

bool CVornaDoc2::CopyRecords(const std::vector<CVornaRecord*>& records)
{
    namespace d = vornadoc2_clipboard;
    if (!database_ || records.empty() || !records.front())
        return false;
    tRecordList models;
    for (CVornaRecord* r : records) {
        if (auto* group = dynamic_cast<CVornaDatumGroupRecord*>(r)) {
            for (CVornaDatumMethodRecord* m : group->m_members)
                models.push_back(m->m_pRecord);
        } else if (r && r->m_pRecord) {
            models.push_back(r->m_pRecord);
        }
    }
    std::vector<std::uint8_t> stream;
    if (models.empty() || !WriteVornaRecordStream(*database_, models, stream))
        return false;
    const std::string text = VornaRecordsText(records);
    const std::vector<std::uint8_t> version = VornaVersionBlock(*database_);
    d::OpenedClipboard clipboard;
    if (!clipboard.open || !EmptyClipboard())
        return false;
    const unsigned format = VornaRecordFormat(records.front()->m_nKind);
    return SetClipboardData(CF_TEXT, d::blockOf(text.data(), text.size())) &&
           SetClipboardData(VornaVersionFormat(), d::blockOf(version.data(), version.size())) &&
           SetClipboardData(format, d::blockOf(stream.data(), stream.size()));
}

unsigned CVornaDoc2::PasteableFormat() const
{
    namespace d = vornadoc2_clipboard;
    if (!database_)
        return 0;
    d::OpenedClipboard clipboard;
    if (!clipboard.open ||
        !VornaVersionMatches(d::bytesOf(GetClipboardData(VornaVersionFormat())), *database_))
        return 0;
    for (std::int32_t kind : d::kPasteKinds)
        if (IsClipboardFormatAvailable(VornaRecordFormat(kind)))
            return VornaRecordFormat(kind);
    return 0;
}

bool CVornaDoc2::PasteRecords(tRecordList* added)
{
    namespace d = vornadoc2_clipboard;
    std::vector<std::uint8_t> version, stream;
    unsigned format = 0;
    {
        d::OpenedClipboard clipboard;
        if (!clipboard.open)
            return false;
        version = d::bytesOf(GetClipboardData(VornaVersionFormat()));
        for (std::int32_t kind : d::kPasteKinds)
            if (IsClipboardFormatAvailable(VornaRecordFormat(kind))) {
                format = VornaRecordFormat(kind);
                stream = d::bytesOf(GetClipboardData(format));
                break;
            }
    }
    return format != 0 && PasteRecordData(format, version, stream, added);
}

bool CVornaDoc2::PasteRecordData(unsigned format, const std::vector<std::uint8_t>& version,
                                 const std::vector<std::uint8_t>& stream, tRecordList* added)
{
    return pasteStream(format, version, stream, false, added);
}

bool CVornaDoc2::PasteZonesAsSites(const std::vector<std::uint8_t>& version, const std::vector<std::uint8_t>& stream,
                                   tRecordList* added)
{
    return pasteStream(VornaRecordFormat(kVornaZone), version, stream, true, added);
}

bool CVornaDoc2::pasteStream(unsigned format, const std::vector<std::uint8_t>& version,
                             const std::vector<std::uint8_t>& stream, bool asSites, tRecordList* added)
{
    if (!database_ || !VornaVersionMatches(version, *database_))
        return false;
    const bool simple = format == VornaRecordFormat(kVornaEllipsoid) || format == VornaRecordFormat(kVornaGeoid);
    tVornaStreamRecords records;
    tRecordList taken;
    std::string error;
    if (!ReadVornaRecordStream(stream.data(), stream.size(), simple, records, error) ||
        !(asSites ? MergeVornaZonesAsSites(*database_, records, pasteClash_, siteDatum_, taken, error)
                  : MergeVornaRecords(*database_, records, pasteClash_, taken, error))) {
        AfxMessageBox(Vorna95Text(vorna95_ids::kStrPasteFailed).c_str(), MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
        return false;
    }
    BuildRecordObjects();
    modified_ = modified_ || !taken.empty();
    if (added)
        *added = taken;
    return true;
}
