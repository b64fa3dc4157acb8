#include "engine/geodesy/tTolvarWorldTransformer.h"

#include "engine/db/tLumaricCSIB.h"
#include "engine/base/tByteBuffer.h"

tTolvarWorldTransformer::~tTolvarWorldTransformer() = default;

int tTolvarWorldTransformer::LoadCSIB(COleVariant& csib, tString)
{
    tByteBuffer buffer;
    tLumaricCSIB::ToBuffer(buffer, csib);
    if (buffer.Length() <= 4)
        return 0;
    const auto* bytes = static_cast<const std::uint8_t*>(buffer.Data());
    parameters_ = tTolvarGeoParameters();
    parameters_.block.assign(bytes + 4, bytes + buffer.Length());
    return 1;
}

COleVariant tTolvarWorldTransformer::GetCSIB() const
{
    COleVariant v;
    if (parameters_.block.empty())
        return v;
    tByteBuffer buffer;
    std::uint32_t n = static_cast<std::uint32_t>(parameters_.block.size());
    std::uint8_t count[4] = {static_cast<std::uint8_t>(n), static_cast<std::uint8_t>(n >> 8),
                             static_cast<std::uint8_t>(n >> 16), static_cast<std::uint8_t>(n >> 24)};
    buffer.Append(count, 4);
    buffer.Append(parameters_.block.data(), n);
    tLumaricCSIB::FromBuffer(buffer, v);
    return v;
}

int tTolvarWorldTransformer::Create(const tTolvarGeoParameters& parameters)
{
    if (parameters.block.empty())
        return 0;
    parameters_ = parameters;
    return 1;
}

