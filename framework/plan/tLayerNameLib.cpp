/*
 * Answers questions about layers by reading the layer table anew each time, and keeps one map
 * layer object per id beside it. Handle, Name, QuastelLayer, AnySelectable and the enumerator all
 * go through Rows, while Add writes a new row. The map layer objects hold what the rows read here
 * do not, such as the selectable flag, so they are made once and then refreshed from their row.
 */
#include "framework/plan/tLayerNameLib.h"

#include "framework/plan/PlanNames.h"
#include "engine/db/tTableRS.h"
#include "engine/records/tSurveyFieldTypes.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"

#include <algorithm>
#include <cctype>

namespace {

tLayerNameLib* gCurrentLayerNames = nullptr;

constexpr const char* kConstructionPointsLayer = "Construction Points";

} // namespace

tLayerNameLib::tLayerNameLib(tDorxQuastelDrawing* model) : model_(model) {}

tLayerNameLib::~tLayerNameLib()
{
    // Only the library that is current clears the pointer, so destroying another one leaves the
    // open project's library in place.
    if (gCurrentLayerNames == this) gCurrentLayerNames = nullptr;
}

tLayerNameLib* tLayerNameLib::Current() { return gCurrentLayerNames; }

void tLayerNameLib::SetCurrent(tLayerNameLib* library) { gCurrentLayerNames = library; }

std::vector<tLayerNameLib::Row> tLayerNameLib::Rows() const
{
    std::vector<Row> rows;
    tLayerRS rs;
    rs.Open(nullptr, ado::adOpenStatic, ado::adLockReadOnly, ado::adCmdTableDirect);
    // A table that does not open gives an empty list, which callers see as a project without
    // layers: Handle then answers 0 and AnySelectable true.
    if (!rs.IsOpen()) return rows;
    rs.MoveFirst();
    while (!rs.IsEOF()) {
        const tLayerTbl& r = rs.RowData();
        rows.push_back(Row{r.LayerID, plan_names::FromField(r.Name), r.PointStyleID, r.LineStyleID, r.TextStyleID});
        rs.MoveNext();
    }
    rs.Close();
    return rows;
}

std::int32_t tLayerNameLib::Handle(const std::string& name) const
{
    for (const Row& r : Rows())
        if (plan_names::SameName(r.name, name)) return r.id;
    return 0;
}

std::int32_t tLayerNameLib::Add(const std::string& name, std::int32_t pointStyle, std::int32_t lineStyle,
                                std::int32_t textStyle)
{
    tLayerRS rs;
    rs.Open(nullptr, ado::adOpenStatic, ado::adLockOptimistic, ado::adCmdTableDirect);
    if (!rs.IsOpen()) return 0;
    rs.AddNew(0);
    tLayerTbl& r = rs.RowData();
    plan_names::ToField(name, r.Name);
    r.PointStyleID = pointStyle;
    r.LineStyleID = lineStyle;
    r.TextStyleID = textStyle;
    const long id = rs.UpdateAndMoveLast();
    rs.Close();
    // Zero or a negative result of the update counts as a failed write, so 0 can never be taken
    // for a layer's id.
    return id > 0 ? static_cast<std::int32_t>(id) : 0;
}

std::string tLayerNameLib::Name(std::int32_t id) const
{
    for (const Row& r : Rows())
        if (r.id == id) return r.name;
    return std::string();
}

int tLayerNameLib::ValidNameFormat(const std::string& name)
{
    if (name.empty()) return 0;
    return name.find_first_of("[|]\"") == std::string::npos ? 1 : 0;
}

// A result of 0 covers both an existing layer and a refusal or failure; only the id tells them
// apart, as it is left untouched in the latter cases. A caller should therefore set it to a known
// value, such as 0, beforehand.
int tLayerNameLib::AutoCreateLayer(std::int32_t& id, const std::string& name, int ask, CWnd*)
{
    tLayerNameLib* library = Current();
    if (!library || !ValidNameFormat(name)) return 0;
    if (const std::int32_t existing = library->Handle(name)) {
        id = existing;
        return 0;
    }
    if (ask) {
        const std::string question = "The layer \"" + name + "\" does not exist. Create it?";
        if (AfxMessageBox(question.c_str(), MB_YESNO | MB_ICONQUESTION) != IDYES) return 0;
    }
    const std::int32_t made = library->Add(name);
    if (!made) return 0;
    id = made;
    return 1;
}

// The library owns the returned object and never removes it from its map, so the pointer stays
// good until the library is destroyed, even if the row goes away and later calls answer null.
tMapLayer* tLayerNameLib::QuastelLayer(std::int32_t id)
{
    // -1 is the current layer: the default value of the layer field type.
    if (id == -1)
        id = static_cast<std::int32_t>(TypeFlags(static_cast<tSurveyFieldTypes>(19)).DefaultLong());
    for (const Row& r : Rows()) {
        if (r.id != id) continue;
        std::unique_ptr<tMapLayer>& layer = layers_[id];
        if (!layer) {
            // The model draws and picks the layer's entities by it, also for a layer made while
            // the project is open (an import's, a new one).
            layer = std::make_unique<tMapLayer>(model_, id);
            // The model is given the bare pointer, and only when it has no layer under this id;
            // one already set there is kept.
            if (model_ && !model_->Layer(id)) model_->SetLayer(id, layer.get());
        }
        // Done on every call, not just the first, so a renamed or restyled row reaches the object
        // the model already holds.
        layer->SetNameText(r.name);
        layer->SetStyleIDs(r.pointStyle, r.lineStyle, r.textStyle);
        return layer.get();
    }
    return nullptr;
}

bool tLayerNameLib::AnySelectable() const
{
    // With no layer at all every record lies on none, and a pick takes those: nothing is barred.
    const std::vector<Row> rows = Rows();
    if (rows.empty()) return true;
    for (const Row& r : rows) {
        const auto found = layers_.find(r.id);
        // A layer whose map layer was never asked for counts as selectable, and none is made here
        // to find out.
        if (found == layers_.end() || found->second->Selectable()) return true;
    }
    return false;
}

std::int32_t tLayerNameLib::ConstructionPointsLayerID()
{
    // Handle ignores case, so a layer the user named "construction points" is used instead of
    // adding a second one. The result is 0 when the row cannot be written.
    if (const std::int32_t id = Handle(kConstructionPointsLayer)) return id;
    return Add(kConstructionPointsLayer);
}

int tLayerNamesEnumerator::Names(const tLayerNameLib& library, std::vector<std::string>& names, int sorted)
{
    std::vector<std::string> found;
    for (const tLayerNameLib::Row& r : library.Rows()) found.push_back(r.name);
    // The stable sort leaves names that differ only in case in table order: "b", "Road", "road",
    // "A" becomes "A", "b", "Road", "road".
    if (sorted)
        std::stable_sort(found.begin(), found.end(), [](const std::string& a, const std::string& b) {
            return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
                // The cast is needed because tolower is undefined for negative values, which a
                // plain char can have for accented letters.
                return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
            });
        });
    // Names already in the caller's list stay in front and are neither sorted nor counted.
    names.insert(names.end(), found.begin(), found.end());
    return static_cast<int>(found.size());
}
