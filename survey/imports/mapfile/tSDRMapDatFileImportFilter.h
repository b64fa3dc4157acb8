#pragma once
// The import filter of mapping-package interface files: the map's points with their codes and
// descriptions, its lines, arcs, curves and texts, each on its layer with styles made from the
// file's definitions, and, when the file carries one, its coordinate system, which the project
// takes by the rules of a data collector file's.
#include "framework/plan/tFileFilter.h"
#include "engine/base/tValueTypes.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "engine/units/UnitTypes.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/imports/mapfile/tSDRMapEntityWriter.h"
#include "survey/imports/mapfile/tSDRMapStyleCache.h"

#include <cstdio>
#include <memory>
#include <string>

class tPointConverter;
class tTolvarWorldTransformer;

// Reads the lines of an interface file: at most 1023 bytes a read, CR LF and LF alike (a line
// keeps one line feed), the OEM code page turned into UTF-8; counts the lines.
class tSDRMapLineReader {
public:
    explicit tSDRMapLineReader(std::FILE* file = nullptr) : file_(file) {}
    void Attach(std::FILE* file)
    {
        file_ = file;
        lineNumber_ = 0;
    }
    // False at the end of the file.
    bool Next(std::string& line);
    int LineNumber() const { return lineNumber_; }
    long Position() const;
    bool AtEnd() const;

private:
    std::FILE* file_;
    int lineNumber_ = 0;
};

// The first line of an interface file of either producer.
bool IsSDRMapHeader(const std::string& line);

class tSDRMapDatFileImportFilter : public tFileImportFilter {
public:
    tSDRMapDatFileImportFilter();
    ~tSDRMapDatFileImportFilter() override;

    tString FilterName(unsigned i) override;
    tString FilterDescription(unsigned i) override;
    tString CommonDialogFileFilter(unsigned i) override;
    int RecognizeFile(tString file) override;
    // 0 imported, 1 cancelled or declined, 2 not an interface file or not readable.
    tImportResult ImportFile(unsigned i, tString& file, unsigned flags, tFileImportFilterOptions& options,
                             tFileImportProgress* progress, tImportReporter* reporter,
                             tSelectionSet* importSet) override;
    tString ShortFileTypeName() override { return tString(); }
    tSourceType GetSourceType() override { return static_cast<tSourceType>(5); }
    tString GetFileType() override;

    // A coordinate of the file (metres) into the project's grid: through the converter the
    // coordinate system applier set up, else as an oriented grid coordinate of the project. A
    // given elevation goes into the running mean height, which stands in for a missing one.
    void ConvertFileCoordinate(double& north, double& east, double& elevation);
    // The coordinate system block after "PROJECTION REC", read from the open file up to its
    // "END": true when it ended, named a known projection and no model choice was cancelled.
    bool ReadCoordinateSystem();
    // The same on a block read from the given stream (which the caller keeps open), for tests.
    bool ReadCoordinateSystem(std::FILE* file, tImportReporter* reporter, tLengthUnits unit);
    // The projection identifier of a "PROJECTION" line (21 when the name is unknown); whether the
    // name is known.
    bool LookUpProjection(const std::string& line);

    // What the last import and coordinate system block left, for tests.
    const tTolvarGeoParameters& FileParameters() const { return geoParameters_; }
    const tTolvarSiteAdjustmentParameters& SiteAdjustment() const { return siteAdjustment_; }
    int ProjectionID() const { return projectionId_; }
    bool ProjectionKnown() const { return projectionKnown_; }
    tLengthUnits Unit() const { return styles_.unit; }
    tSDRMapStyles& Styles() { return styles_; }
    double MeanHeight() const { return heightCount_ ? heightSum_ / heightCount_ : 0.0; }

private:
    void ResetForFile();
    void ReadTable(std::string& line, const char* entryKeyword, std::map<int, std::string>& table);
    void ReadBody(std::string& line, int& status, tFileImportProgress* progress, tSDRMapEntityWriter& writer);
    // Reads one record whose keyword line is `line`; true when its "END" was reached.
    bool ReadRecord(std::string& line, tSDRMapEntityWriter& writer);
    double ToMetres(double value) const;
    void AddHeight(double height);
    void OfferReferencePoint(const tSDRMapPointRecord& point);

    tSDRRecordCodeC8 systemRecord_;
    tTolvarGeoParameters geoParameters_;
    tLLH geodeticPosition_;
    tNEE referencePoint_;
    tString referenceName_;
    tImportReporter* reporter_ = nullptr;
    std::FILE* file_ = nullptr;
    tSDRMapLineReader lines_;
    tTolvarSiteAdjustmentParameters siteAdjustment_;
    tArrayOfStrings texts_;
    tSDRMapStyles styles_;
    std::unique_ptr<tPointConverter> converter_;
    std::unique_ptr<tTolvarWorldTransformer> transformer_;
    double heightSum_ = 0.0;
    long heightCount_ = 0;
    bool projectionKnown_ = false;
    bool genericSkew_ = false;
    int projectionId_ = 21;

    // The body records as the file gives them, each kept for the next of its kind.
    tSDRMapPointRecord point_;
    tSDRMapLineRecord line_;
    tSDRMapArcRecord arc_;
    tSDRMapCurveRecord curve_;
    tSDRMapTextRecord text_;
};

// Fills the survey library's import filter row of this filter.
void InstallMapImportSeams();
