/*
 * Gives a form its help context, its remembered window placement and its order of coordinate
 * edits. Loaded resets the state that later steps rely on: shown_, which lets DoHide save the
 * placement, and coordState_, which tells AdaptBeforeShow whether a swap is due. The placement
 * travels between the registry and the window as a 44-byte record, read back in DoShow and written
 * in DoHide under a key named after the form's class. ReadVesqorForm registers the component
 * classes before it reads a form file, since the reader finds them by name.
 */
#include "road/shell/units/PellamForms.h"

#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"
#include "road/shell/units/AddResID.h"
#include "road/shell/units/BrowseFolder.h"
#include "road/shell/units/ColorPicker.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/PellamGrid.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SemiModalFrms.h"
#include "road/shell/units/SysDat.h"
#include "road/shell/VesqorSeams.h"

#include <algorithm>
#include <mutex>

// Scans the table in order and takes the first match. Names with a dot, such as
// "TEditRoadForm.IPPage" (3525), match only when the caller passes the page along with the class;
// Loaded passes the class name alone. An answer of 0 can also come from an entry, as for
// "TconfigForm.GeneralTab".
int HelpContextOfForm(const std::string& className)
{
    static const std::pair<const char*, int> table[] = {
        {"TViewSurfaceForm", 5509}, {"TLayersForm", 5511}, {"TToolbarsForm", 5513}, {"TPanToForm", 5504},
        {"TPanToLSForm", 5504}, {"TPanToXSForm", 5504}, {"TPanToSuperForm", 5504}, {"TSysExportForm", 1512},
        {"TEditRoadForm", 3524}, {"TLANG_EditRoadForm", 3524}, {"TEditRoadForm.IPPage", 3525},
        {"TEditRoadForm.ElementPage", 3526}, {"TEditRoadVerticalForm", 3536}, {"TLANG_EditRoadVerticalForm", 3536},
        {"TApplySuperForm", 3533}, {"TTemplatesForm", 3539}, {"TPropertyEditorForm", 5515}, {"TAboutForm", 2003},
        {"TPellamOptionsForm", 3538}, {"TPellamOptionsForm.paramstab", 1537}, {"TPellamOptionsForm.surfacestab", 5509},
        {"TNewRoadForm", 6}, {"TconfigForm", 1545}, {"TconfigForm.UnitsFormatTab", 1545}, {"TconfigForm.SuperTab", 1518},
        {"TconfigForm.GeneralTab", 0}, {"TOpenRoadForm", 7}, {"TSaveViewForm", 5507}, {"TEditViewsForm", 5507},
        {"TSysImportForm", 1506}, {"TCopyRoad", 12}, {"TDeleteRoad", 13}, {"TSetoutReportForm", 1525},
        {"TStatisticsForm", 1515}, {"TShiftMasterAlignForm", 3537}, {"TInsertIPForm", 3525},
        {"TShiftVertAlignForm", 531}, {"TInsertVIPsForm", 3536}, {"TAlignmentListForm", 17}, {"TCopyLib", 4020},
        {"TEditTemplate", 4021}, {"TLANG_EditTemplate", 4021}, {"TImportSurfaceForm", 1510},
        {"TImportImageForm", 1509}, {"TGridLinesForm", 27}, {"TXSDisplayForm", 3535}, {"TDCConfigForm", 36},
        {"TNRSelectRouteForm", 33}, {"TSelectLineForm", 18}, {"TStationDetailsForm", 20}, {"TImportRoadForm", 35},
        {"TVolumeReportForm", 3507}, {"TChooseImportLayersForm", 53}, {"TDXFConfigurationForm", 51}};
    for (const auto& [name, context] : table)
        if (CompareText(name, className) == 0)
            return context;
    return 0;
}

// ---- The placement record ----

namespace {

// Shifts instead of copying memory, so the bytes come out lowest first on a processor of any byte
// order: 0x01020304 is stored as 04 03 02 01.
void PutLe32(std::uint8_t* p, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<std::uint8_t>(v >> (8 * i));
}

std::uint32_t GetLe32(const std::uint8_t* p)
{
    std::uint32_t v = 0;
    // The cast comes before the shift because a byte is otherwise promoted to a signed int, where
    // 0x80 or more shifted by 24 reaches the sign bit.
    for (int i = 0; i < 4; ++i)
        v |= static_cast<std::uint32_t>(p[i]) << (8 * i);
    return v;
}

std::string FormKeyOf(const std::string& className) { return std::string(VesqorProductKey) + "\\Forms\\" + className; }

} // namespace

// The order of the fields is the stored format: DecodeWindowPlacement reads them by the same
// positions, so both must change together. Negative coordinates survive the unsigned cast: -8
// becomes F8 FF FF FF and turns into -8 again through the cast to LONG.
std::array<std::uint8_t, 44> EncodeWindowPlacement(const WINDOWPLACEMENT& p)
{
    std::array<std::uint8_t, 44> b{};
    const std::uint32_t fields[11] = {p.length,
                                      p.flags,
                                      p.showCmd,
                                      static_cast<std::uint32_t>(p.ptMinPosition.x),
                                      static_cast<std::uint32_t>(p.ptMinPosition.y),
                                      static_cast<std::uint32_t>(p.ptMaxPosition.x),
                                      static_cast<std::uint32_t>(p.ptMaxPosition.y),
                                      static_cast<std::uint32_t>(p.rcNormalPosition.left),
                                      static_cast<std::uint32_t>(p.rcNormalPosition.top),
                                      static_cast<std::uint32_t>(p.rcNormalPosition.right),
                                      static_cast<std::uint32_t>(p.rcNormalPosition.bottom)};
    for (int i = 0; i < 11; ++i)
        PutLe32(b.data() + 4 * i, fields[i]);
    return b;
}

bool DecodeWindowPlacement(const std::vector<std::uint8_t>& bytes, WINDOWPLACEMENT& p)
{
    // The size is checked before a byte is read, and on false the caller's record is left
    // untouched.
    if (bytes.size() != 44)
        return false;
    std::uint32_t f[11];
    for (int i = 0; i < 11; ++i)
        f[i] = GetLe32(bytes.data() + 4 * i);
    p.length = f[0];
    p.flags = f[1];
    p.showCmd = f[2];
    p.ptMinPosition = POINT{static_cast<LONG>(f[3]), static_cast<LONG>(f[4])};
    p.ptMaxPosition = POINT{static_cast<LONG>(f[5]), static_cast<LONG>(f[6])};
    p.rcNormalPosition = RECT{static_cast<LONG>(f[7]), static_cast<LONG>(f[8]), static_cast<LONG>(f[9]),
                              static_cast<LONG>(f[10])};
    return true;
}

// ---- TPellamForm ----

TPellamForm::TPellamForm(TComponent* owner) : TAutoSizeForm(owner) {}

TPellamForm::~TPellamForm()
{
    BeginDestroy();
    TSemiModality::Instance().UnregisterToolWindow(this);
}

// The base class goes first, so the values set here win over those read from the form file; a
// class missing from the help table gets context 0. State 1 stands for east before north, so the
// edits are taken to be laid out that way in the form file.
void TPellamForm::Loaded()
{
    TAutoSizeForm::Loaded();
    shown_ = false;
    KeepActive = false;
    coordState_ = 1;
    HelpContext = HelpContextOfForm(ClassName());
}

void TPellamForm::SetFrameActive(bool on)
{
    // Without this test a repeated call would announce a state change that did not happen.
    if (on == frameActive_)
        return;
    frameActive_ = on;
    Changed(chState);
}

void TPellamForm::BeforeSizing() { AdaptBeforeShow(); }

void TPellamForm::DoShow()
{
    TAutoSizeForm::DoShow();
    // The flag is set only when the form is really visible after the base class has run; DoHide
    // saves nothing until then.
    if (Visible())
        shown_ = true;
    if (FormStyle() != fsMDIChild)
        PlaceFromRegistry();
}

// With no "Forms" key at all the form keeps its position, apart from the corrections at the end.
// When the key exists but this class has no readable record of the right size, the form is
// centred.
void TPellamForm::PlaceFromRegistry()
{
    const int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    win::RegKey forms;
    if (forms.open(HKEY_CURRENT_USER, std::string(VesqorProductKey) + "\\Forms") == ERROR_SUCCESS) {
        win::RegKey key;
        std::vector<BYTE> bytes;
        WINDOWPLACEMENT p{};
        if (key.open(HKEY_CURRENT_USER, FormKeyOf(ClassName())) != ERROR_SUCCESS ||
            key.readBytes("WindowPlacement", bytes) != ERROR_SUCCESS ||
            !DecodeWindowPlacement(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), p)) {
            Centre();
        } else {
            const RECT& r = p.rcNormalPosition;
            int w = Width(), h = Height();
            // Only a border the user can drag takes the stored size; other forms keep their own
            // and take just the position.
            if (BorderStyle == bsSizeable || BorderStyle == bsSizeToolWin) {
                w = r.right - r.left;
                h = r.bottom - r.top;
            }
            int l = r.left, t = r.top;
            // A form with less than 25 pixels left on the screen is pulled back to the right edge.
            // On a screen 1920 wide, a left of 1900 exceeds 1895, so a form 400 wide goes to 1520.
            if (l > sw - 25)
                l = sw - w;
            if (t > sh - 25)
                t = sh - h;
            SetBounds(l, t, w, h);
            // The numbers are the Windows show commands: 2 is minimized, 3 is maximized, and other
            // values give a normal window.
            SetWindowState(p.showCmd == 2 ? wsMinimized : p.showCmd == 3 ? wsMaximized : wsNormal);
        }
    }
    // A form still off the screen comes to the middle along that axis.
    if (Left() > sw - 25)
        SetLeft((sw - Width()) / 2);
    if (Top() > sh - 25)
        SetTop((sh - Height()) / 2);
    // Its title bar is never above or left of the screen, where it could not be taken hold of.
    if (Left() < 0)
        SetLeft(0);
    // The checks against 0 come last because the steps before can yield negative values: a form
    // 1100 high on a screen of 1080 is centred at -10 and ends at 0.
    if (Top() < 0)
        SetTop(0);
}

// The key is made when it does not exist yet. Forms of the same class share one record, so the
// last one saved wins. DoHide ignores a false answer, and hiding goes on.
bool TPellamForm::SavePlacement() const
{
    win::RegKey key;
    if (key.create(HKEY_CURRENT_USER, FormKeyOf(ClassName())) != ERROR_SUCCESS)
        return false;
    const auto bytes = EncodeWindowPlacement(GetPlacement());
    return key.writeBinary("WindowPlacement", bytes.data(), bytes.size()) == ERROR_SUCCESS;
}

void TPellamForm::DoHide()
{
    // A form that was never shown must not overwrite the stored placement with its initial one.
    if (shown_)
        SavePlacement();
    TAutoSizeForm::DoHide();
}

void TPellamForm::Centre()
{
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - Width()) / 2, (GetSystemMetrics(SM_CYSCREEN) - Height()) / 2, Width(),
              Height());
}

namespace {

// Answers the first label whose focus control is the given edit, or null; AdaptBeforeShow then
// leaves the labels of that pair where they are.
TCustomLabel* LabelOfFocus(TComponent& form, TWinControl* control)
{
    for (TComponent* c : form.Components())
        if (TCustomLabel* l = dynamic_cast<TCustomLabel*>(c); l && l->FocusControl() == control)
            return l;
    return nullptr;
}

} // namespace

// Swapping is its own inverse, so coordState_ must be kept in step with the layout: a second run
// under the same setting would undo the first. Pairs are formed by taking the next east edit not
// yet handled and the first free north edit of the same FFIGroup.
void TPellamForm::AdaptBeforeShow()
{
    const int setting = GetEastBeforeNorth() ? 1 : 0;
    if (setting == coordState_)
        return;
    const std::vector<TBasicEdit*> edits = TypedEditsOf(*this);
    std::vector<bool> handled(edits.size(), false);
    for (;;) {
        size_t e = edits.size(), n = edits.size();
        for (size_t i = 0; i < edits.size() && e == edits.size(); ++i)
            if (!handled[i] && (edits[i]->FieldType == ed_east_fld || edits[i]->FieldType == ed_deltaX_fld))
                e = i;
        if (e == edits.size())
            break;
        // Marked before the partner is looked for, so that an east edit without a north one is
        // passed over and the loop still ends.
        handled[e] = true;
        for (size_t i = 0; i < edits.size() && n == edits.size(); ++i)
            if (!handled[i] && edits[i]->FFIGroup == edits[e]->FFIGroup &&
                (edits[i]->FieldType == ed_north_fld || edits[i]->FieldType == ed_deltaY_fld))
                n = i;
        if (n == edits.size())
            continue;
        handled[n] = true;
        TBasicEdit* a = edits[e];
        TBasicEdit* b = edits[n];
        // The old position is kept because moving a overwrites it before b is placed. Only
        // positions are exchanged; each edit and label keeps its own width and height.
        const int al = a->Left(), at = a->Top();
        a->SetBounds(b->Left(), b->Top(), a->Width(), a->Height());
        b->SetBounds(al, at, b->Width(), b->Height());
        TCustomLabel* la = LabelOfFocus(*this, a);
        TCustomLabel* lb = LabelOfFocus(*this, b);
        if (la && lb) {
            const int ll = la->Left(), lt = la->Top();
            la->SetBounds(lb->Left(), lb->Top(), la->Width(), la->Height());
            lb->SetBounds(ll, lt, lb->Width(), lb->Height());
        }
        // One assignment is enough for neighbours, since the VCL shifts the other controls to make
        // room: east at 3 and north at 4 become north at 3 and east at 4.
        a->SetTabOrder(b->TabOrder());
    }
    coordState_ = setting;
}

// With equal tab orders a gets the focus. Nothing happens when either control is null or cannot
// take it.
void TPellamForm::FocusFirstInTabOrder(TWinControl* a, TWinControl* b)
{
    if (!a || !b || !a->CanFocus() || !b->CanFocus())
        return;
    (a->TabOrder() <= b->TabOrder() ? a : b)->SetFocus();
}

void TPellamForm::KeyDown(unsigned short& key, TShiftState shift)
{
    // The base class sees the key first and may set it to 0, in which case neither branch below
    // runs.
    TAutoSizeForm::KeyDown(key, shift);
    if (key == 0x71 /* F2 */) {
        if (VesqorSeams().SelectTool)
            VesqorSeams().SelectTool();
    } else if (key == VK_ESCAPE) {
        // Escape is used up only when a plan operation was really cancelled; otherwise the key is
        // left for whoever handles it next.
        if (VesqorSeams().CancelPlanOperation && VesqorSeams().CancelPlanOperation())
            key = 0;
    }
}

void TPellamForm::WndProc(TMessage& message)
{
    TAutoSizeForm::WndProc(message);
    if (message.Msg == WM_SETTINGCHANGE)
        for (TBasicEdit* e : TypedEditsOf(*this))
            if (e != ActiveControl())
                e->Redisplay();
}

void TPellamForm::Activate()
{
    TAutoSizeForm::Activate();
    // The main form's frame follows every change of the active form.
    if (auto* main = dynamic_cast<TSemiModalOwnerForm*>(Application()->MainForm()))
        main->FrameActivation(main == this);
}

// The flag makes repeated calls harmless, also from several threads. Among the form classes
// registered here by name, a parent comes before the classes derived from it.
void RegisterVesqorClasses()
{
    static std::once_flag once;
    std::call_once(once, [] {
        RegisterNumComps();
        RegisterResComps();
        RegisterAddResID();
        RegisterColorPickers();
        RegisterBrowseFolder();
        RegisterPellamGrid();
        RegisterSizingPanels();
        RegisterVclClass("TPellamForm", "TAutoSizeForm", nullptr);
        RegisterVclClass("TSemiModalForm", "TPellamForm", nullptr);
        RegisterVclClass("TSemiModalOwnerForm", "TPellamForm", nullptr);
        RegisterVclClass("TPellamMDIParentForm", "TSemiModalOwnerForm", nullptr);
    });
}

void ReadVesqorForm(TComponent& form, const std::string& name)
{
    // Done on each read, so callers need no set-up of their own; after the first time it costs
    // only the check of the flag.
    RegisterVesqorClasses();
    ReadFormResource(form, "vesqor/forms/" + name);
}
