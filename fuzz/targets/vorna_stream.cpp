// The record stream of the coordinate system editor (the records that travel between editors by
// the clipboard and by drag and drop). The first byte chooses how the rest is taken: bit 0 a
// simple stream (ellipsoids or geoid models) or a dependant one, and (byte / 2) % 3 the paste that
// follows a good read: a plain merge, a merge into a group, or coordinate systems pasted as sites,
// each into a fresh copy of the system database. What the merge added is written as a stream
// again, which reads back.
#include "geodesy/csdb/CsdInterfaces.h"
#include "coordsys/automation/CVornaDocImport.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaApp.h"
#include "coordsys/editor/VornaRecordStream.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "fuzz/FuzzTarget.h"
#include "platform/mfc/Prompter.h"

#include <memory>
#include <string>
#include <vector>

SUITE_FUZZ_TARGET(vorna_stream)
{
    if (size == 0) return 0;
    static const bool registered = [] {
        CVornaApp::LoadResources();
        csdb::RegisterComponentClasses();
        return true;
    }();
    (void)registered;
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    const bool simple = data[0] & 1;
    const int paste = (data[0] / 2) % 3;
    tVornaStreamRecords records;
    std::string error;
    if (!ReadVornaRecordStream(data + 1, size - 1, simple, records, error)) {
        // A refused stream says why and keeps nothing.
        if (error.empty() || records.Count() != 0) __builtin_trap();
        return 0;
    }
    std::unique_ptr<tMiroskDatabase> database;
    if (FAILED(ImportDatabaseFile(VORNA_SEED_FILE, database)) || !database) __builtin_trap();
    tRecordList added;
    bool merged = false;
    if (paste == 0) {
        merged = MergeVornaRecords(*database, records, nullptr, added, error);
    } else if (paste == 1) {
        tVornaPasteInto into;
        const tRecordList groups = database->ZoneGroups();
        if (!groups.empty()) into.ZoneGroup = groups.front();
        const tRecordList datums = database->MolodenskyRecords();
        if (datums.size() > 1) into.DatumGroup.assign(datums.begin(), datums.begin() + 2);
        into.MemberExists = [](const tMiroskDatabaseRecord&) {};
        merged = MergeVornaRecordsInto(*database, records, nullptr, into, added, error);
    } else {
        const tRecordList datums = database->DatumTransformations();
        tMiroskDatabaseRecord* datum = datums.empty() ? nullptr : datums.front();
        merged = MergeVornaZonesAsSites(*database, records, nullptr, [datum](const tMiroskDatabaseRecord&) { return datum; },
                                        added, error);
    }
    if (!merged || added.empty()) return 0;
    std::vector<std::uint8_t> bytes;
    if (!WriteVornaRecordStream(*database, added, bytes)) return 0;
    tVornaStreamRecords again;
    if (!ReadVornaRecordStream(bytes.data(), bytes.size(), IsSimpleStreamKind(VornaKindOf(added.front())), again, error))
        __builtin_trap();
    (void)VornaStreamSystems(*database, added);
    return 0;
}
