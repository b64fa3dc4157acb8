// Old-format feature code libraries: any bytes opened as an old file and, when recognised,
// converted into source text in a small project, which the library reader must then read.
#include "cad/featurecode/tOldFCLibraryReader.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <string>

SUITE_FUZZ_TARGET(fc_old_library)
{
    // Static because the schema's definition function hands out its address; it is built on the
    // first run and then shared.
    static const tSurveyPacketDefn points = [] {
        tSurveyPacketDefn d;
        d.AddField("Name", sftName, 32);
        d.AddField("Code", sftString, 60);
        d.AddField("Style", sftPointStyle, 32);
        return d;
    }();
    tOldFCSchema schema;
    // Only table 1 has a definition. Any other id gives null, so the reader also meets tables it
    // can't look up.
    schema.definition = [](long id) -> const tSurveyPacketDefn* { return id == 1 ? &points : nullptr; };
    schema.tableName = [](long id) { return tString(id == 1 ? "Points" : "Other"); };
    schema.tableID = [](long view) { return view < 0 ? 3L : 0L; };
    schema.pointTableID = [] { return 1L; };
    schema.lineTableID = [] { return 2L; };
    schema.eastBeforeNorth = [] { return false; };
    schema.lengthUnits = [] { return 0; };
    // The override outlives this call, so it is set before the reader exists and put back to an
    // empty schema at the end. The reader's own block makes sure it is destroyed before that.
    tOldFCSchema::Override() = schema;

    const suite_fuzz::RunFolder folder("fc_old_library");
    const std::string old = folder.Write("old.dat", std::string(reinterpret_cast<const char*>(data), size));
    {
        tOldFCLibraryReader reader;
        // A file that isn't recognised is a normal outcome. Once Open accepts it, though, Convert
        // must return 1 and leave an output file that can be opened.
        if (reader.Open(old.c_str())) {
            const std::string out = folder.Path() + "/new.fcl";
            if (reader.Convert(out.c_str()) != 1) __builtin_trap();
            std::FILE* f = std::fopen(out.c_str(), "rb");
            if (!f) __builtin_trap();
            std::fclose(f);
        }
    }
    tOldFCSchema::Override() = tOldFCSchema();
    return 0;
}
