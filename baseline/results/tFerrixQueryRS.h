#pragma once
// The record sets over the three stored application queries that the build of a processing
// session reads, each row bound to its query's columns by position.
#include "baseline/results/tProcessingQueries.h"
#include "engine/db/tRSBase.h"

#include <cstdint>

// "App_FerrixStaticBaseline" (query 3): the pairs with their times, files and occupation kinds.
class tStaticBaselineRS : public tQueryRS {
public:
    tStaticBaselineRS();
    unsigned RowSize() const override { return sizeof(tStaticBaselineRow); }
    tStaticBaselineRow& RowData() { return row; }

    tStaticBaselineRow row;

private:
    void BindData(tBinding& binding) override;
};
static_assert(sizeof(tStaticBaselineRow) == 64);

// "App_FerrixKinematicRadialSurvey" (query 5): the rover pairs of a base occupation.
struct tKinematicRadialSurveyRow {
    std::int32_t pairID = 0;
    std::int32_t roverFileID = 0;
    std::int32_t baseFileID = 0;
    std::int32_t roverSourceReference = 0;
    std::int32_t baseSourceReference = 0;
    std::int32_t roverKind = 0;
    std::int32_t baseKind = 0;
    std::int32_t chainReversed = 0;
};
static_assert(sizeof(tKinematicRadialSurveyRow) == 32);

class tKinematicRadialSurveyRS : public tQueryRS {
public:
    tKinematicRadialSurveyRS();
    unsigned RowSize() const override { return sizeof(tKinematicRadialSurveyRow); }
    tKinematicRadialSurveyRow& RowData() { return row; }
    // Opens the query on the base occupation and the two kinematic kinds.
    void OpenFor(std::int32_t pointObservationID, std::int32_t kind, std::int32_t otherKind);

    tKinematicRadialSurveyRow row;

private:
    void BindData(tBinding& binding) override;
};

// "App_FerrixKinematicVectorInit" (query 11): the initialisation vectors of a pair's ends.
struct tKinematicVectorInitRow {
    char fromName[256] = {};
    char toName[256] = {};
    double components[3] = {};
};
static_assert(sizeof(tKinematicVectorInitRow) == 536);

class tKinematicVectorInitRS : public tQueryRS {
public:
    tKinematicVectorInitRS();
    unsigned RowSize() const override { return sizeof(tKinematicVectorInitRow); }
    tKinematicVectorInitRow& RowData() { return row; }
    void OpenFor(std::int32_t pairID, std::int32_t fromOccupation, std::int32_t toOccupation);

    tKinematicVectorInitRow row;

private:
    void BindData(tBinding& binding) override;
};
