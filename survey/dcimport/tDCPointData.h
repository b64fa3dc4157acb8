#pragma once
// The data a data collector file gives for a point that the import can write only once the point
// exists: its feature with attribute values, a long code line and notes. The reader submits each
// to the import writer under the point's name; the writer has it written when a point of that name
// is created or used, and deletes it.
#include "framework/plan/tFeaturePacket.h"
#include "engine/base/tString.h"
#include "engine/db/tLumaricCSIB.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "survey/dcimport/tSDRRecords.h"

#include <vector>

class tDCFileDBWriter;

// A feature of a point with its attribute values; the problems the feature packet finds are
// appended to the reader's error list, which is reported once at the end of the file.
class tFeatureAndAttributePointData : public tAdditionalPointData {
public:
    tFeatureAndAttributePointData(const tString& featureCode, const tString& pointName, tAttributeErrorList* errors);

    void AddTextAttribute(const tString& name, const tString& value, tSurveyFieldTypes type);
    void AddNumericAttribute(const tString& name, double value, tSurveyFieldTypes type);
    // Every text attribute reaches the packet before the numeric ones, each kind in its order.
    void WriteForPoint(long pointId) override;

    const tString& FeatureCode() const { return featureCode_; }
    const tString& PointName() const { return pointName_; }

private:
    struct TextAttribute {
        tString name, value;
        tSurveyFieldTypes type;
    };
    struct NumericAttribute {
        tString name;
        double value;
        tSurveyFieldTypes type;
    };
    tString featureCode_;
    tString pointName_;
    tAttributeErrorList* errors_;
    std::vector<TextAttribute> texts_;
    std::vector<NumericAttribute> numbers_;
};

// A long code line (record B6) that becomes the code of its point.
class tLongFeaturePointData : public tAdditionalPointData {
public:
    tLongFeaturePointData(tDCFileDBWriter* writer, const tSDRRecordCodeB6& record) : writer_(writer), record_(record) {}
    void WriteForPoint(long pointId) override;
    const tSDRRecordCodeB6& Record() const { return record_; }

private:
    tDCFileDBWriter* writer_;
    tSDRRecordCodeB6 record_;
};

// A note (record 13) of a point.
class tNotePointData : public tAdditionalPointData {
public:
    tNotePointData(tDCFileDBWriter* writer, const tSDRRecordCode13& record) : writer_(writer), record_(record) {}
    void WriteForPoint(long pointId) override;
    const tSDRRecordCode13& Record() const { return record_; }

private:
    tDCFileDBWriter* writer_;
    tSDRRecordCode13 record_;
};
