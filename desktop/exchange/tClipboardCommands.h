#pragma once
// The Edit commands that move plan entities between projects over the clipboard (Copy, Cut,
// Delete, Paste), the picture of the copied entities, and the clipboard block of project data:
// a 32-bit little-endian byte count, then the stream form of the clipboard contents.
#include "platform/gdi/Metafile.h"
#include "platform/win/wintypes.h"

#include <cstddef>
#include <string>

class tSelectionSet;
namespace CoreQuastel {
class tGraphicDriver;
}

namespace clipboard_commands {

// The registered private format "Corvane Fenwold Data V1.5".
UINT DataFormat();

// The clipboard block of the selection of the open project; empty when the project's coordinate
// system cannot be read (nothing can be copied).
std::string SelectionBlock(const tSelectionSet& selection);
// Pastes a clipboard block into the open project and answers the pasted primary records. A block
// whose count or contents are damaged pastes nothing and answers false (the user is told).
bool PasteBlock(const void* block, std::size_t size, tSelectionSet& pasted);

// Copy: the private format and the picture go on the clipboard. False when the clipboard did not
// take the private format.
bool Copy();
// Cut: Copy and Delete as one undoable step; nothing is deleted when the clipboard did not take
// the copy (the user is told).
void Cut();
// Deletes the records of the current selection (one undoable step).
void Delete();
// Paste: the clipboard's project data into the open project; what was pasted becomes the current
// selection.
void Paste();
// Whether the clipboard holds project data.
bool CanPaste();

// The picture of the selected entities as the active plan view draws them, with its transforms,
// through the printer's driver (white drawn black), without highlighting; without an active plan
// view the entities are fitted onto the picture. Null when no metafile can be made.
HENHMETAFILE MakeClipboardPicture(const tSelectionSet& selection);
// The drawing state a picture starts from: black pen and fill, no XOR, thin solid lines, the
// window text colour for texts, transparent text.
void SetDrawingDefaults(CoreQuastel::tGraphicDriver& driver);

} // namespace clipboard_commands

// Fills the project document's clipboard entries.
void InstallClipboardCommands();
