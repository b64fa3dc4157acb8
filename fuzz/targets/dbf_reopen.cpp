// Continuing a dBASE attribute table: any bytes as the table, then a record and the header under
// a definition of two text fields. A table that cannot be continued is left as it was.
#include "cad/dwg/tDBFTableWriter.h"
#include "cad/gis-export/tGISFeature.h"
#include "cad/gis-writers/tBufferedFile.h"
#include "fuzz/FuzzTarget.h"

#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string DbfFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

SUITE_FUZZ_TARGET(dbf_reopen)
{
    const suite_fuzz::RunFolder folder("dbf");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string path = folder.Write("table.dbf", bytes);

    tGISAttributeDefnList definitions;
    tGISAttributeDefn* name = new tGISTextAttributeDefn("Name", 10);
    tGISAttributeDefn* code = new tGISTextAttributeDefn("Code", 4);
    definitions.Add(name);
    definitions.Add(code);
    tGISAttributeList values;
    tGISAttributeValue* value = new tGISTextAttributeValue(definitions.At(0), "Oak");
    values.Add(value);

    bool reopened = false;
    {
        tBufferedFile file(path.c_str(), tBufferedFile::ModeReadUpdate, 1);
        tDBFTableWriter writer(file);
        reopened = !writer.ReopenForAppend().IsSet();
        const bool recorded = !writer.WriteRecord(definitions, values).IsSet();
        const bool headed = !writer.WriteHeader().IsSet();
        // Nothing is written to a table that could not be continued.
        if (!reopened && (recorded || headed))
            __builtin_trap();
        file.Close();
    }
    if (!reopened && DbfFileBytes(path) != bytes)
        __builtin_trap();
    return 0;
}
