#pragma once
// The recompute's wrapper over one empty network of the adjustment engine: after an adjustment has
// solved a datum transformation, a GPS vector is followed from its start point through that
// transformation, so that recomputed points agree with the adjusted ones.
#include "adjustment-engine/Keltor.h"
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"

#include <memory>

class tECEF;
class tNAStartCoord;

namespace Recompute {

class tVectorNetwork {
public:
    tVectorNetwork();
    ~tVectorNetwork();
    tVectorNetwork(const tVectorNetwork&) = delete;
    tVectorNetwork& operator=(const tVectorNetwork&) = delete;

    // 1 when the stored datum transformation was found and the engine opened a network on it.
    int Open();
    // The end of the vector (dX, dY, dZ, already signed for the direction followed) from the start
    // point as local latitude, longitude (radians) and height; 1 when the engine computed it.
    int FollowGPSVector(const tECEF& start, long startPointId, double dX, double dY, double dZ, tLLH& end);
    void Close();

    int Handle() const { return handle; }
    int HeightMode() const { return block.heightMode; }
    const KT_VectorBlock& Block() const { return block; }

private:
    int handle = 0;
    tString folder;
    KT_DatumDefinition definition{};
    KT_ParameterGroupInfo parameters{};
    KT_VectorBlock block{};
    std::unique_ptr<tNAStartCoord> startCoordinates;
};

}  // namespace Recompute
