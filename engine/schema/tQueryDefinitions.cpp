// The compiled-in stored query definitions: name, result columns, caption id and parameters.
#include "engine/schema/tLoaderInfo.h"
#include "engine/schema/tTableColumns.h"

namespace {

const tParameterLoaderInfo kParams0[] = {{"Antenna height equals", 8924}};
const tParameterLoaderInfo kParams1[] = {{"Horiz separation", 8927}, {"Vert separation", 8928}};
const tParameterLoaderInfo kParams2[] = {{"Minimum Elevation", 8925}, {"Maximum Elevation", 8926}};
const tParameterLoaderInfo kParams3[] = {{"Receiver serial number", 8939}};
const tParameterLoaderInfo kParams4[] = {{"Minimum Elevation", 8940}, {"Maximum Elevation", 8941}};
const tParameterLoaderInfo kParams5[] = {{"Description", 8942}};
const tParameterLoaderInfo kParams6[] = {{"Separation Distance", 8943}};
const tParameterLoaderInfo kParams7[] = {{"Curve Name", 8929}};
const tParameterLoaderInfo kParams8[] = {{"DTM Name", 8930}};
const tParameterLoaderInfo kParams9[] = {{"Line Name", 8931}};
const tParameterLoaderInfo kParams10[] = {{"Road Name", 8933}};
const tParameterLoaderInfo kParams11[] = {{"Design Point Name", 8932}};
const tParameterLoaderInfo kParams12[] = {{"Road Name", 8934}};
const tParameterLoaderInfo kParams13[] = {{"Road Name", 8935}, {"Road Feature", 8936}};
const tParameterLoaderInfo kParams14[] = {{"Horizontal Error", 8937}, {"Vertical Error", 8938}};

// "Point IDs From"
const tColumnLoaderInfo kQueryCols4[] = {
    {static_cast<tSurveyFieldTypes>(0), 8635, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 0, 0, 0},
};
// "Report(Point Obs Pair)_GPS Vector data"
const tColumnLoaderInfo kQueryCols6[] = {
    {static_cast<tSurveyFieldTypes>(0), 0, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8638, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8639, 0, 0},
    {static_cast<tSurveyFieldTypes>(74), 8569, 0, 0},
    {static_cast<tSurveyFieldTypes>(74), 8570, 0, 0},
    {static_cast<tSurveyFieldTypes>(74), 8571, 0, 0},
    {static_cast<tSurveyFieldTypes>(74), 380, 0, 0},
    {static_cast<tSurveyFieldTypes>(68), 8393, 0, 0},  // as "Position Solution" column 18
    {static_cast<tSurveyFieldTypes>(68), 8394, 0, 0},  // as "Position Solution" column 19
    {static_cast<tSurveyFieldTypes>(68), 8395, 0, 0},  // as "Position Solution" column 20
    {static_cast<tSurveyFieldTypes>(68), 8396, 0, 0},  // as "Position Solution" column 21
    {static_cast<tSurveyFieldTypes>(68), 8397, 0, 0},  // as "Position Solution" column 22
    {static_cast<tSurveyFieldTypes>(68), 8398, 0, 0},  // as "Position Solution" column 23
    {static_cast<tSurveyFieldTypes>(154), 8452, 0, 0},  // as "Solution" column 4
    {static_cast<tSurveyFieldTypes>(152), 8453, 0, 0},  // as "Solution" column 5
    {static_cast<tSurveyFieldTypes>(153), 8454, 0, 0},  // as "Solution" column 6
    {static_cast<tSurveyFieldTypes>(0), 8640, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8641, 0, 0},
    {static_cast<tSurveyFieldTypes>(50), 8564, 0, 0},  // as "Position Solution" column 5
    {static_cast<tSurveyFieldTypes>(0), 8642, 0, 0},
    {static_cast<tSurveyFieldTypes>(9), 65038, 0, 0},
    {static_cast<tSurveyFieldTypes>(9), 65039, 0, 0},
};
// "Report(Level Run)_Level run data"
const tColumnLoaderInfo kQueryCols7[] = {
    {static_cast<tSurveyFieldTypes>(0), 0, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8638, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8639, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 65024, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 65023, 0, 1},
    {static_cast<tSurveyFieldTypes>(0), 65016, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 65017, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8210, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8211, 0, 0},
};
// "Report(Laser Observation)_Laser observation data"
const tColumnLoaderInfo kQueryCols8[] = {
    {static_cast<tSurveyFieldTypes>(0), 0, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8644, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8645, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8646, 0, 0},
    {static_cast<tSurveyFieldTypes>(72), 8189, 0, 0},  // as "Laser Observation" column 7
    {static_cast<tSurveyFieldTypes>(73), 8190, 0, 0},  // as "Laser Observation" column 8
    {static_cast<tSurveyFieldTypes>(0), 8647, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8648, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8649, 0, 0},
};
// "Report(Point)_QC reporting"
const tColumnLoaderInfo kQueryCols9[] = {
    {static_cast<tSurveyFieldTypes>(0), 0, 0, 0},
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // as "Point" column 2
    {static_cast<tSurveyFieldTypes>(171), 8304, 0, 0},  // as "Point" column 3
    {static_cast<tSurveyFieldTypes>(172), 8305, 0, 0},  // as "Point" column 4
    {static_cast<tSurveyFieldTypes>(121), 8251, 0, 0},  // as "Point" column 5
    {static_cast<tSurveyFieldTypes>(122), 8252, 0, 0},  // as "Point" column 6
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // as "Point" column 7
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // as "Point" column 8
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // as "Point" column 9
    {static_cast<tSurveyFieldTypes>(123), 8254, 0, 0},  // as "Point" column 10
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // as "Point" column 11
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // as "Point" column 12
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // as "Point" column 13
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // as "Point" column 14
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // as "Point" column 15
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "Point" column 16
    {static_cast<tSurveyFieldTypes>(30), 8318, 0, 1},  // as "Point" column 17
    {static_cast<tSurveyFieldTypes>(31), 8319, 0, 1},  // as "Point" column 18
    {static_cast<tSurveyFieldTypes>(31), 8320, 0, 1},  // as "Point" column 19
    {static_cast<tSurveyFieldTypes>(31), 8321, 0, 1},  // as "Point" column 20
    {static_cast<tSurveyFieldTypes>(1), 8322, 0, 1},  // as "Point" column 21
    {static_cast<tSurveyFieldTypes>(32), 8323, 0, 1},  // as "Point" column 22
    {static_cast<tSurveyFieldTypes>(33), 8324, 0, 1},  // as "Point" column 23
    {static_cast<tSurveyFieldTypes>(73), 8040, 0, 0},  // as "Antenna Setup" column 7
    {static_cast<tSurveyFieldTypes>(77), 8037, 0, 0},  // as "Position Solution" column 3
    {static_cast<tSurveyFieldTypes>(77), 8038, 0, 0},  // as "Position Solution" column 4
    {static_cast<tSurveyFieldTypes>(73), 8569, 0, 0},  // as "Vector" column 15
    {static_cast<tSurveyFieldTypes>(73), 8570, 0, 0},  // as "Vector" column 16
    {static_cast<tSurveyFieldTypes>(73), 8571, 0, 0},  // as "Vector" column 17
    {static_cast<tSurveyFieldTypes>(73), 8400, 0, 0},  // as "Vector" column 18
    {static_cast<tSurveyFieldTypes>(73), 8401, 0, 0},  // as "Vector" column 19
    {static_cast<tSurveyFieldTypes>(10), 8579, ttVectorQuality, 1},  // as "Vector Quality" column 1
    {static_cast<tSurveyFieldTypes>(10), 8171, ttVector, 1},  // as "Vector Quality" column 2
    {static_cast<tSurveyFieldTypes>(68), 8393, 0, 0},  // as "Vector Quality" column 3
    {static_cast<tSurveyFieldTypes>(68), 8394, 0, 0},  // as "Vector Quality" column 4
    {static_cast<tSurveyFieldTypes>(68), 8395, 0, 0},  // as "Vector Quality" column 5
    {static_cast<tSurveyFieldTypes>(68), 8396, 0, 0},  // as "Vector Quality" column 6
    {static_cast<tSurveyFieldTypes>(68), 8397, 0, 0},  // as "Vector Quality" column 7
    {static_cast<tSurveyFieldTypes>(68), 8398, 0, 0},  // as "Vector Quality" column 8
    {static_cast<tSurveyFieldTypes>(154), 8452, 0, 0},  // as "Vector Quality" column 9
    {static_cast<tSurveyFieldTypes>(68), 8588, 0, 0},  // as "Vector Quality" column 10
    {static_cast<tSurveyFieldTypes>(68), 8589, 0, 0},  // as "Vector Quality" column 11
    {static_cast<tSurveyFieldTypes>(68), 8590, 0, 0},  // as "Vector Quality" column 12
    {static_cast<tSurveyFieldTypes>(68), 8591, 0, 0},  // as "Vector Quality" column 13
    {static_cast<tSurveyFieldTypes>(9), 8592, 0, 0},  // as "Vector Quality" column 14
    {static_cast<tSurveyFieldTypes>(9), 8593, 0, 0},  // as "Vector Quality" column 15
    {static_cast<tSurveyFieldTypes>(68), 8594, 0, 0},  // as "Vector Quality" column 16
    {static_cast<tSurveyFieldTypes>(68), 8595, 0, 0},  // as "Vector Quality" column 17
    {static_cast<tSurveyFieldTypes>(68), 8596, 0, 0},  // as "Vector Quality" column 18
    {static_cast<tSurveyFieldTypes>(68), 8597, 0, 0},  // as "Vector Quality" column 19
    {static_cast<tSurveyFieldTypes>(68), 8598, 0, 0},  // as "Vector Quality" column 20
    {static_cast<tSurveyFieldTypes>(68), 8599, 0, 0},  // as "Vector Quality" column 21
    {static_cast<tSurveyFieldTypes>(68), 8342, 0, 0},  // as "Vector Quality" column 22
    {static_cast<tSurveyFieldTypes>(68), 8601, 0, 0},  // as "Vector Quality" column 23
};
// "Report(Point)_Stake out curve details"
const tColumnLoaderInfo kQueryCols10[] = {
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // as "Point" column 1
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // as "Point" column 2
    {static_cast<tSurveyFieldTypes>(171), 8304, 0, 0},  // as "Point" column 3
    {static_cast<tSurveyFieldTypes>(172), 8305, 0, 0},  // as "Point" column 4
    {static_cast<tSurveyFieldTypes>(121), 8251, 0, 0},  // as "Point" column 5
    {static_cast<tSurveyFieldTypes>(122), 8252, 0, 0},  // as "Point" column 6
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // as "Point" column 7
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // as "Point" column 8
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // as "Point" column 9
    {static_cast<tSurveyFieldTypes>(123), 8254, 0, 0},  // as "Point" column 10
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // as "Point" column 11
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // as "Point" column 12
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // as "Point" column 13
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // as "Point" column 14
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // as "Point" column 15
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "Point" column 16
    {static_cast<tSurveyFieldTypes>(30), 8318, 0, 1},  // as "Point" column 17
    {static_cast<tSurveyFieldTypes>(31), 8319, 0, 1},  // as "Point" column 18
    {static_cast<tSurveyFieldTypes>(31), 8320, 0, 1},  // as "Point" column 19
    {static_cast<tSurveyFieldTypes>(31), 8321, 0, 1},  // as "Point" column 20
    {static_cast<tSurveyFieldTypes>(1), 8322, 0, 1},  // as "Point" column 21
    {static_cast<tSurveyFieldTypes>(32), 8323, 0, 1},  // as "Point" column 22
    {static_cast<tSurveyFieldTypes>(33), 8324, 0, 1},  // as "Point" column 23
    {static_cast<tSurveyFieldTypes>(10), 8813, ttStakeOutPoint, 1},  // as "StakeOut Point" column 1
    {static_cast<tSurveyFieldTypes>(10), 8466, ttPoint, 1},  // as "StakeOut Point" column 2
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "StakeOut Point" column 3
    {static_cast<tSurveyFieldTypes>(99), 8814, 0, 0},  // as "StakeOut Point" column 4
    {static_cast<tSurveyFieldTypes>(74), 8815, 0, 0},  // as "StakeOut Point" column 5
    {static_cast<tSurveyFieldTypes>(75), 8206, 0, 0},  // as "StakeOut Point" column 6
    {static_cast<tSurveyFieldTypes>(75), 8817, 0, 0},  // as "StakeOut Point" column 7
    {static_cast<tSurveyFieldTypes>(61), 8818, 0, 1},  // as "StakeOut Point" column 8
    {static_cast<tSurveyFieldTypes>(9), 8819, 0, 1},  // as "StakeOut Point" column 9
    {static_cast<tSurveyFieldTypes>(65), 65032, 0, 0},  // as "StakeOut Point" column 10
    {static_cast<tSurveyFieldTypes>(0), 8855, 0, 0},
    {static_cast<tSurveyFieldTypes>(155), 8822, 0, 0},  // as "StakeOut Linear" column 4
    {static_cast<tSurveyFieldTypes>(74), 8823, 0, 0},  // as "StakeOut Linear" column 5
    {static_cast<tSurveyFieldTypes>(75), 8824, 0, 0},  // as "StakeOut Linear" column 6
    {static_cast<tSurveyFieldTypes>(74), 8825, 0, 0},  // as "StakeOut Linear" column 7
    {static_cast<tSurveyFieldTypes>(74), 8826, 0, 0},  // as "StakeOut Linear" column 8
};
// "Report(Point)_Stake out DTM details"
const tColumnLoaderInfo kQueryCols11[] = {
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // as "Point" column 1
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // as "Point" column 2
    {static_cast<tSurveyFieldTypes>(171), 8304, 0, 0},  // as "Point" column 3
    {static_cast<tSurveyFieldTypes>(172), 8305, 0, 0},  // as "Point" column 4
    {static_cast<tSurveyFieldTypes>(121), 8251, 0, 0},  // as "Point" column 5
    {static_cast<tSurveyFieldTypes>(122), 8252, 0, 0},  // as "Point" column 6
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // as "Point" column 7
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // as "Point" column 8
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // as "Point" column 9
    {static_cast<tSurveyFieldTypes>(123), 8254, 0, 0},  // as "Point" column 10
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // as "Point" column 11
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // as "Point" column 12
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // as "Point" column 13
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // as "Point" column 14
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // as "Point" column 15
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "Point" column 16
    {static_cast<tSurveyFieldTypes>(30), 8318, 0, 1},  // as "Point" column 17
    {static_cast<tSurveyFieldTypes>(31), 8319, 0, 1},  // as "Point" column 18
    {static_cast<tSurveyFieldTypes>(31), 8320, 0, 1},  // as "Point" column 19
    {static_cast<tSurveyFieldTypes>(31), 8321, 0, 1},  // as "Point" column 20
    {static_cast<tSurveyFieldTypes>(1), 8322, 0, 1},  // as "Point" column 21
    {static_cast<tSurveyFieldTypes>(32), 8323, 0, 1},  // as "Point" column 22
    {static_cast<tSurveyFieldTypes>(33), 8324, 0, 1},  // as "Point" column 23
    {static_cast<tSurveyFieldTypes>(0), 8851, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8852, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8817, 0, 0},
};
// "Report(Point)_Stake out line details"
const tColumnLoaderInfo kQueryCols12[] = {
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // as "Point" column 1
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // as "Point" column 2
    {static_cast<tSurveyFieldTypes>(171), 8304, 0, 0},  // as "Point" column 3
    {static_cast<tSurveyFieldTypes>(172), 8305, 0, 0},  // as "Point" column 4
    {static_cast<tSurveyFieldTypes>(121), 8251, 0, 0},  // as "Point" column 5
    {static_cast<tSurveyFieldTypes>(122), 8252, 0, 0},  // as "Point" column 6
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // as "Point" column 7
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // as "Point" column 8
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // as "Point" column 9
    {static_cast<tSurveyFieldTypes>(123), 8254, 0, 0},  // as "Point" column 10
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // as "Point" column 11
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // as "Point" column 12
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // as "Point" column 13
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // as "Point" column 14
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // as "Point" column 15
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "Point" column 16
    {static_cast<tSurveyFieldTypes>(30), 8318, 0, 1},  // as "Point" column 17
    {static_cast<tSurveyFieldTypes>(31), 8319, 0, 1},  // as "Point" column 18
    {static_cast<tSurveyFieldTypes>(31), 8320, 0, 1},  // as "Point" column 19
    {static_cast<tSurveyFieldTypes>(31), 8321, 0, 1},  // as "Point" column 20
    {static_cast<tSurveyFieldTypes>(1), 8322, 0, 1},  // as "Point" column 21
    {static_cast<tSurveyFieldTypes>(32), 8323, 0, 1},  // as "Point" column 22
    {static_cast<tSurveyFieldTypes>(33), 8324, 0, 1},  // as "Point" column 23
    {static_cast<tSurveyFieldTypes>(10), 8813, ttStakeOutPoint, 1},  // as "StakeOut Point" column 1
    {static_cast<tSurveyFieldTypes>(10), 8466, ttPoint, 1},  // as "StakeOut Point" column 2
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "StakeOut Point" column 3
    {static_cast<tSurveyFieldTypes>(99), 8814, 0, 0},  // as "StakeOut Point" column 4
    {static_cast<tSurveyFieldTypes>(74), 8815, 0, 0},  // as "StakeOut Point" column 5
    {static_cast<tSurveyFieldTypes>(75), 8206, 0, 0},  // as "StakeOut Point" column 6
    {static_cast<tSurveyFieldTypes>(75), 8817, 0, 0},  // as "StakeOut Point" column 7
    {static_cast<tSurveyFieldTypes>(61), 8818, 0, 1},  // as "StakeOut Point" column 8
    {static_cast<tSurveyFieldTypes>(9), 8819, 0, 1},  // as "StakeOut Point" column 9
    {static_cast<tSurveyFieldTypes>(65), 65032, 0, 0},  // as "StakeOut Point" column 10
    {static_cast<tSurveyFieldTypes>(0), 8858, 0, 0},
    {static_cast<tSurveyFieldTypes>(155), 8822, 0, 0},  // as "StakeOut Linear" column 4
    {static_cast<tSurveyFieldTypes>(74), 8823, 0, 0},  // as "StakeOut Linear" column 5
    {static_cast<tSurveyFieldTypes>(75), 8824, 0, 0},  // as "StakeOut Linear" column 6
    {static_cast<tSurveyFieldTypes>(74), 8825, 0, 0},  // as "StakeOut Linear" column 7
    {static_cast<tSurveyFieldTypes>(74), 8826, 0, 0},  // as "StakeOut Linear" column 8
};
// "Report(Point)_Stake out point details"
const tColumnLoaderInfo kQueryCols13[] = {
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // as "Point" column 1
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // as "Point" column 2
    {static_cast<tSurveyFieldTypes>(171), 8304, 0, 0},  // as "Point" column 3
    {static_cast<tSurveyFieldTypes>(172), 8305, 0, 0},  // as "Point" column 4
    {static_cast<tSurveyFieldTypes>(121), 8251, 0, 0},  // as "Point" column 5
    {static_cast<tSurveyFieldTypes>(122), 8252, 0, 0},  // as "Point" column 6
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // as "Point" column 7
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // as "Point" column 8
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // as "Point" column 9
    {static_cast<tSurveyFieldTypes>(123), 8254, 0, 0},  // as "Point" column 10
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // as "Point" column 11
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // as "Point" column 12
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // as "Point" column 13
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // as "Point" column 14
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // as "Point" column 15
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "Point" column 16
    {static_cast<tSurveyFieldTypes>(30), 8318, 0, 1},  // as "Point" column 17
    {static_cast<tSurveyFieldTypes>(31), 8319, 0, 1},  // as "Point" column 18
    {static_cast<tSurveyFieldTypes>(31), 8320, 0, 1},  // as "Point" column 19
    {static_cast<tSurveyFieldTypes>(31), 8321, 0, 1},  // as "Point" column 20
    {static_cast<tSurveyFieldTypes>(1), 8322, 0, 1},  // as "Point" column 21
    {static_cast<tSurveyFieldTypes>(32), 8323, 0, 1},  // as "Point" column 22
    {static_cast<tSurveyFieldTypes>(33), 8324, 0, 1},  // as "Point" column 23
    {static_cast<tSurveyFieldTypes>(10), 8813, ttStakeOutPoint, 1},  // as "StakeOut Point" column 1
    {static_cast<tSurveyFieldTypes>(10), 8466, ttPoint, 1},  // as "StakeOut Point" column 2
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "StakeOut Point" column 3
    {static_cast<tSurveyFieldTypes>(99), 8814, 0, 0},  // as "StakeOut Point" column 4
    {static_cast<tSurveyFieldTypes>(74), 8815, 0, 0},  // as "StakeOut Point" column 5
    {static_cast<tSurveyFieldTypes>(75), 8206, 0, 0},  // as "StakeOut Point" column 6
    {static_cast<tSurveyFieldTypes>(75), 8817, 0, 0},  // as "StakeOut Point" column 7
    {static_cast<tSurveyFieldTypes>(61), 8818, 0, 1},  // as "StakeOut Point" column 8
    {static_cast<tSurveyFieldTypes>(9), 8819, 0, 1},  // as "StakeOut Point" column 9
    {static_cast<tSurveyFieldTypes>(65), 65032, 0, 0},  // as "StakeOut Point" column 10
    {static_cast<tSurveyFieldTypes>(0), 8860, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8863, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8869, 0, 0},
};
// "Report(Point)_Stake out road catch point details"
const tColumnLoaderInfo kQueryCols14[] = {
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // as "Point" column 1
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // as "Point" column 2
    {static_cast<tSurveyFieldTypes>(171), 8304, 0, 0},  // as "Point" column 3
    {static_cast<tSurveyFieldTypes>(172), 8305, 0, 0},  // as "Point" column 4
    {static_cast<tSurveyFieldTypes>(121), 8251, 0, 0},  // as "Point" column 5
    {static_cast<tSurveyFieldTypes>(122), 8252, 0, 0},  // as "Point" column 6
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // as "Point" column 7
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // as "Point" column 8
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // as "Point" column 9
    {static_cast<tSurveyFieldTypes>(123), 8254, 0, 0},  // as "Point" column 10
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // as "Point" column 11
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // as "Point" column 12
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // as "Point" column 13
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // as "Point" column 14
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // as "Point" column 15
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "Point" column 16
    {static_cast<tSurveyFieldTypes>(30), 8318, 0, 1},  // as "Point" column 17
    {static_cast<tSurveyFieldTypes>(31), 8319, 0, 1},  // as "Point" column 18
    {static_cast<tSurveyFieldTypes>(31), 8320, 0, 1},  // as "Point" column 19
    {static_cast<tSurveyFieldTypes>(31), 8321, 0, 1},  // as "Point" column 20
    {static_cast<tSurveyFieldTypes>(1), 8322, 0, 1},  // as "Point" column 21
    {static_cast<tSurveyFieldTypes>(32), 8323, 0, 1},  // as "Point" column 22
    {static_cast<tSurveyFieldTypes>(33), 8324, 0, 1},  // as "Point" column 23
    {static_cast<tSurveyFieldTypes>(10), 8813, ttStakeOutPoint, 1},  // as "StakeOut Point" column 1
    {static_cast<tSurveyFieldTypes>(10), 8466, ttPoint, 1},  // as "StakeOut Point" column 2
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "StakeOut Point" column 3
    {static_cast<tSurveyFieldTypes>(99), 8814, 0, 0},  // as "StakeOut Point" column 4
    {static_cast<tSurveyFieldTypes>(74), 8815, 0, 0},  // as "StakeOut Point" column 5
    {static_cast<tSurveyFieldTypes>(75), 8206, 0, 0},  // as "StakeOut Point" column 6
    {static_cast<tSurveyFieldTypes>(75), 8817, 0, 0},  // as "StakeOut Point" column 7
    {static_cast<tSurveyFieldTypes>(61), 8818, 0, 1},  // as "StakeOut Point" column 8
    {static_cast<tSurveyFieldTypes>(9), 8819, 0, 1},  // as "StakeOut Point" column 9
    {static_cast<tSurveyFieldTypes>(65), 65032, 0, 0},  // as "StakeOut Point" column 10
    {static_cast<tSurveyFieldTypes>(0), 8865, 0, 0},
    {static_cast<tSurveyFieldTypes>(155), 8822, 0, 0},  // as "StakeOut Linear" column 4
    {static_cast<tSurveyFieldTypes>(0), 8836, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8837, 0, 0},
    {static_cast<tSurveyFieldTypes>(74), 8825, 0, 0},  // as "StakeOut Linear" column 7
    {static_cast<tSurveyFieldTypes>(74), 8826, 0, 0},  // as "StakeOut Linear" column 8
    {static_cast<tSurveyFieldTypes>(74), 8823, 0, 0},  // as "StakeOut Linear" column 5
    {static_cast<tSurveyFieldTypes>(75), 8824, 0, 0},  // as "StakeOut Linear" column 6
    {static_cast<tSurveyFieldTypes>(0), 8830, 0, 0},
    {static_cast<tSurveyFieldTypes>(62), 8831, 0, 0},  // as "StakeOut Road" column 6
    {static_cast<tSurveyFieldTypes>(0), 8833, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8834, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8835, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8838, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8839, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8840, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8841, 0, 0},
};
// "Report(Point)_Stake out road point details"
const tColumnLoaderInfo kQueryCols15[] = {
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // as "Point" column 1
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // as "Point" column 2
    {static_cast<tSurveyFieldTypes>(171), 8304, 0, 0},  // as "Point" column 3
    {static_cast<tSurveyFieldTypes>(172), 8305, 0, 0},  // as "Point" column 4
    {static_cast<tSurveyFieldTypes>(121), 8251, 0, 0},  // as "Point" column 5
    {static_cast<tSurveyFieldTypes>(122), 8252, 0, 0},  // as "Point" column 6
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // as "Point" column 7
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // as "Point" column 8
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // as "Point" column 9
    {static_cast<tSurveyFieldTypes>(123), 8254, 0, 0},  // as "Point" column 10
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // as "Point" column 11
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // as "Point" column 12
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // as "Point" column 13
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // as "Point" column 14
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // as "Point" column 15
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "Point" column 16
    {static_cast<tSurveyFieldTypes>(30), 8318, 0, 1},  // as "Point" column 17
    {static_cast<tSurveyFieldTypes>(31), 8319, 0, 1},  // as "Point" column 18
    {static_cast<tSurveyFieldTypes>(31), 8320, 0, 1},  // as "Point" column 19
    {static_cast<tSurveyFieldTypes>(31), 8321, 0, 1},  // as "Point" column 20
    {static_cast<tSurveyFieldTypes>(1), 8322, 0, 1},  // as "Point" column 21
    {static_cast<tSurveyFieldTypes>(32), 8323, 0, 1},  // as "Point" column 22
    {static_cast<tSurveyFieldTypes>(33), 8324, 0, 1},  // as "Point" column 23
    {static_cast<tSurveyFieldTypes>(10), 8813, ttStakeOutPoint, 1},  // as "StakeOut Point" column 1
    {static_cast<tSurveyFieldTypes>(10), 8466, ttPoint, 1},  // as "StakeOut Point" column 2
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "StakeOut Point" column 3
    {static_cast<tSurveyFieldTypes>(99), 8814, 0, 0},  // as "StakeOut Point" column 4
    {static_cast<tSurveyFieldTypes>(74), 8815, 0, 0},  // as "StakeOut Point" column 5
    {static_cast<tSurveyFieldTypes>(75), 8206, 0, 0},  // as "StakeOut Point" column 6
    {static_cast<tSurveyFieldTypes>(75), 8817, 0, 0},  // as "StakeOut Point" column 7
    {static_cast<tSurveyFieldTypes>(61), 8818, 0, 1},  // as "StakeOut Point" column 8
    {static_cast<tSurveyFieldTypes>(9), 8819, 0, 1},  // as "StakeOut Point" column 9
    {static_cast<tSurveyFieldTypes>(65), 65032, 0, 0},  // as "StakeOut Point" column 10
    {static_cast<tSurveyFieldTypes>(0), 8865, 0, 0},
    {static_cast<tSurveyFieldTypes>(155), 8822, 0, 0},  // as "StakeOut Linear" column 4
    {static_cast<tSurveyFieldTypes>(0), 8828, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8829, 0, 0},
    {static_cast<tSurveyFieldTypes>(74), 8825, 0, 0},  // as "StakeOut Linear" column 7
    {static_cast<tSurveyFieldTypes>(74), 8826, 0, 0},  // as "StakeOut Linear" column 8
    {static_cast<tSurveyFieldTypes>(74), 8823, 0, 0},  // as "StakeOut Linear" column 5
    {static_cast<tSurveyFieldTypes>(75), 8824, 0, 0},  // as "StakeOut Linear" column 6
    {static_cast<tSurveyFieldTypes>(0), 8830, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8831, 0, 0},
};
// "Report(Point)_Stake out story board details"
const tColumnLoaderInfo kQueryCols16[] = {
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // as "Point" column 1
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // as "Point" column 2
    {static_cast<tSurveyFieldTypes>(171), 8304, 0, 0},  // as "Point" column 3
    {static_cast<tSurveyFieldTypes>(172), 8305, 0, 0},  // as "Point" column 4
    {static_cast<tSurveyFieldTypes>(121), 8251, 0, 0},  // as "Point" column 5
    {static_cast<tSurveyFieldTypes>(122), 8252, 0, 0},  // as "Point" column 6
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // as "Point" column 7
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // as "Point" column 8
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // as "Point" column 9
    {static_cast<tSurveyFieldTypes>(123), 8254, 0, 0},  // as "Point" column 10
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // as "Point" column 11
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // as "Point" column 12
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // as "Point" column 13
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // as "Point" column 14
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // as "Point" column 15
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "Point" column 16
    {static_cast<tSurveyFieldTypes>(30), 8318, 0, 1},  // as "Point" column 17
    {static_cast<tSurveyFieldTypes>(31), 8319, 0, 1},  // as "Point" column 18
    {static_cast<tSurveyFieldTypes>(31), 8320, 0, 1},  // as "Point" column 19
    {static_cast<tSurveyFieldTypes>(31), 8321, 0, 1},  // as "Point" column 20
    {static_cast<tSurveyFieldTypes>(1), 8322, 0, 1},  // as "Point" column 21
    {static_cast<tSurveyFieldTypes>(32), 8323, 0, 1},  // as "Point" column 22
    {static_cast<tSurveyFieldTypes>(33), 8324, 0, 1},  // as "Point" column 23
    {static_cast<tSurveyFieldTypes>(0), 8865, 0, 0},
    {static_cast<tSurveyFieldTypes>(155), 8822, 0, 0},  // as "StakeOut Linear" column 4
    {static_cast<tSurveyFieldTypes>(0), 8836, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8837, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8830, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8847, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8848, 0, 0},
};
// "Report(Point)_Staked out points"
const tColumnLoaderInfo kQueryCols17[] = {
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // as "Point" column 1
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // as "Point" column 2
    {static_cast<tSurveyFieldTypes>(171), 8304, 0, 0},  // as "Point" column 3
    {static_cast<tSurveyFieldTypes>(172), 8305, 0, 0},  // as "Point" column 4
    {static_cast<tSurveyFieldTypes>(121), 8251, 0, 0},  // as "Point" column 5
    {static_cast<tSurveyFieldTypes>(122), 8252, 0, 0},  // as "Point" column 6
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // as "Point" column 7
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // as "Point" column 8
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // as "Point" column 9
    {static_cast<tSurveyFieldTypes>(123), 8254, 0, 0},  // as "Point" column 10
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // as "Point" column 11
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // as "Point" column 12
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // as "Point" column 13
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // as "Point" column 14
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // as "Point" column 15
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "Point" column 16
    {static_cast<tSurveyFieldTypes>(30), 8318, 0, 1},  // as "Point" column 17
    {static_cast<tSurveyFieldTypes>(31), 8319, 0, 1},  // as "Point" column 18
    {static_cast<tSurveyFieldTypes>(31), 8320, 0, 1},  // as "Point" column 19
    {static_cast<tSurveyFieldTypes>(31), 8321, 0, 1},  // as "Point" column 20
    {static_cast<tSurveyFieldTypes>(1), 8322, 0, 1},  // as "Point" column 21
    {static_cast<tSurveyFieldTypes>(32), 8323, 0, 1},  // as "Point" column 22
    {static_cast<tSurveyFieldTypes>(33), 8324, 0, 1},  // as "Point" column 23
    {static_cast<tSurveyFieldTypes>(10), 8813, ttStakeOutPoint, 1},  // as "StakeOut Point" column 1
    {static_cast<tSurveyFieldTypes>(10), 8466, ttPoint, 1},  // as "StakeOut Point" column 2
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "StakeOut Point" column 3
    {static_cast<tSurveyFieldTypes>(99), 8814, 0, 0},  // as "StakeOut Point" column 4
    {static_cast<tSurveyFieldTypes>(74), 8815, 0, 0},  // as "StakeOut Point" column 5
    {static_cast<tSurveyFieldTypes>(75), 8206, 0, 0},  // as "StakeOut Point" column 6
    {static_cast<tSurveyFieldTypes>(75), 8817, 0, 0},  // as "StakeOut Point" column 7
    {static_cast<tSurveyFieldTypes>(61), 8818, 0, 1},  // as "StakeOut Point" column 8
    {static_cast<tSurveyFieldTypes>(9), 8819, 0, 1},  // as "StakeOut Point" column 9
    {static_cast<tSurveyFieldTypes>(65), 65032, 0, 0},  // as "StakeOut Point" column 10
};
// "Report(Point)_Station and offset"
const tColumnLoaderInfo kQueryCols20[] = {
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // as "Point" column 1
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // as "Point" column 2
    {static_cast<tSurveyFieldTypes>(171), 8304, 0, 0},  // as "Point" column 3
    {static_cast<tSurveyFieldTypes>(172), 8305, 0, 0},  // as "Point" column 4
    {static_cast<tSurveyFieldTypes>(121), 8251, 0, 0},  // as "Point" column 5
    {static_cast<tSurveyFieldTypes>(122), 8252, 0, 0},  // as "Point" column 6
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // as "Point" column 7
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // as "Point" column 8
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // as "Point" column 9
    {static_cast<tSurveyFieldTypes>(123), 8254, 0, 0},  // as "Point" column 10
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // as "Point" column 11
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // as "Point" column 12
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // as "Point" column 13
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // as "Point" column 14
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // as "Point" column 15
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "Point" column 16
    {static_cast<tSurveyFieldTypes>(30), 8318, 0, 1},  // as "Point" column 17
    {static_cast<tSurveyFieldTypes>(31), 8319, 0, 1},  // as "Point" column 18
    {static_cast<tSurveyFieldTypes>(31), 8320, 0, 1},  // as "Point" column 19
    {static_cast<tSurveyFieldTypes>(31), 8321, 0, 1},  // as "Point" column 20
    {static_cast<tSurveyFieldTypes>(1), 8322, 0, 1},  // as "Point" column 21
    {static_cast<tSurveyFieldTypes>(32), 8323, 0, 1},  // as "Point" column 22
    {static_cast<tSurveyFieldTypes>(33), 8324, 0, 1},  // as "Point" column 23
    {static_cast<tSurveyFieldTypes>(10), 8945, ttStationAndOffset, 1},  // as "StationAndOffset" column 1
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "StationAndOffset" column 3
    {static_cast<tSurveyFieldTypes>(168), 8821, 0, 0},  // as "StationAndOffset" column 4
    {static_cast<tSurveyFieldTypes>(155), 8947, 0, 0},  // as "StationAndOffset" column 5
    {static_cast<tSurveyFieldTypes>(156), 8948, 0, 0},  // as "StationAndOffset" column 6
    {static_cast<tSurveyFieldTypes>(75), 8206, 0, 0},  // as "StationAndOffset" column 7
};
// "Report(Point)_Point details"
const tColumnLoaderInfo kQueryCols21[] = {
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // as "Point" column 1
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // as "Point" column 2
    {static_cast<tSurveyFieldTypes>(171), 8304, 0, 0},  // as "Point" column 3
    {static_cast<tSurveyFieldTypes>(172), 8305, 0, 0},  // as "Point" column 4
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // as "Point" column 7
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // as "Point" column 8
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // as "Point" column 9
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // as "Point" column 11
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // as "Point" column 12
    {static_cast<tSurveyFieldTypes>(73), 8040, 0, 0},  // as "Antenna Setup" column 7
    {static_cast<tSurveyFieldTypes>(36), 8039, 0, 0},  // as "Antenna Setup" column 6
    {static_cast<tSurveyFieldTypes>(10), 8379, ttPositionSolution, 1},  // as "Position Solution" column 1
    {static_cast<tSurveyFieldTypes>(10), 8380, ttPointObs, 1},  // as "Position Solution" column 2
    {static_cast<tSurveyFieldTypes>(77), 8037, 0, 0},  // as "Position Solution" column 3
    {static_cast<tSurveyFieldTypes>(77), 8038, 0, 0},  // as "Position Solution" column 4
    {static_cast<tSurveyFieldTypes>(50), 8564, 0, 0},  // as "Position Solution" column 5
    {static_cast<tSurveyFieldTypes>(51), 8565, 0, 0},  // as "Position Solution" column 6
    {static_cast<tSurveyFieldTypes>(10), 8411, ttProcessingRun, 1},  // as "Position Solution" column 7
    {static_cast<tSurveyFieldTypes>(23), 8459, ttSourceReference, 1},  // as "Position Solution" column 8
    {static_cast<tSurveyFieldTypes>(118), 8251, 0, 0},  // as "Position Solution" column 9
    {static_cast<tSurveyFieldTypes>(119), 8252, 0, 0},  // as "Position Solution" column 10
    {static_cast<tSurveyFieldTypes>(120), 8254, 0, 0},  // as "Position Solution" column 11
    {static_cast<tSurveyFieldTypes>(25), 8388, 0, 0},  // as "Position Solution" column 12
    {static_cast<tSurveyFieldTypes>(41), 8450, 0, 0},  // as "Position Solution" column 13
    {static_cast<tSurveyFieldTypes>(42), 8451, 0, 0},  // as "Position Solution" column 14
    {static_cast<tSurveyFieldTypes>(154), 8452, 0, 0},  // as "Position Solution" column 15
    {static_cast<tSurveyFieldTypes>(68), 8392, 0, 0},  // as "Position Solution" column 16
    {static_cast<tSurveyFieldTypes>(68), 430, 0, 0},  // as "Position Solution" column 17
    {static_cast<tSurveyFieldTypes>(68), 8393, 0, 0},  // as "Position Solution" column 18
    {static_cast<tSurveyFieldTypes>(68), 8394, 0, 0},  // as "Position Solution" column 19
    {static_cast<tSurveyFieldTypes>(68), 8395, 0, 0},  // as "Position Solution" column 20
    {static_cast<tSurveyFieldTypes>(68), 8396, 0, 0},  // as "Position Solution" column 21
    {static_cast<tSurveyFieldTypes>(68), 8397, 0, 0},  // as "Position Solution" column 22
    {static_cast<tSurveyFieldTypes>(68), 8398, 0, 0},  // as "Position Solution" column 23
    {static_cast<tSurveyFieldTypes>(153), 8454, 0, 0},  // as "Position Solution" column 24
    {static_cast<tSurveyFieldTypes>(73), 8400, 0, 0},  // as "Position Solution" column 25
    {static_cast<tSurveyFieldTypes>(73), 8401, 0, 0},  // as "Position Solution" column 26
    {static_cast<tSurveyFieldTypes>(9), 8402, 0, 1},  // as "Position Solution" column 27
    {static_cast<tSurveyFieldTypes>(9), 8403, 0, 1},  // as "Position Solution" column 28
    {static_cast<tSurveyFieldTypes>(1), 8404, 0, 1},  // as "Position Solution" column 29
    {static_cast<tSurveyFieldTypes>(1), 8405, 0, 1},  // as "Position Solution" column 30
    {static_cast<tSurveyFieldTypes>(9), 421, 0, 0},  // as "Position Solution" column 31
    {static_cast<tSurveyFieldTypes>(9), 417, 0, 0},  // as "Position Solution" column 32
};
// "Report(Terrestrial Observation)_Terrestrial observation data"
const tColumnLoaderInfo kQueryCols22[] = {
    {static_cast<tSurveyFieldTypes>(0), 0, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8644, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8667, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8668, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8479, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8483, 0, 0},
    {static_cast<tSurveyFieldTypes>(73), 8669, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8670, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8671, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8672, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8673, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8480, 0, 1},
    {static_cast<tSurveyFieldTypes>(0), 8484, 0, 1},
    {static_cast<tSurveyFieldTypes>(0), 8488, 0, 1},
    {static_cast<tSurveyFieldTypes>(0), 8674, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8675, 0, 0},
};
// "Select_Autonomous GPS points"
const tColumnLoaderInfo kQueryCols24[] = {
    {static_cast<tSurveyFieldTypes>(10), 8302, ttPoint, 1},  // as "Point" column 1
    {static_cast<tSurveyFieldTypes>(170), 8303, 0, 0},  // as "Point" column 2
    {static_cast<tSurveyFieldTypes>(171), 8304, 0, 0},  // as "Point" column 3
    {static_cast<tSurveyFieldTypes>(172), 8305, 0, 0},  // as "Point" column 4
    {static_cast<tSurveyFieldTypes>(121), 8251, 0, 0},  // as "Point" column 5
    {static_cast<tSurveyFieldTypes>(122), 8252, 0, 0},  // as "Point" column 6
    {static_cast<tSurveyFieldTypes>(70), 8271, 0, 0},  // as "Point" column 7
    {static_cast<tSurveyFieldTypes>(69), 8272, 0, 0},  // as "Point" column 8
    {static_cast<tSurveyFieldTypes>(71), 8273, 0, 0},  // as "Point" column 9
    {static_cast<tSurveyFieldTypes>(123), 8254, 0, 0},  // as "Point" column 10
    {static_cast<tSurveyFieldTypes>(25), 8255, 0, 0},  // as "Point" column 11
    {static_cast<tSurveyFieldTypes>(25), 8276, 0, 0},  // as "Point" column 12
    {static_cast<tSurveyFieldTypes>(25), 8257, 0, 0},  // as "Point" column 13
    {static_cast<tSurveyFieldTypes>(20), 8372, ttPointStyle, 0},  // as "Point" column 14
    {static_cast<tSurveyFieldTypes>(19), 8049, ttLayer, 0},  // as "Point" column 15
    {static_cast<tSurveyFieldTypes>(23), 8184, ttSourceReference, 1},  // as "Point" column 16
    {static_cast<tSurveyFieldTypes>(30), 8318, 0, 1},  // as "Point" column 17
    {static_cast<tSurveyFieldTypes>(31), 8319, 0, 1},  // as "Point" column 18
    {static_cast<tSurveyFieldTypes>(31), 8320, 0, 1},  // as "Point" column 19
    {static_cast<tSurveyFieldTypes>(31), 8321, 0, 1},  // as "Point" column 20
    {static_cast<tSurveyFieldTypes>(1), 8322, 0, 1},  // as "Point" column 21
    {static_cast<tSurveyFieldTypes>(32), 8323, 0, 1},  // as "Point" column 22
    {static_cast<tSurveyFieldTypes>(33), 8324, 0, 1},  // as "Point" column 23
    {static_cast<tSurveyFieldTypes>(25), 8388, 0, 0},  // as "Position Solution" column 12
};
// "Select_Points observed multiple times"
const tColumnLoaderInfo kQueryCols30[] = {
    {static_cast<tSurveyFieldTypes>(0), 0, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8686, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8687, 0, 0},
};
// "All Vector IDs"
const tColumnLoaderInfo kQueryCols41[] = {
    {static_cast<tSurveyFieldTypes>(0), 8700, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8701, 0, 0},
};
// "AllGPSSourceReferences"
const tColumnLoaderInfo kQueryCols42[] = {
    {static_cast<tSurveyFieldTypes>(0), 8703, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8704, 0, 0},
};
// "AllPointSourceReferences"
const tColumnLoaderInfo kQueryCols43[] = {
    {static_cast<tSurveyFieldTypes>(0), 8706, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8707, 0, 0},
};
// "Device Heights"
const tColumnLoaderInfo kQueryCols44[] = {
    {static_cast<tSurveyFieldTypes>(0), 8763, 0, 0},
    {static_cast<tSurveyFieldTypes>(73), 8764, 0, 0},
};
// "Observed Points"
const tColumnLoaderInfo kQueryCols45[] = {
    {static_cast<tSurveyFieldTypes>(0), 8766, 0, 0},
};
// "OccupationTimes"
const tColumnLoaderInfo kQueryCols46[] = {
    {static_cast<tSurveyFieldTypes>(0), 8768, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8769, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8770, 0, 0},
};
// "PlanSortSS_Sort by layer"
const tColumnLoaderInfo kQueryCols47[] = {
    {static_cast<tSurveyFieldTypes>(0), 8772, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8773, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8049, 0, 0},
};
// "Report(Point)_Point comparison"
const tColumnLoaderInfo kQueryCols49[] = {
    {static_cast<tSurveyFieldTypes>(0), 8302, 0, 0},
    {static_cast<tSurveyFieldTypes>(74), 8777, 0, 0},
    {static_cast<tSurveyFieldTypes>(75), 8778, 0, 0},
    {static_cast<tSurveyFieldTypes>(74), 8780, 0, 0},
    {static_cast<tSurveyFieldTypes>(74), 8781, 0, 0},
    {static_cast<tSurveyFieldTypes>(75), 8782, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8783, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8784, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8785, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8786, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8787, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8788, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8789, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8790, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8791, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8792, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8793, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8794, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8302, 0, 0},
};
// "Report(Point)_Elevation range"
const tColumnLoaderInfo kQueryCols50[] = {
    {static_cast<tSurveyFieldTypes>(0), 8302, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8303, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8304, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8305, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8251, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8252, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8271, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8272, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8273, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8254, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8255, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8276, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8257, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8372, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8049, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8184, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8318, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8319, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8320, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8321, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8322, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8323, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8324, 0, 0},
};
// "SortSS_Sort by data type"
const tColumnLoaderInfo kQueryCols56[] = {
    {static_cast<tSurveyFieldTypes>(0), 8802, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8803, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8804, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8805, 0, 0},
};
// "SortSS_Sort points by occupation length"
const tColumnLoaderInfo kQueryCols57[] = {
    {static_cast<tSurveyFieldTypes>(0), 8807, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8808, 0, 0},
    {static_cast<tSurveyFieldTypes>(0), 8809, 0, 0},
};
}  // namespace

const tQueryLoaderInfo* QueryDefinitions()
{
    static const tColumnLoaderInfo* pointColumns = FindTableDefinition(ttPoint)->columns;
    static const tQueryLoaderInfo queries[] = {
        {"FilterSS_Keep only the points", nullptr, 0, 8630, nullptr, 0},
        {"PlanFilterSS_Keep only the annotations", nullptr, 0, 8631, nullptr, 0},
        {"PlanFilterSS_Keep only the linework", nullptr, 0, 8632, nullptr, 0},
        {"PlanFilterSS_Keep only the text", nullptr, 0, 8633, nullptr, 0},
        {"Point IDs From", kQueryCols4, 2, 8634, nullptr, 0},
        {"Points with null antenna heights", nullptr, 0, 8636, nullptr, 0},
        {"Report(Point Obs Pair)_GPS Vector data", kQueryCols6, 22, 8637, nullptr, 0},
        {"Report(Level Run)_Level run data", kQueryCols7, 9, 65018, nullptr, 0},
        {"Report(Laser Observation)_Laser observation data", kQueryCols8, 9, 8643, nullptr, 0},
        {"Report(Point)_QC reporting", kQueryCols9, 54, 8650, nullptr, 0},
        {"Report(Point)_Stake out curve details", kQueryCols10, 39, 8854, nullptr, 0},
        {"Report(Point)_Stake out DTM details", kQueryCols11, 26, 8856, nullptr, 0},
        {"Report(Point)_Stake out line details", kQueryCols12, 39, 8857, nullptr, 0},
        {"Report(Point)_Stake out point details", kQueryCols13, 36, 8859, nullptr, 0},
        {"Report(Point)_Stake out road catch point details", kQueryCols14, 50, 8864, nullptr, 0},
        {"Report(Point)_Stake out road point details", kQueryCols15, 43, 8866, nullptr, 0},
        {"Report(Point)_Stake out story board details", kQueryCols16, 30, 8867, nullptr, 0},
        {"Report(Point)_Staked out points", kQueryCols17, 33, 8853, nullptr, 0},
        {"Report(Point)_STAR*NET 2d control points", pointColumns, 23, 8663, nullptr, 0},
        {"Report(Point)_STAR*NET 3d control points", pointColumns, 23, 8664, nullptr, 0},
        {"Report(Point)_Station and offset", kQueryCols20, 29, 8949, nullptr, 0},
        {"Report(Point)_Point details", kQueryCols21, 43, 8950, nullptr, 0},
        {"Report(Terrestrial Observation)_Terrestrial observation data", kQueryCols22, 16, 8665, nullptr, 0},
        {"Select_All events", nullptr, 0, 8676, nullptr, 0},
        {"Select_Autonomous GPS points", kQueryCols24, 24, 8677, nullptr, 0},
        {"Select_Conventionally observed points", nullptr, 0, 8680, nullptr, 0},
        {"Select_Keyed in WGS-84 points", nullptr, 0, 8681, nullptr, 0},
        {"Select_Laser rangefinder points", nullptr, 0, 8682, nullptr, 0},
        {"Select_Notes", nullptr, 0, 8683, nullptr, 0},
        {"Select_Null coordinates", nullptr, 0, 8684, nullptr, 0},
        {"Select_Points observed multiple times", kQueryCols30, 3, 8685, nullptr, 0},
        {"Select_Points with no names", nullptr, 0, 8688, nullptr, 0},
        {"Select_RTK vectors with covariances (QC2)", nullptr, 0, 8689, nullptr, 0},
        {"Select_Unprocessed baselines", nullptr, 0, 8691, nullptr, 0},
        {"SortSS_Sort points by database order", nullptr, 0, 8692, nullptr, 0},
        {"SortSS_Sort points by elevation", nullptr, 0, 8693, nullptr, 0},
        {"SortSS_Sort points by name", nullptr, 0, 8694, nullptr, 0},
        {"SortSS_Sort points by quality", nullptr, 0, 8695, nullptr, 0},
        {"SortSS_Sort points by start time", nullptr, 0, 8696, nullptr, 0},
        {"SvyFilterSS_Keep only flagged observations", nullptr, 0, 8697, nullptr, 0},
        {"SvyFilterSS_Keep only observations", nullptr, 0, 8698, nullptr, 0},
        {"All Vector IDs", kQueryCols41, 2, 8699, nullptr, 0},
        {"AllGPSSourceReferences", kQueryCols42, 2, 8702, nullptr, 0},
        {"AllPointSourceReferences", kQueryCols43, 2, 8705, nullptr, 0},
        {"Device Heights", kQueryCols44, 2, 8762, nullptr, 0},
        {"Observed Points", kQueryCols45, 1, 8765, nullptr, 0},
        {"OccupationTimes", kQueryCols46, 3, 8767, nullptr, 0},
        {"PlanSortSS_Sort by layer", kQueryCols47, 3, 8771, nullptr, 0},
        {"Points by antenna height", nullptr, 0, 8775, kParams0, 1},
        {"Report(Point)_Point comparison", kQueryCols49, 19, 8776, kParams1, 2},
        {"Report(Point)_Elevation range", kQueryCols50, 23, 65005, kParams2, 2},
        {"Select_Baselines using receiver", nullptr, 0, 8796, kParams3, 1},
        {"Select_Elevation range", nullptr, 0, 8797, kParams4, 2},
        {"Select_Null elevations", nullptr, 0, 8798, nullptr, 0},
        {"Select_Points by description", nullptr, 0, 8799, kParams5, 1},
        {"Select_Points with different names within distance", nullptr, 0, 8800, kParams6, 1},
        {"SortSS_Sort by data type", kQueryCols56, 4, 8801, nullptr, 0},
        {"SortSS_Sort points by occupation length", kQueryCols57, 3, 8806, nullptr, 0},
        {"SelectStakeOut_FromCurves", nullptr, 0, 8876, kParams7, 1},
        {"SelectStakeOut_FromDTMs", nullptr, 0, 8877, kParams8, 1},
        {"SelectStakeOut_FromLines", nullptr, 0, 8878, kParams9, 1},
        {"SelectStakeOut_FromRoads", nullptr, 0, 8879, kParams10, 1},
        {"SelectStakeOut_AllPoints", nullptr, 0, 8880, kParams11, 1},
        {"SelectStakeOut_RoadCatchPoints", nullptr, 0, 8881, kParams12, 1},
        {"SelectStakeOut_RoadPointsWithFeature", nullptr, 0, 8882, kParams13, 2},
        {"SelectStakeOut_StakeOutErrorsLargerThan", nullptr, 0, 8883, kParams14, 2},
        {"SelectStakeOut_FromPoints", nullptr, 0, 8884, kParams11, 1},
        {"App_PointsWithDuplicateNamesWithinDistance", nullptr, 0, 0, kParams1, 2},
    };
    return queries;
}

unsigned QueryDefinitionCount() { return 68; }
