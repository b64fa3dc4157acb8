#pragma once
// The Blue Book export control: the object the desktop creates by ProgID "Nestrow.NestrowCtrl.1"
// and drives by member name, its module state, registration, the lookup lists, and the Convert
// sequence that reads the project and hands the export data to the property sheet.
//
// The property sheet and its six pages are a later piece of work: Convert reaches them through
// NestrowSeams().showSheet, and the sheet's commands call ExportFiles and SaveWork. With the entry
// empty Convert tells the user that the export pages are not available and reads nothing.
#include "ngs-export/database/NestrowDatabase.h"
#include "ngs-export/writer/ExportValues.h"
#include "platform/com/OleControl.h"

#include <cstdint>
#include <functional>
#include <string>

class CWnd;

namespace nestrow {

inline constexpr CLSID CLSID_NestrowCtrl = MakeGuid("{CF079D90-E983-11D3-9774-00104B7294D3}");
inline constexpr CLSID LIBID_NestrowLib = MakeGuid("{CF079D91-E983-11D3-9774-00104B7294D3}");
inline constexpr IID DIID_DNestrow = MakeGuid("{CF079D92-E983-11D3-9774-00104B7294D3}");
inline constexpr IID DIID_DNestrowEvents = MakeGuid("{CF079D93-E983-11D3-9774-00104B7294D3}");
inline constexpr CLSID CLSID_NestrowPropPage = MakeGuid("{CF079D94-E983-11D3-9774-00104B7294D3}");
inline constexpr const char* kNestrowProgId = "Nestrow.NestrowCtrl.1";
inline constexpr const char* kNestrowPropPageProgId = "Nestrow.NestrowPropPage.1";
inline constexpr DWORD kNestrowMiscStatus = 0x20091;

// The exact coordinates template the host's macro interpreter writes the points with.
extern const char* const kNestrowFormat;

// The module object: one per process.
struct CNestrowApp {
    std::string databasePath;
    std::string moduleFolder;    // with a trailing '/'; the lookup lists lie there
    std::string projectFolder;   // the database's folder; "Nestrow.ini" and the saved files
};
CNestrowApp& NestrowApp();

// The eight lookup lists, each read once from the module folder and held for the module's life.
class CLookupLists {
public:
    enum tList { StateCodes, SurveyOrders, StationOrders, StationTypes, OrbitSources, CoordRefSystems, MetUses, IonoUses, Count };
    static const char* FileName(tList list);
    // The held text (each line followed by a line feed); false when the file cannot be read.
    bool Get(tList list, std::string& text);
    bool LoadAll();
    void Reset();

private:
    std::string held_[Count];
};
CLookupLists& LookupLists();

class CNestrowCtrl;
struct tNestrowSeams {
    // Shows the property sheet modally over the export data; the pages' values go to the control
    // through ExportFiles and SaveWork.
    std::function<void(CNestrowCtrl&)> showSheet;
};
tNestrowSeams& NestrowSeams();

class CNestrowCtrl : public COleControl {
public:
    CNestrowCtrl();
    ~CNestrowCtrl() override;

    CLSID GetClassID() const override { return CLSID_NestrowCtrl; }
    std::string GetUserTypeName() const override { return "Nestrow Control"; }
    DWORD GetMiscStatus() const override { return kNestrowMiscStatus; }
    std::vector<CLSID> GetPropPageIDs() const override { return {CLSID_NestrowPropPage}; }

    // Members 1 to 10.
    bool Convert(const std::string& destFile);
    void SetParentWindow(long wnd);
    void SetDatabaseName(const std::string& path);
    long ParentWindow() const { return parent_; }
    // The host's window of that handle: the owner of the property sheet and of the progress
    // window; null when no window was given or the handle names no window of this process.
    CWnd* ParentWnd() const;

    // The export command's writing steps: B file, G file, serial number file, each through a
    // temporary file; false after the message of the first failure.
    bool ExportFiles(const tExportValues& values, const std::string& bFile, const std::string& gFile,
                     const std::string& serialFile);
    // The close command's saving of the control's own state ("PointInfo.sav", "PointObsPairs.sav")
    // and the settings flag; a file that cannot be written is reported and Saved is left as it was.
    bool SaveWork();

    // Re-reads the equipment lists and the equipment of every occupation (a part whose id is 0
    // stays), then tells the pages through equipmentChanged.
    void RefreshEquipment();
    std::function<void()> equipmentChanged;
    // Set while one grid of the session pages repeats its scroll on the others.
    bool scrollGuard = false;

    CNestrowDatabase& Data() { return db_; }
    std::vector<CPointData>& Stations() { return stations_; }
    bool RestoreFlag() const { return db_.restore; }
    std::string SettingsFile() const { return NestrowApp().projectFolder + "/Nestrow.ini"; }
    // Today's date in local time for the B file's header (tests fix it).
    std::function<tDate3()> today;

    // The control being converted, for the pages and dialogs.
    static CNestrowCtrl* Current();

private:
    CNestrowDatabase db_;
    std::vector<CPointData> stations_;
    std::string destination_;
    long parent_ = 0;
};

// Registration of the control and its property page class (the library's self-registration).
HRESULT NestrowRegisterServer();
HRESULT NestrowUnregisterServer();

}  // namespace nestrow

extern "C" {
HRESULT DllGetClassObject(REFCLSID clsid, REFIID riid, void** ppv);
HRESULT DllCanUnloadNow();
HRESULT DllRegisterServer();
HRESULT DllUnregisterServer();
// The control's class id.
GUID GetGUID();
}
