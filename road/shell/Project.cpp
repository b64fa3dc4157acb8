#include "road/shell/Project.h"

#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/IniFiles.h"
#include "platform/vcl/Menus.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDef.h"
#include "road/shell/PellamState.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/StrFuncs.h"
#include "road/shell/units/SysDat.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

struct TProjectManager {
    std::unique_ptr<TProject> current;
    std::vector<std::string> recent;
    std::string savedTitle;
    bool titleSaved = false;
    TProjectInitialiserList initialisers;
};

TProjectManager& Manager()
{
    static TProjectManager m;
    return m;
}

bool IsFolder(const std::string& path)
{
    std::error_code ec;
    return fs::is_directory(path, ec);
}

bool IsFile(const std::string& path)
{
    std::error_code ec;
    return fs::is_regular_file(path, ec);
}

std::string WithoutTrailingSlash(std::string path)
{
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\'))
        path.pop_back();
    return path;
}

std::string FileNamePart(const std::string& name)
{
    const std::string n = WithoutTrailingSlash(name);
    const std::size_t slash = n.find_last_of("/\\");
    return slash == std::string::npos ? n : n.substr(slash + 1);
}

bool HasFolderPart(const std::string& name) { return name.find_first_of("/\\") != std::string::npos; }

void DeleteFilesIn(const std::string& folder)
{
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) || it->is_symlink(ec))
            fs::remove(it->path(), ec);
}

std::string DotNumber(double value) { return FloatToStrDot(value); }

double ReadDot(const TIniFile& ini, const std::string& section, const char* key, const char* def)
{
    try {
        return static_cast<double>(StrToFloatDot(ini.ReadString(section, key, def)));
    } catch (const std::exception&) {
        return static_cast<double>(StrToFloatDot(def));
    }
}

bool CallBool(const std::function<bool()>& f) { return f ? f() : false; }

class TSeamInitialiser : public TInitialiser {
public:
    TSeamInitialiser(const char* name, std::function<bool()> TVesqorSeams::*init,
                     std::function<bool()> TVesqorSeams::*fin)
        : name_(name), init_(init), fin_(fin)
    {
    }
    const char* Name() const override { return name_; }
    bool Initialise() override { return CallBool(VesqorSeams().*init_); }
    bool Finalise() override { return CallBool(VesqorSeams().*fin_); }

private:
    const char* name_;
    std::function<bool()> TVesqorSeams::*init_;
    std::function<bool()> TVesqorSeams::*fin_;
};

class TDefaultProjectInitialiser : public TInitialiser {
public:
    const char* Name() const override { return "TDefaultProjectInitialiser"; }
    bool Initialise() override
    {
        TProject* p = CurrentProject();
        if (!p)
            return false;
        TVesqorSeams& s = VesqorSeams();
        if (s.DisplayManagerExists && s.DisplayManagerExists()) {
            if (s.RestoreDisplays)
                s.RestoreDisplays(p->DataDir + "Forms.Ini", LoadLangString(20567));
        }
        p->LoadViews();
        p->LoadRoads();
        return true;
    }
    bool Finalise() override { return true; }
};

} // namespace

TProject::TProject()
    : ProjectDir("./"), DataDir(std::string("./") + ProjectDataFolderName + "/"), ReportsDir("./Reports/"),
      ExportDir("./Export/"), CheckinDir("./Checkin/"), DataFilesDir("./Data Files/Corvane Files/")
{
}

void TProject::SetFolders(const std::string& projectFolder)
{
    ProjectDir = AddTrailingBackslash(projectFolder);
    DataDir = ProjectDir + ProjectDataFolderName + "/";
    ReportsDir = ProjectDir + "Reports/Vantrel/";
    ExportDir = ProjectDir + "Export/";
    CheckinDir = ProjectDir + "Checkin/";
    DataFilesDir = ProjectDir + "Data Files/Corvane Files/";
}

std::string TProject::GetTempDir() const
{
    if (DataDir.empty()) {
        std::error_code ec;
        return AddTrailingBackslash(fs::temp_directory_path(ec).string());
    }
    return DataDir + "Temp/";
}

bool TProject::Open()
{
    const std::string temp = GetTempDir();
    ForceFolders(temp);
    DeleteFilesIn(temp);
    if (!LoadUnitsConfiguration(ProjectDir))
        return false;
    SetProjectDirs(DataDir, ReportsDir, ExportDir, DataFilesDir, CheckinDir);
    try {
        Statdat.Load(ProjectDir, DataDir);
        SetTemplateLibraryIndex(Statdat.CurrentTemplateLibrary);
    } catch (const std::exception& e) {
        // A data folder that cannot be written: the open is undone, nothing stays published.
        SetProjectDirs("", "", "", "", "");
        ErrorBox(FormatLangMessage(LoadLangString(55451), {DataDir}, true));
        return false;
    }
    if (VesqorSeams().StartPlanDisplay)
        VesqorSeams().StartPlanDisplay(DataDir);
    RunInitialisers();
    RestoreToolWindows();
    return true;
}

void TProject::RunInitialisers()
{
    const auto& list = ProjectInitialisers().Items();
    if (list.empty())
        VesqorShowInfo(LoadLangString(20568));
    for (const auto& i : list)
        i->Initialise();
}

void TProject::RunFinalisers()
{
    const auto& list = ProjectInitialisers().Items();
    if (list.empty())
        VesqorShowInfo(LoadLangString(20569));
    for (auto it = list.rbegin(); it != list.rend(); ++it)
        (*it)->Finalise();
}

bool TProject::QueryClose()
{
    TPellamState& st = PellamState();
    TVesqorSeams& s = VesqorSeams();
    if (st.StartedByAutomation && st.LiveAutomationObjects > 0 && !CloseByCommand) {
        const int windows = s.DisplayWindowCount ? s.DisplayWindowCount() : 0;
        if (windows <= 1)
            return false;
    }
    if (st.RoadOpen && (st.RoadModified || RoadHasChangesToSave())) {
        const bool threeButtons = st.LiveAutomationObjects > 0 || !st.StartedByAutomation;
        const int answer = PrompterMessageBox(LoadLangString(20570).c_str(), LoadLangString(20571).c_str(),
                                              (threeButtons ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION);
        if (answer == IDYES) {
            CloseRoad(false, false);
        } else if (threeButtons && answer == IDNO) {
            DiscardRoadChanges();
            if (st.Hooks.RoadChangesDiscarded)
                st.Hooks.RoadChangesDiscarded();
        } else if (threeButtons) {
            return false;
        }
        st.RoadModified = false;
    }
    return true;
}

bool TProject::Close()
{
    if (Closing)
        return false;
    Closing = true;
    const std::string temp = GetTempDir();
    if (!QueryClose()) {
        Closing = false;
        return false;
    }
    TVesqorSeams& s = VesqorSeams();
    if (s.DisplayManagerExists && s.DisplayManagerExists()) {
        SaveViews();
        SaveToolWindows();
        SaveRoads();
        if (s.SaveAndCloseDisplays)
            s.SaveAndCloseDisplays(DataDir + "Forms.Ini");
    }
    RunFinalisers();
    if (s.StopPlanDisplay)
        s.StopPlanDisplay();
    try {
        Statdat.CurrentTemplateLibrary = GetTemplateLibraryIndex();
        Statdat.Save(DataDir);
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
    DeleteFilesIn(temp);
    SetProjectDirs("", "", "", "", "");
    PellamState().RoadOpen = false;
    Closing = false;
    return true;
}

void TProject::LoadViews()
{
    Views.clear();
    const TIniFile ini(DataDir + "Views.Ini");
    const int count = std::min(MaxViews, ini.ReadInteger("Header", "NViews", 0));
    for (int n = 1; n <= count; ++n) {
        const std::string section = "View" + std::to_string(n);
        TView v;
        v.TypeName = ini.ReadString(section, "Type", "");
        if (VesqorSeams().ModelConfigurationExists && !VesqorSeams().ModelConfigurationExists(v.TypeName))
            continue;
        v.OriginX = ReadDot(ini, section, "OriginX", "0.0");
        v.OriginY = ReadDot(ini, section, "OriginY", "0.0");
        v.LimitX = ReadDot(ini, section, "LimitX", "1000.0");
        v.LimitY = ReadDot(ini, section, "LimitY", "1000.0");
        v.Name = ini.ReadString(section, "Name", section);
        Views.push_back(v);
    }
}

void TProject::SaveViews() const
{
    try {
        TIniFile ini(DataDir + "Views.Ini");
        ini.WriteInteger("Header", "NViews", static_cast<int>(Views.size()));
        int n = 0;
        for (const TView& v : Views) {
            const std::string section = "View" + std::to_string(++n);
            ini.WriteString(section, "Name", v.Name);
            if (!v.TypeName.empty())
                ini.WriteString(section, "Type", v.TypeName);
            ini.WriteString(section, "OriginX", DotNumber(v.OriginX));
            ini.WriteString(section, "OriginY", DotNumber(v.OriginY));
            ini.WriteString(section, "LimitX", DotNumber(v.LimitX));
            ini.WriteString(section, "LimitY", DotNumber(v.LimitY));
        }
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

void TProject::LoadRoads()
{
    Roads.clear();
    const TIniFile ini(DataDir + "Roads.Ini");
    const int count = std::min(MaxRecentRoads, ini.ReadInteger("Header", "NRoads", 0));
    for (int n = 1; n <= count; ++n)
        Roads.push_back(ini.ReadString("Roads", "Name" + std::to_string(n), ""));
}

void TProject::SaveRoads() const
{
    try {
        TIniFile ini(DataDir + "Roads.Ini");
        ini.WriteInteger("Header", "NRoads", static_cast<int>(Roads.size()));
        int n = 0;
        for (const std::string& r : Roads)
            ini.WriteString("Roads", "Name" + std::to_string(++n), r);
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

void TProject::RestoreToolWindows()
{
    const TIniFile ini(DataDir + "Forms.Ini");
    TVesqorSeams& s = VesqorSeams();
    if (ini.ReadBool("Misc", "FloatingWindowShowing", false) && s.ShowFloatingWindow)
        s.ShowFloatingWindow(true);
    if (ini.ReadBool("Misc", "PropertyEditorShowing", false) && s.ShowPropertyEditor)
        s.ShowPropertyEditor();
}

void TProject::SaveToolWindows() const
{
    try {
        TIniFile ini(DataDir + "Forms.Ini");
        TVesqorSeams& s = VesqorSeams();
        if (s.FloatingWindowVisible)
            ini.WriteBool("Misc", "FloatingWindowShowing", s.FloatingWindowVisible());
        if (s.PropertyEditorVisible)
            ini.WriteBool("Misc", "PropertyEditorShowing", s.PropertyEditorVisible());
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

void TProject::AddRecentRoad(const std::string& name)
{
    RemoveRecentRoad(name);
    Roads.insert(Roads.begin(), name);
    if (Roads.size() > static_cast<std::size_t>(MaxRecentRoads))
        Roads.resize(MaxRecentRoads);
}

void TProject::RemoveRecentRoad(const std::string& name)
{
    for (auto it = Roads.begin(); it != Roads.end();)
        it = CompareText(*it, name) == 0 ? Roads.erase(it) : it + 1;
}

TProject* CurrentProject() { return Manager().current.get(); }

void KeepCurrentTemplateLibrary()
{
    TProject* p = CurrentProject();
    if (!p || p->DataDir.empty())
        return;
    p->Statdat.CurrentTemplateLibrary = GetTemplateLibraryIndex();
    try {
        p->Statdat.Save(p->DataDir);
    } catch (const std::exception& e) {
        ErrorBox(e.what());
    }
}

TProjectInitialiserList& ProjectInitialisers() { return Manager().initialisers; }

std::unique_ptr<TInitialiser> MakePellamDQMInitialiser()
{
    return std::make_unique<TSeamInitialiser>("TPellamDQMInitialiser", &TVesqorSeams::PellamDQMInitialise,
                                              &TVesqorSeams::PellamDQMFinalise);
}
std::unique_ptr<TInitialiser> MakeSuperDQMInitialiser()
{
    return std::make_unique<TSeamInitialiser>("TSuperDQMInitialiser", &TVesqorSeams::SuperDQMInitialise,
                                              &TVesqorSeams::SuperDQMFinalise);
}
std::unique_ptr<TInitialiser> MakeDefaultProjectInitialiser() { return std::make_unique<TDefaultProjectInitialiser>(); }
std::unique_ptr<TInitialiser> MakeFloatingWindowInitialiser()
{
    return std::make_unique<TSeamInitialiser>("TFloatingWindowInitialiser", &TVesqorSeams::FloatingWindowInitialise,
                                              &TVesqorSeams::FloatingWindowFinalise);
}
std::unique_ptr<TInitialiser> MakeRDXSInitialiser()
{
    return std::make_unique<TSeamInitialiser>("TRDXSInitialiser", &TVesqorSeams::RDXSInitialise,
                                              &TVesqorSeams::RDXSFinalise);
}
std::unique_ptr<TInitialiser> MakeRDEDInitialiser()
{
    return std::make_unique<TSeamInitialiser>("TRDEDInitialiser", &TVesqorSeams::RDEDInitialise,
                                              &TVesqorSeams::RDEDFinalise);
}

void RegisterProgramInitialisers()
{
    TProjectInitialiserList& l = ProjectInitialisers();
    l.Add(MakePellamDQMInitialiser());
    l.Add(MakeSuperDQMInitialiser());
    l.Add(MakeDefaultProjectInitialiser());
    l.Add(MakeFloatingWindowInitialiser());
    l.Add(MakeRDXSInitialiser());
    l.Add(MakeRDEDInitialiser());
}

std::string GetCurrentJobDir() { return AddTrailingBackslash(ReadUserSetting("CurrentJobDir", "./")); }

void SetCurrentJobDir(const std::string& folder) { WriteUserSetting("CurrentJobDir", AddTrailingBackslash(folder)); }

std::string GetCurrentJobName() { return ReadUserSetting("CurrentJobName", ""); }

std::string ProjectFolderOf(const std::string& name)
{
    const std::string n = WithoutTrailingSlash(name);
    if (HasFolderPart(n))
        return n + "/";
    return GetCurrentJobDir() + n + "/";
}

std::string NormalisedProjectPath(const std::string& location)
{
    std::error_code ec;
    fs::path p = fs::absolute(fs::path(WithoutTrailingSlash(location)), ec);
    p = p.lexically_normal();
    std::string s = p.string();
    return WithoutTrailingSlash(s);
}

bool FolderIsProject(const std::string& folder)
{
    return IsFile(ProjectFileNoCase(AddTrailingBackslash(folder) + ProjectDataFolderName, "STATDAT.INI"));
}

bool ProjectExists(const std::string& name) { return !Trim(name).empty() && FolderIsProject(ProjectFolderOf(name)); }

void EnumerateProjects(const std::function<void(const std::string& name)>& callback)
{
    const std::string job = GetCurrentJobDir();
    std::error_code ec;
    std::vector<std::string> names;
    for (fs::directory_iterator it(job, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (FolderIsProject(job + name))
            names.push_back(name);
    }
    std::sort(names.begin(), names.end());
    for (const std::string& n : names)
        callback(n);
}

bool CloseCurrentProject()
{
    TProjectManager& m = Manager();
    bool result = true;
    if (m.current) {
        result = m.current->Close();
        if (result)
            m.current.reset();
    }
    if (result) {
        if (m.titleSaved)
            Application()->Title = m.savedTitle;
        CallProjectStateChanged();
    }
    return result;
}

bool OpenProject(const std::string& name)
{
    if (!CloseCurrentProject())
        return false;
    TProjectManager& m = Manager();
    if (!m.titleSaved) {
        m.savedTitle = Application()->Title;
        m.titleSaved = true;
    }
    auto project = std::make_unique<TProject>();
    project->Name = FileNamePart(name);
    project->SetFolders(ProjectFolderOf(name));
    AddRecentProject(WithoutTrailingSlash(project->ProjectDir));
    m.current = std::move(project);
    if (!m.current->Open()) {
        m.current.reset();
        return false;
    }
    CallProjectStateChanged();
    // The project is open: a name that cannot be remembered is shown as an error, the opening goes on.
    WriteSettingsReported([&name] { WriteUserSetting("CurrentJobName", name); });
    TVesqorSeams& s = VesqorSeams();
    if (s.OpenPlanDisplayWindow && (!s.DisplayWindowCount || s.DisplayWindowCount() == 0))
        s.OpenPlanDisplayWindow(LoadLangString(20567));
    const std::string title = FormatLangMessage("%1 - %2", {m.savedTitle, m.current->Name}, false);
    Application()->Title = title;
    if (TCustomForm* main = Application()->MainForm())
        main->SetCaption(title);
    return true;
}

bool NewProject(const std::string& name)
{
    if (!CloseCurrentProject())
        return false;
    const std::string data = ProjectFolderOf(name) + ProjectDataFolderName + "/";
    if (!ForceFolders(data))
        return false;
    return OpenProject(name);
}

std::vector<std::string>& RecentProjects() { return Manager().recent; }

void AddRecentProject(const std::string& path)
{
    auto& r = Manager().recent;
    for (auto it = r.begin(); it != r.end();)
        it = CompareText(*it, path) == 0 ? r.erase(it) : it + 1;
    r.insert(r.begin(), path);
}

void LoadRecentProjects()
{
    auto& r = Manager().recent;
    r.clear();
    TRegistry2 reg = TRegistry2::CreateUser();
    if (!reg.OpenKeySeeThru(std::string("\\") + VesqorProductKey + "\\Projects", false))
        return;
    for (int k = 1;; ++k) {
        const std::string name = "Project" + std::to_string(k);
        if (!reg.ValueExistsSeeThru(name))
            break;
        std::string value;
        try {
            value = reg.ReadStringSeeThru(name);
        } catch (const std::exception&) {
            break;
        }
        if (value.empty())
            break;
        if (IsFolder(value))
            r.push_back(value);
    }
}

void SaveRecentProjects()
{
    auto& r = Manager().recent;
    try {
        TRegistry reg;
        reg.SetRootKey(HKEY_CURRENT_USER);
        const std::string key = std::string("\\") + VesqorProductKey + "\\Projects";
        reg.DeleteKey(key);
        if (reg.OpenKey(key, true)) {
            for (std::size_t i = 0; i < r.size() && i < static_cast<std::size_t>(MaxRecentProjects); ++i)
                reg.WriteString("Project" + std::to_string(i + 1), r[i]);
        }
    } catch (const std::exception&) {
    }
    r.clear();
}

std::string RecentProjectCaption(int k, const std::string& path)
{
    const std::string parent = AddTrailingBackslash(FolderOfPath(path));
    const std::string shown = UpperStr(parent) == UpperStr(GetCurrentJobDir()) ? FileNamePart(path) : path;
    return "&" + std::to_string(k) + " " + shown;
}

TMenuItem* FindMarkerItem(TMenuItem& menu)
{
    for (int i = 0; i < menu.Count(); ++i)
        if (menu.Items(i)->Tag == 666)
            return menu.Items(i);
    return nullptr;
}

void RemoveInsertedItems(TMenuItem& menu)
{
    TMenuItem* marker = FindMarkerItem(menu);
    if (!marker)
        return;
    int at = menu.IndexOf(marker) + 1;
    while (at < menu.Count() && menu.Items(at)->Tag == 1) {
        TMenuItem* item = menu.Items(at);
        menu.Remove(item);
        delete item;
    }
}

namespace {

TMenuItem* NewItem(TMenuItem& menu, int at, const std::string& caption)
{
    auto* item = new TMenuItem(menu.Owner());
    item->Caption = caption;
    item->Tag = 1;
    menu.Insert(at, item);
    return item;
}

} // namespace

void InsertRecentProjects(TMenuItem& menu, const std::function<void(const std::string&)>& onChoose)
{
    RemoveInsertedItems(menu);
    TMenuItem* marker = FindMarkerItem(menu);
    if (!marker || PellamState().StartedByAutomation)
        return;
    const auto& r = RecentProjects();
    if (r.empty())
        return;
    int at = menu.IndexOf(marker) + 1;
    for (std::size_t i = 0; i < r.size() && i < static_cast<std::size_t>(MaxRecentProjects); ++i) {
        TMenuItem* item = NewItem(menu, at++, RecentProjectCaption(static_cast<int>(i) + 1, r[i]));
        const std::string path = r[i];
        item->OnClick = [onChoose, path](TObject*) { onChoose(path); };
    }
    NewItem(menu, at, "-");
}

void InsertViewItems(TMenuItem& menu, const TViewList& views, const std::function<void(int)>& onChoose)
{
    RemoveInsertedItems(menu);
    TMenuItem* marker = FindMarkerItem(menu);
    if (!marker || views.empty())
        return;
    int at = menu.IndexOf(marker) + 1;
    NewItem(menu, at++, "-");
    for (std::size_t i = 0; i < views.size(); ++i) {
        TMenuItem* item = NewItem(menu, at++, views[i].Name);
        item->ShortCut = static_cast<unsigned short>(0x4000 | ('1' + i));
        const int index = static_cast<int>(i);
        item->OnClick = [onChoose, index](TObject*) { onChoose(index); };
    }
}

void InsertRoadItems(TMenuItem& menu, const std::vector<std::string>& roads, bool separatorAfter,
                     const std::function<void(const std::string&)>& onChoose)
{
    RemoveInsertedItems(menu);
    TMenuItem* marker = FindMarkerItem(menu);
    if (!marker || roads.empty())
        return;
    int at = menu.IndexOf(marker) + 1;
    if (!separatorAfter)
        NewItem(menu, at++, "-");
    for (std::size_t i = 0; i < roads.size(); ++i) {
        TMenuItem* item = NewItem(menu, at++, "&" + std::to_string(i + 1) + " " + roads[i]);
        item->ShortCut = static_cast<unsigned short>(0x8000 | ('1' + i));
        const std::string name = roads[i];
        item->OnClick = [onChoose, name](TObject*) { onChoose(name); };
    }
    if (separatorAfter)
        NewItem(menu, at, "-");
}

std::string& SavedApplicationTitle() { return Manager().savedTitle; }

void ResetProjectManager()
{
    TProjectManager& m = Manager();
    m.current.reset();
    m.recent.clear();
    m.savedTitle.clear();
    m.titleSaved = false;
    m.initialisers.Clear();
}
