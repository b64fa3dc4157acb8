#pragma once
// Fills the project document's plot entries: the plot command (33417) and the plot set-up dialog
// (59418).
void InstallPlotCommands();
