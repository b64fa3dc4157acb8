#pragma once
// The DXF import filter of the Background page: a DXF drawing into the plan display model as
// background linework, with its configuration dialog (the unit of the file's coordinates and the
// polyline compression tolerance), and the entry point that the design project and DWG linework
// imports share.
#include "road/exchange/SysImport.h"
#include "road/exchange/dxf/DxfReader.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class TButton;
class TCheckBox;
class TComboBox;
class TDistanceEdit;
class TDQM;
class TDQMPlugin;
class TDQMPolylineEntity;
class TEdit;
class TGroupBox;
class TLabel;

// The settings every DXF linework import reads.
struct TDXFImportSettings {
    int DXFFileUnits = 1;             // distance_units_type
    double CompressionTolerance = 0;  // metres; 0: no compression
};
TDXFImportSettings& DXFImportSettings();

// The reader's target over a display model: its layers, styles and entity store. The lines and arcs
// of a drawing's polyline of more than one segment are also grouped in one entity of the model's
// polyline plug-in. A load that fails takes out every entity it stored and every layer it made.
class TDQMDXFTarget : public vdxf::TDXFTarget {
public:
    explicit TDQMDXFTarget(TDQM& model);
    ~TDQMDXFTarget() override;
    int LayerCount() override;
    bool HasLayer(const std::string& name) override;
    bool IsReservedLayerName(const std::string& name) override;
    int FindOrAddLayer(const std::string& name) override;
    void SelectLayer(int layer) override;
    int DefaultLineStyle() override;
    int DefaultLineColour() override;
    int SymbolOnePointStyle() override;
    int DefaultPointColour() override;
    int LineStyleForColour(int colour) override;
    int PointStyleForColour(int colour) override;
    std::int32_t AddPoint(double x, double y, double z, int pointStyle, const std::string& name) override;
    bool AddLine(std::int32_t first, std::int32_t second, int lineStyle) override;
    bool AddArc(std::int32_t first, std::int32_t second, std::int32_t centre, bool clockwise, int lineStyle) override;
    void AddText(const std::string& text, double x, double y, int alignment, double bearing, int colour, double height,
                 int styleSet, const std::string& font, double dx, double dy) override;
    void BeginPolyline() override;
    void EndPolyline() override;
    void HeaderExtents(double minX, double minY, double maxX, double maxY) override;
    void BeginLoad() override;
    void AbandonLoad() override;
    void ShowError(const std::string& text) override;
    void ShowWarning(const std::string& text) override;
    void ShowInfo(const std::string& text) override;
    void MessageLine(const std::string& text) override;

    // What this target stored (kind, id) and the layers it made, in order.
    const std::vector<std::pair<int, std::int32_t>>& Stored() const { return stored_; }

private:
    TDQM& model_;
    int current_ = 0;
    std::vector<std::pair<int, std::int32_t>> stored_;
    // The polyline plug-in, and the polyline being collected between its begin and end.
    TDQMPlugin* polylines_ = nullptr;
    std::unique_ptr<TDQMPolylineEntity> polyline_;
    std::vector<std::string> madeLayers_;
};

// Reads one DXF file into the model; the import name prefixes the layers the file creates. True
// when the load succeeded.
bool ImportDXFLinework(TDQM& model, const std::string& fileName, const std::string& importName, int fileUnits);
// The same into the program's plan model (false, with a message, when there is none).
bool ImportDXFLinework(const std::string& fileName, const std::string& importName, int fileUnits);

// The configuration dialog of the DXF linework imports; OK keeps the tolerance and the file unit.
void ConfigureDXFImport();

class TImportDXF : public TImportBase {
public:
    TImportDXF();
    void GetCaption(std::string& caption) override;
    void GetDescription(std::string& description) override;
    bool Execute(std::string& folder) override;
    bool HasConfiguration() override { return true; }
    void Configure() override;
};

class TDXFConfigurationForm : public TPellamForm {
    VCL_CLASS(TDXFConfigurationForm)
public:
    explicit TDXFConfigurationForm(TComponent* owner);
    TLabel* lblFileUnits = nullptr;
    TComboBox* cmbDistanceUnits = nullptr;
    TGroupBox* GroupBox1 = nullptr;
    TLabel* lblCompressionTolerance = nullptr;
    TEdit* edtCompressionTolerance = nullptr;
    TCheckBox* chkCompressPolylines = nullptr;
    TButton* Button1 = nullptr;
    TButton* Button2 = nullptr;
    // The chosen unit.
    int Units = 1;

    void FormShow();
    void chkCompressPolylinesClick();
    void Button1Click();
    // The tolerance edit's value in metres; false when it holds no number.
    bool Tolerance(double& metres) const;
};
