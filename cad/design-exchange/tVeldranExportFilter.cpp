/*
 * Offers the map interface file to the export dialog and passes the chosen file name on to the
 * writer. The labels come from string resources by id, whichever index the dialog asks for.
 * Installation stores a factory in the CAD subsystem's export table, so installing makes no filter
 * object.
 */
#include "cad/design-exchange/tVeldranExportFilter.h"

#include "cad/design-exchange/tVeldranFileWriter.h"
#include "cad/shell/tCADSeams.h"
#include "engine/base/TempHeap.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WaitCursor.h"

namespace veldran_filter {
constexpr unsigned kName = 59511;
constexpr unsigned kDescription = 59512;
constexpr unsigned kFileTypes = 59513;
const char* const kVersion = "1.0";
}  // namespace veldran_filter

tVeldranExportFilter::tVeldranExportFilter() : version_(veldran_filter::kVersion) {}

tVeldranExportFilter::~tVeldranExportFilter() = default;

std::unique_ptr<tFileExportFilter> tVeldranExportFilter::Create() { return std::make_unique<tVeldranExportFilter>(); }

tString tVeldranExportFilter::FilterName(unsigned) { return tString(LoadStr(veldran_filter::kName)); }

tString tVeldranExportFilter::FilterDescription(unsigned) { return tString(LoadStr(veldran_filter::kDescription)); }

tString tVeldranExportFilter::CommonDialogFileFilter(unsigned) { return tString(LoadStr(veldran_filter::kFileTypes)); }

int tVeldranExportFilter::ExportFile(unsigned, tString fileName, tExportOptions* options)
{
    win::WaitCursorScope wait;
    // Null options count as a selected-only choice of 0.
    tVeldranFileWriter writer(fileName, options ? options->m_nSelectedOnly : 0, unused_, version_);
    return writer.Export();
}

void InstallMapInterfaceExport()
{
    // A row a test has scripted before the subsystem was made stays as scripted.
    auto& row = tCADSeams::Current().exportRow[1];
    // A second call finds the row filled and changes nothing.
    if (!row) row = []() -> std::unique_ptr<tFileFilter> { return tVeldranExportFilter::Create(); };
}
