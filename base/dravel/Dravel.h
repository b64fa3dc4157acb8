#pragma once
// The device connection component: the class registered under "Corvane.Dravel". Its members
// raise "No field device is connected." on this platform. The file kind and file lists of
// SelectFiles and SaveFiles travel as strings of items each ended by a zero character (a file
// list has one more zero at its end).
#include <string>
#include <vector>

namespace dravel {

inline constexpr const char* kProgId = "Corvane.Dravel";
inline constexpr const char* kClassId = "{10000500-C128-11D2-B15A-00E0290E444B}";
// The interface of the save-as callback that SaveFiles calls back ("SaveAs": job name, file type
// text, device software version, file type code; answers the file list, or raises E_ABORT).
inline constexpr const char* kSaveAsInterfaceId = "{10000506-C128-11D2-B15A-00E0290E444B}";
inline constexpr const char kNoDevice[] = "No field device is connected.";

// Registers the component in the class table (each program once at start-up).
void RegisterComponent();

// The zero-separated layout: items joined, each followed by a zero character, and one more zero
// at the end; and back (an empty list gives an empty vector).
std::u16string JoinZeroList(const std::vector<std::string>& items);
std::vector<std::string> SplitZeroList(std::u16string_view text);

} // namespace dravel
