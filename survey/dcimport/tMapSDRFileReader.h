#pragma once
// tMapSDRFileReader: the writing pass of a data collector file import. Every record of the job
// becomes rows of the project: points and their coordinates, terrestrial station set-ups and
// observations (corrected here, held and oriented by the terrestrial observation writer), reduced
// and laser observations, notes, feature codes with attribute values and stake-out runs. Records
// that cannot be used are reported with the line and record kind being read.
//
// Notes, long code lines, features and stake-out runs belong to the point made current by the
// record before them; they are handed to the import writer under that point's name and written
// once the point is. What still waits for its point when the import ends is reported, and notes
// and long code lines are then kept as notes of no point.
//
// The end-of-import work (calibration pairs, pending feature data, waiting point data) is done
// only after a reading pass that did not fail: after a failed or cancelled pass, or when the
// import is closed without reading, the filter rolls the import back.
#include "engine/base/tString.h"
#include "engine/base/tValueTypes.h"
#include "survey/dcimport/tCalibrationPairItem.h"
#include "survey/dcimport/tCancelledLineSet.h"
#include "survey/dcimport/tDCImportWriter.h"
#include "survey/dcimport/tDCPointData.h"
#include "survey/dcimport/tSDRFileReaderBase.h"
#include "survey/dcimport/tSDRRecords.h"
#include "survey/dcimport/tSDRTerrObsWriter.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

class tDCFileDBWriter;
class tFileImportProgress;
class tImportReporter;
class tPointConverter;
class tSelectionSet;
class tStakeOutWriter;

class tMapSDRFileReader : public tSDRFileReaderBase {
public:
    tMapSDRFileReader(tFileImportProgress* progress, tImportReporter* reporter);
    ~tMapSDRFileReader() override;

    // Reads every record; the end-of-import work follows once reading has stopped, knowing
    // whether the pass failed.
    bool ReadAll() override;
    // Ends a running import (once): flushes the held observations, closes the file and, after a
    // pass that did not fail, transfers the calibration pairs and writes what waits for a point;
    // then reports the attribute errors and closes the DB writer.
    void Close() override;

    // Prepares an import of the file and opens it; false when the file cannot be opened. The
    // calibration pass results are borrowed and must outlive the import.
    virtual bool OpenForImport(tSelectionSet* importSet, tString* selectionSetName, tString fileName,
                               tArrayOfStrings* antennaSetupPointNames, tCalibrationPairList* calibrationPoints,
                               std::int32_t* dictionaryChoice, tCancelledLineSet* cancelledLines);
    virtual tDCFileDBWriter* CreateDBWriter(tDCImportWriter* writer, tSelectionSet* importSet,
                                            tString* selectionSetName, tImportReporter* reporter);
    // The point-class filter: false, with a deleted-point report, for the deleted classes.
    virtual bool AcceptPoint(std::int8_t pointClass, const tString& pointName);

    // The DB writer's point converter slot, for the coordinate system step (null outside an import).
    tPointConverter** PointConverterSlot();
    // The import writer: the filter finishes or abandons the import through it.
    tDCImportWriter& ImportWriter() { return importWriter_; }
    const CValueDynamicArray<tRawFileStruct>& RawFiles() const { return rawFiles_; }
    bool InfillCapable() const { return infillCapable_ != 0; }
    const tString& CurrentPointName() const { return currentPointName_; }
    tSDRTerrObsWriter& TerrObsWriter() { return terrObsWriter_; }

    void OnRecordC7(tSDRRecordCodeC7& record) override;
    void OnRecordC1(tSDRRecordCodeC1& record) override;
    void OnRecordC0(tSDRRecordCodeC0& record) override;
    void OnRecord91(tSDRRecordCode91& record) override;
    void OnRecord90(tSDRRecordCode90& record) override;
    void OnRecord92(tSDRRecordCode92& record) override;
    void OnRecord96(tSDRRecordCode96& record) override;
    void OnRecord89(tSDRRecordCode89& record) override;
    void OnRecord88(tSDRRecordCode88& record) override;
    void OnRecord87(tSDRRecordCode87& record) override;
    void OnRecord94(tSDRRecordCode94& record) override;
    void OnRecord93(tSDRRecordCode93& record) override;
    void OnRecord86(tSDRRecordCode86& record) override;
    void OnRecordC4(tSDRRecordCodeC4& record, tStakeOutList& list) override;
    void OnRecordB7(tSDRRecordCodeB7& record, tStakeOutList& list) override;
    void OnRecord85(tSDRRecordCode85& record, tStakeOutList& list) override;
    void OnRecord80(tSDRRecordCode80& record, tStakeOutList& list) override;
    void OnRecord70(tSDRRecordCode70& record, tStakeOutList& list) override;
    void OnRecord69(tSDRRecordCode69& record, tStakeOutList& list) override;
    void OnRecord68(tSDRRecordCode68& record, tStakeOutList& list) override;
    void OnRecord11(tSDRRecordCode11& record, tStakeOutList& list) override;
    void OnRecordD9(tSDRRecordCodeD9& record, tStakeOutList& list) override;
    void OnRecord79(tSDRRecordCode79& record, tStakeOutList& list) override;
    void OnRecord09(tSDRRecordCode09& record, tStakeOutList& list) override;
    void OnRecordB6(tSDRRecordCodeB6& record) override;
    void OnRecord13(tSDRRecordCode13& record) override;
    void OnRecord10(tSDRRecordCode10& record) override;
    void OnRecordE1(tSDRRecordCodeE1& record) override;
    void OnRecord07(tSDRRecordCode07& record) override;
    void OnRecord05(tSDRRecordCode05& record) override;
    void OnRecord04(tSDRRecordCode04& record) override;
    void OnRecord77(tSDRRecordCode77& record) override;
    void OnRecord03(tSDRRecordCode03& record) override;
    void OnRecordE0(tSDRRecordCodeE0& record) override;
    void OnRecord02(tSDRRecordCode02& record) override;
    void OnRecordE4(tSDRRecordCodeE4& record) override;
    void OnRecord75(tSDRRecordCode75& record) override;
    void OnRecord01(tSDRRecordCode01& record) override;
    void OnRecord00(tSDRRecordCode00& record) override;
    // GPS records: antennas, set-ups, positions, vectors, survey mode, intervals and raw files.
    void OnRecordE2(tSDRRecordCodeE2& record) override;
    void OnRecord61(tSDRRecordCode61& record) override;
    void OnRecord57(tSDRRecordCode57& record) override;
    void OnRecord82(tSDRRecordCode82& record) override;
    void OnRecord73(tSDRRecordCode73& record) override;
    void OnRecord53(tSDRRecordCode53& record) override;
    void OnRecord66(tSDRRecordCode66& record, tSDRRecordCode62* group62, tSDRRecordCode59* group59,
                    tSDRRecordCode60* group60, tStakeOutList& list) override;
    void OnRecord54(tSDRRecordCode54& record, tSDRRecordCode62* group62, tSDRRecordCode59* group59,
                    tSDRRecordCode60* group60, tStakeOutList& list) override;
    void OnRecord67(tSDRRecordCode67& record, tSDRRecordCode62* group62, tSDRRecordCode59* group59,
                    tSDRRecordCode60* group60, tStakeOutList& list) override;
    void OnRecord71(tSDRRecordCode71& record) override;
    void OnRecord72(tSDRRecordCode72& record) override;

    // The GPS state, for tests and the filter.
    double AntennaHeight() const { return antennaHeight_; }
    std::int32_t AntennaType() const { return antennaType_; }
    std::int32_t MeasurementMethod() const { return measurementMethod_; }
    bool AntennaNotFound() const { return antennaNotFound_ != 0; }
    const tSDRRecordCodeE2& AntennaDescription() const { return antennaDescription_; }
    // The Earth-centred position of a WGS 84 latitude, longitude and height through the project's
    // transformer (null when it cannot be computed).
    static void WGSToECEF(double latitude, double longitude, double height, double xyz[3]);
    // The Earth-centred position of the last 53 base (null before one).
    const double* BasePosition() const { return basePosition_; }

    void OnUnknownRecord(std::int32_t kind) override;
    void OnEndOfFile() override;

protected:
    // Makes the point current: its stake-out run (when the list holds one) and the pending feature
    // data are handed to the import writer, then the name is kept.
    void MakeCurrent(const tSDRPointId& point, tStakeOutList* list = nullptr);
    void ForgetCurrentPoint() { currentPointName_ = tString(); }
    void WritePendingFeatureData();
    bool IsAntennaSetupPoint(const tString& name) const;
    // The class rule for antenna set-up points: class 4 of a listed point becomes class 1.
    void ApplyAntennaSetupClass(std::int8_t& pointClass, const tString& name) const;
    // The correction chain of the terrestrial observations.
    void CorrectObservation(double& slopeDistance, double& verticalAngle, double& horizontalAngle, bool faceOne);
    // An error or warning naming the line and record kind being read.
    void Report(bool error, unsigned textId, const tString& insert1 = tString(), const tString& insert2 = tString());

    // The catalogue lookup of an antenna description; may change number1, digit1 and text3.
    bool LookUpAntenna(tSDRRecordCodeE2& record) const;
    // Error 885 for a note that starts post-processed infill in a job whose header does not allow it.
    void CheckInfillNote(const tSDRRecordCode13& record);
    void ResetGPSState();

private:
    void TakeStakeOutRun(const tString& pointName, tStakeOutList& list);
    void EndOfImportWrites();

    // 1. - 5.
    tDCImportWriter importWriter_;
    tDCFileDBWriter* dbWriter_ = nullptr;
    std::int32_t infillCapable_ = 0;
    tString fileName_;
    CValueDynamicArray<tRawFileStruct> rawFiles_;
    // 6., 7.
    tString antennaGroup_;
    std::int32_t skipNextObservation_ = 0;
    // 8. Instrument, reflector, atmosphere and correction state.
    double prismConstant_ = 0.0;
    std::int8_t edmType_ = 1;
    std::int8_t mountType_ = 3;
    double edmOffset_ = kNullDouble;
    double targetOffset_ = kNullDouble;
    std::int8_t verticalAngleType_ = 1;
    tSDRRecordCode05 atmosphere_;
    double edmConstantOne_ = kNullDouble;
    double edmConstantTwo_ = kNullDouble;
    tSDRRecordCode93 laserStation_;
    tSDRRecordCode86 laserOffsetOne_;
    tSDRRecordCode94 laserOffsetTwo_;
    double indexCorrection_ = kNullDouble;
    double collimationCorrection_ = kNullDouble;
    double stationElevation_ = kNullDouble;
    double distanceScaleFactor_ = kNullDouble;
    std::int32_t seaLevelErrorReported_ = 0;
    // 10., 11.
    tImportReporter* reporter_;
    tStakeOutWriter* stakeOutWriter_ = nullptr;
    // 12. The calibration pass results (borrowed).
    tArrayOfStrings* antennaSetupPointNames_ = nullptr;
    tCalibrationPairList* calibrationPoints_ = nullptr;
    tCancelledLineSet* cancelledLines_ = nullptr;
    // 13.
    std::int32_t importOpen_ = 0;
    std::int32_t featureProcessing_ = 0;
    // 15., 16.
    tAttributeErrorList attributeErrors_;
    tSDRTerrObsWriter terrObsWriter_;
    // 18.
    tString currentPointName_;
    tFeatureAndAttributePointData* pendingFeature_ = nullptr;
    // 19., 20.
    tSDRRecordCode77 lastTarget_;
    std::int32_t observationSeen_ = 0;
    std::int32_t stationPending_ = 0;
    double stationInstrumentHeight_ = kNullDouble;
    // Whether the reading pass ran and did not fail; ReadAll defers its end of file to itself.
    std::int32_t readingAll_ = 0;
    std::int32_t passSucceeded_ = 0;
    // The antenna and base state of the GPS records.
    double antennaHeight_ = 0.0;
    std::int32_t antennaType_ = 0;
    std::int32_t measurementMethod_ = -1;
    tSDRRecordCodeE2 antennaDescription_;
    std::int32_t antennaRecordSeen_ = 0;
    std::int32_t antennaDescriptionSeen_ = 0;
    std::int32_t antennaNotFound_ = 1;
    std::int32_t baseSetupSeen_ = 0;
    double basePosition_[3] = {kNullDouble, kNullDouble, kNullDouble};
    std::int32_t antennaMethodFlag_ = 1;
    tSelectionSet* intervalSet_ = nullptr;
    double intervalStart_ = 0.0;
    std::int32_t intervalCounter_ = 0;
};
