#pragma once
// The compiler of a library's procedures while the library loads: it checks a procedure's tables
// against the project's schema and compiles its condition lines into the procedure's condition
// list; the bodies are compiled through the feature code engine's entry (tFCSeams::CompileBody).
#include "engine/base/tString.h"

#include <functional>
#include <string>
#include <vector>

class tFCLibrary;
class tFCProcedure;
class tSurveyPacketDefn;

// The statement kinds of procedure bodies, numbered as the interpreter knows them.
enum tFCStatementKind : int {
    fcsAssignment = 0, fcsJoin, fcsJoinLast, fcsJoinTo, fcsNoJoin, fcsAlternatingJoin, fcsTangent, fcsNoTangent,
    fcsLines, fcsCurves, fcsArcStart, fcsArcEnd, fcsStart, fcsEnd, fcsClose, fcsSelect, fcsAnnotate,
    fcsDistances, fcsDistancesAndAdjust, fcsDistancesAndOffsets, fcsMakeRectangle, fcsCloseRectangle,
    fcsActionsOf, fcsSynonym, fcsMessage,
    fcsKindCount
};

// The keyword of a statement kind as it is written ("Join", "ActionsOf", ":=" for assignments);
// empty for a number outside the kinds.
tString ControlCodeKeyword(int kind);

// What the compiler asks of the open project's schema. The default answers come from the
// project's table query; tests give their own tables.
struct tFCSchema {
    // The table of a caption; -1 for none.
    std::function<long(const tString& caption)> tableIDFromCaption;
    // The packet class of a table.
    std::function<int(long tableID)> tableClass;
    // The index of a field of the table's packet definition by name; -1 for none.
    std::function<int(long tableID, const tString& field)> fieldIndex;
    // The packet definition of a table; null for none.
    std::function<const tSurveyPacketDefn*(long tableID)> definition;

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
    // The condition lines: each is an optional "this.", an optional quoted field name (else the
    // field of the line before), an operator ("<", ">", "<=", ">=", "!=", "=", "~" or a tab) and
    // a value. True when every line compiled; the procedure's conditions are then replaced. False
    // at the first line that does not compile, leaving them as they were; a field that conditions
    // may not test is also logged (651).
    bool CompileConditions(tFCProcedure& procedure) const;
    // The body through the engine's entry; true when there is none.
    bool CompileBody(tFCProcedure& procedure) const;

    // A yes or no word, blanks around it ignored and compared in lower case: "true", "yes", "on"
    // and "1" give the value 1, "false", "no", "off" and "0" the value 0, and the result is 1; any
    // other text gives 0 and leaves the value untouched.
    static int ReadBooleanWord(const tString& word, int& value);

    // The lower-case keyword of a statement kind, as body lines are matched against it.
    const std::string& Keyword(int kind) const;

    // The field of the definition named so, blanks around the name ignored: by name first, then
    // by caption, both without regard to case; -1 for none.
    static int FindField(const tSurveyPacketDefn& definition, const tString& name);

private:
    tFCLibrary* library_;
    tFCSchema schema_;
    std::string keywords_[fcsKindCount];
    // The fields found for the names of condition lines, by definition and name as written: a
    // library names the same few fields in thousands of lines.
    struct FoundField {
        const tSurveyPacketDefn* definition;
        std::string name;
        int field;
    };
    mutable std::vector<FoundField> foundFields_;
    int CachedField(const tSurveyPacketDefn& definition, const std::string& name) const;
};
