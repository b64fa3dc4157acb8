#include "road/roaddata/RoadContext.h"

#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RVal.h"
#include "road/roaddata/SurfaceHeights.h"
#include "road/roaddata/RoadDataSeams.h"

#include <cmath>
#include <cstring>

namespace {

struct TRoadContext {
    int currentRoad = 1;
    std::string dataDir;
    int templateLibrary = 1;
    std::int32_t temporaryId = 0;
};

TRoadContext& Context()
{
    static TRoadContext context;
    return context;
}

} // namespace

int GetCurrentRoadIndex() { return Context().currentRoad; }

void SetCurrentRoadIndex(int road)
{
    if (road == Context().currentRoad) return;
    Context().currentRoad = road & 0xFF;
    ResetRoadDataStores();
}

void ResetRoadDataStores()
{
    FreeNatSurfaces();
    ReleaseNatXS();
    ReleaseRValStore();
}

std::string GetRoadDataDir() { return Context().dataDir; }

void SetRoadDataDir(const std::string& folder) { Context().dataDir = folder; }

int GetTemplateLibraryIndex() { return Context().templateLibrary; }

void SetTemplateLibraryIndex(int number) { Context().templateLibrary = number < 1 || number > 10000 ? 1 : number; }

std::int32_t MakeRecordKey(int kind, std::int32_t number)
{
    return static_cast<std::int32_t>((static_cast<std::uint32_t>(kind) << 24) |
                                     (static_cast<std::uint32_t>(number) & 0xFFFFFFu));
}

void SplitRecordKey(std::int32_t key, int& kind, std::int32_t& number)
{
    kind = static_cast<int>(static_cast<std::uint32_t>(key) >> 24);
    number = static_cast<std::int32_t>(static_cast<std::uint32_t>(key) & 0xFFFFFFu);
}

int CompareWithTol(double tol, double a, double b)
{
    if (std::fabs(b - a) <= tol) return 0;
    return b > a ? 1 : -1;
}

std::int32_t NextTemporaryPointId()
{
    const auto& exists = RoadDataSeams().SecondModelEntityExists;
    for (;;) {
        if (Context().temporaryId <= -499998) Context().temporaryId = 0;
        --Context().temporaryId;
        if (!exists || !exists(Context().temporaryId)) return Context().temporaryId;
    }
}

void InitTextStyleBlock(std::uint8_t block[17])
{
    std::memset(block, 0, 16);
    block[16] = 10;
}

void ResetRoadContext()
{
    ResetRoadDataStores();
    ResetNatSurfaces();
    ResetSurfaceQuery();
    Context() = TRoadContext{};
}
