/*
 * Loads the DFHBF library with dlopen, finds its ten functions by name and wraps the ones the
 * program calls. The wrappers answer false or -1 until Load has found all ten, so Load must
 * succeed before a CDfhbfGrid is constructed. The grid looks up its location among the listed
 * databases, initialises that database and takes its limits into the header; Interpolate then asks
 * the library for a height at each position. All grids share the one library object and its
 * ellipsoidHeight.
 */
#include "gridtool/import/DfhbfLibrary.h"
#include "gridtool/import/DfhbfRecord.h"

#include <cstdint>
#include <cstring>

#include <dlfcn.h>

namespace drummel {

namespace {

// The order is fixed: entries_[i] holds the address of name i and the enum below indexes the same
// positions. Moving a name without its index would call another function through the wrong
// signature.
const char* const kDfhbfEntries[10] = {"GetMax", "EXLambert_BLNachXY", "GetMaschenNr", "GetHBFsfromReg", "GetInfoHBF",
                                       "ReadInDBExtern", "InitDfhbfDB", "GetNFEMbyNEH", "GetNFEMbyLatLongH", "UnloadDfhbfDB"};
enum { kGetMax = 0, kGetHBFsfromReg = 3, kInitDfhbfDB = 6, kGetNFEMbyLatLongH = 8, kUnloadDfhbfDB = 9 };

using GetMaxFn = int (*)(double*, double*, double*, double*);
using GetHBFsFn = int (*)(std::int32_t*, DfhbfDatabaseInfo*);
using InitFn = int (*)(const char*, std::int32_t, std::int32_t*);
using ValueFn = int (*)(double, double, double, double, double*, double*, double*, double*);
using UnloadFn = int (*)();

// The pointer's bytes are copied because C++ does not guarantee a cast from an object pointer to a
// function pointer. F must match the function's real signature, as nothing checks it.
template <class F>
F dfhbfEntry(void* p)
{
    F f;
    std::memcpy(&f, &p, sizeof f);
    return f;
}

constexpr char kDfhbfLocation[] = "DFHBF Location";
constexpr char kDfhbfOldLocation[] = "DFHBH Location";
// Passed to Get as the fallback, so a result equal to this text means that no path is stored.
constexpr char kDfhbfNotFound[] = "Not Found";

} // namespace

DfhbfLibrary& DfhbfLibrary::Instance()
{
    static DfhbfLibrary library;
    return library;
}

// A path under the present name wins over the old one. The old name is removed in both cases, so
// later calls find nothing to move.
void DfhbfLibrary::MigrateLocation(DfhbfSettings& settings)
{
    const std::string old = settings.Get(kDfhbfOldLocation, kDfhbfNotFound);
    if (old == kDfhbfNotFound)
        return;
    if (settings.Get(kDfhbfLocation, kDfhbfNotFound) == kDfhbfNotFound)
        settings.Set(kDfhbfLocation, old);
    settings.Remove(kDfhbfOldLocation);
}

// RTLD_NOW makes an unresolved symbol fail here and not in a later call. The handle is
// overwritten, so Load calls this only while module_ is null.
bool DfhbfLibrary::open(const std::string& path)
{
    module_ = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    return module_ != nullptr;
}

bool DfhbfLibrary::lookUp()
{
    for (int i = 0; i < 10; ++i) {
        entries_[i] = ::dlsym(module_, kDfhbfEntries[i]);
        if (!entries_[i])
            return false;
    }
    return true;
}

bool DfhbfLibrary::Load(DfhbfSettings& settings, const std::function<std::string()>& chooser, std::vector<unsigned>& messages)
{
    if (loaded_)
        return true;
    MigrateLocation(settings);
    const std::string remembered = settings.Get(kDfhbfLocation, kDfhbfNotFound);
    // A path that no longer opens is forgotten, and the search goes on with the plain library
    // name.
    if (remembered != kDfhbfNotFound && !open(remembered))
        settings.Remove(kDfhbfLocation);
    if (!module_)
        open(kDfhbfLibraryName);
    if (!module_ && chooser) {
        const std::string chosen = chooser();
        // The chosen path is stored only once dlopen has accepted the file.
        if (!chosen.empty() && open(chosen))
            settings.Set(kDfhbfLocation, chosen);
    }
    if (!module_) {
        messages.push_back(kMsgDfhbfNotFound);
        return false;
    }
    // The file opened but lacks one of the functions. Its path is forgotten, even one chosen just
    // now, so that the next Load does not start with it again. loaded_ is still false, which keeps
    // Unload from calling an entry that may be null.
    if (!lookUp()) {
        settings.Remove(kDfhbfLocation);
        messages.push_back(kMsgDfhbfWrongVersion);
        messages.push_back(kMsgDfhbfNotFound);
        Unload();
        return false;
    }
    loaded_ = true;
    return true;
}

void DfhbfLibrary::Unload()
{
    // The library's own unload function has to run before dlclose, while its address is still
    // valid.
    if (loaded_)
        dfhbfEntry<UnloadFn>(entries_[kUnloadDfhbfDB])();
    loaded_ = false;
    for (void*& e : entries_)
        e = nullptr;
    if (module_)
        ::dlclose(module_);
    module_ = nullptr;
}

bool DfhbfLibrary::ListDatabases(std::vector<std::string>& names, std::vector<std::string>& locations)
{
    names.clear();
    locations.clear();
    if (!loaded_)
        return false;
    const GetHBFsFn get = dfhbfEntry<GetHBFsFn>(entries_[kGetHBFsfromReg]);
    std::int32_t count = 0;
    // The first call passes no array and only asks for the count. The count is bounded before it
    // sizes the array, at 784 bytes for each record.
    if (get(&count, nullptr) != 0 || count < 0 || count > 100000)
        return false;
    std::vector<DfhbfDatabaseInfo> infos(count);
    // Zeroed records give empty texts wherever the library writes nothing.
    for (DfhbfDatabaseInfo& info : infos)
        std::memset(&info, 0, sizeof info);
    std::int32_t filled = count;
    if (count > 0 && get(&filled, infos.data()) != 0)
        return false;
    for (DfhbfDatabaseInfo& info : infos) {
        // The texts end within their fields whatever the library wrote.
        info.name[255] = info.location[255] = 0;
        names.emplace_back(info.name);
        locations.emplace_back(info.location);
    }
    return true;
}

int DfhbfLibrary::InitDatabase(const std::string& location)
{
    std::int32_t scratch = 0;
    return loaded_ ? dfhbfEntry<InitFn>(entries_[kInitDfhbfDB])(location.c_str(), 1, &scratch) : -1;
}

int DfhbfLibrary::Limits(double& north, double& south, double& west, double& east)
{
    return loaded_ ? dfhbfEntry<GetMaxFn>(entries_[kGetMax])(&north, &south, &west, &east) : -1;
}

int DfhbfLibrary::HeightAboveSurface(double latitude, double longitude, double h, double& height)
{
    if (!loaded_)
        return -1;
    double a = 0, b = 0, c = 0, d = 0;
    const int result = dfhbfEntry<ValueFn>(entries_[kGetNFEMbyLatLongH])(latitude, longitude, h, 0.01, &a, &b, &c, &d);
    // Only the second of the four outputs is used. It is copied even when the call fails, so the
    // caller must look at the result first.
    height = b;
    return result;
}

void DfhbfLibrary::UnloadDatabase()
{
    if (loaded_)
        dfhbfEntry<UnloadFn>(entries_[kUnloadDfhbfDB])();
}

CDfhbfGrid::CDfhbfGrid(const std::string& location, std::int16_t& status)
{
    // Failure is set first, so each early return below reports it.
    status = gridfile::kGridOpenFailed;
    DfhbfLibrary& lib = DfhbfLibrary::Instance();
    std::vector<std::string> names, locations;
    if (!lib.ListDatabases(names, locations))
        return;
    std::size_t i = 0;
    while (i < locations.size() && locations[i] != location)
        ++i;
    if (i == locations.size())
        return;
    fileName_ = locations[i];
    header_.description = names[i].substr(0, 31);
    if (lib.InitDatabase(fileName_) < 0)
        return;
    header_.hasValueRange = 1;
    // The database is already initialised here but open_ is still false, so the destructor would
    // not unload it; it has to be done before returning.
    if (lib.Limits(header_.maxLat, header_.minLat, header_.minLon, header_.maxLon) == -1) {
        lib.UnloadDatabase();
        return;
    }
    header_.latInterval = header_.lonInterval = 0;
    header_.rowCount = header_.columnCount = 0;
    header_.northPoleValue = header_.southPoleValue = 0;
    header_.missingValue = -999;
    header_.scaleDivisor = 1;
    header_.interpolationPoints = 2;
    header_.flags = gridfile::kWgs84Based;
    header_.interpolationMethod = gridfile::kMethodBilinear;
    header_.valueType = gridfile::kTypeFloat;
    header_.recordOrder = header_.valueOrder = 1;
    open_ = true;
    status = gridfile::kGridOk;
}

CDfhbfGrid::~CDfhbfGrid()
{
    if (open_)
        DfhbfLibrary::Instance().UnloadDatabase();
}

std::int16_t CDfhbfGrid::Interpolate(double& latitude, double& longitude, double& value)
{
    DfhbfLibrary& lib = DfhbfLibrary::Instance();
    if (!lib.Loaded() || !open_)
        return gridfile::kGridOpenFailed;
    double height = 0;
    switch (lib.HeightAboveSurface(latitude, longitude, lib.ellipsoidHeight, height)) {
    // With an ellipsoid height of 500 and a library height of 452.3 the value is 47.7. The
    // ellipsoid height is read on each call, so a change applies from the next value on.
    case 0: value = lib.ellipsoidHeight - height; return gridfile::kGridOk;
    case 1: return gridfile::kGridOutside;
    case 3: value = header_.missingValue; return gridfile::kGridMissingValue;
    default: return gridfile::kGridBadHeader;
    }
}

} // namespace drummel
