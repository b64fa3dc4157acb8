/*
 * Runs the dialogs that send points, breaklines and boundaries to a new or an existing terrain
 * surface, and installs the commands that open them. The shared base fills the lists, keeps the
 * choice buttons in step and turns the choices into source codes. OnOK reads the controls, calls
 * the derived Run, and on success remembers the choices and closes. Run builds a
 * tLinkPointIterator and a tSurfaceExchange on top of it, connects, then sends. The lists must be
 * filled before the enabling rules run, since those count entries.
 */
#include "cad/design-exchange/tSurfaceDialogs.h"

#include "cad/design-exchange/tLinkPointIterator.h"
#include "cad/design-exchange/tRoadPointsExport.h"
#include "cad/design-exchange/tSurfaceExchange.h"
#include "cad/shell/tCADSeams.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tLayerNameLib.h"
#include "framework/plan/tStyleDDX.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/settings/tProjCfg.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WaitCursor.h"

#include <string>

namespace {

using namespace surfacedialog;

constexpr unsigned kNoSurfaces = 110;
constexpr unsigned kLinkNotUsable = 114;
constexpr unsigned kNoNewName = 159;
constexpr unsigned kTooFewPoints = 160;
constexpr unsigned kReplaceSurface = 161;
constexpr unsigned kNoSurfaceChosen = 205;
constexpr unsigned kUnknownSurface = 2158;
constexpr unsigned kBadName = 61371;
const char* const kSection = "Halvic";
const char* const kLastSurface = "Last Surface";

// Replaces the first "%1" of the text with the value. The replacement happens once, so a "%1"
// inside the value stays as it is; a text without the marker comes back unchanged.
tString Formatted(unsigned id, const tString& value)
{
    std::string text = LoadStr(id);
    const std::size_t at = text.find("%1");
    if (at != std::string::npos)
        text.replace(at, 2, value.str());
    return tString(text.c_str());
}

// Gives null for an absent control or one of another class. The helpers below build on this, so
// the shared rules also work on a dialog that lacks some of the controls.
CButton* Button(CWnd& w, int id) { return dynamic_cast<CButton*>(w.GetDlgItem(id)); }
CComboBox* Combo(CWnd& w, int id) { return dynamic_cast<CComboBox*>(w.GetDlgItem(id)); }
void Enable(CWnd& w, int id, bool on)
{
    if (CWnd* c = w.GetDlgItem(id))
        c->EnableWindow(on ? TRUE : FALSE);
}
void Check(CWnd& w, int id, bool on)
{
    if (CButton* b = Button(w, id))
        b->SetCheck(on ? 1 : 0);
}
// An absent control counts as disabled.
bool Enabled(CWnd& w, int id)
{
    CWnd* c = w.GetDlgItem(id);
    return c && c->IsWindowEnabled();
}
int Entries(CWnd& w, int id)
{
    CComboBox* c = Combo(w, id);
    return c ? c->GetCount() : 0;
}

// The surface of the last successful run.
tString LastSurface()
{
    // Stays empty unless the project settings supply a name, and the open dialog then preselects
    // nothing.
    tString name;
    tProjCfg::Get(kSection, kLastSurface, name);
    return name;
}

// The outcome of a run that could not use the link.
void TellFailure(const tSurfaceExchange& exchange)
{
    AfxMessageBox(Formatted(kLinkNotUsable, exchange.ErrorMessage()).GetString(), MB_OK);
}

} // namespace

// ---- shared rules

BEGIN_MESSAGE_MAP(tSurfaceDialogBase, tDialog)
    ON_BN_CLICKED(surfacedialog::kOptions, OnOptions)
    ON_BN_CLICKED(1472, OnGroup1)
    ON_BN_CLICKED(1439, OnGroup2)
    ON_BN_CLICKED(1440, OnGroup3)
    ON_BN_CLICKED(surfacedialog::kCurrentSelection, OnPointSource)
    ON_BN_CLICKED(surfacedialog::kAllPoints, OnPointSource)
    ON_BN_CLICKED(surfacedialog::kStoredSet, OnPointSource)
    ON_BN_CLICKED(1438, OnRadio1)
    ON_BN_CLICKED(1468, OnRadio1)
    ON_BN_CLICKED(1473, OnRadio2)
    ON_BN_CLICKED(1474, OnRadio2)
    ON_BN_CLICKED(1476, OnRadio3)
    ON_BN_CLICKED(1477, OnRadio3)
    ON_CBN_SELCHANGE(surfacedialog::kPointSets, OnSelectionSetChanged)
END_MESSAGE_MAP()

void tSurfaceDialogBase::OnOK()
{
    // The derived Run works on the members, so the controls have to be read first.
    win::beginWaitCursor();
    UpdateData(TRUE);
    // On 0 the dialog stays open with its entries, and nothing is remembered.
    const int ran = Run();
    if (ran)
        Remember();
    win::endWaitCursor();
    if (ran)
        EndDialog(IDOK);
}

bool tSurfaceDialogBase::Checked(int id)
{
    CButton* b = Button(*this, id);
    return b && b->GetCheck();
}

// The control follows the button both ways: enabled while it is checked, disabled while it is not.
void tSurfaceDialogBase::EnableByCheck(int button, int control) { Enable(*this, control, Checked(button)); }

void tSurfaceDialogBase::RadioRule(const Group& g)
{
    EnableByCheck(g.setChoice, g.setList);
    EnableByCheck(g.layerChoice, g.layerList);
}

// Brings one group of line-work controls into a consistent state: its tick box governs two
// choices, a stored set or a layer, each with its own list.
void tSurfaceDialogBase::UpdateGroupControls(const Group& g)
{
    if (!Checked(g.check)) {
        for (int id : {g.setList, g.layerList, g.setChoice, g.layerChoice})
            Enable(*this, id, false);
        return;
    }
    const bool sets = Entries(*this, g.setList) > 0, layers = Entries(*this, g.layerList) > 0;
    Enable(*this, g.setChoice, sets);
    Enable(*this, g.layerChoice, layers);
    // An empty choice loses its check, so that the default below can move to the other one.
    if (!sets)
        Check(*this, g.setChoice, false);
    if (!layers)
        Check(*this, g.layerChoice, false);
    // An existing choice is kept; otherwise sets go before layers. With no sets and four layers,
    // the layer choice is checked and its list enabled and focused.
    if (!Checked(g.setChoice) && !Checked(g.layerChoice)) {
        if (sets)
            Check(*this, g.setChoice, true);
        else if (layers)
            Check(*this, g.layerChoice, true);
    }
    if (Checked(g.setChoice) && sets) {
        Enable(*this, g.setList, true);
        GetDlgItem(g.setList)->SetFocus();
    }
    if (Checked(g.layerChoice) && layers) {
        Enable(*this, g.layerList, true);
        GetDlgItem(g.layerList)->SetFocus();
    }
    // Leaves one list at most enabled, the one whose choice is checked.
    RadioRule(g);
}

// Gives the code that tLineworkSource understands: above 0 a stored set, below 0 a layer, 0
// nothing. The layer with handle 12 becomes -12, which the source negates again to find the
// layer's name.
std::int32_t tSurfaceDialogBase::GroupSource(const Group& g)
{
    // An unticked group sends nothing, whatever its lists still show.
    if (!Checked(g.check))
        return 0;
    if (Checked(g.setChoice)) {
        const CString text = GetDlgItem(g.setList)->GetWindowTextString();
        return text.IsEmpty() ? 0 : static_cast<std::int32_t>(tSelectionSet::ID(tString(text.GetString())));
    }
    if (Checked(g.layerChoice)) {
        tLayerNameLib own;
        const tLayerNameLib* layers = tDesktop::TheLayerNames() ? tDesktop::TheLayerNames() : tLayerNameLib::Current();
        return -(layers ? layers : &own)->Handle(GetDlgItem(g.layerList)->GetWindowTextString().GetString());
    }
    return 0;
}

// Disables the point choices that have nothing behind them and returns how many remain. All points
// is never ruled out here, so the result lies between 1 and 3.
int tSurfaceDialogBase::OfferablePointChoices()
{
    int choices = 3;
    KodrinClient* client = LinkClient();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    if (!selection || selection->GetSize() == 0) {
        Enable(*this, kCurrentSelection, false);
        --choices;
    }
    if (Entries(*this, kPointSets) == 0) {
        Enable(*this, kStoredSet, false);
        Enable(*this, kPointSets, false);
        --choices;
    }
    return choices;
}

std::int32_t tSurfaceDialogBase::PointSetID() const
{
    // 0 stands for "no stored set"; whether the iterator then takes all points or the current
    // selection depends on its all-points argument.
    return source_ == 2 && !pointSet_.IsEmpty() ? static_cast<std::int32_t>(tSelectionSet::ID(pointSet_)) : 0;
}

void tSurfaceDialogBase::OnOptions() { AfxMessageBox("Got any options you want? Get them added here.", MB_OK); }

void tSurfaceDialogBase::OnSelectionSetChanged()
{
    // Picking from the list implies the stored set choice. SetCheck acts on the one button it is
    // called for, so the other two are cleared by hand.
    Check(*this, kStoredSet, true);
    Check(*this, kCurrentSelection, false);
    Check(*this, kAllPoints, false);
}

void tSurfaceDialogBase::FillLists()
{
    for (int id : {kPointSets, kBreaklines.setList, kOmitBoundaries.setList, kIncludeBoundaries.setList})
        if (CComboBox* c = Combo(*this, id))
            DDU_BuildSelectionSetList(*c, 0);
    for (int id : {kBreaklines.layerList, kOmitBoundaries.layerList, kIncludeBoundaries.layerList})
        if (CComboBox* c = Combo(*this, id))
            DDU_BuildLayerList(*c, 0);
}

void tSurfaceDialogBase::OfferPointSet()
{
    CWnd* latest = GetDlgItem(kLatestSet);
    CComboBox* sets = Combo(*this, kPointSets);
    // ChooseOfferedSet compares this restored name with the newest set, so it has to be in the
    // control first.
    if (latest)
        RestoreSetting(*latest, stProject);
    if (latest && sets && sets->GetCount() > 0)
        ChooseOfferedSet(*this, *sets, *latest);
    latest_ = latest ? tString(latest->GetWindowTextString().GetString()) : tString();
    // Both dialogs call UpdateData(FALSE) after this, which would overwrite the restored texts if
    // the members did not hold them.
    pointSet_ = sets ? tString(sets->GetWindowTextString().GetString()) : tString();
}

void tSurfaceDialogBase::Remember()
{
    latest_ = tSelectionSet::GetLatestSelectionSet();
    if (CWnd* latest = GetDlgItem(kLatestSet)) {
        // SaveSetting stores what the control holds, so the name of the newest set goes into it
        // first. Next time, a different newest name shows ChooseOfferedSet that a set was saved in
        // between.
        latest->SetWindowText(latest_.GetString());
        SaveSetting(*latest, stProject);
    }
    // The open dialog preselects this surface the next time it is shown.
    tProjCfg::Put(kSection, kLastSurface, name_);
    if (CComboBox* sets = Combo(*this, kPointSets))
        SaveSetting(*sets, stProject);
}

// ---- the open dialog

BEGIN_MESSAGE_MAP(tOpenSurfaceDialog, tSurfaceDialogBase)
    ON_BN_CLICKED(surfacedialog::kSendPoints, OnPointsClicked)
    ON_CBN_SELCHANGE(surfacedialog::kName, OnSurfaceChanged)
END_MESSAGE_MAP()

tOpenSurfaceDialog::tOpenSurfaceDialog(CWnd* parent) : tSurfaceDialogBase(IDD, parent) {}

// Reads the surface names and their editable flags from the link, and returns 1 when there are
// none to open. The command calls it before the dialog is shown, and OnInitDialog again to fill
// the list.
int tOpenSurfaceDialog::LoadSurfaces()
{
    win::beginWaitCursor();
    tSurfaceExchange exchange("", nullptr, 0, 0, 0, 0);
    // Emptied first, so a failed connection leaves no names from an earlier call.
    surfaces_.RemoveAll();
    editable_.clear();
    // Without surface files no connection is attempted.
    if (tSurfaceExchange::AnySurfaceFiles() && exchange.Connect())
        exchange.ListSurfaces(surfaces_, editable_);
    win::endWaitCursor();
    return surfaces_.GetSize() == 0 ? 1 : 0;
}

int tOpenSurfaceDialog::IsSurfaceEditable(const tString& name) const
{
    // Flags and names are matched by index: the name at index 2 takes editable_[2]. An unknown
    // name, or one without a flag, counts as editable.
    for (int i = 0; i < surfaces_.GetSize(); ++i)
        if (std::string(surfaces_[i].GetString()) == std::string(name.GetString()))
            return static_cast<std::size_t>(i) < editable_.size() ? editable_[static_cast<std::size_t>(i)] : 1;
    return 1;
}

void tOpenSurfaceDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kName, names_);
    DDX_CBString(pDX, kName, name_);
    DDX_String(pDX, kLatestSet, latest_);
    DDX_Radio(pDX, kCurrentSelection, source_);
    DDX_CBString(pDX, kPointSets, pointSet_);
}

BOOL tOpenSurfaceDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    // The lists, the saved choices and the surface query are set up once; a repeated call ends
    // here.
    if (initialised_)
        return TRUE;
    initialised_ = 1;
    FillLists();
    LoadSurfaces();
    names_.ResetContent();
    DDU_BuildStringList(names_, surfaces_);
    KodrinClient* client = LinkClient();
    tSelectionSet* selection = client ? client->TheSelectionSet() : nullptr;
    // Chosen before UpdateData(FALSE), which carries it to the radio buttons.
    source_ = selection && selection->GetSize() > 0 ? 0 : 1;
    OfferPointSet();
    UpdateData(FALSE);
    const tString last = LastSurface();
    // Set after UpdateData(FALSE), which would otherwise put the still empty name_ back into the
    // list. A surface that no longer exists is not found and leaves nothing selected.
    if (!last.IsEmpty())
        names_.SetCurSel(names_.FindStringExact(-1, last.GetString()));
    UpdateGroupControls(kBreaklines);
    UpdateGroupControls(kOmitBoundaries);
    UpdateGroupControls(kIncludeBoundaries);
    OnPointsClicked();
    // Comes last because a surface that cannot be edited overrides the tick boxes arranged above.
    OnSurfaceChanged();
    return TRUE;
}

void tOpenSurfaceDialog::OnPointsClicked()
{
    // Starts from everything enabled, since an earlier click may have disabled any of the four;
    // the steps below then take away what does not apply.
    for (int id : {kStoredSet, kPointSets, kCurrentSelection, kAllPoints})
        Enable(*this, id, true);
    if (!Checked(kSendPoints)) {
        for (int id : {kStoredSet, kPointSets, kCurrentSelection, kAllPoints})
            Enable(*this, id, false);
        return;
    }
    const int choices = OfferablePointChoices();
    PointSourceRule();
    // With all points as the sole choice there is nothing to decide, so its button is disabled
    // too.
    if (choices == 1)
        Enable(*this, kAllPoints, false);
}

void tOpenSurfaceDialog::OnSurfaceChanged()
{
    UpdateData(TRUE);
    const bool editable = IsSurfaceEditable(name_) != 0;
    const int boxes[] = {kSendPoints, kBreaklines.check, kOmitBoundaries.check, kIncludeBoundaries.check};
    if (editable) {
        // The boxes become usable again, but ticks cleared for an earlier surface are not brought
        // back.
        for (int id : boxes)
            Enable(*this, id, true);
        return;
    }
    // A surface that cannot be edited must receive no data. With the four boxes cleared, Run finds
    // nothing to send and opens the surface instead.
    Check(*this, kSendPoints, false);
    PointSourceRule();
    Enable(*this, kSendPoints, false);
    for (const Group* g : {&kBreaklines, &kOmitBoundaries, &kIncludeBoundaries}) {
        Check(*this, g->check, false);
        RadioRule(*g);
        Enable(*this, g->check, false);
    }
}

int tOpenSurfaceDialog::Run()
{
    if (name_.IsEmpty()) {
        AfxMessageBox(LoadStr(kNoSurfaceChosen), MB_OK);
        return 0;
    }
    // The name has to be in the list the dialog offers; this catches text that matches no listed
    // surface.
    if (names_.FindStringExact(-1, name_.GetString()) < 0) {
        AfxMessageBox(LoadStr(kUnknownSurface), MB_OK);
        return 0;
    }
    const bool anyData = Checked(kSendPoints) || Checked(kBreaklines.check) || Checked(kOmitBoundaries.check) ||
                         Checked(kIncludeBoundaries.check);
    const std::int32_t set = PointSetID();
    const std::int32_t breaks = GroupSource(kBreaklines), omit = GroupSource(kOmitBoundaries),
                       include = GroupSource(kIncludeBoundaries);
    // With the box unticked the iterator gets the no-points flag and reads nothing. It is declared
    // before the exchange, which holds its address, and so is destroyed after it.
    tLinkPointIterator points(set, source_ == 1, Checked(kSendPoints) ? 0 : 1);
    tSurfaceExchange exchange(name_, &points, breaks, omit, include, 1);
    const bool connected = exchange.Connect() != 0;
    // Send is called when at least one box is ticked, Run when the surface is just to be opened;
    // neither is called without a connection.
    const int result = connected && (anyData ? exchange.Send() : exchange.Run()) ? 1 : 0;
    if (!result)
        TellFailure(exchange);
    return result;
}

// ---- the new dialog

BEGIN_MESSAGE_MAP(tNewSurfaceDialog, tSurfaceDialogBase)
END_MESSAGE_MAP()

tNewSurfaceDialog::tNewSurfaceDialog(CWnd* parent) : tSurfaceDialogBase(IDD, parent) {}

void tNewSurfaceDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_String(pDX, kName, name_);
    DDX_String(pDX, kLatestSet, latest_);
    DDX_Radio(pDX, kCurrentSelection, source_);
    DDX_CBString(pDX, kPointSets, pointSet_);
    DDX_Check(pDX, kBreaklines.check, breaklines_);
    DDX_Check(pDX, kOmitBoundaries.check, omit_);
    DDX_Check(pDX, kIncludeBoundaries.check, include_);
}

BOOL tNewSurfaceDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    FillLists();
    // Runs after FillLists, because it counts the entries of the set list, and before source_ is
    // chosen, because it disables the current selection button when nothing is selected.
    const int choices = OfferablePointChoices();
    // Falls back to all points when the step above has disabled the current selection.
    source_ = Enabled(*this, kCurrentSelection) ? 0 : 1;
    OfferPointSet();
    if (choices == 1)
        Enable(*this, kAllPoints, false);
    UpdateData(FALSE);
    UpdateGroupControls(kBreaklines);
    UpdateGroupControls(kOmitBoundaries);
    UpdateGroupControls(kIncludeBoundaries);
    PointSourceRule();
    // The command showed the wait cursor while the dialog was made.
    win::endWaitCursor();
    return TRUE;
}

int tNewSurfaceDialog::Run()
{
    // The name is tested before the iterator is made, since constructing that already reads the
    // points.
    if (name_.IsEmpty()) {
        AfxMessageBox(LoadStr(kNoNewName), MB_OK);
        return 0;
    }
    if (!tOSDirectory::ValidFormat(name_)) {
        AfxMessageBox(Formatted(kBadName, name_).GetString(), MB_OK);
        if (CEdit* edit = dynamic_cast<CEdit*>(GetDlgItem(kName))) {
            // The whole text is selected and focused, so typing replaces the rejected name.
            edit->SetSel(0, -1);
            GotoDlgCtrl(edit);
        }
        return 0;
    }
    const std::int32_t set = PointSetID();
    const std::int32_t breaks = GroupSource(kBreaklines), omit = GroupSource(kOmitBoundaries),
                       include = GroupSource(kIncludeBoundaries);
    tLinkPointIterator points(set, source_ == 1, 0);
    // A surface needs three points with elevation: two are refused here, three go through. The
    // count comes from the iterator's construction pass, so nothing has been sent yet.
    if (!points.EnoughSurfacePoints()) {
        AfxMessageBox(LoadStr(kTooFewPoints), MB_OK);
        return 0;
    }
    tSurfaceExchange exchange(name_, &points, breaks, omit, include, 0);
    const bool connected = exchange.Connect() != 0;
    // Asked only when connected. Answering no returns to the dialog without a failure message,
    // while a failed connection skips the question and is reported below.
    if (connected && exchange.SurfaceExists() &&
        AfxMessageBox(Formatted(kReplaceSurface, name_).GetString(), MB_YESNO) != IDYES)
        return 0;
    const int result = connected && exchange.Send() ? 1 : 0;
    if (!result)
        TellFailure(exchange);
    return result;
}

// ---- the commands

void InstallDesignExchangeCommands()
{
    tCADSeams& seams = tCADSeams::Current();
    seams.terrainModelLink = [] {
        // The cursor is ended in the dialog's OnInitDialog, once its lists are filled.
        win::beginWaitCursor();
        tNewSurfaceDialog dialog;
        dialog.DoModal();
    };
    seams.terrainModelLinkList = [] {
        tOpenSurfaceDialog dialog;
        // Queried before the dialog is shown, so that without surfaces the user gets a message
        // instead of an empty list.
        if (dialog.LoadSurfaces()) {
            AfxMessageBox(LoadStr(kNoSurfaces), MB_OK);
            return;
        }
        dialog.DoModal();
    };
    seams.runTerrainModelLink = [] {
        // Runs the link without a surface name, points or line work. A failed connection ends the
        // command without a message.
        tSurfaceExchange exchange("", nullptr, 0, 0, 0, 0);
        if (exchange.Connect())
            exchange.Run();
    };
    seams.roadPointsExport = [] {
        tRoadPointsDialog dialog;
        dialog.DoModal();
    };
}
