#pragma once
// Puts data exchange's filters into the desktop subsystem's contributions: the reading of the
// ASCII format definitions and the text export and import filters made from what was read.
void InstallExchangeFilters();
