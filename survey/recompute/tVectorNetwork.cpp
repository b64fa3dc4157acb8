/*
 * Follows a GPS vector from a start point to its end through a stored datum transformation, which
 * the adjustment engine applies. Open reads the transformation, opens an empty network on it and
 * fills the lasting part of one parameter block. FollowGPSVector adds the start and the vector to
 * that block, calls the engine and converts the result left there, so Open must have returned 1
 * first. Close ends the engine's network, and the destructor calls it too.
 */
#include "survey/recompute/tVectorNetwork.h"

#include "engine/base/tOSDirectory.h"
#include "engine/geodesy/tTolvarWorldCoord.h"
#include "engine/points/tNAStartCoord.h"
#include "engine/points/tNetworkAdjustmentParams.h"
#include "engine/settings/tProjCfg.h"
#include "engine/units/tConvert.h"

#include <cfenv>
#include <cmath>

namespace Recompute {

namespace vector_network_detail {
int Callback(void*, void*, void*, void*) { return 0; }
constexpr int kHeightPasses = 20;
constexpr double kHeightTolerance = 1e-8;
}  // namespace vector_network_detail

tVectorNetwork::tVectorNetwork()
    : folder(tOSDirectory::CurrentProjectAdjust()), startCoordinates(std::make_unique<tNAStartCoord>())
{
}

tVectorNetwork::~tVectorNetwork()
{
    Close();
    startCoordinates.reset();
}

int tVectorNetwork::Open()
{
    if (!tNetworkTransformation::GetParameters(nagDatumTransformation, definition, parameters)) return 0;
    const char* path = folder.GetString();
    if (KeltorNetworkCalls().OpenEmptyNetwork(0, path, vector_network_detail::Callback, &definition, &handle, path) != 0)
        return 0;
    block.one = 1;
    block.parameters = parameters;
    int mode = 0;
    if (!tProjCfg::Get(tString("Adjustment"), tString("Thumping Done"), mode)) mode = 0;
    block.heightMode = mode;
    return 1;
}

// `end` is written only on success; when the engine's answer is not 0, the caller's value stays as
// it was.
int tVectorNetwork::FollowGPSVector(const tECEF& start, long startPointId, double dX, double dY, double dZ, tLLH& end)
{
    // The start coordinate table's position of the point, when it has one, for the start itself.
    tECEF from = start;
    tLLH entry;
    if (startCoordinates->Extract(startPointId, entry)) {
        tTolvarWorldCoord wgs(-1);
        wgs.AsWGS(entry, kNullDouble);
        from = wgs.AsECEF();
    }
    block.startX = from.X();
    block.startY = from.Y();
    block.startZ = from.Z();
    block.vectorX = dX;
    block.vectorY = dY;
    block.vectorZ = dZ;

    // The start latitude, longitude and height always come from the position given.
    tTolvarWorldCoord world(-1);
    world.AsECEF(start);
    const tLLH local = world.AsLocalLLH();
    block.startLatitude = tConvert::RadiansToDLLAngle(local.Latitude());
    block.startLongitude = tConvert::RadiansToDLLAngle(local.Longitude());
    // In height mode the engine gets the ellipsoidal height and answers with one, hence the search
    // below; otherwise the height is local both ways.
    block.startHeight = block.heightMode ? world.AsWGS().Height() : local.Height();

    // Floating-point exceptions raised inside the engine never reach the program.
    std::fenv_t saved;
    std::feholdexcept(&saved);
    const int answer = KeltorNetworkCalls().FollowGPSVector(handle, 1, &block);
    std::feclearexcept(FE_ALL_EXCEPT);
    std::fesetenv(&saved);
    if (answer != 0) return 0;

    const double latitude = tConvert::DLLLatLongToRadians(block.resultLatitude);
    const double longitude = tConvert::DLLLatLongToRadians(block.resultLongitude);
    double height = block.resultHeight;
    if (block.heightMode) {
        // The engine's height is ellipsoidal: find the local height that gives it.
        for (int pass = 0; pass < vector_network_detail::kHeightPasses; ++pass) {
            // With heights 45 apart and a result of 145, the first pass tries 145, gets 190 and
            // corrects to 100; the second gets 145 and stops. If the passes run out, the last
            // corrected height is used.
            world.AsLocalLLH(tLLH(latitude, longitude, height), kNullDouble);
            const double correction = block.resultHeight - world.AsWGS().Height();
            height += correction;
            if (std::fabs(correction) <= vector_network_detail::kHeightTolerance) break;
        }
    }
    end = tLLH(latitude, longitude, height);
    return 1;
}

void tVectorNetwork::Close()
{
    if (handle) KeltorNetworkCalls().CloseNetwork(handle, 0);
    // Zeroed so that the destructor does not close the same network again after an explicit Close.
    handle = 0;
}

}  // namespace Recompute
