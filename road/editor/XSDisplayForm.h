#pragma once
// The cross-section review: a window of the cross-section display model with a track bar over the
// road's natural cross-sections, a station edit and a Report button above the drawing, and a
// Hold View item in its popup menu; each position shows the design section computed at that
// natural cross-section.
#include "platform/vcl/ComCtrls.h"
#include "platform/vcl/ExtCtrls.h"
#include "platform/vcl/Menus.h"
#include "road/display/DisplayForms.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/ResComps.h"

#include <functional>
#include <vector>
#include <string>

class TXSDisplayForm : public TDQMDisplayForm {
    VCL_CLASS(TXSDisplayForm)
public:
    explicit TXSDisplayForm(TComponent* owner);
    ~TXSDisplayForm() override;
    TPanel* BarPanel = nullptr;
    TTrackBar* SectionBar = nullptr;
    TChainageEdit* Section = nullptr;
    TButton* SectionButton = nullptr;
    TMenuItem* HoldView = nullptr;
    // The status line of the computation.
    std::string StatusText;
    // The computation of the section at a natural cross-section (its number from 1): its station
    // out; keepScale while Hold View is checked.
    std::function<bool(int number, double& station, bool keepScale)> Compute;
    // The station report of the road.
    std::function<void()> WriteReport;
    // A station of the road without a natural cross-section gets one: the station added to the
    // road's section stations, the road saved (which takes the new section) and the computation
    // begun again; false when that failed.
    std::function<bool(double station)> AddStation;

    // The track bar over count sections, the first one computed.
    void Start(int count);
    void SectionBarChange();
    // A station typed into the edit (Enter or leaving it): the natural cross-section within 0.001
    // of it is shown; a station strictly between the road's start and end without one gets a
    // section of its own first; any other station changes nothing.
    void SectionEntered();
    void SectionButtonClick();
    int LastComputed() const { return lastComputed_; }
    // The stations of the road's natural sections the track bar steps through, for the view state.
    std::vector<double> SectionStations;
    // The review is not one of the project's windows: its place is kept under its own name.
    bool SaveInLayout() override { return false; }

private:
    void ComputeAt(int position);
    void ArrangeBar();
    int lastComputed_ = 0;
    double lastStation_ = 0;
};

// The review over the open road's sections: the section computation begun, the window made in the
// display manager for the cross-section model; false when it cannot be.
bool OpenSectionReview();
bool SectionReviewOpen();
void CloseSectionReview();
void InstallSectionReviewCommand();
// The review's added station: a section station of the road, the road saved with its new natural
// cross-section and the section computation begun again.
bool AddReviewSectionStation(double station);
