#pragma once
// The item commands of the editor's main window (new, delete, rename, select all, invert
// selection): InstallItemCommands puts them into the window's command seams.

void InstallItemCommands();
