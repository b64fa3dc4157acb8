#pragma once
// The feature classes of one GIS export: "PntPosn" for points without attribute records, then one
// class per feature attribute view of the project, each with one attribute definition per data
// field of its table (the first two fields are keys) and the fixed fields chosen for the export.
// An export run adds the class of the project's lines last ("Lines": its two ends' names, the
// code of its first end and its layer).
#include "cad/gis-export/tGISFeatureDefn.h"
#include "cad/gis-export/tGISExportSettings.h"

#include <memory>
#include <vector>

class tViewItem;

class tGISFeatureDefnList : public tGISFeatureSchema {
public:
    static constexpr const char* kPointPosition = "PntPosn";
    static constexpr const char* kFixedNames[tGISFieldSelections::kCount] = {"Point Name", "Date Obs", "Time Obs",
                                                                           "Elev Obs", "H Prec Obs", "V Prec Obs",
                                                                           "Feature Code", "Description"};

    tGISFeatureDefnList(const std::vector<std::unique_ptr<tViewItem>>& views, const std::int32_t fields[tGISFieldSelections::kCount]);

    static constexpr const char* kLines = "Lines";
    static constexpr const char* kLineNames[4] = {"From Point", "To Point", "Feature Code", "Layer"};

    tGISFeatureDefn* FindByName(const tString& name) const { return tGISFeatureSchema::FindByName(name); }
    // Appends the line class (kind 1, its four text fields) and answers it.
    tGISFeatureDefn* AddLineClass();
    tGISFeatureDefn* FindByView(const tViewItem& view) const;
    void AddFixedFields(tGISAttributeDefnList& list);
    int AddTableFields(tGISAttributeDefnList& list, const tViewItem& view);
    // The definition of a field of a survey field type (145 real, 146 date, 147 time, 177 menu,
    // 178 text, 179 file name; others none), appended to the list.
    void AddAttributeDefn(int fieldType, const tString& name, tGISAttributeDefnList& list, int decimalPlaces,
                          const tViewItem* view, int field);

    std::int32_t Field(int i) const { return fields_[i]; }
    std::int32_t TimeFormat() const { return formats_.timeFormat; }
    std::int32_t DateFormat() const { return formats_.dateFormat; }

private:
    std::int32_t fields_[tGISFieldSelections::kCount];
    tGISDisplayFormats formats_;
};
