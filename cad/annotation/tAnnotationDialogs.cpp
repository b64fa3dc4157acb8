/*
 * Runs the dialogs for annotation templates and labels and connects them to the CAD commands. The
 * pages move values between controls and plain members; the template sheet fills those members
 * from a cached template and, once it has closed with OK, builds a template from them and hands it
 * to the cache. The templates dialog opens that sheet for a new or a selected entry and keeps its
 * list in step with the result. The annotate dialog gathers a template and options, which the
 * command applies after the dialog has closed. The cache exists only with a current project, so it
 * is fetched through one helper and tested for null before use, and changes are made while a local
 * undo step is alive.
 */
#include "cad/annotation/tAnnotationDialogs.h"
#include "cad/annotation/tCADRequester.h"

#include "cad/annotation/tAnnotTemplateCache.h"
#include "cad/annotation/tAnnotTemplateLayout.h"
#include "cad/annotation/tAnnotationCommands.h"
#include "cad/shell/tCADSeams.h"
#include "cad/shell/tCADSubSystem.h"
#include "engine/base/tCogoError.h"
#include "framework/app/tDesktop.h"
#include "framework/plan/tStyleDDX.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/enumconvert/DataExchange.h"
#include "engine/settings/tSettingsSaver.h"
#include "engine/settings/tUndoManager.h"
#include "platform/mfc/Dialog.h"
#include "platform/mfc/Frame.h"
#include "platform/mfc/Prompter.h"
#include "platform/mfc/TempHeap.h"
#include "platform/win/WaitCursor.h"

#include <cstring>
#include <type_traits>
#include <numbers>

namespace annot_dialogs {

// The sheet class has constants of the same names and numbers, which its own methods use; these
// serve the free functions here, so a change must be made in both.
constexpr unsigned kInvalidName = 1224, kNameTaken = 1242;

// Null while there is no CAD subsystem; callers test the result before reaching the undo manager,
// the table query or the selection.
KodrinClient* DialogClient() { return tCADSubSystem::Instance() ? tCADSubSystem::TheClient() : nullptr; }

// Fetched anew by each caller instead of being kept in a dialog, because the result depends on
// there being a current project at that moment.
tAnnotTemplateCache* Cache() { return tCADProjectContext::Current() ? tAnnotTemplateCache::Global() : nullptr; }

// One undo step named by the text, on the CAD client's undo manager (none without one).
std::unique_ptr<tUndoAction> UndoStep(unsigned text)
{
    // The caller keeps the returned pointer in a local variable for as long as its changes last; a
    // discarded result would be destroyed at once and cover nothing. A null result is no error:
    // the changes are made all the same, without a step.
    KodrinClient* client = DialogClient();
    tUndoManager* manager = client ? client->TheUndoManager() : nullptr;
    return manager ? std::make_unique<tUndoAction>(*manager, tString(LoadStr(text)), ActionUndoable) : nullptr;
}

// The insert is used only when the loaded text contains "%s"; otherwise the text is shown exactly
// as loaded and the insert is ignored.
void DialogMessage(unsigned text, const tString& insert = tString())
{
    tString shown = LoadStr(text);
    if (shown.Find("%s") >= 0) {
        tString formatted;
        formatted.Format(shown.GetString(), insert.GetString());
        shown = formatted;
    }
    AfxMessageBox(shown, MB_OK | MB_ICONEXCLAMATION);
}

// Takes the query method as a member pointer so that the point, line and arc pages share the null
// checks. Being a free function, it can be called in a page's initializer list before the base
// class exists. The answer is 0 without a client or query.
long DialogTableID(long (tTableQuery::*which)())
{
    KodrinClient* client = DialogClient();
    tTableQuery* query = client ? client->TableQuery() : nullptr;
    return query ? (query->*which)() : 0;
}

} // namespace annot_dialogs

using namespace annot_dialogs;

// ---- choosers ------------------------------------------------------------------------------------
namespace annot_dialogs {

tArrayOfStrings TemplateNames(int sorted)
{
    // Without a project the result is an empty array, so a chooser comes up empty instead of
    // failing. With `sorted` 0 the names stay in the order the cache gives them.
    tArrayOfStrings names;
    if (tAnnotTemplateCache* cache = Cache())
        cache->Names(names);
    if (sorted)
        names.Sort(2);
    return names;
}

// The entry whose text equals the name byte for byte (template names differ in case); -1 for none.
template <class Box>
int EqualEntry(const Box& box, const tString& name)
{
    // The boxes' own exact-match search ignores case and could pick the wrong entry: with "Lot" at
    // 0 and "LOT" at 1, looking for "LOT" here answers 1.
    for (int i = 0; i < box.GetCount(); ++i) {
        CString text;
        // The two box classes name their text getter differently; `if constexpr` keeps the branch
        // that does not fit the box from being compiled.
        if constexpr (std::is_same_v<Box, CListBox>)
            text = box.GetText(i);
        else
            text = box.GetLBText(i);
        if (std::strcmp(text.GetString(), name.GetString()) == 0)
            return i;
    }
    return -1;
}

} // namespace annot_dialogs

void DDU_BuildAnnotTemplateList(CComboBox& combo, int sorted) { DDU_BuildStringList(combo, TemplateNames(sorted)); }

void DDU_BuildAnnotTemplateList(CListBox& list, int sorted) { DDU_BuildStringList(list, TemplateNames(sorted)); }

void DDX_AnnotTemplateID(CDataExchange* pDX, int id, std::int32_t& templateID)
{
    CWnd* control = pDX->PrepareCtrlWnd(id);
    if (!control)
        return;
    tAnnotTemplateCache* cache = Cache();
    // The box holds names while the caller holds an id, so each direction translates through the
    // cache. Saving without a project finds nothing and is rejected like an unknown name.
    if (pDX->m_bSaveAndValidate) {
        CString text;
        control->GetWindowText(text);
        const long found = cache ? cache->IDByName(tString(text.GetString())) : 0;
        if (found == 0) {
            DialogMessage(kInvalidName);
            // Fail leaves the exchange by an exception, as in MFC, so the assignment below is not
            // reached and the caller's id keeps its former value.
            pDX->Fail();
        }
        templateID = static_cast<std::int32_t>(found);
        return;
    }
    CString name = cache ? cache->NameByID(templateID) : tString();
    // An id with no template gives an empty name, and index -1 then clears the selection instead
    // of leaving an earlier one standing.
    if (auto* combo = dynamic_cast<CComboBox*>(control))
        combo->SetCurSel(name.IsEmpty() ? -1 : EqualEntry(*combo, tString(name.GetString())));
    control->SetWindowText(name);
}

void DDX_AnnotTemplateControl(CDataExchange* pDX, int id, CComboBox& combo)
{
    // An exchange runs on saving as well as loading; the window handle tells that the box is
    // already bound, and without this return the list would be filled again each time.
    if (combo.m_hWnd)
        return;
    DDX_Control(pDX, id, combo);
    DDU_BuildAnnotTemplateList(combo, 0);
}

// ---- general page --------------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(tAnnotTemplateGeneralPage, tPropertyPage)
    ON_BN_CLICKED(tAnnotTemplateGeneralPage::kNamedLayer, OnLayerRadio)
    ON_BN_CLICKED(tAnnotTemplateGeneralPage::kDefaultLayer, OnLayerRadio)
    ON_BN_CLICKED(tAnnotTemplateGeneralPage::kRecordLayer, OnLayerRadio)
END_MESSAGE_MAP()

tAnnotTemplateGeneralPage::tAnnotTemplateGeneralPage(CPropertySheet*) : tPropertyPage(IDD) {}

void tAnnotTemplateGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    tPropertyPage::DoDataExchange(pDX);
    DDX_Control(pDX, kTextStyle, textStyles_);
    DDX_String(pDX, kName, Name);
    DDX_TextStyleID(pDX, kTextStyle, TextStyleID, 1);
    // The angle exchange shows a direction (counter-clockwise from east) as the azimuth the user
    // reads and types; the template keeps the azimuth itself.
    double direction = Azimuth == kNullDouble ? kNullDouble : NormalizeAngle(std::numbers::pi / 2 - Azimuth);
    // Example: an azimuth of pi/2 (east) goes in as direction 0, and on saving pi/2 - 0 gives pi/2
    // again. The null value bypasses the arithmetic on the way in, and a null direction is stored
    // as azimuth 0.
    DDX_Azimuth(pDX, kAzimuth, direction, 0);
    if (pDX->m_bSaveAndValidate)
        Azimuth = direction == kNullDouble ? 0.0 : NormalizeAngle(std::numbers::pi / 2 - direction);
    DDX_LayerID(pDX, kLayer, layerID_, 16);
    DDX_Control(pDX, kLayer, layers_);
    // Exchanged after the layer id on the same control, so when loading it is the name that
    // remains in the box. The sheet reads only LayerName; the id stays private to the page.
    DDX_CBString(pDX, kLayer, LayerName);
    DDX_Control(pDX, kNamedLayer, radios_[0]);
    DDX_Control(pDX, kDefaultLayer, radios_[1]);
    DDX_Control(pDX, kRecordLayer, radios_[2]);
}

BOOL tAnnotTemplateGeneralPage::OnInitDialog()
{
    tPropertyPage::OnInitDialog();
    // The boxes take over their controls at the first exchange; the lists are filled after it,
    // then the values go to the controls again so that the names are found in them.
    UpdateData(FALSE);
    DDU_BuildTextStyleList(textStyles_, 0);
    DDU_BuildLayerList(layers_, 0);
    // The mode may have been set before the page had a window, when only the member could be
    // changed; this brings the radios in line with it.
    SetLayerMode(layerMode_);
    UpdateData(FALSE);
    // Called directly because checking a button from code sends no click, and the layer box must
    // still be enabled or disabled to suit the mode.
    OnLayerRadio();
    return TRUE;
}

// Works with or without a window: the sheet's constructor calls it before the page is created, and
// OnInitDialog repeats it for the radios. Modes are 0 for the named layer, 1 for the default and 2
// for the record's. It does not touch the enabling of the layer box.
void tAnnotTemplateGeneralPage::SetLayerMode(int mode)
{
    layerMode_ = mode;
    if (!m_hWnd)
        return;
    CheckDlgButton(kNamedLayer, mode == 0 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kDefaultLayer, mode == 1 ? BST_CHECKED : BST_UNCHECKED);
    CheckDlgButton(kRecordLayer, mode == 2 ? BST_CHECKED : BST_UNCHECKED);
}

void tAnnotTemplateGeneralPage::OnLayerRadio()
{
    const bool named = IsDlgButtonChecked(kNamedLayer) == BST_CHECKED;
    if (CWnd* box = GetDlgItem(kLayer))
        box->EnableWindow(named);
    // With neither the named nor the record radio checked the mode falls to 1, so it stays within
    // 0 to 2 whatever the state of the buttons.
    layerMode_ = named ? 0 : IsDlgButtonChecked(kRecordLayer) == BST_CHECKED ? 2 : 1;
}

// ---- texts pages ---------------------------------------------------------------------------------
template <class Texts>
tAnnotTextsPage<Texts>::tAnnotTextsPage(CPropertySheet*, UINT idd, long tableID, std::vector<std::pair<int, int>> controls)
    : tPropertyPage(idd), wizard_(DialogClient()), controls_(std::move(controls))
{
    // One edit for each control, at the same index in both vectors; the exchange and Edit rely on
    // this pairing. Each edit keeps a pointer to this page's wizard.
    for (size_t i = 0; i < controls_.size(); ++i)
        edits_.push_back(std::make_unique<tMacroAwareEdit>(&wizard_));
    wizard_.Context(tableID, 1, 1);
}

template <class Texts>
tAnnotTextsPage<Texts>::~tAnnotTextsPage()
{
    // The edits go before the wizard they point to.
    edits_.clear();
}

template <class Texts>
void tAnnotTextsPage<Texts>::DoDataExchange(CDataExchange* pDX)
{
    tPropertyPage::DoDataExchange(pDX);
    // Every edit is bound to its control before any text is moved. TextRef gives access to the
    // text inside Texts_, so saving writes straight into the member the sheet stores later.
    for (size_t i = 0; i < controls_.size(); ++i)
        DDX_Control(pDX, controls_[i].first, *edits_[i]);
    for (const auto& [control, placement] : controls_)
        DDX_String(pDX, control, Texts_.TextRef(placement));
}

// Answers null for a control the page does not have. The page keeps ownership, so the pointer is
// good only while the page lives.
template <class Texts>
tMacroAwareEdit* tAnnotTextsPage<Texts>::Edit(int control)
{
    for (size_t i = 0; i < controls_.size(); ++i)
        if (controls_[i].first == control)
            return edits_[i].get();
    return nullptr;
}

template <class Texts>
int tAnnotTextsPage<Texts>::ControlOf(int placement) const
{
    for (const auto& [control, p] : controls_)
        if (p == placement)
            return control;
    return 0;
}

namespace annot_dialogs {
// Shared by the line and arc pages, so their dialogs must use the same control ids: 1049 to 1054
// hold placements 5 to 10, and 1055 holds placement 1, as it does on the point page.
const std::vector<std::pair<int, int>> kLinearControls{{1049, 5}, {1050, 6}, {1051, 7}, {1052, 8},
                                                       {1053, 9}, {1054, 10}, {1055, 1}};
}

tPointAnnotTextsPage::tPointAnnotTextsPage(CPropertySheet* sheet)
    : tAnnotTextsPage(sheet, IDD, DialogTableID(&tTableQuery::PointTableID), {{1042, 2}, {1043, 3}, {1044, 4}, {1055, 1}})
{
}

tLineAnnotTextsPage::tLineAnnotTextsPage(CPropertySheet* sheet)
    : tAnnotTextsPage(sheet, IDD, DialogTableID(&tTableQuery::LineTableID), kLinearControls)
{
}

tArcAnnotTextsPage::tArcAnnotTextsPage(CPropertySheet* sheet)
    : tAnnotTextsPage(sheet, IDD, DialogTableID(&tTableQuery::ArcTableID), kLinearControls)
{
}

// The template's member functions are defined in this source file, so these two instantiations
// provide them to other sources; a page with another text type needs its own line here.
template class tAnnotTextsPage<tPointAnnotTexts>;
template class tAnnotTextsPage<tLinearAnnotTexts>;

// ---- sheet ---------------------------------------------------------------------------------------
tAnnotTemplateSheet::tAnnotTemplateSheet(int editing, long templateID, CWnd* parent, UINT firstPage)
    : tPropertySheet(kCaption, parent, firstPage), editing_(editing), templateID_(templateID)
{
    // The template is stored when the sheet closes with OK; there is nothing to apply before.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    general_ = std::make_unique<tAnnotTemplateGeneralPage>(this);
    points_ = std::make_unique<tPointAnnotTextsPage>(this);
    lines_ = std::make_unique<tLineAnnotTextsPage>(this);
    arcs_ = std::make_unique<tArcAnnotTextsPage>(this);
    AddPage(general_.get());
    AddPage(points_.get());
    AddPage(lines_.get());
    AddPage(arcs_.get());
    tAnnotTemplateCache* cache = Cache();
    // Stays null for a new template, and also for an edited one when there is no project or the id
    // is unknown; the pages then keep their initial values.
    const tAnnotTemplate* t = editing && cache ? cache->Find(templateID) : nullptr;
    if (t) {
        name_ = t->Name();
        general_->Name = t->Name();
        nameTextID_ = t->NameTextID();
        general_->TextStyleID = t->TextStyleID();
        // The azimuth belongs to the point texts but is edited on the general page; Store puts it
        // back into the point texts.
        general_->Azimuth = t->PointTexts().Azimuth();
        general_->SetLayerMode(static_cast<int>(t->LayerMode()));
        general_->LayerName = t->LayerName();
        general_->TemplateID = t->ID();
        // The pages work on copies, so typing changes nothing in the cache and Cancel needs no
        // restoring.
        points_->Texts_ = t->PointTexts();
        lines_->Texts_ = t->LineTexts();
        arcs_->Texts_ = t->ArcTexts();
    } else {
        templateID_ = editing ? templateID : 0;
        general_->SetLayerMode(1);
    }
}

tAnnotTemplateSheet::~tAnnotTemplateSheet()
{
    // The pages leave the sheet before they go.
    DeleteOwnedPages();
}

BOOL tAnnotTemplateSheet::OnInitDialog()
{
    const BOOL done = tPropertySheet::OnInitDialog();
    SetTitle(LoadStr(editing_ ? kEditTitle : kNewTitle));
    return done;
}

bool tAnnotTemplateSheet::NameAccepted()
{
    // A general page without a window has nothing to read; its Name is then still the one set by
    // the constructor or by a caller.
    if (general_->m_hWnd)
        general_->UpdateData(TRUE);
    tString stripped = general_->Name;
    stripped.Trim(" ");
    tAnnotTemplateCache* cache = Cache();
    if (!tAnnotTemplateCache::IsValidName(stripped)) {
        SetActivePage(general_.get());
        DialogMessage(kInvalidName);
        return false;
    }
    // An edited template is checked as well: renamed to a name another template has, the cache
    // would refuse the update without a word and the sheet would close as if it had stored it.
    if (cache && !cache->IsNameAvailable(stripped, editing_ ? templateID_ : 0)) {
        DialogMessage(kNameTaken, stripped);
        return false;
    }
    return true;
}

BOOL tAnnotTemplateSheet::PressButton(int button)
{
    // Noted before the base class acts, since there may be no active page once the sheet has
    // closed; a negative index leaves the last known page in place.
    if (GetActiveIndex() >= 0)
        closingPage_ = GetActiveIndex();
    // Returning without calling the base class is what keeps the sheet open after a rejected name.
    if (button == PSBTN_OK && !NameAccepted())
        return TRUE;
    return tPropertySheet::PressButton(button);
}

// Runs after the window has closed, so it reads only page members, not controls. A page that was
// never opened contributes the values the constructor gave it.
void tAnnotTemplateSheet::Store()
{
    tAnnotTemplateCache* cache = Cache();
    if (!cache)
        return;
    tAnnotTemplate t;
    // An edited template starts from the cache's copy, so whatever the pages do not show, such as
    // the text id of the layer name, is carried over.
    if (editing_)
        cache->CopyTemplate(templateID_, t);
    // Must come before SetPointTexts, which would otherwise pass on the azimuth the texts had when
    // the sheet was built.
    points_->Texts_.SetAzimuth(general_->Azimuth);
    t.SetPointTexts(points_->Texts_);
    t.SetLineTexts(lines_->Texts_);
    t.SetArcTexts(arcs_->Texts_);
    // From here Name() answers the accepted name, which the templates dialog compares with its
    // list entry to detect a renaming.
    name_ = general_->Name;
    t.SetName(name_, nameTextID_);
    t.SetTextStyleID(general_->TextStyleID);
    t.SetLayerMode(general_->LayerMode());
    t.SetLayerName(general_->LayerName, t.LayerNameTextID());
    // Opened only when the template is complete, and alive until the function ends, so the cache's
    // update or addition falls within it.
    const std::unique_ptr<tUndoAction> undo = UndoStep(kUndoName);
    if (editing_) {
        t.SetID(templateID_);
        cache->Update(&t);
    } else {
        long id = 0;
        cache->Add(&t, &id);
        // The sheet takes on the id the cache reports for the added template.
        templateID_ = id;
    }
}

INT_PTR tAnnotTemplateSheet::DoModal()
{
    const INT_PTR result = tPropertySheet::DoModal();
    if (result == IDOK)
        Store();
    return result;
}

// ---- templates dialog ----------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(tAnnotTemplatesDialog, tDialog)
    ON_BN_CLICKED(tAnnotTemplatesDialog::kNew, OnNew)
    ON_BN_CLICKED(tAnnotTemplatesDialog::kDelete, OnDelete)
    ON_BN_CLICKED(tAnnotTemplatesDialog::kProperties, OnProperties)
    ON_LBN_DBLCLK(tAnnotTemplatesDialog::kList, OnProperties)
    ON_LBN_SELCHANGE(tAnnotTemplatesDialog::kList, UpdateButtons)
END_MESSAGE_MAP()

tAnnotTemplatesDialog::tAnnotTemplatesDialog(CWnd* parent) : tDialog(IDD, parent) {}

// One hook shared by all templates dialogs, returned by reference so that a caller can assign or
// clear it. It stays set until it is cleared.
std::function<void(tAnnotTemplateSheet&)>& tAnnotTemplatesDialog::SheetHook()
{
    static std::function<void(tAnnotTemplateSheet&)> hook;
    return hook;
}

void tAnnotTemplatesDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kDelete, delete_);
    DDX_Control(pDX, kProperties, properties_);
    DDX_Control(pDX, kList, list_);
}

BOOL tAnnotTemplatesDialog::OnInitDialog()
{
    tDialog::OnInitDialog();
    DDU_BuildAnnotTemplateList(list_, 0);
    UpdateButtons();
    return TRUE;
}

void tAnnotTemplatesDialog::AddAndSelect(const tString& name)
{
    list_.AddString(name);
    // The entry equal to the name, not the first that begins with it.
    list_.SetCurSel(EqualEntry(list_, name));
    UpdateButtons();
}

void tAnnotTemplatesDialog::OnNew()
{
    auto sheet = std::make_unique<tAnnotTemplateSheet>(0, 0, nullptr, 0);
    if (SheetHook())
        SheetHook()(*sheet);
    if (sheet->DoModal() == IDOK)
        AddAndSelect(sheet->Name());
}

// Reached from the button and from a double click in the list; a double click with no selection
// ends at the index test.
void tAnnotTemplatesDialog::OnProperties()
{
    const int at = list_.GetCurSel();
    if (at < 0)
        return;
    const tString entry = list_.GetText(at);
    tAnnotTemplateCache* cache = Cache();
    const long id = cache ? cache->IDByName(entry) : 0;
    if (id == 0)
        return;
    auto sheet = std::make_unique<tAnnotTemplateSheet>(1, id, this, static_cast<UINT>(lastPage_));
    if (SheetHook())
        SheetHook()(*sheet);
    // The list changes only when the name does. The comparison is exact, so renaming "Lot" to
    // "LOT" also replaces the entry; the old one is removed first, while its index still holds.
    if (sheet->DoModal() == IDOK && std::strcmp(sheet->Name().GetString(), entry.GetString()) != 0) {
        list_.DeleteString(static_cast<UINT>(at));
        AddAndSelect(sheet->Name());
    }
    // Remembered after Cancel as well as OK, so the next Properties opens on the page last used.
    lastPage_ = sheet->ClosingPage();
}

void tAnnotTemplatesDialog::OnDelete()
{
    const int at = list_.GetCurSel();
    if (at < 0)
        return;
    tAnnotTemplateCache* cache = Cache();
    const long id = cache ? cache->IDByName(list_.GetText(at)) : 0;
    if (id == 0)
        return;
    {
        // The inner block ends the undo step as soon as the template is deleted, before the list
        // is brought up to date. The cache cannot be null here, because without it the id would
        // have been 0.
        const std::unique_ptr<tUndoAction> undo = UndoStep(kUndoName);
        cache->Delete(id);
    }
    list_.DeleteString(static_cast<UINT>(at));
    list_.SetCurSel(-1);
    UpdateButtons();
}

void tAnnotTemplatesDialog::UpdateButtons()
{
    const bool selection = list_.m_hWnd && list_.GetCurSel() >= 0;
    // Deleting an entry leaves the focus on the Delete button. It is moved to the list before the
    // button is disabled, since a disabled control holding the focus would leave the keyboard
    // without a target.
    if (!selection) {
        CWnd* focus = CWnd::GetFocus();
        if (focus && (focus == GetDlgItem(kDelete) || focus == GetDlgItem(kProperties)))
            list_.SetFocus();
    }
    if (CWnd* b = GetDlgItem(kDelete))
        b->EnableWindow(selection);
    if (CWnd* b = GetDlgItem(kProperties))
        b->EnableWindow(selection);
}

// ---- annotate dialog -----------------------------------------------------------------------------
BEGIN_MESSAGE_MAP(tAnnotateDialog, tDialog)
    ON_CBN_SELCHANGE(tAnnotateDialog::kTemplates, OnTemplateChange)
    ON_BN_CLICKED(tAnnotateDialog::kRemove, OnRemoveAnnotation)
    ON_BN_CLICKED(tAnnotateDialog::kManage, OnEditTemplates)
END_MESSAGE_MAP()

tAnnotateDialog::tAnnotateDialog(CWnd* parent) : tDialog(IDD, parent) {}

void tAnnotateDialog::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, kSelected, selected_);
    DDX_Control(pDX, kAll, all_);
    DDX_Control(pDX, kKeepExisting, keep_);
    // Must precede the id exchange: the box has to be bound and filled before a name can be
    // selected in it.
    DDX_AnnotTemplateControl(pDX, kTemplates, templates_);
    DDX_AnnotTemplateID(pDX, kTemplates, templateID_);
}

BOOL tAnnotateDialog::OnInitDialog()
{
    // Set before the base class call, whose first exchange shows this id's name in the box.
    if (tAnnotTemplateCache* cache = Cache())
        templateID_ = static_cast<std::int32_t>(cache->CurrentID());
    tDialog::OnInitDialog();
    // Unchecked is the starting state; the project's stored setting, restored next, may change it.
    CheckDlgButton(kKeepExisting, BST_UNCHECKED);
    if (CWnd* box = GetDlgItem(kKeepExisting))
        RestoreSetting(*box, stProject);
    KodrinClient* client = DialogClient();
    const tSelectionSet* current = client ? client->TheSelectionSet() : nullptr;
    // With a selection the user may choose between the two radios, starting at the selected
    // records. With none, "all" is checked and both radios are disabled, so the choice cannot lead
    // to an empty selection.
    if (current && !current->IsEmpty()) {
        CheckDlgButton(kSelected, BST_CHECKED);
        CheckDlgButton(kAll, BST_UNCHECKED);
    } else {
        if (CWnd* r = GetDlgItem(kSelected))
            r->EnableWindow(FALSE);
        CheckDlgButton(kSelected, BST_UNCHECKED);
        CheckDlgButton(kAll, BST_CHECKED);
        if (CWnd* r = GetDlgItem(kAll))
            r->EnableWindow(FALSE);
    }
    return TRUE;
}

void tAnnotateDialog::OnOK()
{
    // Fails when the box's text names no template; the dialog then stays open, and neither the
    // options nor the setting are changed.
    if (!UpdateData(TRUE))
        return;
    // Copied into members because the command reads them after the dialog, and with it the
    // buttons, has gone. The setting is likewise saved while its box still exists.
    selectedOnly_ = IsDlgButtonChecked(kSelected) == BST_CHECKED ? 1 : 0;
    option_ = IsDlgButtonChecked(kKeepExisting) == BST_CHECKED ? 1 : 0;
    if (CWnd* box = GetDlgItem(kKeepExisting))
        SaveSetting(*box, stProject);
    EndDialog(IDOK);
}

void tAnnotateDialog::OnRemoveAnnotation()
{
    // Read before the dialog is closed. The name in the template box is not checked, since
    // removing labels needs no template.
    const int selectedOnly = IsDlgButtonChecked(kSelected) == BST_CHECKED ? 1 : 0;
    // Closing as cancelled makes DoModal answer something other than IDOK, so RunAnnotateCommand
    // returns without applying a template after the removal.
    tDialog::OnCancel();
    const win::WaitCursorScope waiting;
    const std::unique_ptr<tUndoAction> undo = UndoStep(kUndoName);
    tAnnotTemplateLayout layout(nullptr);
    layout.Remove(selectedOnly);
}

void tAnnotateDialog::OnEditTemplates()
{
    {
        tAnnotTemplatesDialog manager(this);
        manager.DoModal();
    }
    // Templates may have been added, renamed or deleted meanwhile, so the names are listed again
    // and the cache's current id is shown; a choice made in the box but not yet confirmed gives
    // way to it.
    DDU_BuildAnnotTemplateList(templates_, 0);
    if (tAnnotTemplateCache* cache = Cache())
        templateID_ = static_cast<std::int32_t>(cache->CurrentID());
    UpdateData(FALSE);
}

// Nothing is applied unless the dialog ends with OK. The choice of current template and the labels
// it produces belong to the same undo step.
void RunAnnotateCommand(CWnd* parent)
{
    if (!parent)
        parent = tDesktop::_FrameWnd();
    tAnnotateDialog dialog(parent);
    if (dialog.DoModal() != IDOK)
        return;
    tAnnotTemplateCache* cache = Cache();
    if (!cache)
        return;
    const win::WaitCursorScope waiting;
    const std::unique_ptr<tUndoAction> undo = UndoStep(tAnnotateDialog::kUndoName);
    const tAnnotTemplate* chosen = cache->Find(dialog.TemplateID());
    cache->SetCurrentID(dialog.TemplateID());
    // Declared after the undo step and so destroyed before it: the step outlasts all of the
    // layout's work.
    tAnnotTemplateLayout layout(chosen);
    layout.Apply(dialog.SelectedOnly(), 1, 1, dialog.KeepExisting());
}

// Must run before the commands are used, as it fills the hooks they go through. The functions
// capture nothing, and each call builds its own dialog or a new requester.
void InstallAnnotationCommands()
{
    tCADSeams& seams = tCADSeams::Current();
    seams.applyAnnotationTemplate = [] { RunAnnotateCommand(nullptr); };
    seams.annotationTemplates = [] {
        tAnnotTemplatesDialog dialog(nullptr);
        dialog.DoModal();
    };
    seams.requesterExtension = []() -> tRequesterExtension* { return new tCADRequester; };
}
