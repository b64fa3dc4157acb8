/*
 * Lets the user export a plan as a DWG or DXF drawing and remembers the choices between runs. The
 * four settings live in the filter object: the constructor reads them, the options dialog changes
 * them through the setters, and the destructor writes them back, so a change reaches the
 * application settings only when the filter is destroyed. The export itself settles the selection
 * and the prototype path first, then hands everything to an exporter made for that one call. The
 * install function puts a factory for this filter in the CAD subsystem's export row.
 */
#include "cad/dwg/tAutoCADExportFilter.h"

#include "cad/dwg/tAD2Exporter.h"
#include "cad/dwg/tAutoCADExportDialog.h"
#include "cad/dwg/tAD2Versions.h"
#include "cad/shell/tCADSeams.h"
#include "cad/shell/tCADSubSystem.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "platform/mfc/TempHeap.h"
#include "engine/base/tOSDirectory.h"
#include "engine/base/tOSFile.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/settings/tAppConfig.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/WaitCursor.h"
#include "platform/mfc/TempHeap.h"

#include <algorithm>
#include <cctype>

namespace ad2_export_filter {

constexpr unsigned kFilterName = 2171;        // "DXF Drawing", the desktop's text
constexpr unsigned kDescription = 476;        // "%1, %2"
constexpr unsigned kPrototypeMissing = 475;   // "The prototype drawing '%1' was not found."

const char* const kGeneral = "General";
const char* const kPaths = "Global Paths";
const char* const kVersionKey = "AutoCAD Export Version";
const char* const kFormatKey = "AutoCAD Export Format";
const char* const kPlacesKey = "AutoCAD Export Decimal Places";
const char* const kPrototypeKey = "AutoCAD Export Prototype File";

std::string Lower(std::string s)
{
    // The parameter is unsigned char because tolower is undefined for the negative values a plain
    // char can hold for letters beyond ASCII.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// A folder without its closing separators.
std::string Folder(const tString& folder)
{
    // The loop stops at one character, so "C:/Dwg//" becomes "C:/Dwg" while the root "/" stays as
    // it is.
    std::string f(folder.GetString());
    while (f.size() > 1 && (f.back() == '/' || f.back() == '\\')) f.pop_back();
    return f;
}

}  // namespace ad2_export_filter

using namespace ad2_export_filter;

tAutoCADExportFilter::tAutoCADExportFilter() { LoadSettings(); }

// The settings are written whether or not the dialog was ever opened or confirmed.
tAutoCADExportFilter::~tAutoCADExportFilter() { StoreSettings(); }

std::unique_ptr<tAutoCADExportFilter> tAutoCADExportFilter::Create() { return std::make_unique<tAutoCADExportFilter>(); }

void tAutoCADExportFilter::LoadSettings()
{
    // The defaults are set first because a value is replaced only when Get reports that it found
    // one.
    m_format = 1;
    m_version = 6;
    m_decimalPlaces = 6;
    m_prototype = tString();
    long value = 0;
    // Version and format are taken without a range check. A format other than 0, 1 or 2 shows up
    // later as an empty extension and an empty dialog filter.
    if (tAppConfig::Get(tString(kGeneral), tString(kVersionKey), value)) m_version = static_cast<std::int32_t>(value);
    if (tAppConfig::Get(tString(kGeneral), tString(kFormatKey), value)) m_format = static_cast<std::int32_t>(value);
    if (tAppConfig::Get(tString(kGeneral), tString(kPlacesKey), value)) {
        // The low 16 bits, as the drawing writer takes them; a count the toolkit cannot write
        // falls back to the default.
        const auto places = static_cast<std::int16_t>(static_cast<std::uint16_t>(static_cast<unsigned long>(value) & 0xFFFFu));
        // For example, a stored 65540 has the low 16 bits 4 and gives 4 places, while 40000 turns
        // into -25536 and gives 6.
        m_decimalPlaces = places >= 0 && places <= 16 ? places : 6;
    }
    tString prototype;
    if (tAppConfig::Get(tString(kPaths), tString(kPrototypeKey), prototype)) m_prototype = prototype;
}

void tAutoCADExportFilter::StoreSettings()
{
    tAppConfig::Put(tString(kGeneral), tString(kVersionKey), static_cast<long>(m_version));
    tAppConfig::Put(tString(kGeneral), tString(kFormatKey), static_cast<long>(m_format));
    tAppConfig::Put(tString(kGeneral), tString(kPlacesKey), static_cast<long>(m_decimalPlaces));
    // The prototype is stored as it was set, so a bare name stays bare and is looked up in the
    // system folder again at each export.
    tAppConfig::Put(tString(kPaths), tString(kPrototypeKey), m_prototype);
}

tString tAutoCADExportFilter::FilterName(unsigned) { return tString(LoadStr(kFilterName)); }

tString tAutoCADExportFilter::FilterDescription(unsigned)
{
    // The text is built from the current members at each call, so it follows a change of settings
    // at once. The index argument plays no part.
    tAD2VersionConverter versions;
    tAD2FormatConverter formats;
    const tString version = versions.AsString(static_cast<tAD2DrawingVersion>(m_version));
    const tString format = formats.AsString(static_cast<tAD2FileFormat>(m_format));
    return tString(::Format(LoadStr(kDescription), version.GetString(), format.GetString()));
}

tString tAutoCADExportFilter::CommonDialogFileFilter(unsigned)
{
    // Formats 1 and 2 share the DXF extension. These tests must stay in step with those in
    // DefaultExtension, or the dialog would list one kind of file and append the extension of
    // another.
    if (m_format == 0) return tString("AutoCAD DWG (*.dwg)|*.dwg|");
    if (m_format == 1 || m_format == 2) return tString("AutoCAD DXF (*.dxf)|*.dxf|");
    return tString();
}

tString tAutoCADExportFilter::DefaultExtension(unsigned)
{
    if (m_format == 0) return tString("dwg");
    if (m_format == 1 || m_format == 2) return tString("dxf");
    return tString();
}

tString tAutoCADExportFilter::ShortPrototypeName(const tString& path)
{
    tString folder, file;
    tOSFile::Split(path, folder, file);
    // Case and closing separators are ignored in the comparison, so "c:/sys/A.dwg" becomes "A.dwg"
    // when the system folder is "C:/Sys/". A path without a folder never matches and is returned
    // unchanged.
    if (!file.IsEmpty() && !Folder(folder).empty() && Lower(Folder(folder)) == Lower(Folder(tOSDirectory::System())))
        return file;
    return path;
}

tString tAutoCADExportFilter::FullPrototypeName(const tString& text)
{
    if (text.IsEmpty()) return text;
    tString folder, file;
    tOSFile::Split(text, folder, file);
    // This undoes ShortPrototypeName: only a name with no folder part is moved to the system
    // folder. A relative path with a folder in it stays relative.
    if (!file.IsEmpty() && folder.IsEmpty()) return tOSFile::SystemFile(file);
    return text;
}

void tAutoCADExportFilter::DoOptionsDlg(unsigned i, int)
{
    tAutoCADExportDialog dialog(nullptr);
    dialog.SetFromFilter(*this);
    // Any answer but OK leaves the filter's settings untouched.
    if (dialog.DoModal() != IDOK) return;
    dialog.GetIntoFilter(*this);
    // The description is asked for after the dialog's values were taken, so the status bar shows
    // the new ones.
    Kodrin::StatusBarMessage(FilterDescription(i));
}

int tAutoCADExportFilter::ExportFile(unsigned, tString fileName, tExportOptions* options)
{
    // Only the selection, when asked for, even when it is empty (never the whole plan instead).
    tSelectionSet none;
    // A null selection stands for the whole plan. When only the selection is wanted and there is
    // no client or no set, the empty local set is passed instead; it is declared before the
    // exporter and so outlives it.
    tSelectionSet* selection = nullptr;
    if (options && options->m_nSelectedOnly) {
        KodrinClient* client = tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr;
        selection = client ? client->TheSelectionSet() : nullptr;
        if (!selection) selection = &none;
    }
    // A bare prototype name is a file of the system folder, whatever folder is current.
    const tString prototype = FullPrototypeName(m_prototype);
    // The check comes before the exporter is made, so a missing prototype ends the export with
    // nothing started. An empty name means no prototype and passes. The message shows the name as
    // the user set it, not the resolved path.
    if (!prototype.IsEmpty() && !tOSFile::Exists(prototype)) {
        AfxMessageBox(::Format(LoadStr(kPrototypeMissing), m_prototype.GetString()), MB_OK, 0);
        return 0;
    }
    // The wait cursor lasts to the end of the function and so covers the whole export, but not the
    // message box above.
    const win::WaitCursorScope waiting;
    tAD2Exporter exporter(selection, m_format, m_version, m_decimalPlaces, prototype);
    if (!exporter.ToolkitStarted()) return 0;
    return exporter.Export(fileName) ? 1 : 0;
}

void InstallDrawingExport()
{
    // A row a test has scripted before the subsystem was made stays as scripted.
    auto& row = tCADSeams::Current().exportRow[2];
    // The row is held by reference, so the assignment lands in the shared table. It stores a
    // factory, and each call of it makes a filter that reads the settings afresh.
    if (!row) row = []() -> std::unique_ptr<tFileFilter> { return tAutoCADExportFilter::Create(); };
}
