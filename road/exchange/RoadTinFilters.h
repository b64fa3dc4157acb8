#pragma once
// The export dialog's Surface page: the road surface terrain model to a CTM or TDS DTM file, or to
// a connected field device, and the small form that chooses a DTM file's distance unit.
#include "road/exchange/SysImport.h"

#include <functional>
#include <string>

class TButton;
class TComboBox;
class TLabel;

// What the terrain model exports need of the road editor and of the road surface build. Each is
// empty until its owner fills it; the filters show greyed (or stop) without them.
struct TRoadSurfaceSeams {
    // The current road has template assignments and a vertical alignment.
    std::function<bool()> RoadHasDesign;
    // Builds the road surface when it is not built; answers its file, empty when there is none
    // (the build has told the user why).
    std::function<std::string()> BuildRoadSurface;
    // The current road's name.
    std::function<std::string()> RoadName;
};
TRoadSurfaceSeams& RoadSurfaceSeams();

class TImportExportUnitsConfigForm : public TPellamForm {
    VCL_CLASS(TImportExportUnitsConfigForm)
public:
    explicit TImportExportUnitsConfigForm(TComponent* owner);
    TLabel* Label1 = nullptr;
    TComboBox* cmbDistanceUnits = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    // Distance unit code: 1 metres, 0 feet, 7 US survey feet.
    int ChosenUnits = 1;
    void FormShow();
    void Button1Click();
};

class TRoadTinExportBase : public TExportBase {
public:
    bool IsEnabled() override;
};

class TExportRoadTinToDC : public TRoadTinExportBase {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute() override;
};

class TExportRoadTinToCTMFile : public TRoadTinExportBase {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute() override;
};

// The device filters keep their unit in one variable shared by every filter object.
int& RoadTinDeviceUnits();

class TExportRoadTinToTDSDevice : public TRoadTinExportBase {
public:
    TExportRoadTinToTDSDevice();
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute() override;
    bool HasConfiguration() override { return true; }
    void Configure() override;
};

class TExportRoadTinToSurveyProCE : public TExportRoadTinToTDSDevice {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
};

class TExportRoadTinToTDSFile : public TRoadTinExportBase {
public:
    TExportRoadTinToTDSFile();
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute() override;
    bool HasConfiguration() override { return true; }
    void Configure() override;
    unsigned char Units = 1;
};

class TExportRoadTinToSurveyProCEFile : public TExportRoadTinToTDSFile {
public:
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
};

// Shows the units form (caption 24154, help context 73) with the unit; true with the chosen one.
bool ChooseDTMUnits(int& units);
