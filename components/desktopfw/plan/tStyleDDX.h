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
