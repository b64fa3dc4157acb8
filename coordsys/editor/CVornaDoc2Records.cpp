// The editor document's record commands: editing a record, adding a record of each kind through
// its sheet, duplicating and renaming.
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/editor/CVornaDoc2.h"
#include "coordsys/editor/NameDialogs.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tObliqueMercatorZoneRecord.h"
#include "coordsys/records/tProjectionZoneRecords.h"
#include "coordsys/records/tSiteRecord.h"
#include "coordsys/records/tZoneRecord.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"

#include <algorithm>

namespace vornadoc2_records {

// A new coordinate system of the projection of a list command; none for another command.
tZoneRecord* newZoneOfCommand(unsigned id)
{
    // The caller owns the returned record: AddCoordinateSystem hands it to addThroughSheet, which
    // deletes it when the sheet is not confirmed. An id outside the cases, such as 32800, gives
    // null, and the add stops before any sheet opens.
    switch (id) {
    case 32797: return new tPlaneZoneRecord();
    case 32798: return new tMercatorZoneRecord();
    case 32799: return new tTransverseMercatorZoneRecord();
    case 32801: return new tLambertOneParallelZoneRecord();
    case 32802: return new tLambertTwoParallelZoneRecord();
    case 32803: return new tObliqueMercatorAngleZoneRecord();
    case 32804: return new tObliqueMercatorTwoPointsZoneRecord();
    case 32805: return new tObliqueConformalCylindricalZoneRecord();
    case 32806: return new tObliqueStereographicZoneRecord();
    case 32807: return new tPolarStereographicZoneRecord();
    case 32808: return new tRDStereographicZoneRecord();
    case 32809: return new tAlbersZoneRecord();
    case 32810: return new tCassiniZoneRecord();
    case 32811: return new tKrovakZoneRecord();
    case 32812: return new tNZMapGridZoneRecord();
    case 32813: return new tUKNationalGridZoneRecord();
    case 32814: return new tDenmarkZoneRecord();
    case 32815: return new tHungarianZoneRecord();
    case 32816: return new tDoubleStereographicZoneRecord();
    case 32872: return new tGridProjectionZoneRecord();
    default: return nullptr;
    }
}

tDatumConversionRecord* newDatumOfKind(std::int32_t kind)
{
    switch (kind) {
    case kVornaMolodensky: return new tMolodenskyRecord();
    case kVornaSevenParameter: return new tSevenParameterRecord();
    case kVornaMultipleRegression: return new tMultipleRegressionRecord();
    case kVornaDatumGrid: return new tDatumGridRecord();
    default: return nullptr;
    }
}

}  // namespace vornadoc2_records

// Two command ranges of four ids each map onto the same four kinds, by offset from the first id of
// the range. 32784 and 32865 both have offset 2 and give kVornaMolodensky + 2. This relies on the
// four kind codes being consecutive and in the order of the commands. 0 means that the command
// names no kind.
std::int32_t CVornaDoc2::DatumKindOfCommand(unsigned id)
{
    if (id >= 32782 && id <= 32785)
        return kVornaMolodensky + static_cast<std::int32_t>(id - 32782);
    if (id >= 32863 && id <= 32866)
        return kVornaMolodensky + static_cast<std::int32_t>(id - 32863);
    return 0;
}

// Returns the sheet's own answer, or kVornaIdCancel when there is no record or the user declines
// the dependants question, so callers can treat a refusal like a cancel.
int CVornaDoc2::EditRecord(CVornaRecord* record, bool readOnly)
{
    if (!record)
        return kVornaIdCancel;
    // Outside mode 1 the caller's wish is overridden and the sheet opens read-only, which also
    // skips the dependants question and leaves modified_ alone.
    if (mode_ != 1)
        readOnly = true;
    if (!readOnly && database_ && record->m_pRecord) {
        // Looked up only when the sheet could change something and the object wraps a record. A
        // result of one record or none opens the sheet without a question.
        const tRecordListPair pair = database_->Dependants(tRecordList{record->m_pRecord});
        // The dependant records dialog with its template's own title and warning.
        if (pair.Records.size() > 1) {
            bool go = false;
            if (confirmDependants_) {
                go = confirmDependants_(std::string(), std::string(), pair);
            } else {
                std::string text = "WARNING:\nSelected records have dependencies\nModifying the selected records will "
                                   "affect the dependent records\nAny dependent sites will require re-calibration.\n";
                for (const tMiroskDatabaseRecord* r : pair.Records)
                    text += "\n" + Utf16ToUtf8(r->Name());
                go = PrompterMessageBox(text.c_str(), "Confirm Edit", MB_OKCANCEL | MB_ICONEXCLAMATION) == IDOK;
            }
            if (!go)
                return kVornaIdCancel;
        }
    }
    const int result = record->Edit(readOnly, this);
    if (result == kVornaIdOk && !readOnly)
        modified_ = true;
    return result;
}

// Takes over the new record: any answer but OK deletes it and returns null, and OK passes it to
// RegisterRecord. Callers must therefore not touch their record pointer afterwards, only the
// returned object.
CVornaRecord* CVornaDoc2::addThroughSheet(tMiroskDatabaseRecord* record, CVornaRecord* object)
{
    // The reference holds the temporary object while its sheet is open. It is released before the
    // record is deleted, because the object still points to that record.
    object->AddRef();
    const int result = database_ ? EditRecord(object, false) : kVornaIdCancel;
    object->Release();
    if (result != kVornaIdOk) {
        delete record;
        return nullptr;
    }
    // The record objects are made again around the added record.
    return RegisterRecord(record);
}

CVornaRecord* CVornaDoc2::AddEllipsoid()
{
    auto* record = new tEllipsoidRecord();
    return addThroughSheet(record, new CVornaEllipsoidRecord(record));
}

CVornaRecord* CVornaDoc2::AddGeoidModel()
{
    auto* record = new tGeoidGridRecord();
    return addThroughSheet(record, new CVornaGeoidRecord(record));
}

CVornaRecord* CVornaDoc2::AddCoordinateSystemGroup()
{
    auto* record = new tZoneGroupRecord();
    return addThroughSheet(record, new CVornaZoneGroupRecord(record, csibVersion_));
}

CVornaRecord* CVornaDoc2::AddSite()
{
    auto* record = new tZoneBasedSiteRecord();
    auto* object = new CVornaSiteRecord(record);
    // Set before addThroughSheet, since the sheet opens on this object and the object is released
    // once the sheet closes.
    object->m_nKind = kVornaZoneBasedSite;
    return addThroughSheet(record, object);
}

CVornaRecord* CVornaDoc2::AddCoordinateSystem(CVornaRecord* groupObject, unsigned commandId)
{
    auto* group = dynamic_cast<CVornaZoneGroupRecord*>(groupObject);
    auto* groupRecord = group ? dynamic_cast<tZoneGroupRecord*>(group->m_pRecord) : nullptr;
    if (!groupRecord)
        return nullptr;
    tZoneRecord* record = vornadoc2_records::newZoneOfCommand(commandId);
    if (!record)
        return nullptr;
    // The new system takes the group's parameters and membership before the sheet opens.
    // containerOf later reads this group reference to find the systems beside it.
    record->AziParameters(groupRecord->AziParameters());
    record->SetZoneGroup(groupRecord);
    return addThroughSheet(record, new CVornaZoneRecord(record, group));
}

CVornaRecord* CVornaDoc2::AddDatumTransformation(CVornaRecord* groupObject, unsigned commandId)
{
    auto* group = dynamic_cast<CVornaDatumGroupRecord*>(groupObject);
    // An object that is no datum group, null included, means that the transformation starts a
    // group of its own.
    if (!group)
        return AddDatumTransformationGroup(commandId);
    const std::int32_t kind = DatumKindOfCommand(commandId);
    if (!kind)
        return nullptr;
    // This command lets a group have one method of a kind; a second one is refused with a message
    // before any record exists.
    if (group->FindMethodOfKind(kind)) {
        AfxMessageBox(Vorna95Text(vorna95_ids::kStrMethodExists).c_str(), MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    tDatumConversionRecord* record = vornadoc2_records::newDatumOfKind(kind);
    // Members of one group share its names, so the new method takes both from the group. The
    // ellipsoid comes from the first member, when there is one with a datum record.
    record->Name(group->GetNameW());
    record->ExportName(group->GetExportName());
    if (!group->m_members.empty())
        if (const tDatumConversionRecord* first = group->m_members.front()->Datum())
            record->SetEllipsoid(first->Ellipsoid());
    return addThroughSheet(record, new CVornaDatumMethodRecord(record));
}

CVornaRecord* CVornaDoc2::AddDatumTransformationGroup(unsigned commandId)
{
    tDatumConversionRecord* record = vornadoc2_records::newDatumOfKind(DatumKindOfCommand(commandId));
    if (!record)
        return nullptr;
    CVornaRecord* added = addThroughSheet(record, new CVornaDatumMethodRecord(record));
    // After a cancel, added is null, the cast gives null and the loop is skipped. Otherwise the
    // group is found by the method's pointer among its members, and the method becomes the default
    // there.
    auto* method = dynamic_cast<CVornaDatumMethodRecord*>(added);
    if (method)
        for (CVornaDatumGroupRecord* g : m_datumGroups)
            if (std::find(g->m_members.begin(), g->m_members.end(), method) != g->m_members.end())
                g->SetDefaultMethod(method);
    return added;
}

// Gathers the records that the copy and rename dialogs get as the neighbours of the object. The
// list is empty without a database or an object, and for a record of none of the tested types.
tRecordList CVornaDoc2::containerOf(const CVornaRecord* object) const
{
    tRecordList container;
    if (!database_ || !object)
        return container;
    const tMiroskDatabase& db = *database_;
    if (auto* group = dynamic_cast<const CVornaDatumGroupRecord*>(object)) {
        // The other groups' transformations: the group's own members share its names.
        for (tMiroskDatabaseRecord* r : db.DatumTransformations())
            if (std::none_of(group->m_members.begin(), group->m_members.end(),
                             [r](const CVornaDatumMethodRecord* m) { return m->m_pRecord == r; }))
                container.push_back(r);
        return container;
    }
    const tMiroskDatabaseRecord* record = object->m_pRecord;
    // A coordinate system gets only the systems of its own group, while the other types get the
    // database's whole list for their type.
    if (dynamic_cast<const tEllipsoidRecord*>(record))
        container = db.Ellipsoids();
    else if (dynamic_cast<const tGeoidConversionRecord*>(record))
        container = db.GeoidModels();
    else if (dynamic_cast<const tDatumConversionRecord*>(record))
        container = db.DatumTransformations();
    else if (dynamic_cast<const tZoneGroupRecord*>(record))
        container = db.ZoneGroups();
    else if (auto* zone = dynamic_cast<const tZoneRecord*>(record))
        container = db.ZonesOfGroup(zone->ZoneGroupReference().Target);
    else if (dynamic_cast<const tSiteRecord*>(record))
        container = db.Sites();
    return container;
}

CVornaRecord* CVornaDoc2::DuplicateRecord(CVornaRecord* object)
{
    // A datum transformation on its own is not duplicated; its group is, with every member.
    auto* datumGroup = dynamic_cast<CVornaDatumGroupRecord*>(object);
    // A group is judged by its first member, which must exist and wrap a record; any other object
    // is judged by its own record.
    if (!object || !database_ || dynamic_cast<CVornaDatumMethodRecord*>(object) ||
        (datumGroup ? datumGroup->m_members.empty() || !datumGroup->m_members.front()->m_pRecord : !object->m_pRecord))
        return nullptr;
    CUiResources::LoadLibrary("vorna95/Vorna95");
    tMiroskDatabaseRecord* source = datumGroup ? datumGroup->m_members.front()->m_pRecord : object->m_pRecord;
    // A group's copy needs names that none of the transformations has, its own group's included.
    CCopyItemDialog dialog(source, datumGroup ? database_->DatumTransformations() : containerOf(object), this);
    // The dialog is built from the first member but receives every member that wraps a record, so
    // that the group can be copied as a whole.
    if (datumGroup)
        for (CVornaDatumMethodRecord* m : datumGroup->m_members)
            if (m && m->m_pRecord)
                dialog.m_groupMembers.push_back(m->m_pRecord);
    if (dialog.DoModal() != IDOK || !dialog.m_pResult)
        return nullptr;
    modified_ = true;
    // For a group the result is the record of one copied member, so its object is replaced below
    // by the group that now lists that member.
    CVornaRecord* copy = ObjectOf(dialog.m_pResult);
    if (datumGroup)
        for (CVornaDatumGroupRecord* g : m_datumGroups)
            if (g && std::any_of(g->m_members.begin(), g->m_members.end(),
                                 [&](const CVornaDatumMethodRecord* m) { return m && m->m_pRecord == dialog.m_pResult; }))
                copy = g;
    // The copy stays whatever its sheet answers; a datum transformation group shows the sheet of
    // its preferred method, as Properties does.
    CVornaRecord* sheet = copy;
    if (auto* group = dynamic_cast<CVornaDatumGroupRecord*>(copy))
        sheet = group->GetPreferredMethod(CSIBVersion());
    // Edit is called directly, not through EditRecord, so no dependants question appears and the
    // answer is dropped.
    if (sheet)
        sheet->Edit(mode_ != 1, this);
    return copy;
}

CVornaRecord* CVornaDoc2::RenameRecord(CVornaRecord* object)
{
    if (!object || !object->m_pRecord || !database_ || object->IsSystemRecord())
        return nullptr;
    CUiResources::LoadLibrary("vorna95/Vorna95");
    CRenameItemDialog dialog(object->m_pRecord, containerOf(object), this);
    if (dialog.DoModal() != IDOK)
        return nullptr;
    // Every member of a datum transformation group carries the group's names.
    if (auto* group = dynamic_cast<CVornaDatumGroupRecord*>(object))
        group->SetNames(dialog.m_strToName, dialog.m_strToExportName);
    database_->IndexAllReferences();
    modified_ = true;
    return object;
}
