// The feature code library reader: any bytes read as a library file against a small schema, then
// every look-up of the library that the reading left.
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCLibraryReader.h"
#include "cad/featurecode/tFCProcedureCompiler.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "fuzz/FuzzTarget.h"

#include <string>
#include <vector>

SUITE_FUZZ_TARGET(fc_library)
{
    tFCSchema schema;
    schema.tableIDFromCaption = [](const tString& caption) -> long {
        return caption == "Points" ? 1 : caption == "Lines" ? 2 : caption == "Views" ? 3 : -1;
    };
    schema.tableClass = [](long table) { return table == 3 ? 2 : 1; };
    schema.fieldIndex = [](long, const tString& field) { return field.CompareNoCase("Code") == 0 ? 1 : -1; };
    // Condition lines compile against a name, a code and a height.
    static const tSurveyPacketDefn definition = [] {
        tSurveyPacketDefn d;
        d.AddField("Name", sftName, 32);
        d.AddField("Code", sftFeatureCode, 60);
        d.AddField("Height", sftElevation, 8);
        return d;
    }();
    schema.definition = [](long) { return &definition; };
    tFCSchema::Override() = schema;
    FCLogSink() = [](const tString&, const tString&) {};

    const std::string bytes(reinterpret_cast<const char*>(data), size);
    {
        tFCLibrary library;
        tFCLibraryReader reader(&library);
        reader.OpenText(bytes, "fuzz.fcl");
        const bool ok = reader.Read();
        // A failed reading always says why, with a line number, unless cancelled.
        if (!ok && reader.ErrorText().IsEmpty()) __builtin_trap();
        for (int i = 0; i <= library.ProcedureCount(); ++i)
            if (tFCProcedure* p = library.Procedure(i)) {
                if (library.FindProcedure(p->Name()) == nullptr && library.FindDeclaration(p->Name()) == nullptr)
                    __builtin_trap();
                std::vector<std::int32_t> indices;
                library.MatchProcedureNames(p->Name() + "*", indices);
                std::string trace;
                if (p->Condition()->Dump(trace) != p->Condition()->Count()) __builtin_trap();
                // The order of procedures is antisymmetric.
                if (tFCProcedure* first = library.Procedure(1))
                    if (p->Compare(*first) != -first->Compare(*p)) __builtin_trap();
            }
        (void)library.FeatureCodeList(false, true);
    }
    {
        // Opened and never read: the reader ends the loading itself.
        tFCLibrary library;
        tFCLibraryReader reader(&library);
        reader.OpenText(bytes, "fuzz.fcl");
    }
    FCLogSink() = nullptr;
    tFCSchema::Override() = tFCSchema();
    return 0;
}
