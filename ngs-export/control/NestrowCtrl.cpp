/*
 * Runs the export of a project database as a control that a host drives by member name. The host
 * names the database first, since Convert takes its paths from there. Convert loads the lookup
 * lists, points, project and equipment, then hands the control to NestrowSeams().showSheet. While
 * that call runs, the sheet comes back through RefreshEquipment, ExportFiles and SaveWork, which
 * work on the same db_. Paths, lists, the seam and the current control are shared by the whole
 * process. The last part makes the control and its property page known to COM.
 */
#include "ngs-export/control/NestrowCtrl.h"

#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "engine/base/tOSDirectory.h"
#include "ngs-export/model/BlueBookFormat.h"
#include "ngs-export/writer/BlueBookWriter.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Dialog.h"
#include "platform/win/WinCtrl.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/UiResources.h"
#include "platform/win/FileReplace.h"
#include "platform/win/Profile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

namespace nestrow {

// The literals join into one string, so the blanks inside them count. The two escaped bytes are
// the degree sign in UTF-8, which the template turns into a blank. Convert passes the points to
// ReadPointInfo, so the fields and their order have to suit that reader.
const char* const kNestrowFormat =
    "[Name:32][Local Latitude:32.11:+d.dd][Local Longitude:32.11:+d.dd][WGS Latitude:32.11:+d.dd]"
    "[WGS Longitude:32.11:+d.dd][Ellipsoid Height:32.4:units] [WGS Height:32.4:units] "
    "[$Coordinate system.Geoid:32][$Datum.Ellipsoid Name:32][$System.Replace<\xC2\xB0>< >]";

namespace nestrowctrl_detail {

// Set by Convert and not owned. It stays set after Convert returns, until that control is
// destroyed.
CNestrowCtrl* g_current = nullptr;

// Keeps the trailing slash, because file names are appended directly: "/opt/x/lib.so" gives
// "/opt/x/".
std::string DefaultModuleFolder()
{
    std::string path = ModulePathOf(reinterpret_cast<const void*>(&NestrowApp));
    size_t slash = path.find_last_of('/');
    return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

// The progress window of the baseline read: its Cancel button, Escape and the close box only set
// the cancel flag; the reader looks at it after each baseline and closes the window.
class CReadingProgressDialog : public CDialog {
public:
    bool cancelled = false;
    void OnCancel() override { cancelled = true; }
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override
    {
        // The low word holds the command's id. TRUE reports it as handled, so the base class does
        // not act on it and the window stays open.
        if (LOWORD(wParam) == 221) {
            cancelled = true;
            return TRUE;
        }
        return CDialog::OnCommand(wParam, lParam);
    }
};

}  // namespace nestrowctrl_detail

CNestrowApp& NestrowApp()
{
    // DefaultModuleFolder takes the address of NestrowApp but must not call it: that would
    // re-enter the initialisation of `app`.
    static CNestrowApp app{{}, nestrowctrl_detail::DefaultModuleFolder(), {}};
    return app;
}

tNestrowSeams& NestrowSeams()
{
    static tNestrowSeams seams;
    return seams;
}

// ---- Lookup lists ----------------------------------------------------------------------------------
const char* CLookupLists::FileName(tList list)
{
    // Indexed by tList, so both must keep the same order; Count itself is not a valid argument.
    static const char* const kNames[Count] = {"StateCodes.txt", "SurveyOrders.txt", "StationOrders.txt",
                                              "StationTypes.txt", "OrbitSources.txt", "CoordRefSys.txt",
                                              "MetUse.txt", "IonoUse.txt"};
    return kNames[list];
}

bool CLookupLists::Get(tList list, std::string& text)
{
    // Room in bytes, counting one for each line feed. With 95 of the 100 bytes for IonoUses
    // filled, a line of 4 characters still fits and one of 5 ends the reading.
    static const size_t kCapacity[Count] = {2500, 500, 750, 500, 500, 1500, 250, 100};
    // Empty text means not read yet, so an empty file is opened again at each call. A changed
    // moduleFolder does not affect a list already held until Reset clears it.
    if (held_[list].empty()) {
        std::ifstream in(NestrowApp().moduleFolder + FileName(list), std::ios::binary);
        if (!in) return false;
        std::string line, buffer;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            // A file longer than the list's room is read up to its last whole line that fits.
            if (buffer.size() + line.size() + 1 > kCapacity[list]) break;
            buffer += line + "\n";
        }
        held_[list] = buffer;
    }
    text = held_[list];
    return true;
}

bool CLookupLists::LoadAll()
{
    std::string text;
    for (int i = 0; i < Count; ++i)
        if (!Get(static_cast<tList>(i), text)) {
            AfxMessageBox(("Unable to read the list file " + NestrowApp().moduleFolder + FileName(static_cast<tList>(i)))
                              .c_str());
            return false;
        }
    return true;
}

void CLookupLists::Reset()
{
    for (auto& h : held_) h.clear();
}

CLookupLists& LookupLists()
{
    static CLookupLists lists;
    return lists;
}

// ---- The control -----------------------------------------------------------------------------------
CNestrowCtrl::CNestrowCtrl()
{
    // Keeps the pointer and not the characters, so it may only be given text that lasts as long as
    // the control.
    auto text = [](const char* s) { return [s](const DispatchArgs&, _variant_t& r) { r = _variant_t(s); }; };
    AddReadOnlyProperty("GetLongDesc", text(kBlueBookExportDescription), 1);
    AddReadOnlyProperty("GetSrcFileName", [](const DispatchArgs&, _variant_t& r) { r = _variant_t(std::string()); }, 2);
    AddReadOnlyProperty("GetShortDesc", text(kBlueBookExportName), 3);
    AddReadOnlyProperty("DefaultExtension", text("*"), 4);
    AddReadOnlyProperty("Format", text(kNestrowFormat), 5);
    AddReadOnlyProperty("ExpandBaselines", [](const DispatchArgs&, _variant_t& r) { r = _variant_t(1L); }, 6);
    Members().AddMethod(
        "Convert", 1,
        [this](const DispatchArgs& a, _variant_t& r) {
            r = _variant_t(Convert(static_cast<_bstr_t>(a.at(0)).str()));
        },
        7);
    Members().AddMethod("SetParentWindow", 1, [this](const DispatchArgs& a, _variant_t&) { SetParentWindow(static_cast<long>(a.at(0))); }, 8);
    Members().AddMethod("OnParentActivate", 0, [](const DispatchArgs&, _variant_t&) {}, 9);
    Members().AddMethod("SetDatabaseName", 1,
                        [this](const DispatchArgs& a, _variant_t&) { SetDatabaseName(static_cast<_bstr_t>(a.at(0)).str()); },
                        10);
    today = [] {
        std::time_t now = std::time(nullptr);
        std::tm tm{};
        localtime_r(&now, &tm);
        // tm counts years from 1900 and months from 0: 124, 2, 1 is 1 March 2024.
        return tDate3{tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday};
    };
}

CNestrowCtrl::~CNestrowCtrl()
{
    // Another control may have been converted since, and its entry must stay.
    if (nestrowctrl_detail::g_current == this) nestrowctrl_detail::g_current = nullptr;
}

CNestrowCtrl* CNestrowCtrl::Current() { return nestrowctrl_detail::g_current; }

void CNestrowCtrl::SetParentWindow(long wnd)
{
    if (wnd != 0) parent_ = wnd;
}

CWnd* CNestrowCtrl::ParentWnd() const
{
    return parent_ ? CWnd::FromHandle(reinterpret_cast<HWND>(static_cast<std::intptr_t>(parent_))) : nullptr;
}

void CNestrowCtrl::SetDatabaseName(const std::string& path)
{
    CNestrowApp& app = NestrowApp();
    app.databasePath = path;
    // The folder: up to the last separator, looked for from the second-last character backwards.
    size_t slash = path.size() >= 2 ? path.find_last_of('/', path.size() - 2) : std::string::npos;
    // The folder has no trailing slash, unlike moduleFolder: "/jobs/a/site.db" gives "/jobs/a",
    // "/jobs/a/" gives "/jobs" and "site.db" gives ".". The length test above keeps size() - 2
    // from wrapping.
    app.projectFolder = slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// destFile is input: unless saved work is loaded, the points are read from it. It is deleted when
// reading the project or equipment fails, or once the sheet has closed. True means that the sheet
// was shown, not that files were exported.
bool CNestrowCtrl::Convert(const std::string& destFile)
{
    CNestrowApp& app = NestrowApp();
    if (!LookupLists().LoadAll()) return false;
    nestrowctrl_detail::g_current = this;
    destination_ = destFile;
    // Clears what an earlier conversion left. The paths and the restore flag are set afterwards so
    // that they hold.
    db_.ResetData();
    stations_.clear();
    db_.databasePath = app.databasePath;
    db_.projectFolder = app.projectFolder;
    db_.restore = false;

    char saved[16] = {};
    // A missing file or key gives "false". Only the exact text "true", as SaveWork writes it,
    // brings up the question.
    GetPrivateProfileString("Flags", "Saved", "false", saved, sizeof saved, SettingsFile().c_str());
    if (std::strcmp(saved, "true") == 0)
        db_.restore = AfxMessageBox("Load saved information?", MB_YESNO | MB_ICONQUESTION) == IDYES;

    if (!NestrowSeams().showSheet) {
        AfxMessageBox("The export pages are not available.");
        return false;
    }
    // The catalogues give the equipment its texts; a host that has not loaded them yet gets them
    // from the configuration folder, as the project server loads them.
    if (!TaldrunCatalogueLoaded() || !MirfexCatalogueLoaded()) {
        const std::string config = tOSDirectory::Config().str();
        if (!TaldrunCatalogueLoaded()) TaldrunLoadCatalogue(config.c_str());
        if (!MirfexCatalogueLoaded()) MirfexLoadCatalogue(config.c_str());
    }
    if (!db_.OpenDatabase()) return false;
    if (!db_.ReadPointInfo(db_.restore ? app.projectFolder + "/PointInfo.sav" : destFile)) return false;
    // The progress window (when its template is loaded) lets the user cancel the read.
    nestrowctrl_detail::CReadingProgressDialog progress;
    const bool shown = CUiResources::FindDialog(212) && progress.Create(212, ParentWnd());
    if (shown) {
        progress.SetWindowText(("Reading " + app.databasePath + " ...").c_str());
        if (auto* bar = dynamic_cast<CProgressCtrl*>(progress.GetDlgItem(281))) {
            // The last position is the count less one, 4 for five baselines; max keeps an empty
            // list from giving -1.
            bar->SetRange32(0, std::max<int>(0, static_cast<int>(db_.selectedBaselines.size()) - 1));
            bar->SetStep(1);
        }
    }
    // Steps already shown. `steps` is a running total, so a call with 3 after one with 1 moves the
    // bar twice.
    size_t stepped = 0;
    db_.progress = [&](size_t steps, size_t count) {
        if (!shown) return true;
        if (auto* bar = dynamic_cast<CProgressCtrl*>(progress.GetDlgItem(281))) {
            bar->SetRange32(0, std::max<int>(0, static_cast<int>(count) - 1));
            for (; stepped < steps; ++stepped) bar->StepIt();
        }
        // The read keeps this thread busy, so a click on Cancel takes effect only when waiting
        // messages are handled here, before the flag is tested.
        AfxPumpPending();
        return !progress.cancelled;
    };
    const bool read = db_.ReadProject();
    // The callback refers to locals of this call and must not stay in db_ after they are gone.
    db_.progress = nullptr;
    if (shown) progress.DestroyWindow();
    if (!read || !db_.ReadEquipment()) {
        std::remove(destFile.c_str());
        db_.CloseDatabase();
        return false;
    }
    stations_ = db_.StationList();
    // Returns when the sheet is closed. Until then the database stays open for RefreshEquipment,
    // and the point file is kept for SaveWork.
    NestrowSeams().showSheet(*this);
    std::remove(destFile.c_str());
    db_.CloseDatabase();
    return true;
}

bool CNestrowCtrl::ExportFiles(const tExportValues& values, const std::string& bFile, const std::string& gFile,
                               const std::string& serialFile)
{
    // Holds pointers to the control's own lists, so it serves for this call alone. The same object
    // goes through all three writers, and its notice is read after the last.
    tExportData data;
    data.sessions = &db_.sessions;
    data.stations = &stations_;
    data.receivers = &db_.receivers;
    data.antennas = &db_.antennas;
    data.geoidModelName = db_.GetGeoidModelName();
    data.databasePath = db_.databasePath;
    data.today = today();
    // The first failure ends the export: if the G file fails, the B file is already written and
    // stays, and the serial number file is not begun.
    for (auto [path, kind] : {std::pair{bFile, 0}, std::pair{gFile, 1}, std::pair{serialFile, 2}}) {
        tWriteResult r = kind == 0   ? WriteBFile(path, data, values)
                         : kind == 1 ? WriteGFile(path, data, values)
                                     : WriteSerialNumberFile(path, data, values);
        if (!r.ok) {
            AfxMessageBox(r.message.c_str(), MB_OK | MB_ICONEXCLAMATION);
            return false;
        }
    }
    if (!data.notice.empty())
        AfxMessageBox(("All files exported. " + data.notice).c_str(), MB_OK | MB_ICONWARNING);
    else
        AfxMessageBox("All files exported with no errors.", MB_OK | MB_ICONINFORMATION);
    return true;
}

void CNestrowCtrl::RefreshEquipment()
{
    db_.ReadEquipment();
    for (auto& session : db_.sessions)
        for (auto& occ : session.occupations) {
            CPointObs& obs = session.Occupation(occ);
            if (obs.receiver.infoId != 0) {
                // The row read fills the receiver, so cdbId is set aside and put back unchanged.
                const std::int32_t cdb = obs.receiver.cdbId;
                db_.ReadEquipmentRow(obs.receiver, obs.receiver.infoId);
                obs.receiver.cdbId = cdb;
            }
            if (obs.antennaSetup.equipment.infoId != 0)
                db_.ReadEquipmentRow(obs.antennaSetup.equipment, obs.antennaSetup.equipment.infoId);
        }
    if (equipmentChanged) equipmentChanged();
}

bool CNestrowCtrl::SaveWork()
{
    const std::string folder = NestrowApp().projectFolder;
    bool ok = true;
    std::string pointInfo = folder + "/PointInfo.sav";
    // After a restore the points came from PointInfo.sav itself, and there is nothing to copy.
    // Otherwise the source is the host's file, which Convert deletes once the sheet has closed, so
    // the work must be saved before that.
    if (db_.pointInfo.fileName != pointInfo) {
        std::ifstream in(db_.pointInfo.fileName, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        // good() is false when the file could not be opened. Reading through rdbuf() does not set
        // the end-of-file state of `in`, so a complete read still counts as good.
        ok = in.good() && win::replaceFileContents(pointInfo, bytes.str(), 0666, false).ok;
    }
    ok = ok && db_.SaveSelection();
    if (!ok) {
        AfxMessageBox(("Unable to save the work in " + folder + ".").c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    // Written last, so that a failed save does not set the flag.
    if (!WritePrivateProfileString("Flags", "Saved", "true", SettingsFile().c_str())) {
        AfxMessageBox(("Unable to write " + SettingsFile() + ".").c_str(), MB_OK | MB_ICONEXCLAMATION);
        return false;
    }
    return true;
}

// ---- Registration ----------------------------------------------------------------------------------
namespace nestrowctrl_detail {

class CNestrowPropPage : public COlePropertyPage {
public:
    CNestrowPropPage() : COlePropertyPage(201, 200) {}
};

tControlClassInfo ControlInfo()
{
    tControlClassInfo info;
    info.clsid = CLSID_NestrowCtrl;
    info.progId = kNestrowProgId;
    info.userTypeName = "Nestrow Control";
    info.miscStatus = kNestrowMiscStatus;
    info.typeLibrary = LIBID_NestrowLib;
    info.libraryPath = ModulePathOf(reinterpret_cast<const void*>(&NestrowApp));
    return info;
}

tControlClassInfo PageInfo()
{
    // Starts from the control's entry, so that both classes name the same type library and library
    // path.
    tControlClassInfo info = ControlInfo();
    info.clsid = CLSID_NestrowPropPage;
    info.progId = kNestrowPropPageProgId;
    info.userTypeName = "Nestrow Property Page";
    info.miscStatus = 0;
    return info;
}

// Loading the library enters both classes in the class table.
const struct tAutoRegister {
    tAutoRegister()
    {
        RegisterControlClass(ControlInfo(), ComCreatorOf<CNestrowCtrl>(), false);
        RegisterControlClass(PageInfo(), ComCreatorOf<CNestrowPropPage>(), false);
    }
} g_autoRegister;

}  // namespace nestrowctrl_detail

HRESULT NestrowRegisterServer()
{
    using namespace nestrowctrl_detail;
    if (FAILED(RegisterControlClass(ControlInfo(), ComCreatorOf<CNestrowCtrl>(), true)) ||
        FAILED(RegisterControlClass(PageInfo(), ComCreatorOf<CNestrowPropPage>(), true)))
        return SELFREG_E_CLASS;
    return S_OK;
}

HRESULT NestrowUnregisterServer()
{
    UnregisterControlClass(CLSID_NestrowCtrl, kNestrowProgId);
    UnregisterControlClass(CLSID_NestrowPropPage, kNestrowPropPageProgId);
    return S_OK;
}

}  // namespace nestrow

// The class objects of the control and its page, for a host that creates them by ProgID through
// the registry (InprocServer32 names this library).
extern "C" HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv)
{
    // The result is cleared before the class is looked up, so a caller asking for an unknown class
    // finds null.
    if (!ppv) return E_POINTER;
    *ppv = nullptr;
    if (clsid == nestrow::CLSID_NestrowCtrl) return ComMakeClassObject(ComCreatorOf<nestrow::CNestrowCtrl>(), riid, ppv);
    if (clsid == nestrow::CLSID_NestrowPropPage)
        return ComMakeClassObject(ComCreatorOf<nestrow::nestrowctrl_detail::CNestrowPropPage>(), riid, ppv);
    return CLASS_E_CLASSNOTAVAILABLE;
}
// S_FALSE keeps the library loaded: the creators given to the class table have their code in it.
extern "C" HRESULT DllCanUnloadNow() { return S_FALSE; }
extern "C" HRESULT DllRegisterServer() { return nestrow::NestrowRegisterServer(); }
extern "C" HRESULT DllUnregisterServer() { return nestrow::NestrowUnregisterServer(); }
// The control's class id, returned by value: the form the desktop's converter installation calls.
extern "C" GUID GetGUID() { return nestrow::CLSID_NestrowCtrl; }
