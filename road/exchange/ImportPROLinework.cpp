/*
 * Turns design project and drawing files into background linework in two stages: an extraction
 * that writes the chosen layers to a temporary DXF file, and the DXF import of that file. Both
 * filters ask for files and pass them to one loop, ImportEach, together with their own extraction
 * function. The stages share the DXFFileUnits setting: the design project extraction stores the
 * project's unit code there for the import that follows, while the drawing filter imports with the
 * setting as it stands. Extraction must therefore come right before the import of the same file.
 */
#include "road/exchange/ImportPROLinework.h"

#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "road/display/StationData.h"
#include "road/exchange/ChooseImportLayers.h"
#include "road/exchange/ImportDXF.h"
#include "road/exchange/PROFiles.h"
#include "road/shell/Project.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SysDat.h"

#include <exception>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

namespace {

// Language text numbers. Those for a missing engine, an engine failure and a file without layers
// serve both extractions; the rest belong to one filter or one message.
enum : unsigned {
    kvtNoLayers = 24011, kvtEngineFailed = 24015, kvtProFilter = 24086, kvtProCaption = 24087, kvtProDescription = 24088,
    kvtDwgNotRead = 24089, kvtDwgCaption = 24090, kvtDwgDescription = 24091, kvtDwgFilter = 24092,
    kvtProNotRead = 24132, kvtDxfNotImported = 24190, kvtNoEngine = 63901
};

// Every kind of object.
constexpr int kProAllKinds = 4095;

const TImportFilterRegistration proRegistration(
    "TImportBackgroundLineworkFromPRO", [] { return std::unique_ptr<TImportBase>(new TImportBackgroundLineworkFromPRO); });
const TImportFilterRegistration dwgRegistration(
    "TImportDXFFromDWG", [] { return std::unique_ptr<TImportBase>(new TImportDXFFromDWG); });

std::string ProMessage(unsigned number, const std::vector<std::string>& inserts)
{
    return FormatLangMessage(LoadLangString(number), inserts, true);
}

// Uses the open project's temporary folder, or the general one when no project is open, and ends
// it with a separator so that callers can append a file name directly.
std::string ProTempFolder()
{
    TProject* project = CurrentProject();
    std::string dir = project ? project->GetTempDir() : GetTempDir();
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    // The error code keeps a failed creation from throwing; it shows later, when WriteChosenLayers
    // finds no DXF file on disk.
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

// The DXF file beside the project's temporary files: the source's name with the extension ".DXF".
std::string DxfFileFor(const std::string& source)
{
    // Only the last extension is dropped: "/in/plan.v2.pro" gives "plan.v2.DXF". Sources with
    // equal stems share this path, which works because ImportEach deletes each DXF file before it
    // extracts the next.
    return ProTempFolder() + fs::path(source).stem().string() + ".DXF";
}

// Selects the chosen layers' objects, the first chosen layer current, and writes them as DXF.
// False when nothing is selected or the engine writes nothing.
bool WriteChosenLayers(TPROFile& pro, const std::vector<std::string>& chosen, bool switchOn, const std::string& dxf)
{
    // The count of selected objects decides below whether anything is written, so a selection left
    // from before must not add to it.
    pro.ClearSelection();
    bool first = true;
    for (const std::string& name : chosen) {
        TPROFileLayer* layer = pro.Layers.ByName(name);
        // A name the engine does not know is passed over, and first stays true, so the next layer
        // found takes the role of the first.
        if (!layer)
            continue;
        if (switchOn)
            pro.Layers.SetOn(*layer, true);
        pro.Layers.SelectObjects(*layer, kProAllKinds, first);
        if (first && switchOn)
            pro.Layers.MakeCurrent(*layer);
        first = false;
    }
    // Tested before the disk is touched: with nothing selected, an existing DXF file of that name
    // is left alone.
    if (pro.SelectedCount(0) < 1)
        return false;
    // An older file of this name goes first; otherwise the is_regular_file test could take it for
    // the result of this write.
    std::error_code ec;
    fs::remove(dxf, ec);
    if (pro.WriteDXF(dxf) && fs::is_regular_file(dxf, ec))
        return true;
    fs::remove(dxf, ec);  // nothing half written stays behind
    return false;
}

// Gives the names in the engine's layer order, either all of them or only those of layers switched
// on.
std::vector<std::string> LayerNames(TPROFile& pro, bool onOnly)
{
    std::vector<std::string> names;
    for (int i = 0; i < pro.Layers.Count(); ++i)
        if (!onOnly || pro.Layers.IsOn(pro.Layers[i]))
            names.push_back(pro.Layers[i].Name);
    return names;
}

// The file dialog of both filters; the chosen files, none on Cancel.
std::vector<std::string> AskForFiles(std::string& folder, unsigned filter, const char* extension)
{
    TOpenDialog dialog(nullptr);
    dialog.Filter = LoadLangString(filter);
    dialog.DefaultExt = extension;
    dialog.Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist | ofAllowMultiSelect;
    // The folder works both ways: it sets where the dialog starts, with the data files folder
    // standing in when empty, and after a choice it returns the first file's folder. Cancel leaves
    // it unchanged.
    dialog.InitialDir = folder.empty() ? GetDataFilesDir() : folder;
    if (!dialog.Execute())
        return {};
    std::vector<std::string> files = dialog.Files;
    // Covers a dialog that filled in only its single file name and left the list empty.
    if (files.empty() && !dialog.FileName.empty())
        files.push_back(dialog.FileName);
    if (!files.empty())
        folder = fs::path(files.front()).parent_path().string();
    return files;
}

// Each file through its extraction, then the DXF import of what it gave; the last import's result.
bool ImportEach(TImportBase& filter, const std::vector<std::string>& files,
                const std::function<bool(const std::string&, std::string&, int&)>& extract, bool reportFailedImport)
{
    const TCursor saved = Screen()->Cursor;
    Screen()->Cursor = crHourGlass;
    bool result = false;
    // The hourglass must go on every way out, so an exception restores the saved cursor and is
    // then passed on.
    try {
        for (const std::string& file : files) {
            std::string dxf;
            int units = DXFImportSettings().DXFFileUnits;
            // A file that was cancelled or failed to extract is skipped without touching result:
            // if the first file imported and the second is cancelled, the answer is still true.
            if (!extract(file, dxf, units))
                continue;
            // The two lists grow together, so an index means the same file in both. The entry is
            // made before the import, so a file whose import fails is listed too.
            filter.ImportedFiles.push_back(file);
            filter.FileUnits.push_back(units);
            // The units come from the shared setting, not from the local variable;
            // ExtractDXFFromPRO has just stored the project's code there.
            result = ImportDXFLinework(dxf, fs::path(dxf).stem().string(), DXFImportSettings().DXFFileUnits);
            std::error_code ec;
            fs::remove(dxf, ec);
            // The DXF file carries the source's stem, so the message can rebuild the project's
            // name from it.
            if (!result && reportFailedImport)
                ErrorBox(ProMessage(kvtDxfNotImported, {fs::path(dxf).stem().string() + ".PRO"}));
        }
    } catch (...) {
        Screen()->Cursor = saved;
        throw;
    }
    Screen()->Cursor = saved;
    return result;
}

} // namespace

bool ExtractDXFFromPRO(const std::string& proFile, std::string& dxfFile, int& units)
{
    try {
        TPROFile pro(proFile);
        if (!pro.Valid()) {
            ErrorBox(ProMessage(kvtNoEngine, {proFile}));
            return false;
        }
        if (!pro.ReadProject()) {
            ErrorBox(ProMessage(kvtProNotRead, {proFile}));
            return false;
        }
        if (pro.Layers.Count() == 0) {
            ErrorBox(ProMessage(kvtNoLayers, {proFile}));
            return false;
        }
        // Set before the layer choice, so units may have changed even when the answer is false;
        // callers use it only after true.
        units = pro.ProjectUnits();
        const std::vector<std::string> on = LayerNames(pro, true);
        std::vector<std::string> chosen;
        // The layers switched on go along with the full list; the drawing import has no such list
        // and passes null.
        if (!ChooseImportLayers(LayerNames(pro, false), &on, chosen))
            return false;
        dxfFile = DxfFileFor(proFile);
        // Chosen layers are switched on as well, so a layer that was off in the project can still
        // be taken.
        if (!WriteChosenLayers(pro, chosen, true, dxfFile))
            return false;
        // Stored only once the DXF file exists, so a cancelled or failed file leaves the setting
        // alone. After a success the value stays for later DXF imports too.
        DXFImportSettings().DXFFileUnits = units;
        return true;
    } catch (const std::exception& e) {
        ErrorBox(ProMessage(kvtEngineFailed, {proFile, e.what()}));
        return false;
    }
}

bool ExtractDXFFromDWG(const std::string& dwgFile, std::string& dxfFile, int& units)
{
    const std::string scratch = ProTempFolder() + "$$$Temp.PRO";
    std::error_code ec;
    // A scratch project left by an earlier run would otherwise be in the way of the new one.
    fs::remove(scratch, ec);
    bool written = false;
    try {
        // The engine object lives inside the try block, so it is destroyed before the scratch file
        // is removed at the end, also after an exception.
        TPROFile pro(scratch);
        // Without the engine the drawing cannot be read: said, not skipped in silence.
        if (!pro.Valid())
            ErrorBox(ProMessage(kvtNoEngine, {dwgFile}));
        else if (pro.NewProject()) {
            if (!pro.ReadDWG(dwgFile)) {
                ErrorBox(ProMessage(kvtDwgNotRead, {dwgFile}));
            } else {
                units = pro.ProjectUnits();
                std::vector<std::string> chosen = LayerNames(pro, false);
                if (chosen.empty()) {
                    ErrorBox(ProMessage(kvtNoLayers, {dwgFile}));
                } else if (chosen.size() == 1 || ChooseImportLayers(LayerNames(pro, false), nullptr, chosen)) {
                    dxfFile = DxfFileFor(dwgFile);
                    // Layers are neither switched on nor made current here, unlike in the design
                    // project extraction.
                    written = WriteChosenLayers(pro, chosen, false, dxfFile);
                }
            }
        }
    } catch (const std::exception& e) {
        ErrorBox(ProMessage(kvtEngineFailed, {dwgFile, e.what()}));
        written = false;
    }
    fs::remove(scratch, ec);
    return written;
}

// ---- the filters --------------------------------------------------------------------------------

void TImportBackgroundLineworkFromPRO::GetCaption(std::string& caption) { caption = LoadLangString(kvtProCaption); }
void TImportBackgroundLineworkFromPRO::GetDescription(std::string& description)
{
    description = LoadLangString(kvtProDescription);
}

bool TImportBackgroundLineworkFromPRO::Execute(std::string& folder)
{
    const std::vector<std::string> files = AskForFiles(folder, kvtProFilter, "pro");
    if (files.empty())
        return false;
    return ImportEach(*this, files, ExtractDXFFromPRO, true);
}

void TImportDXFFromDWG::GetCaption(std::string& caption) { caption = LoadLangString(kvtDwgCaption); }
void TImportDXFFromDWG::GetDescription(std::string& description) { description = LoadLangString(kvtDwgDescription); }

bool TImportDXFFromDWG::Execute(std::string& folder)
{
    const std::vector<std::string> files = AskForFiles(folder, kvtDwgFilter, "dwg");
    if (files.empty())
        return false;
    // Replaces the drawing's own unit code with the DXF setting, so the units recorded for the
    // file are those its import uses. A failed DXF import gets no box from ImportEach here, only
    // the false result.
    return ImportEach(
        *this, files,
        [](const std::string& file, std::string& dxf, int& units) {
            if (!ExtractDXFFromDWG(file, dxf, units))
                return false;
            units = DXFImportSettings().DXFFileUnits;
            return true;
        },
        false);
}

void TImportDXFFromDWG::Configure() { ConfigureDXFImport(); }
