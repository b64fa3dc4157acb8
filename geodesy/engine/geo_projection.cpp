// Projection tables by kind and the parameter block head every kind shares.
#include "geodesy/engine/geo_projection.h"
#include "geodesy/engine/geo_modules.h"
#include "geodesy/engine/geo_projection_kinds.h"

#include <cmath>
#include <cstring>

// Serves the parameter head that projection kinds share and picks the function table of a kind.
// Reader and writer must agree on its 50 bytes: doubles at offsets 0 to 32, then ten bytes skipped
// or zeroed. Kinds 0 and 14 are settled here, the rest by geo_projection_kind_table.
bool geo_projection_read_head(geo_block* block, double params[5])
{
    // Tested before the first read, so a short block fails with its cursor unmoved.
    if (block->remaining() < 50)
        return false;
    for (int i = 0; i < 5; ++i)
        block->read_double(params[i]);
    block->skip(10);
    return true;
}

void geo_projection_write_head(std::uint8_t* dest, const double params[5])
{
    for (int i = 0; i < 5; ++i)
        geo_write_double(dest + 8 * i, params[i]);
    std::memset(dest + 40, 0, 10);
}

bool geo_projection_head_valid(const double params[5])
{
    // The scale needs this too, since infinity would pass the > 0 test below.
    for (int i = 0; i < 5; ++i)
        if (!std::isfinite(params[i]))
            return false;
    return std::fabs(params[0]) <= M_PI / 2 && params[4] > 0;
}

bool geo_projection_normalise(geo_position* out)
{
    if (out->longitude > M_PI)
        out->longitude -= 2 * M_PI;
    else if (out->longitude < -M_PI)
        out->longitude += 2 * M_PI;
    // A NaN latitude fails both comparisons and so gives false.
    return out->latitude >= -M_PI / 2 && out->latitude <= M_PI / 2;
}

void geo_projection_reset()
{
    geo_tm_reset();
    geo_projection_kinds_reset();
}

bool geo_projection_table(std::int16_t kind, projection_functions* t)
{
    switch (kind) {
    case 0:
        *t = projection_functions{};
        return true;
    case 14:
        geo_tm_table(t);
        return true;
    default:
        return geo_projection_kind_table(kind, t);
    }
}
