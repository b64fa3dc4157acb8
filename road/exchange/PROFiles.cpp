// The design project model over the engine's calls.
#include "road/exchange/PROFiles.h"

#include "base/kovrant/Kovrant.h"
#include "platform/vcl/Registry.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int kDefaultMaxObjects = 300000;
constexpr int kMostObjects = 100000000;
constexpr int kRoomAboveCounts = 1000;
constexpr double kFootLength = 0.3048;

int IgnoreEngineError(int, const char*) { return 0; }

// A fixed-size name of the engine up to its first NUL.
std::string EngineText(const char* text, std::size_t size)
{
    std::size_t n = 0;
    while (n < size && text[n]) ++n;
    return std::string(text, n);
}

} // namespace

int DefaultMaxObjects()
{
    int value = kDefaultMaxObjects;
    TSeeThruRegistry reg;
    reg.SetRootKey(HKEY_CURRENT_USER);
    if (reg.OpenKeyReadOnlySeeThru(VesqorProductKey)) {
        if (reg.ValueExistsSeeThru("TrovekDefaultMaxObjects"))
            value = reg.ReadIntegerSeeThru("TrovekDefaultMaxObjects");
        reg.CloseKeys();
    }
    return std::clamp(value, kDefaultMaxObjects, kMostObjects);
}

// ---- the project --------------------------------------------------------------------------------

TPROFile::TPROFile(const std::string& fileName) : fileName_(fileName)
{
    const tKovrantCalls& kv = KovrantCalls();
    void* context = nullptr;
    if (kv.ContextCreate(&context) != 0 || !context)
        return;
    context_ = context;
    kv.RegisterCallbacksError(IgnoreEngineError);
}

TPROFile::~TPROFile()
{
    if (!context_)
        return;
    const tKovrantCalls& kv = KovrantCalls();
    kv.RegisterCallbacksError(nullptr);
    kv.ContextDestroy(context_);
}

bool TPROFile::NewProject()
{
    if (!context_)
        return false;
    const tKovrantCalls& kv = KovrantCalls();
    if (kv.NewProject(fileName_.c_str(), &project_) != 0)
        return false;
    int limits[3] = {0, 0, 0};
    if (kv.GetMaxObjects(limits) != 0)
        limits[2] = 10000;
    const int limit = DefaultMaxObjects();
    kv.SetMaxObjects(0, limit, limit, limits[2]);
    return true;
}

bool TPROFile::ReadProject()
{
    if (!context_)
        return false;
    const tKovrantCalls& kv = KovrantCalls();
    int counts[3] = {0, 0, 0};
    int limits[3] = {0, 0, 0};
    if (kv.ReadProjectHeader(fileName_.c_str(), counts) == 0 && kv.GetMaxObjects(limits) == 0 &&
        (limits[0] < counts[0] || limits[1] < counts[1] || limits[2] < counts[2])) {
        // Room for what the project holds, and some more.
        const long third = std::max<long>(limits[2], static_cast<long>(counts[2]) + kRoomAboveCounts);
        const long both = std::max({static_cast<long>(limits[0]), static_cast<long>(limits[1]),
                                    static_cast<long>(counts[0]) + kRoomAboveCounts,
                                    static_cast<long>(counts[1]) + kRoomAboveCounts});
        kv.SetMaxObjects(0, static_cast<int>(std::min<long>(both, kMostObjects)),
                         static_cast<int>(std::min<long>(both, kMostObjects)),
                         static_cast<int>(std::min<long>(third, kMostObjects)));
    }
    if (kv.ReadProject(fileName_.c_str(), &project_) != 0)
        return false;
    RefreshLists();
    return true;
}

bool TPROFile::ReadDWG(const std::string& file)
{
    if (!context_ || KovrantCalls().DwgIn(0, 0, file.c_str()) != 0)
        return false;
    RefreshLists();
    return true;
}

bool TPROFile::WriteDXF(const std::string& file)
{
    static const int flags[kKovrantDwgOutFlags] = {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 1, 0, 0};
    return context_ && KovrantCalls().DwgOut(1.0, flags, file.c_str()) == 0;
}

bool TPROFile::ClearSelection() { return context_ && KovrantCalls().ChangeRecStatus(1, 0, 0) == 0; }

int TPROFile::SelectedCount(int kindMask)
{
    int count = 0;
    if (!context_ || KovrantCalls().SelectFlagCount(kindMask, kindMask, &count) != 0)
        return 0;
    return count;
}

int TPROFile::ProjectUnits()
{
    const tKovrantCalls& kv = KovrantCalls();
    int units = 1, unused1 = 0, unused2 = 0;
    if (!context_ || kv.GetProjectUnits(&units, &unused1, &unused2) != 0)
        return 1;
    if (units == 1)
        return 1;
    if (units != 0)
        return 1;
    double foot = 0;
    if (kv.GetUnitSettings(&foot) != 0)
        return 7;
    return std::fabs(foot - kFootLength) <= 1e-7 ? 0 : 7;
}

void TPROFile::RefreshLists()
{
    Layers.Refresh();
    Roads.Refresh();
    Surfaces.Refresh();
}

// ---- layers -------------------------------------------------------------------------------------

void TPROFileLayers::Refresh()
{
    items_.clear();
    if (!file_.Valid())
        return;
    const tKovrantCalls& kv = KovrantCalls();
    int count = 0;
    if (kv.NumLayers(&count) != 0)
        return;
    for (int i = 0; i < count; ++i) {
        char name[20] = {};
        if (kv.GetLayerName(i, name) != 0)
            continue;
        TPROFileLayer layer;
        layer.Name = EngineText(name, 16);
        if (layer.Name.empty())
            continue;
        layer.Number = i;
        kv.GetPointExtents(i, layer.PointExtents);
        layer.Info[0] = 1;  // on unless the engine says otherwise
        kv.GetLayerInfo(i, layer.Info);
        items_.push_back(layer);
    }
}

TPROFileLayer* TPROFileLayers::ByName(const std::string& name)
{
    const std::string wanted = UpperStr(name);
    for (TPROFileLayer& layer : items_)
        if (UpperStr(layer.Name) == wanted)
            return &layer;
    return nullptr;
}

bool TPROFileLayers::SetOn(TPROFileLayer& layer, bool on)
{
    layer.Info[0] = on ? 1 : 0;
    return file_.Valid() && KovrantCalls().SetLayerInfo(layer.Number, layer.Info) == 0;
}

bool TPROFileLayers::SelectObjects(const TPROFileLayer& layer, int kindMask, bool first)
{
    return file_.Valid() && KovrantCalls().SelectByLayer(layer.Name.c_str(), kindMask, 0, first ? 3 : 1, 0) == 0;
}

bool TPROFileLayers::MakeCurrent(const TPROFileLayer& layer)
{
    return file_.Valid() && KovrantCalls().SetCurrentLayer(layer.Number) == 0;
}

// ---- roads and surfaces -------------------------------------------------------------------------

void TPROFileRoads::Refresh()
{
    items_.clear();
    int count = 0;
    if (!file_.Valid() || KovrantCalls().GetNumberRoad(&count) != 0)
        return;
    for (int i = 0; i < count; ++i) {
        char name[17] = {}, description[81] = {};
        if (KovrantCalls().GetRoad(i, name, description) != 0)
            continue;
        items_.push_back({EngineText(name, 16), EngineText(description, 80)});
    }
}

void TPROFileSurfaces::Refresh()
{
    items_.clear();
    for (int i = 0; i < file_.Layers.Count(); ++i) {
        const TPROFileLayer& layer = file_.Layers[i];
        if (layer.Name == "0")
            continue;
        int count = 0, second = -1;
        if (KovrantCalls().CheckDtm(layer.Number, &count, &second) != -1 && count > 0 && second != -1)
            items_.push_back({layer.Number, second});
    }
}
