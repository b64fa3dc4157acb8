/*
 * Holds the view list of a project schema, fills it from the database or from a cached stream, and
 * answers look-ups by name, table type and view number. Load and Deserialize end in the same
 * verify, parent and link steps of the loader, which writes straight into the parallel lists kept
 * here. Position 0 is a placeholder, so look-ups can return 0 for nothing found. Deserialize
 * clears what it has read when it fails, so a Load can follow.
 */
#include "engine/schema/tSchema.h"

#include "engine/base/StringHelpers.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tStream.h"
#include "engine/access/tFeatureTables.h"
#include "engine/schema/tSchemaLoader.h"
#include "engine/db/Kodrin.h"
#include "engine/schema/tSchemaVersion.h"
#include "platform/ado/Adox.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <strings.h>

namespace {

struct SchemaTypeName {
    const char* name;
    int type;
};

const SchemaTypeName kSchemaTypeNames[] = {
    {"long", 9}, {"point id", 11}, {"from point id", 13}, {"to point id", 14}, {"centre point id", 15},
    {"backsight point id", 16}, {"record id", 10}, {"layer", 19}, {"source", 23}, {"point style", 20},
    {"line style", 21}, {"text style", 22}, {"menu", 24}, {"point type", 169}, {"quality", 25},
    {"solution vector", 27}, {"solution llh", 28}, {"recompute", 29}, {"colour", 35}, {"antenna", 36},
    {"antenna measurement", 39}, {"flag field", 6}, {"boolean", 1}, {"text italic", 2}, {"text bold", 3},
    {"text underline", 4}, {"dimension space", 43}, {"location type", 7}, {"text anchor type", 44},
    {"observation type", 37}, {"segment type", 38}, {"terrstrial setup type", 55}, {"double", 68},
    {"easting", 69}, {"northing", 70}, {"elevation", 71}, {"height", 123}, {"angle", 72}, {"distance", 73},
    {"delta coordinate", 74}, {"delta elevation", 75}, {"gps time", 77}, {"offset x", 87}, {"offset y", 88},
    {"orientation", 89}, {"wgs latitude", 118}, {"wgs longitude", 119}, {"wgs height", 120},
    {"local latitude", 121}, {"local longitude", 122}, {"local height", 123}, {"line length", 90},
    {"line width", 91}, {"symbol diameter", 92}, {"symbol rotation", 93}, {"text height", 95},
    {"curve billow", 96}, {"accuracy", 97}, {"bearing", 99}, {"grade", 104}, {"string", 168}, {"name", 170},
    {"description", 171}, {"feature code", 172}, {"font", 173}, {"line type", 174}, {"symbol", 175},
    {"text expression", 176}, {"DOPAccuracy", 133}, {"VCVAccuracy", 137}, {"feature menu", 177},
    {"feature numeric", 145}, {"feature text", 178}, {"feature filename", 179}, {"feature date", 146},
    {"feature time", 147}, {"road name", 180}, {"dtm name", 181}, {"line name", 182}, {"curve name", 183},
    {"road feature", 184},
};

// Positions of the first "_", "(" and ")"; true when the name has a table part.
bool SchemaTablePart(const std::string& s, size_t& open, size_t& close)
{
    // The closing bracket must stand before the first underscore. "Select(Point)_ByName" has them
    // at 6, 12 and 13 and passes; "Select_By(Point)" has its underscore at 6 and does not.
    size_t u = s.find('_');
    open = s.find('(');
    close = s.find(')');
    return u != std::string::npos && open != std::string::npos && close != std::string::npos && close < u;
}

bool SchemaIsQueryClass(tSurveyPacketClass c)
{
    return (c >= spcReportQuery && c <= spcOtherQuery) || c == spcStakeOutQuery;
}

}  // namespace

// The loader gets a pointer to this object while it is still being built, which works because the
// loader's constructor only stores it.
tSchema::tSchema(const adox::Catalog& catalog, const std::shared_ptr<ado::Connection>& connection,
                 const tString& projectFolder)
    : loader_(std::make_unique<tSchemaLoader>(this, catalog, connection, projectFolder))
{
}

int tSchema::ImportDataDictionary(const tString& path) { return tFeatureTables::ImportDataDictionary(path); }

tSchema::~tSchema()
{
    // Leaves no pointer to this object behind as the current look-up; another schema that has
    // become current stays.
    if (tViewLookup::Current() == this) tViewLookup::SetCurrent(nullptr);
}

// Empties the lists together so that their positions stay in step. The version text stays, since
// it describes the database and not the views.
void tSchema::Clear()
{
    links_.clear();
    views_.clear();
    ForgetViewsOfTypes();
    baseViews_.clear();
    parentViews_.clear();
    parameterDefinitions_.clear();
}

// Keeps views_, baseViews_ and parameterDefinitions_ the same length; parameters is null for a
// view that takes none, and parentViews_ is filled later by BuildParents. The remembered type
// look-ups are dropped because a type noted as not found may be the one just added.
void tSchema::AppendView(std::unique_ptr<tSurveyPacketDefn> view, int baseView,
                         std::unique_ptr<tSurveyPacketDefn> parameters)
{
    views_.push_back(std::move(view));
    ForgetViewsOfTypes();
    baseViews_.push_back(baseView);
    parameterDefinitions_.push_back(std::move(parameters));
}

int tSchema::Load()
{
    auto dummy = std::make_unique<tSurveyPacketDefn>(tPacketTypeInfo(ttNone, "Dummy table", spcDerivedView, 0, 0), 0);
    dummy->AddField("Blank", sftLong, 0);
    AppendView(std::move(dummy), 0, nullptr);
    try {
        // The order matters: derived views are made from the tables and must follow them directly,
        // and stored queries look their base tables up by name. The checks, parents and links need
        // the full list.
        loader_->LoadTables();
        loader_->AddDerivedViews();
        loader_->LoadStoredQueries();
        Kodrin::StatusBarMessage(tString(LoadStr(1117)));
        loader_->VerifyViews();
        loader_->BuildParents();
        loader_->BuildLinks();
        return 1;
    } catch (const tString&) {
        Kodrin::ProgressBarStop();
        Kodrin::ResetStatusBarMessage();
        return 0;
    }
}

void tSchema::Serialize(tOutputStream& out)
{
    // The version written is the database's own, so Deserialize turns down a cache made from a
    // database of another version.
    out.WriteString(Version());
    out.WriteLong(static_cast<std::int32_t>(views_.size()));
    for (size_t i = 0; i < views_.size(); ++i) {
        views_[i]->Serialize(out);
        out.WriteLong(baseViews_[i]);
        out.WriteLong(parameterDefinitions_[i] ? 0 : 1);
        if (parameterDefinitions_[i]) parameterDefinitions_[i]->Serialize(out);
    }
}

int tSchema::Deserialize(tInputStream& in)
{
    tString version;
    in.ReadString(version);
    // The cache tells which schema it holds, not which one the database has.
    if (version.str() != tSchemaVersion::CurrentSchema().str()) {
        in.SetError(1);
        return 0;
    }
    std::int32_t n = 0;
    in.ReadLong(n);
    // A cache that ends early or holds garbage is not used: the schema is then loaded from the
    // database instead.
    for (std::int32_t i = 0; i < n && !in.Failed(); ++i) {
        std::int32_t before = in.Position();
        auto view = std::make_unique<tSurveyPacketDefn>(in);
        std::int32_t base = 0, none = 1;
        in.ReadLong(base);
        in.ReadLong(none);
        std::unique_ptr<tSurveyPacketDefn> parameters;
        if (none == 0) parameters = std::make_unique<tSurveyPacketDefn>(in);
        // A round that consumed nothing could repeat for as long as the stored count says, so it
        // counts as a failure.
        if (in.Position() == before) in.SetError(1);
        AppendView(std::move(view), base, std::move(parameters));
    }
    if (in.Failed() || views_.empty()) {
        Clear();
        return 0;
    }
    // BuildParents uses these numbers as positions without a check of its own, so they are tested
    // first.
    for (int b : baseViews_) {
        if (b < 0 || b >= ViewCount()) {
            Clear();
            return 0;
        }
    }
    // The count is not in the stream. Tables come right after position 0 and the first derived
    // view ends them: with 40 tables at 1 to 40 the result is 41, the same as AddDerivedViews
    // sets. Position 0 is itself of the derived class and must be skipped.
    numberOfBaseViews_ = 1;
    while (numberOfBaseViews_ < ViewCount() && View(numberOfBaseViews_)->Class() != spcDerivedView)
        ++numberOfBaseViews_;
    try {
        loader_->VerifyViews();
        loader_->BuildParents();
        loader_->BuildLinks();
        loader_->RefreshCaptions();
    } catch (const tString&) {
        Clear();
        return 0;
    }
    return 1;
}

tString tSchema::Version()
{
    // The texts that ReadVersion returns for a missing table or an error are kept as well; only an
    // empty text is read again.
    if (version_.IsEmpty()) version_ = loader_->ReadVersion();
    return version_;
}

int tSchema::IsCurrentVersion() { return Version().str() == tSchemaVersion::CurrentSchema().str() ? 1 : 0; }

tString tSchema::MissingTable() const { return loader_->MissingTable(); }

tString tSchema::CurrentVersion() { return tSchemaVersion::CurrentSchema(); }

// A derived view carries the table type of its source but stands behind it, so the search finds
// the table itself.
long tSchema::ViewIDFromTableType(tTableType type) const
{
    const bool kept = type >= 0 && type < kViewsOfTypes;
    // The stored number is one more than the position: view 7 is kept as 8, and a type without a
    // view as 1, which returns 0 without a new search.
    if (kept)
        if (const int known = viewOfType_[static_cast<size_t>(type)].load(std::memory_order_relaxed)) return known - 1;
    int found = 0;
    for (int i = 1; i < ViewCount(); ++i)
        if (View(i)->TableType() == type) {
            found = i;
            break;
        }
    if (kept) viewOfType_[static_cast<size_t>(type)].store(found + 1, std::memory_order_relaxed);
    return found;
}

void tSchema::ForgetViewsOfTypes()
{
    for (std::atomic<int>& v : viewOfType_) v.store(0, std::memory_order_relaxed);
}

// As with types, a table stands before the derived views that share its name, so the table is
// found.
int tSchema::ViewIDFromName(const tString& name) const
{
    tString trimmed = name.Strip(tString::StripBoth, " ", true);
    for (int i = 1; i < ViewCount(); ++i)
        if (CaseInsensitiveCompare(View(i)->PacketTypeInfo().tableName.GetString(), trimmed.GetString()) == 0) return i;
    return 0;
}

// The pointers belong to the schema and are valid until its views are cleared. An empty prefix
// matches every name.
std::vector<const tSurveyPacketDefn*> tSchema::ListQueries(const tString& prefix) const
{
    std::vector<const tSurveyPacketDefn*> out;
    size_t n = static_cast<size_t>(prefix.GetLength());
    for (int i = 1; i < ViewCount(); ++i) {
        const tSurveyPacketDefn* v = View(i);
        if (!SchemaIsQueryClass(v->Class())) continue;
        const tString& name = v->PacketTypeInfo().tableName;
        if (static_cast<size_t>(name.GetLength()) >= n && strncasecmp(name.GetString(), prefix.GetString(), n) == 0)
            out.push_back(v);
    }
    return out;
}

tString tSchema::GetTablePrimaryKeyName(const tString& tableName) const
{
    return loader_->PrimaryKeyName(tableName);
}

// -300 falls to the default branch, where it finds the derived view that AddDerivedViews makes for
// the first Point table.
long tSchema::NormalizeViewID(long viewID) const
{
    if (viewID >= 0) return viewID;
    switch (viewID) {
    case -301: return ViewIDFromTableType(ttLine);
    case -302: return ViewIDFromTableType(ttArc);
    case -303: return ViewIDFromTableType(ttCurve);
    case -304: return ViewIDFromTableType(ttText);
    default:
        for (int i = 1; i < ViewCount(); ++i)
            if (View(i)->ViewType() == viewID) return i;
        return 0;
    }
}

// A table or stored query is its own base; a derived view gives the table it was made from.
long tSchema::TableID(long viewID) const
{
    long v = NormalizeViewID(viewID);
    if (v <= 0 || v >= ViewCount()) return 0;
    return BaseView(static_cast<int>(v));
}

tTableType tSchema::TableTypeFromViewID(long viewID) const
{
    long v = NormalizeViewID(viewID);
    if (v < 0 || v >= ViewCount()) return ttNone;
    return View(static_cast<int>(v))->TableType();
}

tSurveyFieldTypes tSchema::SurveyFieldTypeNameLookup(const tString& name)
{
    for (const auto& entry : kSchemaTypeNames)
        if (CaseInsensitiveCompare(entry.name, name.GetString()) == 0) return static_cast<tSurveyFieldTypes>(entry.type);
    return sftNone;
}

tString tSchema::StripPrefix(const tString& name, const tString& prefix)
{
    size_t n = static_cast<size_t>(prefix.GetLength());
    if (n == 0 || static_cast<size_t>(name.GetLength()) < n) return name;
    if (strncasecmp(name.GetString(), prefix.GetString(), n) != 0) return name;
    return name.Mid(static_cast<int>(n));
}

tString tSchema::RemoveQueryPrimaryTableIdentifier(const tString& name)
{
    size_t open = 0, close = 0;
    if (!SchemaTablePart(name.str(), open, close)) return name;
    return tString(name.str().substr(0, open) + name.str().substr(close + 1));
}

int tSchema::ExtractQueryPrimaryTableIdentifier(const tString& name, tString& result)
{
    // The result is the full name when there is no table part; "Select(Point)_ByName" gives
    // "Point" and 1.
    result = name;
    size_t open = 0, close = 0;
    if (!SchemaTablePart(name.str(), open, close)) return 0;
    result = tString(name.str().substr(open + 1, close - open - 1));
    return 1;
}
