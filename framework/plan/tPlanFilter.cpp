// The survey plan view's filter: which of the model's entities the view draws by its settings.
#include "framework/plan/tPlanView.h"
#include "framework/plan/tQuastelRecords.h"
#include "engine/access/tAccessContext.h"
#include "engine/access/tSelectionSet.h"
#include "platform/ado/Ado.h"

#include <set>
#include <unordered_map>
#include <utility>

// What BeginFilter works out once from the settings and the database, so that Shows can judge each
// entity by lookups in memory. A null filter_ means that everything is drawn. Later changes to the
// settings, the points or the selection set have no effect until BeginFilter runs again.
struct tSurveyPlanView::Filter {
    tQuastelTables tables;
    // The settings' show flags after the mode has switched some of them off, so Shows need not
    // know the mode.
    bool shows[15] = {};
    // Per point: quality, measured by GPS, occupied inside the time window, name shared.
    struct PointFacts {
        int quality = 0;
        bool gps = false;
        bool inWindow = false;
        bool sharedName = false;
    };
    // Set only after the whole point query has been read. While it is false, Shows applies none of
    // the point tests and lets every point past them.
    bool pointFacts = false;
    bool timeWindow = false;
    bool sharedNamesOnly = false;
    std::unordered_map<long, PointFacts> points;
    bool selectionOnly = false;
    // View id and record id of the stored set's records; Shows looks them up with an entity's
    // table id and record id.
    std::set<std::pair<long, long>> selection;
};

namespace plan_filter {

// The show flags (indexes n - 1) that apply in the first two modes, and in the first only.
constexpr int kFirstTwoModes[] = {1, 2};
// In Shows these are the annotations of points, lines and arcs; 1 and 2 above are the lines and
// arcs themselves.
constexpr int kFirstModeOnly[] = {3, 9, 10};

// Nothing is filtered: the first mode, every kind shown, no time window, no selection set.
bool Default(const tViewOptionsSettings& s)
{
    // show[14] is a restriction and not a kind: when set it keeps only points that share their
    // name. It must therefore be off here, while 0 to 13 must all be on.
    if (!s.mode[0] || s.timeWindowOn || s.selectionSetFilterOn || s.show[14]) return false;
    for (int i = 0; i < 14; ++i)
        if (!s.show[i]) return false;
    return true;
}

} // namespace plan_filter

void tSurveyPlanView::BeginFilter()
{
    // Dropped first, so the default settings leave no filter from an earlier call in force.
    filter_.reset();
    const tViewOptionsSettings& s = settings_;
    if (plan_filter::Default(s)) return;
    auto f = std::make_shared<Filter>();
    f->tables = tQuastelTables::Current();
    for (int i = 0; i < 15; ++i)
        f->shows[i] = s.show[i] != 0;
    // mode[0] wins over mode[1]. With mode[0] nothing is switched off, with mode[1] alone the
    // annotations go, and with neither the lines and arcs go as well.
    if (!s.mode[0]) {
        for (int i : plan_filter::kFirstModeOnly)
            f->shows[i] = false;
        if (!s.mode[1])
            for (int i : plan_filter::kFirstTwoModes)
                f->shows[i] = false;
    }
    f->timeWindow = s.timeWindowOn != 0;
    f->sharedNamesOnly = s.show[14] != 0;
    // The query reads every point, so it runs only when some setting can hide one. Flags 0 and 4
    // divide the points by GPS, and 7, 8 and 11 to 13 by quality.
    bool pointFlags = f->timeWindow || f->sharedNamesOnly;
    for (int i : {0, 4, 7, 8, 11, 12, 13})
        if (!f->shows[i]) pointFlags = true;
    tAccessContext* c = tAccessContext::Current();
    if (pointFlags && c && c->Connection()) {
        try {
            // Both ends of the time window count as inside. The name count includes the point
            // itself, so only a count above 1 means that another point has the name.
            ado::Statement rows(c->Connection(),
                                "SELECT p.PointID, p.HorizontalQuality, "
                                "EXISTS (SELECT 1 FROM [Point Obs] o WHERE o.PointID = p.PointID), "
                                "EXISTS (SELECT 1 FROM [Point Obs] o WHERE o.PointID = p.PointID AND o.Time >= ? AND o.Time <= ?), "
                                "(SELECT COUNT(*) FROM Point q WHERE q.Name = p.Name) > 1 FROM Point p");
            rows.BindReal(0, s.windowStart);
            rows.BindReal(1, s.windowEnd);
            while (rows.Step()) {
                Filter::PointFacts facts;
                facts.quality = rows.IsNull(1) ? 0 : static_cast<int>(rows.ColumnInt(1));
                facts.gps = rows.ColumnInt(2) != 0;
                facts.inWindow = rows.ColumnInt(3) != 0;
                facts.sharedName = rows.ColumnInt(4) != 0;
                f->points.emplace(static_cast<long>(rows.ColumnInt(0)), facts);
            }
            f->pointFacts = true;
        } catch (const std::exception&) {
            // Half-read facts would judge some points and not others, so they are dropped and
            // pointFacts stays false.
            f->points.clear();
        }
    }
    if (s.selectionSetFilterOn && !s.selectionSetName.empty()) {
        f->selectionOnly = true;
        // A set that is no longer stored shows nothing (ID would make a new, empty one).
        const tString name(s.selectionSetName.c_str());
        const long id = tSelectionSet::Exists(name) ? tSelectionSet::ID(name) : 0;
        if (id != 0) {
            tSelectionSet set;
            set.LoadFromDatabase(id);
            for (int i = 0; i < set.GetSize(); ++i)
                f->selection.emplace(set.GetAt(i).viewID, set.GetAt(i).recordID);
        }
    }
    filter_ = std::move(f);
}

bool tSurveyPlanView::Shows(const tQuastelEntity& e) const
{
    const Filter* f = filter_.get();
    if (!f) return true;
    // Tested before anything else, so it also hides entities of table 0 that the set does not
    // hold.
    if (f->selectionOnly && !f->selection.count({e.tableID, e.recordID})) return false;
    const tQuastelTables& t = f->tables;
    const long table = e.tableID;
    if (table == 0) return true;
    if (table == t.point) {
        if (!f->pointFacts) return true;
        auto it = f->points.find(e.recordID);
        if (it == f->points.end()) return true;
        const Filter::PointFacts& p = it->second;
        // A point has to pass both its GPS flag and its quality flag: a GPS point of quality 2
        // needs shows[0] and shows[7].
        if (!f->shows[p.gps ? 0 : 4]) return false;
        switch (p.quality) {
        case 0: if (!f->shows[13]) return false; break;
        case 1: if (!f->shows[12]) return false; break;
        case 2: if (!f->shows[7]) return false; break;
        case 3: if (!f->shows[11]) return false; break;
        case 4: if (!f->shows[8]) return false; break;
        default: break;
        }
        // The window judges only points with GPS observations; the others stay visible whatever it
        // is set to.
        if (f->timeWindow && p.gps && !p.inWindow) return false;
        if (f->sharedNamesOnly && !p.sharedName) return false;
        return true;
    }
    if (table == t.line) return f->shows[1];
    if (table == t.arc) return f->shows[2];
    if (table == t.curve) return f->shows[6];
    if (table == t.text) return f->shows[5];
    if (table == t.pointAnnotation) return f->shows[3];
    if (table == t.lineAnnotation) return f->shows[9];
    if (table == t.arcAnnotation) return f->shows[10];
    return true;
}
