#pragma once
// One procedure of a compiled feature code library: the text of a procedure block (name,
// description, table caption, type word, condition, body and modifies lines) and what the library
// and the engine derive from it (index, tables, kind, the procedures it modifies).
#include "cad/fcprocess/tFCCondition.h"
#include "engine/base/tString.h"

#include <cstdint>
#include <memory>
#include <vector>

class tFCGeometryActions;
class tFCLibrary;
class tFCProcedureRecords;
class tFCProgram;
class tFCRecord;
class tSurveyPacket;

enum tFCProcedureKind : std::int32_t {
    fcpNone = 0,
    fcpMap = 1,
    fcpFeatureCode = 2,
    fcpModifiesAll = 3,
    fcpModifiesListed = 4,
    fcpDeclaration = 5,
    fcpInitialization = 6,
};

using tFCLines = std::vector<tString>;

class tFCProcedure {
public:
    tFCProcedure();
    ~tFCProcedure();
    // Copies every member (the compiled body bound to the copy); the entity part of the copy
    // starts empty.
    tFCProcedure(const tFCProcedure& other);
    tFCProcedure& operator=(const tFCProcedure& other);
    // Takes every member of the other procedure as copying would, moving its texts.
    void TakeOver(tFCProcedure&& other);

    tString Name() const { return name_; }
    void SetName(const tString& v) { name_ = v; }
    tString Description() const { return description_; }
    void SetDescription(const tString& v) { description_ = v; }
    tString TableCaption() const { return tableCaption_; }
    void SetTableCaption(const tString& v) { tableCaption_ = v; }
    tString MapTarget() const { return mapTarget_; }
    void SetMapTarget(const tString& v) { mapTarget_ = v; }
    tString TypeWord() const { return typeWord_; }
    void SetTypeWord(const tString& v) { typeWord_ = v; }
    const tFCLines& ConditionLines() const { return conditionLines_; }
    void SetConditionLines(tFCLines v) { conditionLines_ = std::move(v); }
    const tFCLines& BodyLines() const { return bodyLines_; }
    void SetBodyLines(tFCLines v) { bodyLines_ = std::move(v); }
    const tFCLines& ModifiesLines() const { return modifiesLines_; }
    void SetModifiesLines(tFCLines v) { modifiesLines_ = std::move(v); }
    std::int32_t Index() const { return index_; }
    void SetIndex(std::int32_t v) { index_ = v; }
    tFCLibrary* Library() const { return library_; }
    void SetLibrary(tFCLibrary* v) { library_ = v; }
    std::int32_t TableID() const { return tableID_; }
    void SetTableID(std::int32_t v) { tableID_ = v; }
    std::int32_t MapTableID() const { return mapTableID_; }
    void SetMapTableID(std::int32_t v) { mapTableID_ = v; }
    // The compiled condition lines.
    const tFCConditionList* Condition() const { return &condition_; }
    tFCConditionList* Condition() { return &condition_; }
    void SetCondition(tFCConditionList v) { condition_ = std::move(v); }
    tFCProcedureKind Kind() const { return kind_; }
    void SetKind(tFCProcedureKind v) { kind_ = v; }
    tFCProcedure* CloneSource() const { return cloneSource_; }
    void SetCloneSource(tFCProcedure* v) { cloneSource_ = v; }
    void SetModifiedProcedures(std::vector<std::int32_t> v) { modified_ = std::move(v); }
    std::vector<std::int32_t>* ModifiedProcedures() { return &modified_; }
    const std::vector<std::int32_t>* ModifiedProcedures() const { return &modified_; }
    // The compiled body; null until the body compiles. Program makes an empty one when there is none.
    tFCProgram* CompiledBody() const { return program_.get(); }
    tFCProgram& Program();
    // Whether the entity part has been prepared for a table (copies start unprepared).
    bool EntityPartPrepared() const { return entityTable_ != -1; }

    static std::int32_t CurrentRecordID();
    static void SetCurrentRecordID(std::int32_t id);

    // Whether the procedure applies to a record of the table: directly (no caller) for maps and
    // feature code procedures, after the caller for subprocedures that modify it.
    bool AppliesTo(const tFCProcedure* caller, long tableID) const;

    // The order of procedures: maps by kind alone; others by condition (the engine's order when
    // its entry is filled, else the compiled lists'), then kind, then (kind 4)
    // the number of modified procedures, then names in reverse byte order (1 when this name
    // sorts first). Sorting with the negated answer puts greater kinds first.
    int Compare(const tFCProcedure& other) const;

    // Per-record hooks of the line work.
    void BeginTable(long tableID);
    // The line builder begins a point; when it accepts it, the field-value part writes its values
    // into the packet.
    void ApplyValues(long tableID, long key, tSurveyPacket* packet);
    // After a body ran on the record with these record slots: the entity part takes the style
    // changes into the record.
    void ApplyEntities(tFCRecord& record, tFCProcedureRecords& records);
    void FinishLineWork();
    // The geometry action object of the field-value part; null while the line work has none.
    tFCGeometryActions* GeometryActions();

    // Runs the body once over the packet of a record of the table and copies what it assigned to
    // the table's record back into the packet (the record id stays).
    void Execute(long tableID, tSurveyPacket* packet);
    // For an initialisation procedure on a style table (point, line or text style) makes the
    // style of its name, or replaces the style of that name in place; on the annotation template
    // table adds a template of its name when there is none. On any other table nothing happens.
    void BuildStyle();

private:
    tString name_;
    tString description_;
    tString tableCaption_;
    tString mapTarget_;
    tString typeWord_;
    tFCLines conditionLines_;
    tFCLines bodyLines_;
    tFCLines modifiesLines_;
    std::int32_t index_ = -1;
    tFCLibrary* library_ = nullptr;
    std::int32_t tableID_ = -1;
    std::int32_t mapTableID_ = -1;
    tFCConditionList condition_;
    tFCProcedureKind kind_ = fcpNone;
    std::vector<std::int32_t> modified_;
    std::int32_t entityTable_ = -1;
    tFCProcedure* cloneSource_ = nullptr;
    std::unique_ptr<tFCProgram> program_;
};
