/*
 * Stores a compiled procedure as a list of statements with a separate, flat list of arguments, and
 * runs it on one record. Run keeps a cursor into the arguments and hands it with each statement to
 * Perform, which assigns fields through tFCProcedureRecords, changes the state of the procedure's
 * line builder, or runs a called program on the same records. The two lists must be appended in
 * step, since nothing but the statement kind tells how many arguments belong to it. CloneData
 * reads the same lists in another sense, as a field-to-field copy into a new packet. Both share
 * one running flag that stops recursion.
 */
#include "cad/fcprocess/tFCProgram.h"

#include "cad/annotation/tAnnotTemplate.h"
#include "cad/annotation/tAnnotTemplateCache.h"
#include "cad/fcprocess/tFCCondition.h"
#include "cad/fcprocess/tFCCoordination.h"
#include "cad/fcprocess/tFCLineWork.h"
#include "cad/fcprocess/tFCProcedureRecords.h"
#include "cad/featurecode/tFCArgumentValues.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCProcedure.h"
#include "cad/shell/tCADSubSystem.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tLayerNameLib.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "engine/access/tPacketUtility.h"
#include "engine/base/TempHeap.h"
#include "engine/db/tTableQuery.h"
#include "engine/macros/tMacros.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"

#include <memory>

namespace {
void ProgramError(unsigned id, const tString& first, const tString& second = tString())
{
    FCLogError(tString(Format(FCText(id), static_cast<const char*>(first), static_cast<const char*>(second))));
}

// Macros of the text expanded against the record's packet; the text as it stands without a
// macro interpreter.
tString Substitute(const tString& text, tFCRecord& record, tMacroCustomization* customisation)
{
    KodrinClient* client = tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr;
    tMacros* macros = client ? client->Macro() : nullptr;
    if (!macros)
        return text;
    // A packet that is not a survey packet turns into null here, by the cast.
    return macros->Substitute(text, dynamic_cast<const tSurveyPacket*>(record.Packet()), 0, nullptr, customisation);
}

// Record identifiers and names count as key fields; a program that assigns one is flagged when the
// assignment is appended.
bool IsKeyFieldType(int type) { return IsSysRecordID(static_cast<tSurveyFieldTypes>(type)) || type == sftName; }

// The running flag is cleared on every way out of a run, an exception included: a flag left set
// would refuse every later run of the program.
struct RunningGuard {
    std::int32_t& flag;
    explicit RunningGuard(std::int32_t& f) : flag(f) { flag = 1; }
    ~RunningGuard() { flag = 0; }
};

// Indexed by statement kind, so the entries must stay in the order of the enumeration. Perform
// relies on them: a select reads the arguments at cursor, cursor + 1 and cursor + 2 and has a 3
// here. A wrong entry shifts the arguments of the statements after it, and a missing one at the
// end becomes 0 without a compile error.
constexpr int kArgumentCounts[fcsKindCount] = {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                               0, 0, 3, 2, 1, 1, 1, 1, 1, 0, 0, 1};
} // namespace

int tFCProgram::ArgumentCount(int kind) { return kind >= 0 && kind < fcsKindCount ? kArgumentCounts[kind] : 0; }

void tFCProgram::SetOwner(tFCProcedure* procedure)
{
    procedure_ = procedure;
    arguments_.SetProcedure(procedure);
}

void tFCProgram::AppendControl(int kind)
{
    tFCStatement s;
    s.kind = kind;
    statements_.push_back(s);
}

void tFCProgram::AppendStatement(const tFCStatement& statement) { statements_.push_back(statement); }

// Adds the statement alone; its one argument has to be appended separately. The key field flag is
// set here and not cleared by later assignments.
void tFCProgram::AppendAssignment(std::int32_t target, std::int32_t field, int fieldType)
{
    tFCStatement s;
    s.kind = fcsAssignment;
    s.target = target;
    s.field = field;
    s.fieldType = fieldType;
    statements_.push_back(s);
    if (!keyField_ && IsKeyFieldType(fieldType))
        keyField_ = 1;
}

bool tFCProgram::AppendFieldIndex(long table, const tString& nameIn)
{
    tString name = nameIn;
    // Quotes go first, then blanks, so blanks just inside the quotes are removed as well.
    name.Trim('"');
    name.Trim(' ');
    int index = -1;
    const tFCProcedureCompiler* compiler =
        procedure_ && procedure_->Library() ? procedure_->Library()->Compiler() : nullptr;
    const tSurveyPacketDefn* definition = nullptr;
    // The compiler's schema takes precedence when it can supply definitions; otherwise the table
    // query is asked.
    if (compiler && compiler->Schema().definition)
        definition = compiler->Schema().definition(table);
    else {
        tTableQuery query;
        definition = query.Definition(table);
    }
    if (definition)
        index = tFCProcedureCompiler::FindField(*definition, name);
    // Appended even when the field was not found, so the arguments stay in step with the
    // statements. CloneData skips a -1, and the result tells the caller about it.
    arguments_.AppendInteger(index);
    return index != -1;
}

void tFCProgram::InheritKeyFieldFlag()
{
    if (keyField_)
        return;
    // Looks one call deep. For a chain in which A calls B and B calls C, B must have inherited its
    // flag before A is asked. Calls without a target or a compiled body are passed over.
    for (const tFCStatement& s : statements_)
        if ((s.kind == fcsActionsOf || s.kind == fcsSynonym) && s.called && s.called->CompiledBody() &&
            s.called->CompiledBody()->AssignsKeyField()) {
            keyField_ = 1;
            return;
        }
}

void tFCProgram::Run(tFCProcedure& procedure, tFCRecord& record, tFCProcedureRecords& records,
                     const tFCArgumentValues& captures, tMacroCustomization* customisation)
{
    // Reached when a program calls itself, directly or through others. The inner run is refused
    // with a message and the outer one goes on with its next statement.
    if (running_) {
        ProgramError(637, procedure_ ? procedure_->Name() : procedure.Name());
        return;
    }
    RunningGuard guard(running_);
    arguments_.SetCaptures(&captures);
    // A called program runs for its caller's procedure, so the arguments are directed to that one
    // on each run instead of staying with the owner from SetOwner.
    arguments_.SetProcedure(&procedure);
    int cursor = 0;
    // Local to this run: a called program starts again at 2, and what it selects does not come
    // back to the caller.
    int unitSelector = 2;
    for (const tFCStatement& s : statements_) {
        Perform(s, cursor, unitSelector, procedure, record, records, captures, customisation);
        // Advances by the fixed count even if the statement did nothing or an argument could not
        // be read. A join-to, a select and a message in a row start at 0, 1 and 4.
        cursor += ArgumentCount(s.kind);
    }
}

void tFCProgram::Assign(const tFCStatement& s, int cursor, int& unitSelector, std::uint16_t flags, tFCRecord& record,
                        tFCProcedureRecords& records, tMacroCustomization* customisation)
{
    // While the line builder marks this alternate as skipped, the join and its style are left
    // alone; assignments to other records still take place.
    if ((flags & tFCLineBuilder::kAlternateSkipped) &&
        (s.target == tFCProcedureRecords::kJoin || s.target == tFCProcedureRecords::kJoinStyle))
        return;
    const auto type = static_cast<tSurveyFieldTypes>(s.fieldType);
    if (IsByte(type) || IsBoolean(type)) {
        std::int32_t value = 0;
        // Keeps the low byte, read as signed: 300 becomes 44 and 200 becomes -56.
        if (arguments_.Integer(cursor, s.fieldType, value))
            records.SetField(s.target, s.field, static_cast<signed char>(value & 0xFF));
    } else if (IsLong(type)) {
        std::int32_t value = 0;
        if (arguments_.Integer(cursor, s.fieldType, value)) {
            // Later real values of this run are read with this selector, so an assignment of the
            // dimension space affects the statements after it, not those before.
            if (s.fieldType == sftDimensionSpace)
                unitSelector = value;
            records.SetField(s.target, s.field, static_cast<long>(value));
        }
    } else if (IsString(type)) {
        tString text;
        if (arguments_.Text(cursor, text)) {
            // Macros are expanded for this field type; other strings are stored as they are.
            if (s.fieldType == 176)
                text = Substitute(text, record, customisation);
            records.SetField(s.target, s.field, text);
        }
    } else if (IsDouble(type)) {
        double value = 0;
        if (arguments_.Real(cursor, s.fieldType, unitSelector, value))
            records.SetField(s.target, s.field, value);
    }
}

void tFCProgram::Perform(const tFCStatement& s, int cursor, int& unitSelector, tFCProcedure& procedure,
                         tFCRecord& record, tFCProcedureRecords& records, const tFCArgumentValues& captures,
                         tMacroCustomization* customisation)
{
    // The builder belongs to the procedure being run, not to this program's owner, so a called
    // program continues the caller's line.
    tFCLineBuilder& line = LineWorkOf(procedure).builder;
    switch (s.kind) {
    case fcsAssignment:
        Assign(s, cursor, unitSelector, line.Flags(), record, records, customisation);
        break;
    case fcsJoin:
        line.SetFlags(tFCLineBuilder::kJoin);
        break;
    case fcsJoinLast:
        line.SetFlags(tFCLineBuilder::kJoinLast);
        break;
    case fcsJoinTo: {
        tString name;
        if (!arguments_.Text(cursor, name))
            break;
        // An identifier of 0 means that no point has the name. The record is logged first, so the
        // error can be matched to it.
        if (const std::int32_t id = line.PointIDByName(name)) {
            line.SetJoinToPoint(id);
        } else {
            record.LogRecord();
            ProgramError(638, procedure.Name(), name);
        }
        break;
    }
    case fcsNoJoin:
        // Takes back one thing at a time: with both close and join set, the first no-join removes
        // the close and leaves the join.
        if (line.TestFlags(tFCLineBuilder::kClose))
            line.ClearFlags(tFCLineBuilder::kClose);
        else
            line.ClearFlags(tFCLineBuilder::kJoin);
        break;
    case fcsAlternatingJoin:
        line.AlternatingJoin();
        break;
    case fcsTangent:
        line.SetFlags(tFCLineBuilder::kTangent);
        break;
    case fcsNoTangent:
        line.ClearFlags(tFCLineBuilder::kTangent);
        break;
    case fcsLines:
        line.SetFlags(tFCLineBuilder::kLines);
        break;
    case fcsCurves:
        // Curves and arc start exclude one another and both end a run of lines, so the other two
        // flags are cleared before the new one is set.
        line.ClearFlags(tFCLineBuilder::kLines | tFCLineBuilder::kArcStart);
        line.SetFlags(tFCLineBuilder::kCurves);
        break;
    case fcsArcStart:
        line.ClearFlags(tFCLineBuilder::kLines | tFCLineBuilder::kCurves);
        line.SetFlags(tFCLineBuilder::kArcStart);
        break;
    case fcsArcEnd:
        line.SetFlags(tFCLineBuilder::kArcEnd);
        break;
    case fcsStart:
        line.SetFlags(tFCLineBuilder::kStart);
        break;
    case fcsEnd:
        line.SetFlags(tFCLineBuilder::kEnd);
        break;
    case fcsClose:
        line.SetFlags(tFCLineBuilder::kClose);
        break;
    case fcsSelect: {
        std::int32_t target = 0, mode = 0;
        tString name;
        // The reads stop at the first argument that fails. A mode of -1 leaves the present
        // selection target unchanged.
        if (arguments_.Integer(cursor, sftLong, target) && arguments_.Text(cursor + 1, name) &&
            arguments_.Integer(cursor + 2, sftLong, mode) && mode != -1)
            line.SetSelectionTarget(target, name, mode);
        break;
    }
    case fcsAnnotate: {
        std::int32_t target = 0;
        tString name;
        if (!arguments_.Integer(cursor, sftLong, target) || !arguments_.Text(cursor + 1, name))
            break;
        const tAnnotTemplate* found = nullptr;
        if (tAnnotTemplateCache* cache = tAnnotTemplateCache::Global())
            found = cache->FindByName(name);
        // A procedure of that name in the owner's library takes precedence over the cached
        // template. If it yields no template, the cached one is not used instead and the error
        // below is logged.
        tFCLibrary* library = procedure_ ? procedure_->Library() : nullptr;
        if (library && library->FindProcedure(name))
            found = AnnotationTemplate(name);
        if (found)
            line.SetAnnotationTemplate(target, found);
        else
            ProgramError(639, procedure.Name(), name);
        break;
    }
    case fcsDistances:
    case fcsDistancesAndAdjust:
    case fcsDistancesAndOffsets:
    case fcsMakeRectangle:
    case fcsCloseRectangle: {
        tString text;
        if (!arguments_.Text(cursor, text))
            break;
        // The five kinds must be consecutive in the enumeration. They take pairs of texts, the
        // even one for a failed operation and the next for unreadable parameters: fcsDistances has
        // 640 and 641, a kind four places further 648 and 649.
        const unsigned failed = 640 + 2 * static_cast<unsigned>(s.kind - fcsDistances);
        tFCCoordinationParameters parameters;
        if (!parameters.Parse(text, s.kind == fcsCloseRectangle ? 3 : 2)) {
            record.LogRecord();
            ProgramError(failed + 1, procedure.Name(), text);
            break;
        }
        bool done = false;
        switch (s.kind) {
        case fcsDistances: done = line.Distances(&parameters); break;
        case fcsDistancesAndAdjust: done = line.DistancesAndAdjust(&parameters); break;
        case fcsDistancesAndOffsets: done = line.DistancesAndOffsets(&parameters); break;
        case fcsMakeRectangle: done = line.MakeRectangle(&parameters); break;
        default: done = line.CloseRectangle(&parameters); break;
        }
        if (!done) {
            record.LogRecord();
            ProgramError(failed, procedure.Name(), text);
            line.ReportEngineError();
        }
        break;
    }
    // The called program works on the same procedure, records and captures, so its assignments and
    // line flags act as if its statements stood here.
    case fcsActionsOf:
        if (s.called)
            s.called->Program().Run(procedure, record, records, captures, customisation);
        break;
    case fcsSynonym:
        if (s.called) {
            // For a cloned procedure the synonym runs as the source of the clone, so the line
            // builder and the procedure name in messages are the source's.
            tFCProcedure& as = procedure.CloneSource() ? *procedure.CloneSource() : procedure;
            s.called->Program().Run(as, record, records, captures, customisation);
        }
        break;
    case fcsMessage: {
        tString text;
        if (arguments_.Text(cursor, text))
            FCLogMessage(Substitute(text, record, customisation));
        break;
    }
    default:
        break;
    }
}

// Replaces the record by one of the procedure's map table. Here a statement's field is an index
// into the source packet and its argument an index into the new one, whereas in Run the field is
// the one being assigned.
void tFCProgram::CloneData(tFCProcedure& procedure, tFCRecord& record, tFCMatchPositions& positions)
{
    if (running_) {
        ProgramError(637, procedure_ ? procedure_->Name() : procedure.Name());
        return;
    }
    RunningGuard guard(running_);
    tPacketBase* source = record.Packet();
    tTableQuery query;
    const tSurveyPacketDefn* definition = query.Definition(procedure.MapTableID());
    if (!source || !definition)
        return;
    tPacketBase* made = definition->Generate();
    if (!made)
        return;
    // Start values for fields that no statement fills. Types not listed keep what Generate gave
    // them.
    for (int f = 0; f < made->FieldCount(); ++f) {
        switch (made->FieldType(f)) {
        case tPacketBase::ftString:
        case tPacketBase::ftFixedText:
            made->SetField(f, tString());
            break;
        case tPacketBase::ftDouble:
            made->SetField(f, 1e308);
            break;
        case tPacketBase::ftLong:
            made->SetField(f, std::int32_t{0});
            break;
        default:
            break;
        }
    }
    int cursor = 0;
    bool outside = false;
    for (const tFCStatement& s : statements_) {
        if (s.kind != fcsAssignment) {
            FCLogMessage(tString(Format(FCText(650), static_cast<const char*>(procedure.Name()))));
            continue;
        }
        std::int32_t to = -1;
        const bool have = arguments_.Integer(cursor, sftLong, to);
        // Counted before the result is looked at, so an unreadable argument does not shift the
        // following assignments.
        ++cursor;
        if (!have)
            continue;
        // A field the compiler could not find stays -1: such an assignment copies nothing.
        if (s.field < 0 || s.field >= source->FieldCount() || to < 0 || to >= made->FieldCount()) {
            outside = true;
            continue;
        }
        // Values are not converted: fields of different types are left uncopied, without a
        // message.
        if (source->FieldType(s.field) != made->FieldType(to))
            continue;
        const auto type = static_cast<tSurveyFieldTypes>(s.fieldType);
        if (IsByte(type) || IsBoolean(type)) {
            signed char v = 0;
            // A source field that cannot be read leaves the start value in place; the other
            // branches do the same.
            if (source->GetField(s.field, v) == tPacketBase::rsSuccess)
                made->SetField(to, v);
        } else if (IsLong(type)) {
            std::int32_t v = 0;
            if (source->GetField(s.field, v) == tPacketBase::rsSuccess)
                made->SetField(to, v);
        } else if (IsString(type)) {
            tString v;
            if (source->GetField(s.field, v) == tPacketBase::rsSuccess)
                made->SetField(to, v);
        } else if (IsDouble(type)) {
            double v = 0;
            if (source->GetField(s.field, v) == tPacketBase::rsSuccess)
                made->SetField(to, v);
        }
    }
    // The flag stays set after the run, so the message comes once for this program and not again
    // for each record it clones.
    if (outside && !outsideLogged_) {
        outsideLogged_ = 1;
        ProgramError(57120, procedure.Name());
    }
    // Rebuilt in place so that the caller's reference shows the new packet. The pointer in source
    // came from the old record and must not be used from here on.
    record.~tFCRecord();
    new (&record) tFCRecord(procedure.MapTableID(), &made);
    // The match positions were found for the old record and do not carry over to the new one.
    positions.Clear();
}

const tAnnotTemplate* tFCProgram::AnnotationTemplate(const tString& name)
{
    tFCLibrary* library = procedure_ ? procedure_->Library() : nullptr;
    tFCProcedure* maker = library ? library->FindProcedure(name) : nullptr;
    // Only a procedure for the annotation template table can build a template; one of the same
    // name for another table gives null.
    if (!maker || maker->TableID() != tTableQuery::TableID(-5))
        return nullptr;
    tAnnotTemplateCache* cache = tAnnotTemplateCache::Global();
    if (!cache)
        return nullptr;
    tTableQuery query;
    const tSurveyPacketDefn* definition = query.Definition(-5);
    std::unique_ptr<tSurveyPacket> packet(definition ? definition->Generate() : nullptr);
    if (!packet)
        return nullptr;
    tAnnotTemplate built;
    // The text style of layer 0 is the starting value, looked up by the name "0" when the handle 0
    // finds no layer. It is set before the procedure runs, so an assignment there can replace it.
    if (tLayerNameLib* layers = tDesktop::TheLayerNames()) {
        tMapLayer* layer = layers->QuastelLayer(0);
        if (!layer)
            if (const std::int32_t zero = layers->Handle("0"))
                layer = layers->QuastelLayer(zero);
        if (layer)
            built.SetTextStyleID(layer->TextStyleID());
    }
    built.SetName(maker->Name());
    built.ToPacket(*packet);
    maker->Execute(maker->TableID(), packet.get());
    built.FromPacket(*packet);
    // Set again because the procedure may have assigned the name field, and the template has to be
    // found under the procedure's name.
    built.SetName(maker->Name());
    tAnnotTemplate* cached = cache->FindByName(name);
    // An unchanged template is reused, so a run over many records does not delete and add the row
    // again and again.
    if (cached && *cached == built)
        return cached;
    // The template of the name gives way to the one built: its row is deleted, the new one added.
    const long old = cache->IDByName(name);
    if (old != 0)
        cache->Delete(old);
    long newID = 0;
    // When adding fails the caller gets null and the annotate statement logs its error.
    if (!cache->Add(&built, &newID))
        return nullptr;
    // The cache's own copy is returned, because the one built here ends with this function.
    return cache->Find(newID);
}
