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
// The desktop subsystem's AppendExportFilters and AppendImportFilters call these; being first in
// the store, its filters come before those of the other subsystems.
#include "engine/base/tFilterArray.h"

void DesktopExportFilters(tFilterArray& filters, int device, int flag);
void DesktopImportFilters(tFilterArray& filters, int device, int flag);
