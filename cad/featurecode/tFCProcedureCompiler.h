#pragma once
// The compiler of a library's procedures while the library loads: it checks a procedure's tables
// against the project's schema and keeps its condition lines; the bodies are compiled through the
// feature code engine's entry (tFCSeams::CompileBody).
#include "engine/base/tString.h"

#include <functional>

class tFCLibrary;
class tFCProcedure;

// What the compiler asks of the open project's schema. The default answers come from the
// project's table query; tests give their own tables.
struct tFCSchema {
    // The table of a caption; -1 for none.
    std::function<long(const tString& caption)> tableIDFromCaption;
    // The packet class of a table.
    std::function<int(long tableID)> tableClass;
    // The index of a field of the table's packet definition by name; -1 for none.
    std::function<int(long tableID, const tString& field)> fieldIndex;

    // The schema of the open project.
    static tFCSchema Project();
    // The schema every new compiler takes; empty functions mean the open project's.
    static tFCSchema& Override();
};

class tFCProcedureCompiler {
public:
    explicit tFCProcedureCompiler(tFCLibrary* library);
    const tFCSchema& Schema() const { return schema_; }
    tFCLibrary* Library() const { return library_; }

    // The tables of the procedure: its caption must name a table whose packet class is not 2, a
    // map target one of that sort other than the procedure's own. False refuses the procedure.
    bool CompileHeader(tFCProcedure& procedure) const;
    // The condition lines: each is a quoted field name, an operator and a value; false when a
    // line cannot be read.
    bool CompileConditions(tFCProcedure& procedure) const;
    // The body through the engine's entry; true when there is none.
    bool CompileBody(tFCProcedure& procedure) const;

    // 1 for "true", "yes", "on" and "1", 0 for "false", "no", "off", "0" and any other word; the
    // word is trimmed and compared in lower case.
    static int ReadBooleanWord(const tString& word);

private:
    tFCLibrary* library_;
    tFCSchema schema_;
};
