#pragma once
// Fills the survey subsystem's export filter rows of the text exports (SDMS coded file,
// attribute notes, comma-separated points to the device); called when the survey subsystem object is made.
void InstallTextExportRows();
