/*
 * Builds the compiled-in descriptors of tables, columns, queries and parameters, and searches
 * their lists. The constructors keep the pointers they are given and copy no arrays or strings, so
 * that data must outlive the descriptor. Each search walks its list from the front and returns a
 * pointer into it.
 */
#include "engine/schema/tLoaderInfo.h"

#include <strings.h>

// Bit 1 is OR-ed in for record id and source columns, so flags 0 becomes 1 and 1 stays 1; other
// types keep their flags unchanged.
tColumnLoaderInfo::tColumnLoaderInfo(tSurveyFieldTypes type, int captionID, int linkedTableType, int columnFlags)
    : fieldType(type), nameID(captionID), size(linkedTableType),
      flags(type == sftRecordID || type == sftSource ? (columnFlags | 1) : columnFlags)
{
}

tTableLoaderInfo::tTableLoaderInfo(const tPacketTypeInfo& info, const tColumnLoaderInfo* firstColumn, unsigned count,
                                   int captionID)
    : packetTypeInfo(info), columns(firstColumn), columnCount(count), nameID(captionID)
{
}

tParameterLoaderInfo::tParameterLoaderInfo(const char* parameterName, int captionID)
    : name(parameterName), nameID(captionID)
{
}

// Nothing checks the counts against the arrays; a query without columns or parameters passes null
// with 0.
tQueryLoaderInfo::tQueryLoaderInfo(const char* queryName, const tColumnLoaderInfo* firstColumn, unsigned count,
                                   int captionID, const tParameterLoaderInfo* firstParameter, unsigned pcount)
    : name(queryName), columns(firstColumn), columnCount(count), nameID(captionID), parameters(firstParameter),
      parameterCount(pcount)
{
}

const tTableLoaderInfo* FindTableDefinition(const char* name)
{
    // strcasecmp must not receive null.
    if (!name) return nullptr;
    const tTableLoaderInfo* tables = TableDefinitions();
    for (unsigned i = 0; i < TableDefinitionCount(); ++i)
        if (strcasecmp(tables[i].packetTypeInfo.tableName.GetString(), name) == 0) return &tables[i];
    return nullptr;
}

// QueryDefinitions() dereferences the result for ttPoint unchecked, so that table must stay
// listed.
const tTableLoaderInfo* FindTableDefinition(tTableType type)
{
    const tTableLoaderInfo* tables = TableDefinitions();
    for (unsigned i = 0; i < TableDefinitionCount(); ++i)
        if (tables[i].packetTypeInfo.tableType == type) return &tables[i];
    return nullptr;
}

const tQueryLoaderInfo* FindQueryDefinition(const char* name)
{
    if (!name) return nullptr;
    const tQueryLoaderInfo* queries = QueryDefinitions();
    for (unsigned i = 0; i < QueryDefinitionCount(); ++i)
        if (strcasecmp(queries[i].name, name) == 0) return &queries[i];
    return nullptr;
}
