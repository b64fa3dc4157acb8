#pragma once
// The group lists' answers to the adjustment library's calls: which group ids exist, the
// observations put into their groups in the engine, the parameter groups' results saved after an
// adjustment, the variance groups' default names and suffixes and the user weights in the engine.
// Installed when the library loads; tests install them again after resetting the calls.
namespace group_seams {
void Install();
}
