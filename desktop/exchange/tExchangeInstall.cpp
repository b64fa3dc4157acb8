/*
 * Connects the exchange dialogs, ASCII format definitions and filters to the hooks through which
 * the rest of the desktop calls them. Installing only stores functions; dialogs and filters are
 * made when a hook is called. The format lists read by readAsciiFormats are shared with
 * textFilter, so reading has to come before filters are requested.
 */
#include "desktop/exchange/tExchangeInstall.h"

#include "desktop/exchange/tASCIIFormatFile.h"
#include "desktop/exchange/tAsciiObsImportFilter.h"
#include "desktop/exchange/tDBReportsDlg.h"
#include "desktop/exchange/tDefineASCIIFormatDlg.h"
#include "desktop/exchange/tFilterDlg.h"
#include "desktop/exchange/tPluginRegistration.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/exchange/tTextFileExportFilter.h"
#include "desktop/exchange/tTextFileImportFilter.h"
#include "desktop/shell/tDesktopSeams.h"

#include <memory>

namespace exchangeinstall {

// The definitions read last, export [0] and import [1]; the filters take their tabs from them.
tASCIIFormatList& Read(int import)
{
    // Static, since the text filters are given the address of a list and need it to outlive the
    // call that made them. Any nonzero import selects [1].
    static tASCIIFormatList lists[2];
    return lists[import ? 1 : 0];
}

} // namespace exchangeinstall

void InstallExchangeFilters()
{
    tTextFileExportFilter::DefineFormat() = [](int kind, tASCIIFormatList& list, int index, tASCIIFormatItem& edited) {
        tDefineASCIIFormatDlg dialog(kind, &list, index, nullptr);
        const int result = static_cast<int>(dialog.DoModal());
        // The caller's item is written only on OK; after any other result it keeps its old
        // content.
        if (result == IDOK)
            edited = dialog.Edited();
        return result;
    };
    // The import (32836) and export (32995) commands; a preset name is the wanted tab of the
    // export dialog and the wanted format of the import dialog.
    tDocumentDialogs::Current().importFilter = [](const tString& preset) {
        // The wanted name is set before DoModal, because the dialog runs entirely within that
        // call.
        tImportFilterDlg dialog(nullptr);
        dialog.WantedFilter = preset.GetString();
        return static_cast<int>(dialog.DoModal());
    };
    tDocumentDialogs::Current().exportFilter = [](const tString& preset) {
        tExportFilterDlg dialog(nullptr);
        dialog.WantedTab = preset.GetString();
        return static_cast<int>(dialog.DoModal());
    };
    // Command 147: the database reports, shown beside the other windows.
    tDesktopDialogs::Current().databaseReports = [] {
        // On the heap because the dialog goes on after this function returns. It is deleted here
        // only when it could not be shown.
        auto* dialog = new tDBReportsDlg(nullptr);
        if (!dialog->DoSemiModal())
            delete dialog;
    };
    // Unlike the command above, this one is modal: the dialog lives on the stack and its result
    // goes back to the caller.
    tDesktopDialogs::Current().requestedReport = [](const tString& report) {
        tDBReportsDlg dialog(nullptr);
        dialog.RequestedReport = report.GetString();
        return static_cast<int>(dialog.DoModal());
    };
    auto& contributions = tDesktopContributions::Current();
    contributions.readAsciiFormats = [](int import, tString& path) {
        // The path is set before reading, so the caller has it even when the read fails.
        path = ASCIIFormatFilePath(import ? kAsciiImportFile : kAsciiExportFile);
        return ReadASCIIFormatFile(path, import ? kAsciiImportCategory : kAsciiExportCategory,
                                   exchangeinstall::Read(import)) != 0;
    };
    contributions.observationImportFilter = []() -> std::unique_ptr<tFileFilter> {
        return std::make_unique<tAsciiObsImportFilter>();
    };
    // One wrapper filter per converter plug-in the desktop subsystem found.
    contributions.pluginFilter = [](int import, const CLSID& clsid, IDispatch* converter) {
        return MakePluginFilter(import, clsid, converter);
    };
    // The position picks a definition within the list for that direction.
    contributions.textFilter = [](int import, int position) -> std::unique_ptr<tFileFilter> {
        if (import)
            return std::make_unique<tTextFileImportFilter>(position, &exchangeinstall::Read(1));
        return std::make_unique<tTextFileExportFilter>(position, &exchangeinstall::Read(0), tString());
    };
}
