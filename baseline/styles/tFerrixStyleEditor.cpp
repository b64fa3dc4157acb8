/*
 * Lets the user edit a style and reports which fields changed. tNamedControls::Edit runs the main
 * dialog, which can open a sheet of eight pages. A page copies fields of its group into members,
 * exchanges them with its controls in DoDataExchange, and in OnOK writes them to the group through
 * a reference while setting one mask bit per difference. The sheet's Run merges the pages' masks
 * into those of the main dialog, which adds its own bits, and Edit hands the result to the caller.
 * Comparisons must come before the group is overwritten, or no change would be seen.
 */
#include "baseline/styles/tFerrixStyleEditor.h"

#include "baseline-engine/interface/ferrixctl.h"
#include "engine/base/tOSDirectory.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/ResourceStrings.h"
#include "platform/win/Profile.h"

#include <cmath>
#include <cstring>
#include <filesystem>
#include <strings.h>

namespace ferrix_editor {

// Control ids of the pages.
constexpr int kElevation = 6000, kEphemeris = 6005, kFinalType = 6048, kAdvanced = 6105;
constexpr int kOccupation = 6015, kPrecise = 6017, kBroadcast = 6016;
constexpr int kRejectionRatio = 6021, kOTFTime = 6022, kRefTime = 6018, kInitTime = 6019;
constexpr int kIterations = 6001, kSlip = 6002, kSearchMinutes = 6003, kBand = 6049, kAntenna = 6124;
constexpr int kMultiplier = 6043;
// Indexed by filter type 0 to 2, the same numbering tFerrixSolutionFilters uses; types 3 and 4
// have no controls here.
constexpr int kFilterChecks[3] = {6090, 6091, 6092};
// Indexes are filter type, frequency class, then 0 for the flag limit and 1 for the reject limit.
// [1][1][0] is 6101, the flag limit of type 1 for class 1. Note that the accessors of the filters
// take the class before the type.
constexpr int kFilterLimits[3][2][2] = {{{6093, 6094}, {6099, 6100}}, {{6095, 6096}, {6101, 6102}}, {{6097, 6098}, {6103, 6104}}};
constexpr double kFilterMinimum[3] = {0, 1, 1};
// 6043 is also kMultiplier. That works because an id is looked up in the page that holds the
// control, and the two are on different pages.
constexpr int kTropoModel = 6041, kTropoHours = 6042, kTropoMets = 6043, kTropoLabel = 6140;
constexpr int kAmbCheck = 6107, kAmbThreshold = 6045, kFinalCheck = 6108, kFinalThreshold = 6047;
// CheckRadioButton clears a whole range of ids, so the ids of the two radio buttons have to stay
// next to each other.
constexpr int kLinear = 6028, kQuadratic = 6029, kPoints = 6030, kMissing = 6031, kAdjustment = 6032;
constexpr int kOptimal = 6024, kForward = 6025, kBackward = 6026, kSeqRatio = 6027, kSeqRatioLabel = 6141;

// These four share the signature that FillCodes takes as a function pointer. A null text is
// allowed for there and treated as empty.
const char* EphemerisName(int code) { return ferrix_EphemerisName(code); }
const char* SolutionName(int code) { return ferrix_FinalSolutionName(code); }
const char* FrequencyName(int code) { return ferrix_FinalFrequencyName(code); }
const char* TropoName(int code) { return ferrix_TropoModelName(code); }

// Null when the id is absent or belongs to another kind of control; the helpers below accept a
// null list, and direct users have to test for it.
CComboBox* Combo(CWnd* wnd, int id) { return dynamic_cast<CComboBox*>(wnd->GetDlgItem(id)); }

// Index of the first item that begins with text, ignoring case, or -1. Text "ab" finds an item
// "ABC" but not "a". Since the first hit wins, the order of the items matters when one name begins
// another.
int FindPrefix(CComboBox* list, const tString& text)
{
    if (!list) return -1;
    for (int i = 0; i < list->GetCount(); ++i) {
        const CString item = list->GetLBText(i);
        if (static_cast<int>(std::strlen(item.GetString())) >= text.GetLength() &&
            strncasecmp(item.GetString(), text.GetString(), static_cast<std::size_t>(text.GetLength())) == 0)
            return i;
    }
    return -1;
}

void FillCodes(CComboBox* list, const std::vector<int>& codes, const char* (*name)(int), int current)
{
    if (!list) return;
    list->ResetContent();
    for (int code : codes) {
        const char* text = name(code);
        // The index comes from AddString because a sorting list may insert the item elsewhere than
        // at the end; the code has to be attached to that very item.
        const int at = list->AddString(text ? text : "");
        list->SetItemData(at, static_cast<DWORD_PTR>(code));
    }
    const tString currentName(name(current) ? name(current) : "");
    int selected = currentName.IsEmpty() ? -1 : FindPrefix(list, currentName);
    // Without the engine's texts every name is empty and would match the first item, which OK
    // would then store in place of the style's own code: the code itself chooses then.
    if (currentName.IsEmpty())
        for (int i = 0; i < list->GetCount() && selected < 0; ++i)
            if (static_cast<int>(list->GetItemData(i)) == current) selected = i;
    // With no match, -1 leaves the list without a selection. SelectedCode then returns its
    // fallback, so a code the list does not offer survives OK.
    list->SetCurSel(selected);
}

// Codes are taken from the item data, never from the position, so lists can be reordered freely. A
// missing list or an empty selection yields the fallback, which callers set to the value already
// held.
int SelectedCode(CComboBox* list, int fallback)
{
    if (!list || list->GetCurSel() < 0) return fallback;
    return static_cast<int>(list->GetItemData(list->GetCurSel()));
}

std::vector<tString> AntennaModels()
{
    const std::string shipped = tResourceModules::Folder() + "/solvane/antenna.ini";
    // Without a shared files folder there is no configuration folder: the shipped list is read.
    tString file(shipped);
    std::error_code ec;
    if (!tOSDirectory::Share().IsEmpty()) {
        file = tOSDirectory::Join(tOSDirectory::Config(), tString("antenna.ini"));
        if (!std::filesystem::exists(file.GetString(), ec)) {
            // The shipped list of the catalogue's models, copied on first use.
            std::filesystem::create_directories(std::filesystem::path(file.GetString()).parent_path(), ec);
            // Errors go into ec instead of being thrown. If no file results, the key query below
            // returns its empty default and the list of models is empty.
            std::filesystem::copy_file(shipped, file.GetString(), ec);
        }
    }
    std::vector<tString> models;
    char keys[1024] = {};
    // A null key name asks for the names of all keys in the section, each ended by a zero byte,
    // with one more zero after the last.
    GetPrivateProfileString("PhaseCorrTables", nullptr, "", keys, sizeof keys, file.GetString());
    // Steps from name to name: for A, 0, B, C, 0, 0 the pointer stands at offsets 0, 2 and 5, and
    // the empty string at 5 ends the loop.
    for (const char* key = keys; *key && key < keys + sizeof keys; key += std::strlen(key) + 1) {
        // Ends the list, not just this round: keys that follow Active in the file are not read.
        if (std::strcmp(key, "Active") == 0) break;
        char value[1024] = {};
        GetPrivateProfileString("PhaseCorrTables", key, "", value, sizeof value, file.GetString());
        // The model's name is the text before the first comma, so "X,1,2" gives "X"; a value
        // without a comma is taken whole.
        if (char* comma = std::strchr(value, ',')) *comma = 0;
        models.emplace_back(value);
    }
    return models;
}

void Enable(CWnd* wnd, int id, bool on)
{
    // An id that the window does not have is passed over silently.
    if (CWnd* item = wnd->GetDlgItem(id)) item->EnableWindow(on ? TRUE : FALSE);
}

// A number shown truncated toward zero to five decimals.
double Truncate5(double v) { return std::trunc(v * 1e5) / 1e5; }

// Only ever adds a bit. A field that is changed and later set back therefore stays reported as
// changed.
void SetBit(unsigned long& mask, bool changed, unsigned long bit)
{
    if (changed) mask |= bit;
}

}  // namespace ferrix_editor


// Static page.

tFerrixStaticPage::tFerrixStaticPage(tFerrixStaticCtrl& group)
    : CPropertyPage(6103), group_(group), occupation_(static_cast<UINT>(group.MinOccupationTime())),
      precise_(group.PreciseFixedBLCutoff()), broadcast_(group.BroadcastFixedBLCutoff())
{
}

// Runs in both directions: from members to controls when the page is shown, and back when it is
// saved. OnOK looks only at the members, so the saving run has to come first.
void tFerrixStaticPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, ferrix_editor::kOccupation, occupation_);
    DDX_Text(pDX, ferrix_editor::kPrecise, precise_);
    DDX_Text(pDX, ferrix_editor::kBroadcast, broadcast_);
}

void tFerrixStaticPage::OnOK()
{
    // The new values go into a copy first, so that both sides of the comparisons have been
    // narrowed to the field's width. Starting from the old group also keeps the fields this page
    // does not show.
    tFerrixStaticCtrl edited = group_;
    edited.SetMinOccupationTime(occupation_);
    edited.SetPreciseFixedBLCutoff(precise_);
    edited.SetBroadcastFixedBLCutoff(broadcast_);
    ferrix_editor::SetBit(mask, edited.MinOccupationTime() != group_.MinOccupationTime(), 2);
    ferrix_editor::SetBit(mask, edited.PreciseFixedBLCutoff() != group_.PreciseFixedBLCutoff(), 4);
    ferrix_editor::SetBit(mask, edited.BroadcastFixedBLCutoff() != group_.BroadcastFixedBLCutoff(), 8);
    // Assigned last, because the comparisons above still need the old values.
    group_ = edited;
}

// Kinematic page.

tFerrixKinematicPage::tFerrixKinematicPage(tFerrixKinematicCtrl& group)
    : CPropertyPage(6104), group_(group), ratio_(group.FixedBLRejectionRatio()), otf_(group.MinOTFProcessTime()),
      reference_(group.MinRefObservationTime()), init_(group.MinStaticInitTime())
{
}

void tFerrixKinematicPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, ferrix_editor::kRejectionRatio, ratio_);
    // A DDV call must directly follow the DDX call of its control: on failure MFC puts the focus
    // back on the control exchanged last.
    DDV_MinMaxDouble(pDX, ratio_, 1, 100);
    DDX_Text(pDX, ferrix_editor::kOTFTime, otf_);
    DDX_Text(pDX, ferrix_editor::kRefTime, reference_);
    DDX_Text(pDX, ferrix_editor::kInitTime, init_);
}

void tFerrixKinematicPage::OnOK()
{
    tFerrixKinematicCtrl edited = group_;
    edited.SetFixedBLRejectionRatio(ratio_);
    edited.SetMinOTFProcessTime(otf_);
    edited.SetMinRefObservationTime(reference_);
    edited.SetMinStaticInitTime(init_);
    ferrix_editor::SetBit(mask, edited.MinRefObservationTime() != group_.MinRefObservationTime(), 4);
    ferrix_editor::SetBit(mask, edited.MinOTFProcessTime() != group_.MinOTFProcessTime(), 8);
    // Compares two stored floats. With 3.3 in the group and 3.3 typed again, both are about
    // 3.29999995 and no bit is set; comparing the typed double with the stored value would report
    // a change.
    ferrix_editor::SetBit(mask, edited.FixedBLRejectionRatio() != group_.FixedBLRejectionRatio(), 32);
    ferrix_editor::SetBit(mask, edited.MinStaticInitTime() != group_.MinStaticInitTime(), 64);
    group_ = edited;
}

// General page.

tFerrixGeneralPage::tFerrixGeneralPage(tFerrixGeneralCtrl& general, tFerrixFinalSolnCtrl& final)
    : CPropertyPage(6101), general_(general), final_(final), iterations_(general.Iterations()),
      slip_(general.MaxFixableCycleSlip()), minutes_(static_cast<UINT>(general.SearchTimeLimit() / 60)),
      band_(final.Band())
{
}

BOOL tFerrixGeneralPage::OnInitDialog()
{
    // The base class comes first, since it runs the first exchange into the controls; the two
    // lists are filled afterwards from the group and the catalogue.
    CPropertyPage::OnInitDialog();
    ferrix_editor::FillCodes(ferrix_editor::Combo(this, ferrix_editor::kBand), {1, 2, 4, 5}, &ferrix_editor::FrequencyName, final_.Band());
    if (CComboBox* list = ferrix_editor::Combo(this, ferrix_editor::kAntenna)) {
        list->ResetContent();
        for (const tString& model : ferrix_editor::AntennaModels()) list->AddString(model.GetString());
        list->SetCurSel(ferrix_editor::FindPrefix(list, tFerrixGeneralCtrl::AntennaModel()));
    }
    return TRUE;
}

void tFerrixGeneralPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, ferrix_editor::kIterations, iterations_);
    DDV_MinMaxUInt(pDX, iterations_, 1, 99);
    DDX_Text(pDX, ferrix_editor::kSlip, slip_);
    DDX_Text(pDX, ferrix_editor::kSearchMinutes, minutes_);
    // Lists are read only when saving. In the other direction OnInitDialog fills and selects them,
    // and at the first exchange they have no items yet.
    if (pDX->m_bSaveAndValidate) {
        band_ = ferrix_editor::SelectedCode(ferrix_editor::Combo(this, ferrix_editor::kBand), final_.Band());
        CComboBox* list = ferrix_editor::Combo(this, ferrix_editor::kAntenna);
        // Without a list or a selection the current model is kept, so OnOK finds no difference and
        // sets it to itself.
        antenna_ = list && list->GetCurSel() >= 0 ? tString(list->GetLBText(list->GetCurSel())) : tFerrixGeneralCtrl::AntennaModel();
    }
}

void tFerrixGeneralPage::OnOK()
{
    tFerrixGeneralCtrl edited = general_;
    edited.SetIterations(iterations_);
    edited.SetMaxFixableCycleSlip(slip_);
    // The field shows minutes, the group holds seconds: 3 typed is stored as 180. The cast widens
    // before the multiplication.
    edited.SetSearchTimeLimit(static_cast<unsigned long>(minutes_) * 60);
    ferrix_editor::SetBit(generalMask, edited.Iterations() != general_.Iterations(), 2);
    ferrix_editor::SetBit(generalMask, edited.MaxFixableCycleSlip() != general_.MaxFixableCycleSlip(), 4);
    ferrix_editor::SetBit(generalMask, edited.SearchTimeLimit() != general_.SearchTimeLimit(), 64);
    general_ = edited;
    // No copy is made of this group, so the comparison has to stand before SetBand.
    ferrix_editor::SetBit(finalMask, static_cast<unsigned>(band_) != final_.Band(), 2);
    final_.SetBand(static_cast<unsigned>(band_));
    ferrix_editor::SetBit(generalMask, antenna_ != tFerrixGeneralCtrl::AntennaModel(), 256);
    // Unlike the other values on this page, the model belongs to the process and not to the style,
    // so this takes effect beyond the style being edited.
    tFerrixGeneralCtrl::SetAntennaModel(antenna_);
}

// Quality page.

tFerrixQualityPage::tFerrixQualityPage(tFerrixQualityCtrl& quality, tFerrixSolutionFilters& filters)
    : CPropertyPage(6107), quality_(quality), filters_(filters), multiplier_(ferrix_editor::Truncate5(quality.ObsEditMultiplier()))
{
    for (int t = 0; t < 3; ++t) {
        // One check box stands for both frequency classes and takes its state from class 0. Any
        // nonzero enable value becomes 1, the checked state.
        enabled_[t] = filters.FilterEnable(0, t) != 0 ? 1 : 0;
        for (int f = 0; f < 2; ++f) {
            limits_[t][f][0] = filters.FilterFlag(f, t);
            limits_[t][f][1] = filters.FilterReject(f, t);
        }
    }
}

BOOL tFerrixQualityPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // Has to follow the base call, because it reads the check boxes that the first exchange sets.
    EnableLimits();
    return TRUE;
}

// One check box governs four fields: flag and reject limit, for both classes. Only the controls
// are greyed; the members keep their numbers.
void tFerrixQualityPage::EnableLimits()
{
    for (int t = 0; t < 3; ++t) {
        const bool on = IsDlgButtonChecked(ferrix_editor::kFilterChecks[t]) == BST_CHECKED;
        for (int f = 0; f < 2; ++f)
            for (int l = 0; l < 2; ++l) ferrix_editor::Enable(this, ferrix_editor::kFilterLimits[t][f][l], on);
    }
}

BOOL tFerrixQualityPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    // The state is read anew from all three boxes, so it does not matter which of them sent the
    // message or how often.
    if (id == ferrix_editor::kFilterChecks[0] || id == ferrix_editor::kFilterChecks[1] || id == ferrix_editor::kFilterChecks[2]) EnableLimits();
    return CPropertyPage::OnCommand(wParam, lParam);
}

void tFerrixQualityPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, ferrix_editor::kMultiplier, multiplier_);
    DDV_MinMaxDouble(pDX, multiplier_, 0, 999999);
    for (int t = 0; t < 3; ++t) {
        DDX_Check(pDX, ferrix_editor::kFilterChecks[t], enabled_[t]);
        for (int f = 0; f < 2; ++f)
            for (int l = 0; l < 2; ++l) {
                DDX_Text(pDX, ferrix_editor::kFilterLimits[t][f][l], limits_[t][f][l]);
                // The range check also covers limits whose filter is switched off, as neither
                // exchange nor check looks at the box. Type 0 may go down to 0, the other two only
                // to 1.
                DDV_MinMaxDouble(pDX, limits_[t][f][l], ferrix_editor::kFilterMinimum[t], 999999);
            }
    }
}

void tFerrixQualityPage::OnOK()
{
    tFerrixQualityCtrl edited = quality_;
    edited.ObsEditMultiplier(multiplier_);
    ferrix_editor::SetBit(qualityMask, edited.ObsEditMultiplier() != quality_.ObsEditMultiplier(), 2);
    quality_ = edited;
    for (int t = 0; t < 3; ++t) {
        const int on = enabled_[t] == BST_CHECKED ? 1 : 0;
        // The single box changes both classes, so two bits are set: for type 1 these are bits 1
        // and 17. It must precede the inner loop, which overwrites the enable value compared here.
        if (on != filters_.FilterEnable(0, t)) filterMask |= (1ul << t) | (1ul << (16 + t));
        for (int f = 0; f < 2; ++f) {
            filters_.SetFilterEnable(f, t, on);
            // Class 1 uses the same bit layout as class 0, moved up by 16. Flag limits take bits 5
            // to 7 and 21 to 23, reject limits 10 to 12 and 26 to 28; type 2, class 1, reject is
            // 16 + 10 + 2 = 28. The limits are stored as doubles, so they can be compared without
            // a copy.
            ferrix_editor::SetBit(filterMask, limits_[t][f][0] != filters_.FilterFlag(f, t), 1ul << (16 * f + 5 + t));
            ferrix_editor::SetBit(filterMask, limits_[t][f][1] != filters_.FilterReject(f, t), 1ul << (16 * f + 10 + t));
            filters_.SetFilterFlag(f, t, limits_[t][f][0]);
            filters_.SetFilterReject(f, t, limits_[t][f][1]);
        }
    }
}

// Troposphere page.

tFerrixTropoPage::tFerrixTropoPage(tFerrixTropoCtrl& group)
    : CPropertyPage(6108), group_(group), model_(static_cast<int>(group.Model())),
      hours_(static_cast<UINT>(group.EstimatedZDelayInterval() / 3600)), mets_(group.UseObservedMets() ? 1 : 0)
{
}

BOOL tFerrixTropoPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The codes are given in display order, not in numeric order. That is harmless, as the
    // selection is read back through the item data.
    ferrix_editor::FillCodes(ferrix_editor::Combo(this, ferrix_editor::kTropoModel), {1, 2, 4, 3, 7, 0}, &ferrix_editor::TropoName, static_cast<int>(group_.Model()));
    EnableFields();
    return TRUE;
}

void tFerrixTropoPage::EnableFields()
{
    // Code 0 greys the interval, the check box and the label. This relies on the list having been
    // filled; with nothing selected, model_ decides.
    const bool on = ferrix_editor::SelectedCode(ferrix_editor::Combo(this, ferrix_editor::kTropoModel), model_) != 0;
    for (int id : {ferrix_editor::kTropoHours, ferrix_editor::kTropoMets, ferrix_editor::kTropoLabel}) ferrix_editor::Enable(this, id, on);
}

BOOL tFerrixTropoPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // Other notifications of the list, such as opening it, do not alter the selection and are left
    // to the base class.
    if (LOWORD(wParam) == ferrix_editor::kTropoModel && HIWORD(wParam) == CBN_SELCHANGE) EnableFields();
    return CPropertyPage::OnCommand(wParam, lParam);
}

void tFerrixTropoPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, ferrix_editor::kTropoHours, hours_);
    DDX_Check(pDX, ferrix_editor::kTropoMets, mets_);
    if (pDX->m_bSaveAndValidate) model_ = ferrix_editor::SelectedCode(ferrix_editor::Combo(this, ferrix_editor::kTropoModel), model_);
}

void tFerrixTropoPage::OnOK()
{
    tFerrixTropoCtrl edited = group_;
    edited.SetModel(static_cast<unsigned>(model_));
    // Hours to seconds, 2 typed becoming 7200; the constructor divides by the same 3600.
    edited.SetEstimatedZDelayInterval(static_cast<unsigned long>(hours_) * 3600);
    edited.SetUseObservedMets(mets_ == BST_CHECKED);
    ferrix_editor::SetBit(mask, edited.Model() != group_.Model(), 1);
    ferrix_editor::SetBit(mask, edited.EstimatedZDelayInterval() != group_.EstimatedZDelayInterval(), 2);
    ferrix_editor::SetBit(mask, edited.UseObservedMets() != group_.UseObservedMets(), 4);
    group_ = edited;
}

// Ionosphere page.

tFerrixIonoPage::tFerrixIonoPage(tFerrixIonoCtrl& group)
    : CPropertyPage(6109), group_(group), ambiguity_(group.AmbCorrection() == 1 ? 1 : 0),
      final_(group.FinalCorrection() == 1 ? 1 : 0), ambThreshold_(group.AmbApplicationThreshold()),
      finalThreshold_(group.FinalApplicationThreshold())
{
}

BOOL tFerrixIonoPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    EnableFields();
    return TRUE;
}

// The two thresholds are independent, each following its own check box as shown on screen at this
// moment, not the members, which change only with an exchange.
void tFerrixIonoPage::EnableFields()
{
    ferrix_editor::Enable(this, ferrix_editor::kAmbThreshold, IsDlgButtonChecked(ferrix_editor::kAmbCheck) == BST_CHECKED);
    ferrix_editor::Enable(this, ferrix_editor::kFinalThreshold, IsDlgButtonChecked(ferrix_editor::kFinalCheck) == BST_CHECKED);
}

BOOL tFerrixIonoPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ferrix_editor::kAmbCheck || LOWORD(wParam) == ferrix_editor::kFinalCheck) EnableFields();
    return CPropertyPage::OnCommand(wParam, lParam);
}

void tFerrixIonoPage::DoDataExchange(CDataExchange* pDX)
{
    DDX_Check(pDX, ferrix_editor::kAmbCheck, ambiguity_);
    DDX_Text(pDX, ferrix_editor::kAmbThreshold, ambThreshold_);
    DDX_Check(pDX, ferrix_editor::kFinalCheck, final_);
    DDX_Text(pDX, ferrix_editor::kFinalThreshold, finalThreshold_);
}

void tFerrixIonoPage::OnOK()
{
    tFerrixIonoCtrl edited = group_;
    edited.SetAmbCorrection(ambiguity_ == BST_CHECKED ? 1 : 0);
    edited.SetFinalCorrection(final_ == BST_CHECKED ? 1 : 0);
    // Thresholds are stored even when their box is not checked, so switching a correction off does
    // not discard its number.
    edited.SetAmbApplicationThreshold(ambThreshold_);
    edited.SetFinalApplicationThreshold(finalThreshold_);
    ferrix_editor::SetBit(mask, edited.AmbCorrection() != group_.AmbCorrection(), 1);
    ferrix_editor::SetBit(mask, edited.FinalCorrection() != group_.FinalCorrection(), 2);
    ferrix_editor::SetBit(mask, edited.AmbApplicationThreshold() != group_.AmbApplicationThreshold(), 4);
    ferrix_editor::SetBit(mask, edited.FinalApplicationThreshold() != group_.FinalApplicationThreshold(), 8);
    group_ = edited;
}

// Event page.

tFerrixEventPage::tFerrixEventPage(tFerrixEventCtrl& group)
    : CPropertyPage(6106), group_(group), order_(group.FitOrder() == 1 ? 1 : 2), points_(group.nPointsToFit()),
      missing_(group.MaxAllowMissingEpochs()), adjustment_(group.TimeAdjustment())
{
}

BOOL tFerrixEventPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    CheckRadioButton(ferrix_editor::kLinear, ferrix_editor::kQuadratic, order_ == 1 ? ferrix_editor::kLinear : ferrix_editor::kQuadratic);
    // Run after the radio buttons are set; it also sets minimum_, which the range check in
    // DoDataExchange needs.
    ChooseOrder(order_);
    return TRUE;
}

void tFerrixEventPage::ChooseOrder(int order)
{
    order_ = order;
    BOOL ok = FALSE;
    // What stands in the field wins over the member, so a count typed just before the switch is
    // not lost. If the text is no number, ok is false and the member stays.
    const UINT shown = GetDlgItemInt(ferrix_editor::kPoints, &ok, FALSE);
    if (ok) points_ = shown;
    if (order == 1) {
        // A line needs two points. The count falls back to 2 unless it was marked as edited and is
        // at least 2.
        minimum_ = 2;
        if (!(points_ >= 2 && pointsEdited_)) points_ = 2;
    } else {
        // A quadratic needs three points. A smaller count is raised, so 2 becomes 3, while 4 stays
        // 4.
        minimum_ = 3;
        if (points_ < 3) points_ = 3;
    }
    // The program's own text is no edit of the user's.
    showing_ = true;
    // Writes all fields of the page, not just the count. OnCommand therefore fetches the other two
    // from the screen before it calls ChooseOrder.
    UpdateData(FALSE);
    showing_ = false;
}

BOOL tFerrixEventPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    // Setting the text from the program also raises EN_CHANGE; showing_ tells that case from the
    // user's typing.
    if (id == ferrix_editor::kPoints && code == EN_CHANGE && !showing_) pointsEdited_ = true;
    if ((id == ferrix_editor::kLinear || id == ferrix_editor::kQuadratic) && code == BN_CLICKED) {
        // The other fields keep what the user typed.
        BOOL ok = FALSE;
        const UINT missing = GetDlgItemInt(ferrix_editor::kMissing, &ok, FALSE);
        if (ok) missing_ = missing;
        // Read as signed, since an adjustment may be negative; the two counts are read as
        // unsigned.
        const int adjustment = static_cast<int>(GetDlgItemInt(ferrix_editor::kAdjustment, &ok, TRUE));
        if (ok) adjustment_ = adjustment;
        ChooseOrder(id == ferrix_editor::kLinear ? 1 : 2);
    }
    return CPropertyPage::OnCommand(wParam, lParam);
}

void tFerrixEventPage::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate) order_ = IsDlgButtonChecked(ferrix_editor::kLinear) == BST_CHECKED ? 1 : 2;
    DDX_Text(pDX, ferrix_editor::kPoints, points_);
    // The lower bound depends on the chosen order: 2 to 5 points for linear, 3 to 5 for quadratic.
    DDV_MinMaxUInt(pDX, points_, minimum_, 5);
    DDX_Text(pDX, ferrix_editor::kMissing, missing_);
    DDX_Text(pDX, ferrix_editor::kAdjustment, adjustment_);
}

void tFerrixEventPage::OnOK()
{
    tFerrixEventCtrl edited = group_;
    edited.SetFitOrder(static_cast<unsigned>(order_));
    edited.SetnPointsToFit(points_);
    edited.SetMaxAllowMissingEpochs(missing_);
    edited.SetTimeAdjustment(adjustment_);
    ferrix_editor::SetBit(mask, edited.FitOrder() != group_.FitOrder(), 1);
    ferrix_editor::SetBit(mask, edited.nPointsToFit() != group_.nPointsToFit(), 2);
    ferrix_editor::SetBit(mask, edited.MaxAllowMissingEpochs() != group_.MaxAllowMissingEpochs(), 4);
    ferrix_editor::SetBit(mask, edited.TimeAdjustment() != group_.TimeAdjustment(), 8);
    group_ = edited;
}

// On-the-fly search page.

tFerrixSearchPage::tFerrixSearchPage(tFerrixOTFSearchCtrl& group)
    : CPropertyPage(6105), group_(group), method_(group.Method() == 2 || group.Method() == 3 ? static_cast<int>(group.Method()) : 1),
      ratio_(group.MinSeqSrchRatio())
{
}

BOOL tFerrixSearchPage::OnInitDialog()
{
    CPropertyPage::OnInitDialog();
    // The three ids must be consecutive for the range to clear the other buttons. Methods 2 and 3
    // map to forward and backward, and optimal covers the rest.
    CheckRadioButton(ferrix_editor::kOptimal, ferrix_editor::kBackward, method_ == 2 ? ferrix_editor::kForward : method_ == 3 ? ferrix_editor::kBackward : ferrix_editor::kOptimal);
    EnableRatio();
    return TRUE;
}

// The ratio applies to the two sequential choices only, so field and label are greyed while
// optimal is checked.
void tFerrixSearchPage::EnableRatio()
{
    const bool on = IsDlgButtonChecked(ferrix_editor::kOptimal) != BST_CHECKED;
    ferrix_editor::Enable(this, ferrix_editor::kSeqRatio, on);
    ferrix_editor::Enable(this, ferrix_editor::kSeqRatioLabel, on);
}

BOOL tFerrixSearchPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = LOWORD(wParam);
    if (id == ferrix_editor::kOptimal || id == ferrix_editor::kForward || id == ferrix_editor::kBackward) EnableRatio();
    return CPropertyPage::OnCommand(wParam, lParam);
}

void tFerrixSearchPage::DoDataExchange(CDataExchange* pDX)
{
    if (pDX->m_bSaveAndValidate)
        method_ = IsDlgButtonChecked(ferrix_editor::kForward) == BST_CHECKED ? 2 : IsDlgButtonChecked(ferrix_editor::kBackward) == BST_CHECKED ? 3 : 1;
    DDX_Text(pDX, ferrix_editor::kSeqRatio, ratio_);
    // Checked for the optimal method as well, although the field is greyed then.
    DDV_MinMaxDouble(pDX, ratio_, 1, 100);
}

void tFerrixSearchPage::OnOK()
{
    tFerrixOTFSearchCtrl edited = group_;
    edited.SetMethod(static_cast<unsigned>(method_));
    edited.SetMinSeqSrchRatio(ratio_);
    ferrix_editor::SetBit(mask, edited.Method() != group_.Method(), 1);
    ferrix_editor::SetBit(mask, edited.MinSeqSrchRatio() != group_.MinSeqSrchRatio(), 2);
    group_ = edited;
}

// The advanced sheet.

tFerrixAdvancedSheet::tFerrixAdvancedSheet(tNamedControls& style)
    : CPropertySheet(style.Name().GetString()), staticPage(style.StaticControl()),
      kinematicPage(style.KinematicControl()), generalPage(style.GeneralControl(), style.FinalSolnControl()),
      qualityPage(style.QualityControl(), style.SolutionFilters()), tropoPage(style.TropoControl()),
      ionoPage(style.IonoControl()), eventPage(style.EventControl()), searchPage(style.OTFSearchControl())
{
    // The flags must be in place before DoModal creates the sheet. Without an Apply button the
    // pages' values are taken over only by OK.
    m_psh.dwFlags |= PSH_NOAPPLYNOW;
    m_psh.dwFlags &= ~PSH_HASHELP;
    // The order here is the order of the tabs. The sheet keeps pointers to the pages, which is
    // sound because they are its own members and live as long as it does.
    for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&staticPage, &kinematicPage, &generalPage, &qualityPage,
                                                                     &tropoPage, &ionoPage, &eventPage, &searchPage})
        AddPage(page);
}

INT_PTR tFerrixAdvancedSheet::Run(tFerrixChangeMasks& masks)
{
    const INT_PTR result = DoModal();
    // Leaves the caller's masks untouched when the sheet was not closed with OK.
    if (result != IDOK) return result;
    // Merged with OR, so that bits from an earlier opening of the sheet stay set.
    masks[kMaskStatic] |= staticPage.mask;
    masks[kMaskKinematic] |= kinematicPage.mask;
    masks[kMaskTropo] |= tropoPage.mask;
    masks[kMaskIono] |= ionoPage.mask;
    masks[kMaskEvent] |= eventPage.mask;
    masks[kMaskSearch] |= searchPage.mask;
    // The main dialog shares this slot: it uses bits 1 and 8, the page 2, 4, 64 and 256. The same
    // holds for the final solution, with bit 1 there and bit 2 here.
    masks[kMaskGeneral] |= generalPage.generalMask;
    masks[kMaskFinal] |= generalPage.finalMask;
    masks[kMaskQuality] |= qualityPage.qualityMask;
    masks[kMaskFilters] |= qualityPage.filterMask;
    return result;
}

// The main dialog.

tFerrixStyleDlg::tFerrixStyleDlg(tNamedControls& style, CWnd* parent)
    : tDialog(IDD, parent), style_(style), elevation_(static_cast<int>(style.GeneralControl().ElevationMask()))
{
}

BOOL tFerrixStyleDlg::OnInitDialog()
{
    tDialog::OnInitDialog();
    SetWindowText(style_.Name().GetString());
    ferrix_editor::FillCodes(ferrix_editor::Combo(this, ferrix_editor::kEphemeris), {0, 1}, &ferrix_editor::EphemerisName, static_cast<int>(style_.GeneralControl().Ephemeris()));
    ferrix_editor::FillCodes(ferrix_editor::Combo(this, ferrix_editor::kFinalType), {2, 5, 8}, &ferrix_editor::SolutionName, static_cast<int>(style_.FinalSolnControl().Type()));
    return TRUE;
}

void tFerrixStyleDlg::DoDataExchange(CDataExchange* pDX)
{
    DDX_Text(pDX, ferrix_editor::kElevation, elevation_);
    // The upper bound of 90 also keeps the value within the one byte it is stored in.
    DDV_MinMaxInt(pDX, elevation_, 0, 90);
}

BOOL tFerrixStyleDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    if (LOWORD(wParam) == ferrix_editor::kAdvanced && HIWORD(wParam) == BN_CLICKED) {
        OnAdvanced();
        return TRUE;
    }
    return tDialog::OnCommand(wParam, lParam);
}

void tFerrixStyleDlg::OnAdvanced()
{
    // A new sheet each time, built from the style as it stands. Its pages refer to the style's own
    // groups, so an OK there changes the style at once, before the main dialog is closed.
    tFerrixAdvancedSheet sheet(style_);
    sheet.Run(masks_);
}

void tFerrixStyleDlg::OnOK()
{
    // If a field cannot be read or is out of range, the dialog stays open and nothing has been
    // written yet.
    if (!UpdateData(TRUE)) return;
    tFerrixGeneralCtrl& general = style_.GeneralControl();
    const int ephemeris = ferrix_editor::SelectedCode(ferrix_editor::Combo(this, ferrix_editor::kEphemeris), static_cast<int>(general.Ephemeris()));
    const int type = ferrix_editor::SelectedCode(ferrix_editor::Combo(this, ferrix_editor::kFinalType), static_cast<int>(style_.FinalSolnControl().Type()));
    // The three comparisons come before the setters below, since these write straight into the
    // style. Elevation is at most 90 and the codes are small, so nothing is lost by narrowing and
    // no copy is needed.
    ferrix_editor::SetBit(masks_[kMaskGeneral], static_cast<unsigned>(elevation_) != general.ElevationMask(), 1);
    ferrix_editor::SetBit(masks_[kMaskGeneral], static_cast<unsigned>(ephemeris) != general.Ephemeris(), 8);
    ferrix_editor::SetBit(masks_[kMaskFinal], static_cast<unsigned>(type) != style_.FinalSolnControl().Type(), 1);
    // Single fields are set instead of a whole group being assigned, so that what the advanced
    // sheet stored in the same group is kept.
    general.SetElevationMask(static_cast<unsigned>(elevation_));
    general.SetEphemeris(static_cast<unsigned>(ephemeris));
    style_.FinalSolnControl().SetType(static_cast<unsigned>(type));
    EndDialog(IDOK);
}

// Returns 1 only if the dialog was closed with OK and at least one bit is set; OK without a change
// gives 0, just like Cancel. changes may be null; otherwise it needs room for kMaskCount entries,
// which are filled on OK and left alone on Cancel.
int tNamedControls::Edit(unsigned long* changes)
{
    tFerrixStyleDlg dialog(*this);
    if (dialog.DoModal() != IDOK) return 0;
    bool any = false;
    // Runs through to the end even after a change is found, because all masks have to be copied
    // out.
    for (int i = 0; i < kMaskCount; ++i) {
        if (changes) changes[i] = dialog.Masks()[static_cast<std::size_t>(i)];
        any = any || dialog.Masks()[static_cast<std::size_t>(i)] != 0;
    }
    return any ? 1 : 0;
}
