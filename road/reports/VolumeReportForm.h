#pragma once
// The station range form of the earthwork volume report, and the report command's choices of the
// style it loads and whether the report gets the measured outline coordinates.
#include "road/shell/units/NumComps.h"
#include "road/shell/units/PellamForms.h"
#include "road/shell/units/ResComps.h"
#include "road/shell/units/SizingPanels.h"

class TVolumeReportForm : public TPellamForm {
    VCL_CLASS(TVolumeReportForm)
public:
    explicit TVolumeReportForm(TComponent* owner);
    TResLabel* Label1 = nullptr;
    TChainageEdit* StartChain = nullptr;
    TResLabel* Label2 = nullptr;
    TChainageEdit* EndChain = nullptr;
    TResButton* OKBut = nullptr;
    TResButton* CancelBut = nullptr;

    // The first and last natural cross-sections' stations, else the road's start and end.
    void FormShow(TObject* sender);
    // A valid station without a natural cross-section there shows text 20231; the edit then takes
    // the station of the cross-section the lookup found.
    void StartChainExit(TObject* sender);
    void EndChainExit(TObject* sender);
    // Closes with OK when both edits hold valid stations.
    void OKButClick(TObject* sender);

private:
    void SnapToSection(TChainageEdit* edit);
};

// The index of the generator's style name in the names list (255 when absent), 0 without a name.
int FindVolumeStyleIndex();
// Whether the loaded primary style names an attached style (its coordinate section).
bool CoordinateSectionWanted();
// Steps of the volume report command before the report is written: the style "Earthworks Volume
// Report" (or the default, after text 9258), the coordinate section flag, the range form, and
// the checks of the road (text 73) and of the range (text 13974). True when the report is to be
// written with the generator's range.
bool PrepareVolumeReport();

void RegisterVolumeReportForm();
