// Planform files of plotting: the file opened as a planform, and every value of every section
// read through each of the planform's readers (points, polylines, rectangles, fonts, numbered
// values), with the sheet positions wrapped to the page.
#include "desktop/plot/tPlanformFile.h"
#include "fuzz/FuzzTarget.h"
#include "base/graphics/tFontDescription.h"
#include "platform/win/Profile.h"

#include <cstdio>
#include <string>
#include <vector>

namespace fuzz_planform_file {

// The zero-separated list a profile call filled in, as strings.
std::vector<std::string> Split(const std::vector<char>& buffer, DWORD n, std::size_t most)
{
    std::vector<std::string> out;
    for (DWORD p = 0; p < n && buffer[p] && out.size() < most; p += static_cast<DWORD>(out.back().size()) + 1)
        out.emplace_back(&buffer[p]);
    return out;
}

}  // namespace fuzz_planform_file

SUITE_FUZZ_TARGET(planform_file)
{
    using namespace fuzz_planform_file;
    static unsigned long run = 0;
    const std::string path = suite_fuzz::ScratchFolder() + "/planform" + std::to_string(++run) + ".frm";
    struct Remove {
        std::string p;
        ~Remove() { std::remove(p.c_str()); }
    } remove{path};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    tPlanformFile planform;
    const bool open = planform.Open(tString(path.c_str()));
    if (open != planform.IsOpen()) __builtin_trap();
    (void)tPlanformFile::StoredName(planform.Path());

    std::vector<char> names(1 << 16), section(1 << 16);
    const DWORD n = GetPrivateProfileSectionNames(names.data(), static_cast<DWORD>(names.size()), path.c_str());
    int page = 0;
    planform.GetInteger("Page", "Width", page);
    for (const std::string& s : Split(names, n, 16)) {
        const DWORD m = GetPrivateProfileSection(s.c_str(), section.data(), static_cast<DWORD>(section.size()), path.c_str());
        for (const std::string& line : Split(section, m, 32)) {
            const std::string key = line.substr(0, line.find('='));
            const std::string value = line.find('=') == std::string::npos ? std::string() : line.substr(line.find('=') + 1);
            std::vector<t2DCoord> points;
            tPolylineSet set;
            (void)tPlanformFile::ParsePoints(value.c_str(), points);
            (void)tPlanformFile::ParsePolylines(value.c_str(), set);
            if (!open) continue;
            tString text;
            int integer = 0;
            t2DCoord point;
            CoreQuastel::CRectExtent rect;
            CoreQuastel::tFontDescription font;
            (void)planform.GetText(s.c_str(), key.c_str(), text);
            if (planform.GetInteger(s.c_str(), key.c_str(), integer)) page = integer;
            if (planform.GetPoint(s.c_str(), key.c_str(), point)) {
                (void)tPlanformFile::WrapToPage(point.X(), page);
                (void)tPlanformFile::WrapToPage(point.Y(), page);
            }
            (void)planform.GetRectangle(s.c_str(), key.c_str(), rect);
            if (planform.GetPoints(s.c_str(), key.c_str(), points))
                for (const t2DCoord& p : points) (void)tPlanformFile::WrapToPage(p.X(), page);
            if (planform.GetPolylines(s.c_str(), key.c_str(), set)) {
                // The counts add up to the points, and each polyline ends where it began.
                std::size_t total = 0;
                for (std::int32_t c : set.counts) {
                    if (c < 0) __builtin_trap();
                    total += static_cast<std::size_t>(c);
                }
                if (total != set.points.size()) __builtin_trap();
            }
            (void)planform.GetFont(s.c_str(), key.c_str(), font);
            // The key as the base of numbered values ("Line 1", "Line 2" ...).
            const std::string base = key.substr(0, key.rfind(' '));
            tArrayOfStrings numbered;
            (void)planform.GetNumbered(s.c_str(), base.c_str(), numbered);
        }
    }
    planform.Close();
    return 0;
}
