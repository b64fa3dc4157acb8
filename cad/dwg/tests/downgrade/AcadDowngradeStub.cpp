// A downgrade library for the drawing import's tests: the "downgraded copy" of a drawing is the
// file of the same path with ".dxf" appended, copied over the target; nothing is written when
// there is none.
#include <cstdio>

extern "C" void AcadDowngrade(const char* from, const char* to, int, int)
{
    char source[4096];
    if (std::snprintf(source, sizeof source, "%s.dxf", from) >= static_cast<int>(sizeof source)) return;
    std::FILE* in = std::fopen(source, "rb");
    if (!in) return;
    std::FILE* out = std::fopen(to, "wb");
    if (out) {
        char buffer[8192];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) std::fwrite(buffer, 1, n, out);
        std::fclose(out);
    }
    std::fclose(in);
}
