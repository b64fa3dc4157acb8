#pragma once
// Data exchange of the names of new or renamed layers and styles. Saving trims the name and
// refuses (with a message, the focus on the control) a name holding [, |, ] or a double quote, and
// a name another layer or style of that kind already has (compared without regard to case). The
// record's own handle (0 for a layer, 0 or -1 for a style being made) is the one the name may
// keep. An empty name passes: the dialogs give their own message for it. Flags as the engine's
// DDX_ functions: 0x08 a refused name causes no failure, 0x40 shows no message box.
#include "engine/base/tString.h"

class CDataExchange;

void DDX_NewLayerName(CDataExchange* pDX, int id, tString& name, long handle);
void DDX_NewPointStyleName(CDataExchange* pDX, int id, tString& name, long handle, long flags);
void DDX_NewLineStyleName(CDataExchange* pDX, int id, tString& name, long handle, long flags);
void DDX_NewTextStyleName(CDataExchange* pDX, int id, tString& name, long handle, long flags);

// A size of a style (symbol diameter, pattern length and width, text height) in its dimension
// space: paper sizes (space 0) as plain numbers, world sizes (space 1) as lengths in the user's
// units (stored in metres).
void DDX_EntityStyleDimension(CDataExchange* pDX, int id, double& value, int space);

// The combo boxes of the style dialogs that list colours, line types, symbols and fonts. The
// ..Control calls fill the dialog's combo box of the id with its list once, while the box is
// empty (a dialog may later insert an item of its own, which a refill would lose):
// colours: the named colours, each with its colour value as item data; line types and symbols:
// the library's names in library order, each with its id; fonts: the fonts text styles offer.
// The colour, line type and symbol boxes are first taken over by owner-drawn style lists
// (tStyleComboBox), whose items show a swatch, a line sample or the symbol before the name.
void DDX_ColourControl(CDataExchange* pDX, int id);
void DDX_LinetypeControl(CDataExchange* pDX, int id);
void DDX_SymbolControl(CDataExchange* pDX, int id);
void DDX_FontControl(CDataExchange* pDX, int id);

// A line type or symbol by name. Loading selects the item of that name (compared without regard
// to case); a name the list lacks is added to it so that it is kept; an empty name selects
// nothing. Saving takes the selected item's text; with nothing selected the exchange is refused
// with a message.
void DDX_Linetype(CDataExchange* pDX, int id, tString& name);
void DDX_Symbol(CDataExchange* pDX, int id, tString& name);
// A colour value (0x00BBGGRR, or a system colour) through the item data of the colour list.
// Loading selects the item of that value; a value the list lacks is added as an item of its own
// ("RGB r, g, b" or "System colour n"). Saving takes the selected item's value; with nothing
// selected the exchange is refused with a message.
void DDX_ColourID(CDataExchange* pDX, int id, long& colour);

class CComboBox;

// The names of the project's text, line or point styles and of its layers into a combo box, in
// the table's order (sorted 0) or alphabetically regardless of case; the box is emptied first and
// each item keeps its record's id as item data.
void DDU_BuildTextStyleList(CComboBox& combo, int sorted);
void DDU_BuildLineStyleList(CComboBox& combo, int sorted);
void DDU_BuildPointStyleList(CComboBox& combo, int sorted);
void DDU_BuildLayerList(CComboBox& combo, int sorted);
// A text style or layer by id, through a combo box of their names. Loading selects the item of
// the id's name (none for an unknown id or 0). Saving takes the box's text: a style or layer of
// that name gives its id; an empty text gives 0. A name no style has is refused with a message
// unless flags hold 0x01 (text styles: 0 then) ; a name no layer has gives 0 with flags 0x10
// and is refused otherwise.
void DDX_TextStyleID(CDataExchange* pDX, int id, long& styleID, long flags);
void DDX_LayerID(CDataExchange* pDX, int id, long& layerID, long flags);
