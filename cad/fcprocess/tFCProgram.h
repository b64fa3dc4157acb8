#pragma once
// The compiled body of a feature code procedure: its statements in source order and the
// arguments they consume, and the interpreter that runs them on one matched record (field
// assignments, the line work's control flags, join-to points, selection and annotation targets,
// figures from taped distances, calls of other procedures, messages) or builds a record of a map
// procedure's map table from the record.
#include "cad/fcprocess/tFCArgumentList.h"
#include "cad/featurecode/tFCProcedureCompiler.h"

#include <cstdint>
#include <vector>

class tAnnotTemplate;
class tFCArgumentValues;
class tFCMatchPositions;
class tFCProcedure;
class tFCProcedureRecords;
class tFCRecord;
class tMacroCustomization;

struct tFCStatement {
    std::int32_t kind = fcsAssignment;
    std::int32_t target = -1;
    std::int32_t field = -1;
    std::int32_t fieldType = 0;
    tFCProcedure* called = nullptr;  // ActionsOf and Synonym
};

class tFCProgram {
public:
    tFCProgram() = default;

    // The procedure that holds the program; also the argument list's procedure.
    void SetOwner(tFCProcedure* procedure);
    tFCProcedure* Owner() const { return procedure_; }

    // Building, in source order.
    void AppendControl(int kind);
    void AppendStatement(const tFCStatement& statement);
    void AppendAssignment(std::int32_t target, std::int32_t field, int fieldType);
    void AppendInteger(std::int32_t value) { arguments_.AppendInteger(value); }
    void AppendText(const tString& token) { arguments_.AppendToken(token, 168); }
    void AppendToken(const tString& token, int fieldType) { arguments_.AppendToken(token, fieldType); }
    // Appends the index of the table's field of the name (quotes, then blanks, stripped at both
    // ends), -1 when there is none; true when it was found.
    bool AppendFieldIndex(long table, const tString& name);

    // Runs every statement once for the record matched by the procedure.
    void Run(tFCProcedure& procedure, tFCRecord& record, tFCProcedureRecords& records,
             const tFCArgumentValues& captures, tMacroCustomization* customisation);
    // Builds a record of the procedure's map table from the record's fields; the record takes it.
    void CloneData(tFCProcedure& procedure, tFCRecord& record, tFCMatchPositions& positions);

    bool AssignsKeyField() const { return keyField_ != 0; }
    void InheritKeyFieldFlag();
    // The annotation template a library procedure of the name builds, stored in the project's
    // template cache when it differs from the cached one; null when there is none.
    const tAnnotTemplate* AnnotationTemplate(const tString& name);

    bool Running() const { return running_ != 0; }
    const std::vector<tFCStatement>& Statements() const { return statements_; }
    const tFCArgumentList& Arguments() const { return arguments_; }
    tFCArgumentList& Arguments() { return arguments_; }

    // How many arguments a statement kind takes; 0 for kinds outside the table.
    static int ArgumentCount(int kind);

private:
    void Perform(const tFCStatement& s, int cursor, int& unitSelector, tFCProcedure& procedure, tFCRecord& record,
                 tFCProcedureRecords& records, const tFCArgumentValues& captures, tMacroCustomization* customisation);
    void Assign(const tFCStatement& s, int cursor, int& unitSelector, std::uint16_t flags, tFCRecord& record,
                tFCProcedureRecords& records, tMacroCustomization* customisation);

    tFCProcedure* procedure_ = nullptr;
    std::int32_t running_ = 0;
    std::vector<tFCStatement> statements_;
    tFCArgumentList arguments_;
    std::int32_t keyField_ = 0;
    // Assignments CloneData skipped for lying outside their packets are logged once.
    std::int32_t outsideLogged_ = 0;
};

