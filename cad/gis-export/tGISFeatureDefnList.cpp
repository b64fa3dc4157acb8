/*
 * Builds the feature classes of an export: a point class with the chosen fixed fields, one class
 * per usable table view with the table's columns followed by the same fixed fields, and on request
 * a class for lines. Fields of all three pass through AddAttributeDefn, which turns a field type
 * number into an attribute definition and sets its converter or menu. The field choices and
 * display formats are stored first because the later steps read them.
 */
#include "cad/gis-export/tGISFeatureDefnList.h"

#include "cad/gis-export/tGISAttributeDefn.h"
#include "engine/access/tFeatureTables.h"
#include "engine/access/tPointAttributeMap.h"
#include "engine/base/tMask.h"
#include "engine/comconvert/tCOMRealConverter.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/units/tDisplaySettings.h"
#include "engine/units/tTimeConverter.h"

tGISFeatureDefnList::tGISFeatureDefnList(const std::vector<std::unique_ptr<tViewItem>>& views,
                                         const std::int32_t fields[tGISFieldSelections::kCount])
{
    for (int i = 0; i < tGISFieldSelections::kCount; ++i)
        fields_[i] = fields[i];
    formats_ = tGISExportSettings::LoadDisplayFormats();
    auto* point = new tGISFeatureDefn(kPointPosition, 0);
    AddFixedFields(point->Definitions());
    Add(point);
    for (const auto& view : views) {
        // Views that are null or have no definition get no class, so positions in this list can
        // differ from positions in views.
        if (!view || !view->Definition())
            continue;
        auto* feature = new tGISFeatureDefn(tFeatureTables::FeatureNameOfTable(view->Definition()->TableName()), 0);
        AddTableFields(feature->Definitions(), *view);
        Add(feature);
    }
}

// Each call appends another line class. The list owns it; the pointer returned is only for use
// while the list keeps it.
tGISFeatureDefn* tGISFeatureDefnList::AddLineClass()
{
    auto* lines = new tGISFeatureDefn(kLines, 1);
    for (const char* name : kLineNames)
        AddAttributeDefn(178, name, lines->Definitions(), 0, nullptr, -1);
    tGISFeatureDefn* const made = lines;
    Add(lines);  // (takes it and clears the pointer)
    return made;
}

tGISFeatureDefn* tGISFeatureDefnList::FindByView(const tViewItem& view) const
{
    // The name is derived from the table just as in the constructor; the two must stay alike or
    // the lookup fails.
    return view.Definition() ? FindByName(tFeatureTables::FeatureNameOfTable(view.Definition()->TableName())) : nullptr;
}

void tGISFeatureDefnList::AddFixedFields(tGISAttributeDefnList& list)
{
    tDisplaySettings* display = tDisplaySettings::Global();
    // Without display settings, heights and lengths get 3 decimals.
    const int height = display ? display->HeightOptions().decimalPlaces : 3;
    const int length = display ? display->LengthOptions().decimalPlaces : 3;
    // These arrays and kFixedNames run parallel to fields_, so a new or moved field must change in
    // all of them. Elevation takes the decimals for heights, the two precisions those for lengths.
    const int types[tGISFieldSelections::kCount] = {178, 146, 147, 145, 145, 145, 178, 178};
    const int places[tGISFieldSelections::kCount] = {0, 0, 0, height, length, length, 0, 0};
    for (int i = 0; i < tGISFieldSelections::kCount; ++i)
        if (fields_[i])
            AddAttributeDefn(types[i], kFixedNames[i], list, places[i], nullptr, -1);
}

int tGISFeatureDefnList::AddTableFields(tGISAttributeDefnList& list, const tViewItem& view)
{
    const tSurveyPacketDefn* definition = view.Definition();
    // The first two columns of the table are not exported. The 0 decimals passed here have no
    // effect, as the column's own setting wins.
    for (int field = 2; definition && field < definition->FieldCount(); ++field)
        AddAttributeDefn(static_cast<int>(definition->ColumnTypeInfo(field).surveyFieldType), definition->FieldName(field), list, 0,
                         &view, field);
    AddFixedFields(list);
    return 1;
}

void tGISFeatureDefnList::AddAttributeDefn(int fieldType, const tString& name, tGISAttributeDefnList& list, int decimalPlaces,
                                           const tViewItem* view, int field)
{
    // Null for fixed and line fields, which pass no view and field -1; decimals and time format
    // then come from the argument and from formats_.
    const tColumnTypeInfo* column = view && view->Definition() && field >= 0 ? &view->Definition()->ColumnTypeInfo(field) : nullptr;
    tGISAttributeDefn* made = nullptr;
    switch (fieldType) {
    case 145: {
        auto* real = new tGISRealAttributeDefn(name);
        real->Converter().PutDecimalPlaces(column ? column->decimalPlaces : decimalPlaces);
        made = real;
        break;
    }
    case 146: {
        auto* date = new tGISDateAttributeDefn(name);
        date->Converter().Format(tMask("{YYYY}{MM}{DD}"));
        made = date;
        break;
    }
    case 147: {
        auto* time = new tGISTimeAttributeDefn(name);
        const int format = column ? column->timeOption : formats_.timeFormat;
        // For a format other than 0 or 1 the converter keeps the mask it was created with.
        if (format == 0)
            time->Converter().Format(tMask("{hh}:{mm}:{ss}"));
        else if (format == 1)
            time->Converter().Format(tMask("{hh}:{mm}:{ss}{xm}"));
        made = time;
        break;
    }
    case 177: {
        auto* menu = new tGISMenuAttributeDefn(name, 30);
        // Items keep the column's order, which is what a menu value's index counts in.
        if (column)
            for (const tFeatureMenuItem& item : column->menuItems) {
                auto* entry = new tGISMenuItem(item.value, item.text2, item.text3);
                menu->Items().Add(entry);
            }
        made = menu;
        break;
    }
    case 178:
        made = new tGISTextAttributeDefn(name, 30);
        break;
    case 179:
        made = new tGISFileNameAttributeDefn(name, 30);
        break;
    default:
        // A column of another type adds nothing, so an attribute's position cannot be worked out
        // from its column number alone.
        return;
    }
    list.Add(made);
}
