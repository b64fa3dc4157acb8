/*
 * Reads and writes named settings stored as rows of a view. Every access first resolves the view
 * number to table and field names through its definition, then builds its SQL from those names and
 * binds the setting's name and value as parameters. The numeric calls are a text conversion on top
 * of the text calls. Where a name occurs more than once, reading and writing both take the row
 * with the lowest id.
 */
#include "engine/access/tSettingsTable.h"

#include "engine/access/AccessStatement.h"
#include "engine/access/tAccessContext.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "platform/ado/Ado.h"

#include <cerrno>
#include <cstdlib>

namespace {

struct SettingsView {
    std::string table, id, name, value;   // value empty when the view has no value field
    bool valid = false;
};

SettingsView SettingsViewOf(int viewID)
{
    SettingsView v;
    tAccessContext* c = tAccessContext::Current();
    const tSurveyPacketDefn* d = c ? c->Definition(viewID) : nullptr;
    if (!d || d->FieldCount() < 2 || !c->Connection()) return v;
    v.table = d->TableName().str();
    v.id = d->FieldName(0).str();
    v.name = d->FieldName(1).str();
    for (int i = 0; i < d->ColumnCount() && i < d->FieldCount(); ++i)
        if (static_cast<int>(d->SurveyFieldType(i)) == 168) {
            v.value = d->FieldName(i).str();
            break;
        }
    // A view without a value field is still valid; the callers test value themselves.
    v.valid = true;
    return v;
}

}   // namespace

int tSettingsTable::GetText(int viewID, const tString& name, tString& text)
{
    SettingsView v = SettingsViewOf(viewID);
    if (!v.valid || v.value.empty()) return 0;
    ado::RecordsetPtr rs =
        RunAccessStatement("SELECT [" + v.value + "] FROM [" + v.table + "] WHERE [" + v.name + "] = ? ORDER BY [" + v.id + "]",
                    {_variant_t(name)});
    if (rs->EndOfFile()) return 0;
    _variant_t value = rs->GetField(0L).Value();
    // A null still counts as found: the text becomes empty and the answer is 1, which Get then
    // turns into 0 because nothing is left to parse.
    if (value.vt == VT_NULL || value.vt == VT_EMPTY) {
        text = tString();
    } else {
        value.ChangeType(VT_BSTR);
        text = tString(static_cast<std::string>(static_cast<_bstr_t>(value)));
    }
    return 1;
}

int tSettingsTable::Get(int viewID, const tString& name, long& value)
{
    tString text;
    if (!GetText(viewID, name, text)) return 0;
    std::string s = text.str();
    size_t first = s.find_first_not_of(" \t");
    if (first == std::string::npos) return 0;
    errno = 0;
    char* end = nullptr;
    long parsed = std::strtol(s.c_str() + first, &end, 10);
    while (end && (*end == ' ' || *end == '\t')) ++end;
    // The whole text has to be consumed: " 42 " gives 42, while "42x", "4.5" and a number too
    // large for a long give 0.
    if (errno != 0 || !end || *end != 0 || end == s.c_str() + first) return 0;
    value = parsed;
    return 1;
}

int tSettingsTable::PutText(int viewID, const tString& name, const tString& text)
{
    SettingsView v = SettingsViewOf(viewID);
    if (!v.valid) return 0;
    ado::RecordsetPtr rs = RunAccessStatement(
        "SELECT [" + v.id + "] FROM [" + v.table + "] WHERE [" + v.name + "] = ? ORDER BY [" + v.id + "]", {_variant_t(name)});
    if (rs->EndOfFile()) {
        // Without a value field only the name can be stored; the answer is 0 because no value was
        // written.
        if (v.value.empty()) {
            RunAccessStatement("INSERT INTO [" + v.table + "] ([" + v.name + "]) VALUES (?)", {_variant_t(name)});
            return 0;
        }
        RunAccessStatement("INSERT INTO [" + v.table + "] ([" + v.name + "], [" + v.value + "]) VALUES (?, ?)",
                    {_variant_t(name), _variant_t(text)});
        return 1;
    }
    if (v.value.empty()) return 0;
    long id = static_cast<long>(rs->GetField(0L).Value());
    RunAccessStatement("UPDATE [" + v.table + "] SET [" + v.value + "] = ? WHERE [" + v.id + "] = ?", {_variant_t(text), _variant_t(id)});
    return 1;
}

int tSettingsTable::Put(int viewID, const tString& name, long value)
{
    tString text;
    text.AppendFormat("%li", value);
    return PutText(viewID, name, text);
}
