#pragma once
// A point's feature with its attribute values, written to the feature's attribute table of the
// project ("FT_" + feature name: one row per point, a column per attribute), and the list of
// problems found on the way, which an import reports once at the end of its file.
#include "engine/base/tDynamicArray.h"
#include "engine/base/tString.h"
#include "engine/records/tSurveyFieldTypes.h"

#include <vector>

class tImportReporter;

// One problem: the feature code, the point name, the attribute name (empty for the feature as a
// whole) and what is wrong.
struct tAttributeErrorItem {
    tString featureCode;
    tString pointName;
    tString attribute;
    tString message;
};

class tAttributeErrorList : public tDynamicArray<tAttributeErrorItem> {
public:
    // One warning line per item, naming the source (the imported file): "source: point P,
    // feature F, attribute A: message". Nothing without a reporter.
    void DoReport(tImportReporter* reporter, const tString& source) const;
};

class tFeaturePacket {
public:
    tFeaturePacket(const tString& featureCode, long pointID, const tString& pointName);
    ~tFeaturePacket();

    void AddAttribute(const tString& name, const tString& value, tSurveyFieldTypes type);
    void AddAttribute(const tString& name, double value, tSurveyFieldTypes type);

    // Nonzero when the packet can be stored: a feature code, a point, and, when it has attributes,
    // an attribute table for the feature in the open project.
    int Valid();
    // Writes the attribute row of the point (values of attributes the table lacks are left out
    // and counted as problems). Nonzero when written, or when there is nothing to write (no
    // attributes); 0 when the packet is not valid or the row could not be written.
    int Store();
    // Appends one item per problem found so far; nonzero when there is any.
    int Errors(tAttributeErrorList& list) const;

private:
    struct Value {
        tString name;
        bool numeric = false;
        tString text;
        double number = 0;
        tSurveyFieldTypes type = sftNone;
    };
    void Problem(const tString& attribute, const tString& message);
    // The attribute table's column names; empty when the table does not exist.
    std::vector<tString> Columns() const;

    tString code_;
    long point_;
    tString name_;
    std::vector<Value> values_;
    std::vector<tAttributeErrorItem> problems_;
    bool checked_ = false;
};
