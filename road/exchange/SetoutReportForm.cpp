// The stakeout form and the collection of the codes it offers.
#include "road/exchange/SetoutReportForm.h"
#include "road/roaddata/NatSurf.h"

#include "platform/com/ComBase.h"
#include "platform/vcl/Dialogs.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "road/display/MessageBoxes.h"
#include "road/editor/TemplateAssignments.h"
#include "road/exchange/DeviceBridge.h"
#include "road/exchange/dc/DcVersions.h"
#include "road/reports/Stakeout.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/RoadRecords.h"
#include "road/roaddata/SectionCompute.h"
#include "road/roaddata/TemplateLibrary.h"
#include "road/shell/PellamState.h"
#include "road/shell/Project.h"
#include "road/shell/ShellForms.h"
#include "road/shell/units/LangText.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/PagedArray.h"
#include "road/shell/units/RoadFormat.h"
#include "road/shell/units/SysDat.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <set>

namespace {

enum : unsigned {
    sfStart = 21078, sfEnd = 21079, sfSurfaceSkin = 20208, sfSurface = 20475, sfCodes = 59830, sfStartName = 21083,
    sfReferenceRoad = 21086, sfOK = 21084, sfCancel = 21085, sfAll = 23256, sfNone = 23257, sfPointsBox = 59831,
    sfAreaTitle = 24215, sfAreaFilter = 24216, sfDcTitle = 20428, sfDcFilter = 20429, sfSdrTitle = 20426,
    sfSdrFilter = 20427
};

std::string SfText(unsigned n) { return LoadLangString(n); }

std::string SfUpper(std::string s)
{
    // The cast to unsigned char is needed because toupper is undefined for negative values, which
    // accented ANSI letters can give in a signed char.
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Reads a counted text at a byte offset into the record: the first byte is the length and the
// characters follow. The length is capped at room, so a count of 200 in a field of 20 reads 20
// characters.
std::string SfRecordText(const TemplateElementRecord& r, int offset, int room)
{
    const std::uint8_t* p = reinterpret_cast<const std::uint8_t*>(&r) + offset;
    const int n = std::min<int>(p[0], room);
    return std::string(reinterpret_cast<const char*>(p + 1), static_cast<std::size_t>(n));
}

// Strips spaces at both ends and nothing else. For two spaces, KB1 and one space, b is 2 and the
// last character is at 4, so three characters from 2 are kept. Text of spaces alone gives an empty
// string, tested first because there is no position to cut from.
std::string SfTrimmed(const std::string& s)
{
    const auto b = s.find_first_not_of(' ');
    if (b == std::string::npos)
        return std::string();
    return s.substr(b, s.find_last_not_of(' ') - b + 1);
}

// A batter's cut and fill features (the design features its catch points take).
constexpr int SfBatterCutFeature = 68, SfBatterFillFeature = 89;

// Kind 5 is a design point and kind 6 a batter; other kinds add nothing. Names are trimmed first,
// so padding does not turn one code into two.
void SfAddElementCodes(const TemplateElementRecord& e, bool batters)
{
    // A design point's code is its name. A batter's catch point is staked only where the ground
    // has a material to cut: then its code, and outside skin mode its cut and fill features.
    if (e.kind == 5) {
        AddStakeoutCode(SfTrimmed(SfRecordText(e, TemplateField::PointName, 20)));
    } else if (e.kind == 6 && batters) {
        AddStakeoutCode(SfTrimmed(SfRecordText(e, TemplateField::BatterCode, 20)));
        if (!PellamState().SkinMode)
            for (const int field : {SfBatterCutFeature, SfBatterFillFeature})
                AddStakeoutCode(SfTrimmed(SfRecordText(e, field, 20)));
    }
}

// The codes of one template: its surfaces and every element along each surface's chain.
void SfAddTemplateCodes(const std::string& name, bool batters)
{
    TemplateElementRecord t;
    if (!TemplateFind(name, t))
        return;
    std::vector<std::int32_t> tops;
    // No walk can need more steps than there are records, so this limit ends a chain that loops
    // back on itself. With 40 records a walk stops after 41 steps at the latest.
    const int budget = TemplateRecordCount() + 1;
    // The surfaces are listed before their chains are followed, so the two walks do not
    // interleave. The unary plus passes a copy of the number and not a reference into the record.
    for (bool more = TemplateFirstElement(t); more && static_cast<int>(tops.size()) < budget;
         more = TemplateNextElement(t))
        tops.push_back(+t.number);
    for (const std::int32_t top : tops) {
        TemplateElementRecord e;
        if (!TemplateReadElement(top, e))
            continue;
        // The surface's first element can carry a code too, so it is added before the walk, which
        // begins at the next one.
        SfAddElementCodes(e, batters);
        // Each surface gets a fresh limit, so a long chain does not shorten the next.
        int steps = budget;
        for (bool more = TemplateNextSubElement(e); more && steps-- > 0; more = TemplateNextSubElement(e))
            SfAddElementCodes(e, batters);
    }
}

bool SfSkinMode() { return PellamState().SkinMode; }

// The road's top natural surface (the first of its table) defined, as a terrain or derived surface
// rather than none, and of a material the materials library holds.
bool TopSurfaceHasStakeableMaterial()
{
    TNatSurfHeader header;
    // The count is tested before order[0] is used below; with an empty table that entry would mean
    // nothing.
    if (!GetNatSurfHeader(header) || header.count < 1 || !FirstSurfaceDefined())
        return false;
    TMaterialRecord material;
    return NatSurfaceMaterial(header.order[0], material);
}

// The device's save-as callback for the stakeout. It writes through StakeoutSaveAsForDevice and
// collects the file names in the caller's list, held by reference, so that list must outlive the
// callback.
class TStakeoutFormSaveAs : public TSaveAsClass {
public:
    TStakeoutFormSaveAs(std::string folder, std::string startName, std::vector<std::string>& list)
        : folder_(std::move(folder)), startName_(std::move(startName)), written_(list)
    {
    }
    HRESULT SaveAs(const std::string& jobName, const std::string& fileTypeText, long deviceVersion, long fileTypeCode,
                   TDeviceList& files) override
    {
        const long answer = StakeoutSaveAsForDevice(folder_, jobName, fileTypeText, deviceVersion, fileTypeCode,
                                                    startName_, written_);
        // The file list is filled only on answer 0, which is S_OK; any other answer goes back to
        // the device bridge as it came.
        if (answer == 0)
            files = MakeFileList(written_);
        return static_cast<HRESULT>(answer);
    }

private:
    std::string folder_, startName_;
    std::vector<std::string>& written_;
};

} // namespace

// Answers the open project's temporary folder, or the system's when no project is open. A slash is
// added where missing, so file names can be appended directly; an empty folder stays empty and
// does not become the root.
std::string StakeoutTempFolder()
{
    std::string dir;
    if (CurrentProject()) {
        dir = CurrentProject()->GetTempDir();
    } else {
        std::error_code ec;
        dir = std::filesystem::temp_directory_path(ec).string();
    }
    if (!dir.empty() && dir.back() != '/')
        dir += '/';
    return dir;
}

// Fills the shared code list from the templates assigned to the road, and must run before the form
// is shown, as FormShow only copies that list. The list is cleared first, so on false, when
// natural sections are missing, it is empty and not left over from another road.
bool ListStakeoutCodes()
{
    TStakeoutState& s = StakeoutState();
    s.codes.clear();
    TNatXSSection first, last;
    TNatXSHeader header;
    if (!FirstNatXS(first) || !LastNatXS(last) || !ReadNatXSHeader(header))
        return false;
    s.designSurfaceMode = false;
    // Asked once for the whole road, since the answer depends on the top natural surface and not
    // on the template.
    const bool batters = TopSurfaceHasStakeableMaterial();
    std::set<std::string> seen;
    for (const int n : AssignmentList(0)) {
        TemplateChangeRecord r{};
        PagedArrayGet(RoadModel().templateChanges, n, &r);
        for (const int side : {-1, 1}) {
            // Names are compared in upper case, so Main and MAIN count as one template.
            const std::string name = SfUpper(AssignmentTemplate(r, side));
            // An empty name or a star stands for no template to read. The insert fails for a name
            // already seen, so a template used on both sides or in several assignments is walked
            // once.
            if (name.empty() || name == "*" || !seen.insert(name).second)
                continue;
            SfAddTemplateCodes(name, batters);
        }
    }
    return true;
}

TSetoutReportForm::TSetoutReportForm(TComponent* owner) : TPellamForm(owner)
{
    SetName("SetoutReportForm");
    SetCaption(SfText(SetoutCaptionText));
    BorderStyle = bsDialog;
    SetClientWidth(360);
    SetClientHeight(330);
    StartLabel = MakeControl<TLabel>(this, this, "StartLabel", 8, 12, 110, 16, SfText(sfStart));
    StartChain = MakeControl<TChainageEdit>(this, this, "StartChain", 124, 8, 120, 21);
    StartChain->OnExit = [this](TObject*) { StartChainExit(); };
    EndLabel = MakeControl<TLabel>(this, this, "EndLabel", 8, 40, 110, 16, SfText(sfEnd));
    EndChain = MakeControl<TChainageEdit>(this, this, "EndChain", 124, 36, 120, 21);
    EndChain->OnExit = [this](TObject*) { EndChainExit(); };
    for (TChainageEdit* e : {StartChain, EndChain}) {
        // The limits are opened this wide so that the edits refuse no station by range; ChainExit
        // and the natural sections settle which stations are usable.
        e->MinValue = -1e300L;
        e->MaxValue = 1e300L;
    }
    ExcavationLimits = MakeControl<TRadioButton>(this, this, "ExcavationLimits", 8, 68, 200, 18, SfText(sfSurface));
    ExcavationLimits->OnClick = [this](TObject*) { ReportTypeClick(); };
    DetailedReport = MakeControl<TRadioButton>(this, this, "DetailedReport", 8, 90, 200, 18, SfText(sfCodes));
    DetailedReport->OnClick = [this](TObject*) { ReportTypeClick(); };
    DesignPointsBox = MakeControl<TGroupBox>(this, this, "DesignPointsBox", 8, 114, 250, 150, SfText(sfPointsBox));
    DesignPointsCheckListBox =
        MakeControl<TCheckListBox>(this, DesignPointsBox, "DesignPointsCheckListBox", 8, 18, 234, 124);
    StartNameLabel = MakeControl<TLabel>(this, this, "StartNameLabel", 8, 276, 110, 16, SfText(sfStartName));
    StartPointName = MakeControl<TEdit>(this, this, "StartPointName", 124, 272, 120, 21, "1000");
    StartPointName->MaxLength = 8;
    ReferenceRoad = MakeControl<TCheckBox>(this, this, "ReferenceRoad", 8, 300, 200, 18, SfText(sfReferenceRoad));
    // The box is created but kept hidden.
    ReferenceRoad->SetVisible(false);
    OKBut = MakeControl<TButton>(this, this, "OKBut", 270, 8, 80, 25, SfText(sfOK));
    OKBut->Default = true;
    OKBut->OnClick = [this](TObject*) { OKButClick(); };
    CancelBut = MakeControl<TButton>(this, this, "CancelBut", 270, 40, 80, 25, SfText(sfCancel));
    CancelBut->Cancel = true;
    CancelBut->ModalResult = mrCancel;
    CancelBut->OnClick = [this](TObject*) { CancelButClick(); };
    AllButton = MakeControl<TButton>(this, this, "AllButton", 270, 124, 80, 25, SfText(sfAll));
    AllButton->OnClick = [this](TObject*) { AllButtonClick(); };
    NoneButton = MakeControl<TButton>(this, this, "NoneButton", 270, 156, 80, 25, SfText(sfNone));
    NoneButton->OnClick = [this](TObject*) { NoneButtonClick(); };
    HelpContext = HelpContextOfForm("TSetoutReportForm");
    OnShow = [this](TObject*) { FormShow(); };
    // Called last, since it records the client height set above.
    FormCreate();
}

void TSetoutReportForm::FormCreate()
{
    // Defaults for a plain export with a save dialog. The caller changes these fields between
    // construction and showing, and FormShow and OKButClick read them.
    ReportOnly = false;
    OutputFormat = 0;
    WriterVersionCode = 0;
    ExportFileName.clear();
    DefaultFromProject = false;
    HavePresetFileName = false;
    PresetFileName.clear();
    // The full height is kept so that FormShow can shorten the form for a report and restore it
    // later: 330 becomes 300.
    fullHeight_ = ClientHeight();
}

// Only skin mode needs the design sections computed before the form opens, and then the answer is
// how that computation ended. In the other mode there is nothing to prepare and the answer is
// true.
bool TSetoutReportForm::PrepareBeforeShowing()
{
    if (!SfSkinMode())
        return true;
    TSectionComputeModes& modes = SectionComputeModes();
    modes.designs = true;
    modes.measures = false;
    modes.display = false;
    modes.reportLevel = 2;
    RunSectionCompute(false, true);
    return EndSectionCompute();
}

bool TSetoutReportForm::CodeChecked(int index) const { return DesignPointsCheckListBox->Checked(index); }
void TSetoutReportForm::SetCodeChecked(int index, bool on) { DesignPointsCheckListBox->SetChecked(index, on); }

void TSetoutReportForm::FormShow()
{
    StartNameLabel->SetVisible(!ReportOnly);
    StartPointName->SetVisible(!ReportOnly);
    SetClientHeight(ReportOnly ? fullHeight_ - 30 : fullHeight_);
    TNatXSSection first, last;
    // The range starts as the whole length covered by natural sections. Without sections the edits
    // keep their values.
    if (FirstNatXS(first))
        StartChain->SetValue(first.station);
    if (LastNatXS(last))
        EndChain->SetValue(last.station);
    ExcavationLimits->SetCaption(SfText(SfSkinMode() ? sfSurfaceSkin : sfSurface));
    TStakeoutState& s = StakeoutState();
    // The buttons are set from the shared mode before ReportTypeClick runs below, because that
    // method copies the button back into the mode.
    ExcavationLimits->SetChecked(s.designSurfaceMode);
    DetailedReport->SetChecked(!s.designSurfaceMode);
    DesignPointsCheckListBox->Items.Clear();
    for (const std::string& code : s.codes)
        DesignPointsCheckListBox->Items.Add(code);
    // Each showing starts with no code checked, even when the form was used before.
    DesignPointsCheckListBox->ClearChecks();
    s.busy = false;
    s.cancel = false;
    // Called directly, so the list and its buttons match the report type even if setting the
    // buttons raised no click.
    ReportTypeClick();
    // A file name given in advance means that the points are added to that file, so the user is
    // warned on opening.
    if (!ExportFileName.empty())
        MessageDlg(SfText(SetoutAppendWarningText), mtWarning, mbOK, 0);
}

void TSetoutReportForm::ChainExit(TChainageEdit* edit, bool)
{
    // Text that is not a valid station is left for OKButClick to report, so the user can leave the
    // field without a message.
    if (!edit->ValidateQuiet())
        return;
    TNatXSSection section;
    // NaN marks the station as not filled in. If the search sets a station, even without an exact
    // match, the edit moves to it; if it sets none, the typed value stays.
    section.station = std::nan("");
    const bool found = FindNatXS(section, static_cast<double>(edit->Value()));
    if (!found)
        DQMShowInfo(SfText(SetoutNoSectionText));
    if (!std::isnan(section.station))
        edit->SetValue(section.station);
}

void TSetoutReportForm::StartChainExit() { ChainExit(StartChain, true); }
void TSetoutReportForm::EndChainExit() { ChainExit(EndChain, false); }

// Keeps the shared mode equal to the buttons and greys the code list, with All and None, when the
// design surface is staked. The checks are kept, so switching back shows the same choice.
void TSetoutReportForm::ReportTypeClick()
{
    StakeoutState().designSurfaceMode = ExcavationLimits->Checked();
    const bool codes = !StakeoutState().designSurfaceMode;
    DesignPointsCheckListBox->SetEnabled(codes);
    DesignPointsCheckListBox->SetColor(codes ? clWindow : clBtnFace);
    AllButton->SetEnabled(codes);
    NoneButton->SetEnabled(codes);
}

void TSetoutReportForm::AllButtonClick()
{
    for (int i = 0; i < DesignPointsCheckListBox->Items.Count(); ++i)
        SetCodeChecked(i, true);
}

void TSetoutReportForm::NoneButtonClick()
{
    for (int i = 0; i < DesignPointsCheckListBox->Items.Count(); ++i)
        SetCodeChecked(i, false);
}

// During a run the button only raises the shared cancel flag, and mrNone keeps the form open
// because OKButClick is still working with it. Otherwise it closes the form.
void TSetoutReportForm::CancelButClick()
{
    if (StakeoutState().busy) {
        StakeoutState().cancel = true;
        SetModalResult(mrNone);
        return;
    }
    SetModalResult(mrCancel);
}

// Checks the range, stores the choices in the shared state, settles the target file, then runs the
// stakeout or the device transfer. The form closes unless the user cancelled or the transfer
// failed.
void TSetoutReportForm::OKButClick()
{
    // The quiet test decides and Validate then speaks for one field only: the start if it is
    // wrong, else the end.
    if (!StartChain->ValidateQuiet() || !EndChain->ValidateQuiet()) {
        (!StartChain->ValidateQuiet() ? StartChain : EndChain)->Validate();
        return;
    }
    TStakeoutState& s = StakeoutState();
    // The design surface is staked after the question only where the road's top natural surface
    // has no material that can be staked.
    if (s.designSurfaceMode && !TopSurfaceHasStakeableMaterial() && !ConfirmYesNo(SfText(SetoutNoMaterialText)))
        return;
    // RunStakeout takes neither stations nor codes as arguments, so they must be in the shared
    // state before it is called.
    s.startStation = static_cast<double>(StartChain->Value());
    s.endStation = static_cast<double>(EndChain->Value());
    // Emptied first, so codes checked in an earlier run do not stay chosen.
    s.checkedCodes.clear();
    for (int i = 0; i < DesignPointsCheckListBox->Items.Count(); ++i)
        if (CodeChecked(i))
            s.checkedCodes.insert(DesignPointsCheckListBox->Items[i]);
    // From here until it is cleared, Cancel asks the run to stop and does not close the form. The
    // returns above come before this, so they leave nothing to reset.
    s.busy = true;
    s.cancel = false;
    const std::string road = RoadModel().roadName;
    TSaveDialog dialog(nullptr);
    if (OutputFormat == 1) {
        dialog.Title = SfText(sfAreaTitle);
        dialog.Filter = SfText(sfAreaFilter);
        // Format 1 is the area file whatever the version. Otherwise the version code decides:
        // 10000 gives DC, 9999 gives SDR.
        dialog.DefaultExt = "ARE";
    } else if (WriterVersionCode > 9999) {
        dialog.Title = SfText(sfDcTitle);
        dialog.Filter = SfText(sfDcFilter);
        dialog.DefaultExt = "DC";
    } else {
        dialog.Title = SfText(sfSdrTitle);
        dialog.Filter = SfText(sfSdrFilter);
        dialog.DefaultExt = "SDR";
    }
    dialog.Options = ofOverwritePrompt | ofHideReadOnly | ofPathMustExist;
    dialog.InitialDir = GetExportDir();
    if (!dialog.InitialDir.empty()) {
        std::error_code ec;
        // The folder is made beforehand so that the dialog can open in it; an error is ignored, as
        // the user can choose another.
        std::filesystem::create_directories(dialog.InitialDir, ec);
    }
    // The order is the precedence: a preset name beats the project's temporary file, which beats
    // the file to append to; the road's name is only a suggestion for the dialog.
    if (HavePresetFileName)
        dialog.FileName = PresetFileName;
    else if (DefaultFromProject)
        dialog.FileName = StakeoutTempFolder() + road + ".dc";
    else if (!ExportFileName.empty())
        dialog.FileName = ExportFileName;
    else
        dialog.FileName = road;
    const bool skipDialog = DefaultFromProject || HavePresetFileName || !ExportFileName.empty();
    // A report or a name known in advance needs no question. Dismissing the dialog counts as a
    // cancel, so nothing is run and the form stays open.
    if (!ReportOnly && !skipDialog && !dialog.Execute())
        s.cancel = true;
    // Taken from the dialog object even when it was not shown, since it holds the name set above.
    chosenFile_ = dialog.FileName;
    bool ok = !s.cancel;
    if (ok) {
        // The device branch is reached only with DefaultFromProject set and no report, preset name
        // or append file. With DefaultFromProject and a preset name, for example, the file is
        // written directly.
        if (ReportOnly || HavePresetFileName || !ExportFileName.empty() || !DefaultFromProject) {
            ok = RunStakeout(OutputFormat, WriterVersionCode, ReportOnly, road, !ExportFileName.empty(), chosenFile_,
                             StartPointName->Text());
        } else {
            // To a connected device: it asks for each file, written into the temporary folder and
            // removed once it has them.
            std::vector<std::string> written;
            auto* callback = new TStakeoutFormSaveAs(StakeoutTempFolder(), StartPointName->Text(), written);
            // The form holds its own reference during the transfer and drops it on both ways out.
            callback->AddRef();
            try {
                ok = DeviceSaveFiles("DC", dcw::GetDcJobName(), 0, callback);
            } catch (...) {
                callback->Release();
                // Cleared before the exception goes on, or Cancel would keep asking a finished run
                // to stop and the form could not be closed with it.
                s.busy = false;
                throw;
            }
            callback->Release();
            for (const std::string& file : written) {
                std::error_code ec;
                // Write permission is added first because Windows can refuse to delete a read-only
                // file. Errors are ignored, so one stubborn file does not stop the others from
                // being removed.
                std::filesystem::permissions(file, std::filesystem::perms::owner_write,
                                             std::filesystem::perm_options::add, ec);
                std::filesystem::remove(file, ec);
            }
            // A failed transfer is treated as a cancel, so the form stays open and the user can
            // try again.
            if (!ok)
                s.cancel = true;
        }
    }
    s.busy = false;
    // Cancelled: the form stays for another choice. A run that stopped early has told the user
    // where and how many points were written; the form closes, but not with OK: the export failed.
    if (s.cancel)
        SetModalResult(mrNone);
    else
        SetModalResult(ok ? mrOk : mrAbort);
}
