/*
 * Fills and empties the map that leads from a project record to its data object and drawing
 * object. The adders go down the hierarchy, from document to receiver row, survey and occupation,
 * and each level ends in SetRecord. The paths that start from drawing objects store both pointers,
 * and those that start from data objects store null for the drawing object. Entries must be
 * removed or overwritten before the objects they point to are deleted.
 */
#include "timeline/model/CRecordIndex.h"

#include "components/ulvanta/Ulvanta.h"
#include "timeline/model/CTimelineDoc.h"
#include "timeline/objects/Cvantobj.h"
#include "timeline/objects/Cvoccobj.h"
#include "timeline/objects/Cvrowobj.h"
#include "timeline/objects/Cvsurvobj.h"

#include <cstdio>

CString CRecordIndex::MakeKey(int tableType, long recordId)
{
    char key[48];
    // Segment 12, for example, becomes T35R12. The id is narrowed to int here, and the same key is
    // built for storing, finding and removing.
    std::snprintf(key, sizeof key, "T%dR%d", tableType, static_cast<int>(recordId));
    return CString(key);
}

void CRecordIndex::SetRecord(int tableType, long recordId, Cdataobj* data, Cviewobj* object)
{
    map_.SetAt(MakeKey(tableType, recordId), RecordIndexEntry{static_cast<int>(recordId), tableType, data, object});
}

void CRecordIndex::AddOccupationObject(Cvoccobj* occupation)
{
    // A drawing object with no data has no record id to be found by, so it is left out.
    if (!occupation || !occupation->m_pOcc) return;
    Cdoccobj* occ = occupation->m_pOcc;
    SetRecord(kSegment, occ->GetOccID(1), occ, occupation);
    SetRecord(kAntennaSetup, occ->GetAntInfo()->GetSetupData()->id, occ->GetAntInfo(), occupation->m_pAntenna);
    // Stations with the same point id share one key, and the occupation added last holds it. An
    // occupation without a station gets no point entry.
    if (Cdstatobj* station = occ->GetStatInfo()) SetRecord(kPoint, station->GetStatdbID(1), station, occupation->m_pStation);
}

void CRecordIndex::AddOccupationData(Cdoccobj* occ)
{
    if (!occ) return;
    SetRecord(kSegment, occ->GetOccID(1), occ, nullptr);
    SetRecord(kAntennaSetup, occ->GetAntInfo()->GetSetupData()->id, occ->GetAntInfo(), nullptr);
    if (Cdstatobj* station = occ->GetStatInfo()) SetRecord(kPoint, station->GetStatdbID(1), station, nullptr);
}

void CRecordIndex::AddSurveyObject(Cvsurvobj* survey)
{
    if (!survey || !survey->m_pSurv) return;
    SetRecord(kCDB, survey->m_pSurv->GetCDBID(), survey->m_pSurv, survey);
    for (POSITION pos = survey->m_occs.GetHeadPosition(); pos;)
        AddOccupationObject(static_cast<Cvoccobj*>(survey->m_occs.GetNext(pos)));
}

void CRecordIndex::AddSurveyData(Cdsurvobj* survey)
{
    if (!survey) return;
    SetRecord(kCDB, survey->GetCDBID(), survey, nullptr);
    // The ids are read from the data objects, so the survey must still hold its occupations when
    // it is added or removed.
    for (auto& occ : survey->occupations) AddOccupationData(occ.get());
}

void CRecordIndex::AddReceiverRow(Cvrowobj* row)
{
    if (!row) return;
    for (POSITION pos = row->m_surveys.GetHeadPosition(); pos;)
        AddSurveyObject(static_cast<Cvsurvobj*>(row->m_surveys.GetNext(pos)));
}

void CRecordIndex::AddDocument(CTimelineDoc& document)
{
    for (POSITION pos = document.Rows().GetHeadPosition(); pos;)
        AddReceiverRow(static_cast<Cvrowobj*>(document.Rows().GetNext(pos)));
}

void CRecordIndex::RemoveRecord(int tableType, long recordId)
{
    map_.RemoveKey(MakeKey(tableType, recordId));
    if (map_.GetCount() == 0) map_.RemoveAll();
}

void CRecordIndex::RemoveSurveyData(Cdsurvobj* survey)
{
    if (!survey) return;
    RemoveRecord(kCDB, survey->GetCDBID());
    for (auto& occ : survey->occupations) RemoveOccupationData(occ.get());
}

void CRecordIndex::RemoveOccupationData(Cdoccobj* occ)
{
    if (!occ) return;
    RemoveRecord(kSegment, occ->GetOccID(1));
    if (Cdstatobj* station = occ->GetStatInfo()) RemoveRecord(kPoint, station->GetStatdbID(1));
    RemoveRecord(kAntennaSetup, occ->GetAntInfo()->GetAntsetupID());
}
