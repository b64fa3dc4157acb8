#pragma once
// Calls of the feature code library into work that the feature code engine and the line work
// provide. Every entry is empty until its owner fills it at load; an empty entry is inert: a body
// compiles to nothing and runs nothing, a hook does nothing. Tests script the entries.
#include <functional>

class tFCLibrary;
class tFCProcedure;
class tSurveyPacket;

struct tFCSeams {
    // Compiles a procedure's body lines into its compiled body; false refuses the body.
    static std::function<bool(tFCProcedure& procedure)>& CompileBody();
    // Links the compiled bodies of every procedure of the library (calls between procedures).
    static std::function<void(tFCLibrary& library)>& LinkBodies();
    // Orders two procedures' compiled conditions (-1, 0, 1).
    static std::function<int(const tFCProcedure& a, const tFCProcedure& b)>& CompareConditions();
    // Runs a procedure's compiled body over one packet of a record of the table.
    static std::function<void(tFCProcedure& procedure, long tableID, tSurveyPacket* packet)>& RunBody();
    // The line builder's hooks of a procedure, run when a table begins, a point's values are
    // applied, its entities are made and its line work is finished.
    static std::function<void(tFCProcedure& procedure, long tableID)>& BeginTable();
    static std::function<bool(tFCProcedure& procedure, long tableID, long key, tSurveyPacket* packet)>& BeginPoint();
    static std::function<void(tFCProcedure& procedure)>& ProcessPoint();

    // Empties every entry.
    static void Reset();
};
