// The files of a ground surface: the first two bytes give the length of the COORD file and the
// next two that of the BKPTS file (big-endian); the rest is the DSTRI file. Every triangle read is
// asked for its height, its contours and its boundary contacts.
#include "fuzz/FuzzTarget.h"
#include "road/display/SurfaceFiles.h"

#include <string>

SUITE_FUZZ_TARGET(vesqor_surface_files)
{
    if (size < 4) return 0;
    const std::size_t coordLength = std::min<std::size_t>(size - 4, (data[0] << 8) | data[1]);
    const std::size_t bkptsLength = std::min<std::size_t>(size - 4 - coordLength, (data[2] << 8) | data[3]);
    const char* bytes = reinterpret_cast<const char*>(data) + 4;
    const suite_fuzz::RunFolder folder("surface");
    folder.Write("COORD001", std::string(bytes, coordLength));
    if (bkptsLength > 0) folder.Write("BKPTS001", std::string(bytes + coordLength, bkptsLength));
    folder.Write("DSTRI001", std::string(bytes + coordLength + bkptsLength, size - 4 - coordLength - bkptsLength));
    TSurfaceData surface;
    std::string message;
    std::vector<std::string> warnings;
    if (!ReadSurfaceFilesQuiet(folder.Path(), "001", surface, message, warnings)) return 0;
    const auto count = static_cast<std::int32_t>(surface.Triangles.size());
    auto reader = [&](std::int32_t n, TSurfaceTriangleRecord& t) {
        if (n < 1 || n > count) return false;
        t = surface.Triangles[static_cast<std::size_t>(n) - 1];
        return true;
    };
    for (std::int32_t i = 0; i < count && i < 200; ++i) {
        const TSurfaceTriangleRecord& t = surface.Triangles[static_cast<std::size_t>(i)];
        const TSurfaceVertex v = SurfaceVertex(t, 1);
        (void)HeightInTriangle(t, v.North, v.East);
        (void)PlaceOnTriangle(t, v.North, v.East);
        (void)SurfaceTriangleContours(t, 1.0, 5);
        for (int k = 1; k <= 3; ++k) {
            (void)ClassifyBoundaryContact(true, k, t, i + 1, reader, count);
            (void)ClassifyBoundaryContact(false, k, t, i + 1, reader, count);
        }
    }
    return 0;
}
