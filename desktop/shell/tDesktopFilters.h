#pragma once
// The import and export filters the desktop subsystem contributes for device kind 1; other kinds
// leave the array as it was.
//
// Export: the text filters of format positions 0 to 3 when the ASCII export format definitions
// can be read (nothing is said when they cannot), then one plug-in filter per class of the export
// converter category that can be created and answers IDispatch. Import: the text filters of
// positions 0, 1 and 3 (position 2 has none) when the import definitions can be read, else message
// 1603 with their path; then the ASCII observation filter and the import converter category's
// plug-ins.
//
// The subsystem registers both with the framework's filter collection while it exists, so they
// come before those of the subsystems made after it.
#include <memory>
#include <vector>

class tFileFilter;

void DesktopExportFilters(std::vector<std::unique_ptr<tFileFilter>>& filters, int device, int flag);
void DesktopImportFilters(std::vector<std::unique_ptr<tFileFilter>>& filters, int device, int flag);
void RegisterDesktopFilters();
void UnregisterDesktopFilters();
