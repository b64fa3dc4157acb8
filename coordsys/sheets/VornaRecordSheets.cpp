// The record objects' Edit: each kind opens its sheet or dialog. Filled into the document's seam
// when the library is loaded.
#include "coordsys/sheets/VornaRecordSheets.h"

#include "coordsys/automation/CVornaDoc.h"
#include "coordsys/automation/CVornaRecord.h"
#include "coordsys/sheets/CEditDatumSheet.h"
#include "coordsys/sheets/CEditEllipsoid.h"
#include "coordsys/sheets/CEditGeoidSheet.h"
#include "coordsys/sheets/CEditSiteSheet.h"
#include "coordsys/sheets/CEditZoneGroup.h"
#include "coordsys/sheets/CEditZoneSheet.h"

// Finds the kind of the record by trying dynamic_cast against one record class after another, then
// hands it to that kind's editor and returns the editor's result. A static object puts the
// function's address into the EditRecord seam while the library's statics are initialised, so code
// that holds just the seam can open the right sheet.
int EditVornaRecord(CVornaRecord& record, bool readOnly, CVornaDoc* document)
{
    const BOOL locked = readOnly ? TRUE : FALSE;
    if (auto* ellipsoid = dynamic_cast<CVornaEllipsoidRecord*>(&record)) {
        if (document)
            return EditEllipsoidRecord(document->m_ellipsoids, ellipsoid, locked);
        // The ellipsoid editor takes a list of records, so without a document it gets one that
        // holds this record alone.
        const std::vector<CVornaEllipsoidRecord*> alone{ellipsoid};
        return EditEllipsoidRecord(alone, ellipsoid, locked);
    }
    if (auto* datum = dynamic_cast<CVornaDatumMethodRecord*>(&record))
        return EditDatumRecord(document, datum, locked);
    if (auto* group = dynamic_cast<CVornaZoneGroupRecord*>(&record))
        return EditZoneGroupRecord(document, group, locked);
    if (auto* zone = dynamic_cast<CVornaZoneRecord*>(&record))
        return EditZoneRecord(document, zone, locked);
    if (auto* site = dynamic_cast<CVornaSiteRecord*>(&record))
        return EditSiteRecord(document, site, locked);
    if (auto* geoid = dynamic_cast<CVornaGeoidRecord*>(&record))
        return EditGeoidRecord(document, geoid, locked);
    return kVornaIdCancel;
}

namespace vorna_record_sheets {

struct Registration {
    // Overwrites whatever the seam held before.
    Registration() { VornaSelectionSeams().EditRecord = &EditVornaRecord; }
} registration;

}  // namespace vorna_record_sheets
