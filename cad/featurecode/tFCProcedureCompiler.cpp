#include "cad/featurecode/tFCProcedureCompiler.h"

#include "cad/featurecode/tFCProcedure.h"
#include "cad/featurecode/tFCSeams.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacketDefn.h"

tFCSchema tFCSchema::Project()
{
    tFCSchema s;
    s.tableIDFromCaption = [](const tString& caption) { return tTableQuery::TableIDFromCaption(caption); };
    s.tableClass = [](long tableID) {
        tTableQuery query;
        return static_cast<int>(query.Class(tableID));
    };
    s.fieldIndex = [](long tableID, const tString& field) {
        tTableQuery query;
        const tSurveyPacketDefn* definition = query.Definition(tableID);
        return definition ? definition->FieldIndex(field) : -1;
    };
    return s;
}

tFCSchema& tFCSchema::Override()
{
    static tFCSchema schema;
    return schema;
}

tFCProcedureCompiler::tFCProcedureCompiler(tFCLibrary* library) : library_(library)
{
    schema_ = tFCSchema::Override().tableIDFromCaption ? tFCSchema::Override() : tFCSchema::Project();
}

bool tFCProcedureCompiler::CompileHeader(tFCProcedure& procedure) const
{
    const long table = schema_.tableIDFromCaption(procedure.TableCaption());
    if (table == -1 || schema_.tableClass(table) == 2)
        return false;
    procedure.SetTableID(static_cast<std::int32_t>(table));
    procedure.SetMapTableID(-1);
    if (!procedure.MapTarget().IsEmpty()) {
        const long target = schema_.tableIDFromCaption(procedure.MapTarget());
        if (target == -1 || target == table || schema_.tableClass(target) == 2)
            return false;
        procedure.SetMapTableID(static_cast<std::int32_t>(target));
    }
    return true;
}

bool tFCProcedureCompiler::CompileConditions(tFCProcedure& procedure) const
{
    // A condition line starts with its quoted field name; the text after it is the operator and
    // the value, which the engine reads when it runs.
    for (const tString& line : procedure.ConditionLines()) {
        if (line.GetLength() < 2 || line[0] != '"')
            return false;
        const int close = line.Find('"', 1);
        if (close < 0)
            return false;
    }
    return true;
}

bool tFCProcedureCompiler::CompileBody(tFCProcedure& procedure) const
{
    return tFCSeams::CompileBody() ? tFCSeams::CompileBody()(procedure) : true;
}

int tFCProcedureCompiler::ReadBooleanWord(const tString& word)
{
    tString w = word;
    w.Trim();
    w.MakeLower();
    return w == "true" || w == "yes" || w == "on" || w == "1" ? 1 : 0;
}
