#pragma once
// Compiled-in descriptors of what a project database of the current schema holds: its tables with
// their columns, and its stored queries with their result columns and parameters.
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tTableType.h"

// One column. Record id and source columns are always internal (flag 1).
struct tColumnLoaderInfo {
    tSurveyFieldTypes fieldType;
    int nameID;
    int size;  // the linked table type of a link column; 0 and 1 link nowhere
    int flags;

    tColumnLoaderInfo(tSurveyFieldTypes type, int captionID, int linkedTableType, int columnFlags);
    // The table type the column links to, or ttNone.
    tTableType LinkedTableType() const { return size == 0 || size == 1 ? ttNone : static_cast<tTableType>(size); }
};

// One table: its packet type info, its columns in database order and its caption.
struct tTableLoaderInfo {
    tPacketTypeInfo packetTypeInfo;
    const tColumnLoaderInfo* columns;
    unsigned columnCount;
    int nameID;

    tTableLoaderInfo(const tPacketTypeInfo& info, const tColumnLoaderInfo* firstColumn, unsigned count, int captionID);
};

// One parameter of a stored query.
struct tParameterLoaderInfo {
    const char* name;
    int nameID;

    tParameterLoaderInfo(const char* parameterName, int captionID);
};

// One stored query.
struct tQueryLoaderInfo {
    const char* name;
    const tColumnLoaderInfo* columns;
    unsigned columnCount;
    int nameID;
    const tParameterLoaderInfo* parameters;
    unsigned parameterCount;

    tQueryLoaderInfo(const char* queryName, const tColumnLoaderInfo* firstColumn, unsigned count, int captionID,
                     const tParameterLoaderInfo* firstParameter, unsigned parameterCount);
};

// The compiled-in lists.
const tTableLoaderInfo* TableDefinitions();
unsigned TableDefinitionCount();
const tQueryLoaderInfo* QueryDefinitions();
unsigned QueryDefinitionCount();

// Look-ups by name, letter case ignored, first match; null when none.
const tTableLoaderInfo* FindTableDefinition(const char* name);
const tQueryLoaderInfo* FindQueryDefinition(const char* name);
// The definition of a table type; null when none.
const tTableLoaderInfo* FindTableDefinition(tTableType type);
