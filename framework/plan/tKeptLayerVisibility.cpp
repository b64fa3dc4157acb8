/*
 * Carries the hidden layers of a port between the map layers and the project's settings as a text
 * of ids. Keep collects the ids through Hidden, joins them with Text and stores them; Apply reads
 * the text back, splits it with Parse and clears the port's visibility on each layer found. Both
 * directions share one section and key.
 */
#include "framework/plan/tKeptLayerVisibility.h"

#include "framework/plan/tLayerNameLib.h"
#include "base/graphics/tDorxQuastelDrawing.h"
#include "engine/base/tString.h"
#include "engine/settings/tProjCfg.h"

#include <cstdlib>
#include <sstream>

namespace kept_layer_visibility {

namespace {
const char* const kSection = "Layer Visibility";
const char* const kKey = "Hidden Layer IDs";
} // namespace

std::vector<std::int32_t> Hidden(tLayerNameLib& layers, std::uint16_t portBit)
{
    std::vector<std::int32_t> ids;
    for (tLayerNameLibIterator it(layers); it.More(); it.Next()) {
        const tMapLayer* layer = layers.QuastelLayer(it.ID());
        // Only positive ids are taken, as Parse would drop the others when the list is read back.
        if (layer && it.ID() > 0 && !(layer->PortVisibility() & portBit)) ids.push_back(it.ID());
    }
    return ids;
}

bool Keep(tLayerNameLib& layers, std::uint16_t portBit)
{
    return tProjCfg::Put(tString(kSection), tString(kKey), tString(Text(Hidden(layers, portBit)).c_str())) != 0;
}

int Apply(tLayerNameLib& layers, std::uint16_t portBit)
{
    tString text;
    if (!tProjCfg::Get(tString(kSection), tString(kKey), text)) return 0;
    int hidden = 0;
    // An id whose layer is no longer in the table gets a null from QuastelLayer and is neither
    // hidden nor counted.
    for (std::int32_t id : Parse(text.GetString()))
        if (tMapLayer* layer = layers.QuastelLayer(id); layer && layer->LayerID() == id) {
            layer->SetPortVisibility(false, portBit);
            ++hidden;
        }
    return hidden;
}

std::string Text(const std::vector<std::int32_t>& ids)
{
    std::string out;
    for (std::int32_t id : ids) {
        if (!out.empty()) out += ',';
        out += std::to_string(id);
    }
    return out;
}

std::vector<std::int32_t> Parse(const std::string& text)
{
    std::vector<std::int32_t> ids;
    std::istringstream in(text);
    for (std::string item; std::getline(in, item, ',');) {
        char* end = nullptr;
        const long id = std::strtol(item.c_str(), &end, 10);
        // The whole item must be a number: "3,,7x,12" gives 3 and 12, as the empty item has no
        // digits and "7x" leaves the x unread.
        if (end != item.c_str() && *end == '\0' && id > 0 && id <= 0x7FFFFFFF) ids.push_back(static_cast<std::int32_t>(id));
    }
    return ids;
}

} // namespace kept_layer_visibility
