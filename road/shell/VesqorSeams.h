#pragma once
// Calls of the road link program's shell units into work that other parts of the program own.
// Each entry is empty until its owner fills it at load; tests script them.
#include <functional>
#include <map>
#include <string>
#include <vector>

class TFFIFieldHandlers;
class TCustomForm;

struct TVesqorSeams {
    // The plan display model's message boxes. Empty: the text goes to the platform's prompter
    // (an information or error box), so that no message is lost.
    std::function<void(const std::string& text)> ShowInfo;
    std::function<void(const std::string& text)> ShowError;
    // The plan display model clears its message line (the run-time error report calls it first).
    std::function<void()> ClearMessageText;
    // The plan display model sets up its data file search folders.
    std::function<void()> InitSearchFolders;
    // The report writer frees its format directives (called at shutdown).
    std::function<void()> FreeFormatDirectives;

    // The main form's part in the semi-modal editors (the form bases call them when set):
    // the main window's state number (an editor's state byte, 2 when none is open); before an
    // editor shows (the display manager enters its semi-modal state when none is open yet) and
    // after one closes (it leaves that state when exactly one is open).
    std::function<void(int state)> SemiModalStateChanged;
    std::function<void()> BeforeSemiModalShow;
    std::function<void()> AfterSemiModalClose;
    // F2 on a form: the main form's select tool. Escape on a form: the current plan view cancels
    // its pending interactive operation and answers whether it used the key.
    std::function<void()> SelectTool;
    std::function<bool()> CancelPlanOperation;
    // The plan display model's point name check (installed while a plan model exists): whether a
    // point of that name exists (at most 20 characters compared). Empty: every name is valid.
    std::function<bool(const std::string& name)> PointNameExists;
    // The main form comes to the front (a copy of the program started while this one runs asked
    // for it). Empty: the request is taken and nothing moves.
    std::function<void()> BringMainFormToFront;

    // ---- The shell's calls into the display model, the road editor, the exchange filters and the
    // reports (later parts of the program). A main form command whose entry is empty shows greyed.

    // The plan display model's start and end with a project: the cached unit settings and the
    // project lock on the data folder's STATDAT.INI (asking whether to try again when another
    // program holds it), then its graphics; and the reverse. Empty: nothing to start or stop.
    std::function<void(const std::string& dataFolder)> StartPlanDisplay;
    std::function<void()> StopPlanDisplay;
    // The display manager: whether it exists, how many display windows it has, a new plan display
    // window (caption), saving the windows' layout in Forms.Ini and closing them, restoring them.
    // Empty: no display manager, no windows.
    std::function<bool()> DisplayManagerExists;
    std::function<int()> DisplayWindowCount;
    std::function<void(const std::string& caption)> OpenPlanDisplayWindow;
    std::function<void(const std::string& formsIni)> SaveAndCloseDisplays;
    std::function<void(const std::string& formsIni, const std::string& defaultCaption)> RestoreDisplays;
    // Whether a display model configuration of that type name exists (saved views name one).
    // Empty: every name exists.
    std::function<bool(const std::string& typeName)> ModelConfigurationExists;
    // The current display window's model configuration and view (origin and limits of its map).
    // Empty: no current display window.
    std::function<bool(std::string& typeName, double& originX, double& originY, double& limitX, double& limitY)>
        CurrentDisplayView;
    // The current display window's model (null: none), and whether a model has a hidden layer
    // that is listed. Empty: no model, no hidden layer.
    std::function<const void*()> CurrentDisplayModel;
    std::function<bool(const void* model)> ModelHasHiddenLayers;
    // Sets the current display window to a saved view's window and redraws.
    std::function<void(double originX, double originY, double limitX, double limitY)> ShowSavedView;
    // The tool windows: whether each exists and is visible, and showing them.
    std::function<bool()> FloatingWindowVisible;
    std::function<bool()> PropertyEditorVisible;
    std::function<void(bool visible)> ShowFloatingWindow;
    std::function<void()> ShowPropertyEditor;
    std::function<void()> HidePropertyEditor;
    // The initialisers of the display models and the road editor (their Initialise and Finalise):
    // the plan, cross-section and long-section models; the superelevation model; the floating
    // window; the road cross-section data; the road editor. Empty: nothing happens, false.
    std::function<bool()> PellamDQMInitialise, PellamDQMFinalise;
    std::function<bool()> SuperDQMInitialise, SuperDQMFinalise;
    std::function<bool()> FloatingWindowInitialise, FloatingWindowFinalise;
    std::function<bool()> RDXSInitialise, RDXSFinalise;
    std::function<bool()> RDEDInitialise, RDEDFinalise;
    // The road editor: the names of the project's roads (sorted), the name of the current road,
    // the recent-road bookkeeping. Empty: no roads.
    std::function<std::vector<std::string>()> RoadNames;
    // How many roads of the project have a definition file and a name (Open Road and Delete Road
    // need one); empty: the count taken at start-up stays.
    std::function<int()> CountRoads;
    // The road information record's name of a road (1 to 255); empty when the road has none.
    std::function<std::string(int road)> RoadInfoName;
    // Clears a road's bit in flag groups 5 and 2 of the road information.
    std::function<void(int road)> ClearRoadInfoFlags;
    // The plan model deletes the entities of a layer; whether the layer exists; redraw all windows.
    std::function<void(const std::string& layer)> DeleteLayerEntities;
    std::function<bool(const std::string& layer)> LayerExists;
    std::function<void()> RedrawAllDisplays;
    // The display manager's close lock (taken while a long display operation runs: no display
    // window may close). Empty: no lock.
    std::function<void(bool taken)> DisplayCloseLock;
    // The template libraries (1 to 10000): a library's name (empty when it has none), making one
    // current, deleting the current one's file; the template names of the open library; the
    // materials library's names.
    std::function<std::string(int library)> TemplateLibraryName;
    std::function<void(int library)> SetCurrentTemplateLibrary;
    std::function<void()> DeleteTemplateLibrary;
    std::function<std::vector<std::string>()> TemplateNames;
    std::function<std::vector<std::string>()> MaterialNames;
    // The grid displayers of the four display models ("PLAN", "LS", "XS", "SUPER"): whether the
    // model is open; its grid on or off; its grid values; colour, pen style and labels.
    std::function<bool(const std::string& model)> ModelOpen;
    std::function<void(const std::string& model, bool on)> SetGridDisplay;
    std::function<void(const std::string& model, bool fixedNumber, int lines, double xInterval, double yInterval,
                       double unitFactor)> SetGridValues;
    std::function<void(const std::string& model, int colour, int penStyle, bool label)> SetGridLook;
    // The display's unit settings reload (after the configuration form).
    std::function<void()> LoadDisplayUnitSettings;
    // The ROADPTS points into the plan model: the layer (added when missing, shown, made the only
    // current one), each point (north, east, height, name; false when the model refuses it), and
    // the end (view fitted, spatial index rebuilt).
    std::function<bool(const std::string& layer)> BeginRoadPoints;
    std::function<bool(double north, double east, double height, const std::string& name)> AddRoadPoint;
    std::function<void()> EndRoadPoints;
    // The road editor's exchange file (the "PellamTDFMessage" hand-over) and the end of editing.
    std::function<void(const std::string& file)> UseExchangeFile;
    // The open road's changes were discarded: the road surface built from them comes off the plan
    // and its file is deleted. Empty: no road surface to clear.
    std::function<void()> ClearRoadSurface;

    // Start-up: the display model's property editor form (made after the main form), and the two
    // field handler sets of the road editor and of the design data, added in that order. Empty:
    // no form, no set.
    std::function<TCustomForm*()> CreatePropertyEditorForm;
    std::function<TFFIFieldHandlers*()> RoadEditorFieldHandlers;
    std::function<TFFIFieldHandlers*()> DesignDataFieldHandlers;
    // The display manager's part in the semi-modal editors (its own hook, the registry's second
    // owner). Empty: none.
    std::function<void()> DisplayManagerSemiModalHook;

    // The road editor's checks of the open road's sections. Quietly, for the menus: whether the
    // road's template changes name a template and the template library holds templates, and
    // whether its first natural surface has a definition. Before a command works on the sections:
    // whether it may, asking about a missing part or showing it as ask says. Empty: the flags of
    // the program state stay as they are set, and the commands go ahead.
    std::function<bool()> RoadHasSections;
    std::function<bool()> FirstNatSurfaceDefined;
    std::function<bool(bool ask)> SectionsReady;

    // The commands of the main form that open work of later parts, by menu item name. An item
    // whose command is missing shows greyed. The names: Import, Export, Statistics, NewRoad,
    // OpenRoad, SaveRoadAs, PanTo, ZoomExtents, ZoomPrevious, Slave, Layers, Image, Surface,
    // Refresh, Horizontal, Vertical, Templates, Superelevation, Sections, DisplayLinework,
    // DisplayRoadSurface, ReportsRoad, ReportsStakeout, ReportsVolumes, Setout, RoadOptions,
    // TemplateEditor, NewWindow, HelpTopics, TipOfTheDay, About, Calculator, Contour,
    // MagnifyGlass; and the calls without an item: TipAtStart (the tip at start-up), HelpContext
    // (a help request), ViewToolChanged (the view tool's cursor), OpenRoadByName (a recent road),
    // DrawRoad (the closed road drawn in the plan again).
    std::map<std::string, std::function<void()>> Commands;
    // A recent road chosen in the road menu, by its name (the road editor opens it). Empty: the
    // OpenRoadByName command without the name.
    std::function<void(const std::string& name)> OpenRecentRoad;
    // A help request of a form or of the main form, with its help context (0: the contents).
    // Empty: the HelpContext command, without the context.
    std::function<void(long context)> ShowHelp;

    // The entity counts of the model of the display manager's current view, in the order of the
    // statistics form: points, cad points, lines, curves, arcs, rays, texts, triangles. False
    // without a current view. Empty: no view.
    std::function<bool(long counts[8])> CurrentModelEntityCounts;
};

// The one set of seams of the process.
TVesqorSeams& VesqorSeams();

// The two message calls with their fallback to the prompter.
void VesqorShowInfo(const std::string& text);
void VesqorShowError(const std::string& text);
