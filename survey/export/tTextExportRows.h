#pragma once
// Fills the survey subsystem's export filter rows of the text exports (terrain model to the
// device and to a file, SDMS coded file, attribute notes, comma-separated points to the
// device); called when the survey subsystem object is made.
void InstallTextExportRows();
