#pragma once
// tSDRExporter: turns the open project's coordinate system into the records of a data collector
// file for one field software version: the job header and job record, then the coordinate system
// block the version can carry (projection, names, ellipsoid, datum, site calibration, geoid,
// azimuth conventions). The records go to a tSDRFileWriter that the creator makes and deletes.
//
// The file stands under its name only when the whole export succeeded: a failed step leaves no
// file and an existing file of that name as it was.
//
// The data pass writes the points (grid or WGS-84 coordinates, each followed by its feature
// attributes), lines, arcs and notes of the project or of the current selection.
#include "engine/base/tString.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/units/UnitTypes.h"

#include <functional>
#include <map>
#include <memory>
#include <vector>

class tArcRS;
class tLineRS;
class tNoteRS;
class tSDRFileWriter;
class tSurveyPacket;
class tTolvarWorldTransformer;
class tViewItem;
class tZorPointRS;
struct tSDR_BaseRecord;
struct tZorPointTbl;

class tSDRExporter {
public:
    // The arguments in the creators' order; the coordinate system is the project's (or its
    // secondary system unless useProjectProjection is set).
    tSDRExporter(tString fileName, int selectionOnly, tString jobName, tString version, int outputMode, int features,
                 int linesAndCurves, int append, int useProjectProjection, tSDRFileWriter* writer, int siUnits);
    // The same over a given transformer (which must outlive the exporter), and with the
    // parameters given instead of the transformer's when system is not null.
    tSDRExporter(tString fileName, tString jobName, tString version, int outputMode, int append,
                 const tTolvarWorldTransformer* transformer, tSDRFileWriter* writer, int siUnits,
                 const tTolvarGeoParameters* system = nullptr);
    tSDRExporter(const tSDRExporter&) = delete;
    tSDRExporter& operator=(const tSDRExporter&) = delete;
    virtual ~tSDRExporter();

    virtual int Export();

    // Writes "PROJDEFN" (field software 10.70, only while the version table reaches 11) and
    // "ProjDefn77" (7.70) in the project folder; a file that cannot be written is removed and
    // the failure goes to the system log.
    static void WriteProjInfoOnly();

    static bool IsFieldSoftwareVersion(const tString& text);
    static int VersionNumber(const tString& text);
    static tString NormaliseVersionText(const tString& text);
    // Installs the version table of the export (enumerators 1 to 12).
    static void InstallVersions();

    // The record steps; each answers nonzero on success.
    int WriteJobHeader();
    int DistanceUnitCode(int& code);
    int AngleUnitCode(int& code);
    int WriteJobRecord();
    int WriteUnitsNote();
    int WriteTargetRecord();
    int MapProjection(int& code, int& variant, int& rectified);
    int WriteProjection48();
    int WriteProjection();
    int WriteProjectionD0();
    int WriteSiteLocation();
    int WriteShiftGrid();
    int WriteCoordinateSystemNames();
    int WriteEllipsoid();
    int WriteNorthAzimuthNote();
    int WriteAzimuthConvention();
    int WriteAzimuthConventionD4();
    int DatumCode(int method, int& code);
    int WriteDatumRecord(int method, int& noTransformation);
    int WriteDatum(int& noTransformation);
    int WritePlaneAdjustment();
    int WriteHeightAdjustment51();
    int WriteHeightAdjustment63();
    int WriteGeoidAdjustment();
    int WriteVerticalAdjustmentNote();
    int WriteDataDictionary();
    double OrientateEasting(double easting) const;
    double OrientateNorthing(double northing) const;
    int WriteProjectFolderNote();
    int WriteData();
    int WritePointRecord(const tZorPointTbl& point);
    int WriteLine(long startID, long endID);
    int WriteArc(long startID, long endID, long centreID, double centreNorth, double centreEast, int flag);
    void WriteNoteRecord(const tString& text);
    int WriteFeatureAttributes(long pointID, int menuValueKind);
    int IsCompleteGlobal(double latitude, double longitude, double height);
    int IsExportableGrid(double north, double east, double elevation);
    static double NormaliseSweep(double d);
    static int ClassCode(int quality);

    // For tests: the progress bar's cancel, asked before each record (empty: the bar's own).
    std::function<bool()> cancelled;

    const tString& VersionText() const { return version_; }
    const tTolvarGeoParameters& CoordinateSystem() const { return system_; }

protected:
    // For derived exporters that learn the job name after construction.
    void SetJobName(const tString& name) { jobName_ = name; }
    const tString& FileName() const { return fileName_; }

private:
    int Version() const { return VersionNumber(version_); }
    int Write(tSDR_BaseRecord& record);
    void Message(unsigned id) const;
    // The writer's text for a value it refused, shown before the export says it failed.
    void RefusedValue() const;
    int GridDirectionCode() const;
    void VerticalValues(double& north, double& east, double& height, double& slopeNorth, double& slopeEast) const;
    void Choose(const tTolvarWorldTransformer* transformer, const tTolvarGeoParameters* system = nullptr);
    bool FindPoint(long id, tZorPointTbl& row);
    static tString PointName(const tZorPointTbl& point);
    const std::vector<tSurveyPacket*>& PacketsOf(std::size_t view, long pointID);

    tSDRFileWriter* writer_ = nullptr;
    tString fileName_;
    int selectionOnly_ = 0;
    tString jobName_;
    tString version_;
    bool fieldSoftware_ = false;
    tTolvarGeoParameters system_;
    const tTolvarWorldTransformer* transformer_ = nullptr;
    tTolvarSiteAdjustmentParameters site_;
    tLengthUnits coordinateUnits_ = tLengthUnits(0);
    int outputMode_ = 1;
    int features_ = 0;
    int linesAndCurves_ = 0;
    int append_ = 0;
    int useProjectProjection_ = 0;
    int siUnits_ = 0;
    int allGlobalComplete_ = 1;
    int allGridValid_ = 1;
    std::unique_ptr<tZorPointRS> points_;
    std::vector<std::unique_ptr<tViewItem>> views_;
    // The attribute rows of each view by point, read once when first asked for.
    std::vector<std::map<long, std::vector<tSurveyPacket*>>> packets_;
    std::vector<std::vector<std::unique_ptr<tSurveyPacket>>> ownedPackets_;
    std::vector<bool> viewRead_;
};
