#pragma once
// The GIS exports of the export dialog: the common filter, which gathers one feature per
// attribute record of every exported point (or a plain "PntPosn" feature for a point without
// one) and one "Lines" feature per exported line, curve and arc, and hands them to a format
// writer, and its DXF, DGN, MapInfo and shapefile filters. A run
// shows progress with Cancel; a run that does not end in a written output removes what the
// writer made of it.
#include "cad/gis-export/tGISExportSettings.h"
#include "cad/gis-export/tGISFeatureDefnList.h"
#include "framework/plan/tFileFilter.h"
#include "framework/plan/tQuastelRecords.h"
#include "engine/base/tTime.h"

#include <cstdint>
#include <memory>
#include <vector>

class tGISAttributeList;
class tGISCoordinateFormatter;
struct tGISCoordinateSettings;
class tGISFeature;
class tGISFieldsDlg;
class tGISFormatWriter;
class tArcRS;
class tCurveRS;
class tLayerRS;
class tLineRS;
class tPacketBase;
class tPointObsPairRS;
class tPointObsRS;
class tProgressBar;
class tSelectionSet;
class tSurveyPacket;
class tSurveyPacketDefn;
class tVectorRS;
class tViewItem;
class tViewRS;
class tZorPointRS;

// The state one GIS export run shares with the writer's progress reports: the bar, the records
// visited and the steps the writer reported. One run at a time.
struct tGISExportProgress {
    tProgressBar* bar = nullptr;
    std::uint32_t index = 0;
    std::uint32_t base = 0;
    static tGISExportProgress& Current();
    static void Reset();
};

// The writer's progress report: shows base + index, counts the step, hands Cancel back.
int GISExportProgress(std::int32_t* cancel);

class tGISExportFilter : public tFileExportFilter {
public:
    tGISExportFilter();
    ~tGISExportFilter() override;
    tGISExportFilter(const tGISExportFilter&) = delete;
    tGISExportFilter& operator=(const tGISExportFilter&) = delete;

    tString FilterName(unsigned) override { return tString(); }
    int HasOptionsDlg(unsigned) override { return 1; }
    // The general options (file format and dimensions) with the field selection.
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    tString FilterText(unsigned i) override { return DefaultExtension(i); }
    int FilterCategory() override { return 2; }
    int UsesRecordChoice(unsigned) override { return 1; }
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;

    virtual tString DefaultExtension(unsigned) { return tString(); }
    virtual void BeforeExport() {}
    virtual tGISFormatWriter* CreateWriter(const tString& folder);
    void RefreshDescription();
    virtual tGISCoordinateFormatter* NewWriterSettings(const tGISCoordinateSettings& settings);
    virtual void UseWriterSettings(tGISCoordinateFormatter&) {}
    // A new settings record filled from the project coordinate system, the display settings and
    // the filter's options (the caller owns it).
    tGISCoordinateFormatter* MakeWriterSettings();

    // The options dialogs' access.
    tGISGeneralOptions& General() { return general_; }
    tGISFieldSelections& Fields() { return fields_; }
    void LoadFieldSelections() { fields_ = tGISExportSettings::LoadFieldSelections(); }
    // The field selection dialog filled from the stored selections, and its choices stored.
    void PrepareFieldDialog(tGISFieldsDlg& dialog);
    void SaveFieldSelections(const tGISFieldsDlg& dialog);
    tString Description() const { return description_; }
    tGISFormatWriter* Writer() const { return writer_.get(); }
    std::int32_t ProgressTotal() const { return progressTotal_; }

    // The gathering of the point the points record set stands on.
    int AddPointFeatures();
    int AddAttributeFeatures();
    int AddPointPositionFeature();
    int CreatePointFeature(const tString& name, tGISFeature** feature);
    int AddPacketValues(tGISAttributeList& values, const tSurveyPacket& packet);
    void AddFieldValue(const tGISFeatureDefn& definition, int fieldType, tGISAttributeList& values,
                       const tSurveyPacketDefn& packetDefinition, const tPacketBase& packet, int field);
    void AddFixedFieldValues(const tGISFeatureDefn& definition, tGISAttributeList& values);
    void ObservationDate(tDate& date);
    void ObservationTime(tTimeOfDay& time);
    void VectorPrecisions(double& horizontal, double& vertical);
    // The line features of line work: the line, curve or arc its record set stands on, from its
    // two ends (a line straight between them, a curve or an arc along the vertices the plan
    // draws it through); line work with an end without coordinates is left out (answers 1).
    int AddLineFeature();
    int AddCurveFeature();
    int AddArcFeature();
    int AddEdgeFeature(long startID, long endID, long layerID, std::vector<CoreQuastel::C2DCoord> shape);
    tQuastelRecordEntities::tPointLookup PointLookup();
    // Takes the feature; false when it fails its check or the writer fails (the user was told).
    int SubmitFeature(tGISFeature* feature);
    int FinishExport();

protected:
    // Runs a general options dialog of the class; on OK stores group 1 and the fields.
    template <class Dialog>
    void RunGeneralOptions(unsigned i);
    // The common run.
    int RunExport(const tString& fileName, tExportOptions* options);
    // The MIF and shapefile runs: asks before existing files of the feature classes are replaced.
    int ConfirmOverwrite(const tString& fileName, const std::vector<const char*>& extensions);
    void OpenRecordSets();
    void CloseRecordSets();
    // After a run that did not finish: the writer goes, and with it the working files every GIS
    // writer builds its output in (the files they would have replaced stay as they were).
    void DiscardPartialOutput();
    bool FirstObservation(tTime& time);

    tString description_;
    tGISGeneralOptions general_;
    std::unique_ptr<tGISFeatureDefnList> definitions_;
    tGISFieldSelections fields_;
    std::unique_ptr<tGISFormatWriter> writer_;
    std::unique_ptr<tZorPointRS> points_;
    std::unique_ptr<tPointObsRS> observations_;
    std::unique_ptr<tPointObsRS> childObservations_;
    std::unique_ptr<tPointObsPairRS> pairs_;
    std::unique_ptr<tVectorRS> vectors_;
    std::unique_ptr<tLineRS> lines_;
    std::unique_ptr<tCurveRS> curves_;
    std::unique_ptr<tArcRS> arcs_;
    std::unique_ptr<tLayerRS> layers_;
    tGISFeatureDefn* lineClass_ = nullptr;
    std::int32_t progressTotal_ = 0;
    tSelectionSet* selection_ = nullptr;
    std::int32_t attributesFound_ = 0;
};

class tGISDXFExportFilter : public tGISExportFilter {
public:
    tGISDXFExportFilter();
    static tFileExportFilter* Create();
    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override { return description_; }
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    tString CommonDialogFileFilter(unsigned) override;
    tString DefaultExtension(unsigned) override { return "dxf"; }
    tGISFormatWriter* CreateWriter(const tString& folder) override;
    tGISCoordinateFormatter* NewWriterSettings(const tGISCoordinateSettings& settings) override;
    void UseWriterSettings(tGISCoordinateFormatter& settings) override;
    tGISDXFOptions& Options() { return options_; }

private:
    tGISDXFOptions options_;
};

class tGISDGNExportFilter : public tGISExportFilter {
public:
    tGISDGNExportFilter();
    static tFileExportFilter* Create();
    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override { return description_; }
    // Its file format and dimensions stay with the filter and are not stored.
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    tString CommonDialogFileFilter(unsigned) override;
    tString DefaultExtension(unsigned) override { return "dgn"; }
    tGISFormatWriter* CreateWriter(const tString& folder) override;
    tGISCoordinateFormatter* NewWriterSettings(const tGISCoordinateSettings& settings) override;
    void UseWriterSettings(tGISCoordinateFormatter& settings) override;
    tGISDGNOptions& Options() { return options_; }

private:
    tGISDGNOptions options_;
};

class tGISMIFExportFilter : public tGISExportFilter {
public:
    tGISMIFExportFilter();
    static tFileExportFilter* Create();
    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override { return description_; }
    tString CommonDialogFileFilter(unsigned) override;
    tString DefaultExtension(unsigned) override { return "mif"; }
    int FileDlgFlagA() override { return 1; }
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;
    tGISFormatWriter* CreateWriter(const tString& folder) override;

};

class tGISShapeExportFilter : public tGISExportFilter {
public:
    tGISShapeExportFilter();
    static tFileExportFilter* Create();
    tString FilterName(unsigned) override;
    tString FilterDescription(unsigned) override { return description_; }
    tString CommonDialogFileFilter(unsigned) override;
    tString DefaultExtension(unsigned) override { return "dbf"; }
    int FileDlgFlagA() override { return 1; }
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    int ExportFile(unsigned i, tString fileName, tExportOptions* options) override;
    // Shapefiles are always written with file format 0.
    void BeforeExport() override { general_.fileFormat = 0; }
    tGISFormatWriter* CreateWriter(const tString& folder) override;
    tGISCoordinateFormatter* NewWriterSettings(const tGISCoordinateSettings& settings) override;
    void UseWriterSettings(tGISCoordinateFormatter& settings) override;

};

// Fills the CAD subsystem's export rows 4 to 7: DXF, shapefile, MIF, DGN (rows a test has
// scripted stay as they are).
void InstallGISExport();
