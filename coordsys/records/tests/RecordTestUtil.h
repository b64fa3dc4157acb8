/*
 * Turns records into byte vectors and prepares the creation blocks that identify test records. A
 * block is passed to a record's constructor, and bytesOf then writes the finished record for
 * comparison or patching. The user block is told apart by export name, the system block by number.
 */
#pragma once
// Helpers of the record model's tests: streaming records and building small databases.
#include "geodesy/engine/geo_value_streams.h"
#include "coordsys/records/tDatumConversionRecord.h"
#include "coordsys/records/tEllipsoidRecord.h"
#include "coordsys/records/tGeoidConversionRecord.h"
#include "coordsys/records/tMiroskDatabase.h"
#include "coordsys/records/tProjectionZoneRecords.h"

#include <vector>

namespace recordtest {

inline std::vector<std::uint8_t> bytesOf(const tMiroskDatabaseRecord& r)
{
    vorna::tDynamicMemoryOutputStream out(512);
    r.Write(out);
    // Copies the bytes, since the stream and its buffer end with this function.
    return {out.Buffer(), out.Buffer() + out.Size()};
}

inline tRecordCreationBlock userBlock(const char* exportName, const char16_t* name = u"")
{
    tRecordCreationBlock b;
    b.Name = name;
    b.ExportName = exportName;
    return b;
}

inline tRecordCreationBlock systemBlock(std::int32_t number, const char16_t* name = u"")
{
    tRecordCreationBlock b;
    b.Name = name;
    b.IsSystem = 1;
    b.SystemNumber = number;
    return b;
}

}  // namespace recordtest
