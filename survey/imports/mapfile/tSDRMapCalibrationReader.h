#pragma once
// The records of an interface file's coordinate system block other than the projection name.
// Each record line becomes the data collector record that carries the same information and goes
// to the handler the data collector import runs for it, so both imports build a coordinate system
// by one set of rules. Fields start in column 17 and are separated by commas.
//
// A line that ends before a field it must give sets nothing of that field and is reported once;
// fields that may be left out keep their own rules (a default, an empty name).
#include "engine/base/tString.h"
#include "engine/units/UnitTypes.h"
#include "survey/dcimport/tSDRCalibrationReader.h"

#include <memory>
#include <string>

template <class T> class tTypedConverterBase;

// The data collector reader's places that the map reader does not use, made before that reader.
struct tSDRMapCalibrationPlaces {
    tCalibrationPairList pairs;
    std::int32_t dictionaryChoice = 0;
};

class tSDRMapCalibrationReader : private tSDRMapCalibrationPlaces, public tSDRCalibrationReader {
public:
    tSDRMapCalibrationReader(tTolvarGeoParameters& parameters, tSDRRecordCodeC8& systemRecord,
                             tTolvarSiteAdjustmentParameters& siteAdjustment, tLLH& geodeticPosition,
                             tNEE& referencePoint, tString& referenceName, tArrayOfStrings& texts,
                             tImportReporter* reporter, tLengthUnits unit);
    ~tSDRMapCalibrationReader() override;

    // The number of the line being read, for messages.
    void SetLine(int line) { line_ = line; }

    void ReadShiftGrid(const std::string& line);
    void ReadEllipsoid(const std::string& line);
    void ReadDatumTransformation(const std::string& line, tString& datumGridModel);
    void ReadPlaneTransformation(const std::string& line);
    void ReadHeightTransformation(const std::string& line, tTolvarGeoParameters& parameters);
    void ReadLocalSite(const std::string& line, tTolvarGeoParameters& parameters);
    void ReadProjectionParameters(const std::string& line, int projectionID, bool genericSkew,
                                  tTolvarGeoParameters& parameters);
    // Makes the plane and height adjustments the block's records gave the site calibration.
    void ApplySiteCalibration();

    // Lengths of the file's unit into metres (null stays null).
    void ToMetres(double& value) const;

private:
    class Fields;
    tTolvarGeoParameters& parameters_;
    tTolvarSiteAdjustmentParameters& siteAdjustment_;
    tImportReporter* reporter_;
    tLengthUnits unit_;
    int line_ = -1;
    std::unique_ptr<tTypedConverterBase<double>> latitude_;
    std::unique_ptr<tTypedConverterBase<double>> longitude_;
};
