/*
 * Takes a baseline processing run from the choice of baselines to its end. StartProcessing makes
 * or reuses the one session held in tFerrixLibraryState, and BuildRun picks pairs from the
 * selection or the whole project, stores the run's rows, hands the baselines to the engine and
 * starts it. The engine works on after that call, so the closing functions check whether it is
 * still active and stop it before the session and the engine's own session are freed. Replaceable
 * hooks supply the clock, the host window and the timeline call.
 */
#include "baseline/shell/procsess.h"

#include "baseline-engine/crauto/blpcntl.h"
#include "baseline-engine/interface/ferrixctl.h"
#include "baseline-engine/interface/ferrixdir.h"
#include "baseline-engine/interface/ferrixrun.h"
#include "baseline-engine/interface/ferrixsession.h"
#include "baseline/readers/tGPSFlagColumns.h"
#include "baseline/results/tProcessingQueries.h"
#include "baseline/readers/tGPSWeekTime.h"
#include "platform/com/ComBase.h"
#include "baseline/results/tFerrixQueryRS.h"
#include "baseline/results/tResultSupport.h"
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/shell/tProcessingDialog.h"
#include "baseline/shell/tProcessingLog.h"
#include "baseline/styles/tFerrixStyleLibrary.h"
#include "framework/app/tDesktop.h"
#include "framework/app/tProgressBar.h"
#include "engine/access/tRecordWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tTableRS.h"
#include "engine/db/tTableRSCache.h"
#include "platform/win/WaitCursor.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/mfc/Wnd.h"
#include "platform/win/Messages.h"
#include "platform/win/WinBase.h"

#include <dlfcn.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <map>
#include <optional>
#include <string>

namespace procsess_impl {

// The hook is a static inside a function, so it is constructed on first use, whatever the order in
// which other static objects are set up.
tProcessingSession::tLocalClock& LocalClock()
{
    static tProcessingSession::tLocalClock clock;
    return clock;
}

HWND& HostWindowOverride()
{
    static HWND window = nullptr;
    return window;
}

// A clock that has been set replaces the system's. Otherwise localtime_r fills a local structure,
// so no buffer is shared with other threads.
std::tm Now()
{
    if (LocalClock()) return LocalClock()();
    const std::time_t t = std::time(nullptr);
    std::tm out{};
    localtime_r(&t, &out);
    return out;
}

// Splits a count of seconds into weeks and the rest: 700000 gives week 1 and 95200 seconds. A
// negative value, or one of 1e300 and above, gives a zero time. The week is kept in 16 bits, which
// holds up to 32767.
GpsTime FromSeconds(double seconds)
{
    GpsTime t{};
    if (seconds >= 1e300 || seconds < 0) return t;
    const double week = static_cast<double>(static_cast<long long>(seconds / 604800.0));
    t.week = static_cast<std::int16_t>(week);
    t.seconds = seconds - week * 604800.0;
    return t;
}

// Copies the text into a field of the engine's records, cut at a character boundary so that it
// fits with its NUL.
void CopyName(char* field, std::size_t size, const char* text)
{
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so the cut moves back until it stands
    // before a first byte. Four bytes made of "ab" and a two-byte character, put into a field of
    // 4, are first cut at 3, inside the character, and end as "ab". The size must be at least 1.
    std::size_t n = std::strlen(text);
    if (n >= size) {
        n = size - 1;
        while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    }
    std::memcpy(field, text, n);
    field[n] = '\0';
}

// bound says that the lookup has been tried, not that it succeeded. A library or function that
// cannot be found is therefore looked for once, and updateSelectSet stays null.
struct tTimelineBinding {
    tProcessingSession::tTimelineResolver resolver;
    bool bound = false;
    int (*updateSelectSet)(tSelectionSet*) = nullptr;
};

tTimelineBinding& Timeline()
{
    static tTimelineBinding binding;
    return binding;
}

// dladdr tells which loaded file contains this very function, so the answer is the folder of that
// file and not the working directory. A path without a slash gives ".".
std::string OwnFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) && info.dli_fname) {
        const std::string path = info.dli_fname;
        const auto slash = path.rfind('/');
        if (slash != std::string::npos) return path.substr(0, slash);
    }
    return ".";
}

// The timeline library's "add the selected occupations and their pairs" call, when that library
// exports it: nonzero when it added anything.
int TimelineUpdateSelectSet(tSelectionSet& selection)
{
    tTimelineBinding& b = Timeline();
    if (!b.bound) {
        b.bound = true;
        // A resolver that was set takes the place of the library, which is then not opened at all.
        tProcessingSession::tTimelineResolver find = b.resolver;
        if (!find) {
            // The desktop has the library open already when it offers the timeline; opening it
            // again only takes another reference, which stays for the program's life.
            void* handle = dlopen((OwnFolder() + "/libombrel.so").c_str(), RTLD_NOW | RTLD_LOCAL);
            if (handle) find = [handle](const char* name) { return dlsym(handle, name); };
        }
        // The cast fixes the signature of the function found by name, and neither compiler nor
        // loader checks it, so it has to match the exported one.
        if (find) b.updateSelectSet = reinterpret_cast<int (*)(tSelectionSet*)>(find("TimelineUpdateSelectSet"));
    }
    return b.updateSelectSet ? b.updateSelectSet(&selection) : 0;
}

// The full path of a source reference's file, or empty when there is none. The Url is read
// whole: the row structure keeps 255 bytes of it, and a longer path cut there names another file.
tString SourcePath(long sourceID)
{
    if (sourceID <= 0) return tString();
    tSourceReference source(sourceID);
    tString path = source.FullPath();
    if (path.IsEmpty()) return path;
    tSourceReferenceRS rs;
    // From here on path is the fallback: when there is no database or no row, it is returned as
    // FullPath gave it.
    KodrinDatabase* database = rs.Database();
    if (!database) return path;
    KodrinRecordset url = database->OpenRecordset(
        tString("SELECT Url FROM SourceReference WHERE ExternalFileReferenceID = " + std::to_string(sourceID)), 3, 1, 1);
    if (url.IsEmpty()) return path;
    url.MoveFirst();
    if (!url.GetEOF()) path = tSourceReference::URLToPath(url.GetStringField(0));
    url.Close();
    return path;
}

// The number of rows of a project table.
long CountRows(const char* table)
{
    // The record set is never opened; it only gives access to the project's database. The table
    // name goes into the statement as it is, so a name with spaces has to come in brackets.
    // Without a database the count is 0.
    tPointObsPairRS rs;
    KodrinDatabase* database = rs.Database();
    if (!database) return 0;
    KodrinRecordset count = database->OpenRecordset(tString(std::string("SELECT count(*) FROM ") + table), 3, 1, 1);
    long n = 0;
    count.MoveFirst();
    if (!count.GetEOF()) n = count.GetLongField(0);
    count.Close();
    return n;
}

}  // namespace procsess_impl

// Makes a copy that outlives the engine's own solution. The record and its rows are two blocks
// from malloc, later given to ferrix_FreeSolution, so the allocation here has to stay in step with
// how that function frees them.
tSolutionCopy::tSolutionCopy(const FerrixSolution& solution)
{
    record = static_cast<FerrixSolution*>(std::malloc(sizeof(FerrixSolution)));
    *record = solution;
    // The assignment has also copied the engine's pointer. Clearing it keeps this copy from
    // pointing at, and later freeing, the engine's rows.
    record->rows = nullptr;
    if (solution.rowCount > 0 && solution.rows) {
        const std::size_t bytes = sizeof(FerrixSolutionRow) * static_cast<std::size_t>(solution.rowCount);
        record->rows = static_cast<FerrixSolutionRow*>(std::malloc(bytes));
        std::memcpy(record->rows, solution.rows, bytes);
    } else {
        // Without rows the count is set to 0, so that count and pointer agree for whoever loops
        // over them.
        record->rowCount = 0;
    }
}

tSolutionCopy::tSolutionCopy(const tSolutionCopy& o)
{
    if (o.record) *this = tSolutionCopy(*o.record);
}

tSolutionCopy& tSolutionCopy::operator=(const tSolutionCopy& o)
{
    // Without this check, assigning an object to itself would free the record before it is copied.
    if (this == &o) return *this;
    ferrix_FreeSolution(record);
    record = nullptr;
    if (o.record) {
        tSolutionCopy copy(*o.record);
        record = copy.record;
        // The local copy gives up its record, or its destructor would free what this object now
        // owns.
        copy.record = nullptr;
    }
    return *this;
}

tSolutionCopy::~tSolutionCopy() { ferrix_FreeSolution(record); }

void tProcessingSession::SetLocalClock(tLocalClock clock) { procsess_impl::LocalClock() = std::move(clock); }

void tProcessingSession::SetHostWindow(WindowObject* window) { procsess_impl::HostWindowOverride() = window; }

void tProcessingSession::SetTimelineResolver(tTimelineResolver resolver)
{
    // Replacing the whole binding also forgets the function found earlier and the fact that it was
    // looked for, so the next use asks the new resolver.
    procsess_impl::Timeline() = procsess_impl::tTimelineBinding{};
    procsess_impl::Timeline().resolver = std::move(resolver);
}

// Returned by reference so that a caller can set it. BuildRun calls it after each progress step
// unless it is empty.
std::function<void(tProgressBar&)>& tProcessingSession::BuildProgressWatch()
{
    static std::function<void(tProgressBar&)> watch;
    return watch;
}

// A window set through SetHostWindow wins over the application's main window. The answer is null
// when there is neither.
WindowObject* tProcessingSession::HostWindow()
{
    if (HWND window = procsess_impl::HostWindowOverride()) return window;
    CWnd* main = AfxGetMainWnd();
    return main ? main->GetSafeHwnd() : nullptr;
}

tProcessingSession::tProcessingSession(tNamedControls controls) : style(std::move(controls))
{
    const tProcessingDisplayOptions options = ReadDisplayOptions();
    displayDialogOnStartup = options.displayDialogOnStartup;
    alertOnCompletion = options.alertOnCompletion;
    // The session owns the dialog and the log through plain pointers and deletes both in its
    // destructor.
    dialog = new tProcessingDialog(this);
    dialog->SelfDestruct(0);
    log = new tProcessingLog;
    state = kStateIdle;
    recordWriter = std::make_unique<tRecordWriter>(0);
    tTableQuery query;
    pointTableID = query.PointTableID();
}

tProcessingSession::~tProcessingSession()
{
    // The window is destroyed while its C++ object still exists to take the messages this causes.
    // The pointers are then cleared, since other methods test them before use.
    if (dialog && dialog->GetSafeHwnd()) dialog->DestroyWindow();
    delete dialog;
    dialog = nullptr;
    delete log;
    log = nullptr;
    journal.clear();
}

// Adds the pair to the baselines and answers whether it did. A pair with ObservationStatus 1 is
// passed over silently, one with too long a path with an entry in the log. row.values holds the
// pair id, then the start and stop at the first occupation and at the second.
bool tProcessingSession::AddStaticEntry(const tStaticBaselineRow& row, const tPointObsPairTbl& pair)
{
    if (pair.ObservationStatus == 1) return false;
    tBaselineEntry entry;
    entry.pairID = static_cast<std::int32_t>(row.values[0]);
    const tString fileA = procsess_impl::SourcePath(row.ints[2]);
    const tString fileB = procsess_impl::SourcePath(row.ints[3]);
    if (fileA.GetLength() > kMaxPath || fileB.GetLength() > kMaxPath) {
        // The engine's record holds 255 bytes of a path: a longer one would name another file.
        if (log) log->AddError(tString(LoadStr(58300)), entry.pairID);
        return false;
    }
    std::strncpy(entry.fileA, fileA.GetString(), sizeof entry.fileA - 1);
    std::strncpy(entry.fileB, fileB.GetString(), sizeof entry.fileB - 1);
    entry.valueA = row.ints[0];
    entry.valueB = row.ints[1];
    // The baseline covers only the time both occupations share, from the later start to the
    // earlier stop: 100.5 to 200.5 and 150.25 to 250.25 give 150.25 to 200.5.
    entry.start = procsess_impl::FromSeconds(std::max(row.values[1], row.values[3]));
    entry.end = procsess_impl::FromSeconds(std::min(row.values[2], row.values[4]));
    const int first = row.ints[4], second = row.ints[5];
    // Kind 4 at the second occupation is looked at first, so (3, 4) gives type 4, while (1, 3)
    // gives 3 and (1, 2) gives 1. The type decides later which entries BuildRun passes on as
    // static baselines.
    entry.type = second == 4 ? 4 : (first == 3 || second == 3) ? 3 : 1;
    entry.occupationA = pair.PtObsID1;
    entry.occupationB = pair.PtObsID2;
    entry.lock = pair.fUserReversed ? 1 : 0;
    entry.stored = 0;
    baselines.Add(entry);
    return true;
}

// Gives the engine the chains that start at one occupation: for each pair the base file, the rover
// file and the stored initialization vectors. It also marks the kinds it met in the controls. The
// engine session is taken from the library state, so BuildRun has to store it there first. With
// wholeProject set, pairs that already have a vector are left out.
void tProcessingSession::AddKinematicChains(long pointObservationID, bool wholeProject, unsigned char controls[512])
{
    FerrixSession* engine = tFerrixLibraryState::Get().engineSession;
    tKinematicRadialSurveyRS radial;
    radial.OpenFor(static_cast<std::int32_t>(pointObservationID), 3, 4);
    radial.MoveFirst();
    if (radial.IsEOF()) {
        radial.Close();
        return;
    }
    // Over a whole project most of the work can be spared: unless this occupation has a pair that
    // is neither of status 1 nor already solved, it is left here. A pair counts at its second
    // occupation only when the user reversed it.
    if (wholeProject) {
        tPointObsPairRS open;
        const _variant_t values[3] = {_variant_t(pointObservationID), _variant_t(pointObservationID), _variant_t(1L)};
        open.OpenWithValues("SELECT * FROM [Point Obs Pair] WHERE (([PtObsID1]=? OR ([PtObsID2]=? AND "
                            "[Point Obs Pair].[fUserReversed] <> 0)) AND [ObservationStatus]<>? AND [VectorID]=0)",
                            3, values);
        open.MoveFirst();
        const bool any = !open.IsEOF();
        open.Close();
        if (!any) {
            radial.Close();
            return;
        }
    }
    // Read before the loop, because the loop itself adds entries. When the selection has already
    // listed a kinematic baseline here, only pairs in the list go to the engine and no new ones
    // are added.
    const bool hadChain = !wholeProject && baselines.HasKinematicBaselineAt(static_cast<std::int32_t>(pointObservationID));
    std::vector<tKinematicRadialSurveyRow> rows;
    // The rows are copied out and the query is closed before the loop below opens further record
    // sets for each of them.
    for (; !radial.IsEOF(); radial.MoveNext()) rows.push_back(radial.RowData());
    radial.Close();

    tPointObsPairRS pairs;
    pairs.Open(nullptr, 3, 3, 512);
    for (const tKinematicRadialSurveyRow& r : rows) {
        if (pairs.SeekByHandle(r.pairID) != 1) continue;
        const tPointObsPairTbl pair = pairs.RowData();
        if (pair.ObservationStatus == 1) continue;
        if (wholeProject && pair.VectorID != 0) continue;
        tBaselineEntry entry;
        bool fresh = true;
        if (hadChain) {
            const int index = baselines.FindByPairID(r.pairID);
            if (index < 0) continue;
            entry = baselines[index];
            fresh = false;
        } else {
            // A new entry is made only if the second occupation does not pass this test and
            // belongs to a segment. A missing occupation or a SegmentID of 0 drops the pair.
            if (OccupationIsKinematicWithPoint(pair.PtObsID2)) continue;
            tPointObsRS second;
            second.OpenByHandle(pair.PtObsID2);
            second.MoveFirst();
            const bool segment = !second.IsEOF() && second.RowData().SegmentID != 0;
            second.Close();
            if (!segment) continue;
            const tString fileA = procsess_impl::SourcePath(r.baseSourceReference);
            const tString fileB = procsess_impl::SourcePath(r.roverSourceReference);
            if (fileA.GetLength() > kMaxPath || fileB.GetLength() > kMaxPath) {
                if (log) log->AddError(tString(LoadStr(58300)), r.pairID);
                continue;
            }
            entry.pairID = r.pairID;
            std::strncpy(entry.fileA, fileA.GetString(), sizeof entry.fileA - 1);
            std::strncpy(entry.fileB, fileB.GetString(), sizeof entry.fileB - 1);
            entry.valueA = r.baseFileID;
            entry.valueB = r.roverFileID;
            entry.occupationA = pair.PtObsID1;
            entry.occupationB = pair.PtObsID2;
            entry.lock = pair.fUserReversed ? 1 : 0;
            // Reversing a pair exchanges the roles of its ends, so the type then comes from the
            // kind of the base.
            entry.type = pair.fUserReversed ? r.baseKind : r.roverKind;
            entry.stored = 0;
        }
        // An entry taken from the list is already there, and adding it again would list the pair
        // twice.
        if (fresh) baselines.Add(entry);
        // The bits are only ever added, so a run with both kinds ends with 0x07. They have to be
        // set before BuildRun hands the block to ferrix_SetControls.
        if (entry.type == 3)
            controls[80] |= 0x01;
        else
            controls[80] |= 0x06;
        // The rover's call names its base file, so the base is added first. A reversed chain only
        // exchanges the files in these calls; the entry keeps its own A and B.
        if (!r.chainReversed) {
            ferrix_SessionAddKinematicBase(engine, entry.fileA, entry.valueA);
            ferrix_SessionAddKinematicRover(engine, entry.fileA, entry.fileB, entry.valueB);
        } else {
            ferrix_SessionAddKinematicBase(engine, entry.fileB, entry.valueB);
            ferrix_SessionAddKinematicRover(engine, entry.fileB, entry.fileA, entry.valueA);
        }
        // A vector may be stored in either direction. The second pass asks for those from the
        // second occupation to the first and turns them round: the names change places and 1.5,
        // -2.5, 3.25 becomes -1.5, 2.5, -3.25. The engine thus gets each one in the direction of
        // the pair.
        for (const bool exchanged : {false, true}) {
            tKinematicVectorInitRS init;
            init.OpenFor(r.pairID, exchanged ? pair.PtObsID2 : pair.PtObsID1, exchanged ? pair.PtObsID1 : pair.PtObsID2);
            for (init.MoveFirst(); !init.IsEOF(); init.MoveNext()) {
                const tKinematicVectorInitRow& v = init.RowData();
                FerrixInitVectorRequest request{};
                request.kind = 1;
                procsess_impl::CopyName(request.points.from, sizeof request.points.from, exchanged ? v.toName : v.fromName);
                procsess_impl::CopyName(request.points.to, sizeof request.points.to, exchanged ? v.fromName : v.toName);
                for (int i = 0; i < 3; ++i) request.vector[i] = exchanged ? -v.components[i] : v.components[i];
                ferrix_SessionAddKinematicInitVector(engine, &request);
            }
            init.Close();
        }
    }
    pairs.Close();
}

// Answers 1 once the engine has started and 0 when there is nothing to process or the engine is
// busy. The engine session exists in either case, and after a 0 StartProcessing leaves it to
// CloseSession to free it.
int tProcessingSession::BuildRun(FerrixSession** engineSession)
{
    KodrinClient* client = tFerrixSubSystem::Client();
    tUndoManager* undo = client ? client->TheUndoManager() : nullptr;
    // The undo action is still open when this function returns, because the run goes on after it.
    // actionOpen_ remembers that it has to be ended.
    if (undo) {
        undo->BeginAction(ActionUndoable, tString(LoadStr(5114)), 0);
        actionOpen_ = true;
    }
    FerrixSession* engine = ferrix_CreateSession();
    *engineSession = engine;
    tFerrixLibraryState::Get().engineSession = engine;
    // This is a copy, so the changes made during the build do not reach the style. controls views
    // the same 512 bytes, so what is written through it is what the engine receives.
    auto_control_t controlBlock = style.GetControls();
    auto* controls = reinterpret_cast<unsigned char*>(&controlBlock);
    static_assert(sizeof(auto_control_t) == 512);

    // The wait cursor while the baselines are chosen; gone before anything is asked or shown.
    std::optional<win::WaitCursorScope> waiting;
    waiting.emplace();
    baselines.Entries().clear();
    const std::tm now = procsess_impl::Now();
    char name[80] = {};
    std::strftime(name, sizeof name, "%Y-%m-%d_%H%M_", &now);
    ferrix_SessionSetName(engine, name);
    ferrix_SetDirectory(3, tOSDirectory::CurrentProjectSubDir(tString("Baseline Processing")).GetString());

    tSelectionSet selection;
    // The work is done on a copy, so what the timeline and the first pass add does not change the
    // user's own selection.
    if (client && client->TheSelectionSet()) selection = *client->TheSelectionSet();
    const int timeline = tDesktop::TimelineAllowed() ? procsess_impl::TimelineUpdateSelectSet(selection) : 0;
    // Settled after the timeline call, so anything it added counts as a selection. An empty one
    // stands for the whole project.
    const bool selected = !selection.IsEmpty();

    // The stored query's rows by pair.
    std::map<std::int32_t, tStaticBaselineRow> statics;
    {
        // The query runs once and its rows are kept by pair id, so that a selected pair can be
        // looked up. Should a pair come twice, emplace keeps its first row.
        tStaticBaselineRS query;
        query.OpenQuery(nullptr, 0, nullptr);
        for (query.MoveFirst(); !query.IsEOF(); query.MoveNext())
            statics.emplace(static_cast<std::int32_t>(query.RowData().values[0]), query.RowData());
        query.Close();
    }
    // The build's progress: one step per handle and pass over a selection, else one per pair and
    // per point observation of the project.
    const long total = selected ? 2L * selection.GetSize()
                                : procsess_impl::CountRows("[Point Obs Pair]") + procsess_impl::CountRows("[Point Obs]");
    // The title is a text of this library's own: 1122, first on the shared resource chain, is the
    // desktop's text for opening a project.
    tProgressBar progress(tString(LoadStr(59244)), total, tDuration(-1.0), 0, tString(LoadStr(1011)));
    progress.ShowProgress();
    long done = 0;
    const auto step = [&](long count) {
        done = count;
        // The first pass can add handles after the total was fixed, so the count is capped. Three
        // selected handles make a total of 6, and one added handle would bring a seventh step.
        progress.CountComplete(std::min(done, total));
        if (auto& watch = BuildProgressWatch()) watch(progress);
    };
    tPointObsPairRS pairs;
    pairs.Open(nullptr, 3, 3, 512);
    if (selected) {
        // The additions are collected apart, because appending to the selection here would
        // lengthen the list this loop is walking.
        tSelectionSet extra;
        for (int i = 0; i < selection.GetSize(); ++i) {
            step(done + 1);
            const tRecordHandle handle = selection.GetAt(i);
            if (handle.TableType() != static_cast<tTableType>(52)) continue;
            const auto it = statics.find(handle.recordID);
            if (it == statics.end() || pairs.SeekByHandle(handle.recordID) != 1) continue;
            const tPointObsPairTbl pair = pairs.RowData();
            AddStaticEntry(it->second, pair);
            std::uint8_t end = 0;
            // A selected kinematic pair brings in the occupation at which its chain starts, and
            // that occupation's point, so that the second pass can give the chain to the engine.
            if (it->second.KinematicEnd(end)) {
                const std::int32_t occupation = end == 0 ? pair.PtObsID1 : pair.PtObsID2;
                extra.Append(static_cast<tTableType>(51), occupation);
                tPointObsRS obs;
                obs.OpenByHandle(occupation);
                obs.MoveFirst();
                if (!obs.IsEOF() && obs.RowData().PointID != 0) extra.Append(static_cast<tTableType>(27), obs.RowData().PointID);
                obs.Close();
            }
        }
        selection.Add(0, extra);
        // This pass has to wait until the selected pairs are in baselines, because
        // AddKinematicChains asks that list which chains are already there.
        for (int i = 0; i < selection.GetSize(); ++i) {
            step(done + 1);
            const tRecordHandle handle = selection.GetAt(i);
            const tTableType type = handle.TableType();
            if (type == static_cast<tTableType>(27)) {
                // When the timeline call added something, it has already brought in the
                // occupations and their pairs, so points are not expanded again.
                if (timeline) continue;
                tPointObsRS obs;
                const _variant_t value(static_cast<long>(handle.recordID));
                obs.OpenWithValues("SELECT * FROM [Point Obs] WHERE [PointID]=?", 1, &value);
                // The ids are gathered and the record set is closed before AddKinematicChains
                // opens its own.
                std::vector<long> ids;
                for (obs.MoveFirst(); !obs.IsEOF(); obs.MoveNext()) ids.push_back(obs.RowData().PointObservationID);
                obs.Close();
                for (const long id : ids) AddKinematicChains(id, false, controls);
            } else if (type == static_cast<tTableType>(51)) {
                // A selected occupation adds its chains unless a selected pair already starts or
                // ends there; a selected point of the occupation allows it again.
                bool allowed = true;
                tPointObsRS obs;
                obs.OpenByHandle(handle.recordID);
                obs.MoveFirst();
                const long point = obs.IsEOF() ? 0 : obs.RowData().PointID;
                obs.Close();
                // A matching point settles the question and ends the search. A pair that rules the
                // occupation out does not, since the point may still follow later in the
                // selection.
                for (int j = 0; j < selection.GetSize(); ++j) {
                    const tRecordHandle other = selection.GetAt(j);
                    if (other.TableType() == static_cast<tTableType>(27) && point != 0 && other.recordID == point) {
                        allowed = true;
                        break;
                    }
                    if (other.TableType() != static_cast<tTableType>(52) || pairs.SeekByHandle(other.recordID) != 1) continue;
                    if (pairs.RowData().PtObsID1 == handle.recordID || pairs.RowData().PtObsID2 == handle.recordID)
                        allowed = false;
                }
                if (allowed) AddKinematicChains(handle.recordID, false, controls);
            }
        }
    } else {
        // total is the sum of both tables, so taking the observations away leaves the share of the
        // pairs.
        const long pairCount = total - procsess_impl::CountRows("[Point Obs]");
        for (const auto& [pairID, row] : statics) {
            step(std::min(done + 1, pairCount));
            if (pairs.SeekByHandle(pairID) != 1) continue;
            const tPointObsPairTbl pair = pairs.RowData();
            const auto fixed = [](int kind) { return kind == 1 || kind == 2; };
            // Without a selection, a pair is taken as static only if it has no vector yet and both
            // its occupations are of kind 1 or 2. Kinematic pairs are found through the
            // occupations below.
            if (pair.VectorID == 0 && fixed(row.ints[4]) && fixed(row.ints[5])) AddStaticEntry(row, pair);
        }
        tPointObsRS obs;
        obs.Open(nullptr, 3, 3, 512);
        std::vector<long> ids;
        for (obs.MoveFirst(); !obs.IsEOF(); obs.MoveNext()) ids.push_back(obs.RowData().PointObservationID);
        obs.Close();
        // The query may give fewer rows than the pair table has, so the count is brought to the
        // end of the pairs' share before the observations are counted.
        step(pairCount);
        for (const long id : ids) {
            step(done + 1);
            AddKinematicChains(id, true, controls);
        }
    }
    pairs.Close();
    progress.KillProgress();
    waiting.reset();

    // This comes before the run's rows are written, so a build that finds nothing adds no run to
    // the project.
    if (baselines.Count() == 0) {
        PrompterMessageBox(LoadStr(selected ? 5115 : 5125), LoadStr(5116), MB_OK);
        return 0;
    }

    if (dialog && !dialog->GetSafeHwnd()) dialog->DoSemiModal();
    // The run's rows.
    {
        // The controls are stored first, because the row of the run refers to them by their id.
        tProcessingControlsRS controlRows;
        controlRows.Open(nullptr, 3, 3, 512);
        controlRows.AddNew(1);
        tProcessingControlsTbl& c = controlRows.RowData();
        std::memset(c.Name, 0, sizeof c.Name);
        procsess_impl::CopyName(c.Name, sizeof c.Name, style.Name().GetString());
        c.Controls.SetLength(0);
        // Taken before controls[72] is cleared below, so the stored block keeps the style's value
        // there. The kinematic bits are already in it.
        c.Controls.Append(controls, 512);
        const long controlsID = controlRows.UpdateAndMoveLast();
        controlRows.Close();
        tProcessingRunRS runs;
        runs.Open(nullptr, 3, 3, 512);
        runs.AddNew(1);
        runs.RowData().ProcessingControlsID = static_cast<std::int32_t>(controlsID);
        runs.RowData().TimeOfRun = tGPSWeekTime::Now().TotalSeconds();
        processingRunID = runs.UpdateAndMoveLast();
        runs.Close();
    }
    baselinesBegun = 0;
    reportEvent = 0;

    ferrix_SessionCreateFieldSession(engine);
    baselines.OrderBaselines();
    for (const tBaselineEntry& entry : baselines.Entries()) {
        // Entries of types 3 and 4 are not passed here; the engine gets kinematic files through
        // AddKinematicChains.
        if (entry.type != 1) continue;
        // The engine's record is the entry's fields from file A to the lock (564 bytes; the 4
        // bytes after them are not the engine's).
        FerrixBaselineRequest request{};
        std::memcpy(request.baseFile, entry.fileA, sizeof request.baseFile);
        std::memcpy(request.roverFile, entry.fileB, sizeof request.roverFile);
        request.baseKey = entry.valueA;
        request.roverKey = entry.valueB;
        request.firstHostId = entry.occupationA;
        request.secondHostId = entry.occupationB;
        request.start = entry.start;
        request.end = entry.end;
        request.flag = entry.lock;
        ferrix_SessionAddBaseline(engine, &request);
    }

    // Observation edits of the project's GPS flags.
    {
        tGPSFlagRS flags;
        flags.Open(nullptr, 3, 3, 512);
        for (flags.MoveFirst(); !flags.IsEOF(); flags.MoveNext()) {
            const tGPSFlagTbl& f = flags.RowData();
            using gps_flag_columns::EditFlag;
            const int e1 = EditFlag(f, 0), e2 = EditFlag(f, 1), e3 = EditFlag(f, 2), e4 = EditFlag(f, 3), e5 = EditFlag(f, 4);
            // The engine's order differs from that of the columns: the third or fourth flag makes
            // the first value, the fifth the second, and the first two come last. With only the
            // first and fourth set the result is 1, 0, 1, 0.
            const std::int32_t engineFlags[4] = {e3 || e4, e5, e1, e2};
            // A row with none of these flags asks for no edit, so it is not sent.
            if (!engineFlags[0] && !engineFlags[1] && !engineFlags[2] && !engineFlags[3]) continue;
            unsigned char record[64] = {};
            const std::int32_t file = f.CDBID;
            const std::int32_t satellite = f.SVID;
            std::memcpy(record + 4, &file, 4);
            std::memcpy(record + 8, &satellite, 4);
            std::memcpy(record + 16, &f.StartWeek, 2);
            std::memcpy(record + 24, &f.StartSeconds, 8);
            std::memcpy(record + 32, &f.StopWeek, 2);
            std::memcpy(record + 40, &f.StopSeconds, 8);
            std::memcpy(record + 48, engineFlags, 16);
            FerrixObsEdit edit;
            // The record is filled at fixed offsets and then copied over the structure. This
            // assertion compares only the sizes, so a change in the order of the structure's
            // fields has to be followed by hand in the offsets above. Bytes that are not written
            // stay zero.
            static_assert(sizeof edit == sizeof record);
            std::memcpy(&edit, record, sizeof record);
            ferrix_SessionAddObsEdit(engine, &edit);
        }
        flags.Close();
    }

    recomputeNeededAtStart = client ? client->RecomputeNeeded() : 0;
    controls[72] = 0;
    ferrix_SetControls(&controlBlock);
    if (ferrix_Process(HostWindow(), engine) != 0) {
        // An earlier run still holds the engine.
        PrompterMessageBox(LoadStr(58303), LoadStr(5116), MB_OK);
        return 0;
    }
    // The run has started but need not be finished. This flag tells the closing functions that
    // there may be a run to stop.
    engineStarted = true;
    return 1;
}

// Takes back the changes stored under this solution's hostField. The journal is walked from the
// end, so a value changed from 1 to 2 and then to 3 goes back to 2 and finally to 1. The entries
// stay in the journal.
void tProcessingSession::DropSolution(const FerrixSolution& solution)
{
    tTableRSCache cache;
    for (auto it = journal.rbegin(); it != journal.rend(); ++it)
        if ((*it)->Key() == solution.hostField) (*it)->Apply(cache);
}

// Answers 1 when the engine is running and 0 when nothing was started. A session that still exists
// is used again, so its counts are cleared, and the active style is read only when a new session
// is made.
int tProcessingSession::StartProcessing()
{
    tFerrixLibraryState& library = tFerrixLibraryState::Get();
    if (!library.session) {
        tFerrixStyleLibrary styles;
        library.session = new tProcessingSession(styles.ActiveControls());
    }
    tProcessingSession& session = *library.session;
    library.lastShownState = session.state;
    session.state = kStateRunning;
    library.busyImage = 0;
    session.baselinesBegun = session.acceptedSolutions = session.otherSolutions = session.solutions = session.percent = 0;
    FerrixSession* engine = nullptr;
    if (session.BuildRun(&engine)) return 1;
    session.state = kStateIdle;
    // This may delete the session, so the reference to it must not be used afterwards.
    CloseSession();
    return 0;
}

void tProcessingSession::CloseForProject()
{
    tFerrixLibraryState& library = tFerrixLibraryState::Get();
    tProcessingSession* session = library.session;
    // The answer given before the close began, if the question was asked.
    const int answered = library.closeAnswer;
    // The answer is used up before the early return below, so it cannot decide the close of
    // another project.
    library.closeAnswer = 0;
    if (!session) return;
    // Nothing of the run may reach the next project: the engine is stopped and waited for, and
    // what it still hands over is freed unstored.
    const bool pending = session->solutions > 0 && !session->closing;
    if (session->engineStarted && ferrix_run_active()) {
        // pending was worked out above because closing becomes true here. The session itself is
        // still needed after the wait, to save or discard its results.
        session->closing = true;
        session->keepAtEnd = true;
        ferrix_Cancel();
        MSG msg{};
        // The loop ends only when the engine is idle and the queue is empty, so that messages sent
        // during the run are handled while the session still exists. It sleeps only when no
        // message is waiting.
        while (ferrix_run_active() || PeekMessage(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            if (PeekMessage(&msg, nullptr, 0, 0, PM_REMOVE))
                DispatchMessage(&msg);
            else
                Sleep(1);
        }
        // The messages handled in the loop may have ended the session, so the pointer is read
        // again.
        session = library.session;
        if (!session) return;
    }
    // Without pending solutions the answer is no and nobody is asked. An answer already given in
    // AskBeforeProjectCloses is used next, and only without one is the question put here.
    const int answer = !pending ? IDNO
                       : answered ? answered
                                  : PrompterMessageBox(LoadStr(58304), LoadStr(5118), MB_YESNO | MB_ICONQUESTION);
    if (answer == IDYES)
        session->SaveResults();
    else
        session->DiscardResults();
    // The shared pointer is cleared first, so code that runs during the deletion finds no session
    // instead of one half taken down.
    library.session = nullptr;
    delete session;
    if (library.engineSession) {
        ferrix_DeleteSession(library.engineSession);
        library.engineSession = nullptr;
    }
}

// Answers whether the project may close, and leaves a Yes or No in closeAnswer for
// CloseForProject. Nothing is asked when there are no solutions, when the session is already
// closing, or when an answer is waiting.
bool tProcessingSession::AskBeforeProjectCloses()
{
    tFerrixLibraryState& library = tFerrixLibraryState::Get();
    tProcessingSession* session = library.session;
    if (!session || session->closing || session->solutions <= 0 || library.closeAnswer) return true;
    // The engine waits while the user decides: Cancel leaves the run where it was.
    const bool running = session->engineStarted && ferrix_run_active();
    if (running) ferrix_Pause(1);
    const int answer = PrompterMessageBox(LoadStr(58304), LoadStr(5118), MB_YESNOCANCEL | MB_ICONQUESTION);
    // The engine goes on whatever the answer was; after Yes or No it is CloseForProject that stops
    // it.
    if (running) ferrix_Pause(0);
    // Any other answer prevents the close and leaves closeAnswer at 0, so the next attempt asks
    // again.
    if (answer != IDYES && answer != IDNO) return false;
    library.closeAnswer = answer;
    return true;
}

// Ends the session without saving. If the engine is running it is only told to stop and the
// function returns at once, unlike CloseForProject, which waits. A caller therefore cannot count
// on the session being gone afterwards.
void tProcessingSession::CloseSession()
{
    tFerrixLibraryState& library = tFerrixLibraryState::Get();
    tProcessingSession* session = library.session;
    if (!session) return;
    if (session->engineStarted && ferrix_run_active()) {
        // The engine may still hand over a solution or write a file: stop it and let its end
        // (the finished notification) discard the run.
        session->closing = true;
        ferrix_Cancel();
        return;
    }
    // The results are discarded while the session is still registered in the library state. The
    // engine's own session is deleted last, after the session that worked with it.
    session->DiscardResults();
    library.session = nullptr;
    delete session;
    if (library.engineSession) {
        ferrix_DeleteSession(library.engineSession);
        library.engineSession = nullptr;
    }
}
