/*
 * Holds what a file says about a point until WriteForPoint supplies the point's id. Feature data
 * gathers attributes first and builds its packet only then; a long code or a note passes its one
 * record to the file writer, and does nothing when that writer is null.
 */
#include "survey/dcimport/tDCPointData.h"

#include "survey/dcimport/tDCFileDBWriter.h"

tFeatureAndAttributePointData::tFeatureAndAttributePointData(const tString& featureCode, const tString& pointName,
                                                             tAttributeErrorList* errors)
    : featureCode_(featureCode), pointName_(pointName), errors_(errors)
{
}

void tFeatureAndAttributePointData::AddTextAttribute(const tString& name, const tString& value, tSurveyFieldTypes type)
{
    texts_.push_back(TextAttribute{name, value, type});
}

void tFeatureAndAttributePointData::AddNumericAttribute(const tString& name, double value, tSurveyFieldTypes type)
{
    numbers_.push_back(NumericAttribute{name, value, type});
}

void tFeatureAndAttributePointData::WriteForPoint(long pointId)
{
    tFeaturePacket packet(featureCode_, pointId, pointName_);
    for (const TextAttribute& a : texts_) packet.AddAttribute(a.name, a.value, a.type);
    for (const NumericAttribute& a : numbers_) packet.AddAttribute(a.name, a.value, a.type);
    // A packet that is not valid is not stored, but its errors are still collected below.
    if (packet.Valid()) packet.Store();
    tAttributeErrorList found;
    if (packet.Errors(found) && errors_)
        for (int i = 0; i < found.Count(); ++i) errors_->Add(found[i]);
}

void tLongFeaturePointData::WriteForPoint(long pointId)
{
    if (writer_) writer_->SetPointCode(record_, pointId);
}

void tNotePointData::WriteForPoint(long pointId)
{
    if (writer_) writer_->WriteNote(record_, pointId);
}
