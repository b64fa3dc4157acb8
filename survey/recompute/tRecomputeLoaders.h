#pragma once
// The read-only block loaders of the recompute: each reads its table or stored query 100 rows at a
// time into one preallocated array of row structures with a single multi-row read, and refuses
// every write. The loading pass hands the rows they read to the derivation network.
#include "engine/db/tRSBase.h"
#include "engine/schema/tTableRows.h"

#include <cstdint>

class tProgressBar;

namespace Recompute {

class tNetwork;
class tRecomputePoint;

// One row of the stored query App_RecomputeVectorAndPoints, in its column order: the two points,
// the pair of occupations, then the pair's vector (null columns when the pair has none) and the
// kind of the second occupation.
struct tRecomputeVectorAndPointsQuery {
    std::int32_t FromPointID;
    std::int32_t ToPointID;
    std::int32_t PointObsPairID;
    std::int32_t PtObsID1;
    std::int32_t PtObsID2;
    std::int32_t VectorID;            // nonzero: the row carries a vector
    std::int32_t ObservationStatus;   // nonzero: the pair is disabled
    std::int32_t ObservationUsage;
    unsigned char fIsTrivial;
    unsigned char fAdjustmentEnabled;
    unsigned char fUserReversed;
    std::int32_t GPSVectorID;
    std::int32_t GPSVectorPairID;
    std::int32_t ProcessingRunID;
    std::int32_t SolutionID;
    std::int32_t SourceReferenceID;
    std::int32_t VarianceComponentGroupID;
    std::int32_t TransformationParameterGroupID;
    double StartTime;
    double StopTime;
    std::int32_t ProcessorType;
    std::int32_t SolutionQuality;   // 4 marks the to point
    double DeltaX;
    double DeltaY;
    double DeltaZ;
    double DeltaNorth;
    double DeltaEast;
    double DeltaUp;
    double HorizontalPrecision;
    double VerticalPrecision;
    std::int32_t Quality;
    std::int32_t SatelliteCount;
    unsigned char fVectorFlag1;
    unsigned char fVectorFlag2;
    std::int32_t ToKind;   // 1 or 2 marks the to point of a row without vector

    // The row split into the pair and its vector.
    tPointObsPairTbl Pair() const;
    tVectorTbl Vector() const;
};

// The loaders' common part over a row structure.
template <class Row>
class tLoaderRSBaseTemplate : public tLoaderRSBase {
public:
    tLoaderRSBaseTemplate(tTableType type, int blockSize);
    tLoaderRSBaseTemplate(tApplicationQuery query, int blockSize);
    ~tLoaderRSBaseTemplate() override;

    void OpenQuery(const char* queryName, int count, _variant_t* values) override;
    void Close() override;
    // Read only: the writes do nothing; UpdateAndMoveLast answers no record, Update and Delete
    // answer E_NOTIMPL.
    void AddNew(int) override {}
    void SetNull() override {}
    void Edit() override {}
    HRESULT Update() override { return E_NOTIMPL; }
    long UpdateAndMoveLast() override { return 0; }
    HRESULT Delete() override { return E_NOTIMPL; }
    void ReferencedPoints(long& first, long& second) override { first = second = 0; }

    // Reads the next block: rows in block becomes 0 at the end of the source. A read that fails
    // before the end raises _com_error, so a failure is never taken for the end of the rows.
    virtual void FetchBlock();

    // The current row, or null.
    const Row* Current() const { return current_; }
    // Moves to the next row, fetching the next block when this one is used up; false at the end.
    bool Next();
    int BlockSize() const { return rowsPerBlock_; }
    int RowsInBlock() const { return rowsInBlock_; }
    int IndexInBlock() const { return currentRow_; }
    int RowsRead() const { return rowsRead_; }
    // Blocks fetched since construction (the end fetch included).
    int FetchCount() const { return fetchCount_; }

protected:
    void BindData(tBinding& binding) override;
    // Where the source's columns land in a row structure (offsets from the start of a row).
    virtual void BindRows(tBinding& binding) = 0;

    Row* rows_ = nullptr;
    Row* current_ = nullptr;
    tBinding rowsBinding_;
    int fetchCount_ = 0;
};

// A loader of one table, bound as the data engine binds the table's rows.
template <class Row, tTableType Type>
class tTableLoaderRS : public tLoaderRSBaseTemplate<Row> {
public:
    explicit tTableLoaderRS(int blockSize = 100) : tLoaderRSBaseTemplate<Row>(Type, blockSize) {}

protected:
    void BindRows(tBinding& binding) override;
};

// A loader of one stored query; the query's named class binds its columns.
template <class Row, tApplicationQuery Query>
class tQueryLoaderRS : public tLoaderRSBaseTemplate<Row> {
public:
    explicit tQueryLoaderRS(int blockSize = 100) : tLoaderRSBaseTemplate<Row>(Query, blockSize) {}
};

class tRecomputePointLoaderRS : public tQueryLoaderRS<tZorPointTbl, static_cast<tApplicationQuery>(15)> {
public:
    using tQueryLoaderRS::tQueryLoaderRS;

protected:
    void BindRows(tBinding& binding) override;
};

class tRecomputeVectorAndPointsRS
    : public tQueryLoaderRS<tRecomputeVectorAndPointsQuery, static_cast<tApplicationQuery>(4)> {
public:
    using tQueryLoaderRS::tQueryLoaderRS;

protected:
    void BindRows(tBinding& binding) override;
};

class tTerrestrialObsLoaderRS : public tTableLoaderRS<tTerrestrialObservationTbl, ttTerrestrialObservation> {
public:
    using tTableLoaderRS::tTableLoaderRS;
};
class tReducedObsLoaderRS : public tTableLoaderRS<tReducedObservationTbl, ttReducedObservation> {
public:
    using tTableLoaderRS::tTableLoaderRS;
};
class tLaserObsLoaderRS : public tTableLoaderRS<tLaserObservationTbl, ttLaserObservation> {
public:
    using tTableLoaderRS::tTableLoaderRS;
};
class tLevelRunLoaderRS : public tTableLoaderRS<tLevelRunTbl, ttLevelRun> {
public:
    using tTableLoaderRS::tTableLoaderRS;
};
class tAzimuthLoaderRS : public tTableLoaderRS<tAzimuthTbl, ttAzimuth> {
public:
    using tTableLoaderRS::tTableLoaderRS;
};
class tTerrestrialSetupLoaderRS : public tTableLoaderRS<tTerrestrialSetupTbl, ttTerrestrialSetup> {
public:
    using tTableLoaderRS::tTableLoaderRS;
};
class tLLCoordinateLoaderRS : public tTableLoaderRS<tLLCoordinateTbl, ttLLCoordinate> {
public:
    using tTableLoaderRS::tTableLoaderRS;
};
class tNECoordinateLoaderRS : public tTableLoaderRS<tNECoordinateTbl, ttNECoordinate> {
public:
    using tTableLoaderRS::tTableLoaderRS;
};
class tPositionSolutionLoaderRS : public tTableLoaderRS<tPositionSolutionTbl, ttPositionSolution> {
public:
    using tTableLoaderRS::tTableLoaderRS;
};

// The loading pass's progress: a bar only when more than 500 rows are to be read.
class tRecomputeLoadProgress {
public:
    static tRecomputeLoadProgress& Instance();
    void Begin(unsigned title, long total);
    void Step();
    void End();
    tProgressBar* Bar() const { return bar; }
    long Steps() const { return steps; }

private:
    tProgressBar* bar = nullptr;
    tProgressBar* previousGlobal = nullptr;
    long steps = 0;
    // The bar is told every stride steps (a thousandth of the total), not at every row.
    long stride = 1;
    long nextShown = 0;
};

// Reads every usable point, coordinate, position solution and observation of the open project into
// the network (the network state is open). Database errors travel to the caller.
void LoadRecomputeNetwork(tNetwork& network, tRecomputePoint& point);

// Opens the network state, loads, derives, writes changed point rows back and finishes the report;
// the state is closed again whatever happens. Answers 1; a database error travels to the caller
// before any point row is written when it happens while loading.
int RecomputeNetwork();

}  // namespace Recompute
