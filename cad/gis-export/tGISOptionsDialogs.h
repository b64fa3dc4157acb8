#pragma once
// The GIS export's option dialogs: the field selection (template 2047) and the general options
// of the MapInfo and shapefile exports (template 2044: file format and dimensions, each variant
// fixing what its format allows), each with a button that opens the field selection.
#include "cad/gis-export/tGISExportSettings.h"
#include "framework/app/tDialog.h"

#include <cstdint>

class tGISFieldsDlg : public tDialog {
public:
    enum { IDD = 2047 };
    static constexpr int kFlags[tGISFieldSelections::kCount] = {8505, 1548, 1549, 1550, 1551, 1552, 1553, 1554};
    static constexpr int kMenuType = 1568;

    explicit tGISFieldsDlg(CWnd* parent = nullptr) : tDialog(IDD, parent) {}
    void DoDataExchange(CDataExchange* pDX) override;

    int flags[tGISFieldSelections::kCount] = {};
    int menuType = -1;
};

class tGISOptionsDlg : public tDialog {
public:
    enum { IDD = 2044 };
    static constexpr int kFormats[3] = {1515, 1516, 1517};
    static constexpr int kTwoDimensions = 1519, kThreeDimensions = 1520, kFields = 1493;

    tGISOptionsDlg(tGISFieldsDlg& fields, CWnd* parent = nullptr) : tDialog(IDD, parent), fields_(fields) {}
    BOOL OnInitDialog() override;
    void OnOK() override;
    // Runs the field selection; OK takes its choices.
    void OnFields();

    std::int32_t fileFormat = 0;
    std::int32_t dimensions = 0;

    DECLARE_MESSAGE_MAP()

protected:
    void Fix(int id, bool checked, bool enabled);

private:
    tGISFieldsDlg& fields_;
};

// File format 0 only.
class tGISShapeOptionsDlg : public tGISOptionsDlg {
public:
    using tGISOptionsDlg::tGISOptionsDlg;
    BOOL OnInitDialog() override;
};

// File format 1 and two dimensions only.
class tGISMIFOptionsDlg : public tGISOptionsDlg {
public:
    using tGISOptionsDlg::tGISOptionsDlg;
    BOOL OnInitDialog() override;
};

// The DXF export's options (template 2045): file format (2 not offered), dimensions, blocks and
// where they sit, one layer or a layer per feature class, and the text size.
class tGISDXFOptionsDlg : public tDialog {
public:
    enum { IDD = 2045 };
    static constexpr int kSpin = 1530, kTextSize = 1531, kLayerName = 1532, kUseBlocks = 1521, kUnderscores = 1523,
                         kFormat = 1515, kFormatUnix = 1517, kDimensions = 1519, kBlocksAtOrigin = 1524,
                         kBlocksAtFeature = 1525, kLayerPerClass = 1522, kOneLayer = 1574, kAutoSize = 1526,
                         kFixedSize = 1527, kFields = 1493, kEmptyLayerText = 224;

    tGISDXFOptionsDlg(tGISFieldsDlg& fields, CWnd* parent = nullptr) : tDialog(IDD, parent), fields_(fields) {}
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnOK() override;
    void OnFields();
    void OnTextSizeChoice();
    void OnUseBlocks();
    void OnLayerChoice();

    CString textSize;
    CString layerName;
    int useBlocks = 0;
    int useUnderscores = 0;
    int format = -1;
    int dimensionsChoice = -1;
    int blockOriginChoice = -1;
    int oneLayerChoice = 0;
    int textSizeChoice = -1;

    DECLARE_MESSAGE_MAP()

private:
    void Enable(int id, bool on);
    void EnableSizes();
    tGISFieldsDlg& fields_;
};

// The DGN export's options (template 2046): the global origin (shown in display units, kept in
// metres), the units of resolution and the unit labels, file format, dimensions and snapping.
class tGISDGNOptionsDlg : public tDialog {
public:
    enum { IDD = 2046 };
    static constexpr int kOriginChoice = 1535, kOriginEntered = 1534, kOriginX = 1536, kOriginY = 1537, kOriginZ = 1538,
                         kUORChoice = 1540, kUOREntered = 1539, kUOR = 1541, kUORSub = 1542, kMasterUnits = 1548,
                         kSubUnits = 1547, kFormat = 1515, kDimensions = 1519, kSnappable = 1546, kFields = 1493;

    tGISDGNOptionsDlg(tGISFieldsDlg& fields, CWnd* parent = nullptr) : tDialog(IDD, parent), fields_(fields) {}
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnFields();
    void OnOriginChoice();
    void OnUORChoice();

    int originChoice = -1;
    double origin[3] = {0.0, 0.0, 0.0};
    int uorChoice = -1;
    UINT uor = 0;
    UINT uorSub = 0;
    CString masterUnits;
    CString subUnits;
    int format = 1;
    int dimensionsChoice = 0;
    int snappable = 0;

    DECLARE_MESSAGE_MAP()

private:
    void EnableEdits();
    tGISFieldsDlg& fields_;
};
