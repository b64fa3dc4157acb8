#pragma once
// The "View surface" dialog: the surfaces of the project folder, the contour intervals and the
// triangle sides; and the command that runs it and shows the chosen surface's contours.
#include "road/shell/units/PellamForms.h"

#include <string>
#include <vector>

class TButton;
class TCheckBox;
class TComboBox;
class TDistanceEdit;
class TLabel;
class TSurfaceManager;

class TViewSurfaceForm : public TPellamForm {
    VCL_CLASS(TViewSurfaceForm)
public:
    explicit TViewSurfaceForm(TComponent* owner);
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* Label3 = nullptr;
    TComboBox* SurfaceName = nullptr;
    TDistanceEdit* MinorInterval = nullptr;
    TDistanceEdit* MajorInterval = nullptr;
    TCheckBox* ShowTriangleCheckBox = nullptr;
    TButton* ViewButton = nullptr;
    TButton* CloseButton = nullptr;
    // The codes of the listed surfaces, in list order.
    std::vector<std::string> Codes;

    // Lists the folder's surfaces and selects the project's current one.
    void FillList(const std::string& folder);
    void FormShow();
    void SurfaceNameChange();
    void ViewButtonClick();

private:
    std::string folder_;
};

// The choice of the dialog.
struct TViewSurfaceChoice {
    std::string Code;
    double ContourInterval = 1.0;
    int MajorEvery = 1;
    bool ShowTriangles = false;
};

// Runs the dialog on the folder: false (after language text 20635) when it holds no surface, or
// when the user cancels.
bool RunViewSurfaceDialog(const std::string& folder, TViewSurfaceChoice& choice);
