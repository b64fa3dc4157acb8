#pragma once
// The datum transformation a network adjustment solved, kept in the project database ("Network
// Adjustment Params": the engine's parameter group info, its datum definition and a check value),
// and the removal of everything an adjustment left in the project. The engine's blocks are stored
// as they come, in the engine's own record layouts.
#include "adjustment-engine/KeltorRecords.h"

#include <cstdint>

struct tTransformationParameterGroupTbl;


// The two calls of the adjustment engine used here. The engine is not part of this library: until
// one is installed both calls fail.
struct tKeltorCalls {
    // 0 on success.
    int (*GetDatumDefinition)(unsigned long network, KT_DatumDefinition* definition) = nullptr;
    // Nonzero on success.
    int (*GetParameterGroupInfo)(unsigned long network, int group, KT_ParameterGroupInfo* info) = nullptr;
};

// 0: the datum transformation group; 1: another kind of group.
enum tNAGroupCategory : int { nagDatumTransformation = 0, nagOther = 1 };

// The seven values of the datum transformation group (three rotations in radians, two scales, two
// further values; each may be null) and whether they were read.
struct tTransformationParameters {
    double Values[7] = {1e308, 1e308, 1e308, 1e308, 1e308, 1e308, 1e308};
    int Validity = 0;
    int IsValid() const { return Validity; }
};

class tNetworkTransformation {
public:
    // 1 when stored parameters were copied out. A stored row whose blocks are not of the engine's
    // sizes or whose check value is wrong is refused (0, outputs untouched).
    static int GetParameters(tNAGroupCategory category, KT_DatumDefinition& definition, KT_ParameterGroupInfo& info);
    // 1 when the adjustment's solved parameters were stored; otherwise the stored ones are cleared.
    static int SetParameters(unsigned long network);
    // Deletes the stored parameters; a nonzero argument also resets every parameter group row.
    static void ClearParameters(int resetGroups);
    static void ParameterGroupDefaults(tTransformationParameterGroupTbl& row);
    static void FillInParameterGroup(tTransformationParameterGroupTbl& row, const KT_ParameterGroupInfo& info);
    // The parameters of the datum transformation group as a group row holds them.
    static tTransformationParameters TransformationParameters();

    // Ellipsoid heights of grid rows that came from the adjustment become null (quality 4).
    static void RemoveAdjustedHeights();
    // Takes the source's values out of every coordinate row; a row left with nothing is deleted.
    // 1 when a row was changed or deleted.
    static int DeleteAdjustedCoordinates(long sourceID);
    static void DeleteAllEllipses();
    // Everything above, in one undo action; the answer of DeleteAdjustedCoordinates.
    static int DeleteAdjustment();

    // The source reference of network adjustments (made when missing).
    static long AdjustmentSource();

    // Installs the adjustment engine's calls; answers the previous ones.
    static tKeltorCalls SetKeltorCalls(const tKeltorCalls& calls);

    static constexpr std::int32_t kCheckValue = 12345;
};
