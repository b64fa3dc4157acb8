#pragma once
// Projects of the road link program: a folder whose "Vantrel - Halvic" data folder holds
// STATDAT.INI. At most one is open (CurrentProject). Opening publishes its folders, reads the
// office units, runs the project initialisers in order; closing asks about a modified road,
// saves the views, roads and tool windows, runs the initialisers' ends in reverse order and
// empties the temporary folder. Folder names end with "/".
#include "road/shell/UnitsConfig.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TMenuItem;

inline constexpr const char* ProjectDataFolderName = "Vantrel - Halvic";
inline constexpr int MaxViews = 9;
inline constexpr int MaxRecentRoads = 9;
inline constexpr int MaxRecentProjects = 9;

struct TView {
    double OriginX = 0, OriginY = 0, LimitX = 1000, LimitY = 1000;
    std::string Name;
    // The display model configuration's type name the view was saved with (empty: none).
    std::string TypeName;
};
using TViewList = std::vector<TView>;

class TProject {
public:
    TProject();
    std::string Name;
    std::string ProjectDir, DataDir, ReportsDir, ExportDir, CheckinDir, DataFilesDir;
    TViewList Views;
    std::vector<std::string> Roads;
    TStatdatIni Statdat;
    bool Closing = false;
    bool CloseByCommand = false;

    // Sets the folders from the project folder (ending with "/").
    void SetFolders(const std::string& projectFolder);
    bool Open();
    bool Close();
    bool QueryClose();
    void RunInitialisers();
    void RunFinalisers();
    void LoadViews();
    void SaveViews() const;
    void LoadRoads();
    void SaveRoads() const;
    void RestoreToolWindows();
    void SaveToolWindows() const;
    std::string GetTempDir() const;
    // Puts the road's name at the head of the recent roads (at most 9); RemoveRoad takes it out.
    void AddRecentRoad(const std::string& name);
    void RemoveRecentRoad(const std::string& name);
};

// The open project, or null.
TProject* CurrentProject();
// The template library now current becomes the open project's current one, written to its
// STATDAT.INI at once (a later start of the link opens with it); nothing without a project.
void KeepCurrentTemplateLibrary();

// Project initialisers: the display models and the road editor attach themselves to an opening
// project and detach from a closing one. They carry no state.
class TInitialiser {
public:
    virtual ~TInitialiser() = default;
    virtual const char* Name() const = 0;
    virtual bool Initialise() = 0;
    virtual bool Finalise() = 0;
};
class TProjectInitialiserList {
public:
    void Add(std::unique_ptr<TInitialiser> initialiser) { list_.push_back(std::move(initialiser)); }
    const std::vector<std::unique_ptr<TInitialiser>>& Items() const { return list_; }
    void Clear() { list_.clear(); }

private:
    std::vector<std::unique_ptr<TInitialiser>> list_;
};
TProjectInitialiserList& ProjectInitialisers();

// The six initialisers of the program, in the order they are registered at start-up.
std::unique_ptr<TInitialiser> MakePellamDQMInitialiser();
std::unique_ptr<TInitialiser> MakeSuperDQMInitialiser();
std::unique_ptr<TInitialiser> MakeDefaultProjectInitialiser();
std::unique_ptr<TInitialiser> MakeFloatingWindowInitialiser();
std::unique_ptr<TInitialiser> MakeRDXSInitialiser();
std::unique_ptr<TInitialiser> MakeRDEDInitialiser();
void RegisterProgramInitialisers();

// The project manager.
bool OpenProject(const std::string& name);
bool NewProject(const std::string& name);
bool CloseCurrentProject();
bool ProjectExists(const std::string& name);
// Whether a folder (ending with "/" or not) is a project folder itself.
bool FolderIsProject(const std::string& folder);
void EnumerateProjects(const std::function<void(const std::string& name)>& callback);
// The job folder ("CurrentJobDir", default "./"), with a trailing "/".
std::string GetCurrentJobDir();
void SetCurrentJobDir(const std::string& folder);
std::string GetCurrentJobName();
// The project folder a name stands for: name + "/" when it holds a folder, else the job folder
// + name + "/".
std::string ProjectFolderOf(const std::string& name);
// Normalised path of a project location (no trailing separators, "." and ".." resolved).
std::string NormalisedProjectPath(const std::string& location);

// Recent projects: full paths without trailing "/", most recent first.
std::vector<std::string>& RecentProjects();
void AddRecentProject(const std::string& path);
// Reads them from "Projects" (only folders that exist); writes the first 9 (and empties the list).
void LoadRecentProjects();
void SaveRecentProjects();
// The caption of recent project entry k (from 1).
std::string RecentProjectCaption(int k, const std::string& path);

// Menu items after the marker (tag 666): inserted ones have tag 1.
TMenuItem* FindMarkerItem(TMenuItem& menu);
void RemoveInsertedItems(TMenuItem& menu);
// Recent projects after the marker, then a separator. onChoose gets the project path.
void InsertRecentProjects(TMenuItem& menu, const std::function<void(const std::string&)>& onChoose);
// Saved views after a separator behind the marker (Ctrl+k short cuts).
void InsertViewItems(TMenuItem& menu, const TViewList& views, const std::function<void(int)>& onChoose);
// Recent roads after the marker with a separator in front (behind when separatorAfter).
void InsertRoadItems(TMenuItem& menu, const std::vector<std::string>& roads, bool separatorAfter,
                     const std::function<void(const std::string&)>& onChoose);

// The application title saved at the first open.
std::string& SavedApplicationTitle();
// Forgets the open project, the recent list and the initialisers (tests).
void ResetProjectManager();
