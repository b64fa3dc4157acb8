#include "framework/plan/tSymbolPatternLib.h"

#include "framework/plan/PlanNames.h"
#include "base/graphics/tGlyph.h"

#include <cmath>
#include <numbers>
#include <vector>

namespace {

struct SymbolEntry {
    const char* name;
    tGlyph glyph;
};

using Points = std::vector<CoreQuastel::C2DCoord>;

tGlyph symbolGlyph(std::vector<tGlyph::Stroke> strokes)
{
    tGlyph g;
    g.kind = 1;
    g.scalable = 1;
    g.strokes = std::move(strokes);
    return g;
}

// A closed ring of n points on the circle of radius r (the first point repeated at the end).
Points symbolRing(int n, double r, double turn = 0)
{
    Points ring;
    for (int i = 0; i <= n; ++i) {
        const double a = turn + 2 * std::numbers::pi * i / n;
        ring.push_back({r * std::cos(a), r * std::sin(a)});
    }
    return ring;
}

const std::vector<SymbolEntry>& symbolList()
{
    static const std::vector<SymbolEntry> list = {
        {"Dot", symbolGlyph({{symbolRing(12, 0.15), true}})},
        {"Circle", symbolGlyph({{symbolRing(24, 0.5), false}})},
        {"Filled Circle", symbolGlyph({{symbolRing(24, 0.5), true}})},
        {"Cross", symbolGlyph({{Points{{-0.5, 0}, {0.5, 0}}, false}, {Points{{0, -0.5}, {0, 0.5}}, false}})},
        {"X", symbolGlyph({{Points{{-0.35, -0.35}, {0.35, 0.35}}, false}, {Points{{-0.35, 0.35}, {0.35, -0.35}}, false}})},
        {"Square", symbolGlyph({{Points{{-0.4, -0.4}, {0.4, -0.4}, {0.4, 0.4}, {-0.4, 0.4}, {-0.4, -0.4}}, false}})},
        {"Triangle", symbolGlyph({{symbolRing(3, 0.5, std::numbers::pi / 2), false}})},
        {"Filled Triangle", symbolGlyph({{symbolRing(3, 0.5, std::numbers::pi / 2), true}})},
        {"Diamond", symbolGlyph({{symbolRing(4, 0.5, std::numbers::pi / 2), false}})},
        {"Circle Cross",
         symbolGlyph({{symbolRing(24, 0.5), false}, {Points{{-0.5, 0}, {0.5, 0}}, false}, {Points{{0, -0.5}, {0, 0.5}}, false}})},
        {"Control Point", symbolGlyph({{symbolRing(3, 0.5, std::numbers::pi / 2), false}, {symbolRing(8, 0.08), true}})},
        {"North Arrow", symbolGlyph({{Points{{0, 0.5}, {0.2, -0.3}, {0, -0.15}, {-0.2, -0.3}, {0, 0.5}}, true},
                                     {Points{{0, -0.15}, {0, -0.5}}, false}})},
    };
    return list;
}

} // namespace

int tSymbolPatternLib::Count() { return static_cast<int>(symbolList().size()); }

std::string tSymbolPatternLib::Name(int index)
{
    if (index < 0 || index >= Count()) return std::string();
    return symbolList()[static_cast<size_t>(index)].name;
}

std::int32_t tSymbolPatternLib::PatternID(const std::string& name)
{
    const auto& list = symbolList();
    for (size_t i = 0; i < list.size(); ++i)
        if (plan_names::SameName(list[i].name, name)) return static_cast<std::int32_t>(i + 1);
    return 0;
}

const tGlyph* tSymbolPatternLib::Pattern(const std::string& name) { return PatternOf(PatternID(name)); }

const tGlyph* tSymbolPatternLib::PatternOf(std::int32_t id)
{
    if (id < 1 || id > Count()) return nullptr;
    return &symbolList()[static_cast<size_t>(id - 1)].glyph;
}
