#pragma once
// The item commands of the editor's main window (new, delete, rename, select all, invert
// selection): InstallItemCommands puts them into the window's command seams.

// inPlaceEditing: whether the front end edits list captions in place (ListViewEdited ends the
// edit); without it Rename keeps no entry and shows greyed.
void InstallItemCommands(bool inPlaceEditing = true);
