/*
 * Collects the attribute values of one point's feature and writes them as a single row into the
 * feature's table in the open project. Values are added first; Store then checks the packet
 * through Valid, matches the values to the table's columns and inserts the row. What goes wrong on
 * the way is kept in the packet as problems, which Errors copies into a list and DoReport turns
 * into warnings.
 */
#include "framework/plan/tFeaturePacket.h"

#include "framework/plan/tFileImport.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tFeatureTables.h"
#include "platform/ado/Ado.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>
#include <utility>

namespace {

bool featureSameColumn(const tString& a, const tString& b)
{
    // The sizes are compared first because this form of std::equal reads as many characters from y
    // as x has.
    const std::string& x = a.str();
    const std::string& y = b.str();
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(), [](char p, char q) {
               // tolower is defined only for EOF and values an unsigned char can hold, so a plain
               // char above 127, negative where char is signed, is cast first.
               return std::tolower(static_cast<unsigned char>(p)) == std::tolower(static_cast<unsigned char>(q));
           });
}

} // namespace

void tAttributeErrorList::DoReport(tImportReporter* reporter, const tString& source) const
{
    if (!reporter) return;
    for (int i = 0; i < Count(); ++i) {
        const tAttributeErrorItem& item = *GetAt(i);
        std::string text = source.str() + ": point " + item.pointName.str() + ", feature " + item.featureCode.str();
        if (!item.attribute.IsEmpty()) text += ", attribute " + item.attribute.str();
        reporter->Warning(text + ": " + item.message.str());
    }
}

tFeaturePacket::tFeaturePacket(const tString& featureCode, long pointID, const tString& pointName)
    : code_(featureCode), point_(pointID), name_(pointName)
{
}

tFeaturePacket::~tFeaturePacket() = default;

void tFeaturePacket::AddAttribute(const tString& name, const tString& value, tSurveyFieldTypes type)
{
    Value v;
    v.name = name;
    v.text = value;
    v.type = type;
    values_.push_back(std::move(v));
}

void tFeaturePacket::AddAttribute(const tString& name, double value, tSurveyFieldTypes type)
{
    Value v;
    v.name = name;
    v.numeric = true;
    v.number = value;
    v.type = type;
    values_.push_back(std::move(v));
}

void tFeaturePacket::Problem(const tString& attribute, const tString& message)
{
    // Valid can be called by the caller and runs again inside Store, so an equal problem is kept
    // only once.
    for (const tAttributeErrorItem& p : problems_)
        if (p.attribute == attribute && p.message == message) return;
    problems_.push_back({code_, name_, attribute, message});
}

std::vector<tString> tFeaturePacket::Columns() const
{
    std::vector<tString> columns;
    tAccessContext* c = tAccessContext::Current();
    if (!c || !c->Connection()) return columns;
    try {
        ado::Statement info(c->Connection(), "SELECT name FROM pragma_table_info(?)");
        info.BindText(0, tFeatureTables::FeatureTableName(code_).str());
        while (info.Step()) columns.emplace_back(std::string(info.ColumnText(0)));
    } catch (...) {
        // A list broken off halfway would make existing columns look missing, so a failure answers
        // the same as no table.
        columns.clear();
    }
    return columns;
}

int tFeaturePacket::Valid()
{
    if (code_.IsEmpty()) {
        Problem(tString(), tString("The point has no feature code."));
        return 0;
    }
    if (point_ <= 0) {
        Problem(tString(), tString("The feature belongs to no point."));
        return 0;
    }
    // A packet without values needs no table, so it is valid even when no project is open.
    if (values_.empty()) return 1;
    if (Columns().empty()) {
        Problem(tString(), tString("The project has no attribute table for this feature."));
        return 0;
    }
    return 1;
}

int tFeaturePacket::Store()
{
    if (!Valid()) return 0;
    if (values_.empty()) return 1;
    // Valid has just found columns for these values, which takes a current context with a
    // connection.
    tAccessContext* c = tAccessContext::Current();
    const std::vector<tString> columns = Columns();
    // Each value goes to the table's own column of that name; the column names, not the names
    // read from outside, reach the statement.
    std::vector<std::pair<const Value*, tString>> kept;
    for (const Value& v : values_) {
        const auto column = std::find_if(columns.begin(), columns.end(), [&](const tString& col) {
            // The two key columns are not open to values from outside: PointID is bound from
            // point_ below, and a value under either name is reported as an unknown attribute.
            return featureSameColumn(col, v.name) && !featureSameColumn(col, tString("Feature ID")) &&
                   !featureSameColumn(col, tString("PointID"));
        });
        if (column != columns.end())
            kept.emplace_back(&v, *column);
        else
            Problem(v.name, tString("The feature has no such attribute."));
    }
    // Kept columns "Height" and "Type" give "([PointID], [Height], [Type]) VALUES (?, ?, ?)". When
    // no value is kept, a row with the point alone is still written.
    std::string sql = "INSERT INTO [" + tFeatureTables::FeatureTableName(code_).str() + "] ([PointID]";
    std::string marks = "?";
    for (const auto& k : kept) {
        sql += ", [" + k.second.str() + "]";
        marks += ", ?";
    }
    sql += ") VALUES (" + marks + ")";
    try {
        ado::Statement insert(c->Connection(), sql);
        insert.BindInt(0, point_);
        // Parameter 0 is the point, so kept[0] is bound to parameter 1, kept[1] to 2.
        for (size_t i = 0; i < kept.size(); ++i) {
            if (kept[i].first->numeric)
                insert.BindReal(static_cast<int>(i + 1), kept[i].first->number);
            else
                insert.BindText(static_cast<int>(i + 1), kept[i].first->text.str());
        }
        // Thrown inside the try so that an insert without a row ends in the same problem as a
        // database error.
        if (insert.Execute() != 1) throw std::runtime_error("no row");
    } catch (...) {
        Problem(tString(), tString("The attributes could not be written to the project."));
        return 0;
    }
    return 1;
}

int tFeaturePacket::Errors(tAttributeErrorList& list) const
{
    // The problems stay in the packet, so a second call appends them again.
    for (const tAttributeErrorItem& p : problems_) list.Add(p);
    return problems_.empty() ? 0 : 1;
}
