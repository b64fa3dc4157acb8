#pragma once
// The line work of each procedure of a library during processing: its line builder and its
// figure constructions, found by procedure, and the feature code library's line builder hooks
// filled with them.
#include "cad/fcprocess/tFCCoordination.h"
#include "cad/featurecode/tFCLineBuilder.h"

class tFCProcedure;

struct tFCProcedureLineWork {
    tFCLineBuilder builder;
    tFCCoordination coordination;
};

// The line work of the procedure, made on first use.
tFCProcedureLineWork& LineWorkOf(const tFCProcedure& procedure);
// Drops the line work of the procedure: a procedure made later at its address starts afresh.
void ForgetLineWork(const tFCProcedure& procedure);
// Fills the line builder hooks, the geometry action entry of the library's procedures.
void InstallLineWorkSeams();
// Empties those entries and drops the line work of every procedure.
void RemoveLineWorkSeams();
