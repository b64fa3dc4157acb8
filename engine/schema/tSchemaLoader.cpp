/*
 * Builds the views of a tSchema from what the database reports and from built-in definitions of
 * tables, queries and columns. Tables are listed first and described second, then come derived
 * views and stored queries; the verify, parent and link steps run over the finished list and serve
 * the cached schema as well. Where a defined field type and the database column differ in storage,
 * the database wins. Schema errors and a cancel leave as a thrown tString, which Load and
 * Deserialize catch.
 */
#include "engine/schema/tSchemaLoader.h"

#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/schema/tLoaderInfo.h"
#include "engine/schema/tSchema.h"
#include "engine/db/Kodrin.h"
#include "engine/db/tddbase.h"
#include "platform/mfc/Prompter.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

// The text of a variant; empty for null and empty values.
tString LoaderVariantText(const _variant_t& v)
{
    if (v.vt == VT_NULL || v.vt == VT_EMPTY) return tString();
    _variant_t copy(v);
    copy.ChangeType(VT_BSTR);
    return tString(static_cast<_bstr_t>(copy).str());
}

// Describes the columns a view of one type must have, in order. Empty kinds mean that the source
// table is taken over whole and its columns are not checked; required means that exactly one such
// view must exist.
struct LoaderViewTemplate {
    int viewType;
    std::vector<int> kinds;
    bool required;
};

const std::vector<LoaderViewTemplate>& LoaderViewTemplates()
{
    static const std::vector<LoaderViewTemplate> templates = [] {
        std::vector<LoaderViewTemplate> t;
        t.push_back({-2, {10, 170, 20, 43, 35, 175, 92, 93}, true});
        t.push_back({-3, {10, 170, 21, 43, 35, 174, 90, 91}, true});
        t.push_back({-4, {10, 170, 22, 43, 35, 173, 95, 2, 3, 4}, true});
        std::vector<int> annotation = {10, 170, 22, 68, 9};
        for (int i = 0; i < 20; ++i) annotation.push_back(168);
        t.push_back({-5, annotation, true});
        t.push_back({-6, {10, 170, 168}, true});
        t.push_back({-8, {10, 168, 10, 10}, true});
        t.push_back({-7, {10, 170}, true});
        t.push_back({-30, {}, false});
        t.push_back({-31, {}, false});
        t.push_back({-255, {10, 168}, true});
        return t;
    }();
    return templates;
}

const LoaderViewTemplate* LoaderFindViewTemplate(int viewType)
{
    for (const auto& t : LoaderViewTemplates())
        if (t.viewType == viewType) return &t;
    return nullptr;
}

// Five kinds stand for a family of types, tested by a predicate; other kinds demand the very type.
// Kind 168 accepts whatever IsString accepts, while kind 20 accepts type 20 alone.
int LoaderFieldMatchesKind(int kind, tSurveyFieldTypes type)
{
    switch (kind) {
    case 9: return IsLong(type);
    case 10: return IsRecordID(type);
    case 11: return IsPointID(type);
    case 68: return IsDouble(type);
    case 168: return IsString(type);
    default: return type == kind;
    }
}

// Gives 0 for a table that gets no derived view. The view type for ttPoint has no template, so
// that view repeats the table's columns in full.
int LoaderDerivedViewType(tTableType type)
{
    switch (type) {
    case ttAnnotationTemplate: return -5;
    case ttDatabaseSetting: return -6;
    case ttLineStyle: return -3;
    case ttPointStyle: return -2;
    case ttSelectionSetName: return -7;
    case ttSelectionSetData: return -8;
    case ttTextStyle: return -4;
    case ttPoint: return -300;
    case ttNote: return -255;
    default: return 0;
    }
}

bool LoaderStartsWith(const tString& s, const char* prefix)
{
    return std::strncmp(s.GetString(), prefix, std::strlen(prefix)) == 0;
}

bool LoaderContains(const tString& s, const char* text) { return s.str().find(text) != std::string::npos; }

}  // namespace

tSchemaLoader::tSchemaLoader(tSchema* schema, const adox::Catalog& catalog, const ado::ConnectionPtr& connection,
                             const tString& projectFolder)
    : catalog_(catalog), connection_(connection), folder_(projectFolder), schema_(schema)
{
}

tSchemaLoader::~tSchemaLoader() = default;

// Never returns. MapDatabaseType and FindFeatureAttribute end in this call without a return value
// and rely on the throw. The message is shown here, so whoever catches the text need not show it
// again.
void tSchemaLoader::ReportSchemaError(const tString& text)
{
    AfxMessageBox(text.GetString(), MB_OK);
    throw tString(text);
}

// A cancel uses the same exception type as a schema error, so one handler ends the load for both,
// but it shows no message box.
void tSchemaLoader::ReportProgress(long percent)
{
    Kodrin::ProgressBarPercentComplete(percent);
    if (Kodrin::ProgressBarCancelPressed()) {
        Kodrin::ProgressBarStop();
        throw tString("Cancel Pressed");
    }
}

tSurveyFieldTypes tSchemaLoader::MapDatabaseType(long adoType)
{
    switch (adoType) {
    case ado::adSmallInt: return sftShort;
    case ado::adInteger: return sftLong;
    case ado::adSingle: return sftSingle;
    case ado::adDouble: return sftDouble;
    case ado::adBoolean: return sftBoolean;
    case ado::adUnsignedTinyInt: return sftTinyInt;
    case ado::adBinary:
    case ado::adVarBinary:
    case ado::adLongVarBinary: return sftBinary;
    case ado::adWChar:
    case ado::adVarWChar: return sftString;
    case ado::adLongVarWChar: return sftLongText;
    default: ReportSchemaError("Invalid Database Column type.");
    }
}

// Splits a query's column or parameter name into a plain name and a type. "Point.[Name:point id]"
// loses the text up to the first dot, then its brackets, and "point id" after the colon sets type
// 11, which leaves "Name". An unknown type name is cut off too, but type then keeps the value the
// caller put in.
tString tSchemaLoader::ParseColumnDescription(const tString& text, tSurveyFieldTypes& type)
{
    std::string s = text.str();
    size_t dot = s.find('.');
    if (dot != std::string::npos) s = s.substr(dot + 1);
    std::string rest;
    for (char c : s)
        if (c != '[' && c != ']') rest += c;
    size_t colon = rest.find(':');
    if (colon != std::string::npos) {
        tSurveyFieldTypes t = tSchema::SurveyFieldTypeNameLookup(tString(rest.substr(colon + 1)));
        if (t != sftNone) type = t;
        rest = rest.substr(0, colon);
    }
    return tString(rest);
}

// The number is the place in the list counted from 1 and becomes the view type:
// "App_BaselineTimes" is sixth and gives 6. A new name in the middle would renumber those after
// it.
int tSchemaLoader::ApplicationQueryOfName(const tString& name)
{
    static const char* const names[] = {
        "App_PointObsPairToPoint", "App_VectorFromOrToAntennaSetup", "App_FerrixStaticBaseline",
        "App_RecomputeVectorAndPoints", "App_FerrixKinematicRadialSurvey", "App_BaselineTimes",
        "App_PointsWithDuplicateCoordinates", "App_PointsWithDuplicateNames",
        "App_PointsWithDuplicateNamesWithinDistance", "App_PointsWithNonNullHorizontal",
        "App_FerrixKinematicVectorInit", "App_PointSurveyData", "App_PointCADData", "App_PointData",
        "App_RecomputePointLoader"};
    for (int i = 0; i < 15; ++i)
        if (CaseInsensitiveCompare(names[i], name.GetString()) == 0) return i + 1;
    return 0;
}

// The first test that fits decides, so a name with "App_" in it is an application query whatever
// else it contains, and gets view type 0 if it is not in the list.
tSurveyPacketClass tSchemaLoader::QueryClass(const tString& name, int& viewType)
{
    viewType = 0;
    if (LoaderContains(name, "App_")) {
        viewType = ApplicationQueryOfName(name);
        return spcApplicationQuery;
    }
    for (const char* family : {"SortSS_", "FilterSS_", "PlanSortSS_", "PlanFilterSS_", "SvySortSS_", "SvyFilterSS_"})
        if (LoaderContains(name, family)) return spcSelectionSetQuery;
    if (LoaderContains(name, "SelectStakeOut_")) return spcStakeOutQuery;
    // A table part may stand between the word and the underscore: "Select(Point)_ByName" has no
    // "Select_" until it is reduced to "Select_ByName".
    tString reduced = tSchema::RemoveQueryPrimaryTableIdentifier(name);
    if (LoaderContains(reduced, "Select_")) return spcSelectionQuery;
    if (LoaderContains(reduced, "Report_")) return spcReportQuery;
    return spcOtherQuery;
}

tString tSchemaLoader::QueryCaption(const tString& name)
{
    const tQueryLoaderInfo* q = FindQueryDefinition(name.GetString());
    if (q && q->nameID != 0) return tString(LoadStr(static_cast<unsigned>(q->nameID)));
    return name;
}

// ---- Tables ----------------------------------------------------------------------------------------

void tSchemaLoader::LoadTables()
{
    dictionary_.Reset();
    std::string path = folder_.str();
    if (!path.empty() && path.back() != '/') path += '/';
    path += "Brannock.DBD";
    // A missing or damaged file leaves the dictionary empty; a feature table then reports it.
    LoadDataDictionary(dictionary_, CString(path));

    const std::vector<adox::Table> all = catalog_.GetTables().Items();
    const long n = static_cast<long>(all.size());
    Kodrin::ProgressBarStart(tString(LoadStr(59406)));
    for (long i = 0; i < n; ++i) {
        const adox::Table& t = all[static_cast<size_t>(i)];
        tString name(t.Name);
        // Names that begin with an underscore are left out, "_Version" among them, as are the MSys
        // tables in which Access keeps its own data.
        bool skip = LoaderStartsWith(name, "_") || LoaderStartsWith(name, "MSys") || t.Type != "TABLE";
        if (!skip) {
            tPacketTypeInfo info;
            bool taken = false;
            // This column alone marks a feature table, before the built-in definitions are asked;
            // the table name serves as its caption.
            if (t.FindColumn("Feature ID")) {
                info = tPacketTypeInfo(ttFeatureAttribute, name, spcFeatureTable, 0, 0);
                info.caption = name;
                taken = true;
            } else if (const tTableLoaderInfo* def = FindTableDefinition(name.GetString())) {
                // TableColumn pairs columns with their definitions by position, so a table with
                // another number of columns is left out. If a required derived view depended on
                // it, VerifyViews then reports an invalid number of views.
                if (t.Columns.size() == def->columnCount) {
                    info = def->packetTypeInfo;
                    info.caption = LoadStr(static_cast<unsigned>(def->nameID));
                    taken = true;
                }
            }
            if (taken) {
                int index = schema_->ViewCount();
                schema_->AppendView(std::make_unique<tSurveyPacketDefn>(info, 1), index, nullptr);
            }
        }
        ReportProgress(i * 50 / n);
    }
    // Columns wait until every table has its position, because a column may link to a table that
    // comes later in the catalog. Described in the first loop, such a column would find no view
    // and its link would stay 0.
    int m = schema_->ViewCount();
    for (int j = 1; j < m; ++j) {
        LoadTableColumns(schema_->View(j)->TableName(), *schema_->views_[static_cast<size_t>(j)]);
        ReportProgress(j * 50 / m + 50);
    }
    Kodrin::ProgressBarStop();
}

void tSchemaLoader::LoadTableColumns(const tString& tableName, tSurveyPacketDefn& view)
{
    // Only the columns are wanted: a statement that gives no rows describes them without reading
    // the table (the record sets read their rows when they open).
    ado::RecordsetPtr rs = ado::Recordset::Create();
    // A closing bracket in the name would end the bracketed form early, so such a table is opened
    // directly by name.
    if (tableName.str().find(']') == std::string::npos)
        rs->Open("SELECT * FROM [" + tableName.str() + "] WHERE 0 = 1", connection_, ado::adOpenForwardOnly,
                 ado::adLockReadOnly, ado::adCmdText);
    else
        rs->Open(tableName.str(), connection_, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdTableDirect);
    ado::Fields fields = rs->GetFields();
    for (long i = 0; i < fields.Count(); ++i) {
        ado::Field f = fields.Item(i);
        tString name(f.Name());
        // Feature tables take their column descriptions from the data dictionary. Other columns
        // are looked up by position under the base table name that the record set reports.
        tColumnTypeInfo column = view.Class() == spcFeatureTable
                                     ? FeatureColumn(tableName, static_cast<int>(i))
                                     : TableColumn(tString(f.BaseTableName()), static_cast<int>(i), f.DefinedSize(),
                                                   f.Type(), name);
        view.AddField(name, column);
    }
    rs->Close();
}

tColumnTypeInfo tSchemaLoader::TableColumn(const tString& baseTable, int i, long size, long adoType,
                                           const tString& fieldName)
{
    tColumnTypeInfo column;
    const tTableLoaderInfo* def = baseTable.IsEmpty() ? nullptr : FindTableDefinition(baseTable.GetString());
    if (def && static_cast<unsigned>(i) < def->columnCount) {
        const tColumnLoaderInfo& c = def->columns[i];
        column.caption = LoadStr(static_cast<unsigned>(c.nameID));
        column.surveyFieldType = c.fieldType;
        column.flags = c.flags;
        // Here size is not a length: 0 and 1 mean no link, and another value is the type of the
        // table linked to. If the project lacks that table the link becomes 0, which counts as
        // none.
        if (c.size != 0 && c.size != 1)
            column.linkViewID = static_cast<std::int32_t>(schema_->ViewIDFromTableType(static_cast<tTableType>(c.size)));
        tSurveyFieldTypes mapped = MapDatabaseType(adoType);
        // Dimension space kept in a tiny integer is accepted as it is, without the storage
        // comparison.
        bool exempt = c.fieldType == sftDimensionSpace && adoType == ado::adUnsignedTinyInt;
        if (!exempt && TypeFlags(c.fieldType).storage != TypeFlags(mapped).storage) {
            // The definition's type does not fit the stored data, so only its caption survives.
            // Flags and link go back to their defaults with the new column.
            tString caption = column.caption;
            column = tColumnTypeInfo();
            column.caption = caption;
            column.surveyFieldType = mapped;
        }
    } else {
        column.surveyFieldType = MapDatabaseType(adoType);
        column.caption = fieldName;
    }
    if (IsString(column.surveyFieldType)) column.size = static_cast<std::int32_t>(size);
    return column;
}

// Columns 0 and 1 are fixed, the record and the point it belongs to; from column 2 on the data
// dictionary decides. The link on column 1 is what BuildParents later reads as the parent of the
// feature table.
tColumnTypeInfo tSchemaLoader::FeatureColumn(const tString& tableName, int i)
{
    tColumnTypeInfo column;
    if (i == 0) {
        column.surveyFieldType = sftRecordID;
        column.flags = 1;
        return column;
    }
    if (i == 1) {
        column.surveyFieldType = sftPointID;
        column.linkViewID = static_cast<std::int32_t>(schema_->ViewIDFromTableType(ttPoint));
        column.flags = 1;
        return column;
    }
    const CFeatureAttribute* a = FindFeatureAttribute(tableName, i);
    if (!a) return column;
    column.flags = a->entryRule == 1 ? 2 : 0;
    column.required = a->entryRule == 2 ? 1 : 0;
    switch (a->kind) {
    case 0:
        column.surveyFieldType = sftFeatureNumeric;
        column.decimalPlaces = a->decimals;
        column.minimum = a->minimum;
        column.maximum = a->maximum;
        column.defaultValue = a->defaultValue;
        break;
    case 1:
        column.surveyFieldType = sftFeatureText;
        column.size = a->textLength;
        break;
    case 2:
        column.surveyFieldType = sftFeatureMenu;
        column.size = 21;
        column.defaultValue = a->defaultOption;
        for (int o = 0; o < a->options.GetSize(); ++o) {
            const CMenuOption* option = a->GetMenuOption(o);
            column.menuItems.push_back({tString(option->name).Strip(tString::StripBoth, " ", true),
                                        tString(option->firstShortText), tString(option->secondShortText)});
        }
        break;
    case 3:
        column.surveyFieldType = sftFeatureTime;
        column.timeOption = a->time12Hour == 1 ? 1 : 0;
        column.defaultValue = a->timeAutomatic ? -1 : 0;
        break;
    case 4:
        column.surveyFieldType = sftFeatureDate;
        column.dateOption = a->dateOrder == 0 ? 0 : a->dateOrder == 2 ? 2 : 1;
        column.defaultValue = a->dateAutomatic ? -1 : 0;
        break;
    case 6:
        column.surveyFieldType = sftFeatureFilename;
        column.size = a->textLength > 255 ? 255 : a->textLength;
        break;
    // A kind not listed gives a bare column: the flags and required mark set above are dropped as
    // well.
    default: return tColumnTypeInfo();
    }
    return column;
}

// Finds the attribute for column i of a feature table. An empty dictionary or an unknown feature
// throws, so a null result can only come from GetAttribute; FeatureColumn then uses a column with
// default settings.
const CFeatureAttribute* tSchemaLoader::FindFeatureAttribute(const tString& tableName, int i)
{
    if (dictionary_.IsEmpty()) ReportSchemaError(Format(LoadStr(314), "Brannock.DBD"));
    // The feature's name starts at the fourth character of the table name: "abcTree" is looked up
    // as "Tree".
    tString feature = tableName.Mid(3);
    for (int f = 0; f < dictionary_.FeatureCount(); ++f) {
        const CDataFeature* candidate = dictionary_.GetFeature(f);
        if (CaseInsensitiveCompare(candidate->name.GetString(), feature.GetString()) != 0) continue;
        // The two fixed columns are not in the dictionary, so column 2 is attribute 0.
        return candidate->GetAttribute(i - 2);
    }
    ReportSchemaError(Format(LoadStr(50475), feature.GetString()));
}

// ---- Derived views, checks, parents and links -----------------------------------------------------

void tSchemaLoader::AddDerivedViews()
{
    // Set before any view is added: it counts position 0 and the tables, and bounds the loop so
    // that the new views are not themselves used as sources. With 40 tables it is 41.
    schema_->numberOfBaseViews_ = schema_->ViewCount();
    bool pointDone = false;
    for (int i = 1; i < schema_->numberOfBaseViews_; ++i) {
        tTableType type = schema_->View(i)->TableType();
        int viewType = LoaderDerivedViewType(type);
        if (viewType == 0) continue;
        if (type == ttPoint) {
            if (pointDone) continue;
            pointDone = true;
        }
        AddDerivedView(i, viewType);
    }
}

// Adds a view with the source table's name and type but its own class and view type. It records
// source as the base view, which is how TableID and BuildParents get back to the table.
void tSchemaLoader::AddDerivedView(int source, int viewType)
{
    const tSurveyPacketDefn& src = *schema_->View(source);
    tPacketTypeInfo info = src.PacketTypeInfo();
    info.packetClass = spcDerivedView;
    info.viewType = viewType;
    auto view = std::make_unique<tSurveyPacketDefn>(info, 1);
    const LoaderViewTemplate* t = LoaderFindViewTemplate(viewType);
    int columns = src.ColumnCount();
    if (t && !t->kinds.empty()) {
        // Each source column can be taken once, so repeated kinds pick different columns. For {10,
        // 168, 10, 10} each 10 takes the first fitting column that is still free.
        bool used[100] = {};
        for (int kind : t->kinds) {
            int found = -1;
            for (int f = 0; f < columns && f < 100; ++f) {
                if (!used[f] && LoaderFieldMatchesKind(kind, src.SurveyFieldType(f))) {
                    found = f;
                    break;
                }
            }
            // No view is added when a column is lacking. The source table stays, and VerifyViews
            // later finds the required view type missing.
            if (found < 0) return;
            used[found] = true;
            view->AddField(src.FieldName(found), src.ColumnTypeInfo(found));
        }
    } else {
        for (int f = 0; f < columns; ++f) view->AddField(src.FieldName(f), src.ColumnTypeInfo(f));
    }
    schema_->AppendView(std::move(view), source, nullptr);
}

// AddDerivedView picks columns by the same kinds, but views read from the cache have not gone
// through it. View types without a template, or with an empty one, are accepted unchecked.
void tSchemaLoader::VerifyView(const tSurveyPacketDefn& view)
{
    const LoaderViewTemplate* t = LoaderFindViewTemplate(view.ViewType());
    if (!t || t->kinds.empty()) return;
    int count = view.ColumnCount();
    const char* table = view.PacketTypeInfo().tableName.GetString();
    for (int i = 0; i < count; ++i) {
        // A column beyond the template gets kind 0, which matches only a type numbered 0, so a
        // surplus column of another type is reported as invalid.
        int kind = static_cast<size_t>(i) < t->kinds.size() ? t->kinds[static_cast<size_t>(i)] : 0;
        tSurveyFieldTypes type = view.SurveyFieldType(i);
        if (!LoaderFieldMatchesKind(kind, type))
            ReportSchemaError(Format("Invalid field type. Field %1!ld! of view %2!ld! on table %3.", static_cast<long>(i),
                                     static_cast<long>(view.ViewType()), table));
        if (IsPointID(type)) {
            int link = view.ColumnTypeInfo(i).linkViewID;
            // The link has to be the base of some view. A link of 0 skips the search and fails.
            bool ok = false;
            for (int v = 1; link != 0 && v < schema_->ViewCount() && !ok; ++v) ok = schema_->BaseView(v) == link;
            if (!ok)
                ReportSchemaError(Format("Point ID field does not refer to a point table. Field %1!ld! of view %2!ld! on table %3.",
                                         static_cast<long>(i), static_cast<long>(view.ViewType()), table));
        }
    }
    // The number shown is the first missing field counted from 0: with 8 kinds and 6 columns it is
    // 6.
    if (t->kinds.size() > static_cast<size_t>(count))
        ReportSchemaError(Format("More fields expected. Field %1!ld! of view %2!ld! on table %3.", static_cast<long>(count),
                                 static_cast<long>(view.ViewType()), table));
}

void tSchemaLoader::VerifyViews()
{
    for (int i = 1; i < schema_->ViewCount(); ++i) VerifyView(*schema_->View(i));
    for (const auto& t : LoaderViewTemplates()) {
        if (!t.required) continue;
        int count = 0;
        for (int i = 1; i < schema_->ViewCount(); ++i)
            if (schema_->View(i)->ViewType() == t.viewType) ++count;
        // NormalizeViewID returns the first view of a type, which is unambiguous only if there is
        // just one.
        if (count != 1) ReportSchemaError(Format("Invalid number of views of type %1!d!.", t.viewType));
    }
}

// Child and feature tables must have a parent, and a derived view takes that of its base table;
// other views get 0. Entries are appended, one for each view position, so the list has to be empty
// at the start.
void tSchemaLoader::BuildParents()
{
    auto& parents = schema_->parentViews_;
    parents.push_back(0);
    for (int i = 1; i < schema_->ViewCount(); ++i) {
        const tSurveyPacketDefn* v = schema_->View(i);
        const tSurveyPacketDefn* from = nullptr;
        if (v->Class() == spcChildTable || v->Class() == spcFeatureTable) {
            from = v;
        } else if (v->Class() == spcDerivedView) {
            const tSurveyPacketDefn* base = schema_->View(schema_->BaseView(i));
            if (base->Class() == spcChildTable || base->Class() == spcFeatureTable) from = base;
        }
        int parent = 0;
        if (from) {
            // The parent is the link of the second column; the column count is tested first
            // because a shorter table has no such column.
            parent = from->ColumnCount() > 1 ? from->ColumnTypeInfo(1).linkViewID : 0;
            if (parent == 0) ReportSchemaError("Parent not found");
        }
        parents.push_back(parent);
    }
}

// Lists the links of table columns only; the bound leaves out derived views and stored queries,
// and column 0 is not looked at. If column 1 of view 12 links to view 3, the entry has linkedView
// 3, view 12 and field 1.
void tSchemaLoader::BuildLinks()
{
    auto& links = schema_->links_;
    links.clear();
    for (int a = 1; a < schema_->numberOfBaseViews_ && a < schema_->ViewCount(); ++a) {
        const tSurveyPacketDefn* v = schema_->View(a);
        for (int b = 1; b < v->ColumnCount(); ++b) {
            int l = v->ColumnTypeInfo(b).linkViewID;
            if (l == 0) continue;
            // A link read from the cache may hold a number past the list, so its range is tested
            // before View uses it.
            int class1 = l > 0 && l < schema_->ViewCount() && schema_->View(l)->Class() == spcTable ? 1 : 0;
            links.push_back({l, a, b, class1});
        }
    }
}

// Brings captions from the cache in line with the strings the program loads now. Table captions
// serve as the sample: if they all agree, the rest is taken to agree and nothing is rewritten.
void tSchemaLoader::RefreshCaptions()
{
    bool same = true;
    for (int i = 0; i < schema_->ViewCount() && same; ++i) {
        const tSurveyPacketDefn* v = schema_->View(i);
        if (const tTableLoaderInfo* def = FindTableDefinition(v->PacketTypeInfo().tableName.GetString()))
            same = v->PacketTypeInfo().caption.str() == LoadStr(static_cast<unsigned>(def->nameID));
    }
    if (same) return;
    for (int i = 0; i < schema_->ViewCount(); ++i) {
        tSurveyPacketDefn& v = *schema_->views_[static_cast<size_t>(i)];
        // A feature table's caption is its own name and its attributes come from the data
        // dictionary, so there is no string to load.
        if (v.Class() == spcFeatureTable) continue;
        const char* name = v.PacketTypeInfo().tableName.GetString();
        const tTableLoaderInfo* def = FindTableDefinition(name);
        const tQueryLoaderInfo* query = def ? nullptr : FindQueryDefinition(name);
        if (def) v.SetCaption(LoadStr(static_cast<unsigned>(def->nameID)));
        else if (query && query->nameID) v.SetCaption(LoadStr(static_cast<unsigned>(query->nameID)));
        const tColumnLoaderInfo* cols = def ? def->columns : query ? query->columns : nullptr;
        unsigned ncols = def ? def->columnCount : query ? query->columnCount : 0;
        for (int k = 0; cols && k < v.ColumnCount() && static_cast<unsigned>(k) < ncols; ++k)
            if (cols[k].nameID) v.SetFieldCaption(k, LoadStr(static_cast<unsigned>(cols[k].nameID)));
        tSurveyPacketDefn* params = schema_->parameterDefinitions_[static_cast<size_t>(i)].get();
        if (params) {
            const tQueryLoaderInfo* pq = FindQueryDefinition(params->PacketTypeInfo().tableName.GetString());
            for (int p = 0; pq && p < params->ColumnCount() && static_cast<unsigned>(p) < pq->parameterCount; ++p)
                if (pq->parameters[p].nameID)
                    params->SetFieldCaption(p, LoadStr(static_cast<unsigned>(pq->parameters[p].nameID)));
        }
    }
}

tString tSchemaLoader::ReadVersion()
{
    try {
        // A database without the table has no schema of ours; the engine reports a missing table
        // with a code of its own, so the catalog is asked first.
        if (!catalog_.GetTables().Contains("_Version")) return tString("Schema Unknown");
        ado::RecordsetPtr rs = ado::Recordset::Create();
        rs->Open("_Version", connection_, ado::adOpenForwardOnly, ado::adLockReadOnly, ado::adCmdTableDirect);
        tString text = LoaderVariantText(rs->GetField(0L).Value());
        rs->Close();
        return text;
    } catch (const _com_error& e) {
        // The error for a missing table gives the same text as the catalog check above; other
        // database errors get a text of their own, and none of them reaches the caller as an
        // exception.
        return tString(static_cast<std::uint32_t>(e.Error()) == 0x80040E37u ? "Schema Unknown" : "Schema Error");
    }
}

tString tSchemaLoader::MissingTable() const
{
    adox::Tables tables = catalog_.GetTables();
    const tTableLoaderInfo* defs = TableDefinitions();
    for (unsigned i = 0; i < TableDefinitionCount(); ++i) {
        const tString& name = defs[i].packetTypeInfo.tableName;
        if (!name.IsEmpty() && !tables.Contains(name.str())) return name;
    }
    return tString();
}

// For a key of several columns only the first is returned. A table that is not in the catalog and
// a table without a primary key both give an empty text.
tString tSchemaLoader::PrimaryKeyName(const tString& tableName) const
{
    // Only the table asked for is read (reading a table reads its columns and indexes).
    adox::Tables tables = catalog_.GetTables();
    if (!tables.Contains(tableName.str()))
        return tString();
    const adox::Table t = tables.Item(tableName.str());
    for (const auto& index : t.Indexes)
        if (index.PrimaryKey && !index.Columns.empty()) return tString(index.Columns.front());
    return tString();
}

// ---- Stored queries -------------------------------------------------------------------------------

tString tSchemaLoader::SchemaDescription(long schema, const tString& objectName)
{
    ado::RecordsetPtr rs = connection_->OpenSchema(static_cast<ado::SchemaEnum>(schema), objectName.str());
    tString text;
    if (!rs->EndOfFile()) text = LoaderVariantText(rs->GetFields().Item("DESCRIPTION").Value());
    rs->Close();
    return text;
}

void tSchemaLoader::LoadStoredQueries()
{
    const std::vector<adox::Query> views = catalog_.GetViews().Items();
    const std::vector<adox::Query> procedures = catalog_.GetProcedures().Items();
    const long v = static_cast<long>(views.size()), p = static_cast<long>(procedures.size());
    Kodrin::ProgressBarStart(tString(LoadStr(59407)));
    for (int pass = 0; pass < 2; ++pass) {
        const std::vector<adox::Query>& list = pass == 0 ? views : procedures;
        long count = pass == 0 ? v : p;
        for (long i = 0; i < count; ++i) {
            tString name(list[static_cast<size_t>(i)].Name);
            if (!LoaderStartsWith(name, "_")) {
                tString caption = QueryCaption(name);
                tString description = SchemaDescription(pass == 0 ? ado::adSchemaViews : ado::adSchemaProcedures, name);
                ado::CommandPtr command = ado::Command::Create();
                command->PutActiveConnection(connection_);
                command->PutCommandText(name.str());
                command->PutCommandType(ado::adCmdStoredProc);
                // Fetches the parameter list that AddStoredQuery relies on; it needs the
                // connection, text and command type set above.
                command->RefreshParameters();
                AddStoredQuery(name, caption, description, command);
            }
            // The second pass goes on where the first ended: with 30 views and 10 procedures, the
            // first procedure gives 30 * 100 / 40 = 75. Names passed over count as well.
            ReportProgress((i + (pass == 0 ? 0 : v)) * 100 / (v + p));
        }
    }
    Kodrin::ProgressBarStop();
}

// The view is appended only after its columns and parameters have been read, so a database error
// leaves nothing half added. A schema error is a tString, passes this handler and ends the whole
// load.
void tSchemaLoader::AddStoredQuery(const tString& name, const tString& caption, const tString& description,
                                   const ado::CommandPtr& command)
{
    int viewType = 0;
    tSurveyPacketClass cls = QueryClass(name, viewType);
    tPacketTypeInfo info(ttNone, name, cls, viewType, 0);
    info.caption = caption;
    info.description = description;
    try {
        auto view = std::make_unique<tSurveyPacketDefn>(info, 1);
        LoadQueryColumns(name, command, *view);
        std::unique_ptr<tSurveyPacketDefn> parameters;
        if (command->GetParameters().Count() > 0) parameters = ReadQueryParameters(name, command);
        int index = schema_->ViewCount();
        schema_->AppendView(std::move(view), index, std::move(parameters));
    } catch (_com_error& e) {
        // The query is left out, its error in the database error log; the others still load.
        KodrinDatabase::ImportErrorEx(e, "schemaloader", 1514);
    }
}

void tSchemaLoader::LoadQueryColumns(const tString& name, const ado::CommandPtr& command, tSurveyPacketDefn& view)
{
    if (!command) throw _com_error(E_POINTER);
    // The query is run for its columns alone, so each parameter is given null in place of a real
    // value.
    for (const auto& p : command->GetParameters().All()) {
        _variant_t null;
        null.vt = VT_NULL;
        p->Value = null;
    }
    ado::RecordsetPtr rs = command->Execute();
    const tQueryLoaderInfo* query = FindQueryDefinition(name.GetString());
    ado::Fields fields = rs->GetFields();
    tString lastTable;
    const tTableLoaderInfo* tableDef = nullptr;
    int baseView = 0;
    for (long i = 0; i < fields.Count(); ++i) {
        ado::Field f = fields.Item(i);
        tString fieldName(f.Name());
        tString baseTable(f.BaseTableName()), baseColumn(f.BaseColumnName());
        // In this one query, a field that reports no base is treated as PointID of Point, so that
        // QueryColumn can draw on that table's definition.
        if (baseTable.IsEmpty() && baseColumn.IsEmpty() && name.str() == "Select_Null elevations") {
            baseTable = "Point";
            baseColumn = "PointID";
        }
        int baseIndex = -1;
        const tTableLoaderInfo* def = nullptr;
        if (!baseTable.IsEmpty()) {
            if (baseTable.str() != lastTable.str()) {
                lastTable = baseTable;
                baseView = schema_->ViewIDFromName(baseTable);
                tableDef = FindTableDefinition(baseTable.GetString());
            }
            // Stays -1 unless both table and column are known; QueryColumn then leaves the table
            // definition aside.
            if (baseView != 0 && !baseColumn.IsEmpty()) baseIndex = schema_->View(baseView)->FieldIndex(baseColumn);
            def = tableDef;
        }
        // "Name" and "Point.Name" both match column Name of table Point. An alias fails this test
        // and so does not get the table column's caption.
        bool nameMatch = CaseInsensitiveCompare(fieldName.GetString(), baseColumn.GetString()) == 0 ||
                         CaseInsensitiveCompare(fieldName.GetString(), (baseTable.str() + "." + baseColumn.str()).c_str()) == 0;
        tColumnTypeInfo column = QueryColumn(query, def, baseIndex, static_cast<int>(i), f.Type(), f.DefinedSize(),
                                             fieldName, nameMatch);
        view.AddField(fieldName, column);
    }
    rs->Close();
}

// The field type comes from the first source that has one: the query's definition, the suffix in
// the field name, the table's definition, the database type. For the caption the table's string
// wins when the names match, then the query's string, then the field name without its suffix.
tColumnTypeInfo tSchemaLoader::QueryColumn(const tQueryLoaderInfo* query, const tTableLoaderInfo* table, int baseIndex,
                                           int i, long adoType, long size, const tString& fieldName, bool nameMatch)
{
    tColumnTypeInfo column;
    tSurveyFieldTypes type = sftNone;
    column.caption = ParseColumnDescription(fieldName, type);
    if (query && query->columns && static_cast<unsigned>(i) < query->columnCount) {
        const tColumnLoaderInfo& c = query->columns[i];
        if (c.fieldType != sftNone) type = c.fieldType;
        if (c.nameID) column.caption = LoadStr(static_cast<unsigned>(c.nameID));
    }
    tSurveyFieldTypes mapped = MapDatabaseType(adoType);
    if (table && baseIndex != -1 && static_cast<unsigned>(baseIndex) < table->columnCount) {
        const tColumnLoaderInfo& c = table->columns[baseIndex];
        if (nameMatch) column.caption = LoadStr(static_cast<unsigned>(c.nameID));
        if (type == sftNone) type = c.fieldType;
        // Flags and link belong to the table column and are taken even when the query's definition
        // or the suffix has set the type.
        column.flags = c.flags;
        if (c.size != 0 && c.size != 1)
            column.linkViewID = static_cast<std::int32_t>(schema_->ViewIDFromTableType(static_cast<tTableType>(c.size)));
    } else if (type == sftNone) {
        type = mapped;
    }
    column.surveyFieldType = type;
    bool exempt = type == sftDimensionSpace && adoType == ado::adUnsignedTinyInt;
    // As in TableColumn, a type that does not fit the stored data is replaced, and only the
    // caption is kept.
    if (!exempt && TypeFlags(type).storage != TypeFlags(mapped).storage) {
        tString caption = column.caption;
        column = tColumnTypeInfo();
        column.caption = caption;
        column.surveyFieldType = mapped;
    }
    if (IsString(column.surveyFieldType)) column.size = static_cast<std::int32_t>(size);
    return column;
}

std::unique_ptr<tSurveyPacketDefn> tSchemaLoader::ReadQueryParameters(const tString& name,
                                                                      const ado::CommandPtr& command)
{
    auto definition = std::make_unique<tSurveyPacketDefn>(tPacketTypeInfo(ttNone, name, spcParameterDefinition, 0, 0), 1);
    const tQueryLoaderInfo* query = FindQueryDefinition(name.GetString());
    for (const auto& p : command->GetParameters().All()) {
        tSurveyFieldTypes type = MapDatabaseType(p->Type);
        tColumnTypeInfo column;
        // The mapped type goes in and is replaced only if the name ends in a known type name.
        tString parsed = ParseColumnDescription(tString(p->Name), type);
        column.surveyFieldType = type;
        // Captions are matched by the plain name, so the definition may list its parameters in
        // another order than the command does.
        for (unsigned k = 0; query && k < query->parameterCount; ++k)
            if (CaseInsensitiveCompare(query->parameters[k].name, parsed.GetString()) == 0)
                column.caption = LoadStr(static_cast<unsigned>(query->parameters[k].nameID));
        if (IsString(type)) column.size = 256;
        definition->AddField(parsed, column);
    }
    return definition;
}
