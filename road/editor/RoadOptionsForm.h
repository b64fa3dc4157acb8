#pragma once
// The road options dialog: the station interval and sample width of the open road's sections,
// and its natural surfaces: in skin mode the one terrain model the road is taken from; otherwise
// its primary terrain model and its secondary surfaces, each from a terrain model of its name or
// parallel to another surface at a height difference.
#include "platform/vcl/ComCtrls.h"
#include "road/shell/units/NumComps.h"
#include "road/shell/units/PellamForms.h"
#include "road/shell/units/ResComps.h"

#include <string>
#include <vector>

// The road's natural surfaces made its one surface taken from the named terrain model (none:
// empty, a surface without definition); false when the surfaces cannot be changed.
bool SetSingleRoadSurface(const std::string& terrain);
// The road's primary surface (its first surface of a terrain model) taken from the named terrain
// model: renamed when there is one (its secondary surfaces' references follow), else added first.
bool SetPrimaryRoadSurface(const std::string& terrain);
// The name of the road's primary surface, empty when it has none.
std::string PrimaryRoadSurfaceName();
// The station interval and sample width written into every range record of the road.
void SetRangeIntervalAndWidth(double interval, double width);

// Every station of the open road moved by d (null stations kept): its IP and dependent element
// records, template changes, annotations, ranges, station equations, superelevation records, the
// natural surfaces' definitions (saved) and its start and end. The move is made in copies and
// takes effect only when the natural surfaces are saved; otherwise the road stays as it was,
// message 20405 is shown and the answer is false. After the move the road is brought up to date
// (RecomputeEverything) and the current string made current again.
bool MoveRoadStations(double d);

// The position label switches and height from the options: stored when the stations moved, the
// height changed or either switch changed (the height as the size of both label kinds); then, with
// either switch on, the labels drawn again (the redraw replaces the old ones), else taken away and
// the views redrawn. False when nothing was to be stored.
bool ApplyPositionLabelOptions(bool curveLabels, bool sectionLabels, double size, bool moved);

// Asks for a new surface name (caption and prompt texts): false on Cancel; an empty name or one of
// an existing surface (road error 54) is asked again.
bool AskNewSurfaceName(unsigned caption, unsigned prompt, std::string& name);

class TPellamOptionsForm : public TPellamForm {
    VCL_CLASS(TPellamOptionsForm)
public:
    explicit TPellamOptionsForm(TComponent* owner);
    TPageControl* Pages = nullptr;
    TTabSheet* ParamsTab = nullptr;
    TTabSheet* SurfacesTab = nullptr;
    TTabSheet* StationsTab = nullptr;
    TChainageEdit* StartChain = nullptr;
    TDistanceEdit* StationInterval = nullptr;
    TComboBox* DTMSurfaceList = nullptr;
    TDistanceEdit* SampleWidth = nullptr;
    TComboBox* PrimaryDTMSurfaceList = nullptr;
    TComboBox* PrimaryMaterial = nullptr;
    // The primary surface from a terrain model (DTM) or from a supplied file, chosen with Browse.
    TRadioButton* PrimaryDTM = nullptr;
    TRadioButton* PrimarySupplied = nullptr;
    TEdit* SuppliedFilename = nullptr;
    TResButton* BrowseButton = nullptr;
    TComboBox* SecondaryMaterial = nullptr;
    TListBox* SecondarySurfaceList = nullptr;
    TRadioButton* SecondaryDTM = nullptr;
    TRadioButton* SecondaryParallel = nullptr;
    TComboBox* SecondaryParallelName = nullptr;
    THeightEdit* ParallelHeightDifference = nullptr;
    TDistanceEdit* ChainTol = nullptr;
    TResCheckBox* CLannotCheckBox = nullptr;
    TResCheckBox* XSannotCheckBox = nullptr;
    TDistanceEdit* AnnotSize = nullptr;
    TResButton* InsertButton = nullptr;
    TResButton* DeleteButton = nullptr;
    TResButton* RenameButton = nullptr;
    TResButton* OKButton = nullptr;
    TResButton* CancelButton = nullptr;

    void FormShow(TObject* sender);
    void PagesChange(TObject* sender);
    void DTMSurfaceListChange(TObject* sender);
    void SecondarySurfaceListClick(TObject* sender);
    void SecondarySurfaceListKeyDown(TObject* sender, unsigned short& key, TShiftState shift);
    void DerivationClick(TObject* sender);
    void PrimaryMaterialChange(TObject* sender);
    void SecondaryMaterialChange(TObject* sender);
    void AnnotBoxClick(TObject* sender);
    void InsertButtonClick(TObject* sender);
    void DeleteButtonClick(TObject* sender);
    void RenameButtonClick(TObject* sender);
    void OKButtonClick(TObject* sender);
    void PrimarySourceClick(TObject* sender);
    void BrowseButtonClick(TObject* sender);
    // Whether the road's natural surfaces were changed since the form was shown.
    bool SurfacesChanged() const { return surfacesChanged_; }
    // The terrain model of a secondary surface taken from a terrain model: the surface traces the
    // terrain model of its name, so choosing one gives the surface that name.
    TComboBox* SecondaryDTMSurfaceList = nullptr;
    void SecondaryDTMSurfaceListChange(TObject* sender);
    // A secondary surface dragged onto another takes its place in the road's display order.
    void SecondarySurfaceListDragOver(TObject* sender, int source, int target, bool& accept);
    void SecondarySurfaceListDragDrop(TObject* sender, int source, int target);

private:
    void FillSecondaryList();
    void ShowSecondary(int index);
    // The shown secondary surface's derivation stored into the road; false when it cannot be.
    bool KeepSecondary();
    void UpdateButtons();
    // The terrain model of the shown secondary surface's name chosen in its list (none when the
    // surface is not taken from a terrain model or no terrain model has its name).
    void ShowSecondaryTerrain();
    double shownStart_ = 0, shownInterval_ = 0, shownWidth_ = 0;
    int shownSecondary_ = -1;
    bool showing_ = false;
    bool surfacesChanged_ = false;
};

// The RoadOptions command: the dialog over the open road.
bool RoadOptionsCommand();
void RegisterRoadOptionsForm();
