// The processing session's result store: each solution the engine hands over is written into the
// project inside the run's open undoable action, and the run is then saved or discarded whole.
#include "baseline-engine/interface/ferrixrun.h"
#include "platform/win/WaitCursor.h"
#include "platform/com/ComBase.h"
#include "baseline/readers/tGPSWeekTime.h"
#include "baseline/results/tProcessingQueries.h"
#include "baseline/reports/gpsvecqc.h"
#include "baseline/results/tResultSupport.h"
#include "baseline/shell/procsess.h"
#include "baseline/shell/tFerrixSubSystem.h"
#include "baseline/shell/tProcessingLog.h"
#include "framework/app/tFlagStore.h"
#include "framework/app/tReporterHTML.h"
#include "engine/access/tRecordWriter.h"
#include "engine/access/tSelectionSet.h"
#include "engine/access/tSourceReference.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/base/tTime.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/access/tNameUtility.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/tTableRS.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/db/tZorPointRS.h"
#include "platform/mfc/Wnd.h"
#include "engine/settings/tUndoManager.h"
#include "engine/units/tConvert.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/Messages.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace procstore_impl {

// Stands for "no value" in a double column. The code tests it with < and >= instead of equality,
// so anything at or above 1e308 also counts as unset.
constexpr double kNull = 1e308;

// Joins week and seconds into one count, so that times on either side of a week change can be
// compared and subtracted, as the epoch matching does. The week is narrowed to 16 bits first.
double Seconds(const GpsTime& t) { return tGPSWeekTime(static_cast<std::uint16_t>(t.week), t.seconds).TotalSeconds(); }

// The kind columns (10 and 11) of a vector by the row kind.
void KindColumns(int rowKind, std::int32_t& kinematic, std::int32_t& type)
{
    // The callers pass ProcessorType and SolutionQuality here. Other code depends on the pairs:
    // SaveResults rewrites the ends of a pair only for ProcessorType 0, and DeleteStoredVector
    // removes occupations and points only for the pair 1 and 1, which kind 2 gives. An unknown
    // kind is stored like kind 0.
    switch (rowKind) {
    case 0: kinematic = 0, type = 4; return;
    case 1: kinematic = 1, type = 6; return;
    case 2: kinematic = 1, type = 1; return;
    case 3: kinematic = 1, type = 5; return;
    default: kinematic = 0, type = 4; return;
    }
}

// Clears the whole field and copies at most size - 1 characters, so the text ends in a zero even
// when it is cut: "ABCDEF" in a 5-byte field becomes "ABCD". The size must be at least 1.
void Copy(char* field, std::size_t size, const tString& text)
{
    std::memset(field, 0, size);
    std::strncpy(field, text.GetString(), size - 1);
}

// Replaces the first occurrence of the mark only. A text without the mark comes back unchanged, so
// a resource string that lacks "%2" does no harm.
tString Replace(tString text, const char* mark, const tString& value)
{
    std::string s = text.str();
    const std::size_t at = s.find(mark);
    if (at != std::string::npos) s.replace(at, std::strlen(mark), value.str());
    return tString(s);
}

// The [Vector Quality] row of a stored row.
void AppendQuality(tVectorQualityRS& qualities, long vectorID, const FerrixSolutionRow& row, double referenceVariance,
                   const tVectorPrecision& precision)
{
    qualities.AddNew(1);
    tVectorQualityTbl& q = qualities.RowData();
    q.VectorID = static_cast<std::int32_t>(vectorID);
    // The covariance is a 3 by 3 matrix in nine consecutive values. It is symmetric, so only the
    // diagonal (0, 4, 8) and one triangle (1, 2, 5) are stored; 3, 6 and 7 would repeat them.
    q.CovarianceXX = row.covariance[0];
    q.CovarianceXY = row.covariance[1];
    q.CovarianceXZ = row.covariance[2];
    q.CovarianceYY = row.covariance[4];
    q.CovarianceYZ = row.covariance[5];
    q.CovarianceZZ = row.covariance[8];
    q.RMS = row.value232;
    q.QualityValue1 = row.value240;
    q.QualityCount1 = 1;
    q.QualityCount2 = row.byteCount;
    double neu[9];
    precision.NorthEastUpCovariance(neu);
    // The diagonal holds variances, and their roots are stored as standard deviations. Rounding
    // can leave a tiny negative such as -1e-18, whose root would be NaN; max turns it into 0. The
    // off-diagonal term neu[1] may rightly be negative, so it is stored without a root.
    q.QualityValue5 = std::sqrt(std::max(0.0, neu[0]));
    q.QualityValue6 = std::sqrt(std::max(0.0, neu[4]));
    q.QualityValue7 = std::sqrt(std::max(0.0, neu[8]));
    q.QualityValue8 = neu[1];
    double semiMajor = 0.0, semiMinor = 0.0, orientation = 0.0;
    precision.ErrorEllipse(semiMajor, semiMinor, orientation);
    q.SemiMajorAxis = semiMajor;
    q.SemiMinorAxis = semiMinor;
    q.ErrorEllipseOrientation = orientation;
    q.QualityValue9 = referenceVariance;
    // The key is known only once the row is written. It is put back into the row buffer because
    // StoreEpochRows reads it from there, right after this call, for its rollback entry.
    const long id = qualities.UpdateAndMoveLast();
    q.VectorQualityID = static_cast<std::int32_t>(id);
}

}  // namespace procstore_impl

// Fills the row just as for a processed vector, but passes kNull as the reference variance, so
// QualityValue9 is stored as unset.
void tProcessingSession::AppendEventQuality(tVectorQualityRS& qualities, long vectorID, const FerrixSolutionRow& row,
                                            const tVectorPrecision& precision)
{
    procstore_impl::AppendQuality(qualities, vectorID, row, procstore_impl::kNull, precision);
}

// Writes in order of dependence: the solution row first, then the source reference, then the
// vectors, which carry the keys of both. The new key and the verdict are also handed back in the
// solution itself. Returns 1 on every path.
int tProcessingSession::StoreSolution(FerrixSolution& solution)
{
    using namespace procstore_impl;
    // The [Solution] row.
    tSolutionTbl solutionRow{};
    // Values outside the known range are stored as 0 and not rejected: a type of 5 or a frequency
    // of 7 becomes 0.
    solutionRow.SolutionType = solution.solutionType >= 1 && solution.solutionType <= 4 ? solution.solutionType : 0;
    solutionRow.SolutionFrequency = solution.frequency >= 1 && solution.frequency <= 6 ? solution.frequency : 0;
    solutionRow.RMS = solution.entryValue;
    solutionRow.Ratio = solution.valueE;
    solutionRow.ReferenceVariance = solution.valueC7;
    solutionRow.StartTime = Seconds(solution.start);
    solutionRow.StopTime = Seconds(solution.end);
    // The verdict is worked out from the row, so the fields above must be filled first. It is
    // copied to fVectorFlag1 of each vector, and SaveResults deletes the vectors where it is 0.
    solutionRow.fSolutionFlag = IsSolutionAcceptable(style, solutionRow, -1) ? 1 : 0;
    {
        tSolutionRS solutionsRS;
        solutionsRS.Open(nullptr, 3, 3, 512);
        solutionsRS.AddNew(1);
        const std::int32_t id = 0;
        solutionsRS.RowData() = solutionRow;
        // The row goes in with key 0, and the key that UpdateAndMoveLast returns then replaces it
        // in solutionRow. The vectors stored below need that real key.
        solutionsRS.RowData().SolutionID = id;
        solutionRow.SolutionID = static_cast<std::int32_t>(solutionsRS.UpdateAndMoveLast());
        solutionsRS.Close();
    }
    solution.hostField = solutionRow.SolutionID;
    solution.positions = solutionRow.fSolutionFlag ? 1 : 0;

    // The result file's source reference, shared by every solution of the file.
    // Relative to the project, as the source references resolve it.
    std::string folder =
        std::filesystem::path(tOSDirectory::CurrentProjectSubDir(tString("Baseline Processing")).str()).filename().string();
    // filename() is empty when the path ends in a separator, as in "Job\Baseline Processing\". The
    // fixed name then keeps the URL from starting without a folder.
    if (folder.empty()) folder = "Baseline Processing";
    std::string url = std::string("file:\\") + folder + "/" + solution.resultFile;
    // Cut before the lookup as well as the insert, so that a long name is searched for in the same
    // form in which it is stored.
    if (url.size() > 255) url.resize(255);
    long sourceID = 0;
    {
        tSourceReferenceRS sources;
        const _variant_t value(url.c_str());
        sources.OpenWithValues("SELECT * FROM [SourceReference] WHERE [Url]=?", 1, &value);
        sources.MoveFirst();
        // A row with the same URL is reused, whichever run made it. Its key does not enter
        // createdSources, so discarding this run leaves that row and its file alone.
        if (!sources.IsEOF()) sourceID = sources.RowData().ExternalFileReferenceID;
        sources.Close();
    }
    if (sourceID == 0) {
        double runTime = 0;
        {
            tProcessingRunRS runs;
            runs.Open(nullptr, 3, 3, 512);
            // If the run's row cannot be found the time stays 0, and the description is still
            // written with that value.
            if (runs.SeekByHandle(processingRunID) == 1) runTime = runs.RowData().TimeOfRun;
            runs.Close();
        }
        tString description(LoadStr(5123));
        description = Replace(description, "%1", tConvert::GPSTime(tGPSTime(runTime)));
        description = Replace(description, "%2", style.Name());
        tSourceReferenceRS sources;
        sources.Open(nullptr, 3, 3, 512);
        sources.AddNew(1);
        tSourceReferenceTbl& s = sources.RowData();
        Copy(s.Url, sizeof s.Url, tString(url));
        Copy(s.Description, sizeof s.Description, description);
        s.Type = 32;
        s.fFileIsAvailable = 1;
        sourceID = sources.UpdateAndMoveLast();
        sources.Close();
        // Only the files of rows this run made are the run's own to delete on discard.
        createdSources.push_back(sourceID);
    }

    // Kind 1 rows are matched to baselines that are already in the run's list. All other kinds go
    // to StoreEpochRows, which may create points, occupations and pairs of its own.
    if (solution.kind == 1)
        StoreBaselineRows(solution, sourceID, solutionRow);
    else
        StoreEpochRows(solution, sourceID, solutionRow);
    return 1;
}

// Stores one vector and one quality row for each solution row that matches an entry of baselines.
// It creates no pairs: the existing pair is set to status 2, which is what SaveResults later
// searches for. Where the row and the entry run in opposite directions, either the vector or the
// entry is turned, so that both agree afterwards.
void tProcessingSession::StoreBaselineRows(FerrixSolution& solution, long sourceID, const tSolutionTbl& solutionRow)
{
    using namespace procstore_impl;
    tString reason;
    // The test looks at the solution and not at single rows, so it is made once, and its reason is
    // used for every vector stored below.
    const bool flagged = FlagSolution(style, solutionRow, reason, -1);
    tPointObsPairRS pairs;
    pairs.Open(nullptr, 3, 3, 512);
    tVectorQualityRS qualities;
    qualities.Open(nullptr, 3, 3, 512);
    for (int i = 0; i < solution.rowCount; ++i) {
        FerrixSolutionRow& row = solution.rows[i];
        const long from = FirstOccupationOfSegment(row.firstOccupation);
        const long to = FirstOccupationOfSegment(row.secondOccupation);
        int reversed = 0;
        const int index = baselines.FindByEnds(static_cast<std::int32_t>(from), static_cast<std::int32_t>(to), reversed);
        if (index < 0) {
            // Nothing of this run joins these two occupations.
            if (log) log->AddWarning(tString(LoadStr(58302)), 0);
            continue;
        }
        tBaselineEntry& entry = baselines[index];
        // A second result for the same baseline is only warned about. It is still stored as a
        // further vector of the same pair.
        if (entry.stored && log) log->AddWarning(tString(LoadStr(5136)), entry.pairID);
        // A lock of 1 fixes the entry's direction, so the vector is turned; otherwise the entry
        // follows the vector. Say the entry is 10 to 20 and the row runs 20 to 10: locked, the
        // vector is stored as 10 to 20; not locked, the entry becomes 20 to 10 and SaveResults
        // turns the pair to match.
        const bool turnVector = reversed && entry.lock == 1;
        const bool turnEntry = reversed && entry.lock != 1;
        if (pairs.SeekByHandle(entry.pairID) == 1) {
            pairs.Edit();
            pairs.RowData().ObservationStatus = 2;
            // Only ever switched on here. An unacceptable solution leaves the pair's earlier
            // setting as it was.
            if (solutionRow.fSolutionFlag) pairs.RowData().fAdjustmentEnabled = 1;
            pairs.Update();
        }
        double position[3], components[3];
        for (int k = 0; k < 3; ++k) {
            position[k] = row.firstPosition[k];
            components[k] = row.vector[k];
            if (turnVector) {
                // The from end moves to the other end of the vector before the sign changes. With
                // a position of 100 and a component of 5, the turned vector starts at 105 and has
                // -5; in the other order it would start at 95.
                position[k] += components[k];
                components[k] = -components[k];
            }
        }
        // Uses the row as the engine gave it, turned or not. Negating a vector leaves its
        // covariance unchanged, so the matrix needs no adjustment.
        const tVectorPrecision precision(row.firstPosition[0] + row.vector[0], row.firstPosition[1] + row.vector[1],
                                         row.firstPosition[2] + row.vector[2], row.covariance, solution.valueC7);
        tVectorTbl v{};
        // Comes before the assignments, so that the defaults cannot overwrite them.
        recordWriter->Initialise(v);
        v.PointObsPairID = entry.pairID;
        v.ProcessingRunID = static_cast<std::int32_t>(processingRunID);
        v.SolutionID = solutionRow.SolutionID;
        v.SourceReferenceID = static_cast<std::int32_t>(sourceID);
        v.VarianceComponentGroupID = 0;
        v.TransformationParameterGroupID = 0;
        v.StartTime = Seconds(row.start);
        v.StopTime = Seconds(row.end);
        KindColumns(row.kind, v.ProcessorType, v.SolutionQuality);
        // The components where every reader of vectors takes them (the recompute, the adjustment,
        // the loop closures, the reports); the from end's earth-centred position beside them, as
        // the importers of vectors store it.
        v.DeltaX = components[0], v.DeltaY = components[1], v.DeltaZ = components[2];
        v.DeltaNorth = position[0], v.DeltaEast = position[1], v.DeltaUp = position[2];
        v.HorizontalPrecision = precision.horizontalPrecision;
        v.VerticalPrecision = precision.verticalPrecision;
        v.Quality = 2;
        v.SatelliteCount = row.ordinal;
        v.fVectorFlag1 = solutionRow.fSolutionFlag;
        v.fVectorFlag2 = flagged ? 1 : 0;
        recordWriter->Create(v);
        // Read at once, because the same writer serves the next row too.
        const long vectorID = recordWriter->fVectorID;
        row.zero = static_cast<std::int32_t>(vectorID);
        row.one256 = solutionRow.fSolutionFlag ? 1 : 0;
        entry.stored = 1;
        if (flagged) tFlagStore::SetFlag(tRecordHandle(static_cast<tTableType>(65), vectorID), tFlag(reason, 1));
        AppendQuality(qualities, vectorID, row, solution.valueC7, precision);
        // Changes the run's list only, not the database. SaveResults compares the pair with this
        // entry to find out that the baseline was turned.
        if (turnEntry) std::swap(entry.occupationA, entry.occupationB);
        if (turnVector) {
            char names[256];
            std::memcpy(names, solution.firstFile, sizeof names);
            std::memcpy(solution.firstFile, solution.secondFile, sizeof names);
            std::memcpy(solution.secondFile, names, sizeof names);
            // The two station fields need not have the same length, so the names pass through
            // local copies, and each is cut to its new field less one byte. The fields are zeroed
            // first, which keeps the end mark.
            char first[21], second[23];
            std::memcpy(first, row.firstStation, sizeof first);
            std::memcpy(second, row.secondStation, sizeof second);
            std::memset(row.firstStation, 0, sizeof row.firstStation);
            std::memset(row.secondStation, 0, sizeof row.secondStation);
            std::strncpy(row.firstStation, second, sizeof row.firstStation - 1);
            std::strncpy(row.secondStation, first, sizeof row.secondStation - 1);
            std::swap(row.firstOccupation, row.secondOccupation);
            for (int k = 0; k < 3; ++k) {
                // The row is overwritten last, because the precision above had to be worked out
                // from its original position and vector.
                row.firstPosition[k] = position[k];
                row.vector[k] = components[k];
            }
        }
    }
    qualities.Close();
    pairs.Close();
}

// Stores one vector per epoch between the base occupation and a rover occupation, which is found
// by time or created. Each row settles its point, then the occupation, then the pair, then the
// vector, since each needs the key of the one before. Every record added or changed on the way
// gets a journal entry under the solution's key: old values are taken before an edit, new keys
// after the insert.
void tProcessingSession::StoreEpochRows(FerrixSolution& solution, long sourceID, const tSolutionTbl& solutionRow)
{
    using namespace procstore_impl;
    // The first row is read below to find the rover and the base, so an empty solution must leave
    // here.
    if (solution.rowCount <= 0 || !solution.rows) return;
    const std::int32_t key = solutionRow.SolutionID;
    tString reason;
    const bool flagged = FlagSolution(style, solutionRow, reason, -1);

    // The rover's occupation and setup, the occupations of its raw file by time, the base
    // occupation and the pairs that start there.
    const FerrixSolutionRow& first = solution.rows[0];
    tPointObsTbl rover{};
    recordWriter->Initialise(rover);
    if (const long id = FirstOccupationOfSegment(first.secondOccupation)) {
        tPointObsRS obs;
        obs.OpenByHandle(id);
        obs.MoveFirst();
        if (!obs.IsEOF()) rover = obs.RowData();
        obs.Close();
    }
    tAntennaSetupTbl roverSetup{};
    // While this stays false no antenna comparison can succeed, so a matched occupation outside a
    // segment is not reused, and a new one is added at its point.
    bool roverSetupFound = false;
    {
        tAntennaSetupRS setups;
        setups.Open(nullptr, 3, 3, 512);
        if (rover.AntennaSetupID && setups.SeekByHandle(rover.AntennaSetupID) == 1) {
            roverSetup = setups.RowData();
            roverSetupFound = true;
        }
        setups.Close();
    }
    tOccupationTimeIndex index;
    // Only occupations that share the rover's source reference are indexed, so an epoch cannot
    // match one observed in another file.
    index.Build(rover.SourceReferenceID);
    const std::int32_t base = static_cast<std::int32_t>(FirstOccupationOfSegment(first.firstOccupation));
    const std::int32_t roverFile = SegmentCDBID(first.secondOccupation);
    // Maps the second occupation to its pair for this base. If two pairs share both ends, the one
    // read last is used.
    std::map<std::int32_t, std::int32_t> pairsOfBase;
    {
        tPointObsPairRS pairs;
        const _variant_t value(static_cast<long>(base));
        pairs.OpenWithValues("SELECT * FROM [Point Obs Pair] WHERE [PtObsID1]=?", 1, &value);
        for (pairs.MoveFirst(); !pairs.IsEOF(); pairs.MoveNext())
            pairsOfBase[pairs.RowData().PtObsID2] = pairs.RowData().PointObsPairID;
        pairs.Close();
    }

    tZorPointRS points;
    points.Open(nullptr, 3, 3, 512);
    tPointObsRS occupations;
    occupations.Open(nullptr, 3, 3, 512);
    tPointObsPairRS pairs;
    pairs.Open(nullptr, 3, 3, 512);
    tAntennaSetupRS setups;
    setups.Open(nullptr, 3, 3, 512);
    tVectorQualityRS qualities;
    qualities.Open(nullptr, 3, 3, 512);
    tTolvarWorldCoord world(-1L);
    const auto handle = [](int type, long id) { return tRecordHandle(static_cast<tTableType>(type), id); };

    for (int i = 0; i < solution.rowCount; ++i) {
        FerrixSolutionRow& row = solution.rows[i];
        const double t = Seconds(row.start);
        const double xyz[3] = {row.firstPosition[0] + row.vector[0], row.firstPosition[1] + row.vector[1],
                               row.firstPosition[2] + row.vector[2]};
        // The conversion goes through the state of world: AsNEE returns the point that AsECEF has
        // just set, so the two calls belong together for each row.
        world.AsECEF(tECEF(xyz[0], xyz[1], xyz[2]));
        const tNEE nee = world.AsNEE();

        double t0 = 0;
        // Looks up to 5 seconds either way, and 0 means nothing was found. The wide window is
        // narrowed further down for points that already have a usable position.
        std::int32_t candidate = index.FindNearest(t, 5.0, t0);
        // Together with candidate this decides what gets created. Both set: the occupation is
        // reused. Only the point set: a new occupation is added to it. Both 0: a new point and a
        // new occupation.
        std::int32_t point = 0;
        bool replacePosition = false;
        bool inSegment = false;
        // An occupation at exactly the epoch's time is a match like a near one: its point is
        // taken, never a new point that nothing refers to.
        if (candidate) {
            tZorPointTbl pointRow{};
            bool read = occupations.SeekByHandle(candidate) == 1;
            const tPointObsTbl occupation = read ? occupations.RowData() : tPointObsTbl{};
            if (read) {
                read = points.SeekByHandle(occupation.PointID) == 1;
                if (read) pointRow = points.RowData();
            }
            if (!read) {
                candidate = 0;
            } else {
                point = occupation.PointID;
                // An occupation that belongs to a segment is taken as it stands: no 0.5 second
                // test, no antenna comparison, and neither its time nor its point's position is
                // changed.
                if (occupation.SegmentID != 0) {
                    inSegment = true;
                } else {
                    // A point with both qualities at 4 accepts any match in the 5 second window
                    // and takes this epoch's position. Any other point must lie within half a
                    // second: a gap of 0.3 is kept, while a gap of 3 drops both the occupation and
                    // the point.
                    if (pointRow.HorizontalQuality == 4 && pointRow.ElevationQuality == 4) {
                        replacePosition = true;
                    } else if (t >= kNull || t0 >= kNull || std::fabs(t - t0) >= 0.5) {
                        candidate = 0;
                        point = 0;
                    }
                    if (candidate) {
                        bool stays = false;
                        if (roverSetupFound && setups.SeekByHandle(occupation.AntennaSetupID) == 1) {
                            const tAntennaSetupTbl& a = setups.RowData();
                            // The setups must agree in type and method, and their heights must
                            // differ by less than 0.0005: 1.8000 matches 1.8004 but not 1.8010. An
                            // unset height on either side fails, so that two unknown heights are
                            // not taken as equal.
                            stays = a.AntennaType == roverSetup.AntennaType && a.AntennaMethodID == roverSetup.AntennaMethodID &&
                                    a.AntennaHeight < kNull && roverSetup.AntennaHeight < kNull &&
                                    std::fabs(a.AntennaHeight - roverSetup.AntennaHeight) < 0.0005;
                        }
                        if (stays) {
                            // The time comes from the copy made before the edit, so the entry
                            // holds the old value and not t.
                            journal.push_back(std::make_unique<tRollbackTime>(key, handle(51, candidate), occupation.Time));
                            if (occupations.SeekByHandle(candidate) == 1) {
                                occupations.Edit();
                                occupations.RowData().Time = t;
                                occupations.Update();
                            }
                        } else {
                            // The point is kept, so the new occupation further down is attached to
                            // it with the rover's own setup.
                            candidate = 0;
                        }
                    }
                }
                if (!inSegment && replacePosition && point && points.SeekByHandle(point) == 1) {
                    // Takes the point's row before the edit. This also runs when the occupation
                    // was given up above, since the point itself is still used.
                    journal.push_back(std::make_unique<tRollbackPointCoordinates>(key, handle(27, point), points.RowData()));
                    points.Edit();
                    tZorPointTbl& p = points.RowData();
                    p.Northing = nee.North(), p.Easting = nee.East(), p.Elevation = nee.Elevation();
                    p.EllipsoidHeight = kNull;
                    // With the qualities no longer at 4, a later epoch that matches this point
                    // falls under the 0.5 second test and does not overwrite the position again.
                    p.HorizontalQuality = 2, p.EllipsoidHeightQuality = 4, p.ElevationQuality = 2;
                    points.Update();
                }
            }
        }
        if (!point) {
            tNameUtility names;
            tString name;
            // If no name can be made the point is still stored, with an empty name.
            if (!names.AutoName(static_cast<int>(pointTableID), name)) name = tString();
            points.AddNew(1);
            tZorPointTbl& p = points.RowData();
            Copy(p.Name, sizeof p.Name, name);
            // The new point is defined by its grid coordinates alone; latitude, longitude and
            // ellipsoid height are marked as unset.
            p.Latitude = p.Longitude = kNull;
            p.Northing = nee.North(), p.Easting = nee.East(), p.Elevation = nee.Elevation();
            p.EllipsoidHeight = kNull;
            p.HorizontalQuality = 2, p.EllipsoidHeightQuality = 4, p.ElevationQuality = 2;
            p.GeoidDerived = 3;
            p.NetworkFlowOut = p.FlowOut2 = p.FlowOut3 = 0;
            p.fHorizontalFixed = 0;
            p.VerticalFixed = 1;
            point = static_cast<std::int32_t>(points.UpdateAndMoveLast());
            journal.push_back(std::make_unique<tRollbackDelete>(key, handle(27, point)));
        }
        // Taken before candidate is overwritten with a new key. An occupation about to be created
        // cannot have a pair yet, so the map is searched only for one that was there before.
        const bool existed = candidate != 0;
        if (!candidate) {
            occupations.AddNew(1);
            tPointObsTbl& o = occupations.RowData();
            o.PointID = point;
            o.Time = t;
            o.ObservationStatus = 0;
            o.AntennaSetupID = rover.AntennaSetupID;
            o.Type = row.kind == 3 ? 0 : 1;
            o.CDBID = roverFile;
            // Where this is not 0, a later search that finds this occupation takes the in-segment
            // path above and leaves it unchanged.
            o.SegmentID = row.secondOccupation;
            o.SourceReferenceID = rover.SourceReferenceID;
            candidate = static_cast<std::int32_t>(occupations.UpdateAndMoveLast());
            journal.push_back(std::make_unique<tRollbackDelete>(key, handle(51, candidate)));
        }
        std::int32_t pairID = 0;
        const auto known = existed ? pairsOfBase.find(candidate) : pairsOfBase.end();
        if (known != pairsOfBase.end() && pairs.SeekByHandle(known->second) == 1) {
            pairID = known->second;
            // The previous status is recorded before it becomes 2, the value by which SaveResults
            // finds the run's pairs.
            journal.push_back(std::make_unique<tRollbackPairStatus>(key, handle(52, pairID), pairs.RowData().ObservationStatus));
            pairs.Edit();
            pairs.RowData().ObservationStatus = 2;
            pairs.Update();
        } else {
            pairs.AddNew(1);
            tPointObsPairTbl& p = pairs.RowData();
            p.PtObsID1 = base;
            p.PtObsID2 = candidate;
            p.VectorID = 0;
            p.ObservationStatus = 2;
            p.ObservationUsage = 0;
            p.fAdjustmentEnabled = 0;
            pairID = static_cast<std::int32_t>(pairs.UpdateAndMoveLast());
            // Lets a later epoch that matches the same existing occupation find this pair, so that
            // it does not add a second one.
            pairsOfBase[candidate] = pairID;
            journal.push_back(std::make_unique<tRollbackDelete>(key, handle(52, pairID)));
        }

        const tVectorPrecision precision(xyz[0], xyz[1], xyz[2], row.covariance, solution.valueC7);
        tVectorTbl v{};
        recordWriter->Initialise(v);
        v.PointObsPairID = pairID;
        v.ProcessingRunID = static_cast<std::int32_t>(processingRunID);
        v.SolutionID = key;
        v.SourceReferenceID = static_cast<std::int32_t>(sourceID);
        v.VarianceComponentGroupID = 0;
        v.TransformationParameterGroupID = 0;
        // An epoch has no duration, so both times are the same.
        v.StartTime = v.StopTime = t;
        KindColumns(row.kind, v.ProcessorType, v.SolutionQuality);
        v.DeltaX = row.vector[0], v.DeltaY = row.vector[1], v.DeltaZ = row.vector[2];
        v.DeltaNorth = row.firstPosition[0], v.DeltaEast = row.firstPosition[1], v.DeltaUp = row.firstPosition[2];
        v.HorizontalPrecision = precision.horizontalPrecision;
        v.VerticalPrecision = precision.verticalPrecision;
        v.Quality = 2;
        v.SatelliteCount = row.ordinal;
        v.fVectorFlag1 = solutionRow.fSolutionFlag;
        v.fVectorFlag2 = flagged ? 1 : 0;
        recordWriter->Create(v);
        const long vectorID = recordWriter->fVectorID;
        journal.push_back(std::make_unique<tRollbackDelete>(key, handle(65, vectorID)));
        row.zero = static_cast<std::int32_t>(vectorID);
        row.one256 = solutionRow.fSolutionFlag ? 1 : 0;
        if (flagged) tFlagStore::SetFlag(handle(65, vectorID), tFlag(reason, 1));
        AppendQuality(qualities, vectorID, row, solution.valueC7, precision);
        // Reads the key that AppendQuality left in the row buffer, so it must follow that call
        // directly.
        journal.push_back(std::make_unique<tRollbackDelete>(key, handle(66, qualities.RowData().VectorQualityID)));
    }
    qualities.Close();
    setups.Close();
    pairs.Close();
    occupations.Close();
    points.Close();
}

// Deletes the vector on which the recordset stands, with whatever only that vector used: its
// quality row, solution, source reference and, for one kind, its pair, occupation and point. The
// vector itself goes last, because the counts and searches before it rely on its row still being
// there.
void tProcessingSession::DeleteStoredVector(tVectorRS& vectors)
{
    // A copy, so that the keys stay at hand whatever happens to the recordset's buffer.
    const tVectorTbl v = vectors.RowData();
    {
        tVectorQualityRS qualities;
        const _variant_t value(static_cast<long>(v.VectorID));
        qualities.OpenWithValues("SELECT * FROM [Vector Quality] WHERE [VectorID]=?", 1, &value);
        qualities.MoveFirst();
        const long id = qualities.IsEOF() ? 0 : qualities.RowData().VectorQualityID;
        qualities.Close();
        if (id) {
            tVectorQualityRS edit;
            edit.Open(nullptr, 3, 3, 512);
            if (edit.SeekByHandle(id) == 1) edit.Delete();
            edit.Close();
        }
    }
    // Tells whether another vector uses the same key; this one is excluded because it is still in
    // the table. The column name is pasted into the statement, so pass only fixed names, while the
    // values are bound as parameters.
    const auto others = [&](const char* column, long value) {
        tVectorRS other;
        const _variant_t values[2] = {_variant_t(static_cast<long>(v.VectorID)), _variant_t(value)};
        const std::string sql = std::string("SELECT * FROM [Vector] WHERE [VectorID]<>? AND [") + column + "]=?";
        other.OpenWithValues(sql.c_str(), 2, values);
        other.MoveFirst();
        const bool any = !other.IsEOF();
        other.Close();
        return any;
    };
    tSolutionRS solutionsRS;
    solutionsRS.Open(nullptr, 3, 3, 512);
    // When three vectors share a solution, deleting the first two leaves the solution row, and
    // deleting the third removes it.
    if (solutionsRS.SeekByHandle(v.SolutionID) == 1 && !others("SolutionID", v.SolutionID)) solutionsRS.Delete();
    solutionsRS.Close();
    tSourceReferenceRS sources;
    sources.Open(nullptr, 3, 3, 512);
    if (sources.SeekByHandle(v.SourceReferenceID) == 1 && !others("SourceReferenceID", v.SourceReferenceID)) {
        // The file goes only with a row this run made: an earlier run's row comes back on undo
        // and must find its file.
        const bool own = std::find(createdSources.begin(), createdSources.end(), v.SourceReferenceID) != createdSources.end();
        if (own) {
            tSourceReference source(static_cast<long>(v.SourceReferenceID));
            if (source.FileIsAvailable()) {
                std::error_code ec;
                // A failure goes into ec, which is not read, so a file that cannot be removed does
                // not stop the deletion of the rows.
                std::filesystem::remove(source.FullPath().str(), ec);
            }
        }
        sources.Delete();
    }
    sources.Close();
    // This is the combination that KindColumns gives for kind 2. Vectors of the other kinds leave
    // their pair, occupation and point in place.
    if (v.ProcessorType == 1 && v.SolutionQuality == 1) {
        tPointObsPairRS pairs;
        pairs.Open(nullptr, 3, 3, 512);
        // The vector being deleted still counts here, so 1 means that no other vector uses the
        // pair.
        if (pairs.SeekByHandle(v.PointObsPairID) == 1 && VectorCountOfPair(pairs) <= 1) {
            const std::int32_t second = pairs.RowData().PtObsID2;
            tPointObsRS occupations;
            occupations.Open(nullptr, 3, 3, 512);
            if (occupations.SeekByHandle(second) == 1) {
                const std::int32_t pointID = occupations.RowData().PointID;
                tZorPointRS points;
                points.Open(nullptr, 3, 3, 512);
                // Tested while the occupation still exists, so a count of 1 is this occupation
                // alone. A point with further occupations stays.
                if (points.SeekByHandle(pointID) == 1 && PointOccupationCount(points) <= 1) points.Delete();
                points.Close();
                occupations.Delete();
            }
            occupations.Close();
            pairs.Delete();
        }
        pairs.Close();
    }
    vectors.Delete();
}

// Keeps the acceptable vectors of the run and deletes the others, then deals with earlier vectors
// on the same pairs, triggers the recompute and closes the undoable action. Returns 1 once saved,
// or 0 when the action could not be closed; the run's files are then removed and the user is told.
int tProcessingSession::SaveResults()
{
    win::WaitCursorScope wait;
    const _variant_t values[2] = {_variant_t(2L), _variant_t(processingRunID)};
    const char* pending =
        "SELECT [Vector].* FROM [Vector] INNER JOIN [Point Obs Pair] ON [Vector].PointObsPairID = "
        "[Point Obs Pair].PointObsPairID WHERE ([Point Obs Pair].[ObservationStatus]=? AND [Vector].[ProcessingRunID]=?)";
    // Read in full before anything changes, because the loop below alters the status that the
    // query filters on and deletes vectors it returns.
    std::vector<tVectorTbl> vectors;
    {
        tVectorRS query;
        query.OpenWithValues(pending, 2, values);
        for (query.MoveFirst(); !query.IsEOF(); query.MoveNext()) vectors.push_back(query.RowData());
        query.Close();
    }
    tSelectionSet saved, turned;
    tPointObsPairRS pairs;
    pairs.Open(nullptr, 3, 3, 512);
    tVectorRS edit;
    edit.Open(nullptr, 3, 3, 512);
    edit.SuppressDeleteWarning(1);
    for (const tVectorTbl& v : vectors) {
        // An unacceptable vector goes completely: its flags first, while its key is still valid,
        // then its rows. The pair may have gone with it, so its status is reset only if it can
        // still be found.
        if (!v.fVectorFlag1) {
            tFlagStore::ClearFlags(tRecordHandle(static_cast<tTableType>(65), v.VectorID));
            if (edit.SeekByHandle(v.VectorID) == 1) DeleteStoredVector(edit);
            if (pairs.SeekByHandle(v.PointObsPairID) == 1) {
                pairs.Edit();
                pairs.RowData().ObservationStatus = 0;
                pairs.Update();
            }
            continue;
        }
        if (pairs.SeekByHandle(v.PointObsPairID) != 1) continue;
        pairs.Edit();
        tPointObsPairTbl& pair = pairs.RowData();
        pair.ObservationStatus = 0;
        // The pair now refers to this vector. If the run stored several vectors for one pair, the
        // last one read is the one it keeps.
        pair.VectorID = v.VectorID;
        bool turns = false;
        if (v.ProcessorType == 0) {
            const int index = baselines.FindByPairID(v.PointObsPairID);
            if (index >= 0) {
                const tBaselineEntry& entry = baselines[index];
                // Compared before the ends are overwritten. With a pair 10 to 20 and an entry
                // turned to 20 and 10, the first end equals occupationB, so the pair counts as
                // turned and becomes 20 to 10.
                turns = pair.PtObsID1 == entry.occupationB;
                pair.PtObsID1 = entry.occupationA;
                pair.PtObsID2 = entry.occupationB;
            }
        }
        const tRecordHandle handle(static_cast<tTableType>(52), v.PointObsPairID);
        saved.Add(0, handle);
        if (turns) turned.Add(0, handle);
        pairs.Update();
    }
    edit.Close();
    pairs.Close();

    const _variant_t run(processingRunID);
    // Finds vectors of other runs on the pairs held in the temporary table, which must be filled
    // first. With checkValue 1 that is every saved pair, and those vectors are deleted. Otherwise
    // it is only the turned pairs, whose earlier vectors are turned round too so that they still
    // fit their pair.
    const char* earlier =
        "SELECT Vector.*  FROM TempID INNER JOIN Vector ON TempID.Handle = Vector.PointObsPairID WHERE "
        "Vector.ProcessingRunID<>?";
    (checkValue == 1 ? saved : turned).SaveToTemporaryIDTable(static_cast<tTableType>(52));
    // The keys are gathered and the query closed first, since the loop below deletes or edits the
    // very rows it returns.
    std::vector<std::int32_t> ids;
    {
        tVectorRS query;
        query.OpenWithValues(earlier, 1, &run);
        for (query.MoveFirst(); !query.IsEOF(); query.MoveNext()) ids.push_back(query.RowData().VectorID);
        query.Close();
    }
    tVectorRS vectorsRS;
    vectorsRS.Open(nullptr, 3, 3, 512);
    vectorsRS.SuppressDeleteWarning(1);
    for (const std::int32_t id : ids) {
        if (vectorsRS.SeekByHandle(id) != 1) continue;
        if (checkValue == 1) {
            DeleteStoredVector(vectorsRS);
        } else {
            vectorsRS.Edit();
            tVectorTbl& v = vectorsRS.RowData();
            // From the other end: the position moves along the components, which turn round.
            v.DeltaNorth += v.DeltaX, v.DeltaEast += v.DeltaY, v.DeltaUp += v.DeltaZ;
            // The signs change only after the positions have used the old components: 100 with 5
            // becomes 105 with -5.
            v.DeltaX = -v.DeltaX, v.DeltaY = -v.DeltaY, v.DeltaZ = -v.DeltaZ;
            vectorsRS.Update();
        }
    }
    vectorsRS.Close();

    // The result files of the rows this run made, while the rows are there to name them.
    std::vector<std::string> ownFiles;
    {
        tSourceReferenceRS sources;
        sources.Open(nullptr, 3, 3, 512);
        for (const long id : createdSources) {
            // DeleteStoredVector may already have removed a source row while its key stayed in
            // createdSources; such keys are passed over.
            if (sources.SeekByHandle(id) != 1) continue;
            tSourceReference source(id);
            if (source.FileIsAvailable()) ownFiles.push_back(source.FullPath().str());
        }
        sources.Close();
    }

    // Must come before the recompute command is sent, or the command would meet the block.
    recomputeBlocker.StopBlocking();
    if (CWnd* frame = AfxGetMainWnd()) {
        // The recompute the saved vectors call for: the user asked to save, not for its report,
        // which is written and named in the status bar but not opened.
        {
            // Lives to the end of this inner block. SendMessage returns only after the window has
            // handled the command, so the object covers that call and is gone before the next
            // message.
            const tReporterBase::tKeptBack keptBack;
            SendMessage(frame->GetSafeHwnd(), WM_COMMAND, 34162, 0);
        }
        // The saved baselines drawn in the plan as the survey data layers say, in the same step.
        SendMessage(frame->GetSafeHwnd(), RegisterWindowMessage("Lumaric_ObservationLineworkUpdater"), 0, 0);
    }
    if (!CloseRunAction(true)) {
        // The rows that named the run's result files went with the rest of the run: so do the
        // files (an earlier run's file, whose row stays, is kept).
        for (const std::string& file : ownFiles) {
            std::error_code ec;
            std::filesystem::remove(file, ec);
        }
        // The rows behind these keys no longer exist, so a later DiscardResults has nothing left
        // to look up.
        createdSources.clear();
        KodrinClient* client = tFerrixSubSystem::Client();
        const tString cause = client && client->TheUndoManager() ? client->TheUndoManager()->FailureCause() : tString();
        AfxMessageBox(KodrinDatabase::FailedCommandText(
                          "The baseline results were not saved", cause,
                          "Nothing of the processing run was stored; the project is as it was before it.")
                          .GetString(),
                      MB_OK | MB_ICONEXCLAMATION);
        return 0;
    }
    return 1;
}

// Ends the action when keep is true and unwinds it otherwise; only a failed end gives false. With
// no client, no undo manager or no open action it does nothing and reports success, so a repeated
// call does no harm.
bool tProcessingSession::CloseRunAction(bool keep)
{
    KodrinClient* client = tFerrixSubSystem::Client();
    if (!client || !client->TheUndoManager() || !UndoActionOpen()) return true;
    // Cleared before the action is ended or unwound, so it is no longer marked open even if ending
    // it fails.
    actionOpen_ = false;
    if (keep) return client->TheUndoManager()->EndAction(0);
    client->TheUndoManager()->UnwindAction(0);
    return true;
}

// Removes the run's own files and source rows, then unwinds everything else through
// CloseRunAction.
int tProcessingSession::DiscardResults()
{
    win::WaitCursorScope wait;
    // Only the files and rows of source references this run made go; a row of an earlier run
    // that this run reused keeps its file.
    tSourceReferenceRS sources;
    sources.Open(nullptr, 3, 3, 512);
    for (const long id : createdSources) {
        if (sources.SeekByHandle(id) != 1) continue;
        {
            tSourceReference source(id);
            if (source.FileIsAvailable()) {
                std::error_code ec;
                // The path is obtained through the source row, so the file has to go before the
                // row is deleted and before the action is unwound.
                std::filesystem::remove(source.FullPath().str(), ec);
            }
        }
        sources.Delete();
    }
    sources.Close();
    createdSources.clear();
    CloseRunAction(false);
    return 1;
}

// Only passes the request to the engine. Rows already stored and the open action are not touched
// here; SaveResults or DiscardResults settles them.
int tProcessingSession::CancelProcessing()
{
    ferrix_Cancel();
    return 1;
}
