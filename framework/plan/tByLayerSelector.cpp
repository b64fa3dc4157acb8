/*
 * Finds plan records by the ids held in their fields. The selector turns layer names into ids and
 * hands them to a general search, which walks the schema's tables, runs a query for every field of
 * the wanted type and appends the keys it reads. The search answers 0 when there is no current
 * context, connection or schema, or when the list of values is empty.
 */
#include "framework/plan/tByLayerSelector.h"

#include "framework/plan/tLayerNameLib.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tSchema.h"
#include "engine/schema/tTableType.h"
#include "platform/ado/Ado.h"

#include <algorithm>
#include <set>

int SelectRecordsByFieldValues(int surveyFieldType, const std::vector<long>& values, tSelectionSet& set)
{
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection() || !c->Schema() || values.empty()) return 0;
    const tSchema& schema = *c->Schema();
    std::set<long> seen;
    std::string marks;
    // One mark for each value: three values give "?,?,?".
    for (size_t i = 0; i < values.size(); ++i) marks += i ? ",?" : "?";
    int appended = 0;
    for (int view = 1; view < schema.ViewCount(); ++view) {
        const long table = schema.TableID(view);
        // Several views can show the same table; without this check its records would be appended
        // once for each view.
        if (table <= 0 || !seen.insert(table).second) continue;
        const tSurveyPacketDefn* d = c->Definition(table);
        // Records of the plan: the point, line and text classes. Layers and styles name one another
        // with the same field types, and are not selected.
        if (!d || d->FieldCount() == 0 || d->TableName().IsEmpty()) continue;
        const int packetClass = static_cast<int>(d->Class());
        if (packetClass < 1 || packetClass > 3) continue;
        const tTableType type = d->TableType();
        if (type == ttLayer || type == ttPointStyle || type == ttLineStyle || type == ttTextStyle) continue;
        // Field 0 is the key that the query reads, so the search starts after it. The smaller
        // count keeps the index valid for both column and field lookups.
        for (int field = 1; field < std::min(d->ColumnCount(), d->FieldCount()); ++field) {
            if (static_cast<int>(d->SurveyFieldType(field)) != surveyFieldType) continue;
            // Table and column names come from the schema; the values are bound.
            const std::string key = d->FieldName(0).str();
            ado::Statement rows(c->Connection(), "SELECT [" + key + "] FROM [" + d->TableName().str() + "] WHERE [" +
                                                     d->FieldName(field).str() + "] IN (" + marks + ") ORDER BY [" +
                                                     key + "]");
            // Parameters are numbered from 0 here, in the order of the marks.
            for (size_t i = 0; i < values.size(); ++i) rows.BindInt(static_cast<int>(i), values[i]);
            while (rows.Step()) {
                set.Append(table, static_cast<long>(rows.ColumnInt(0)));
                ++appended;
            }
        }
    }
    return appended;
}

tByLayerSelector::tByLayerSelector(const std::vector<std::string>& layerNames, tSelectionSet& set)
    : names_(layerNames), set_(set)
{
}

int tByLayerSelector::Select()
{
    // Declared ahead of the reference, which may refer to it when no library is current.
    tLayerNameLib own;
    const tLayerNameLib& layers = tLayerNameLib::Current() ? *tLayerNameLib::Current() : own;
    std::vector<long> ids;
    // Names without a layer give 0 and are dropped, and two names that lead to one layer leave a
    // single id.
    for (const std::string& name : names_)
        if (const std::int32_t id = layers.Handle(name); id != 0 && std::find(ids.begin(), ids.end(), id) == ids.end())
            ids.push_back(id);
    return SelectRecordsByFieldValues(sftLayer, ids, set_);
}
