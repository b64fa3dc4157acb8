#pragma once
// Fills the survey subsystem's export filter rows of the text exports (SDMS coded file,
// attribute notes); called when the survey subsystem object is made.
void InstallTextExportRows();
