/*
 * Writes the box's ranges to a file as doubles, each through WriteDouble, and sums what the file's
 * Write answers.
 */
#include "cad/dwg/tExtentBox.h"

#include "cad/gis-writers/tBufferedFile.h"

#include <cstdint>
#include <cstring>

std::size_t tExtentBox::WriteDouble(tBufferedFile& file, double value)
{
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    unsigned char bytes[8];
    // Shifting takes the low byte first on any host: 1.0 (0x3FF0000000000000) becomes six zero
    // bytes, then F0 and 3F.
    for (int i = 0; i < 8; ++i)
        bytes[i] = static_cast<unsigned char>(bits >> (8 * i));
    return file.Write(bytes, sizeof bytes);
}

std::size_t tExtentBox::WriteXYBox(tBufferedFile& file) const
{
    return WriteDouble(file, xmin_) + WriteDouble(file, ymin_) + WriteDouble(file, xmax_) + WriteDouble(file, ymax_);
}

std::size_t tExtentBox::WriteZRange(tBufferedFile& file) const { return WriteDouble(file, zmin_) + WriteDouble(file, zmax_); }

std::size_t tExtentBox::WriteHeaderBox(tBufferedFile& file, int withZ) const
{
    // A separate statement, so the box precedes the z pair.
    const std::size_t xy = WriteXYBox(file);
    if (withZ)
        return xy + WriteZRange(file);
    return xy + WriteDouble(file, 0.0) + WriteDouble(file, 0.0);
}
