#include "cad/fcprocess/tFCBodyCompiler.h"

#include "cad/fcprocess/tFCCondition.h"
#include "cad/fcprocess/tFCLineWork.h"
#include "cad/fcprocess/tFCProcedureRecords.h"
#include "cad/fcprocess/tFCProgram.h"
#include "cad/featurecode/tFCArgumentValues.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCProcedure.h"
#include "cad/featurecode/tFCProcedureCompiler.h"
#include "cad/featurecode/tFCSeams.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <algorithm>
#include <optional>

namespace {
std::string LowerText(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    return s;
}

void BodyError(unsigned id, const tString& procedure, const std::string& second = std::string())
{
    FCLogError(tString(Format(FCText(id), static_cast<const char*>(procedure), second.c_str())));
}

std::string KeywordText(int kind) { return std::string(ControlCodeKeyword(kind).GetString()); }
} // namespace

tFCBodyCompiler::tFCBodyCompiler(tFCLibrary* library) : library_(library)
{
    // The keywords of the library's compiler while the library loads; outside a load a compiler of
    // the moment builds the same table.
    const tFCProcedureCompiler* compiler = library_ ? library_->Compiler() : nullptr;
    std::optional<tFCProcedureCompiler> own;
    if (!compiler)
        compiler = &own.emplace(library_);
    for (int kind = 0; kind < fcsKindCount; ++kind)
        keywords_[kind] = compiler->Keyword(kind);
    tTableQuery query;
    pointTable_ = query.PointTableID();
    lineTable_ = query.LineTableID();
    textTable_ = query.TextTableID();
}

const tSurveyPacketDefn* tFCBodyCompiler::Definition(long table) const
{
    const tFCProcedureCompiler* compiler = library_ ? library_->Compiler() : nullptr;
    if (compiler && compiler->Schema().definition)
        return compiler->Schema().definition(table);
    tTableQuery query;
    return query.Definition(table);
}

int tFCBodyCompiler::CompileBody(tFCProcedure& procedure)
{
    tFCProgram& program = procedure.Program();
    program.SetOwner(&procedure);
    for (const tString& source : procedure.BodyLines()) {
        tString line = source;
        line.Trim(' ');
        if (std::string(line.GetString()).find(":=") != std::string::npos)
            CompileAssignment(procedure, line);
        else
            CompileControlCode(procedure, line);
    }
    return 1;
}

void tFCBodyCompiler::CompileAssignment(tFCProcedure& procedure, const tString& text)
{
    const std::string line(text.GetString());
    const std::string lower = LowerText(line);
    const long table = procedure.TableID();
    const auto starts = [&lower](const char* prefix) { return lower.rfind(prefix, 0) == 0; };
    std::int32_t target = 0;
    long definitionTable = -1;
    size_t at = 0;
    if (starts("this.")) {
        target = static_cast<std::int32_t>(table);
        definitionTable = table;
        at = 5;
    } else if (starts("join.")) {
        if (table != pointTable_)
            return BodyError(652, procedure.Name());
        target = tFCProcedureRecords::kJoin;
        definitionTable = tTableQuery::TableID(-301);
        at = 5;
    } else if (starts("new.")) {
        if (table != pointTable_)
            return BodyError(653, procedure.Name());
        target = tFCProcedureRecords::kTemplate;
        definitionTable = tTableQuery::TableID(-300);
        at = 4;
    } else if (starts("style.")) {
        const long view = table == pointTable_ ? -2 : table == lineTable_ ? -3 : table == textTable_ ? -4 : 0;
        if (!view)
            return BodyError(654, procedure.Name());
        target = static_cast<std::int32_t>(view);
        definitionTable = tTableQuery::TableID(view);
        at = 6;
    } else if (starts("joinstyle.")) {
        if (table != pointTable_)
            return BodyError(655, procedure.Name());
        target = tFCProcedureRecords::kJoinStyle;
        definitionTable = tTableQuery::TableID(-3);
        at = 10;
    } else if (!line.empty() && line[0] == '"') {
        target = static_cast<std::int32_t>(table);
        definitionTable = table;
    } else {
        return BodyError(656, procedure.Name(), line);
    }
    const tSurveyPacketDefn* definition = Definition(definitionTable);
    int field = -1;
    std::string written;
    if (at < line.size() && line[at] == '"') {
        const size_t close = line.find('"', at + 1);
        if (close != std::string::npos) {
            written = line.substr(at + 1, close - at - 1);
            if (definition)
                field = tFCProcedureCompiler::FindField(*definition, tString(written.c_str()));
            at = close + 1;
        }
    }
    if (field != -1 && field < definition->ColumnCount() && (definition->ColumnTypeInfo(field).flags & 2)) {
        BodyError(657, procedure.Name());
        field = -1;
    }
    const size_t assign = field != -1 ? line.find(":=", at) : std::string::npos;
    if (assign == std::string::npos)
        return BodyError(659, procedure.Name());
    tString value(line.substr(assign + 2).c_str());
    value.Trim(' ');
    tFCProgram& program = procedure.Program();
    const int type = field < definition->ColumnCount() ? static_cast<int>(definition->SurveyFieldType(field)) : 0;
    program.AppendAssignment(target, field, type);
    if (procedure.Kind() == fcpMap) {
        if (!program.AppendFieldIndex(procedure.MapTableID(), value))
            BodyError(658, procedure.Name(), value.GetString());
    } else if (written == "Orientation") {
        program.AppendToken(value, 89);
    } else {
        program.AppendToken(value, type);
    }
}

void tFCBodyCompiler::CompileControlCode(tFCProcedure& procedure, const tString& text)
{
    const std::string line(text.GetString());
    const size_t open = std::min(line.find('('), line.size());
    const std::string keyword = LowerText(line.substr(0, open));
    int kind = -1;
    for (int k = 1; k < fcsKindCount && kind == -1; ++k)
        if (keyword == keywords_[k])
            kind = k;
    tFCProgram& program = procedure.Program();
    size_t at = open;
    std::string argument;
    switch (kind) {
    case -1:
        BodyError(664, procedure.Name(), line);
        break;
    case fcsJoinTo:
    case fcsDistances:
    case fcsDistancesAndAdjust:
    case fcsDistancesAndOffsets:
    case fcsMakeRectangle:
    case fcsCloseRectangle:
        if (ReadTextArgument(line, at, argument)) {
            program.AppendControl(kind);
            program.AppendText(tString(argument.c_str()));
        } else {
            BodyError(660, procedure.Name(), KeywordText(kind));
        }
        break;
    case fcsSelect: {
        int target = 0;
        if (!ReadObjectArgument(line, at, target)) {
            BodyError(661, procedure.Name(), KeywordText(kind));
            break;
        }
        const bool named = ReadTextArgument(line, at, argument) != 0;
        program.AppendControl(kind);
        program.AppendInteger(target);
        program.AppendText(named ? tString(argument.c_str()) : tString("\"\""));
        program.AppendInteger(named ? 0 : 1);
        break;
    }
    case fcsAnnotate: {
        int target = 0;
        if (!ReadObjectArgument(line, at, target)) {
            BodyError(661, procedure.Name(), KeywordText(kind));
            break;
        }
        if (!ReadTextArgument(line, at, argument)) {
            BodyError(662, procedure.Name(), KeywordText(kind));
            break;
        }
        program.AppendControl(kind);
        program.AppendInteger(target);
        program.AppendText(tString(argument.c_str()));
        break;
    }
    case fcsActionsOf:
    case fcsSynonym: {
        if (!ReadTextArgument(line, at, argument)) {
            BodyError(660, procedure.Name(), KeywordText(kind));
            break;
        }
        tFCLibrary* library = procedure.Library() ? procedure.Library() : library_;
        tFCProcedure* called = library ? library->FindProcedure(tString(argument.c_str())) : nullptr;
        if (!called || called == &procedure || (kind == fcsSynonym && called->Kind() != procedure.Kind())) {
            BodyError(663, procedure.Name(), KeywordText(kind));
            break;
        }
        tFCStatement s;
        s.kind = kind;
        s.called = called;
        program.AppendStatement(s);
        if (kind == fcsSynonym)
            procedure.SetCloneSource(called);
        break;
    }
    case fcsMessage:
        if (ReadTextArgument(line, at, argument)) {
            program.AppendControl(kind);
            program.AppendText(tString(argument.c_str()));
        }
        break;
    default:
        program.AppendControl(kind);
        break;
    }
}

int tFCBodyCompiler::SkipSpaces(const std::string& line, size_t& position)
{
    while (position < line.size() && line[position] == ' ')
        ++position;
    return position < line.size() ? 1 : 0;
}

int tFCBodyCompiler::ReadTextArgument(const std::string& line, size_t& position, std::string& text)
{
    if (!SkipSpaces(line, position))
        return 0;
    size_t start = position;
    if (line[start] == '(')
        ++start;
    if (start >= line.size())
        return 0;
    if (line[start] == '"') {
        const size_t close = line.find('"', start + 1);
        if (close == std::string::npos)
            return 0;
        text = line.substr(start + 1, close - start - 1);
        position = close + 1;
        return 1;
    }
    const size_t close = line.find(')', start + 1);
    if (close == std::string::npos)
        return 0;
    text = line.substr(start, close - start);
    position = close;
    return 1;
}

int tFCBodyCompiler::ReadObjectArgument(const std::string& line, size_t& position, int& target)
{
    if (!SkipSpaces(line, position))
        return 0;
    size_t start = position;
    if (line[start] == '(')
        ++start;
    const size_t end = line.find_first_of(",)", start);
    position = end == std::string::npos ? line.size() : end;
    if (end == std::string::npos)
        return 0;
    const std::string word = LowerText(line.substr(start, end - start));
    if (word == "this")
        target = 1;
    else if (word == "join")
        target = tFCProcedureRecords::kJoin;
    else
        return 0;
    ++position;
    return 1;
}

void tFCBodyCompiler::LinkBodies(tFCLibrary& library)
{
    // The line work is found by procedure address: a library prepared now starts with none, even
    // where an earlier library's procedure lay.
    for (int i = 0; i < library.ProcedureCount(); ++i)
        if (tFCProcedure* p = library.Procedure(i))
            ForgetLineWork(*p);
    // A flag passes one call further each round: as many rounds as there are procedures reach
    // the end of any chain of calls.
    for (int round = 0; round < library.ProcedureCount(); ++round) {
        bool changed = false;
        for (int i = 0; i < library.ProcedureCount(); ++i) {
            tFCProcedure* p = library.Procedure(i);
            if (!p || !p->CompiledBody() || p->CompiledBody()->AssignsKeyField())
                continue;
            p->CompiledBody()->InheritKeyFieldFlag();
            changed = changed || p->CompiledBody()->AssignsKeyField();
        }
        if (!changed)
            break;
    }
}

void InstallFeatureCodeBodies()
{
    InstallLineWorkSeams();
    tFCSeams::CompileBody() = [](tFCProcedure& procedure) {
        tFCBodyCompiler compiler(procedure.Library());
        return compiler.CompileBody(procedure) != 0;
    };
    tFCSeams::LinkBodies() = [](tFCLibrary& library) { tFCBodyCompiler::LinkBodies(library); };
    tFCSeams::RunBody() = [](tFCProcedure& procedure, tFCRecord& record, tFCProcedureRecords& records,
                             tFCArgumentValues& captures, tMacroCustomization& customisation) {
        // A map procedure's statements copy fields into a record of its map table.
        if (procedure.Kind() == fcpMap) {
            tFCMatchPositions positions;
            procedure.Program().CloneData(procedure, record, positions);
            return;
        }
        procedure.Program().Run(procedure, record, records, captures, &customisation);
    };
    tFCSeams::SetsIdentity() = [](const tFCProcedure& procedure) {
        return procedure.CompiledBody() && procedure.CompiledBody()->AssignsKeyField();
    };
    tFCSeams::BoundRecords() = [](tFCProcedure& procedure) {
        // A synonym draws with the line work of the procedure it stands for.
        tFCProcedure& owner = procedure.CloneSource() ? *procedure.CloneSource() : procedure;
        tFCProcedureLineWork& work = LineWorkOf(owner);
        tFCBoundRecords bound;
        bound.join = work.builder.LinePacket();
        bound.joinStyle = work.builder.SecondPacket();
        bound.figureTemplate = work.coordination.Template();
        bound.styleKey = work.style.StyleView();
        bound.style = work.style.Packet();
        return bound;
    };
}

void RemoveFeatureCodeBodies()
{
    tFCSeams::CompileBody() = nullptr;
    tFCSeams::LinkBodies() = nullptr;
    tFCSeams::RunBody() = nullptr;
    tFCSeams::SetsIdentity() = nullptr;
    tFCSeams::BoundRecords() = nullptr;
    RemoveLineWorkSeams();
}
