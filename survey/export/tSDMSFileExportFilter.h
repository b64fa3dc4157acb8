#pragma once
// tSDMSFileExportFilter: the project's points as an SDMS coded text file for GIS and mapping
// packages: a job head (project name, units, coordinate system and zone, height type, recorder,
// observer, date), then one group of "XY:value" records per point. Without a data dictionary the
// notes whose text is itself such a record are passed through; with one, each point is followed
// by its attribute records, written by the data collector exporter through an SDMS attribute
// writer.
#include "framework/app/tDialog.h"
#include "engine/units/UnitTypes.h"
#include "survey/export/tCodedFileExportFilter.h"

#include <memory>

class tSDMSAttribWriter;
class tSDRExporter;

// The SDMS export's options: which menu text of the data dictionary the attribute lines carry, and
// the coordinate system whose grid orientation the coordinates follow.
class tSDMSExportOptionsDialog : public tDialog {
public:
    enum : UINT { IDD = 7516 };
    enum : int { kMenuType = 7623, kChooseSystem = 9050, kSystemName = 9049 };
    explicit tSDMSExportOptionsDialog(CWnd* parent = nullptr);
    INT_PTR DoModal() override;
    void DoDataExchange(CDataExchange* pDX) override;
    BOOL OnInitDialog() override;
    void OnChooseSystem();

    // The index of the chosen button of the group; -1 for none.
    int menuType = 0;

    DECLARE_MESSAGE_MAP()
};

class tSDMSFileExportFilter : public tCodedFileExportFilter {
public:
    tSDMSFileExportFilter();
    ~tSDMSFileExportFilter() override;
    static std::unique_ptr<tSDMSFileExportFilter> Create();

    int OffersCoordinateChoice(unsigned) override { return 1; }
    int HasOptionsDlg(unsigned) override { return 1; }
    // The options dialog over "General"/"GIS Menu Type"; OK stores the choice. The filter takes the
    // stored value, or the chosen one.
    void DoOptionsDlg(unsigned i, int selectedOnly) override;
    int SelectionFixed() override { return 0; }
    // The job head; always 1.
    int WriteHeader() override;

    static int WritePoint(tCodedFileExportFilter* filter, tSurveyPacket* packet);
    static int WriteNote(tCodedFileExportFilter* filter, tSurveyPacket* packet);
    // Appends one coordinate record ("YY:%0.3lf\n" and the like) to the line; 0 when the point
    // packets have no field of the type.
    int AppendCoordinate(tSurveyPacket* packet, const char* format, tString& line, int fieldType, int& field);

    int GISMenuType() const { return gisMenuType_; }
    void SetGISMenuType(int type) { gisMenuType_ = type; }
    tLengthUnits ExportUnit() const { return exportUnit_; }

protected:
    // Every export starts with "AC:OS" for its first point.
    void ResetExportState() override { firstPoint_ = 1; }

private:
    int Point(tSurveyPacket* packet);
    int Note(tSurveyPacket* packet);

    int noteField_ = -1;
    int firstPoint_ = 1;
    int nameField_ = -1;
    int eastingField_ = -1;
    int northingField_ = -1;
    int elevationField_ = -1;
    int codeField_ = -1;
    int descriptionField_ = -1;
    int recordIdField_ = -1;
    std::unique_ptr<tSDMSAttribWriter> attribWriter_;
    std::unique_ptr<tSDRExporter> attribExporter_;
    tLengthUnits exportUnit_ = luMeters;
    int gisMenuType_ = 0;
};
