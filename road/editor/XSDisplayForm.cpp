#include "road/editor/XSDisplayForm.h"

#include "platform/vcl/Forms.h"
#include "platform/win/WinUser.h"
#include "road/display/DQM.h"
#include "road/display/LayerManager.h"
#include "road/editor/NatSectionRun.h"
#include "road/editor/SectionStations.h"
#include "road/roaddata/DesXS.h"
#include "road/roaddata/NatSurf.h"
#include "road/roaddata/NatXS.h"
#include "road/roaddata/RoadContext.h"
#include "road/roaddata/RoadDef.h"
#include "road/roaddata/RoadGeometry.h"
#include "road/roaddata/RoadModel.h"
#include "road/roaddata/SectionCompute.h"
#include "road/reports/AlignmentReport.h"
#include "road/shell/VesqorSeams.h"
#include "road/shell/units/LangText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr unsigned ReviewCaptionText = 20312, ReviewReportText = 22993, ReviewHoldViewText = 23215;
const char* const ReviewPlacement = "ViewSections";

TXSDisplayForm*& ReviewSlot()
{
    static TXSDisplayForm* form = nullptr;
    return form;
}

// With CORVANE_VIEW_STATE naming a folder, what the review shows goes to "section-review.txt"
// there after each section computed (its position, the number of sections, its station and the
// stations of every section), written aside and renamed into place; the file goes when the
// review closes.
std::string ReviewStatePath()
{
    const char* folder = std::getenv("CORVANE_VIEW_STATE");
    return folder && *folder ? std::string(folder) + "/section-review.txt" : std::string();
}

void WriteReviewState(const TXSDisplayForm& f, int position, double station)
{
    const std::string file = ReviewStatePath();
    if (file.empty()) return;
    const std::string temporary = file + ".part";
    std::FILE* out = std::fopen(temporary.c_str(), "w");
    if (!out) return;
    std::fprintf(out, "position %d\ncount %d\nstation %.4f\nsections", position, f.SectionBar->Max, station);
    for (double s : f.SectionStations) std::fprintf(out, " %.4f", s);
    std::fprintf(out, "\n");
    const bool written = std::fflush(out) == 0;
    if (std::fclose(out) != 0 || !written || std::rename(temporary.c_str(), file.c_str()) != 0) std::remove(temporary.c_str());
}

// The review's layers of the cross-section model, listed and shown: the natural surfaces, the
// design section and, unless the road's first surface has a definition of its own, the strings.
// The template editor and the section browser draw into the same model and leave every layer
// hidden when they go, so without this the review's drawing is on layers nobody sees; their own
// work layers, kept out of the layer list, stay hidden under the review.
void ShowReviewLayers(TDQM* model)
{
    if (!model || !model->FLayerManager) return;
    TLayerManager& layers = *model->FLayerManager;
    std::vector<std::string> shown = {LoadLangString(NaturalLayerText), LoadLangString(DesignLayerText)};
    if (!FirstSurfaceDefined()) shown.push_back(LoadLangString(StringLayerText));
    for (const std::string& name : shown)
        if (layers.IndexOfLayer(name) <= 0) layers.AddLayer(name);
    for (int l = 1; l <= layers.LayerCount(); ++l) {
        const std::string name = layers.LayerName(l);
        if (name.empty()) continue;
        if (std::find(shown.begin(), shown.end(), name) != shown.end()) {
            layers.SetLayerUnlisted(name, false);
            layers.ShowLayer(name, false);
        } else if (layers.IsLayerUnlisted(l)) {
            layers.HideLayer(name, false);
        }
    }
}

}  // namespace

TXSDisplayForm::TXSDisplayForm(TComponent* owner) : TDQMDisplayForm(owner)
{
    SetCaption(LoadLangString(ReviewCaptionText));
    HelpContext = 3535;
    BarPanel = new TPanel(this);
    BarPanel->SetName("BarPanel");
    BarPanel->SetParent(this);
    BarPanel->SetAlign(alTop);
    BarPanel->SetHeight(34);
    SectionBar = new TTrackBar(this);
    SectionBar->SetName("SectionBar");
    SectionBar->SetParent(BarPanel);
    SectionBar->OnChange = [this](TObject*) { SectionBarChange(); };
    Section = new TChainageEdit(this);
    Section->SetName("Section");
    Section->SetParent(BarPanel);
    Section->OnExit = [this](TObject*) { SectionEntered(); };
    Section->OnKeyDown = [this](TObject*, unsigned short& key, TShiftState) {
        if (key == VK_RETURN) {
            key = 0;
            // Enter hands the focus on to the track bar (leaving the edit already moves it).
            if (SectionBar->CanFocus()) SectionBar->SetFocus();
            SectionEntered();
        }
    };
    SectionButton = new TButton(this);
    SectionButton->SetName("SectionButton");
    SectionButton->SetParent(BarPanel);
    SectionButton->SetCaption(LoadLangString(ReviewReportText));
    SectionButton->OnClick = [this](TObject*) { SectionButtonClick(); };
    HoldView = new TMenuItem(this);
    HoldView->SetName("HoldView");
    HoldView->Caption = LoadLangString(ReviewHoldViewText);
    HoldView->OnClick = [this](TObject*) { HoldView->Checked = !HoldView->Checked; };
    DQMPopupMenu1->Items().Add(HoldView);
    OnResize = [this](TObject*) {
        FormResize();
        ArrangeBar();
    };
    ArrangeBar();
}

void TXSDisplayForm::ArrangeBar()
{
    // The Report button 2 pixels from the right end, the station edit 4 left of it, the track
    // bar over the rest less 8 pixels.
    const int width = BarPanel->Width() > 0 ? BarPanel->Width() : 400;
    const int button = 75, edit = 110;
    SectionButton->SetBounds(width - 2 - button, 4, button, 25);
    Section->SetBounds(width - 2 - button - 4 - edit, 6, edit, 21);
    SectionBar->SetBounds(0, 2, std::max(20, width - 2 - button - 4 - edit - 8), 30);
}

void TXSDisplayForm::Start(int count)
{
    HoldView->Checked = false;
    SectionBar->Min = 1;
    SectionBar->Max = std::max(1, count);
    lastComputed_ = 0;
    if (count <= 0) return;
    if (SectionBar->Position() != 1) SectionBar->SetPosition(1);
    else ComputeAt(1);
}

void TXSDisplayForm::ComputeAt(int position)
{
    double station = 0;
    if (!Compute || !Compute(position, station, HoldView->Checked)) return;
    lastComputed_ = position;
    lastStation_ = station;
    Section->SetValue(station);
    WriteReviewState(*this, position, station);
}

void TXSDisplayForm::SectionBarChange()
{
    if (SectionBar->Position() != lastComputed_) ComputeAt(SectionBar->Position());
}

void TXSDisplayForm::SectionEntered()
{
    if (!Section->ValidateQuiet()) return;
    const double station = static_cast<double>(Section->Value());
    auto sectionAt = [station](int& number) {
        TNatXSSection found;
        return NatXSNumberAtStation(station, number) && FindNatXSByNumber(number, found) &&
               std::fabs(found.station - station) <= 0.001;
    };
    int number = 0;
    if (!sectionAt(number)) {
        const TRoadModel& road = RoadModel();
        if (!AddStation || !(station > road.startStation && station < road.endStation)) return;
        if (!AddStation(station) || !sectionAt(number)) return;
        // The sections after the new one moved up by one: the track bar takes the new count and
        // the section is computed whatever the last position was.
        TNatXSHeader header;
        if (ReadNatXSHeader(header)) SectionBar->Max = std::max(1, static_cast<int>(header.sectionCount));
        lastComputed_ = 0;
    }
    if (number == lastComputed_) return;
    SectionBar->SetPosition(number);
    if (lastComputed_ != number) ComputeAt(number);
}

void TXSDisplayForm::SectionButtonClick()
{
    Section->SetValue(lastStation_);
    if (WriteReport) WriteReport();
}

bool SectionReviewOpen() { return ReviewSlot() != nullptr; }

void CloseSectionReview()
{
    TXSDisplayForm* form = ReviewSlot();
    if (!form) return;
    ReviewSlot() = nullptr;
    if (const std::string state = ReviewStatePath(); !state.empty()) std::remove(state.c_str());
    EndSectionDisplay();
    FreeSectionDisplayList();
    form->HoldView->Checked = false;
}

TXSDisplayForm::~TXSDisplayForm()
{
    if (ReviewSlot() == this) CloseSectionReview();
}

bool AddReviewSectionStation(double station)
{
    AddSectionStation(station);
    RoadAlignmentChanged();
    MarkRoadModified(true);
    return SaveRoadIfModified() && BeginSectionCompute(true, true);
}

bool OpenSectionReview()
{
    if (ReviewSlot()) return true;
    TDisplayManager* manager = DisplayManager();
    if (!manager || !BeginSectionCompute(true, true)) return false;
    TDQMDisplayBaseForm* made = manager->CreateDisplay(
        [](TComponent* owner) -> TDQMDisplayBaseForm* { return new TXSDisplayForm(owner); }, "XS",
        LoadLangString(ReviewCaptionText));
    auto* form = dynamic_cast<TXSDisplayForm*>(made);
    if (!form) {
        EndSectionDisplay();
        return false;
    }
    ReviewSlot() = form;
    manager->RestoreWindowPos(form, ReviewPlacement);
    ShowReviewLayers(form->Model());
    // The review is shown at once and the pending messages run (its view laid out at its size),
    // before its first section is computed and fitted into its view.
    form->Show();
    if (TApplication* app = Application()) app->ProcessMessages();
    form->Compute = [form](int number, double& station, bool keepScale) {
        return ComputeSectionAtNatXS(
            number, [form](const std::string& text) { form->StatusText = text; }, nullptr, false, station, true,
            keepScale);
    };
    form->WriteReport = [] { WriteStationReport(); };
    form->AddStation = AddReviewSectionStation;
    form->OnClose = [form](TObject*, TCloseAction&) {
        if (TDisplayManager* m = DisplayManager()) m->SaveWindowPos(form, ReviewPlacement);
        CloseSectionReview();
    };
    // The points of the section shown, for the station report; a list that cannot be made is
    // reported by the store, and the review goes on without it.
    CreateSectionDisplayList();
    TNatXSHeader header;
    const int count = ReadNatXSHeader(header) ? header.sectionCount : 0;
    TNatXSSection section;
    for (int n = 1; n <= count; ++n)
        if (FindNatXSByNumber(n, section)) {
            const double station = section.station;
            form->SectionStations.push_back(station);
        }
    form->Start(count);
    return true;
}

void InstallSectionReviewCommand()
{
    VesqorSeams().Commands["Sections"] = [] {
        if (GetCurrentRoadIndex() <= 0 || !SaveRoadIfModified()) return;
        OpenSectionReview();
    };
}
