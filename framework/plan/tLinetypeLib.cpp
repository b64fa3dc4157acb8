/*
 * Keeps a fixed table of named dash patterns and looks entries up by position, by name or by id.
 * An id is the table index plus one, which leaves 0 free for an unknown name, so inserting or
 * reordering entries renumbers those after them. The table is built on first use and lives until
 * the program ends, so the pointers handed out need no release.
 */
#include "framework/plan/tLinetypeLib.h"

#include "framework/plan/PlanNames.h"
#include "base/graphics/tGlyph.h"

#include <vector>

namespace {

struct LinetypeEntry {
    const char* name;
    tGlyph glyph;
};

tGlyph linetypeGlyph(std::vector<double> dashes)
{
    tGlyph g;
    // Read before the list is moved from below. An empty list gives kind 1, {4, -2} gives kind 0.
    g.kind = dashes.empty() ? 1 : 0;
    g.scalable = 1;
    g.dashes = std::move(dashes);
    return g;
}

// Dash runs in paper millimetres at pattern length 1.
const std::vector<LinetypeEntry>& linetypeList()
{
    static const std::vector<LinetypeEntry> list = {
        {"Continuous", linetypeGlyph({})},
        {"Dashed", linetypeGlyph({4, -2})},
        {"Dotted", linetypeGlyph({0, -1.5})},
        {"Dash Dot", linetypeGlyph({4, -1.5, 0, -1.5})},
        {"Dash Dot Dot", linetypeGlyph({4, -1.5, 0, -1.5, 0, -1.5})},
        {"Long Dash", linetypeGlyph({8, -2})},
        {"Centre", linetypeGlyph({10, -2, 2, -2})},
        {"Hidden", linetypeGlyph({2, -1})},
    };
    return list;
}

} // namespace

int tLinetypeLib::Count() { return static_cast<int>(linetypeList().size()); }

std::string tLinetypeLib::Name(int index)
{
    if (index < 0 || index >= Count()) return std::string();
    return linetypeList()[static_cast<size_t>(index)].name;
}

std::int32_t tLinetypeLib::LinetypeID(const std::string& name)
{
    const auto& list = linetypeList();
    for (size_t i = 0; i < list.size(); ++i)
        if (plan_names::SameName(list[i].name, name)) return static_cast<std::int32_t>(i + 1);
    return 0;
}

const tGlyph* tLinetypeLib::Pattern(const std::string& name) { return PatternOf(LinetypeID(name)); }

const tGlyph* tLinetypeLib::PatternOf(std::int32_t id)
{
    // Turns away the 0 that LinetypeID gives for an unknown name, so Pattern needs no test of its
    // own.
    if (id < 1 || id > Count()) return nullptr;
    return &linetypeList()[static_cast<size_t>(id - 1)].glyph;
}
