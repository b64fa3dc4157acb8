#pragma once
// The first pass of a data collector file import: reads a job once, writes nothing, and collects
// what it says about its coordinate system and calibration into objects its caller owns: the
// projection, datum transformation, ellipsoid, geoid and datum grid models, azimuth convention,
// site location and ground coordinates, the horizontal and vertical site adjustment, the first
// location point, the GPS antenna set-up points, the calibration point pairs, the rounds
// observations a later record cancelled, and the answer to the data dictionary question.
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "engine/geodesy/tTolvarGeoParameters.h"
#include "survey/dcimport/tCalibrationPairItem.h"
#include "survey/dcimport/tCancelledLineSet.h"
#include "survey/dcimport/tSDRFileReaderBase.h"
#include "survey/dcimport/tSDRRecords.h"

#include <cstdint>
#include <memory>

class tImportReporter;

// The last usable horizontal and vertical adjustment records, with where they were read.
struct tSDRCalibrationAdjustments {
    bool horizontalValid = false;
    bool verticalValid = false;
    std::int32_t horizontalLine = 0;
    std::int32_t verticalLine = 0;
    std::int32_t horizontalKind = 0;
    std::int32_t verticalKind = 0;
    tSDRRecordCode50 horizontal;
    tSDRRecordCode63 vertical;

    // Keeps a record whose six values are all given; any other makes the horizontal one unusable.
    void SetHorizontal(const tSDRRecordCode50& record, std::int32_t line, std::int32_t kind);
    // Keeps a record whose five values are all given, except a type 2 record of zeros.
    void SetVertical(const tSDRRecordCode63& record, std::int32_t line, std::int32_t kind);
};

class tSDRCalibrationReader : public tSDRFileReaderBase {
public:
    // Every reference and pointer is kept and must outlive the reader; the caller's objects are
    // reset here.
    tSDRCalibrationReader(tTolvarGeoParameters& geoParameters, tSDRRecordCodeC8& systemRecord,
                          tTolvarSiteAdjustmentParameters& siteAdjustment, tLLH& firstGeographicPoint,
                          tNEE& firstGridPoint, tString& firstPointName, tArrayOfStrings& antennaSetupPointNames,
                          tCalibrationPairList& calibrationPoints, tImportReporter* reporter,
                          std::int32_t& dictionaryChoice, tCancelledLineSet* cancelledLines);
    ~tSDRCalibrationReader() override;

    bool Open(const tString& path) override;
    // The finishing work (model selection, site adjustment, ellipsoid check), once per Open.
    void Close() override;

    // The job name without apostrophes and double quote characters.
    tString JobName() const;
    int ModelSelectionCancelled() const { return modelSelectionCancelled_; }

    // False for the deleted forms of the point classes (6 to 10, 14 to 16).
    virtual bool AcceptsClass(std::int8_t classification) const;

    void NoteGeographicPoint(const tLLH& position, const tString& name);
    void NoteGridPoint(const tNEE& position, const tString& name);

    void OnRecord00(tSDRRecordCode00& record) override;
    void OnRecord10(tSDRRecordCode10& record) override;
    void OnRecord13(tSDRRecordCode13& record) override;
    void OnRecordC8(tSDRRecordCodeC8& record) override;
    void OnRecordD0(tSDRRecordCodeD0& record) override;
    void OnRecord64(tSDRRecordCode64& record) override;
    void OnRecord06(tSDRRecordCode06& record) override;
    void OnRecord49(tSDRRecordCode49& record) override;
    void OnRecord65(tSDRRecordCode65& record) override;
    void OnRecord74(tSDRRecordCode74& record) override;
    void OnRecord50(tSDRRecordCode50& record) override;
    void OnRecord63(tSDRRecordCode63& record) override;
    void OnRecord81(tSDRRecordCode81& record) override;
    void OnRecord78(tSDRRecordCode78& record) override;
    void OnRecordD4(tSDRRecordCodeD4& record) override;
    void OnRecordD5(tSDRRecordCodeD5& record) override;
    void OnRecordD8(tSDRRecordCodeD8& record) override;
    void OnRecord95(tSDRRecordCode95& record) override;

    void OnRecord66(tSDRRecordCode66& record, tSDRRecordCode62* group62, tSDRRecordCode59* group59,
                    tSDRRecordCode60* group60, tStakeOutList& list) override;
    void OnRecord54(tSDRRecordCode54& record, tSDRRecordCode62* group62, tSDRRecordCode59* group59,
                    tSDRRecordCode60* group60, tStakeOutList& list) override;
    void OnRecord68(tSDRRecordCode68& record, tStakeOutList& list) override;
    void OnRecord53(tSDRRecordCode53& record) override;
    void OnRecord69(tSDRRecordCode69& record, tStakeOutList& list) override;
    void OnRecord02(tSDRRecordCode02& record) override;
    void OnRecordE0(tSDRRecordCodeE0& record) override;
    void OnRecord73(tSDRRecordCode73& record) override;
    void OnRecordB1(tSDRRecordCodeB1& record) override;
    void OnRecord09(tSDRRecordCode09& record, tStakeOutList& list) override;
    void OnRecord79(tSDRRecordCode79& record, tStakeOutList& list) override;
    void OnRecordD9(tSDRRecordCodeD9& record, tStakeOutList& list) override;
    void OnRecordC4(tSDRRecordCodeC4& record, tStakeOutList& list) override;

    // The projection kind of a D0 projection type, 0 for none.
    static tTolvarGeoParameters::tProjectionID MapProjectionType(const tSDRRecordCodeD0& record);

    // For tests: the held adjustment records and the model names read so far.
    const tSDRCalibrationAdjustments& Adjustments() const { return *adjustments_; }
    tString GeoidModelName() const { return geoidModelName_; }
    tString DatumModelName() const { return datumModelName_; }
    const tObservationList2& RoundsList() const { return roundsList_; }

private:
    void TakeProjectAzimuthConvention();
    void SetAzimuthConvention(std::int32_t orientation, std::int32_t southAzimuth);
    void BuildSiteAdjustment();
    void CheckEllipsoid();
    void Error(const tString& text, int line = -1, int column = -1);
    void Warning(const tString& text, int line = -1, int column = -1);

    tSDRRecordCodeC8& systemRecord_;
    tTolvarGeoParameters& geoParameters_;
    tTolvarSiteAdjustmentParameters& siteAdjustment_;
    tLLH& firstGeographicPoint_;
    tNEE& firstGridPoint_;
    tString& firstPointName_;
    tArrayOfStrings& antennaSetupPointNames_;
    tCalibrationPairList& calibrationPoints_;
    std::int32_t coordinateSystemRecordSeen_ = 0;
    double fileEllipsoidSemiMajorAxis_ = 6378137.0;
    double fileEllipsoidInverseFlattening_ = 298.257223563;
    tImportReporter* reporter_ = nullptr;
    tString jobName_;
    tString geoidModelName_;
    tString datumModelName_;
    std::int32_t& dictionaryChoice_;
    tObservationList2 roundsList_;
    tCancelledLineSet* cancelledLines_ = nullptr;
    std::int32_t open_ = 0;
    int modelSelectionCancelled_ = 0;
    std::unique_ptr<tSDRCalibrationAdjustments> adjustments_;
};
