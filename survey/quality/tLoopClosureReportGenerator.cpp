#include "survey/quality/tLoopClosureReportGenerator.h"

#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "engine/base/tTime.h"
#include "engine/db/tTableQuery.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/TempHeap.h"

#include <cmath>
#include <memory>

namespace LoopClosure {

namespace loop_report {

enum : unsigned { kTextWriting = 569, kTextWorking = 1011 };

const char* const kScope = "$Loop Closure";

constexpr auto kRatio = static_cast<tSurveyFieldTypes>(152);
constexpr auto kReferenceVariance = static_cast<tSurveyFieldTypes>(153);
constexpr auto kRMS = static_cast<tSurveyFieldTypes>(154);

bool CancelPressed()
{
    tProgressBar* bar = tGlobalProgress::GlobalProgress();
    return bar && bar->CancelPressed();
}

std::unique_ptr<tMacroCustomization> New()
{
    auto c = std::make_unique<tMacroCustomization>();
    c->Scope(kScope);
    return c;
}

void Output(tReporterBase* reporter, const char* section, tMacroCustomization* c = nullptr, int flag = 0)
{
    reporter->OutputSection(section, c, nullptr, flag);
}

// The misclosure of a combination without an orientation, in earth-centred X, Y and Z.
void XYZ(tMacroCustomization* c, const tLoopCombination& combination)
{
    c->Value("dX", sftDeltaCoordinate, combination.dX);
    c->Value("dY", sftDeltaCoordinate, combination.dY);
    c->Value("dZ", sftDeltaCoordinate, combination.dZ);
}

tString StartTime(double seconds) { return tConvert::GPSTime(tGPSTime(seconds)); }

long PointView() { return tTableQuery::ViewIDFromTableType(ttPoint); }
long PairView() { return tTableQuery::ViewIDFromTableType(ttPointObsPair); }

// The combination's description without its spaces and dashes.
tString FunctionName(const tString& description)
{
    std::string name;
    for (const char* p = description.GetString(); *p; ++p)
        if (*p != ' ' && *p != '-') name += *p;
    return tString(name.c_str());
}

}  // namespace loop_report

// ---- the per-loop sections

void tLoop::WriteHeader(tReporterBase* reporter) const
{
    tString stations = links.front()->from->Name();
    for (const tLoopLink* link : links) {
        if (loop_report::CancelPressed()) break;
        stations += ": ";
        stations += link->to->Name();
    }
    auto c = loop_report::New();
    c->Value("Loop Number", sftLong, number);
    c->Value("Stations in loop", sftString, stations);
    loop_report::Output(reporter, "GPS Loop n Header", c.get());
}

void tLoop::WriteObservations(tReporterBase* reporter) const
{
    loop_report::Output(reporter, "Observations Header");
    const long pointView = loop_report::PointView();
    const long pairView = loop_report::PairView();
    for (const tLoopLink* link : links) {
        if (loop_report::CancelPressed()) break;
        for (const tLoopLeg* leg : link->legs) {
            if (loop_report::CancelPressed()) break;
            auto c = loop_report::New();
            c->Value("Baseline ID", sftString, leg->BaselineSummary());
            c->Value("Solution ID", sftString, leg->VectorSummary());
            c->Value("From Point", sftString, leg->fromNode->Name());
            c->Value("To Point", sftString, leg->toNode->Name());
            c->Value("Solution Type", sftString, leg->solutionType);
            c->Value("Start time", sftString, loop_report::StartTime(leg->startTime));
            c->Value("Handle", sftLong, leg->baselineId);
            c->Value("Table", sftLong, pairView);
            c->Value("From Handle", sftLong, leg->fromNode->PointId());
            c->Value("Point Table", sftLong, pointView);
            c->Value("To Handle", sftLong, leg->toNode->PointId());
            loop_report::Output(reporter, leg->active ? "Observations Detail" : "Inactive Obs Detail", c.get());
        }
    }
    loop_report::Output(reporter, "Observations Footer");
}

void tLoop::WriteSelectLines(tReporterBase* reporter, const tLoopCombination& combination) const
{
    for (const tRecordHandle& handle : combination.handles) {
        if (loop_report::CancelPressed()) break;
        auto c = loop_report::New();
        c->Value("Loop Table", sftLong, static_cast<long>(handle.viewID));
        c->Value("Loop Handle", sftLong, static_cast<long>(handle.recordID));
        loop_report::Output(reporter, "Loop x Title Select Line", c.get());
    }
}

void tLoop::WriteCombinations(tReporterBase* reporter, bool failedPart, bool passedPart) const
{
    {
        auto c = loop_report::New();
        c->Value("Loop Number", sftLong, number);
        loop_report::Output(reporter, failedPart ? "Failed Combinations" : "Passed Combinations", c.get());
    }
    loop_report::Output(reporter, "All Loops Header");
    for (const tLoopCombination& combination : combinations) {
        if (loop_report::CancelPressed()) break;
        if (!((failedPart && !combination.passed) || (passedPart && combination.passed))) continue;
        auto c = loop_report::New();
        c->Value("Loop Function Name", sftString, loop_report::FunctionName(combination.description));
        loop_report::Output(reporter, "Loop x Title Pre Header", c.get());
        WriteSelectLines(reporter, combination);
        c->Value("Loop", sftString, combination.description);
        c->Value("Total Length", sftDistance, combination.totalLength);
        if (combination.oriented) {
            c->Value("dHoriz", sftDeltaCoordinate, combination.Horizontal());
            c->Value("dVert", sftDeltaElevation, combination.dU);
            c->Value("PPM", sftString, tConvert::Real(combination.ppm));
            loop_report::Output(reporter, combination.passed ? "Passed Loop Detail" : "Failed Loop Detail", c.get());
        } else {
            // No point of the loop has a stored position to turn the misclosure into north, east and up.
            loop_report::XYZ(c.get(), combination);
            c->Value("PPM", sftString, tConvert::Real(combination.ppm));
            loop_report::Output(reporter, combination.passed ? "Passed Loop Detail XYZ" : "Failed Loop Detail XYZ",
                                c.get());
        }
    }
    loop_report::Output(reporter, "All Loops Footer");
}

void tLoop::WriteDetails(tReporterBase* reporter, bool failedPart, bool passedPart) const
{
    for (std::size_t i = 0; i < combinations.size(); ++i) {
        if (loop_report::CancelPressed()) break;
        const tLoopCombination& combination = combinations[i];
        if (!((failedPart && !combination.passed) || (passedPart && combination.passed))) continue;
        auto c = loop_report::New();
        c->Value("Loop", sftString, combination.description);
        c->Value("Loop Function Name", sftString, loop_report::FunctionName(combination.description));
        loop_report::Output(reporter, "Loop x Title Pre Header", c.get());
        WriteSelectLines(reporter, combination);
        loop_report::Output(reporter, "Loop x Title", c.get());
        WriteLegDetails(reporter, i);
    }
}

void tLoop::WriteLegDetails(tReporterBase* reporter, std::size_t index) const
{
    const long pointView = loop_report::PointView();
    const tLoopNode* start = links.front()->from;
    {
        auto c = loop_report::New();
        c->Value("From Point", sftString, start->Name());
        c->Value("Handle", sftLong, start->PointId());
        c->Value("Table", sftLong, pointView);
        loop_report::Output(reporter, "Loop detail header", c.get());
    }
    const std::vector<tLoopLeg*> legs = LegsOf(index);
    double total = 0;
    // The loop's start point: carried back from the first leg whose end has a stored position (its
    // from end, or its to end when it runs against the link). None: the points are not placed.
    double r[3] = {0, 0, 0};
    bool placed = false;
    {
        double before[3] = {0, 0, 0};
        for (std::size_t k = 0; k < links.size() && !placed; ++k) {
            const tLoopLeg* leg = legs[k];
            const bool forward = links[k]->from == leg->fromNode;
            if (leg->Positioned()) {
                for (int j = 0; j < 3; ++j)
                    r[j] = (forward ? leg->reference[j] : leg->reference[j] + leg->components[j]) - before[j];
                placed = true;
            }
            for (int j = 0; j < 3; ++j)
                before[j] += forward ? leg->components[j] : -leg->components[j];
        }
    }
    for (std::size_t k = 0; k < links.size(); ++k) {
        if (loop_report::CancelPressed()) break;
        const tLoopLink* link = links[k];
        const tLoopLeg* leg = legs[k];
        const double length = leg->Length();
        total += length;
        const bool forward = link->from == leg->fromNode;
        for (int j = 0; j < 3; ++j)
            r[j] += forward ? leg->components[j] : -leg->components[j];
        tNEE grid(kNullReal, kNullReal, kNullReal);
        if (placed) {
            tTolvarWorldCoord at(-1L);
            at.AsECEF(tECEF(r[0], r[1], r[2]));
            grid = at.AsNEE();
        }
        auto c = loop_report::New();
        c->Value("Handle", sftLong, link->to->PointId());
        c->Value("Table", sftLong, pointView);
        c->Value("To Point", sftString, link->to->Name());
        c->Value("Solution Type", sftString, leg->solutionType);
        c->Value("Start time", sftString, loop_report::StartTime(leg->startTime));
        c->Value("Length", sftDistance, length);
        c->Value("Total Length", sftDistance, total);
        c->Value("Northing", sftNorthing, grid.North());
        c->Value("Easting", sftEasting, grid.East());
        c->Value("Elevation", sftElevation, grid.Elevation());
        loop_report::Output(reporter, "Loop leg detail", c.get(), 1);
    }
    const tLoopCombination& combination = combinations[index];
    auto c = loop_report::New();
    c->Value("Precision", sftString, tConvert::Real(combination.ppm));
    if (combination.oriented) {
        c->Value("dHoriz", sftDeltaCoordinate, combination.Horizontal());
        c->Value("dVert", sftDeltaElevation, combination.dU);
        loop_report::Output(reporter, "Loop detail footer", c.get());
    } else {
        loop_report::XYZ(c.get(), combination);
        loop_report::Output(reporter, "Loop detail footer XYZ", c.get());
    }
}

// ---- the tallies

void tLegTally::Write(tReporterBase* reporter) const
{
    loop_report::Output(reporter, "Obs In Failed Loops Header");
    const long pointView = loop_report::PointView();
    const long pairView = loop_report::PairView();
    bool cancelled = false;
    for (const auto& [leg, count] : Sorted(&cancelled)) {
        if (loop_report::CancelPressed()) break;
        auto c = loop_report::New();
        c->Value("Baseline ID", sftString, leg->BaselineSummary());
        c->Value("Solution ID", sftString, leg->VectorSummary());
        c->Value("From Point", sftString, leg->fromNode->Name());
        c->Value("To Point", sftString, leg->toNode->Name());
        c->Value("Solution Type", sftString, leg->solutionType);
        c->Value("Ratio", loop_report::kRatio, leg->ratio);
        c->Value("Ref variance", loop_report::kReferenceVariance, leg->referenceVariance);
        c->Value("RMS", loop_report::kRMS, leg->rms);
        c->Value("Number of Occurrences", sftLong, static_cast<long>(count));
        c->Value("Handle", sftLong, leg->baselineId);
        c->Value("Table", sftLong, pairView);
        c->Value("From Handle", sftLong, leg->fromNode->PointId());
        c->Value("Point Table", sftLong, pointView);
        c->Value("To Handle", sftLong, leg->toNode->PointId());
        loop_report::Output(reporter, leg->active ? "Obs In Failed Loop Details" : "Inactive Obs In Failed Loops",
                            c.get());
    }
    loop_report::Output(reporter, "Obs In Failed Loops Footer");
}

void tOccupationTally::Write(tReporterBase* reporter) const
{
    loop_report::Output(reporter, "Occ In Failed Loops Header");
    const long pointView = loop_report::PointView();
    bool cancelled = false;
    for (const auto& [occupation, count] : Sorted(&cancelled)) {
        if (loop_report::CancelPressed()) break;
        auto c = loop_report::New();
        c->Value("Point", sftString, occupation->node->Name());
        c->Value("Occupation ID", sftString, occupation->Summary());
        c->Value("Start time", sftString, loop_report::StartTime(occupation->startTime));
        c->Value("Number of Occurrences", sftLong, static_cast<long>(count));
        c->Value("Handle", sftLong, occupation->node->PointId());
        c->Value("Table", sftLong, pointView);
        loop_report::Output(reporter, "Occ In Failed Loop Details", c.get());
    }
    loop_report::Output(reporter, "Occ In Failed Loops Footer");
}

// ---- the summary

void tLoopClosureSettings::WriteSummary(tReporterBase* reporter) const
{
    loop_report::Output(reporter, "Overall Summary header");
    loop_report::Output(reporter, activeOnly ? "Active solutions only" : "All solutions");
    loop_report::Output(reporter, selectionOnly ? "Selection only" : "Whole database");
    auto c = loop_report::New();
    if (maximumLegs == kNoLegLimit) c->Value("Legs in loop", sftString, "*");
    else c->Value("Legs in loop", sftLong, maximumLegs);
    c->Value("Number of Loops", sftLong, passedCount + failedCount);
    c->Value("Passed", sftLong, passedCount);
    c->Value("Failed", sftLong, failedCount);
    loop_report::Output(reporter, "Summary table", c.get());
    if (absolute) {
        c->Value("Horizontal tolerance", sftDeltaCoordinate, horizontalTolerance);
        c->Value("Vertical tolerance", sftElevation, verticalTolerance);
        loop_report::Output(reporter, "Absolute tolerances", c.get());
    } else {
        c->Value("PPM tolerance", sftString, tConvert::Real(ppmTolerance));
        loop_report::Output(reporter, "PPM tolerance", c.get());
    }
    if (passedCount + failedCount > 0) {
        c->Value("Best horizontal", sftDeltaCoordinate, horizontal.Best());
        c->Value("Best vertical", sftElevation, vertical.Best());
        c->Value("Best ppm", sftString, tConvert::Real(ppm.Best()));
        c->Value("Worst horizontal", sftDeltaCoordinate, horizontal.Worst());
        c->Value("Worst vertical", sftElevation, vertical.Worst());
        c->Value("Worst ppm", sftString, tConvert::Real(ppm.Worst()));
        c->Value("Average length", sftDistance, length.Mean());
        c->Value("Average horizontal", sftDeltaCoordinate, horizontal.Mean());
        c->Value("Average vertical", sftElevation, vertical.Mean());
        c->Value("Average ppm", sftString, tConvert::Real(ppm.Mean()));
        c->Value("StdDev length", sftDistance, length.StdDev());
        c->Value("StdDev horizontal", sftDeltaCoordinate, horizontal.StdDev());
        c->Value("StdDev vertical", sftElevation, vertical.StdDev());
        c->Value("StdDev ppm", sftString, tConvert::Real(ppm.StdDev()));
    } else {
        // Without a combination there are no statistics: their cells stay empty rather than show
        // the template's field codes.
        for (const char* name : {"Best horizontal", "Best vertical", "Best ppm", "Worst horizontal", "Worst vertical",
                                 "Worst ppm", "Average length", "Average horizontal", "Average vertical",
                                 "Average ppm", "StdDev length", "StdDev horizontal", "StdDev vertical",
                                 "StdDev ppm"})
            c->Value(name, sftString, "");
    }
    loop_report::Output(reporter, "Overall Summary footer", c.get());
}

// ---- the generator

tLoopClosureReportGenerator::tLoopClosureReportGenerator(
    long maximumLegs, bool absolute, double horizontalTolerance, double verticalTolerance, double ppmTolerance,
    bool summary, bool failedLoops, bool failedLoopDetails, bool observationsInFailedLoops,
    bool occupationsInFailedLoops, bool passedLoops, bool passedLoopDetails, bool activeOnly, bool selectionOnly,
    desktopfw::tSysLog* log)
    : settings_(maximumLegs, absolute, horizontalTolerance, verticalTolerance, ppmTolerance, activeOnly, selectionOnly),
      summary_(summary), failedLoops_(failedLoops), failedLoopDetails_(failedLoopDetails),
      observationsInFailedLoops_(observationsInFailedLoops), occupationsInFailedLoops_(occupationsInFailedLoops),
      passedLoops_(passedLoops), passedLoopDetails_(passedLoopDetails)
{
    // The log is itself the report it holds, while it is open.
    if (log && log->IsOpen()) reporter_ = log;
    hasReporter_ = reporter_ != nullptr;
}

tLoopClosureReportGenerator::~tLoopClosureReportGenerator()
{
    for (tLoop* loop : loops_)
        delete loop;
    loops_.clear();
    legTally_.Clear();
    occupationTally_.Clear();
    delete progress_;
}

void tLoopClosureReportGenerator::AddLoop(const std::vector<tLoopLink*>& path)
{
    auto* loop = new tLoop(static_cast<long>(loops_.size()) + 1, path);
    loop->Test(settings_);
    loop->TallyFailed(legTally_, occupationTally_);
    loops_.push_back(loop);
}

bool tLoopClosureReportGenerator::Cancelled() const { return loop_report::CancelPressed(); }

void tLoopClosureReportGenerator::Section(const char* name) { loop_report::Output(reporter_, name); }

bool tLoopClosureReportGenerator::Write()
{
    if (!hasReporter_) return false;
    WriteReport();
    const bool cancelled = Cancelled();
    if (tProgressBar* bar = tGlobalProgress::GlobalProgress()) bar->KillProgress();
    tGlobalProgress::GlobalProgress(previous_);
    delete progress_;
    progress_ = nullptr;
    previous_ = nullptr;
    return !cancelled;
}

void tLoopClosureReportGenerator::WriteIndex()
{
    Section("Contents");
    if (summary_) Section("Summary Index");
    if (failedLoops_) Section("Failed Loops Index");
    if (failedLoopDetails_) Section("Failed Loop Details Index");
    if (observationsInFailedLoops_) Section("Obs In Failed Loops Index");
    if (occupationsInFailedLoops_) Section("Occs In Failed Loops Index");
    if (passedLoops_) Section("Passed Loops Index");
    if (passedLoopDetails_) Section("Passed Loop Details Index");
}

void tLoopClosureReportGenerator::WriteReport()
{
    if (settings_.failedCount == 0)
        failedLoops_ = failedLoopDetails_ = observationsInFailedLoops_ = occupationsInFailedLoops_ = false;
    if (settings_.passedCount == 0) passedLoops_ = passedLoopDetails_ = false;

    const bool flags[] = {summary_,        failedLoops_,     failedLoopDetails_, observationsInFailedLoops_,
                          occupationsInFailedLoops_, passedLoops_, passedLoopDetails_};
    long sections = 0;
    for (bool f : flags)
        sections += f ? 1 : 0;
    const long loops = static_cast<long>(loops_.size());
    progress_ = new tProgressBar(tString(LoadStr(loop_report::kTextWriting)), sections * loops, tDuration(-1.0), 1,
                                 tString(LoadStr(loop_report::kTextWorking)));
    previous_ = tGlobalProgress::GlobalProgress(progress_);
    progress_->ShowProgress();

    WriteIndex();

    long done = 0;
    // The walk over the loops of one part: its progress and its cancel test.
    auto walk = [&](auto&& write) {
        for (long i = 0; i < loops; ++i) {
            if (Cancelled()) break;
            progress_->CountComplete(done * loops + i + 1);
            write(*loops_[static_cast<std::size_t>(i)]);
        }
    };
    if (summary_ && !Cancelled()) {
        ++done;
        progress_->CountComplete(done * loops);
        settings_.WriteSummary(reporter_);
    }
    if (failedLoops_) {
        Section("Failed Loops Header");
        walk([&](const tLoop& loop) {
            if (loop.failed <= 0) return;
            loop.WriteHeader(reporter_);
            loop.WriteObservations(reporter_);
            loop.WriteCombinations(reporter_, true, false);
        });
        ++done;
    }
    if (failedLoopDetails_) {
        Section("Failed Loop Details Header");
        walk([&](const tLoop& loop) {
            if (loop.failed > 0) loop.WriteDetails(reporter_, true, false);
        });
        ++done;
    }
    if (observationsInFailedLoops_ && !Cancelled()) {
        ++done;
        progress_->CountComplete(done * loops);
        legTally_.Write(reporter_);
    }
    if (occupationsInFailedLoops_ && !Cancelled()) {
        ++done;
        progress_->CountComplete(done * loops);
        occupationTally_.Write(reporter_);
    }
    if (passedLoops_ && !Cancelled()) {
        Section("Passed Loops Header");
        walk([&](const tLoop& loop) {
            if (loop.passed <= 0) return;
            loop.WriteHeader(reporter_);
            loop.WriteObservations(reporter_);
            loop.WriteCombinations(reporter_, false, true);
        });
        ++done;
    }
    if (passedLoopDetails_ && !Cancelled()) {
        Section("Passed Loop Details Header");
        walk([&](const tLoop& loop) {
            if (loop.passed > 0) loop.WriteDetails(reporter_, false, true);
        });
        ++done;
    }
}

}  // namespace LoopClosure
