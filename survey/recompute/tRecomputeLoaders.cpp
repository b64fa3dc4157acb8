/*
 * Fills the derivation network and the recompute report from the project's tables.
 * LoadRecomputeNetwork runs one loading step per kind of row; most steps hand a block loader and a
 * row handler to Visit, and the handlers turn rows into nodes, coordinates, observations and
 * report entries. The steps share the report and the node list through NetworkState(), which has
 * to be open first. Stored coordinates are loaded before the position solutions are averaged,
 * because a node without a coordinate becomes a starting point at that moment. The loader
 * templates below read blocks of rows straight into an array of row structures, and
 * RecomputeNetwork wraps loading, derivation and write-back into one call.
 */
#include "survey/recompute/tRecomputeLoaders.h"

#include "framework/app/tProgressBar.h"
#include "engine/access/tLazyPointExpander.h"
#include "engine/base/TempHeap.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/TolvarADO.h"
#include "engine/db/tTableQuery.h"
#include "engine/db/tZorPointRS.h"
#include "engine/points/tRecomputePoint.h"
#include "engine/points/tRecomputeSettings.h"
#include "survey/rawgps/tVectorQueryRS.h"
#include "survey/recompute/tDerivationAverager.h"
#include "survey/recompute/tNetwork.h"
#include "survey/recompute/tObservationKinds.h"
#include "survey/recompute/tRecomputeDriver.h"
#include "survey/recompute/tRecomputeReport.h"

#include <algorithm>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

namespace Recompute {

namespace recompute_loaders_detail {

// Rows asked for in one fetch; it is also the length of each loader's row array.
constexpr int kBlockSize = 100;
// The cursor, lock and command numbers here and below are ADO's own option values (static cursor,
// direct table access, read-only lock).
constexpr long kStaticCursor = 3;
constexpr long kTableDirect = 512;
// The tables are walked once from start to end and never written through the loaders: read
// forward only, each row is taken from the running statement rather than every row of the table
// being copied into the set when it opens. A write of the connection meanwhile copies the rows
// not yet read first, so that the walk still sees the table as it was when it began.
constexpr long kForwardOnlyCursor = 0;
constexpr long kReadOnlyLock = 1;
constexpr unsigned kLoadTitle = 1070;
constexpr unsigned kProgressText = 1011;
// A pass of up to 500 rows shows no progress bar; 501 is the first total that does.
constexpr long kBarThreshold = 500;
constexpr std::int32_t kCalibrationSourceType = 56;
constexpr int kMissingSetupError = 6;

tTableQuery* Query()
{
    // Without a valid client the result is null, which ReadRow turns into false and Count into 0.
    KodrinClient* client = KodrinClient::IsValid() ? KodrinClient::InternalClient() : nullptr;
    return client ? client->TableQuery() : nullptr;
}

bool ReadRow(tTableType type, long id, void* row)
{
    tTableQuery* query = Query();
    return query && query->RowData(type, id, row);
}

long Count(tTableType type)
{
    tTableQuery* query = Query();
    return query ? query->RecordCount(type) : 0;
}

// Marks the node of a point as one whose closures the report examines.
void Mark(tNetwork& network, long point) { network.FindOrCreateNode(point)->SetFlag(tNode::eNodeZeroQuality); }

// Opens the loader on its own source, visits every row and closes it.
template <class Loader, class Handle>
void Visit(Loader& loader, Handle handle)
{
    // Source, cursor, lock and options are passed the same way for each table; Open does not fetch
    // here, so the first block is fetched explicitly.
    loader.Open(nullptr, kForwardOnlyCursor, kReadOnlyLock, kTableDirect);
    loader.FetchBlock();
    // The handler gets a reference into the loader's block array. Next may overwrite that array
    // with the following block, so a handler must copy what it keeps beyond its own call.
    while (loader.RowsInBlock() != 0) {
        tRecomputeLoadProgress::Instance().Step();
        handle(*loader.Current());
        loader.Next();
    }
    loader.Close();
}

// Whether the coordinate row's source reference is a calibration's.
template <class Row>
bool FromCalibration(const Row& row)
{
    tSourceReferenceTbl source{};
    // A reference id of 0 ends the test without a database read, and a source row that cannot be
    // read counts as not being a calibration.
    return row.HorizSourceRefID != 0 && ReadRow(ttSourceReference, row.HorizSourceRefID, &source) &&
           source.Type == kCalibrationSourceType;
}

// A grid or lat/long coordinate row. The deferral mark is the row's CoordinateUsage.
template <class Row>
void AddCoordinateRow(tNetwork& network, tRecomputePoint& point, const Row& row, tTableType type, long rowId)
{
    tRecomputeReport& report = *NetworkState().report;
    tRecomputeCoordinate coordinate;
    tRecomputeError warning = reNone;
    if (point.Process(row, coordinate, warning)) {
        // The status decides where a converted row goes: 3 only adds a calibration record to the
        // report and leaves the network alone, 0 gives the node a coordinate, and other values add
        // neither.
        if (row.ObservationStatus == 3) {
            report.AddPoint(row.PointID);
            const tNEE grid = coordinate.NEE();
            // A row without an ellipsoid height keeps a null height in the report, even if the
            // converted coordinate could answer one.
            const double height = IsNullDouble(row.EllipsoidHeight) ? kNullDouble : coordinate.LocalHeight();
            report.AddContribution(row.PointID,
                                   new tReportCalibRecord(tNEE(grid.North(), grid.East(), row.Elevation), height,
                                                          FromCalibration(row) ? 0 : 1),
                                   0);
        } else if (row.ObservationStatus == 0) {
            tNode* node = network.FindOrCreateNode(row.PointID);
            // Tested before the coordinate is added, since the node has one afterwards. A point
            // with two coordinate rows is therefore entered as a starting point once, at its first
            // row.
            if (!node->HasCoordinate()) network.AddStartingPoint(node);
            node->AddCoordinate(coordinate, nullptr, row.CoordinateUsage, tRecordHandle(type, rowId));
        }
    }
    // Reported whether or not the row was converted, and whatever its observation status.
    if (warning != reNone) report.AddPointError(row.PointID, warning);
}

void LoadPoints(tNetwork& network, tRecomputePoint& point)
{
    tRecomputePointLoaderRS loader(kBlockSize);
    Visit(loader, [&](const tZorPointTbl& row) {
        tNode* node = network.FindOrCreateNode(row.PointID);
        // The three fixed states of the node come straight from these columns of the point row.
        // Points are loaded first, so the states are set before a coordinate or an observation
        // reaches the node.
        node->fixedHorizontal = static_cast<tFixedStatus>(row.NetworkFlowOut);
        node->fixedElevation = static_cast<tFixedStatus>(row.FlowOut2);
        node->fixedHeight = static_cast<tFixedStatus>(row.FlowOut3);
        // A compact point holds its grid coordinate in its own row and has no coordinate row
        // yet: the network takes the coordinate row the point stands for (id 0, as the record
        // finder names it), which is the row the point expander would write for it. Without it
        // the write-back would clear the point's position.
        if (row.PointClass == 1) {
            tNECoordinateTbl coordinate{};
            MakeCoordinateFromPoint(row, coordinate);
            // Both ids are set after the conversion, so they hold whatever MakeCoordinateFromPoint
            // put there.
            coordinate.NECoordinateID = 0;
            coordinate.PointID = row.PointID;
            AddCoordinateRow(network, point, coordinate, ttNECoordinate, 0);
        }
    });
}

void LoadLLCoordinates(tNetwork& network, tRecomputePoint& point)
{
    tLLCoordinateLoaderRS loader(kBlockSize);
    Visit(loader, [&](const tLLCoordinateTbl& row) {
        AddCoordinateRow(network, point, row, ttLLCoordinate, row.LLCoordinateID);
    });
}

void LoadNECoordinates(tNetwork& network, tRecomputePoint& point)
{
    tNECoordinateLoaderRS loader(kBlockSize);
    Visit(loader, [&](const tNECoordinateTbl& row) {
        AddCoordinateRow(network, point, row, ttNECoordinate, row.NECoordinateID);
    });
}

// The deferral mark of a solution is its ObservationUsage, or 1 for quality 4.
void LoadPositionSolutions(tNetwork& network, tRecomputePoint& point)
{
    tRecomputeReport& report = *NetworkState().report;
    tPositionSolutionLoaderRS loader(kBlockSize);
    Visit(loader, [&](const tPositionSolutionTbl& row) {
        tRecomputeCoordinate coordinate;
        tRecomputeError warning = reNone;
        // Stays 0 when the occupation gives no point; the warning branch below relies on that.
        long pointId = 0;
        if (point.Process(row, coordinate, warning, pointId)) {
            // Mark 1 adds the solution to the node at once as a deferred coordinate; other marks
            // collect it for averaging. Quality 4 with usage 0 gives mark 1 and is added now,
            // while quality 3 with usage 0 gives mark 0 and waits for AveragePositionSolutions.
            const int mark = row.Quality == 4 ? 1 : row.ObservationUsage;
            tNode* node = network.FindOrCreateNode(pointId);
            if (mark == 1)
                node->AddCoordinate(coordinate, nullptr, 1, tRecordHandle(ttPositionSolution, row.PositionSolutionID));
            else
                node->positionSolutions.push_back(coordinate);
        }
        // A solution whose occupation cannot be read names no point: its warning is general.
        if (warning != reNone) {
            if (pointId != 0)
                report.AddPointError(pointId, warning);
            else
                report.AddGeneralError(warning);
        }
    });
}

// Settles the solutions collected by LoadPositionSolutions, so it must run after that pass. A node
// that averages its incoming positions gets one averaged coordinate, with each solution and the
// average listed in the report; other nodes get each solution as a coordinate of its own.
void AveragePositionSolutions(tNetwork& network)
{
    tRecomputeReport& report = *NetworkState().report;
    for (tNode* node : NetworkState().Nodes()) {
        if (node->positionSolutions.empty()) continue;
        const long id = node->PointId();
        if (node->AveragesIncoming()) {
            report.AddPoint(id);
            std::vector<tDerivation> derivations;
            for (const tRecomputeCoordinate& solution : node->positionSolutions) {
                tDerivation d;
                d.coordinate = solution;
                d.success = 1;
                derivations.push_back(d);
            }
            // The averager works on this vector through its address, and the report loop below
            // reads the use flags from the same elements after Average() has run.
            tDerivationAverager averager(&derivations);
            const tRecomputeCoordinate average = averager.Average();
            // A node positioned by its own solutions is a starting point like one positioned by
            // a single solution, and no other node fixed it.
            if (!node->HasCoordinate()) network.AddStartingPoint(node);
            node->UpdateFrom(average, nullptr);
            for (const tDerivation& d : derivations)
                report.AddContribution(id,
                                       new tReportObservation(id, d.coordinate.QualityTriple.Horizontal.Source,
                                                              d.coordinate, d.useHorizontal, d.useElevation,
                                                              d.useHeight, 0, d.reportFlag),
                                       0);
            report.AddContribution(id, new tReportAverage(id, tRecordHandle(), average), 0);
        } else {
            for (const tRecomputeCoordinate& solution : node->positionSolutions) {
                // Only the first solution of a node without a coordinate makes it a starting
                // point; for the second one HasCoordinate() already holds.
                if (!node->HasCoordinate()) network.AddStartingPoint(node);
                node->AddCoordinate(solution, nullptr, 0, solution.QualityTriple.Horizontal.Source);
            }
        }
    }
}

void LoadVectors(tNetwork& network)
{
    tRecomputeVectorAndPointsRS loader(kBlockSize);
    Visit(loader, [&](const tRecomputeVectorAndPointsQuery& row) {
        // Rows with another status are left out, as are rows lacking a point at either end, since
        // an observation needs two nodes.
        if (row.ObservationStatus != 0 || row.FromPointID == 0 || row.ToPointID == 0) return;
        // The query also returns pairs without a vector (VectorID 0). They add no observation, but
        // their points can still be marked for the closure examination.
        const bool vector = row.VectorID != 0;
        if (vector) network.AddObservation(row.FromPointID, row.ToPointID, new tGPSVectorObservation(row.Pair(), row.Vector()));
        Mark(network, row.FromPointID);
        // The from point is marked for each accepted row, the to point only in these cases. A pair
        // without vector and ToKind 2 marks both ends; a vector of quality 3 marks just the from
        // point, whatever its ToKind.
        if ((!vector && (row.ToKind == 1 || row.ToKind == 2)) || (vector && row.SolutionQuality == 4))
            Mark(network, row.ToPointID);
    });
}

// The set-up rows the terrestrial and laser observations name, read in one pass of the table on
// first use instead of one lookup per observation: one array in order of id, searched by halves.
class tSetupRows {
public:
    // Null when no set-up has the id.
    const tTerrestrialSetupTbl* Find(long id)
    {
        // The array is filled once and not changed afterwards, so a pointer from one Find stays
        // valid during the next; the callers hold the station and the target row together.
        if (!loaded) Load();
        auto it = std::lower_bound(rows.begin(), rows.end(), id,
                                   [](const tTerrestrialSetupTbl& row, long key) { return row.TerrestrialSetupID < key; });
        // The search stops at the first id not below the key, which may be a larger one: with ids
        // 4 and 9, a search for 7 stops at 9 and must answer null.
        return it != rows.end() && it->TerrestrialSetupID == id ? &*it : nullptr;
    }

private:
    void Load()
    {
        // Set before reading, so an empty table is not opened again at each look-up.
        loaded = true;
        rows.reserve(static_cast<std::size_t>(std::max(0L, Count(ttTerrestrialSetup))));
        tTerrestrialSetupLoaderRS loader(kBlockSize);
        // Walks the table itself instead of using Visit: set-up rows are not part of the announced
        // total and so must not step the progress.
        loader.Open(nullptr, kForwardOnlyCursor, kReadOnlyLock, kTableDirect);
        loader.FetchBlock();
        bool ordered = true;
        while (loader.RowsInBlock() != 0) {
            const tTerrestrialSetupTbl& row = *loader.Current();
            // Equal neighbours count as unordered too. For 4, 9, 9, 7 the stable sort gives 4, 7,
            // 9, 9 with the two nines in reading order, so the search finds the one read first.
            if (!rows.empty() && rows.back().TerrestrialSetupID >= row.TerrestrialSetupID) ordered = false;
            rows.push_back(row);
            loader.Next();
        }
        loader.Close();
        // The table is read in order of id; should it not be, the first row of an id is the one found.
        if (!ordered)
            std::stable_sort(rows.begin(), rows.end(), [](const tTerrestrialSetupTbl& a, const tTerrestrialSetupTbl& b) {
                return a.TerrestrialSetupID < b.TerrestrialSetupID;
            });
    }

    bool loaded = false;
    std::vector<tTerrestrialSetupTbl> rows;
};

void LoadTerrestrialObservations(tNetwork& network, tSetupRows& setups)
{
    tRecomputeReport& report = *NetworkState().report;
    tTerrestrialObsLoaderRS loader(kBlockSize);
    Visit(loader, [&](const tTerrestrialObservationTbl& row) {
        if (row.ObservationStatus != 0 || IsNullDouble(row.HorizontalAngle)) return;
        const tTerrestrialSetupTbl* stationRow = setups.Find(row.TerrestrialSetupID);
        // The target is looked up only when the station was found; an observation missing both
        // set-ups still gives a single error.
        const tTerrestrialSetupTbl* targetRow = stationRow ? setups.Find(row.TargetSetupID) : nullptr;
        if (!stationRow || !targetRow) {
            report.AddGeneralError(kMissingSetupError);
            return;
        }
        const tTerrestrialSetupTbl& station = *stationRow;
        const tTerrestrialSetupTbl& target = *targetRow;
        Mark(network, station.PointID);
        network.AddObservation(station.PointID, target.PointID, new tTerrestrialObservation(row, station, target));
        if (station.BacksightPointID == target.PointID)
            network.FindOrCreateNode(target.PointID)->ClearFlag(tNode::eNodeNoObservationsFrom);
        // A set-up oriented without backsight point (an entered azimuth) names none.
        if (station.BacksightPointID != 0) {
            // Puts the backsight point into the network and the report even when no other row
            // names it.
            network.FindOrCreateNode(station.BacksightPointID);
            report.AddPoint(station.BacksightPointID);
            Mark(network, station.BacksightPointID);
        }
    });
}

void LoadReducedObservations(tNetwork& network)
{
    tReducedObsLoaderRS loader(kBlockSize);
    Visit(loader, [&](const tReducedObservationTbl& row) {
        // A reduced observation without azimuth or without distance is skipped silently, with no
        // entry in the report.
        if (row.ObservationStatus != 0 || IsNullDouble(row.Azimuth) || IsNullDouble(row.ReducedDistance1)) return;
        network.AddObservation(row.FromPointID, row.ToPointID, new tReducedObservation(row));
    });
}

// Uses the set-up rows already read for the terrestrial observations, so the set-up table is read
// at most once in a loading pass. Here only the instrument's point is marked for the closure
// examination.
void LoadLaserObservations(tNetwork& network, tSetupRows& setups)
{
    tRecomputeReport& report = *NetworkState().report;
    tLaserObsLoaderRS loader(kBlockSize);
    Visit(loader, [&](const tLaserObservationTbl& row) {
        if (row.ObservationStatus != 0 || IsNullDouble(row.Azimuth) || IsNullDouble(row.SlopeDistance)) return;
        const tTerrestrialSetupTbl* from = setups.Find(row.InstrumentSetupID);
        const tTerrestrialSetupTbl* to = from ? setups.Find(row.TargetSetupID) : nullptr;
        if (!from || !to) {
            report.AddGeneralError(kMissingSetupError);
            return;
        }
        Mark(network, from->PointID);
        network.AddObservation(from->PointID, to->PointID, new tLaserObservation(row));
    });
}

void LoadLevelRuns(tNetwork& network)
{
    tLevelRunLoaderRS loader(kBlockSize);
    Visit(loader, [&](const tLevelRunTbl& row) {
        // A run without a measured height difference has nothing to derive from and is skipped.
        if (row.ObservationStatus != 0 || IsNullDouble(row.DeltaElevation)) return;
        network.AddObservation(row.FromPointID, row.ToPointID, new tDeltaElevationObservation(row));
    });
}

void LoadAzimuths(tNetwork& network)
{
    tNetworkState& state = NetworkState();
    tAzimuthLoaderRS loader(kBlockSize);
    Visit(loader, [&](const tAzimuthTbl& row) {
        // Only azimuths of type 1 with a value are taken up.
        if (row.ObservationStatus != 0 || row.AzimuthType != 1 || IsNullDouble(row.Azimuth)) return;
        // Held by the unique_ptr while nodes and report points are created, so an exception there
        // frees it. The pointer then goes to the state's azimuth list, not to the network as an
        // observation between two nodes.
        auto observation = std::make_unique<tAzimuthObservation>(row);
        network.FindOrCreateNode(row.FromPointID);
        network.FindOrCreateNode(row.ToPointID);
        state.report->AddPoint(row.FromPointID);
        state.report->AddPoint(row.ToPointID);
        state.azimuthObservations.push_back(observation.release());
    });
}

}  // namespace recompute_loaders_detail

// ---- the query row

tPointObsPairTbl tRecomputeVectorAndPointsQuery::Pair() const
{
    tPointObsPairTbl p{};
    p.PointObsPairID = PointObsPairID;
    p.PtObsID1 = PtObsID1;
    p.PtObsID2 = PtObsID2;
    p.VectorID = VectorID;
    p.ObservationStatus = ObservationStatus;
    p.ObservationUsage = ObservationUsage;
    p.fIsTrivial = fIsTrivial;
    p.fAdjustmentEnabled = fAdjustmentEnabled;
    p.fUserReversed = fUserReversed;
    return p;
}

tVectorTbl tRecomputeVectorAndPointsQuery::Vector() const
{
    tVectorTbl v{};
    // In the query row the plain names VectorID and PointObsPairID belong to the pair, so the
    // vector's own two keys come from the columns with the GPS prefix. Exchanging them would mix
    // up the two tables.
    v.VectorID = GPSVectorID;
    v.PointObsPairID = GPSVectorPairID;
    v.ProcessingRunID = ProcessingRunID;
    v.SolutionID = SolutionID;
    v.SourceReferenceID = SourceReferenceID;
    v.VarianceComponentGroupID = VarianceComponentGroupID;
    v.TransformationParameterGroupID = TransformationParameterGroupID;
    v.StartTime = StartTime;
    v.StopTime = StopTime;
    v.ProcessorType = ProcessorType;
    v.SolutionQuality = SolutionQuality;
    v.DeltaX = DeltaX;
    v.DeltaY = DeltaY;
    v.DeltaZ = DeltaZ;
    v.DeltaNorth = DeltaNorth;
    v.DeltaEast = DeltaEast;
    v.DeltaUp = DeltaUp;
    v.HorizontalPrecision = HorizontalPrecision;
    v.VerticalPrecision = VerticalPrecision;
    v.Quality = Quality;
    v.SatelliteCount = SatelliteCount;
    v.fVectorFlag1 = fVectorFlag1;
    v.fVectorFlag2 = fVectorFlag2;
    return v;
}

// ---- the loader template

template <class Row>
tLoaderRSBaseTemplate<Row>::tLoaderRSBaseTemplate(tTableType type, int blockSize) : tLoaderRSBase(type, blockSize)
{
    // At least one row is allocated even for a block size of 0 or less, and the trailing
    // parentheses zero plain row structures.
    rows_ = new Row[static_cast<std::size_t>(blockSize > 0 ? blockSize : 1)]();
}

template <class Row>
tLoaderRSBaseTemplate<Row>::tLoaderRSBaseTemplate(tApplicationQuery query, int blockSize)
    : tLoaderRSBase(query, blockSize)
{
    rows_ = new Row[static_cast<std::size_t>(blockSize > 0 ? blockSize : 1)]();
}

template <class Row>
tLoaderRSBaseTemplate<Row>::~tLoaderRSBaseTemplate()
{
    // The record set is closed before the array it reads into is freed. The base class Close is
    // named because a destructor does not dispatch to derived classes.
    if (IsOpen()) tViewRS::Close();
    current_ = nullptr;
    delete[] rows_;
}

template <class Row>
void tLoaderRSBaseTemplate<Row>::OpenQuery(const char* queryName, int count, _variant_t* values)
{
    // Unlike Open as used by Visit, this fetches the first block itself. A caller starts with
    // Current() at once; another FetchBlock would replace the first block unread.
    tViewRS::OpenQuery(queryName, count, values);
    BindRows(rowsBinding_);
    FetchBlock();
}

template <class Row>
void tLoaderRSBaseTemplate<Row>::Close()
{
    tViewRS::Close();
    current_ = nullptr;
}

template <class Row>
void tLoaderRSBaseTemplate<Row>::BindData(tBinding& binding)
{
    // The single-row binding stays empty: rows arrive only through the block array.
    binding.Clear();
    BindRows(rowsBinding_);
}

template <class Row>
void tLoaderRSBaseTemplate<Row>::FetchBlock()
{
    ++fetchCount_;
    currentRow_ = 0;
    KodrinRecordset* rs = Recordset();
    // The end of the data is not an error: the count becomes 0 and ends the callers' loops.
    // current_ is not reset here, so callers test RowsInBlock() and not the pointer.
    if (!rs || rs->IsEmpty() || rs->GetEOF()) {
        rowsInBlock_ = 0;
        return;
    }
    tADO* ado = ADO();
    rowsInBlock_ = ado ? ado->GetMultiRows(*rs, rowsBinding_, rows_, sizeof(Row), rowsPerBlock_) : 0;
    if (rowsInBlock_ <= 0) {
        // Rows remain but none could be read.
        rowsInBlock_ = 0;
        current_ = nullptr;
        // Throws a _com_error, so that a failed read is not taken for the end of the table and a
        // recompute does not go on with part of the rows. The count and the pointer are reset
        // first because nothing after this line runs.
        _com_issue_error(E_FAIL);
    }
    current_ = rows_;
}

template <class Row>
bool tLoaderRSBaseTemplate<Row>::Next()
{
    ++rowsRead_;
    // Moves inside the block while rows are left and fetches otherwise. With blocks of 100, a
    // table of 250 rows arrives as 100, 100 and 50, and the Next after the last row fetches
    // nothing and answers false.
    if (currentRow_ + 1 < rowsInBlock_) {
        ++currentRow_;
        current_ = rows_ + currentRow_;
        return true;
    }
    FetchBlock();
    return rowsInBlock_ != 0;
}

template <class Row, tTableType Type>
void tTableLoaderRS<Row, Type>::BindRows(tBinding& binding)
{
    // The engine's own record set of the table binds its row structure; its binding, opened on
    // no rows, gives each column's place in a row.
    binding.Clear();
    std::unique_ptr<tTableRS> table(CreateTableRS(Type));
    tTableQuery* query = this->Owner() ? this->TableQuery() : nullptr;
    // The binding places columns by their offsets in the engine's row, which fit Row only when
    // both have the same size. On a mismatch the binding stays empty.
    if (!table || !query || table->RowSize() != sizeof(Row)) return;
    const std::string sql =
        std::string("SELECT * FROM [") + query->TableName(this->ViewID()).GetString() + "] WHERE 0 = 1";
    table->Open(sql.c_str(), recompute_loaders_detail::kStaticCursor, 1, 1);
    // Taken while the table is still open. The base address belonged to that table's own row, so
    // it is nulled, and the row size becomes the distance between rows of the block array.
    binding = table->Binding();
    table->Close();
    binding.rowBase = nullptr;
    binding.rowSize = sizeof(Row);
}

void tRecomputePointLoaderRS::BindRows(tBinding& binding)
{
    tADO* ado = Owner() ? ADO() : nullptr;
    if (!ado) {
        binding.Clear();
        return;
    }
    using R = tZorPointTbl;
    // The list pairs columns with fields by giving offsets only, so its order matters, and -1L
    // ends it; a new field goes before that end. The casts give the offsets the same type, long,
    // as the end mark.
    ado->MakeMultiRowBinding(
        binding, viewID_, long(offsetof(R, PointID)), long(offsetof(R, Name)), long(offsetof(R, Description)),
        long(offsetof(R, FeatureCode)), long(offsetof(R, Latitude)), long(offsetof(R, Longitude)),
        long(offsetof(R, Northing)), long(offsetof(R, Easting)), long(offsetof(R, Elevation)),
        long(offsetof(R, EllipsoidHeight)), long(offsetof(R, HorizontalQuality)), long(offsetof(R, ElevationQuality)),
        long(offsetof(R, EllipsoidHeightQuality)), long(offsetof(R, PointStyleID)), long(offsetof(R, LayerID)),
        long(offsetof(R, SourceReferenceID)), long(offsetof(R, GeoidDerived)), long(offsetof(R, NetworkFlowOut)),
        long(offsetof(R, FlowOut2)), long(offsetof(R, FlowOut3)), long(offsetof(R, fHorizontalFixed)),
        long(offsetof(R, VerticalFixed)), long(offsetof(R, PointClass)), -1L);
}

void tRecomputeVectorAndPointsRS::BindRows(tBinding& binding)
{
    tADO* ado = Owner() ? ADO() : nullptr;
    if (!ado) {
        binding.Clear();
        return;
    }
    using R = tRecomputeVectorAndPointsQuery;
    // The same kind of list for the joined query: the two points, the pair's columns, the vector's
    // columns and last ToKind, which LoadVectors needs for pairs without a vector.
    ado->MakeMultiRowBinding(
        binding, viewID_, long(offsetof(R, FromPointID)), long(offsetof(R, ToPointID)),
        long(offsetof(R, PointObsPairID)), long(offsetof(R, PtObsID1)), long(offsetof(R, PtObsID2)),
        long(offsetof(R, VectorID)), long(offsetof(R, ObservationStatus)), long(offsetof(R, ObservationUsage)),
        long(offsetof(R, fIsTrivial)), long(offsetof(R, fAdjustmentEnabled)), long(offsetof(R, fUserReversed)),
        long(offsetof(R, GPSVectorID)), long(offsetof(R, GPSVectorPairID)), long(offsetof(R, ProcessingRunID)),
        long(offsetof(R, SolutionID)), long(offsetof(R, SourceReferenceID)), long(offsetof(R, VarianceComponentGroupID)),
        long(offsetof(R, TransformationParameterGroupID)), long(offsetof(R, StartTime)), long(offsetof(R, StopTime)),
        long(offsetof(R, ProcessorType)), long(offsetof(R, SolutionQuality)), long(offsetof(R, DeltaX)),
        long(offsetof(R, DeltaY)), long(offsetof(R, DeltaZ)), long(offsetof(R, DeltaNorth)),
        long(offsetof(R, DeltaEast)), long(offsetof(R, DeltaUp)), long(offsetof(R, HorizontalPrecision)),
        long(offsetof(R, VerticalPrecision)), long(offsetof(R, Quality)), long(offsetof(R, SatelliteCount)),
        long(offsetof(R, fVectorFlag1)), long(offsetof(R, fVectorFlag2)), long(offsetof(R, ToKind)), -1L);
}

// The template bodies stand in this source file, so other files can link only to the row types
// instantiated here. A loader for a further row type used elsewhere needs its own line.
template class tLoaderRSBaseTemplate<tZorPointTbl>;
template class tLoaderRSBaseTemplate<tRecomputeVectorAndPointsQuery>;
// The antenna set-up edits' vector query (survey/rawgps).
template class tLoaderRSBaseTemplate<tVectorQueryTbl>;
template class tTableLoaderRS<tTerrestrialObservationTbl, ttTerrestrialObservation>;
template class tTableLoaderRS<tReducedObservationTbl, ttReducedObservation>;
template class tTableLoaderRS<tLaserObservationTbl, ttLaserObservation>;
template class tTableLoaderRS<tLevelRunTbl, ttLevelRun>;
template class tTableLoaderRS<tAzimuthTbl, ttAzimuth>;
template class tTableLoaderRS<tLLCoordinateTbl, ttLLCoordinate>;
template class tTableLoaderRS<tNECoordinateTbl, ttNECoordinate>;
template class tTableLoaderRS<tPositionSolutionTbl, ttPositionSolution>;
template class tTableLoaderRS<tTerrestrialSetupTbl, ttTerrestrialSetup>;

// ---- load progress

tRecomputeLoadProgress& tRecomputeLoadProgress::Instance()
{
    // A single shared object, so that Visit can step the progress without each loading function
    // passing it along.
    static tRecomputeLoadProgress progress;
    return progress;
}

void tRecomputeLoadProgress::Begin(unsigned title, long total)
{
    steps = 0;
    nextShown = 0;
    // Rows between two updates of the bar: 250000 rows give 250, while 800 rows would give 0 and
    // are raised to 1.
    stride = std::max(1L, total / 1000);
    // Without a bar, Step and End return at once, so callers need not know whether one is shown.
    if (total <= recompute_loaders_detail::kBarThreshold) return;
    bar = new tProgressBar(tString(LoadStr(title)), total, tDuration(-1.0), 0,
                           tString(LoadStr(recompute_loaders_detail::kProgressText)));
    // The bar that was global before is kept, and End puts it back.
    previousGlobal = tGlobalProgress::GlobalProgress(bar);
    bar->ShowProgress();
}

void tRecomputeLoadProgress::Step()
{
    if (!bar) return;
    // Each call reads the clock and lets the windows' pending messages through: a thousand of
    // them a pass keep the bar moving and the window answering.
    if (steps >= nextShown) {
        // With a stride of 250 the bar is updated at steps 0, 250, 500 and so on.
        bar->CountComplete(steps);
        nextShown = steps + stride;
    }
    ++steps;
}

void tRecomputeLoadProgress::End()
{
    if (!bar) return;
    bar->ZoomToCompletion();
    bar->KillProgress();
    // The earlier bar becomes global again before this one is deleted, so the global pointer does
    // not refer to a freed object. Clearing bar makes a second End do nothing.
    tGlobalProgress::GlobalProgress(previousGlobal);
    delete bar;
    bar = nullptr;
    previousGlobal = nullptr;
}

// ---- the loading pass

void LoadRecomputeNetwork(tNetwork& network, tRecomputePoint& point)
{
    using namespace recompute_loaders_detail;
    // The report is emptied and prepared before the first row is read, because the loading steps
    // already write points, contributions and errors into it.
    NetworkState().report->Clear();
    NetworkState().report->Prepare();
    const long points = Count(ttPoint);
    // An estimate for the bar: it counts vectors, while LoadVectors steps once per row of its
    // query, which also holds pairs without a vector. The added 1 keeps the total above 0 for an
    // empty project.
    long total = 1 + points;
    for (tTableType type : {ttLLCoordinate, ttNECoordinate, ttPositionSolution, ttVector, ttTerrestrialObservation,
                            ttReducedObservation, ttLaserObservation, ttLevelRun, ttAzimuth})
        total += Count(type);
    // Nearly every node is a point of the table.
    NetworkState().ReserveNodes(points);
    tRecomputeLoadProgress& progress = tRecomputeLoadProgress::Instance();
    progress.Begin(kLoadTitle, total);
    try {
        // The order matters: points bring the fixed states, then come the stored coordinates, then
        // the solutions, whose averaging checks whether a node already has a coordinate.
        // Observations follow once these positions are in place.
        LoadPoints(network, point);
        LoadLLCoordinates(network, point);
        LoadNECoordinates(network, point);
        LoadPositionSolutions(network, point);
        AveragePositionSolutions(network);
        LoadVectors(network);
        tSetupRows setups;
        LoadTerrestrialObservations(network, setups);
        LoadReducedObservations(network);
        LoadLaserObservations(network, setups);
        LoadLevelRuns(network);
        LoadAzimuths(network);
    } catch (...) {
        // Takes the bar down and restores the earlier one before the exception goes on to the
        // caller.
        progress.End();
        throw;
    }
    progress.End();
}

// ---- load, derive, write back

int RecomputeNetwork()
{
    // Opened first because the loading steps reach the report and the nodes through it. The
    // network and the point processor live inside the try block, so they are destroyed before the
    // state is closed, on success as well as on an exception.
    OpenNetworkState();
    try {
        tNetworkState& state = NetworkState();
        tNetwork network;
        tRecomputePoint point;
        LoadRecomputeNetwork(network, point);
        // The recompute's own steps after the loading pass, without its progress and report.
        DeriveAndWriteBack(network, *state.report, nullptr);
    } catch (...) {
        CloseNetworkState();
        throw;
    }
    CloseNetworkState();
    // Failures leave as exceptions, so a returned value is always 1.
    return 1;
}

}  // namespace Recompute
