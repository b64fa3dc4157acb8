/*
 * Builds the program's main window and decides which of its commands can be used. Menu items and
 * toolbar buttons are made from tables of names, and a click carries its command name to
 * RunCommand, which calls an entry of VesqorSeams or does the work here. UpdateMainFormState sets
 * what is enabled from the state number, the open project and road, and the entries that are set;
 * it runs again after nearly any change. The other parts reach the form through hooks in
 * PellamState, filled in FormCreate and emptied in the destructor.
 */
#include "road/shell/PellamMain.h"

#include <filesystem>

#include "platform/mfc/Prompter.h"
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "platform/vcl/Toolbar97.h"
#include "platform/win/Atom.h"
#include "road/roaddata/RoadDataSeams.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadFiles.h"
#include "road/roaddata/RoadModel.h"
#include "road/shell/ConfigForm.h"
#include "road/shell/DeleteRoad.h"
#include "road/shell/GridlinesForm.h"
#include "road/shell/OpenProjectForm.h"
#include "road/shell/PellamState.h"
#include "road/shell/Project.h"
#include "road/shell/UnitsConfig.h"
#include "road/shell/ViewForms.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/InputBox.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/SemiModalFrms.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>

namespace {

// Set by the constructor and cleared by the destructor, so PellamMainForm() gives null before and
// after the form's life; callers test for that.
TPellamMainForm* g_mainForm = nullptr;

int GetCurrentRoadNumberForShell() { return GetCurrentRoadIndex(); }

// Empty while no entry supplies road names.
std::string CurrentRoadNameForShell()
{
    return VesqorSeams().RoadInfoName ? VesqorSeams().RoadInfoName(GetCurrentRoadIndex()) : std::string();
}

// Commands whose work belongs to later parts of the program: greyed while their entry is empty.
const char* const kSeamCommands[] = {
    "Import", "Export", "Statistics", "NewRoad", "OpenRoad", "SaveRoadAs", "PanTo", "ZoomExtents",
    "ZoomPrevious", "Slave", "Layers", "Image", "Surface", "Refresh", "Horizontal", "Vertical", "Templates",
    "Superelevation", "Sections", "DisplayLinework", "DisplayRoadSurface", "ReportsRoad", "ReportsStakeout",
    "ReportsVolumes", "Setout", "RoadOptions", "TemplateEditor", "NewWindow", "HelpTopics", "TipOfTheDay",
    "About", "Calculator", "Contour", "MagnifyGlass"};

// Commands with no action of their own: never enabled, so that no enabled item does nothing.
const char* const kNoActionCommands[] = {"NewProject", "DeleteProject", "ComputeSections", "EditSections",
                                         "Volume", "Quantity"};

// The no-project twins share the command of their project-menu item.
std::string CommandOf(const std::string& name)
{
    // "NPOpenProject" becomes "OpenProject". "NPTemplates" is the exception: plain "Templates" is
    // already the road's own command, so it maps to the editor. A project-menu item must not begin
    // with "NP", or it would lose those letters here.
    if (name.rfind("NP", 0) == 0) {
        const std::string rest = name.substr(2);
        return rest == "Templates" ? "TemplateEditor" : rest;
    }
    if (name == "PopupSave")
        return "ZoomViewsSave";
    if (name == "PopupEdit")
        return "ZoomViewsEdit";
    return name;
}

bool Contains(const char* const* list, std::size_t n, const std::string& name)
{
    for (std::size_t i = 0; i < n; ++i)
        if (name == list[i])
            return true;
    return false;
}

// The array length is deduced, so a command can be added to either list without keeping a count.
template <std::size_t N>
bool In(const char* const (&list)[N], const std::string& name)
{
    return Contains(list, N, name);
}

// Looks with find, since operator[] would add an empty entry for each name asked. A name present
// with an empty function counts as not set.
bool SeamSet(const std::string& command)
{
    auto it = VesqorSeams().Commands.find(command);
    return it != VesqorSeams().Commands.end() && it->second;
}

int ProjectViewCount() { return CurrentProject() ? static_cast<int>(CurrentProject()->Views.size()) : 0; }

} // namespace

// Registering the same text gives the same number throughout the session, which lets another
// program send this message. It is registered once, and WndProc compares against it.
UINT PellamTDFMessage()
{
    static UINT message = RegisterWindowMessage("PellamTDFMessage");
    return message;
}

TPellamMainForm* PellamMainForm() { return g_mainForm; }

// The order matters: buttons copy their hints from the menu items and one drops down
// ZoomViewsPopup, so the menus come first. FormCreate writes to the status bar and looks up items
// and buttons by name, so it runs when these all exist.
TPellamMainForm::TPellamMainForm(TComponent* owner) : TPellamMDIParentForm(owner)
{
    g_mainForm = this;
    SetName("PellamMainForm");
    SetFormStyle(fsMDIForm);
    SetCaption(Application()->Title);
    SetBounds(0, 0, 900, 640);
    HelpContext = 1;
    BuildMenus();
    BuildToolbars();
    StatusBar = new TStatusBar(this);
    StatusBar->SetName("StatusBar");
    StatusBar->SetParent(this);
    StatusBar->SetAlign(alBottom);
    StatusBar->SetHeight(22);
    StatusBar->Panels.resize(5);
    // Panel 0 holds the status text, 1 the progress blocks, 2 and 3 texts that set their own
    // width, and 4 the layer indicator. The progress panel starts at width 0, that is, hidden.
    const int widths[5] = {485, 0, 165, 150, 40};
    for (int i = 0; i < 5; ++i)
        StatusBar->Panels[static_cast<std::size_t>(i)].Width = widths[i];
    TipTimer = new TTimer(this);
    TipTimer->SetName("TipTimer");
    TipTimer->SetInterval(100);
    TipTimer->OnTimer = [this](TObject*) { TipTimerTick(); };
    // Kept off until FormShow, so that the tip does not come before the window.
    TipTimer->SetEnabled(false);
    OnShow = [this](TObject* s) { FormShow(s); };
    OnClose = [this](TObject* s, TCloseAction& a) { FormClose(s, a); };
    FormCreate();
}

TPellamMainForm::~TPellamMainForm()
{
    // The hooks and the two entries emptied here hold lambdas that captured this form; a call
    // after its end would use a destroyed object.
    TPellamHooks& h = PellamState().Hooks;
    h = TPellamHooks();
    if (g_mainForm == this)
        g_mainForm = nullptr;
    if (TSemiModality::Instance().OwnerForm == this)
        TSemiModality::Instance().OwnerForm = nullptr;
    VesqorSeams().SemiModalStateChanged = nullptr;
    VesqorSeams().SelectTool = nullptr;
    BeginDestroy();
    SetMenu(nullptr);
}

// Makes one item and enters it under its name in byName_, from which Item() finds it. Names must
// therefore differ across both menus and the popup, as a second one would replace the first. A
// hint of 0 leaves the hint empty, and a "-" caption makes a line, which gets no click handler.
TMenuItem* TPellamMainForm::AddItem(TMenuItem& parent, const std::string& name, const std::string& caption,
                                    int hint, int help, const char* shortCut)
{
    auto* item = new TMenuItem(this);
    item->SetName(name);
    item->Caption = caption;
    item->Hint = hint > 0 ? LoadLangString(static_cast<unsigned>(hint)) : std::string();
    item->HelpContext = help;
    if (shortCut)
        item->ShortCut = TextToShortCut(shortCut);
    parent.Add(item);
    items_.push_back(item);
    byName_[name] = item;
    if (caption != "-") {
        // The command is worked out once and captured by value, so a later change of caption has
        // no effect on what the click runs.
        const std::string command = CommandOf(name);
        item->OnClick = [this, command](TObject*) { RunCommand(command); };
    }
    return item;
}

TMenuItem* TPellamMainForm::AddLine(TMenuItem& parent, const std::string& name)
{
    return AddItem(parent, name, "-", 0, 0);
}

// Item names are also the command names that RunCommand and the enabling rules compare, so a
// renamed item must be renamed there too. Both menu bars and the popup are built once; afterwards
// the bars are only exchanged with SetMenu.
void TPellamMainForm::BuildMenus()
{
    ProjectMenu = new TMainMenu(this);
    ProjectMenu->SetName("ProjectMenu");
    TMenuItem& bar = ProjectMenu->Items();
    TMenuItem* file = AddItem(bar, "FileMenu", "&File", 0, 1522);
    // AddItem gives a handler to whatever is not a line; a head that merely opens its submenu has
    // it taken away again.
    file->OnClick = nullptr;
    AddItem(*file, "NewProject", "&New Project...", 20329, 1522, "Ctrl+N");
    AddItem(*file, "OpenProject", "&Open Project...", 20330, 1522, "Ctrl+O");
    AddItem(*file, "CloseProject", "&Close Project", 20331, 1522);
    AddItem(*file, "DeleteProject", "&Delete Project...", 20332, 1522);
    AddLine(*file, "ProjectsDivider");
    AddItem(*file, "NewRoad", "Ne&w Road...", 20359, 6);
    AddItem(*file, "OpenRoad", "O&pen Road...", 20360, 7);
    AddItem(*file, "SaveRoad", "&Save Road", 20361, 8);
    AddItem(*file, "SaveRoadAs", "Save Road &as...", 21757, 12);
    AddItem(*file, "CloseRoad", "C&lose Road", 20362, 11);
    AddItem(*file, "DeleteRoad", "D&elete Road...", 20364, 13);
    AddItem(*file, "RenameRoad", "&Rename Road...", 23156, 14);
    AddLine(*file, "ImportDivider");
    AddItem(*file, "Import", "&Import...", 20333, 1506);
    AddItem(*file, "Export", "E&xport...", 20334, 1512);
    AddLine(*file, "FileN3");
    AddItem(*file, "Statistics", "S&tatistics...", 20335, 1515)->Visible = false;
    AddItem(*file, "Options", "Op&tions...", 20336, 1545);
    AddLine(*file, "FileMarker")->Tag = 666;
    AddItem(*file, "Exit", "E&xit", 20337, 1521);

    TMenuItem* edit = AddItem(bar, "EditMenu", "&Edit", 0, 1003);
    // The Edit head keeps a handler of its own: it notes which edit has the focus as the menu
    // opens, for the commands below it.
    edit->OnClick = [this](TObject*) { EditMenuOpening(); };
    AddItem(*edit, "Undo", "&Undo", 20338, 1002, "Ctrl+Z");
    AddLine(*edit, "EditN1");
    AddItem(*edit, "Cut", "Cu&t", 20339, 1001, "Ctrl+X");
    AddItem(*edit, "Copy", "&Copy", 20340, 1001, "Ctrl+C");
    AddItem(*edit, "Paste", "&Paste", 20341, 1001, "Ctrl+V");

    TMenuItem* view = AddItem(bar, "ViewMenu", "&View", 0, 5516);
    view->OnClick = nullptr;
    AddItem(*view, "ZoomIn", "Zoom &In", 20343, 5501);
    AddItem(*view, "ZoomOut", "Zoom &Out", 20344, 5502);
    AddItem(*view, "Pan", "&Pan", 20345, 5503);
    AddItem(*view, "PanTo", "Pan &To...", 20346, 5504);
    AddLine(*view, "ViewN1");
    AddItem(*view, "ZoomExtents", "Zoom &Extents", 20347, 5505, "Ctrl+E");
    AddItem(*view, "ZoomPrevious", "Zoom P&revious", 20348, 5506);
    TMenuItem* views = AddItem(*view, "ZoomViews", "Zoom &Views", 20349, 5507);
    views->OnClick = nullptr;
    AddItem(*views, "ZoomViewsSave", "&Save...", 20350, 5507);
    AddItem(*views, "ZoomViewsEdit", "&Edit...", 20351, 5507)->Tag = 666;
    AddLine(*view, "ViewN2");
    AddItem(*view, "FloatingWindow", "&Floating Window", 20356, 5508);
    AddItem(*view, "Slave", "&Magnifier", 20357, 0)->Visible = false;
    AddLine(*view, "ViewN3");
    AddItem(*view, "Layers", "&Layers...", 20352, 5511);
    AddItem(*view, "Image", "I&mage", 20353, 5512);
    AddItem(*view, "Surface", "S&urface", 20358, 5509);
    AddItem(*view, "GridLines", "&Grid lines...", 23155, 27);
    AddLine(*view, "ViewN4");
    AddItem(*view, "Toolbars", "Tool&bars...", 20354, 5513);
    AddLine(*view, "ViewN5");
    AddItem(*view, "Refresh", "Re&fresh", 20355, 5514, "F5");
    AddLine(*view, "ViewN6");
    AddItem(*view, "Properties", "Propert&ies", 20342, 5515, "Alt+Enter");

    TMenuItem* road = AddItem(bar, "RoadMenu", "&Road", 0, 3515);
    road->OnClick = nullptr;
    AddItem(*road, "Horizontal", "&Horizontal...", 20369, 3523);
    AddItem(*road, "Vertical", "&Vertical...", 20372, 530);
    AddItem(*road, "Templates", "&Templates...", 20370, 3532);
    AddItem(*road, "Superelevation", "&Superelevation...", 20371, 3533);
    AddLine(*road, "RoadN1");
    AddItem(*road, "Sections", "Se&ctions...", 20373, 3535);
    AddItem(*road, "ComputeSections", "&Compute Sections", 20374, 0);
    AddItem(*road, "EditSections", "&Edit Sections", 20375, 0);
    AddItem(*road, "DisplayLinework", "Display &Linework", 20376, 42);
    // Hint number 0 loads no text, so the hint is set here directly.
    AddItem(*road, "DisplayRoadSurface", "Display Road Sur&face", 0, 0)->Hint =
        "Convert the road to a tin model and display";
    AddLine(*road, "ReportsDivider");
    TMenuItem* reports = AddItem(*road, "Reports", "&Reports", 20365, 3504);
    reports->OnClick = nullptr;
    AddItem(*reports, "ReportsRoad", "&Road", 20366, 3505);
    AddItem(*reports, "ReportsStakeout", "&Stakeout", 20368, 3506);
    AddItem(*reports, "ReportsVolumes", "&Volumes", 20367, 3507);
    TMenuItem* reports2 = AddItem(*road, "Reports2", "R&eports", 20377, 0);
    reports2->OnClick = nullptr;
    reports2->Tag = 666;
    AddItem(*reports2, "Setout", "&Setout", 20378, 0);
    AddItem(*reports2, "Volume", "&Volume", 20379, 0);
    AddItem(*reports2, "Quantity", "&Quantity", 20380, 0);
    AddLine(*road, "RoadN3");
    AddItem(*road, "RoadOptions", "&Options...", 20381, 3538);

    TMenuItem* util = AddItem(bar, "UtilitiesMenu", "&Utilities", 0, 5007);
    util->OnClick = nullptr;
    AddItem(*util, "TemplateEditor", "&Template Editor...", 20383, 29);
    TMenuItem* window = AddItem(bar, "WindowMenu", "&Window", 0, 6013);
    window->OnClick = nullptr;
    AddItem(*window, "NewWindow", "&New Window", 20385, 6008);
    AddItem(*window, "Cascade", "&Cascade", 20386, 6009);
    AddItem(*window, "Tile", "&Tile", 20387, 6010);
    AddItem(*window, "ArrangeIcons", "&Arrange Icons", 20388, 6011);
    TMenuItem* help = AddItem(bar, "HelpMenu", "&Help", 0, 2004);
    help->OnClick = nullptr;
    AddItem(*help, "HelpTopics", "&Help Topics", 20389, 2001);
    AddLine(*help, "HelpN1");
    AddItem(*help, "TipOfTheDay", "&Tip of the day...", 20390, 2002);
    AddLine(*help, "HelpN2");
    AddItem(*help, "About", "&About...", 20391, 2003);

    // The bar for the time without a project. Its items repeat those of the project bar under
    // names of their own with "NP" in front, and CommandOf leads both to the same command.
    NoProjectMenu = new TMainMenu(this);
    NoProjectMenu->SetName("NoProjectMenu");
    TMenuItem& nbar = NoProjectMenu->Items();
    TMenuItem* nfile = AddItem(nbar, "NPFileMenu", "&File", 0, 1522);
    nfile->OnClick = nullptr;
    AddItem(*nfile, "NPNewProject", "&New Project...", 20329, 1522, "Ctrl+N");
    AddItem(*nfile, "NPOpenProject", "&Open Project...", 20330, 1522, "Ctrl+O");
    AddItem(*nfile, "NPCloseProject", "&Close Project", 20331, 1522)->Enabled = false;
    AddItem(*nfile, "NPDeleteProject", "&Delete Project...", 20332, 1522);
    AddLine(*nfile, "NPN1");
    AddItem(*nfile, "NPImport", "&Import...", 20333, 1506)->Enabled = false;
    AddItem(*nfile, "NPExport", "E&xport...", 20334, 1512)->Enabled = false;
    AddLine(*nfile, "NPN2");
    TMenuItem* stats = AddItem(*nfile, "NPStatistics", "S&tatistics...", 20335, 1515);
    stats->Enabled = false;
    stats->Visible = false;
    AddItem(*nfile, "NPOptions", "Op&tions...", 20336, 1545);
    AddLine(*nfile, "NPFileMarker")->Tag = 666;
    AddItem(*nfile, "NPExit", "E&xit", 20337, 1521);
    TMenuItem* nutil = AddItem(nbar, "NPUtilitiesMenu", "&Utilities", 0, 5007);
    nutil->OnClick = nullptr;
    AddItem(*nutil, "NPTemplates", "&Templates...", 20383, 29);
    TMenuItem* nhelp = AddItem(nbar, "NPHelpMenu", "&Help", 0, 2004);
    nhelp->OnClick = nullptr;
    AddItem(*nhelp, "NPHelpTopics", "&Help Topics", 20389, 2001);
    AddItem(*nhelp, "NPTipOfTheDay", "&Tip of the Day...", 20390, 2002);
    AddItem(*nhelp, "NPAbout", "&About...", 20391, 2003);

    ZoomViewsPopup = new TPopupMenu(this);
    ZoomViewsPopup->SetName("ZoomViewsPopup");
    AddItem(ZoomViewsPopup->Items(), "PopupSave", "&Save...", 20350, 5507);
    AddItem(ZoomViewsPopup->Items(), "PopupEdit", "&Edit...", 20351, 5507)->Tag = 666;
    // No project is open yet when the form is built; UpdateMainFormState exchanges the bar when
    // one is.
    SetMenu(NoProjectMenu);
}

// The mirrored name is both the command run on a click and the item whose hint is copied. Names
// such as "PanTool" have no item, so their callers set the hint afterwards. The width allows 7 for
// each letter and 8 beside: "New" gives 29.
TToolbarButton97* TPellamMainForm::AddButton(TToolbar97* bar, const std::string& name, const std::string& mirrors,
                                             const std::string& caption, int group)
{
    auto* b = new TToolbarButton97(this);
    b->SetName(name);
    b->SetParent(bar);
    b->SetCaption(caption);
    b->DisplayMode = dmTextOnly;
    b->SetBounds(0, 0, 8 + 7 * static_cast<int>(caption.size()), 22);
    b->GroupIndex = group;
    if (TMenuItem* item = Item(mirrors))
        b->SetHint(item->Hint);
    buttons_.push_back(b);
    buttonByName_[name] = b;
    mirrors_[b] = mirrors;
    const std::string command = mirrors;
    b->OnClick = [this, command](TObject*) { RunCommand(command); };
    return b;
}

TToolbarSep97* TPellamMainForm::AddSep(TToolbar97* bar, const std::string& name)
{
    auto* s = new TToolbarSep97(this);
    s->SetName(name);
    s->SetParent(bar);
    s->SetBounds(0, 0, 6, 22);
    sepByName_[name] = s;
    return s;
}

// Needs the finished menus, because several hints are read through Item() without a null test, and
// the docks before the bars, because a bar is docked to TopDock as it is made.
void TPellamMainForm::BuildToolbars()
{
    auto dock = [this](const char* name, TDockPosition pos, TAlign align) {
        auto* d = new TDock97(this);
        d->SetName(name);
        d->Position = pos;
        d->SetParent(this);
        d->SetAlign(align);
        return d;
    };
    TopDock = dock("TopDock", dpTop, alTop);
    BottomDock = dock("BottomDock", dpBottom, alBottom);
    LeftDock = dock("LeftDock", dpLeft, alLeft);
    RightDock = dock("RightDock", dpRight, alRight);
    auto bar = [this](const char* name, int caption, int row) {
        auto* t = new TToolbar97(this);
        t->SetName(name);
        t->SetCaption(LoadLangString(static_cast<unsigned>(caption)));
        t->SetDockedTo(TopDock);
        t->DockRow = row;
        t->DockPos = 0;
        t->SetHeight(26);
        return t;
    };
    StandardToolbar = bar("StandardToolbar", 23251, 0);
    AddButton(StandardToolbar, "NewProjectBtn", "NewProject", "New");
    AddButton(StandardToolbar, "OpenProjectBtn", "OpenProject", "Open");
    AddSep(StandardToolbar, "ProjectSep");
    AddButton(StandardToolbar, "ImportBtn", "Import", "Import");
    AddButton(StandardToolbar, "ExportBtn", "Export", "Export");
    AddSep(StandardToolbar, "EditSep");
    AddButton(StandardToolbar, "CutBtn", "Cut", "Cut");
    AddButton(StandardToolbar, "CopyBtn", "Copy", "Copy");
    AddButton(StandardToolbar, "PasteBtn", "Paste", "Paste");
    AddButton(StandardToolbar, "UndoBtn", "Undo", "Undo");
    AddSep(StandardToolbar, "PropertySep");
    AddButton(StandardToolbar, "PropertyEditorBtn", "Properties", "Properties");
    AddSep(StandardToolbar, "CalculatorSep");
    AddButton(StandardToolbar, "CalculatorBtn", "Calculator", "Calculator");

    ViewToolbar = bar("ViewToolbar", 23252, 0);
    AddButton(ViewToolbar, "SelectBtn", "Select", "Select", 1)->SetHint(LoadLangString(20392));
    AddButton(ViewToolbar, "PanBtn", "PanTool", "Pan", 1)->SetHint(Item("Pan")->Hint);
    AddButton(ViewToolbar, "ZoomInBtn", "ZoomInTool", "Zoom In", 1)->SetHint(Item("ZoomIn")->Hint);
    AddButton(ViewToolbar, "ZoomOutBtn", "ZoomOutTool", "Zoom Out", 1)->SetHint(Item("ZoomOut")->Hint);
    // Select is down from the start, matching view tool 0.
    Button("SelectBtn")->SetDown(true);
    AddButton(ViewToolbar, "ZoomExtentsBtn", "ZoomExtents", "Extents");
    AddButton(ViewToolbar, "ZoomPreviousBtn", "ZoomPrevious", "Previous");
    TToolbarButton97* views = AddButton(ViewToolbar, "ZoomViewsBtn", "ZoomViews", "Views");
    views->DropdownMenu = ZoomViewsPopup;
    views->SetHint(Item("ZoomViews")->Hint);
    AddButton(ViewToolbar, "LayersBtn", "Layers", "Layers");
    AddButton(ViewToolbar, "FloatingWindowBtn", "FloatingWindow", "Floating");
    AddButton(ViewToolbar, "MagnifyBtn", "MagnifyGlass", "Magnify", 1)->SetHint(LoadLangString(20393));
    Button("MagnifyBtn")->SetVisible(false);

    MiscToolbar = bar("MiscToolbar", 23253, 1);
    AddButton(MiscToolbar, "ContourBtn", "Contour", "Contour");
    LayoutToolbars();
}

// Places the visible controls side by side and leaves no gap for hidden ones, so it has to run
// again whenever a button is shown or hidden. The first control stands at 4; if it is 29 wide, the
// next stands at 34. Each bar ends 4 beyond its last step, and the docks are arranged after the
// bars have their widths.
void TPellamMainForm::LayoutToolbars()
{
    for (TToolbar97* bar : {StandardToolbar, ViewToolbar, MiscToolbar}) {
        int x = 4;
        for (TControl* c : bar->Controls()) {
            if (!c->Visible())
                continue;
            c->SetBounds(x, 2, c->Width(), 22);
            x += c->Width() + 1;
        }
        bar->SetWidth(x + 4);
    }
    for (TDock97* d : {TopDock, BottomDock, LeftDock, RightDock})
        d->ArrangeToolbars();
}

// Null for an unknown name. Many callers in this file use the answer directly, so a name they ask
// for must remain in BuildMenus.
TMenuItem* TPellamMainForm::Item(const std::string& name) const
{
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

TToolbarButton97* TPellamMainForm::Button(const std::string& name) const
{
    auto it = buttonByName_.find(name);
    return it == buttonByName_.end() ? nullptr : it->second;
}

TToolbarSep97* TPellamMainForm::Separator(const std::string& name) const
{
    auto it = sepByName_.find(name);
    return it == sepByName_.end() ? nullptr : it->second;
}

std::string TPellamMainForm::DefaultStatusText() const { return LoadLangString(55452); }

// Connects the form to the rest of the program, then brings it to its first state. The hooks and
// entries are filled before the first UpdateMainFormState, and the items hidden for automation or
// skin mode are settled before the bars are laid out.
void TPellamMainForm::FormCreate()
{
    HelpFile = "Vesqor.hlp";
    TPellamHooks& h = PellamState().Hooks;
    h.UpdateMainFormState = [this](int s) { UpdateMainFormState(s); };
    h.ProjectStateChanged = [this] { ProjectStateChanged(); };
    h.StatusText = [this](const std::string& t) { StatusBar->SetPanelText(0, t.empty() ? DefaultStatusText() : t); };
    h.StatusTextN = [this](int panel, const std::string& t) {
        // Other panels have fixed uses, so a text for them is dropped. The width follows the text:
        // 10 characters give 79. It is written only when it differs.
        if (panel != 2 && panel != 3)
            return;
        StatusBar->SetPanelText(panel, t);
        const int w = static_cast<int>(t.size()) * 7 + 9;
        if (StatusBar->Panels[static_cast<std::size_t>(panel)].Width != w)
            StatusBar->Panels[static_cast<std::size_t>(panel)].Width = w;
    };
    h.Progress = [this](int p) { ShowProgress(p); };
    h.ToolReset = [this] { ApplyTool(0, "SelectBtn"); };
    h.ViewToolsUpdate = [this] { UpdateViewTools(); };
    h.FloatingWindowClosed = [this] {
        if (TToolbarButton97* b = Button("FloatingWindowBtn"))
            b->SetDown(false);
        if (TMenuItem* i = Item("FloatingWindow"))
            i->Checked = false;
    };
    h.RoadListChanged = [this] { RebuildRoadItems(); };
    h.RoadSaved = [this] {
        if (TProject* p = CurrentProject(); p && VesqorSeams().RoadInfoName)
            p->AddRecentRoad(VesqorSeams().RoadInfoName(GetCurrentRoadNumberForShell()));
        RebuildRoadItems();
        UpdateMainFormState(0);
    };
    // The layer indicator follows the current display window's model, and a model whose layers
    // were shown or hidden.
    h.LayerIndicatorCurrent = [this] {
        // A change of display window redraws the indicator in any case; the hook below, for a
        // model's layers, redraws only if the picture would differ.
        layerModel_ = VesqorSeams().CurrentDisplayModel ? VesqorSeams().CurrentDisplayModel() : nullptr;
        DrawLayerIndicator(true);
    };
    h.LayerIndicatorModel = [this](const void* model) {
        layerModel_ = model;
        DrawLayerIndicator(false);
    };
    DrawLayerIndicator(true);
    // A road saved with its road values heads the recent roads.
    RoadDataSeams().RValWritten = [] {
        if (PellamState().Hooks.RoadSaved)
            PellamState().Hooks.RoadSaved();
    };
    h.RoadChangesDiscarded = [] {
        if (VesqorSeams().ClearRoadSurface)
            VesqorSeams().ClearRoadSurface();
    };
    h.LastDisplayWindowClosed = [this] {
        // Never under an open editor: the project stays open while a semi-modal form is shown.
        if (CurrentProject() && TSemiModality::Instance().Forms().empty())
            RunCommand("CloseProject");
    };
    // While any semi-modal editor is open the display windows cannot be closed: the display
    // manager's close lock is taken before the first one shows and released when the last closes.
    VesqorSeams().BeforeSemiModalShow = [] {
        if (TSemiModality::Instance().Forms().empty() && VesqorSeams().DisplayCloseLock)
            VesqorSeams().DisplayCloseLock(true);
    };
    VesqorSeams().AfterSemiModalClose = [] {
        if (TSemiModality::Instance().Forms().size() == 1 && VesqorSeams().DisplayCloseLock)
            VesqorSeams().DisplayCloseLock(false);
    };
    PellamState().RoadOpen = false;
    VesqorSeams().SelectTool = [this] { ApplyTool(0, "SelectBtn"); };
    VesqorSeams().SemiModalStateChanged = [this](int s) { UpdateMainFormState(s); };
    // A missing setting reads as 0, so the first run opens maximised; the mark written next leaves
    // later runs at the normal size.
    if (ReadUserSettingInt("FirstTimeRun", 0) == 0)
        SetWindowState(wsMaximized);
    // The program starts also when the mark cannot be written (the error is shown).
    WriteSettingsReported([] { WriteUserSettingInt("FirstTimeRun", 1); });
    UpdateMainFormState(1);
    RebuildRecentProjects();
    ShowProgress(-1);
    StatusBar->SetPanelText(0, DefaultStatusText());
    const TPellamState& st = PellamState();
    // A program started by automation gets its project from the caller, so the project commands
    // are hidden in both menus and on the bar. Skin mode hides just making and deleting. The two
    // cases exclude each other, with automation taking precedence.
    if (st.StartedByAutomation) {
        for (const char* n : {"NewProject", "OpenProject", "CloseProject", "DeleteProject", "ImportDivider", "Options",
                              "NPNewProject", "NPOpenProject", "NPCloseProject", "NPDeleteProject", "NPOptions",
                              "ProjectsDivider"})
            Item(n)->Visible = false;
        Button("NewProjectBtn")->SetVisible(false);
        Button("OpenProjectBtn")->SetVisible(false);
        Separator("ProjectSep")->SetVisible(false);
    } else if (st.SkinMode) {
        for (const char* n : {"NewProject", "DeleteProject", "NPNewProject", "NPDeleteProject"})
            Item(n)->Visible = false;
        Button("NewProjectBtn")->SetVisible(false);
    }
    // The bars follow each other in their rows from the start (a saved layout is read on show).
    for (TToolbar97* bar : {StandardToolbar, ViewToolbar, MiscToolbar})
        bar->DockPos = 0;
    // Buttons hidden just above would leave holes in the earlier layout.
    LayoutToolbars();
    Application()->OnHint = [this](TObject*) {
        std::string hint = Application()->Hint();
        // For "Open|Opens a project" the bar shows "Opens a project"; a hint without the mark is
        // shown whole, and an empty one brings the default text back.
        const std::size_t bar = hint.find('|');
        if (bar != std::string::npos)
            hint = hint.substr(bar + 1);
        StatusBar->SetPanelText(0, hint.empty() ? DefaultStatusText() : hint);
    };
    Application()->OnHelp = [this](unsigned short command, long data, bool& callHelp) {
        return Help(command, data, callHelp);
    };
}

void TPellamMainForm::DoShow()
{
    TPellamMDIParentForm::DoShow();
}

// The saved layout is read at this point and not in the constructor, so it replaces the starting
// positions set in FormCreate. The tip timer starts here too.
void TPellamMainForm::FormShow(TObject*)
{
    LoadToolbarLayout();
    RegisterToolbar(StandardToolbar);
    RegisterToolbar(ViewToolbar);
    TipTimer->SetEnabled(true);
}

// Must name the same key as SaveToolbarLayout, or the saved positions would not be found.
void TPellamMainForm::LoadToolbarLayout()
{
    RegLoadToolbarPositions(*this, std::string(VesqorProductKey) + "\\Toolbars");
}

void TPellamMainForm::SaveToolbarLayout()
{
    RegSaveToolbarPositions(*this, std::string(VesqorProductKey) + "\\Toolbars");
}

// Tries to close the project, with its questions, before letting the program end. If a project is
// still open after that, the close is called off with caNone and CloseByCommand is taken back. The
// toolbar layout is saved first, so it is kept even when the close is refused.
void TPellamMainForm::FormClose(TObject*, TCloseAction& action)
{
    SaveToolbarLayout();
    if (TProject* p = CurrentProject()) {
        p->CloseByCommand = true;
        CloseProjectCommand();
        if (TProject* still = CurrentProject()) {
            still->CloseByCommand = false;
            action = caNone;
            return;
        }
    }
    // With the count at zero, objects released later neither count down nor call the release
    // handler.
    if (PellamState().StartedByAutomation && PellamState().LiveAutomationObjects > 0)
        PellamState().LiveAutomationObjects = 0;
    Application()->Terminate();
}

void TPellamMainForm::TipTimerTick()
{
    // Not shown yet: the timer stays on and looks again at its next tick. Once the window is
    // visible it is switched off, so the tip comes a single time.
    if (!Visible())
        return;
    TipTimer->SetEnabled(false);
    if (PellamState().StartedByAutomation)
        return;
    auto it = VesqorSeams().Commands.find("TipAtStart");
    if (it != VesqorSeams().Commands.end() && it->second)
        it->second();
}

// Commands 2 and 13 are answered false with callHelp as it was. For the others callHelp is
// cleared, a context of 0 becomes 1, and ShowHelp is preferred; the "HelpContext" command is the
// fallback and gets no context.
bool TPellamMainForm::Help(unsigned short command, long data, bool& callHelp)
{
    if (command == 2 || command == 13)
        return false;
    callHelp = false;
    const long context = data == 0 ? 1 : data;
    if (VesqorSeams().ShowHelp) {
        VesqorSeams().ShowHelp(context);
        return true;
    }
    auto it = VesqorSeams().Commands.find("HelpContext");
    if (it == VesqorSeams().Commands.end() || !it->second)
        return false;
    it->second();
    return true;
}

// A negative percent hides the panel and forgets the last value. Otherwise steps of less than 6
// are skipped to spare redrawing, except 0 and 100, so the start and the end are always drawn.
void TPellamMainForm::ShowProgress(int percent)
{
    if (percent < 0) {
        StatusBar->Panels[1].Width = 0;
        progress_ = -1;
        StatusBar->SetPanelText(1, "");
        return;
    }
    if (percent != 0 && percent != 100 && progress_ >= 0 && std::abs(percent - progress_) < 6)
        return;
    if (StatusBar->Panels[1].Width == 0)
        StatusBar->Panels[1].Width = 170;
    progress_ = percent;
    // The bar has 16 places: 0 gives none, 50 gives 51 * 16 / 100 = 8 and 100 gives 16. The clamp
    // on the next line holds values outside 0 to 100 within the bar.
    const int blocks = (percent + 1) * 16 / 100;
    StatusBar->SetPanelText(1, std::string(static_cast<std::size_t>(std::max(0, std::min(blocks, 16))), '#'));
}

// Tells whether a command has something to act on now: an entry that is set, an open child window
// or a focused edit. Commands not named here count as available, among them toolbar names such as
// "PanTool"; the state rules alone govern those.
bool TPellamMainForm::CommandAvailable(const std::string& command) const
{
    if (In(kNoActionCommands, command))
        return false;
    if (In(kSeamCommands, command))
        return SeamSet(command);
    if (command == "ZoomViewsSave")
        return static_cast<bool>(VesqorSeams().CurrentDisplayView);
    if (command == "FloatingWindow")
        return static_cast<bool>(VesqorSeams().ShowFloatingWindow);
    if (command == "Properties")
        return static_cast<bool>(VesqorSeams().ShowPropertyEditor);
    if (command == "Cascade" || command == "Tile" || command == "ArrangeIcons")
        return MDIChildCount() > 0;
    if (command == "Undo" || command == "Cut" || command == "Copy" || command == "Paste")
        return dynamic_cast<TCustomEdit*>(Screen()->ActiveControl()) != nullptr;
    return true;
}

// Only ever disables, so it must follow the rules that enable. Heads with items below them and
// lines are passed over.
void TPellamMainForm::GreyMissingCommands()
{
    for (TMenuItem* i : items_)
        if (i->Count() == 0 && !i->IsLine() && !CommandAvailable(CommandOf(i->Name())))
            i->Enabled = false;
    for (TToolbarButton97* b : buttons_)
        if (!CommandAvailable(mirrors_[b]))
            b->SetEnabled(false);
}

// Decides afresh what can be used. State 0 repeats the last state, 1 is no project, 2 a project at
// rest, 8 the horizontal editor and 13 a road display being built. Rules run from broad to narrow
// and later ones override earlier ones, so their order is part of the result. Alignment is held
// off from here to the end, and an early return has to release it itself.
void TPellamMainForm::UpdateMainFormState(int state)
{
    TPellamState& st = PellamState();
    DisableAlign();
    // A running review overrides whatever state the caller passed.
    if (st.CrossSectionReviewRunning)
        state = 11;
    if (state == 0)
        state = st.LastMainFormState;
    const bool project = CurrentProject() != nullptr;
    const bool semiShown = !TSemiModality::Instance().Forms().empty();
    // Every item starts enabled; the rules below and the commands' availability decide.
    for (TMenuItem* i : items_)
        i->Enabled = true;
    // States 5 to 7 are kept even without a project. Any other state falls back to 1 when none is
    // open, so a repeat with 0 after a close also lands there.
    if (state >= 5 && state <= 7) {
        Button("NewProjectBtn")->SetEnabled(false);
        Button("OpenProjectBtn")->SetEnabled(false);
    } else {
        if (!project)
            state = 1;
        if (state == 1) {
            SetMenu(NoProjectMenu);
            for (TToolbarButton97* b : buttons_)
                b->SetEnabled(false);
            Button("NewProjectBtn")->SetEnabled(true);
            Button("OpenProjectBtn")->SetEnabled(true);
            Button("ContourBtn")->SetEnabled(false);
            Item("Image")->Checked = false;
            Item("Surface")->Checked = false;
            Item("GridLines")->Checked = false;
        } else if (state == 2) {
            SetMenu(ProjectMenu);
            for (TToolbarButton97* b : buttons_)
                b->SetEnabled(true);
            Button("ContourBtn")->SetEnabled(true);
            Item("Surface")->Checked = st.PlanShowsSurface;
        }
    }
    // True with no project or with one at rest; an editor or a build in progress clears it.
    systemClose_ = state == 1 || state == 2;
    if (state == 2 && st.UnitsRefreshPending && project) {
        // The mark is cleared before the loading, so an update caused by it does not load again.
        // When the units cannot be loaded the program exits; alignment and the last state are
        // settled first because the return skips the end of the method.
        st.UnitsRefreshPending = false;
        if (!LoadUnitsConfiguration(CurrentProject()->ProjectDir)) {
            EnableAlign();
            st.LastMainFormState = state;
            ExitCommand();
            return;
        }
        if (VesqorSeams().FreeFormatDirectives)
            VesqorSeams().FreeFormatDirectives();
    }
    // States 5 and 6 can be entered without a project. The view buttons, switched off by state 1,
    // are then given back, but not the floating window.
    if (!project && (state == 5 || state == 6)) {
        for (const char* n : {"SelectBtn", "PanBtn", "ZoomInBtn", "ZoomOutBtn", "ZoomExtentsBtn", "ZoomPreviousBtn",
                              "LayersBtn", "PropertyEditorBtn"})
            Button(n)->SetEnabled(true);
        Button("FloatingWindowBtn")->SetEnabled(false);
    }
    Item("PanTo")->Enabled = !st.PanToFormOpen;
    Item("Layers")->Enabled = !st.LayersFormOpen;
    // Narrows what the button already has and does not switch it on; after the layers form closes,
    // the return to state 2 does that.
    Button("LayersBtn")->SetEnabled(Button("LayersBtn")->Enabled() && !st.LayersFormOpen);
    Item("TemplateEditor")->Enabled = state == 1 || state == 2;
    Item("NPTemplates")->Enabled = state == 1 || state == 2;

    const bool skin = st.SkinMode;
    // Skin mode shows Sections in place of the items hidden by the next loop.
    Item("Sections")->Visible = skin;
    for (const char* n : {"ComputeSections", "EditSections", "ReportsDivider", "Reports2"})
        Item(n)->Visible = !skin;
    MiscToolbar->SetVisible(!skin && MiscToolbar->Visible());
    Button("ContourBtn")->SetVisible(!skin);
    if (skin && Separator("CalculatorSep")->Visible()) {
        Separator("CalculatorSep")->SetVisible(false);
        Button("CalculatorBtn")->SetVisible(false);
    }

    const bool idle = state == 2;
    const bool road = st.RoadOpen;
    // The open road's sections: ready when its template changes name templates of the library;
    // the volumes also need its first natural surface defined.
    TVesqorSeams& seams = VesqorSeams();
    // Worked out anew when the entry is set; without it the stored value stands. A closed road
    // gives false without asking the entry.
    if (seams.RoadHasSections)
        st.SectionsReady = road && seams.RoadHasSections();
    if (seams.FirstNatSurfaceDefined)
        st.FirstNatSurfaceDefined = road && seams.FirstNatSurfaceDefined();
    // The whole Road menu first follows the idle state; the loops below then ask for an open road,
    // and the section commands for ready sections as well.
    for (int i = 0; i < Item("RoadMenu")->Count(); ++i)
        Item("RoadMenu")->Items(i)->Enabled = idle;
    for (const char* n : {"Horizontal", "Templates", "Superelevation", "Vertical", "ComputeSections", "EditSections",
                          "Reports2"})
        Item(n)->Enabled = idle && road;
    for (const char* n : {"Sections", "DisplayLinework", "DisplayRoadSurface"})
        Item(n)->Enabled = idle && road && st.SectionsReady;
    Item("NewWindow")->Enabled = idle;

    TMenuItem* file = Item("FileMenu");
    for (int i = 0; i < file->Count(); ++i)
        file->Items(i)->Enabled = state != 13 && idle;
    TMenuItem* nfile = Item("NPFileMenu");
    for (int i = 0; i < nfile->Count(); ++i) {
        TMenuItem* it = nfile->Items(i);
        // Items with Tag 1 are usable except in states 5 and 6. The fixed items of this menu have
        // another tag and go off here; those that may be used without a project come back further
        // down.
        it->Enabled = it->Tag == 1 ? !(state == 5 || state == 6) : false;
    }
    // Options stay closed while a road is open.
    Item("Options")->Enabled = Item("Options")->Enabled && !road;
    Item("NewRoad")->Enabled = idle;
    Item("OpenRoad")->Enabled = idle && st.RoadCount > 0;
    Item("DeleteRoad")->Enabled = idle && st.RoadCount > 0;
    // Saving is not tied to the idle state, so a road can be saved with its editor open; only the
    // build state 13 bars it.
    Item("SaveRoad")->Enabled = road && state != 13;
    // A road that has never been saved must first go through Save Road.
    Item("SaveRoadAs")->Enabled = road && !st.RoadNotYetSaved && state != 13;
    for (const char* n : {"CloseRoad", "Reports", "RenameRoad", "RoadOptions"})
        Item(n)->Enabled = road && idle;
    // Volumes ask for the first natural surface in addition to ready sections.
    Item("ReportsVolumes")->Enabled = road && st.FirstNatSurfaceDefined && st.SectionsReady;
    Item("ReportsStakeout")->Enabled = skin && road && st.SectionsReady;
    Button("CalculatorBtn")->SetEnabled(road);
    for (const char* n : {"NPNewProject", "NPOpenProject", "NPDeleteProject", "NPOptions", "NPExit"})
        Item(n)->Enabled = state == 1;

    if (state != 5 && state != 6) {
        // Opening, closing and leaving need state 1 or 2 with no semi-modal form shown. With a
        // project open just the items of the project's File menu are set here; without one, the
        // named items of both menus are.
        const bool free = (state == 1 || state == 2) && !semiShown;
        for (const char* n : {"Exit", "NewProject", "OpenProject", "CloseProject", "DeleteProject", "NPExit",
                              "NPNewProject", "NPOpenProject", "NPDeleteProject"})
            if (Item(n)->Parent() == (project ? file : nfile) || !project)
                Item(n)->Enabled = Item(n)->Enabled || free ? free : false;
        Button("NewProjectBtn")->SetEnabled(free);
        Button("OpenProjectBtn")->SetEnabled(free);
        Item("Statistics")->Enabled = !semiShown && state != 13;
    }
    if (!st.StartedByAutomation && !semiShown && project && state != 13) {
        // The items after the marker were switched off with the File menu unless the state was
        // idle. Up to nine with Tag 1 are given back, and the first item with another tag ends the
        // run.
        TMenuItem* marker = FindMarkerItem(*file);
        for (int i = file->IndexOf(marker) + 1, n = 0; marker && i < file->Count() && n < 9; ++i) {
            if (file->Items(i)->Tag != 1)
                break;
            file->Items(i)->Enabled = true;
            ++n;
        }
    }
    Button("ImportBtn")->SetEnabled(idle);
    Item("Import")->Enabled = idle;
    Button("ExportBtn")->SetEnabled(idle && road);
    Item("Export")->Enabled = idle && road;
    Item("Image")->Checked = st.PlanShowsImage;
    const bool floating = VesqorSeams().FloatingWindowVisible && VesqorSeams().FloatingWindowVisible();
    Button("FloatingWindowBtn")->SetDown(floating);
    Item("FloatingWindow")->Checked = floating;
    // Saving stops at MaxViews and editing needs at least one view. The popup's two items are not
    // limited here, which is why RunCommand tests the number again before saving.
    Item("ZoomViewsSave")->Enabled = ProjectViewCount() < MaxViews;
    Item("ZoomViewsEdit")->Enabled = ProjectViewCount() > 0;
    UpdateViewTools();
    // Comes after the rules above, so that none of them can leave a command enabled that has
    // nothing to run.
    GreyMissingCommands();
    // Stores the state arrived at, not the one passed in, for the next call with 0.
    st.LastMainFormState = state;
    LayoutToolbars();
    EnableAlign();
    if (OnMenusChanged)
        OnMenusChanged(this);
}

// The saved views need a display view and a project. The button is only narrowed, as it may be off
// for another reason, while the item was enabled anew. If the magnifier is the current tool but
// its command has no entry, Select takes over.
void TPellamMainForm::UpdateViewTools()
{
    const bool plan = static_cast<bool>(VesqorSeams().CurrentDisplayView);
    const bool on = plan && CurrentProject();
    Button("ZoomViewsBtn")->SetEnabled(Button("ZoomViewsBtn")->Enabled() && on);
    Item("ZoomViews")->Enabled = on;
    if (PellamState().ViewTool == 4 && !SeamSet("MagnifyGlass"))
        ApplyTool(0, "SelectBtn");
}

// Both File menus carry the recent projects, so both are rebuilt whichever bar is showing.
void TPellamMainForm::RebuildRecentProjects()
{
    for (const char* menu : {"FileMenu", "NPFileMenu"})
        InsertRecentProjects(*Item(menu), [this](const std::string& path) { OpenRecentProject(path); });
}

// Puts the project's recent roads into the Road menu or, under automation, into the File menu.
// Without a project the list is empty. In the normal case the recent projects are rebuilt as well.
void TPellamMainForm::RebuildRoadItems()
{
    const bool automation = PellamState().StartedByAutomation;
    // A road saved, made, copied, imported or deleted changes the count Open Road goes by.
    if (VesqorSeams().CountRoads)
        PellamState().RoadCount = VesqorSeams().CountRoads();
    TMenuItem* road = Item("RoadMenu");
    TMenuItem* file = Item("FileMenu");
    // Roads go to one menu only, and items inserted earlier are removed from that menu before the
    // new ones are added.
    TMenuItem* target = automation ? file : road;
    TMenuItem* other = automation ? road : file;
    if (!automation)
        RemoveInsertedItems(*road);
    (void)other;
    if (automation)
        RemoveInsertedItems(*file);
    const std::vector<std::string> roads = CurrentProject() ? CurrentProject()->Roads : std::vector<std::string>();
    // A recent road opened from the menu brings the road's commands in as Open Road does.
    InsertRoadItems(*target, roads, automation, [this](const std::string& name) {
        // OpenRecentRoad is preferred because it is given the name. The fallback command has no
        // argument, and RoadOpen is set for it before it runs. With neither set, the click does
        // nothing.
        if (VesqorSeams().OpenRecentRoad) {
            VesqorSeams().OpenRecentRoad(name);
            UpdateMainFormState(0);
            return;
        }
        auto it = VesqorSeams().Commands.find("OpenRoadByName");
        if (it != VesqorSeams().Commands.end() && it->second) {
            PellamState().RoadOpen = true;
            it->second();
            UpdateMainFormState(0);
        }
    });
    if (!automation)
        RebuildRecentProjects();
}

void TPellamMainForm::RebuildViewItems()
{
    const TViewList views = CurrentProject() ? CurrentProject()->Views : TViewList();
    // The menu item knows just an index, and the project or its views may have changed since the
    // menu was built, so the index is checked at the click and the view read from the current
    // project.
    auto choose = [](int index) {
        TProject* p = CurrentProject();
        if (!p || index < 0 || index >= static_cast<int>(p->Views.size()) || !VesqorSeams().ShowSavedView)
            return;
        const TView& v = p->Views[static_cast<std::size_t>(index)];
        VesqorSeams().ShowSavedView(v.OriginX, v.OriginY, v.LimitX, v.LimitY);
    };
    InsertViewItems(*Item("ZoomViews"), views, choose);
    InsertViewItems(ZoomViewsPopup->Items(), views, choose);
}

// Called after a project has opened or closed; either way no road is open. An opened project gets
// the Select tool, the idle state and fresh lists.
void TPellamMainForm::ProjectStateChanged()
{
    PellamState().RoadOpen = false;
    if (CurrentProject()) {
        ApplyTool(0, "SelectBtn");
        UpdateMainFormState(2);
        RebuildRecentProjects();
        RebuildRoadItems();
        RebuildViewItems();
        // The update above has already told the listener once, but the recent projects, roads and
        // views were put in after that.
        if (OnMenusChanged)
            OnMenusChanged(this);
    } else if (Menu() != NoProjectMenu) {
        // Posted and not done at once, so the bar changes after the code now closing the project
        // has returned. WndProc handles the message.
        PostMessage(Handle(), WM_PELLAM_NOPROJECT, 0, 0);
    }
}

// layerState_ remembers the picture last drawn. With always false an unchanged picture is not set
// again. No model, or no entry to ask, counts as no hidden layers.
void TPellamMainForm::DrawLayerIndicator(bool always)
{
    // Panel 4: the layers-on picture while the model has a hidden layer that is listed.
    const bool hidden = layerModel_ && VesqorSeams().ModelHasHiddenLayers && VesqorSeams().ModelHasHiddenLayers(layerModel_);
    if (!always && layerState_ == (hidden ? 1 : 0))
        return;
    layerState_ = hidden ? 1 : 0;
    StatusBar->SetPanelPicture(4, hidden ? "LayersOn" : "LayersOff", LoadLangString(20399));
}

void TPellamMainForm::WindowStateChanged()
{
    TPellamMDIParentForm::WindowStateChanged();
    TVesqorSeams& s = VesqorSeams();
    if (WindowState() == wsMinimized) {
        wasMinimised_ = true;
        // Whether the two windows are visible is noted before they are hidden, since the entries
        // would answer false afterwards.
        floatingBeforeMinimise_ = s.FloatingWindowVisible && s.FloatingWindowVisible();
        propertiesBeforeMinimise_ = s.PropertyEditorVisible && s.PropertyEditorVisible();
        if (floatingBeforeMinimise_ && s.ShowFloatingWindow)
            s.ShowFloatingWindow(false);
        if (propertiesBeforeMinimise_ && s.HidePropertyEditor)
            s.HidePropertyEditor();
        return;
    }
    // Restored: the main form and the top semi-modal editor come to the front, and the floating
    // window and the property editor show again when they were visible before.
    if (wasMinimised_) {
        BringToFront();
        if (TSemiModalForm* top = TSemiModality::Instance().Top())
            top->BringToFront();
    }
    wasMinimised_ = false;
    if (floatingBeforeMinimise_ && s.ShowFloatingWindow)
        s.ShowFloatingWindow(true);
    if (propertiesBeforeMinimise_ && s.ShowPropertyEditor)
        s.ShowPropertyEditor();
    // Forgotten once used, so a later change of window state does not bring back a window the user
    // has closed since.
    floatingBeforeMinimise_ = propertiesBeforeMinimise_ = false;
}

// A click with Shift, Ctrl and Alt all held writes a dump of the forms; with any of the three
// missing it is an ordinary click.
void TPellamMainForm::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    TPellamMDIParentForm::MouseDown(button, shift, x, y);
    const unsigned all = ssShift | ssCtrl | ssAlt;
    if ((static_cast<unsigned>(shift) & all) != all)
        return;
    // The dump is named after the program's file; it goes to the program's settings folder.
    std::error_code ec;
    // The error_code form does not throw, so where the link cannot be read the fixed name below is
    // used.
    std::string program = std::filesystem::read_symlink("/proc/self/exe", ec).string();
    if (ec || program.empty())
        program = "vesqor";
    DumpForms(program);
}

// Takes the two messages of the program itself and the registered one; the rest go on to the base
// class.
void TPellamMainForm::WndProc(TMessage& message)
{
    if (message.Msg == WM_PELLAM_NOPROJECT) {
        // Messages already waiting run first, and they may open another project. The form goes to
        // state 1 only if there is still none.
        Application()->ProcessMessages();
        if (!CurrentProject())
            UpdateMainFormState(1);
        return;
    }
    if (message.Msg == WM_PELLAM_SURFACE) {
        RunCommand("Surface");
        return;
    }
    if (message.Msg == PellamTDFMessage()) {
        // The result stays 0 unless an atom name was read and a project is open, so the sender can
        // tell whether the request was taken.
        message.Result = 0;
        char name[256] = {};
        // n is the length without the closing zero, and 0 means that there is no such atom. The
        // name is the text handed to UseExchangeFile.
        const UINT n = GlobalGetAtomName(static_cast<ATOM>(message.WParam), name, sizeof name);
        if (n > 0 && CurrentProject()) {
            if (VesqorSeams().BringMainFormToFront)
                VesqorSeams().BringMainFormToFront();
            if (VesqorSeams().UseExchangeFile)
                VesqorSeams().UseExchangeFile(std::string(name, n));
            UpdateMainFormState(0);
            message.Result = 1;
        }
        return;
    }
    TPellamMDIParentForm::WndProc(message);
}

// Tool 0 is Select, 1 Pan, 2 Zoom Out, 3 Zoom In and 4 the magnifier. ViewTool is stored before
// the "ViewToolChanged" entry runs, so that entry can read the new tool. The other tool buttons
// are raised here, which keeps a single one down also when the tool was not chosen by a click.
void TPellamMainForm::ApplyTool(int tool, const std::string& button)
{
    PellamState().ViewTool = tool;
    if (TToolbarButton97* b = Button(button))
        b->SetDown(true);
    for (const char* n : {"SelectBtn", "PanBtn", "ZoomInBtn", "ZoomOutBtn", "MagnifyBtn"})
        if (n != button)
            Button(n)->SetDown(false);
    auto it = VesqorSeams().Commands.find("ViewToolChanged");
    if (it != VesqorSeams().Commands.end() && it->second)
        it->second();
}

void TPellamMainForm::SetViewTool(int tool)
{
    // Indexed by tool number, with Zoom Out before Zoom In, unlike the order on the toolbar. The
    // index is held between 0 and 4.
    static const char* const names[] = {"SelectBtn", "PanBtn", "ZoomOutBtn", "ZoomInBtn", "MagnifyBtn"};
    ApplyTool(tool, names[std::max(0, std::min(tool, 4))]);
}

void TPellamMainForm::OpenRecentProject(const std::string& path)
{
    const TCursor old = Screen()->Cursor;
    Screen()->Cursor = crHourGlass;
    OpenProject(path);
    // The cursor found at the start is put back, not the default, as a caller may have set one of
    // its own.
    Screen()->Cursor = old;
}

// The menus are brought up to date only after a close that succeeded; a refused one leaves them as
// they are.
void TPellamMainForm::CloseProjectCommand()
{
    if (CloseCurrentProject())
        ProjectStateChanged();
}

// Closes the project first and then the form, whose FormClose finds no project left to ask about.
// If the project stays open, the flag is taken back and the window remains.
void TPellamMainForm::ExitCommand()
{
    if (TProject* p = CurrentProject()) {
        p->CloseByCommand = true;
        CloseProjectCommand();
        if (TProject* still = CurrentProject()) {
            still->CloseByCommand = false;
            return;
        }
    }
    Close();
}

// Unsaved changes are asked about first: Cancel leaves everything as it was, Yes goes through the
// same CloseRoad call as Save Road, and No discards them. The road's drawing is removed next, then
// the flags and the model are reset, and the menus follow last.
void TPellamMainForm::CloseRoadCommand()
{
    TPellamState& st = PellamState();
    bool discarded = false;
    if (st.RoadModified || RoadHasChangesToSave()) {
        const int answer = MessageDlg(FormatLangMessage(LoadLangString(20327), {CurrentRoadNameForShell()}, true),
                                      mtConfirmation, mbYesNoCancel, 0);
        if (answer == mrCancel)
            return;
        if (answer == mrYes) {
            CloseRoad(false, true);
        } else {
            DiscardRoadChanges();
            discarded = true;
            if (st.Hooks.RoadChangesDiscarded)
                st.Hooks.RoadChangesDiscarded();
        }
    }
    // Read before the model is reset below, while the number still belongs to the road being
    // closed. Without a current road there is nothing to remove from the plan.
    const int road = GetCurrentRoadNumberForShell();
    if (road > 0) {
        RemoveRoadPlanEntities(road, false);
        RemoveRoadLabels(road);
        // A discarded road is neither drawn again nor followed by a zoom to the extents.
        if (!discarded && SeamSet("DrawRoad"))
            VesqorSeams().Commands["DrawRoad"]();
    }
    st.RoadOpen = false;
    st.RoadModified = false;
    if (RoadDataSeams().ResetRoadModel)
        RoadDataSeams().ResetRoadModel();
    if (!discarded && SeamSet("ZoomExtents"))
        VesqorSeams().Commands["ZoomExtents"]();
    RebuildRoadItems();
    UpdateMainFormState(0);
}

// Asks until the name is free, and ends without a change when the box is cancelled or the name is
// blank.
void TPellamMainForm::RenameRoadCommand()
{
    TProject* p = CurrentProject();
    if (!p)
        return;
    const std::string old = CurrentRoadNameForShell();
    std::string name = old;
    for (;;) {
        if (!ShowInputBoxLtd(LoadLangString(23157), LoadLangString(23158), name, 0, true, 16) || Trim(name).empty())
            return;
        bool used = false;
        // CompareText ignores case, so "main" collides with another road "MAIN". The road's own
        // old name is left out of the test, which allows changing "Main" to "MAIN".
        if (VesqorSeams().RoadNames)
            for (const std::string& r : VesqorSeams().RoadNames())
                used = used || (CompareText(r, name) == 0 && CompareText(r, old) != 0);
        if (!used)
            break;
        MessageDlg(LoadLangString(20324), mtWarning, mbOK, 0);
    }
    // The old name leaves the recent roads before the new one is added, or both would be listed.
    p->RemoveRecentRoad(old);
    if (RoadDataSeams().SetRoadInfoString)
        RoadDataSeams().SetRoadInfoString(GetCurrentRoadNumberForShell(), name);
    p->AddRecentRoad(name);
    RebuildRoadItems();
    UpdateMainFormState(2);
}

// Notes the control that the Edit commands will work on. A semi-modal form on top has precedence
// over the screen's active control, and a control that is no edit gives no target.
void TPellamMainForm::EditMenuOpening()
{
    editTarget_ = nullptr;
    TWinControl* active = Screen()->ActiveControl();
    if (TSemiModalForm* top = TSemiModality::Instance().Top())
        active = top->ActiveControl();
    if (dynamic_cast<TCustomEdit*>(active))
        editTarget_ = active;
    Item("Undo")->Enabled = editTarget_ != nullptr;
    Item("Undo")->Caption = LoadLangString(editTarget_ ? 21674 : 21758);
}

void TPellamMainForm::EditCommand(UINT message)
{
    // The toolbar buttons do not open the menu, so for them the active control is used. The noted
    // target serves once and is then forgotten, so that a later click does not reach an edit that
    // is gone.
    TWinControl* target = editTarget_ ? editTarget_ : Screen()->ActiveControl();
    editTarget_ = nullptr;
    if (target)
        target->Perform(message, 0, 0);
}

// The single place where menu, popup and toolbar clicks arrive. Commands of the seam list run
// their entry, with the saving, locking and state changes they need around it; the rest are
// handled by the chain below. An unknown name does nothing.
void TPellamMainForm::RunCommand(const std::string& command)
{
    TVesqorSeams& s = VesqorSeams();
    TPellamState& st = PellamState();
    if (In(kSeamCommands, command)) {
        auto it = s.Commands.find(command);
        if (it == s.Commands.end() || !it->second)
            return;
        // A modified road is closed, with its question, before another is made or opened.
        if ((command == "NewRoad" || command == "OpenRoad") && st.RoadOpen && (st.RoadModified || RoadHasChangesToSave())) {
            // False means that the road was not closed, so the new or other road is not opened
            // either.
            if (!CloseRoad(true, false))
                return;
            st.RoadModified = false;
        }
        if (command == "DisplayLinework" || command == "DisplayRoadSurface") {
            // Busy: no display window may close meanwhile; the lock goes and the idle state comes
            // back also when the build fails.
            UpdateMainFormState(13);
            if (s.DisplayCloseLock)
                s.DisplayCloseLock(true);
            try {
                it->second();
            } catch (...) {
                if (s.DisplayCloseLock)
                    s.DisplayCloseLock(false);
                UpdateMainFormState(2);
                throw;
            }
            if (s.DisplayCloseLock)
                s.DisplayCloseLock(false);
            UpdateMainFormState(2);
            return;
        }
        // The commands that work on the road's sections save a modified road first, and go on
        // only while the road has templates and an alignment (the reason shown otherwise): the
        // review after the save, the reports before it.
        auto sectionsReady = [&s] { return !s.SectionsReady || s.SectionsReady(false); };
        if (command == "Sections" && (!SaveRoadIfModified() || !sectionsReady()))
            return;
        if ((command == "ReportsStakeout" || command == "ReportsVolumes") && (!sectionsReady() || !SaveRoadIfModified()))
            return;
        // The review starts with Select, so that no zoom or pan tool is left active.
        if (command == "Sections")
            ApplyTool(0, "SelectBtn");
        // The layers form runs modally here: it counts as open while the command runs.
        if (command == "Layers") {
            st.LayersFormOpen = true;
            // Called with the mark set so that the Layers item and button go grey while the form
            // is up; the second call after the command lets the item back.
            UpdateMainFormState(0);
        }
        it->second();
        if (command == "Layers")
            st.LayersFormOpen = false;
        // The command may have opened, changed or closed a road, so the rules run again in the
        // same state.
        UpdateMainFormState(0);
        return;
    }
    if (command == "OpenProject") {
        // The dialogs of this chain have no owner and live in their branch, so they are destroyed
        // as soon as it ends.
        TOpenProjectForm form(nullptr);
        form.ShowModal();
    } else if (command == "CloseProject") {
        CloseProjectCommand();
    } else if (command == "Exit") {
        ExitCommand();
    } else if (command == "Options") {
        TconfigForm form(nullptr);
        form.ShowModal();
    } else if (command == "SaveRoad") {
        // With the horizontal editor open its pending edits go into the road first, and it shows
        // the saved road after.
        const bool horizontalOpen = st.LastMainFormState == 8;
        if (horizontalOpen && RoadDataSeams().CommitHorizontalEdits && !RoadDataSeams().CommitHorizontalEdits())
            return;
        // Tested after the pending edits are in, so points just typed count. With fewer than two
        // in the first chain the condition is reported and nothing is saved.
        if (RoadModel().ipChains[0].count < 2) {
            ReportRoadCondition(58, 0);
            return;
        }
        // Once saved, a new road is a road of the project: Save As and Open Road offer it.
        if (CloseRoad(false, true))
            st.RoadNotYetSaved = false;
        if (horizontalOpen && RoadDataSeams().RefreshHorizontalEditor)
            RoadDataSeams().RefreshHorizontalEditor();
        RebuildRoadItems();
        UpdateMainFormState(0);
    } else if (command == "CloseRoad") {
        CloseRoadCommand();
    } else if (command == "DeleteRoad") {
        TDeleteRoad form(nullptr);
        form.ShowModal();
        // The lists are rebuilt whatever the dialog answered, which also counts the roads again
        // for Open and Delete Road.
        RebuildRoadItems();
        UpdateMainFormState(0);
    } else if (command == "RenameRoad") {
        RenameRoadCommand();
    } else if (command == "Undo") {
        EditCommand(0x0304);
    } else if (command == "Cut") {
        EditCommand(WM_CUT);
    } else if (command == "Copy") {
        EditCommand(WM_COPY);
    } else if (command == "Paste") {
        EditCommand(WM_PASTE);
    } else if (command == "ZoomIn" || command == "ZoomInTool") {
        // The menu item and the toolbar button have different command names but choose the same
        // tool.
        SetViewTool(3);
    } else if (command == "ZoomOut" || command == "ZoomOutTool") {
        SetViewTool(2);
    } else if (command == "Pan" || command == "PanTool") {
        SetViewTool(1);
    } else if (command == "Select") {
        SetViewTool(0);
    } else if (command == "ZoomViews") {
        if (ZoomViewsPopup)
            ZoomViewsPopup->Popup(0, 0);
    } else if (command == "ZoomViewsSave") {
        // The popup's Save item is not greyed when the list is full, so the limit is enforced here
        // with a message.
        if (ProjectViewCount() >= 10) {
            MessageDlg(LoadLangString(20395), mtInformation, mbOK, 0);
            return;
        }
        TSaveViewForm form(nullptr);
        form.ShowModal();
        RebuildViewItems();
        UpdateMainFormState(0);
    } else if (command == "ZoomViewsEdit") {
        TEditViewsForm form(nullptr);
        form.ShowModal();
        RebuildViewItems();
        UpdateMainFormState(0);
    } else if (command == "FloatingWindow") {
        const bool visible = s.FloatingWindowVisible && s.FloatingWindowVisible();
        // Called without testing the entry: GreyMissingCommands keeps the item and the button off
        // while it is empty. The same holds for the property editor below.
        s.ShowFloatingWindow(!visible);
        // Item and button are set here directly, because this branch does not run
        // UpdateMainFormState.
        Item("FloatingWindow")->Checked = !visible;
        Button("FloatingWindowBtn")->SetDown(!visible);
    } else if (command == "GridLines") {
        TGridlinesForm form(nullptr);
        form.ShowModal();
    } else if (command == "Toolbars") {
        TToolbarsForm form(nullptr);
        form.ShowModal();
    } else if (command == "Properties") {
        s.ShowPropertyEditor();
    } else if (command == "Cascade") {
        Cascade();
    } else if (command == "Tile") {
        Tile();
    } else if (command == "ArrangeIcons") {
        ArrangeIcons();
    }
}
