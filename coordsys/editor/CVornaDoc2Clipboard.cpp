// The editor document's copy and paste of records through the clipboard.
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/DragImages.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/VornaClipboard.h"
#include "coordsys/editor/VornaRecordStream.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/com/Variant.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Clipboard.h"
#include "platform/win/DataObject.h"
#include "platform/win/Memory.h"

#include <cstring>
#include <new>

namespace vornadoc2_clipboard {

// The record formats a paste looks for, in the order they are tried.
const std::int32_t kPasteKinds[] = {kVornaSite, kVornaZone, kVornaZoneGroup, kVornaDatum, kVornaDatumGroup,
                                    kVornaGeoid, kVornaEllipsoid};

// Copies the block into a vector, so the result stays usable after the clipboard is closed and the
// handle no longer belongs to the reader. A null handle, as GetClipboardData returns for a format
// that is not there, gives an empty vector, so callers pass its result straight in.
std::vector<std::uint8_t> bytesOf(HGLOBAL block)
{
    std::vector<std::uint8_t> bytes;
    if (!block)
        return bytes;
    // GlobalSize may report more than was asked for at allocation, so the copy can carry extra
    // bytes after the real data.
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
    // Opening fails while another window holds the clipboard; users of this object must test
    // `open` before they read anything.
    bool open = OpenClipboard(nullptr) != FALSE;
    ~OpenedClipboard()
    {
        // Close only what was opened here: after a failed open the clipboard belongs to someone
        // else.
        if (open)
            CloseClipboard();
    }
};

}  // namespace vornadoc2_clipboard

namespace vornadoc2_clipboard {

// The bytes of a VT_ARRAY|VT_UI1 variant; empty for any other.
std::vector<std::uint8_t> variantBytes(const _variant_t& v)
{
    std::vector<std::uint8_t> bytes;
    if (v.vt != (VT_ARRAY | VT_UI1) || !v.parray)
        return bytes;
    // These start values describe an empty array (upper bound below lower), which the test below
    // turns into an empty result.
    LONG lo = 0, hi = -1;
    void* p = nullptr;
    if (FAILED(SafeArrayGetLBound(v.parray, 1, &lo)) || FAILED(SafeArrayGetUBound(v.parray, 1, &hi)) || hi < lo ||
        FAILED(SafeArrayAccessData(v.parray, &p)) || !p)
        return bytes;
    const auto* b = static_cast<const std::uint8_t*>(p);
    // Both bounds are inclusive, hence the + 1: bounds 0 and 9 give 10 bytes. The bytes are copied
    // before the array is unlocked, and the variant keeps its array.
    bytes.assign(b, b + (static_cast<std::size_t>(hi) - static_cast<std::size_t>(lo) + 1));
    SafeArrayUnaccessData(v.parray);
    return bytes;
}

// The method label of a datum transformation kind, as its record object names it.
const char* methodLabel(std::int32_t kind)
{
    // The label fills "%1" of message 286 when a pasted datum transformation meets a different
    // member of the same method.
    switch (kind) {
    case kVornaMolodensky: return "Molodensky";
    case kVornaSevenParameter: return "Seven Parameter";
    case kVornaMultipleRegression: return "Multiple Regression";
    case kVornaDatumGrid: return "Datum Grid";
    default: return "No datum transformation";
    }
}

}  // namespace vornadoc2_clipboard

tRecordList CVornaDoc2::selectionModels(const std::vector<CVornaRecord*>& records)
{
    tRecordList models;
    for (CVornaRecord* r : records) {
        // The group test comes first, so a datum transformation group contributes its members'
        // records in member order and never a record of its own. Null entries are skipped, and a
        // group without members adds nothing, so the result can be empty for a non-empty
        // selection.
        if (auto* group = dynamic_cast<CVornaDatumGroupRecord*>(r)) {
            for (CVornaDatumMethodRecord* m : group->m_members)
                models.push_back(m->m_pRecord);
        } else if (r && r->m_pRecord) {
            models.push_back(r->m_pRecord);
        }
    }
    return models;
}

bool CVornaDoc2::RenderCsibBlock(const tRecordList& selection, std::vector<std::uint8_t>& block) const
{
    namespace d = vornadoc2_clipboard;
    // The block is cleared first and written only once every system has been built, so a false
    // answer always leaves it empty.
    block.clear();
    if (!database_)
        return false;
    std::vector<std::vector<std::uint8_t>> csibs;
    for (tMiroskDatabaseRecord* system : VornaStreamSystems(*database_, selection)) {
        // A system's block is made of its own datum transformation and geoid settings.
        if (const auto* zone = dynamic_cast<const tZoneRecord*>(system); zone && !zone->Datum()) {
            AfxMessageBox(Vorna95Text(vorna95_ids::kStrNoCsibWithoutDatum, Utf16ToUtf8(zone->Name())).c_str(),
                          MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
            // Leaving out one coordinate system does not fail the block; the rest are still
            // rendered, and the count written below covers only those that were kept.
            continue;
        }
        std::vector<std::uint8_t> csib = d::variantBytes(MakeCSIB(system, nullptr, nullptr, kGeoNull, nullptr, false));
        // The length field has 16 bits, so 65535 bytes is the longest block that fits. One system
        // that fails here fails the whole selection, unlike the missing datum transformation
        // above.
        if (csib.empty() || csib.size() > 0xFFFF)
            return false;
        csibs.push_back(std::move(csib));
    }
    if (csibs.empty())
        return false;
    // The count goes out as four bytes, lowest first, whatever the byte order of the machine: 2
    // systems give 02 00 00 00.
    const auto count = static_cast<std::uint32_t>(csibs.size());
    for (int i = 0; i < 4; ++i)
        block.push_back(static_cast<std::uint8_t>(count >> (8 * i)));
    for (const auto& csib : csibs) {
        // The length is also written low byte first: a block of 300 bytes (0x012C) is preceded by
        // 2C 01.
        block.push_back(static_cast<std::uint8_t>(csib.size() & 0xFF));
        block.push_back(static_cast<std::uint8_t>(csib.size() >> 8));
        block.insert(block.end(), csib.begin(), csib.end());
    }
    return true;
}

bool CVornaDoc2::FillDataSource(const std::vector<CVornaRecord*>& records, win::DataObject& data)
{
    data.Empty();
    if (!database_ || records.empty() || !records.front())
        return false;
    const tRecordList models = selectionModels(records);
    std::vector<std::uint8_t> stream;
    // Everything that can fail is done before the first SetData, so a failure leaves the data
    // object empty and not half filled. The models are empty when, for example, only a datum
    // transformation group without members was selected.
    if (models.empty() || !WriteVornaRecordStream(*database_, models, stream))
        return false;
    const std::string text = VornaStreamText(*database_, models);
    const std::vector<std::uint8_t> version = VornaVersionBlock(*database_);
    data.SetData(CF_TEXT, text);
    data.SetData(VornaVersionFormat(), std::string(version.begin(), version.end()));
    // The first record alone decides the format of the whole stream, so a selection is expected to
    // hold records of one kind.
    data.SetData(records.front()->GetClipboardFormat(), std::string(stream.begin(), stream.end()));
    // The mask reduces the kind to its family, so a coordinate system of any projection passes the
    // test.
    const std::int32_t family = records.front()->m_nKind & kVornaKindMask;
    if (family == kVornaZone || family == kVornaSite) {
        data.DelayRender(VornaCsibFormat());
        // The list is captured by value because the renderer runs after this method has returned.
        // It still holds pointers to the model records and to this document, so both must outlive
        // the data object.
        data.SetRenderer([this, models](UINT format, std::string& bytes) {
            // Out of memory the rendering fails: the receiver gets nothing for the format.
            try {
                std::vector<std::uint8_t> block;
                if (format != VornaCsibFormat() || !RenderCsibBlock(models, block))
                    return false;
                bytes.assign(block.begin(), block.end());
                return true;
            } catch (const _com_error&) {
                return false;
            } catch (const std::bad_alloc&) {
                return false;
            }
        });
    }
    return true;
}

bool CVornaDoc2::CopyRecords(const std::vector<CVornaRecord*>& records)
{
    win::DataObject source;
    if (!FillDataSource(records, source))
        return false;
    // The clipboard keeps no formats for later rendering: what can be rendered goes on it now, and a
    // "CSIB" that cannot be made is left out.
    win::DataObject rendered;
    for (UINT format : source.Formats())
        if (std::optional<std::string> bytes = source.GetData(format))
            rendered.SetData(format, std::move(*bytes));
    return rendered.SetClipboard();
}

unsigned long CVornaDoc2::DragRecords(const std::vector<CVornaRecord*>& records, const CDragImages* images,
                                      HCURSOR copyCursor, HCURSOR moveCursor)
{
    // Unlike CopyRecords, the drag offers the source as it is: "CSIB" is built only if the drop
    // target asks for it. The object lives on this stack frame, which lasts until the drag has
    // ended.
    win::DataObject source;
    if (!FillDataSource(records, source))
        return DROPEFFECT_NONE;
    // The outlines must be added after FillDataSource, which empties the data object first.
    if (images && images->GetSize() > 0)
        images->CacheTo(source);
    return win::doDragDrop(source, DROPEFFECT_COPY | DROPEFFECT_MOVE, copyCursor, moveCursor);
}

unsigned CVornaDoc2::PasteableFormat() const
{
    namespace d = vornadoc2_clipboard;
    if (!database_)
        return 0;
    d::OpenedClipboard clipboard;
    // The order of the tests matters: the clipboard can be read only once it is open. The version
    // is checked before the formats, so records of another version count as nothing to paste.
    if (!clipboard.open ||
        !VornaVersionMatches(d::bytesOf(GetClipboardData(VornaVersionFormat())), *database_))
        return 0;
    // The first kind found wins, so when several record formats are present the order of
    // kPasteKinds decides.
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
        // This scope closes the clipboard before the merge, which can show message boxes and
        // dialogs; other programs are not locked out while the user answers them.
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
    // Without a record format the paste ends quietly; the version block is checked later, in
    // pasteStream.
    return format != 0 && PasteRecordData(format, version, stream, added);
}

bool CVornaDoc2::PasteRecordData(unsigned format, const std::vector<std::uint8_t>& version,
                                 const std::vector<std::uint8_t>& stream, tRecordList* added)
{
    return pasteStream(format, version, stream, false, nullptr, added);
}

bool CVornaDoc2::PasteRecordDataInto(unsigned format, const std::vector<std::uint8_t>& version,
                                     const std::vector<std::uint8_t>& stream, CVornaRecord* group,
                                     tRecordList* added)
{
    return pasteStream(format, version, stream, false, group, added);
}

bool CVornaDoc2::PasteZonesAsSites(const std::vector<std::uint8_t>& version, const std::vector<std::uint8_t>& stream,
                                   tRecordList* added)
{
    return pasteStream(VornaRecordFormat(kVornaZone), version, stream, true, nullptr, added);
}

bool CVornaDoc2::pasteStream(unsigned format, const std::vector<std::uint8_t>& version,
                             const std::vector<std::uint8_t>& stream, bool asSites, CVornaRecord* group,
                             tRecordList* added)
{
    namespace d = vornadoc2_clipboard;
    if (!database_ || !VornaVersionMatches(version, *database_))
        return false;
    tVornaPasteInto into;
    // The group counts only when its family fits the format. Otherwise `into` stays without a
    // target, and the records are pasted as if no group had been given.
    if (auto* zones = dynamic_cast<CVornaZoneGroupRecord*>(group); zones && format == VornaRecordFormat(kVornaZone))
        into.ZoneGroup = zones->m_pRecord;
    if (auto* datums = dynamic_cast<CVornaDatumGroupRecord*>(group); datums && format == VornaRecordFormat(kVornaDatum)) {
        for (CVornaDatumMethodRecord* m : datums->m_members)
            if (m && m->m_pRecord)
                into.DatumGroup.push_back(m->m_pRecord);
        if (!datums->m_members.empty() && datums->m_members.front())
            into.DatumEllipsoid = FindRecordObject(datums->m_members.front()->GetEllipsoid());
    }
    into.MemberExists = [](const tMiroskDatabaseRecord& pasted) {
        std::string text = Vorna95Text(vorna95_ids::kStrMemberExists, d::methodLabel(VornaKindOf(&pasted)));
        // Vorna95Text replaces only "%1", so the second placeholder, the name of the pasted
        // record, is filled in here.
        if (const std::size_t at = text.find("%2"); at != std::string::npos)
            text.replace(at, 2, pasted.ExportName());
        AfxMessageBox(text.c_str(), MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
    };
    // Coordinate systems pasted on no group join the groups of their groups' names.
    into.ZoneGroupsByName = !asSites && !into.ZoneGroup && format == VornaRecordFormat(kVornaZone);
    // A datum transformation group without members leaves DatumGroup empty, and the paste then
    // takes the ordinary merge.
    const bool intoGroup = into.ZoneGroup || !into.DatumGroup.empty() || into.ZoneGroupsByName;
    const bool simple = format == VornaRecordFormat(kVornaEllipsoid) || format == VornaRecordFormat(kVornaGeoid);
    tVornaStreamRecords records;
    tRecordList taken;
    std::string error;
    auto failed = [] {
        AfxMessageBox(Vorna95Text(vorna95_ids::kStrPasteFailed).c_str(), MB_OK | MB_ICONEXCLAMATION | MB_SETFOREGROUND);
        return false;
    };
    // The whole stream is read before anything is merged, so an unreadable one leaves the database
    // as it was.
    if (!ReadVornaRecordStream(stream.data(), stream.size(), simple, records, error, csibVersion_))
        return failed();
    // The merge fails only when the user cancelled a name conflict or the site datum choice. That
    // ends a paste of ellipsoids, geoid models or datum transformations quietly; a paste of
    // records that others depend on (groups, coordinate systems, sites) reports it.
    if (!(asSites      ? MergeVornaZonesAsSites(*database_, records, pasteClash_, siteDatum_, taken, error)
          : intoGroup ? MergeVornaRecordsInto(*database_, records, pasteClash_, into, taken, error)
                      : MergeVornaRecords(*database_, records, pasteClash_, taken, error)))
        return simple || format == VornaRecordFormat(kVornaDatum) || format == VornaRecordFormat(kVornaDatumGroup)
                   ? false
                   : failed();
    // The merge works on model records; their record objects are built afterwards, so that the
    // document also has objects for the pasted ones.
    BuildRecordObjects();
    // A paste that took nothing leaves the flag alone, and one never clears a flag that was
    // already set.
    modified_ = modified_ || !taken.empty();
    // The caller's list is replaced, not extended, and only on success; after a failure it keeps
    // its old contents.
    if (added)
        *added = taken;
    return true;
}
