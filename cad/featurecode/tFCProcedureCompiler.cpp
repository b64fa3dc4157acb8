#include "cad/featurecode/tFCProcedureCompiler.h"

#include "cad/fcprocess/tFCCondition.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCProcedure.h"
#include "cad/featurecode/tFCSeams.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacketDefn.h"

tString ControlCodeKeyword(int kind)
{
    static const char* const keywords[fcsKindCount] = {
        ":=", "Join", "JoinLast", "JoinTo", "NoJoin", "AlternatingJoin", "Tangent", "NoTangent", "Lines",
        "Curves", "ArcStart", "ArcEnd", "Start", "End", "Close", "Select", "Annotate", "Distances",
        "DistancesAndAdjust", "DistancesAndOffsets", "MakeRectangle", "CloseRectangle", "ActionsOf", "Synonym",
        "Message"};
    return kind >= 0 && kind < fcsKindCount ? tString(keywords[kind]) : tString();
}

tFCSchema tFCSchema::Project()
{
    tFCSchema s;
    s.tableIDFromCaption = [](const tString& caption) { return tTableQuery::TableIDFromCaption(caption); };
    s.tableClass = [](long tableID) {
        tTableQuery query;
        return static_cast<int>(query.Class(tableID));
    };
    s.fieldIndex = [](long tableID, const tString& field) {
        tTableQuery query;
        const tSurveyPacketDefn* definition = query.Definition(tableID);
        return definition ? tFCProcedureCompiler::FindField(*definition, field) : -1;
    };
    s.definition = [](long tableID) -> const tSurveyPacketDefn* {
        tTableQuery query;
        return query.Definition(tableID);
    };
    return s;
}

tFCSchema& tFCSchema::Override()
{
    static tFCSchema schema;
    return schema;
}

tFCProcedureCompiler::tFCProcedureCompiler(tFCLibrary* library) : library_(library)
{
    schema_ = tFCSchema::Override().tableIDFromCaption ? tFCSchema::Override() : tFCSchema::Project();
    for (int kind = 0; kind < fcsKindCount; ++kind) {
        tString keyword = ControlCodeKeyword(kind);
        keyword.MakeLower();
        keywords_[kind] = keyword.GetString();
    }
}

const std::string& tFCProcedureCompiler::Keyword(int kind) const
{
    static const std::string none;
    return kind >= 0 && kind < fcsKindCount ? keywords_[kind] : none;
}

namespace {
// Equal without regard to case; texts of ASCII alone are compared byte by byte.
bool SameNameNoCase(const tString& a, const tString& b)
{
    const size_t n = static_cast<size_t>(a.GetLength());
    const char* x = a.GetString();
    const char* y = b.GetString();
    bool ascii = true;
    for (size_t i = 0; i < n && ascii; ++i)
        ascii = static_cast<unsigned char>(x[i]) < 0x80;
    for (size_t i = 0; y[i] && ascii; ++i)
        ascii = static_cast<unsigned char>(y[i]) < 0x80;
    if (!ascii)
        return a.CompareNoCase(b) == 0;
    if (static_cast<size_t>(b.GetLength()) != n)
        return false;
    for (size_t i = 0; i < n; ++i) {
        const char p = x[i] >= 'A' && x[i] <= 'Z' ? static_cast<char>(x[i] - 'A' + 'a') : x[i];
        const char q = y[i] >= 'A' && y[i] <= 'Z' ? static_cast<char>(y[i] - 'A' + 'a') : y[i];
        if (p != q)
            return false;
    }
    return true;
}
} // namespace

int tFCProcedureCompiler::FindField(const tSurveyPacketDefn& definition, const tString& name)
{
    tString wanted = name;
    wanted.Trim(' ');
    for (int field = 0; field < definition.FieldCount(); ++field)
        if (SameNameNoCase(definition.FieldName(field), wanted))
            return field;
    for (int field = 0; field < definition.FieldCount() && field < definition.ColumnCount(); ++field) {
        const tString caption = definition.Caption(field);
        if (!caption.IsEmpty() && SameNameNoCase(caption, wanted))
            return field;
    }
    return -1;
}

int tFCProcedureCompiler::CachedField(const tSurveyPacketDefn& definition, const std::string& name) const
{
    for (const FoundField& f : foundFields_)
        if (f.definition == &definition && f.name == name)
            return f.field;
    const int field = FindField(definition, tString(name));
    if (foundFields_.size() < 64)
        foundFields_.push_back({&definition, name, field});
    return field;
}

bool tFCProcedureCompiler::CompileHeader(tFCProcedure& procedure) const
{
    // The project's look-up answers 0 for a caption it does not know (no table has id 0); -1 is
    // taken as unknown too.
    const auto known = [](long id) { return id > 0; };
    const long table = schema_.tableIDFromCaption(procedure.TableCaption());
    if (!known(table) || schema_.tableClass(table) == 2)
        return false;
    procedure.SetTableID(static_cast<std::int32_t>(table));
    procedure.SetMapTableID(-1);
    if (!procedure.MapTarget().IsEmpty()) {
        const long target = schema_.tableIDFromCaption(procedure.MapTarget());
        if (!known(target) || target == table || schema_.tableClass(target) == 2)
            return false;
        procedure.SetMapTableID(static_cast<std::int32_t>(target));
    }
    return true;
}

bool tFCProcedureCompiler::CompileConditions(tFCProcedure& procedure) const
{
    const long table = procedure.TableID();
    const tSurveyPacketDefn* definition =
        table != 0 && table != -1 && schema_.definition ? schema_.definition(table) : nullptr;
    // One working condition and field for all lines: a line without a field name tests the
    // field of the line before it.
    tFCCondition working;
    int field = -1;
    tFCConditionList compiled;
    compiled.Reserve(procedure.ConditionLines().size());
    for (const tString& text : procedure.ConditionLines()) {
        const std::string& line = text.str();
        const size_t end = line.size();
        size_t at = 0;
        // "this." in any case: only ASCII letters lower to its letters.
        if (end >= 5) {
            static constexpr char kThis[] = "this.";
            bool same = true;
            for (size_t i = 0; i < 5 && same; ++i) {
                const char c = line[i] >= 'A' && line[i] <= 'Z' ? static_cast<char>(line[i] - 'A' + 'a') : line[i];
                same = c == kThis[i];
            }
            if (same)
                at = 5;
        }
        if (table != 0 && at < end && line[at] == '"') {
            const size_t close = line.find('"', at + 1);
            if (close != std::string::npos) {
                const int found =
                    definition ? CachedField(*definition, line.substr(at + 1, close - at - 1)) : -1;
                field = found;
                if (found != -1)
                    at = close + 1;
            }
        }
        bool holds = false;
        if (field != -1 && at < end && definition) {
            const char c = line[at];
            const char next = at + 1 < end ? line[at + 1] : '\0';
            int op = tFCCondition::opNone;
            size_t length = 1;
            if (c == '<')
                op = next == '=' ? tFCCondition::opLessEqual : tFCCondition::opLess;
            else if (c == '>')
                op = next == '=' ? tFCCondition::opGreaterEqual : tFCCondition::opGreater;
            else if (c == '!' && next == '=')
                op = tFCCondition::opNotEqual;
            else if (c == '=')
                op = tFCCondition::opEqual;
            else if (c == '~' || c == '\t')
                op = tFCCondition::opHas;
            if (op == tFCCondition::opLessEqual || op == tFCCondition::opGreaterEqual || op == tFCCondition::opNotEqual)
                length = 2;
            if (op != tFCCondition::opNone) {
                at += length;
                tString value;
                if (at < end) {
                    value = tString(line.substr(at));
                    if (line[at] == '"')
                        value.Trim('"');
                }
                holds = working.SetFromText(table, field, op, value, *definition) == 1;
            }
        }
        if (holds && field < definition->ColumnCount() && (definition->ColumnTypeInfo(field).flags & 1)) {
            FCLogError(tString(Format(FCText(651), static_cast<const char*>(procedure.Name()))));
            holds = false;
        }
        if (!holds)
            return false;
        compiled.Add(working);
    }
    procedure.SetCondition(std::move(compiled));
    return true;
}

bool tFCProcedureCompiler::CompileBody(tFCProcedure& procedure) const
{
    return tFCSeams::CompileBody() ? tFCSeams::CompileBody()(procedure) : true;
}

int tFCProcedureCompiler::ReadBooleanWord(const tString& word, int& value)
{
    tString w = word;
    w.Trim(' ');
    w.MakeLower();
    if (w == "true" || w == "yes" || w == "on" || w == "1") {
        value = 1;
        return 1;
    }
    if (w == "false" || w == "no" || w == "off" || w == "0") {
        value = 0;
        return 1;
    }
    return 0;
}
