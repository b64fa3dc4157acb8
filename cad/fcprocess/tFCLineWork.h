#pragma once
// The line work of each procedure of a library during processing: its line builder, its figure
// constructions (which also hold its field values and write its points) and its style changes,
// found by procedure, and the feature code library's line builder hooks, field-value and entity
// parts filled with them.
#include "cad/fcprocess/tFCCoordination.h"
#include "cad/featurecode/tFCLineBuilder.h"
#include "cad/gis-export/tFCStyleOverride.h"

class tFCProcedure;

struct tFCProcedureLineWork {
    tFCLineBuilder builder;
    tFCCoordination coordination;
    tFCStyleOverride style;
};

// The line work of the procedure, made on first use.
tFCProcedureLineWork& LineWorkOf(const tFCProcedure& procedure);
// Drops the line work of the procedure: a procedure made later at its address starts afresh.
void ForgetLineWork(const tFCProcedure& procedure);
// Fills the line builder hooks, the field-value, geometry action and entity entries of the
// library's procedures, and the line builder's copy of a local line style.
void InstallLineWorkSeams();
// Empties those entries and drops the line work of every procedure.
void RemoveLineWorkSeams();
