#pragma once
// The layers a plan view hides, kept with the project: its settings file holds them (section
// "Layer Visibility", key "Hidden Layer IDs", the ids separated by commas), written when the user
// changes what a view shows and given to every plan view opened on the project afterwards.
#include <cstdint>
#include <string>
#include <vector>

class tLayerNameLib;

namespace kept_layer_visibility {

// The ids of the library's layers hidden for the port bit.
std::vector<std::int32_t> Hidden(tLayerNameLib& layers, std::uint16_t portBit);
// Writes them to the project's settings; false when there is no project to keep them in.
bool Keep(tLayerNameLib& layers, std::uint16_t portBit);
// Hides the kept layers for the port bit (the others are left as they are); the number hidden.
int Apply(tLayerNameLib& layers, std::uint16_t portBit);
// The list as the settings keep it, and back (anything but a positive id is passed over).
std::string Text(const std::vector<std::int32_t>& ids);
std::vector<std::int32_t> Parse(const std::string& text);

} // namespace kept_layer_visibility
