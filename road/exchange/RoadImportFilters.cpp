// The road import filters.
#include "road/exchange/RoadImportFilters.h"

#include "platform/com/Dispatch.h"
#include "platform/vcl/Controls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "road/display/DisplayUtils.h"
#include "road/display/MessageBoxes.h"
#include "road/exchange/DeviceBridge.h"
#include "road/exchange/ExchangeSeams.h"
#include "road/exchange/RoadSurface.h"
#include "road/shell/PellamState.h"
#include "road/shell/ShellForms.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

enum : unsigned {
    rifTxTDFCaption = 20311, rifTxTDFDescription = 58451, rifTxTDFFilter = 20394,
    rifTxDCFileCaption = 58452, rifTxDCFileDescription = 58453, rifTxDCFileFilter = 58454,
    rifTxSDRCaption = 58455, rifTxSDRDescription = 58456, rifTxSDRFilter = 58457,
    rifTxDeviceCaption = 58458, rifTxDeviceDescription = 58459,
    rifTxExchangeCaption = 20767, rifTxExchangeDescription = 58460,
    rifTxListCaption = 58450, rifTxOK = 58052, rifTxCancel = 58053,
    rifTxServerRunning = 24189, rifTxNoRoadAlignments = 20769, rifTxExchangeFailed = 23290, rifTxNotMoved = 58461,
};

template <class T>
std::unique_ptr<TImportBase> MakeImport()
{
    return std::unique_ptr<TImportBase>(new T);
}
const TImportFilterRegistration importTDFRegistration("TImportTDF", MakeImport<TImportTDF>);
const TImportFilterRegistration importDCfileRegistration("TImportDCfile", MakeImport<TImportDCfile>);
const TImportFilterRegistration importSDR33fileRegistration("TImportSDR33file", MakeImport<TImportSDR33file>);
const TImportFilterRegistration importDCRegistration("TImportDC", MakeImport<TImportDC>);
const TImportFilterRegistration importFromExchangeRegistration("TImportFromCorvaneExchange",
                                                               MakeImport<TImportFromCorvaneExchange>);

void NotifyRoadListChanged()
{
    if (PellamState().Hooks.RoadListChanged) PellamState().Hooks.RoadListChanged();
}

std::string ImportedFileFolder(const std::string& file) { return std::filesystem::path(file).parent_path().string(); }

// The open dialog of the file filters; empty when cancelled.
std::string ChooseRoadFile(unsigned filterText, const char* defaultExt, const std::string& startFolder)
{
    TOpenDialog dialog(nullptr);
    dialog.Filter = LoadLangString(filterText);
    dialog.DefaultExt = defaultExt;
    dialog.Options = ofHideReadOnly | ofPathMustExist | ofFileMustExist;
    dialog.InitialDir = startFolder;
    return dialog.Execute() ? dialog.FileName : std::string();
}

bool DCNameTaken(const std::filesystem::path& base, const char* const* extensions)
{
    std::error_code ec;
    for (const char* const* e = extensions; *e; ++e) {
        std::filesystem::path p = base;
        p += *e;
        if (std::filesystem::exists(p, ec)) return true;
    }
    return false;
}

// Moves a file, copying across file systems; false when it is not at the target afterwards.
bool MoveDCFile(const std::filesystem::path& from, const std::filesystem::path& to)
{
    std::error_code ec;
    std::filesystem::rename(from, to, ec);
    if (!ec) return true;
    ec.clear();
    if (!std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec) || ec) {
        std::filesystem::remove(to, ec);
        return false;
    }
    std::filesystem::remove(from, ec);
    return true;
}

// The companion file of a data collector file with the extension in either case, or none.
std::filesystem::path DCCompanion(const std::filesystem::path& dcFile, const std::string& extension)
{
    std::error_code ec;
    for (const std::string& e : {LowerStr(extension), UpperStr(extension)}) {
        std::filesystem::path p = dcFile;
        p.replace_extension(e);
        if (std::filesystem::is_regular_file(p, ec)) return p;
    }
    return {};
}

} // namespace

// ---- the alignment list -----------------------------------------------------------------------------

TAlignmentListForm::TAlignmentListForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("AlignmentListForm");
    SetCaption(LoadLangString(rifTxListCaption));
    BorderStyle = bsDialog;
    SetClientWidth(260);
    SetClientHeight(250);
    AlignmentList = MakeControl<TListBox>(this, this, "AlignmentList", 8, 8, 244, 196);
    OKButton = MakeControl<TButton>(this, this, "OKButton", 96, 214, 75, 25, LoadLangString(rifTxOK));
    OKButton->Default = true;
    OKButton->ModalResult = mrOk;
    CancelButton = MakeControl<TButton>(this, this, "CancelButton", 177, 214, 75, 25, LoadLangString(rifTxCancel));
    CancelButton->Cancel = true;
    CancelButton->ModalResult = mrCancel;
}

std::string FreeDCName(const std::string& folder, const std::string& name)
{
    static const char* const extensions[] = {".DC", ".dc", ".Dc", ".dC", nullptr};
    const std::filesystem::path dir(folder);
    std::filesystem::path base = dir / name;
    for (int n = 2; DCNameTaken(base, extensions); ++n) base = dir / (name + "-" + std::to_string(n));
    base += ".DC";
    return base.string();
}

// ---- TDF file ---------------------------------------------------------------------------------------

void TImportTDF::GetCaption(std::string& caption) { caption = LoadLangString(rifTxTDFCaption); }
void TImportTDF::GetDescription(std::string& description) { description = LoadLangString(rifTxTDFDescription); }
bool TImportTDF::IsEnabled() { return static_cast<bool>(ExchangeSeams().ImportRoadFromCentreLineFile); }

bool TImportTDF::Execute(std::string& folder)
{
    if (!IsEnabled()) return false;
    const std::string file = ChooseRoadFile(rifTxTDFFilter, "TDF", folder.empty() ? GetCheckinDir() : folder);
    if (file.empty()) return true;
    const bool ok = ExchangeSeams().ImportRoadFromCentreLineFile(file);
    NotifyRoadListChanged();
    if (!ok) return false;
    folder = ImportedFileFolder(file);
    ImportedFiles.push_back(file);
    return true;
}

// ---- DC and SDR33 files -----------------------------------------------------------------------------

void TImportDCfile::GetCaption(std::string& caption) { caption = LoadLangString(rifTxDCFileCaption); }
void TImportDCfile::GetDescription(std::string& description) { description = LoadLangString(rifTxDCFileDescription); }
bool TImportDCfile::IsEnabled() { return static_cast<bool>(ExchangeSeams().ImportRoadFromDCFile); }
bool TImportDCfile::Execute(std::string& folder) { return ImportChosen(folder, rifTxDCFileFilter, "dc", true); }

bool TImportDCfile::ImportChosen(std::string& folder, unsigned filterText, const char* defaultExt,
                                 bool cancelledAnswer)
{
    if (!IsEnabled()) return false;
    const std::string file = ChooseRoadFile(filterText, defaultExt, folder.empty() ? GetDataFilesDir() : folder);
    if (file.empty()) return cancelledAnswer;
    const bool ok = ExchangeSeams().ImportRoadFromDCFile(file);
    NotifyRoadListChanged();
    if (!ok) return false;
    folder = ImportedFileFolder(file);
    ImportedFiles.push_back(file);
    return true;
}

void TImportSDR33file::GetCaption(std::string& caption) { caption = LoadLangString(rifTxSDRCaption); }
void TImportSDR33file::GetDescription(std::string& description) { description = LoadLangString(rifTxSDRDescription); }
bool TImportSDR33file::Execute(std::string& folder) { return ImportChosen(folder, rifTxSDRFilter, "sdr", false); }

// ---- a field device ---------------------------------------------------------------------------------

void TImportDC::GetCaption(std::string& caption) { caption = LoadLangString(rifTxDeviceCaption); }
void TImportDC::GetDescription(std::string& description) { description = LoadLangString(rifTxDeviceDescription); }
bool TImportDC::IsEnabled() { return static_cast<bool>(ExchangeSeams().ImportRoadFromDCFile); }

bool TImportDC::Execute(std::string&)
{
    if (!IsEnabled()) return false;
    std::unique_ptr<std::vector<std::string>> picked = DeviceSelectFiles(GetCheckinDir(), "DC", 0);
    if (!picked) return true;
    const std::string dataFolder = GetDataFilesDir();
    std::string first;
    for (const std::string& name : *picked) {
        const std::filesystem::path from(name);
        if (UpperStr(from.extension().string()) != ".DC") continue;
        std::filesystem::path to(FreeDCName(dataFolder, from.stem().string()));
        to.replace_extension(from.extension());
        if (!MoveDCFile(from, to)) {
            DQMShowError(FormatLangMessage(LoadLangString(rifTxNotMoved), {from.string(), to.string()}, true));
            continue;
        }
        for (const char* extension : {".job", ".dco"}) {
            const std::filesystem::path companion = DCCompanion(from, extension);
            if (companion.empty()) continue;
            std::filesystem::path target = to;
            target.replace_extension(companion.extension());
            if (!MoveDCFile(companion, target))
                DQMShowError(FormatLangMessage(LoadLangString(rifTxNotMoved), {companion.string(), target.string()}, true));
        }
        if (first.empty()) first = to.string();
    }
    picked.reset();
    if (!first.empty() && ExchangeSeams().ImportRoadFromDCFile(first)) ImportedFiles.push_back(first);
    NotifyRoadListChanged();
    return true;
}

// ---- the office exchange server ---------------------------------------------------------------------

void TImportFromCorvaneExchange::GetCaption(std::string& caption) { caption = LoadLangString(rifTxExchangeCaption); }
void TImportFromCorvaneExchange::GetDescription(std::string& description)
{
    description = LoadLangString(rifTxExchangeDescription);
}
bool TImportFromCorvaneExchange::IsEnabled()
{
    return static_cast<bool>(ExchangeSeams().ImportRoadFromCentreLineFile);
}

bool TImportFromCorvaneExchange::Execute(std::string& folder)
{
    if (!IsEnabled()) return false;
    // The server's own application window is never open on this platform: the program is the only
    // client of the server, which it creates in its own process.
    _com_ptr_t<IDispatch> server;
    PushCursor(2);
    IDispatch* made = CreateExchangeServer();
    PopCursor();
    if (!made) return false;
    server.Attach(made);
    const std::string tdfFile = AddTrailingBackslash(GetProjectDir()) + "tdf.tdf";
    TAlignmentListForm form(nullptr);
    bool imported = false;
    try {
        const int angle = GetAngleUnits();
        if (angle == 0 || angle == 1)
            DispatchPut(server, "AngleUnit", _variant_t(static_cast<long>(ExchangeAngleUnit(angle))));
        DispatchPut(server, "DistanceUnit", _variant_t(static_cast<long>(ExchangeDistanceUnit(GetDistanceUnits()))));
        DispatchPut(server, "GradeFormat", _variant_t(static_cast<long>(ExchangeGradeFormat(GetGradeFormat()))));
        DispatchCall(server, "SetOption", {_variant_t(16L)});
        const std::string project = folder.empty() ? GetCheckinDir() : folder;
        if (!static_cast<bool>(DispatchCall(server, "OpenProject", {_variant_t(project)}))) {
            const std::string text = ExchangeServerErrorText(server);
            if (!text.empty()) DQMShowError(text);
            return false;
        }
        _com_ptr_t<IDispatch> alignments;
        {
            _variant_t list = DispatchGet(server, "Alignments");
            if (list.vt != VT_DISPATCH || !list.pdispVal) throw _com_error(E_POINTER);
            alignments = list.pdispVal;
        }
        const long count = static_cast<long>(DispatchGet(alignments, "Count"));
        std::vector<_com_ptr_t<IDispatch>> roads;
        for (long i = 0; i < count; ++i) {
            _variant_t item = DispatchGet(alignments, "Item", {_variant_t(i)});
            if (item.vt != VT_DISPATCH || !item.pdispVal) continue;
            _com_ptr_t<IDispatch> alignment(item.pdispVal);
            if (!static_cast<bool>(DispatchGet(alignment, "IsRoad"))) continue;
            form.AlignmentList->Items.Add(static_cast<_bstr_t>(DispatchGet(alignment, "Name")).str());
            roads.push_back(alignment);
        }
        IDispatch* chosen = nullptr;
        if (roads.empty()) {
            DQMShowError(LoadLangString(rifTxNoRoadAlignments));
        } else if (roads.size() == 1) {
            chosen = roads.front();
        } else {
            form.AlignmentList->SetItemIndex(0);
            const int shown = form.ShowModal();
            const int at = form.AlignmentList->ItemIndex();
            if (shown == mrOk && at >= 0 && at < static_cast<int>(roads.size())) chosen = roads[static_cast<std::size_t>(at)];
        }
        if (!chosen) return false;
        if (!static_cast<bool>(DispatchCall(chosen, "SaveAsTDF", {_variant_t(tdfFile), _variant_t(-1L)}))) {
            const std::string text = ExchangeServerErrorText(server);
            DQMShowError(text.empty() ? LoadLangString(rifTxExchangeFailed) : text);
            return false;
        }
        imported = ExchangeSeams().ImportRoadFromCentreLineFile(tdfFile);
        NotifyRoadListChanged();
    } catch (...) {
        const std::string text = ExchangeServerErrorText(server);
        DQMShowError(text.empty() ? LoadLangString(rifTxExchangeFailed) : text);
        return false;
    }
    return imported;
}
