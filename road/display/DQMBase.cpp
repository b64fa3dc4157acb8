/*
 * Shares the newest configuration record with the parts built after it, converts sizes between
 * units, and keeps the entity objects that plug-in records name by handle. Each part copies the
 * record's pointer once, in its constructor, so the record has to exist before them. Conversions
 * read scale and pixel size at call time, so results hold for the view and scale current then.
 */
#include "road/display/DQMBase.h"

#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <cstring>

namespace {

TDQMModelConfiguration*& LatestConfiguration()
{
    static TDQMModelConfiguration* latest = nullptr;
    return latest;
}

} // namespace

TDQMModelConfiguration::TDQMModelConfiguration()
{
    const int orientation = GetGridOrientation();
    // Code 1 turns both axes, 2 turns x alone, 3 turns y alone; other codes leave both at +1.
    XDirection = (orientation == 1 || orientation == 2) ? -1 : 1;
    YDirection = (orientation == 1 || orientation == 3) ? -1 : 1;
    LatestConfiguration() = this;
}

TDQMModelConfiguration::~TDQMModelConfiguration()
{
    // An older record going away must not clear the entry of a newer one.
    if (LatestConfiguration() == this)
        LatestConfiguration() = nullptr;
}

TDQMModelConfiguration* LatestModelConfiguration() { return LatestConfiguration(); }

TDQMClassBase::TDQMClassBase() : configuration_(LatestConfiguration()) {}

namespace {
constexpr double NullSize = 1e308;
}

std::uint8_t& InternalUnitFlag()
{
    static std::uint8_t flag = 1;
    return flag;
}

double UnitFactor(const TDQMModelConfiguration& config, int unit)
{
    if (InternalUnitFlag() == 0 || InternalUnitFlag() == 7) {
        VesqorShowError("ERROR: Internal units = feet");
        return 0;
    }
    switch (unit) {
    case 0: return 1.0;
    // At a scale of 1:500 one millimetre is 0.5 world units.
    case 1: return config.DisplayScale / 1000.0;
    case 2: return config.PixelSize;
    default: return 0;
    }
}

double ConvertSize(const TDQMModelConfiguration& config, int fromUnit, int toUnit, double value)
{
    if (fromUnit == toUnit)
        return value;
    // The value goes through world units: 3 pixels of 0.25 at 1:500 are 0.75 units, hence 1.5 mm.
    // A zero factor gives 0 instead of a division by zero.
    const double to = UnitFactor(config, toUnit);
    return to == 0 ? 0 : value * UnitFactor(config, fromUnit) / to;
}

double WorldSize(const TDQMModelConfiguration& config, int unit, double value)
{
    // The null value is tested before scaling, since a scaled 1e308 would no longer be recognised.
    return value == NullSize ? 0.01 : value * UnitFactor(config, unit);
}

double SizeInUnits(const TDQMModelConfiguration& config, int unit, double worldSize)
{
    const double f = UnitFactor(config, unit);
    return worldSize == NullSize || f == 0 ? 0 : worldSize / f;
}

void ScaleAxes(const TDQMModelConfiguration& config, int mode, double in1, double in2, double& out1, double& out2)
{
    if (mode == 0) {
        out1 = in1, out2 = in2;
    } else if (mode == 2) {
        out1 = in1 * UnitFactor(config, 2), out2 = in2 * UnitFactor(config, 2);
    } else if (mode == 1) {
        VesqorShowError(LoadLangString(20540));
    }
}

void TDQMPluginEntityBase::GetElevationRange(double& lowest, double& highest) { lowest = highest = NullSize; }

std::int32_t TDQMPluginBase::AddEntityObject(std::unique_ptr<TDQMPluginEntityBase> entity)
{
    entities_.push_back(std::move(entity));
    // The handle is the position plus one, which leaves 0 free to mean no object.
    return static_cast<std::int32_t>(entities_.size());
}

TDQMPluginEntityBase* TDQMPluginBase::EntityObject(std::int32_t handle) const
{
    return handle >= 1 && static_cast<std::size_t>(handle) <= entities_.size()
               ? entities_[static_cast<std::size_t>(handle) - 1].get()
               : nullptr;
}

void TDQMPluginBase::ReleaseEntityObject(std::int32_t handle)
{
    if (handle >= 1 && static_cast<std::size_t>(handle) <= entities_.size())
        entities_[static_cast<std::size_t>(handle) - 1].reset();
}

void ReadPluginEntity(TDQMPluginBase& plugin, std::int32_t id, void* buffer) { plugin.GetRecord(id, buffer); }

void WritePluginEntity(TDQMPluginBase& plugin, std::int32_t id, const void* record) { plugin.PutRecord(id, record); }

std::uint32_t PluginKindMask(const TDQMPluginBase& plugin)
{
    // Kind 8 gives 2048, kind 17 gives 1048576; other kinds give no bit.
    return plugin.EntityKind >= 8 && plugin.EntityKind <= 17 ? 2048u << (plugin.EntityKind - 8) : 0u;
}

std::uint8_t PluginEntityFlag(const TDQMPluginBase& plugin, const void* record)
{
    // The object handle follows the 21-byte entity header.
    std::int32_t handle = 0;
    // Copied bytewise because offset 21 is not aligned for a 32-bit read.
    std::memcpy(&handle, static_cast<const std::uint8_t*>(record) + 21, sizeof handle);
    const TDQMPluginEntityBase* entity = plugin.EntityObject(handle);
    return entity ? entity->Flag : 0;
}
