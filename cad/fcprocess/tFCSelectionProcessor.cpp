#include "cad/fcprocess/tFCSelectionProcessor.h"
#include "cad/fcprocess/tFCCondition.h"
#include "cad/fcprocess/tFCCoordination.h"
#include "cad/fcprocess/tFCProcedureRecords.h"
#include "cad/fcprocess/tFCProgram.h"
#include "cad/featurecode/tFCArgumentValues.h"
#include "cad/featurecode/tFCLibrary.h"
#include "cad/featurecode/tFCLineGeometry.h"
#include "cad/featurecode/tFCProcedure.h"
#include "cad/featurecode/tFCSeams.h"
#include "cad/featurecode/tFCWarnings.h"
#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tPacketUtility.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/StringHelpers.h"
#include "engine/access/tSourceReference.h"
#include "engine/db/Kodrin.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/macros/tMacroCustomization.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>

namespace {
// The one processor whose run fills the output selection set.
tFCSelectionProcessor* gLive = nullptr;
tSelectionSet* gOutput = nullptr;

tString WithoutReturns(tString text)
{
    std::string s(static_cast<const char*>(text));
    s.erase(std::remove(s.begin(), s.end(), '\r'), s.end());
    return tString(s.c_str());
}

tString Message(unsigned id, const tString& first, const tString& second = tString())
{
    return tString(Format(FCText(id), static_cast<const char*>(first), static_cast<const char*>(second)));
}

constexpr unsigned kCopyWrittenText = 59495;
constexpr unsigned kCopySourceText = 59496;

// Puts a packet into the record set's current row. A point keeps its record id, and its flag
// fields (types 31) and class (type 33) unless the row is a new copy, which starts free (0) and
// of class 3; any other table takes the packet whole.
void CopyIntoRecordSet(tPacketRS& rs, long tableID, long pointTable, const tSurveyPacket& packet, bool asNew)
{
    if (tableID != pointTable) {
        rs.UpdateData(&packet, 0);
        return;
    }
    tSurveyPacket* row = rs.RowPacket();
    if (!row)
        return;
    for (int i = 1; i < packet.FieldCount() && i < row->FieldCount(); ++i) {
        const int type = static_cast<int>(packet.SurveyFieldType(i));
        if (type == 31 || type == 33) {
            if (asNew)
                row->SetField(i, static_cast<std::int32_t>(type == 31 ? 0 : 3));
            continue;
        }
        row->SetFields(packet, i, i, 1, 1);
    }
}

// Whether a field holds the same value in two packets of one definition.
bool SameField(const tSurveyPacket& a, const tSurveyPacket& b, int i)
{
    const tPacketBase::tFieldType type = a.FieldType(i);
    if (type == tPacketBase::ftString || type == tPacketBase::ftStringPointer || type == tPacketBase::ftFixedText) {
        tString x, y;
        a.GetField(i, x);
        b.GetField(i, y);
        return x == y;
    }
    return std::memcmp(a.FieldAddress(i), b.FieldAddress(i), a.FieldSize(i)) == 0;
}

// Whether two packets of one definition hold the same values in every field.
bool SameRecord(const tSurveyPacket& a, const tSurveyPacket& b)
{
    if (a.Definition() != b.Definition() || a.FieldCount() != b.FieldCount())
        return false;
    for (int i = 0; i < a.FieldCount(); ++i)
        if (!SameField(a, b, i))
            return false;
    return true;
}

// A packet of the definition with every field as a map procedure's new record starts: texts
// empty, reals null, longs 0.
std::unique_ptr<tSurveyPacket> BlankRecord(const tSurveyPacketDefn* definition)
{
    std::unique_ptr<tSurveyPacket> blank(definition ? definition->Generate() : nullptr);
    if (!blank)
        return blank;
    for (int f = 0; f < blank->FieldCount(); ++f) {
        switch (blank->FieldType(f)) {
        case tPacketBase::ftString:
        case tPacketBase::ftFixedText:
            blank->SetField(f, tString());
            break;
        case tPacketBase::ftDouble:
            blank->SetField(f, 1e308);
            break;
        case tPacketBase::ftLong:
            blank->SetField(f, std::int32_t{0});
            break;
        default:
            break;
        }
    }
    return blank;
}

// Runs the body of the procedure over the working packet of the record and takes back what it
// assigned to the record (the record id stays).
void RunBodyOver(tFCProcedure& procedure, long tableID, tSurveyPacket& packet, tFCArgumentValues& arguments,
                 tMacroCustomization& customisation)
{
    if (!tFCSeams::RunBody())
        return;
    tFCRecord record(tableID, &packet);
    tFCProcedureRecords records(static_cast<std::int32_t>(tableID), packet);
    records.Bind(&procedure);
    tFCSeams::RunBody()(procedure, record, records, arguments, customisation);
    procedure.ApplyEntities(record, records);
    if (auto* assigned = dynamic_cast<tSurveyPacket*>(records.PacketOf(static_cast<std::int32_t>(tableID))))
        tPacketUtility::Assign(&packet, assigned, 0, 0, 0);
}
// Runs a map procedure's body over the record under test. The body may hand the record a new
// record of the map table; while it keeps the packet, what it assigned is taken back as above.
void RunMapOver(tFCProcedure& procedure, tFCRecord& context, tSurveyPacket& packet, tFCArgumentValues& arguments,
                tMacroCustomization& customisation)
{
    if (!tFCSeams::RunBody())
        return;
    const long tableID = context.Table();
    tFCProcedureRecords records(static_cast<std::int32_t>(tableID), packet);
    records.Bind(&procedure);
    tFCSeams::RunBody()(procedure, context, records, arguments, customisation);
    if (context.Packet() != &packet)
        return;
    if (auto* assigned = dynamic_cast<tSurveyPacket*>(records.PacketOf(static_cast<std::int32_t>(tableID))))
        tPacketUtility::Assign(&packet, assigned, 0, 0, 0);
}
// A subprocedure runs its own compiled body with the line state and record slots of the
// procedure it modifies.
void RunSubprocedureOver(tFCProcedure& subprocedure, tFCProcedure& parent, long tableID, tSurveyPacket& packet,
                         tFCArgumentValues& arguments, tMacroCustomization& customisation)
{
    tFCRecord record(tableID, &packet);
    tFCProcedureRecords records(static_cast<std::int32_t>(tableID), packet);
    records.Bind(&parent);
    subprocedure.Program().Run(parent, record, records, arguments, &customisation);
    parent.ApplyEntities(record, records);
    if (auto* assigned = dynamic_cast<tSurveyPacket*>(records.PacketOf(static_cast<std::int32_t>(tableID))))
        tPacketUtility::Assign(&packet, assigned, 0, 0, 0);
}
} // namespace

tFCSelectionProcessor::tFCSelectionProcessor(tFCLibrary& library, const tSelectionSet& selection,
                                             tSelectionSet& output)
    : library_(library), selection_(selection), output_(output)
{
    // A second processor would take the slot from the first and lose records of its run.
    if (gLive)
        throw tFCProcessorBusy();
    gLive = this;
    gOutput = &output_;
    RunSelectionSink() = [](const tRecordHandle& handle) {
        if (gOutput)
            gOutput->Append(handle.viewID, handle.recordID);
    };
}

tFCSelectionProcessor::~tFCSelectionProcessor()
{
    if (gLive != this)
        return;
    gLive = nullptr;
    gOutput = nullptr;
    RunSelectionSink() = nullptr;
}

tSelectionSet* tFCSelectionProcessor::RunOutput() { return gOutput; }

std::function<void(tProgressBar&)>& tFCSelectionProcessor::ProgressWatch()
{
    static std::function<void(tProgressBar&)> watch;
    return watch;
}

int tFCSelectionProcessor::Run()
{
    if (desktopfw::tSysLog* log = desktopfw::tSysLog::Global())
        log->OutputSection("ProcessingSelection");
    // The line work and the point writer close on every way out, a database error included.
    struct FinishGuard {
        tFCSelectionProcessor* self;
        ~FinishGuard() { self->Finish(); }
    } guard{this};
    if (!Prepare())
        return 0;
    BuildInitialization();
    return ProcessRecords();
}

bool tFCSelectionProcessor::Prepare()
{
    OpenLineRecordSets();
    tFCCoordination::Initialise(selection_);
    tTableQuery query;
    pointTable_ = query.PointTableID();
    topLevel_.clear();
    subprocedures_.clear();
    pointCodeOnly_ = subPointCodeOnly_ = true;
    hasInitialization_ = false;
    for (int i = 1; i < library_.ProcedureCount(); ++i) {
        tFCProcedure* p = library_.Procedure(i);
        if (!p)
            continue;
        switch (p->Kind()) {
        case fcpMap:
        case fcpFeatureCode:
            topLevel_.push_back(p);
            if (p->TableID() == pointTable_)
                pointCodeOnly_ = pointCodeOnly_ && p->Condition()->IsSinglePattern();
            p->BeginTable(p->TableID());
            break;
        case fcpModifiesAll:
        case fcpModifiesListed:
            if (p->TableID() == pointTable_)
                subPointCodeOnly_ = subPointCodeOnly_ && p->Condition()->IsSinglePattern();
            subprocedures_.push_back(p);
            break;
        case fcpInitialization:
            hasInitialization_ = true;
            break;
        default:
            break;
        }
    }
    // The procedure ranked highest comes first; equal ones keep the library's order.
    const auto byRank = [](const tFCProcedure* a, const tFCProcedure* b) { return a->Compare(*b) > 0; };
    std::stable_sort(topLevel_.begin(), topLevel_.end(), byRank);
    std::stable_sort(subprocedures_.begin(), subprocedures_.end(), byRank);
    topLevelState_.assign(topLevel_.size(), 1);
    subState_.assign(subprocedures_.size(), 1);
    return !topLevel_.empty() || hasInitialization_;
}

void tFCSelectionProcessor::BuildInitialization()
{
    for (int i = 1; i < library_.ProcedureCount(); ++i)
        if (tFCProcedure* p = library_.Procedure(i); p && p->Kind() == fcpInitialization)
            p->BuildStyle();
}

void tFCSelectionProcessor::Finish()
{
    CloseLineRecordSets();
    tFCCoordination::Shutdown();
}

tPacketRS* tFCSelectionProcessor::RecordSetOf(long tableID)
{
    for (auto& rs : cache_)
        if (rs->ViewID() == tableID)
            return rs.get();
    auto rs = std::make_unique<tPacketRS>(static_cast<int>(tableID));
    rs->OpenTable(3);
    cache_.push_back(std::move(rs));
    return cache_.back().get();
}

int tFCSelectionProcessor::ProcessRecords()
{
    tTableQuery query;
    const long total = static_cast<long>(selection_.Count());
    tProgressBar bar(FCText(55270), total, tDuration(-1.0), 1, FCText(55271));
    bar.ShowProgress();
    // The cached record sets close on every way out of the loop.
    struct CacheGuard {
        std::vector<std::unique_ptr<tPacketRS>>& cache;
        ~CacheGuard()
        {
            for (auto& rs : cache)
                if (rs->IsOpen())
                    rs->Close();
            cache.clear();
        }
    } cacheGuard{cache_};
    for (long i = 0; i < total; ++i) {
        if (!bar.CountComplete(i))
            break;
        if (ProgressWatch())
            ProgressWatch()(bar);
        if (bar.CancelPressed())
            break;
        const tRecordHandle handle = selection_.GetAt(static_cast<int>(i));
        const long tableID = handle.TableID();
        long recordID = handle.recordID;
        tPacketRS* rs = RecordSetOf(tableID);
        const bool transient = query.Class(tableID) == spcFeatureTable;
        if (!rs->SeekByHandle(recordID))
            FCLogMessage(WithoutReturns(Message(55272, query.TableCaption(tableID))));
        else
            recordID = ProcessRecord(*rs, tableID, recordID);
        if (transient) {
            if (rs->IsOpen())
                rs->Close();
            cache_.erase(std::find_if(cache_.begin(), cache_.end(),
                                      [rs](const std::unique_ptr<tPacketRS>& p) { return p.get() == rs; }));
        }
        tFCProcedure::SetCurrentRecordID(static_cast<std::int32_t>(recordID));
    }
    const bool cancelled = bar.CancelPressed() != 0;
    if (!cancelled)
        bar.ZoomToCompletion();
    bar.KillProgress();
    // The records' summaries and the bar leave their texts in the status bar.
    Kodrin::ResetStatusBarMessage();
    return cancelled ? 0 : 1;
}

long tFCSelectionProcessor::ProcessRecord(tPacketRS& rs, long tableID, long recordID)
{
    tSurveyPacket* row = rs.RowPacket();
    if (!row)
        return recordID;
    // One working copy of the record for every procedure that applies: written once at the end.
    // A library that clones data writes what each procedure did at once instead, and a second
    // procedure that names the record works on a copy of it.
    tSurveyPacket working(*row);
    const bool clone = library_.CloneData();
    bool identitySeen = false;
    long lastCopy = 0;
    tFCMatchPositions positions;
    tFCRecord context(tableID, &working);
    // The record the procedures work on: the project's record, or the new record of a map
    // table once a map procedure made one (then a record of no id until it is stored).
    long table = tableID, key = recordID;
    tSurveyPacket* current = &working;
    bool mapped = false;
    std::fill(topLevelState_.begin(), topLevelState_.end(), 1);
    bool anyApplied = false;
    bool again = false, unchanged = true;
    // The captures of a match: an evaluation that does not match leaves them as they were, so one
    // empty set serves until a procedure applies with it.
    tFCArgumentValues arguments;
    bool argumentsTaken = false;
    do {
        again = false;
        unchanged = true;
        if (pointCodeOnly_ && table == pointTable_ && positions.IsUsedUp())
            break;
        for (size_t k = 0; k < topLevel_.size(); ++k) {
            tFCProcedure& p = *topLevel_[k];
            if (!(topLevelState_[k] & 1))
                continue;
            if (!p.AppliesTo(nullptr, table)) {
                topLevelState_[k] = 0;
                continue;
            }
            if (argumentsTaken) {
                arguments = tFCArgumentValues();
                argumentsTaken = false;
            }
            const int match = p.Condition()->Evaluate(context, positions, arguments);
            if (match == 2) {
                again = true;
                continue;
            }
            if (match != 0) {
                topLevelState_[k] = 0;
                unchanged = false;
                continue;
            }
            argumentsTaken = true;
            if (clone && !mapped && p.Kind() != fcpMap && tFCSeams::SetsIdentity() && tFCSeams::SetsIdentity()(p)) {
                if (!identitySeen) {
                    identitySeen = true;
                } else if (const long copy = WriteCopy(rs, tableID, recordID, working); copy > 0) {
                    // The working packet keeps the record's id: the code it has consumed is the
                    // record's.
                    key = lastCopy = copy;
                }
            }
            p.ApplyValues(table, key, current);
            if (p.Kind() == fcpMap) {
                // A map runs only before any other procedure applied, and re-arms them all: from
                // then on they are matched against the record it made.
                if (!anyApplied) {
                    tMacroCustomization customisation;
                    RunMapOver(p, context, *current, arguments, customisation);
                    if (context.Packet() != current) {
                        if (auto* made = dynamic_cast<tSurveyPacket*>(context.Packet())) {
                            current = made;
                            table = context.Table();
                            key = StoreMapped(table, *current);
                            mapped = true;
                            positions.Clear();
                        }
                    }
                    std::fill(topLevelState_.begin(), topLevelState_.end(), 1);
                }
                topLevelState_[k] = 2;
                unchanged = false;
                again = true;
                continue;
            }
            tMacroCustomization customisation;
            // The record as it was, kept only where what the procedure changed is written at once.
            std::unique_ptr<const tSurveyPacket> before(clone && !mapped ? new tSurveyPacket(*current) : nullptr);
            RunBodyOver(p, table, *current, arguments, customisation);
            RunSubprocedures(p, table, *current, positions);
            if (before && !tPacketUtility().Equals(before.get(), current, 1) && rs.SeekByHandle(key)) {
                rs.Edit();
                CopyIntoRecordSet(rs, tableID, pointTable_, *current, false);
                rs.Update();
            }
            topLevelState_[k] = 2;
            unchanged = false;
            anyApplied = true;
            if (pointCodeOnly_ && table == pointTable_ && positions.IsUsedUp())
                break;
        }
    } while (again && !unchanged);

    if (anyApplied) {
        LogUnconsumed(positions, table, key, *current);
        if (table == pointTable_)
            CheckCoordinates(table, key, *current);
    } else if (FCWarningEnabled(tFCWarnings::kUnprocessedEntity) && !mapped) {
        tTableQuery query;
        FCLogMessage(WithoutReturns(Message(55273, query.TableCaption(tableID),
                                            SummaryOf(tableID, recordID, row))));
    }
    if (mapped) {
        // What the procedures assigned to the new record goes to its row; the project's record,
        // to which no procedure applied, stays as it was.
        tPacketRS* target = RecordSetOf(table);
        if (anyApplied && key > 0 && table == pointTable_) {
            WriteGivenFields(key, *current);
        } else if (anyApplied && key > 0 && target->SeekByHandle(key)) {
            target->Edit();
            target->UpdateData(current, 0);
            target->Update();
        }
    } else if (anyApplied && !clone && !SameRecord(*row, working)) {
        // A record the procedures left as it was is not written again.
        rs.Edit();
        rs.UpdateData(&working, 0);
        rs.Update();
    }
    for (size_t k = 0; k < topLevel_.size(); ++k)
        if (topLevelState_[k] == 2)
            topLevel_[k]->FinishLineWork();
    return lastCopy > 0 ? lastCopy : recordID;
}

long tFCSelectionProcessor::WriteCopy(tPacketRS& rs, long tableID, long baseID, tSurveyPacket& working)
{
    // The copy is a new row of the record's table; the record set then stands on it, so what the
    // procedure does goes to the copy.
    rs.AddNew(0);
    CopyIntoRecordSet(rs, tableID, pointTable_, working, true);
    const long copy = rs.UpdateAndMoveLast();
    if (copy <= 0)
        return 0;
    if (tableID == pointTable_) {
        // The copy stands where the point stands: a reduced observation of no length joins them.
        tReducedObservationRS observation;
        observation.Open(nullptr, 3, 3, 512);
        observation.AddNew(0);
        tReducedObservationTbl& r = observation.RowData();
        r.FromPointID = static_cast<std::int32_t>(baseID);
        r.ToPointID = static_cast<std::int32_t>(copy);
        r.SourceReferenceID = static_cast<std::int32_t>(
            tSourceReference::NewSourceReference(FCText(kCopySourceText), stCAD, 1));
        r.Azimuth = std::numbers::pi / 2;
        r.ReducedDistance1 = 0;
        r.ReducedDistance2 = 0;
        r.Quality = 1;
        r.ObservationStatus = 0;
        r.ObservationUsage = 0;
        observation.UpdateAndMoveLast();
        observation.Close();
    }
    AppendToRunSelection(tRecordHandle(tableID, copy));
    tTableQuery query;
    FCLogMessage(WithoutReturns(Message(kCopyWrittenText, query.TableCaption(tableID),
                                        SummaryOf(tableID, baseID, &working))));
    return copy;
}

long tFCSelectionProcessor::StoreMapped(long tableID, tSurveyPacket& packet)
{
    // The new record is a row of its map table from the start, so that the line work of the
    // procedures that process it refers to its id; it joins the run's output. A point is written
    // as every point processing makes, through the run's point writer (with its coordinates).
    long made = 0;
    if (tableID == pointTable_) {
        made = tFCCoordination::WritePoint(packet);
        if (made > 0)
            WriteGivenFields(made, packet);
    } else {
        tPacketRS* target = RecordSetOf(tableID);
        target->AddNew(0);
        target->UpdateData(&packet, 0);
        made = target->UpdateAndMoveLast();
    }
    if (made <= 0)
        return 0;
    packet.SetField(0, static_cast<std::int32_t>(made));
    AppendToRunSelection(tRecordHandle(tableID, made));
    return made;
}

void tFCSelectionProcessor::WriteGivenFields(long pointID, const tSurveyPacket& packet)
{
    // The point writer may have found an equal point instead of making one: its row takes the
    // fields the map and the procedures gave a value, and keeps the others. Its position is the
    // writer's, computed from its coordinate rows.
    tPacketRS* target = RecordSetOf(pointTable_);
    const std::unique_ptr<tSurveyPacket> blank = BlankRecord(packet.Definition());
    if (!blank || !target->SeekByHandle(pointID))
        return;
    target->Edit();
    if (tSurveyPacket* row = target->RowPacket())
        for (int i = 1; i < packet.FieldCount() && i < row->FieldCount(); ++i) {
            const int type = static_cast<int>(packet.SurveyFieldType(i));
            if (type != 69 && type != 70 && type != 71 && !SameField(packet, *blank, i))
                row->SetFields(packet, i, i, 1, 1);
        }
    target->Update();
}

void tFCSelectionProcessor::RunSubprocedures(tFCProcedure& parent, long tableID, tSurveyPacket& packet,
                                             tFCMatchPositions& positions)
{
    // Each subprocedure runs at most once for the parent and the record: one whose conditions
    // consume no code text would otherwise match in every pass without end.
    std::fill(subState_.begin(), subState_.end(), 1);
    tFCRecord context(tableID, &packet);
    bool ranAny = false;
    do {
        ranAny = false;
        if (subPointCodeOnly_ && tableID == pointTable_ && positions.IsUsedUp())
            break;
        for (size_t k = 0; k < subprocedures_.size(); ++k) {
            if (subState_[k] != 1)
                continue;
            tFCProcedure& s = *subprocedures_[k];
            if (!s.AppliesTo(&parent, tableID)) {
                subState_[k] = 0;
                continue;
            }
            tFCArgumentValues arguments;
            const int match = s.Condition()->Evaluate(context, positions, arguments);
            if (match == 0) {
                tMacroCustomization none;
                if (s.CompiledBody())
                    RunSubprocedureOver(s, parent, tableID, packet, arguments, none);
                else
                    RunBodyOver(parent, tableID, packet, arguments, none);
                subState_[k] = 2;
                ranAny = true;
            } else if (match == 1) {
                subState_[k] = 0;
            }
        }
    } while (ranAny);
}

void tFCSelectionProcessor::LogUnconsumed(const tFCMatchPositions& positions, long tableID, long recordID,
                                          tSurveyPacket& packet)
{
    tString caption, summary, tail;
    bool described = false;
    for (int i = 0; i < positions.Count(); ++i) {
        const tFCMatchPositions::Entry e = positions.At(i);
        if (e.position == tFCMatchPositions::kUsedUp)
            continue;
        // The record is described once, and only when something of it is left to report.
        if (!described) {
            tTableQuery query;
            caption = query.TableCaption(tableID);
            summary = WithoutReturns(SummaryOf(tableID, recordID, &packet));
            tail = FCText(55274);
            described = true;
        }
        std::string text = std::string(static_cast<const char*>(caption)) + " : " +
                           static_cast<const char*>(summary);
        if (e.table == tableID && e.record == recordID) {
            tString field;
            packet.GetField(e.field, field);
            // The marker stands under the first character left, counted in characters.
            text += std::string("\n") + static_cast<const char*>(field) + "\n" +
                    std::string(static_cast<size_t>(e.position), ' ') + "^";
        }
        text += std::string("\n  ") + static_cast<const char*>(tail);
        FCLogMessage(tString(text.c_str()));
    }
}

tString tFCSelectionProcessor::SummaryOf(long tableID, long recordID, tSurveyPacket* packet)
{
    if (!summaries_)
        summaries_ = std::make_unique<tPacketUtility>();
    return summaries_->Summary(tRecordHandle(tableID, recordID), packet);
}

void tFCSelectionProcessor::CheckCoordinates(long tableID, long recordID, tSurveyPacket& packet)
{
    const auto has = [&packet](int type) {
        int index = -1;
        double v = 0;
        return tPacketUtility::FindFieldOfType(&packet, type, index) && index >= 0 &&
               packet.GetField(index, v) == tPacketBase::rsSuccess && v != tFCCondition::kNull;
    };
    if (has(sftEasting) && has(sftNorthing))
        return;
    tTableQuery query;
    FCLogMessage(WithoutReturns(Message(55275, query.TableCaption(tableID),
                                        SummaryOf(tableID, recordID, &packet))));
}
