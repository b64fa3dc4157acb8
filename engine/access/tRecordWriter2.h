#pragma once
// The writer of coordinate editors: besides writing like the record writer it rewrites and
// deletes coordinate rows, recomputes the point after each change and tells which coordinate row
// was touched last.
#include "engine/access/tRecordWriter.h"

#include <memory>

namespace Recompute {
class tRecomputePoint;
}

class tRecordWriter2 : public tRecordWriter {
public:
    tRecordWriter2();
    ~tRecordWriter2() override;

    using tRecordWriter::Create;
    int Create(const tNECoordinateTbl& coordinate, const tZorPointTbl& point) override;
    int Create(const tLLCoordinateTbl& coordinate, const tZorPointTbl& point) override;
    // Rewrites the row of the coordinate's id whole (or, when it does not exist, merges the
    // coordinate into its point) and recomputes the point; 0 when the point does not exist.
    virtual int Update(const tLLCoordinateTbl& coordinate);
    virtual int Update(const tNECoordinateTbl& coordinate);
    // Deletes the row of the coordinate's id; the point is not recomputed.
    virtual void Delete(const tLLCoordinateTbl& coordinate);
    virtual void Delete(const tNECoordinateTbl& coordinate);

    int GetPoint(long pointID, tZorPointTbl& point);
    // Recomputes the point row from its coordinate rows and position solutions: each component
    // takes the computed value where it ranks at least as well as the stored one; 0 when there is
    // no such point.
    int UpdatePoint(long pointID);
    tRecordHandle LastCoordinateModified() const;

    void CoordinateCreated(tRecordHandle handle) override;
    void CoordinateUpdated(tRecordHandle handle) override;

private:
    template <class Row>
    int UpdateCoordinate(tAccessTable& table, tTableType type, const Row& coordinate, long id);

    tRecordHandle fLastCreatedCoordinate;
    tRecordHandle fLastUpdatedCoordinate;
    int fLastCoordinateChange = 0;
    std::unique_ptr<Recompute::tRecomputePoint> fRecomputePoint;
};
