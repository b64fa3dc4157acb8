/*
 * Builds a command on the current context's connection, adds each value as an input variant
 * parameter in list order, and hands back the recordset from executing it.
 */
#include "engine/access/AccessStatement.h"

#include "engine/access/tAccessContext.h"

ado::RecordsetPtr RunAccessStatement(const std::string& sql, std::initializer_list<_variant_t> values, long* affected)
{
    ado::CommandPtr cmd = ado::Command::Create();
    cmd->PutActiveConnection(tAccessContext::Current()->Connection());
    cmd->PutCommandText(sql);
    int i = 0;
    for (const _variant_t& v : values) {
        // Parameters are named by position: p0, p1 and so on.
        std::string name = std::to_string(i++);
        name.insert(name.begin(), 'p');
        cmd->GetParameters().Append(ado::Command::CreateParameter(name, ado::adVariant, ado::adParamInput, 0, v));
    }
    return cmd->Execute(affected);
}
