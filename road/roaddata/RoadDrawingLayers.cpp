/*
 * Keeps the layer names of the language library in one static list, filled on first request, where
 * a name has the same index as its text number in the table.
 */
#include "road/roaddata/RoadDrawingLayers.h"

#include "road/shell/units/LangText.h"

#include <array>
#include <cctype>

namespace {

constexpr std::array<unsigned, 10> LayerTexts = {8413, 8414, 8415, 8416, 8417, 8418, 8419, 8420, 8363, 8421};

std::vector<std::string>& Names()
{
    static std::vector<std::string> names;
    return names;
}

} // namespace

void LoadRoadLayerNames()
{
    std::vector<std::string>& names = Names();
    names.clear();
    for (const unsigned n : LayerTexts) {
        std::string s = LoadLangString(n);
        if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
        names.push_back(s);
    }
}

// The swap releases the storage too, which clear would keep; the next RoadLayerNames call finds
// the list empty and loads it again.
void FreeRoadLayerNames() { std::vector<std::string>().swap(Names()); }

const std::vector<std::string>& RoadLayerNames()
{
    if (Names().empty()) LoadRoadLayerNames();
    return Names();
}

std::string RoadLayerName(unsigned text)
{
    for (std::size_t k = 0; k < LayerTexts.size(); ++k)
        if (LayerTexts[k] == text) return RoadLayerNames()[k];
    return std::string();
}
