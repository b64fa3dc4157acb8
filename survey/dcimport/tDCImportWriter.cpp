#include "survey/dcimport/tDCImportWriter.h"

#include "engine/db/tTableQuery.h"

tDCImportWriter::tDCImportWriter(int mode, tSelectionSet* selectionSet, CValueDynamicArray<tRawFileStruct>* rawFiles)
    : tImportWriter(mode, selectionSet, Transaction::Deferred),
      pointObsView_(static_cast<std::int32_t>(tTableQuery::ViewIDFromTableType(static_cast<tTableType>(51)))),
      rawFiles_(rawFiles)
{
    // Each coordinate record of a job (a station's 02, an 08 of the field's own coordinate, the
    // same point's 08 after its 02) stays a row of the job's source.
    KeepEveryGridCoordinate();
}

tDCImportWriter::~tDCImportWriter() = default;

void tDCImportWriter::AddRawFile(const tString& fileName)
{
    if (!rawFiles_) return;
    rawFiles_->push_back(tRawFileStruct{fileName, 0, 0});
    waiting_ = 1;
}

void tDCImportWriter::RecordAdded(tRecordHandle handle)
{
    // By table type: the view id read at construction is 0 when no project was open then.
    const bool pointObs = pointObsView_ ? handle.viewID == pointObsView_ : handle.TableType() == static_cast<tTableType>(51);
    if (handle.TableType() == ttNECoordinate) ++gridRows_;
    if (handle.TableType() == ttLLCoordinate) ++geographicRows_;
    if (waiting_ && pointObs && rawFiles_ && !rawFiles_->empty()) {
        rawFiles_->back().pointObsId = handle.recordID;
        waiting_ = 0;
    }
    tImportWriter::RecordAdded(handle);
}
