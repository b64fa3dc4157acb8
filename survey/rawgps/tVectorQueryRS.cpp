/*
 * Ties the 24 columns of the vector query to the fields of its row structure by byte offset,
 * through the database interface that the record set's owner makes available.
 */
#include "survey/rawgps/tVectorQueryRS.h"

#include "engine/db/TolvarADO.h"

#include <cstddef>

void tVectorQueryRS::BindRows(tBinding& binding)
{
    tADO* ado = Owner() ? ADO() : nullptr;
    // With no owner, ADO() is not called; the binding is cleared, so no column stays bound.
    if (!ado) {
        binding.Clear();
        return;
    }
    using R = tVectorQueryTbl;
    // Offsets pair with columns by position, so their order must follow the query's. The -1, which
    // no offset can be, follows the last one.
    ado->MakeMultiRowBinding(
        binding, viewID_, long(offsetof(R, StartFlag)), long(offsetof(R, Vector.VectorID)),
        long(offsetof(R, Vector.PointObsPairID)), long(offsetof(R, Vector.DeltaX)), long(offsetof(R, Vector.DeltaY)),
        long(offsetof(R, Vector.DeltaZ)), long(offsetof(R, Vector.ProcessingRunID)),
        long(offsetof(R, Vector.SolutionID)), long(offsetof(R, Vector.SourceReferenceID)),
        long(offsetof(R, Vector.VarianceComponentGroupID)), long(offsetof(R, Vector.TransformationParameterGroupID)),
        long(offsetof(R, Vector.StartTime)), long(offsetof(R, Vector.StopTime)), long(offsetof(R, Vector.ProcessorType)),
        long(offsetof(R, Vector.SolutionQuality)), long(offsetof(R, Vector.DeltaNorth)),
        long(offsetof(R, Vector.DeltaEast)), long(offsetof(R, Vector.DeltaUp)),
        long(offsetof(R, Vector.HorizontalPrecision)), long(offsetof(R, Vector.VerticalPrecision)),
        long(offsetof(R, Vector.Quality)), long(offsetof(R, Vector.SatelliteCount)),
        long(offsetof(R, Vector.fVectorFlag1)), long(offsetof(R, Vector.fVectorFlag2)), -1L);
}
