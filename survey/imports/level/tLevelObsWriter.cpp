/*
 * Holds the set-ups read from a level file and writes the ticked parts of them as level runs. The
 * reader fills tLevelObsWriter, the review edits the observations, and WriteAll passes the set-ups
 * in file order to one tLevelRunWriter, whose running sums carry height and distances from set-up
 * to set-up. Everything is written in one transaction, and a COM error undoes the import as a
 * whole. ReverseLevelRun stands apart and turns round a run already stored.
 */
#include "survey/imports/level/tLevelObsWriter.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tImportWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "platform/ado/Ado.h"
#include "platform/com/ComBase.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace level_writer {

using level_import::IsNull;
using level_import::kNull;

constexpr unsigned kWriteFailed = 55122;  // %1 the database's message

// Null must be tested, not added: the null value plus its own negative would be 0, a believable
// height. One unknown reading thus keeps the whole sum unknown.
double Sum(double a, double b) { return IsNull(a) || IsNull(b) ? kNull : a + b; }
double Negated(double a) { return IsNull(a) ? kNull : -a; }

void CopyText(char* destination, const tString& text)
{
    // The destination must hold 256 bytes; longer text is cut to 255 and a terminator.
    std::snprintf(destination, 256, "%s", text.GetString());
}

std::string Reason(const _com_error& e)
{
    const char* description = static_cast<const char*>(e.Description());
    // Falls back on the general message of the error code when the provider gives no description.
    return description && *description ? std::string(description) : std::string(e.ErrorMessage());
}

tTableQuery* Query()
{
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    if (!client) client = tDesktop::Client();
    return client ? client->TableQuery() : nullptr;
}

} // namespace level_writer

// ---- set-ups

bool tLevelSetup::AddObservation(std::unique_ptr<tLevelObs> obs)
{
    // Takes the observation over in any case: a refused second backsight or foresight is destroyed
    // on return. Further observations of the other sides are accepted without limit.
    if (obs->side == lsBacksight) {
        if (backsight_) return false;
        backsight_ = obs.get();
    } else if (obs->side == lsForesight) {
        if (foresight_) return false;
        foresight_ = obs.get();
    }
    // A set-up holds a backsight and a foresight at least.
    if (obs_.empty()) obs_.reserve(2);
    obs_.push_back(std::move(obs));
    return true;
}

void tLevelSetup::DropLastObservation()
{
    if (obs_.empty()) return;
    tLevelObs* last = obs_.back().get();
    // These pointers refer to objects owned by obs_, so they are cleared before the object goes.
    // The set-up can then take a new sight of that side.
    if (last == backsight_) backsight_ = nullptr;
    if (last == foresight_) foresight_ = nullptr;
    obs_.pop_back();
}

void tLevelSetup::Write(tLevelRunWriter& w)
{
    using level_writer::Sum;
    // A set-up lacking either sight is passed over and adds nothing to the sums.
    if (!backsight_ || !foresight_) return;
    // A ticked backsight makes its point the new start and restarts count and sums, so later runs
    // are measured from there. Start elevation and quality are replaced only while none has been
    // stored for this run.
    if (backsight_->use == 1) {
        w.runActive = 1;
        w.fromName = backsight_->name;
        w.fromDescription = backsight_->description;
        if (!w.startWritten) {
            w.startElevation = backsight_->elevation;
            w.startQuality = backsight_->quality;
        }
        w.setupCount = 1;
        w.heightSum = 0.0;
        w.backsightDistanceSum = 0.0;
        w.foresightDistanceSum = 0.0;
    }
    // The order matters: the backsight is added first, ticked sights are written from that
    // instrument height, and the foresight is subtracted last. With readings 1.5 and 0.8 a ticked
    // foresight is written as 0.7 and the sum becomes 0.7; a next set-up of 1.1 and 1.0 gives 0.8
    // with a count of 2. Subtracting earlier would take the foresight off twice.
    w.heightSum = Sum(w.heightSum, backsight_->reading);
    w.backsightDistanceSum = Sum(w.backsightDistanceSum, backsight_->distance);
    for (const auto& o : obs_)
        if (o->use == 1 && o->side != lsBacksight) w.WriteRun(*o);
    w.heightSum = Sum(w.heightSum, level_writer::Negated(foresight_->reading));
    w.foresightDistanceSum = Sum(w.foresightDistanceSum, foresight_->distance);
    w.setupCount += 1;
}

// ---- the observation writer

tLevelObsWriter::tLevelObsWriter(tImportReporter* reporter, tSelectionSet* selectionSet)
    : importReporter_(reporter), selectionSet_(selectionSet)
{
}

tLevelObsWriter::~tLevelObsWriter()
{
    setups_.clear();
    report_.End();
}

void tLevelObsWriter::NewSetup()
{
    // An empty set-up is reused, so repeated calls leave no gaps in the list.
    if (current_ && current_->Empty()) return;
    setups_.push_back(std::make_unique<tLevelSetup>());
    current_ = setups_.back().get();
}

void tLevelObsWriter::StartRun(double elevation)
{
    NewSetup();
    // The elevation waits for the next observation, which also becomes the run's first; a second
    // call before then replaces it.
    runPending_ = 1;
    runElevation_ = elevation;
}

bool tLevelObsWriter::AddObservation(const tLevelFileRecord& record)
{
    auto obs = std::make_unique<tLevelObs>(record);
    if (runPending_) {
        obs->elevation = runElevation_;
        obs->startsRun = 1;
        runPending_ = 0;
    }
    if (!current_) NewSetup();
    return current_->AddObservation(std::move(obs));
}

void tLevelObsWriter::DropLastObservation()
{
    if (current_) current_->DropLastObservation();
}

int tLevelObsWriter::WriteAll()
{
    tAccessContext* context = tAccessContext::Current();
    ado::Connection* connection = context ? context->Connection().get() : nullptr;
    // The selection set is not part of the database transaction, so its size is noted for
    // restoring it by hand.
    const std::uint32_t setBefore = selectionSet_ ? selectionSet_->Count() : 0;
    long level = 0;
    try {
        if (connection) level = connection->BeginTrans();
        {
            tLevelRunWriter runs(&report_, selectionSet_);
            runs.beforeLevelRun = beforeLevelRun;
            bool opened = false;
            for (const auto& setup : setups_) {
                if (setup->Backsight() && setup->Backsight()->startsRun == 1) {
                    // The constructor has already opened a writer; before the first run it is
                    // simply replaced, not finished.
                    if (opened) runs.CloseRun();
                    opened = true;
                    runs.OpenRun();
                }
                setup->Write(runs);
            }
            runs.CloseRun();
        }
        if (connection) connection->CommitTrans();
        return 0;
    } catch (const _com_error& e) {
        // Rolls back this transaction and any still nested in it, but leaves outer ones open. A
        // level of 0 means that none was begun here.
        if (connection && level)
            while (connection->TransactionLevel() >= level) connection->RollbackTrans();
        if (selectionSet_)
            while (selectionSet_->Count() > setBefore) selectionSet_->RemoveAt(selectionSet_->Count() - 1);
        if (importReporter_)
            importReporter_->Error(tString(LoadStr(level_writer::kWriteFailed)).Replace("%1", level_writer::Reason(e).c_str()).str());
        return 2;
    }
}

// ---- the run writer

tLevelRunWriter::tLevelRunWriter(tLevelReporter* report, tSelectionSet* selectionSet)
    : report_(report), selectionSet_(selectionSet)
{
    OpenRun();
}

// A writer still open here, as after an error, is dropped without Finish.
tLevelRunWriter::~tLevelRunWriter() { importWriter_.reset(); }

void tLevelRunWriter::OpenRun()
{
    importWriter_.reset();
    importWriter_ = std::make_unique<tImportWriter>(1, selectionSet_);
    runActive = 0;
    startWritten = 0;
    startElevation = level_import::kNull;
    startQuality = 4;
    setupCount = 1;
    // Null sums mark that no start point exists yet; the first ticked backsight sets them to 0.
    heightSum = foresightDistanceSum = backsightDistanceSum = level_import::kNull;
}

void tLevelRunWriter::CloseRun()
{
    if (!importWriter_) return;
    // The writer is moved out before Finish, so a second CloseRun does nothing and WriteRun
    // refuses until OpenRun is called.
    std::unique_ptr<tImportWriter> writer = std::move(importWriter_);
    writer->Finish();
}

bool tLevelRunWriter::WriteRun(const tLevelObs& obs)
{
    using level_import::IsNull;
    using level_writer::CopyText;
    if (!runActive || !importWriter_) return false;
    // A run back to its own start point is not written; names are compared without regard to case.
    if (CaseInsensitiveCompare(obs.name.GetString(), fromName.GetString()) == 0) return false;
    tImportWriter& w = *importWriter_;

    tZorPointTbl from{};
    w.Initialise(from);
    CopyText(from.Name, fromName);
    CopyText(from.Description, fromDescription);
    // The start elevation is stored once per opened run, with the first level run that gets this
    // far.
    if (!startWritten) {
        tNECoordinateTbl coordinate{};
        w.Initialise(coordinate);
        coordinate.Elevation = startElevation;
        coordinate.ElevationQuality = startQuality;
        // Failures are raised as COM errors rather than returned, so that WriteAll undoes the runs
        // already written as well.
        if (!w.FindOrCreate(coordinate, from))
            _com_issue_error(ado::AdoResult(ado::adErrUpdateFailed), "The start point's elevation was not stored", "level");
        startWritten = 1;
    }

    // The callback gets the number of runs written so far, 0 before the first.
    if (beforeLevelRun) beforeLevelRun(written);
    tLevelRunTbl run{};
    w.Initialise(run);
    // heightSum already includes this set-up's backsight, so subtracting the reading gives the
    // height difference from the start point.
    run.DeltaElevation = level_writer::Sum(heightSum, level_writer::Negated(obs.reading));
    run.NumberOfTurns = setupCount;
    // Distances are filled in together or not at all. With backsights of 30 and 25, an earlier
    // foresight of 28 and this sight at 26, the run gets 109 in total, 54 forward and 55 back.
    if (!IsNull(foresightDistanceSum) && !IsNull(backsightDistanceSum) && !IsNull(obs.distance)) {
        run.Distance = foresightDistanceSum + backsightDistanceSum + obs.distance;
        run.ForesightDistance = foresightDistanceSum + obs.distance;
        run.BacksightDistance = backsightDistanceSum;
    }
    tZorPointTbl to{};
    w.Initialise(to);
    CopyText(to.Name, obs.name);
    CopyText(to.Description, obs.description);
    if (!w.FindOrCreate(run, from, to))
        _com_issue_error(ado::AdoResult(ado::adErrUpdateFailed), "The level run was not stored", "level");
    ++written;
    if (report_) report_->AddLevelRun(w.fLevelRunID, fromName, obs.name, run.DeltaElevation);

    // A stake-out difference needs both a design and a carried elevation: 100.5 against 100.3
    // stores 0.2, positive when the point lies below its design.
    if (!IsNull(obs.designElevation) && !IsNull(obs.elevation)) {
        tStakeOutPointTbl stake{};
        w.Initialise(stake);
        stake.DeltaElevation = obs.designElevation - obs.elevation;
        stake.StakeOutDeltaElevation2 = stake.DeltaElevation;
        stake.LinkType = 0;
        stake.LinkID = static_cast<std::int32_t>(w.fPointID);
        stake.StakeOutCode = 19;
        if (!w.FindOrCreate(stake, to))
            _com_issue_error(ado::AdoResult(ado::adErrUpdateFailed), "The stake-out difference was not stored", "level");
    }
    return true;
}

// ---- reversing a stored level run

void ReverseLevelRun(tRecordHandle handle)
{
    if (handle.TableType() != ttLevelRun) return;
    tTableQuery* query = level_writer::Query();
    tLevelRunTbl row{};
    // Ends quietly if no client is available or the row cannot be read.
    if (!query || !query->RowData(ttLevelRun, handle.recordID, &row)) return;
    char sql[128];
    std::snprintf(sql, sizeof sql, "SELECT * FROM [Level Run] WHERE [Level Run].LevelRunID = %i",
                  static_cast<int>(handle.recordID));
    tLevelRunRS runs;
    runs.Open(sql, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdText);
    if (runs.GetMatch()) {
        runs.Edit();
        tLevelRunTbl& r = runs.RowData();
        // Swapping the ends changes the sign too: 0.7 from A to B becomes -0.7 from B to A. An
        // unknown difference stays null.
        std::swap(r.FromPointID, r.ToPointID);
        r.DeltaElevation = level_writer::Negated(r.DeltaElevation);
        runs.Update();
    }
    runs.Close();
}
