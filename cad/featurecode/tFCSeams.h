#pragma once
// Calls of the feature code library into work that the feature code engine and the line work
// provide. Every entry is empty until its owner fills it at load; an empty entry is inert: a body
// compiles to nothing and runs nothing, a hook does nothing. Tests script the entries.
#include <functional>

class tFCArgumentValues;
class tFCGeometryActions;
class tFCLibrary;
class tFCProcedure;
class tFCProcedureRecords;
class tFCRecord;
class tMacroCustomization;
class tPacketBase;
class tSurveyPacket;

// The records of a procedure's line state that its body reaches by prefix: the join record, its
// style, the figure template and the style record of the processed record's kind.
struct tFCBoundRecords {
    tPacketBase* join = nullptr;
    tPacketBase* joinStyle = nullptr;
    tPacketBase* figureTemplate = nullptr;
    int styleKey = 0;  // -2, -3 or -4; 0 for none
    tPacketBase* style = nullptr;
};

struct tFCSeams {
    // Compiles a procedure's body lines into its compiled body; false refuses the body.
    static std::function<bool(tFCProcedure& procedure)>& CompileBody();
    // Links the compiled bodies of every procedure of the library (calls between procedures).
    static std::function<void(tFCLibrary& library)>& LinkBodies();
    // Orders two procedures' compiled conditions (-1, 0, 1).
    static std::function<int(const tFCProcedure& a, const tFCProcedure& b)>& CompareConditions();
    // Runs a procedure's compiled body over the record under test, assigning through the record
    // slots, with the argument values and the macro customisation.
    static std::function<void(tFCProcedure& procedure, tFCRecord& record, tFCProcedureRecords& records,
                              tFCArgumentValues& arguments, tMacroCustomization& customisation)>& RunBody();
    // Whether a procedure's compiled body assigns a record id or the name field of its record,
    // itself or through a procedure it calls.
    static std::function<bool(const tFCProcedure& procedure)>& SetsIdentity();
    // The line builder's hooks of a procedure, run when a table begins, a point's values are
    // applied, its entities are made and its line work is finished.
    static std::function<void(tFCProcedure& procedure, long tableID)>& BeginTable();
    static std::function<bool(tFCProcedure& procedure, long tableID, long key, tSurveyPacket* packet)>& BeginPoint();
    static std::function<void(tFCProcedure& procedure)>& ProcessPoint();
    // The field-value part of a procedure: writes its values into the packet of a point the line
    // builder accepted; its geometry action object, handed to the line builder.
    static std::function<void(tFCProcedure& procedure, long tableID, tSurveyPacket* packet)>& ApplyFieldValues();
    static std::function<tFCGeometryActions*(tFCProcedure& procedure)>& GeometryActions();
    // The entity part of a procedure, after a body ran on a processed record with these record
    // slots (before what the body assigned is taken back): the style changes become the record's.
    static std::function<void(tFCProcedure& procedure, tFCRecord& record, tFCProcedureRecords& records)>& ApplyEntities();
    // The records of the procedure's line state (or of the procedure it refers to).
    static std::function<tFCBoundRecords(tFCProcedure& procedure)>& BoundRecords();

    // Empties every entry.
    static void Reset();
};
