#pragma once
// Fills the survey library's entries that the other imports own: the result file, datasheet and TDS raw
// file filter rows, the device download's and device upload's TDS files, the raw converter's
// units page, and the terrestrial observation reducer of the observation panel.
void InstallOtherImportSeams();
