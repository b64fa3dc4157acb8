/*
 * Runs the searches of the find window's pages over the project database and hands the hits to the
 * client as a selection. Find drives it: it reads the boxes into members, lets the page's Query
 * build the SQL and its values, binds and runs the statement, and collects the ids under the
 * page's result table. Typed text reaches the database only as bound values, so each Query must
 * append its values in the same order as its question marks.
 */
#include "framework/app/tFindPages.h"

#include "framework/app/tDesktop.h"
#include "engine/access/tAccessContext.h"
#include "engine/db/KodrinClient.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Controls.h"
#include "platform/mfc/Prompter.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace find_pages {

// The point names of a vector's two ends: the vector's pair, its two occupations and their points.
constexpr const char* kVectorEnds =
    "SELECT v.VectorID FROM Vector v "
    "JOIN [Point Obs Pair] pp ON pp.PointObsPairID = v.PointObsPairID "
    "JOIN [Point Obs] o1 ON o1.PointObservationID = pp.PtObsID1 JOIN Point p1 ON p1.PointID = o1.PointID "
    "JOIN [Point Obs] o2 ON o2.PointObservationID = pp.PtObsID2 JOIN Point p2 ON p2.PointID = o2.PointID "
    "WHERE 1 = 1";

// Text is the remaining alternative, so a type newly added to tFindValue needs its own branch
// here, or std::get throws. Indexes start at 0.
void Bind(ado::Statement& st, int index, const tFindValue& value)
{
    if (const auto* i = std::get_if<std::int64_t>(&value))
        st.BindInt(index, *i);
    else if (const auto* r = std::get_if<double>(&value))
        st.BindReal(index, *r);
    else
        st.BindText(index, std::get<std::string>(value));
}

} // namespace find_pages

IMPLEMENT_DYNAMIC(tFindPage, tPropertyPage)
IMPLEMENT_DYNAMIC(tGeneralPointFindPage, tFindPage)
IMPLEMENT_DYNAMIC(tGPSQualityPointFindPage, tFindPage)
IMPLEMENT_DYNAMIC(tAdvancedPointFindPage, tFindPage)
IMPLEMENT_DYNAMIC(tGeneralBaselineFindPage, tFindPage)
IMPLEMENT_DYNAMIC(tGPSQualityBLFindPage, tFindPage)

BEGIN_MESSAGE_MAP(tFindPage, tPropertyPage)
    ON_BN_CLICKED(tFindPage::kFindButton, OnFind)
END_MESSAGE_MAP()

std::string tFindPage::LikePattern(const CString& typed)
{
    // The user's * and ? become the SQL wildcards, while characters special to LIKE are escaped to
    // match themselves: A*_1? becomes A%\_1_. The result works only together with the ESCAPE
    // clause the queries add.
    std::string out;
    for (char c : std::string(typed.GetString())) {
        switch (c) {
        case '*': out += '%'; break;
        case '?': out += '_'; break;
        case '%':
        case '_':
        case '\\':
            out += '\\';
            out += c;
            break;
        default: out += c; break;
        }
    }
    return out;
}

void tFindPage::AddPattern(std::string& sql, std::vector<tFindValue>& values, const char* column, const CString& typed)
{
    // An empty box sets no condition. The added text starts with AND, which is why the queries
    // begin with a WHERE 1 = 1. The column name goes straight into the SQL and must be a constant
    // of the code.
    if (typed.IsEmpty()) return;
    sql += std::string(" AND ") + column + " LIKE ? ESCAPE '\\'";
    values.emplace_back(LikePattern(typed));
}

// An empty box answers false and leaves ok alone; a bad number answers false and clears ok; a good
// one answers true. Since ok is never set to true here, callers start it as true and can check
// several boxes with one flag. " 0.05 " is accepted, "5 m" is not.
bool tFindPage::Number(const CString& typed, double& value, bool& ok)
{
    std::string text(typed.GetString());
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return false;
    text = text.substr(start);
    char* end = nullptr;
    // strtod sets errno only on failure, so an old ERANGE would otherwise reject a good number.
    errno = 0;
    const double v = std::strtod(text.c_str(), &end);
    if (end == text.c_str() || *end != 0 || errno == ERANGE || !std::isfinite(v)) {
        ok = false;
        return false;
    }
    value = v;
    return true;
}

// Answers the number of hits, or -1 when the search could not run, so that 0 means nothing
// matched.
int tFindPage::Find()
{
    // Cleared first so that a failed search does not leave the hits of the one before.
    m_result = tSelectionSet();
    // Without a window the members are used as they stand.
    if (GetSafeHwnd() && !UpdateData(TRUE)) return -1;
    std::string sql;
    std::vector<tFindValue> values;
    if (!Query(sql, values)) {
        AfxMessageBox("Type a number or leave the box empty.", MB_OK | MB_ICONEXCLAMATION);
        return -1;
    }
    tAccessContext* context = tAccessContext::Current();
    if (!context || !context->Connection()) return -1;
    try {
        ado::Statement st(context->Connection(), sql);
        for (size_t i = 0; i < values.size(); ++i)
            find_pages::Bind(st, static_cast<int>(i), values[i]);
        const tTableType table = ResultTable();
        // Column 0 is taken as the record id, so every Query must select the id of its result
        // table first.
        while (st.Step())
            m_result.Append(table, static_cast<long>(st.ColumnInt(0)));
    } catch (const std::exception&) {
        // Drops the rows gathered before the error, so a partial result is not taken for a full
        // one.
        m_result = tSelectionSet();
        return -1;
    }
    const int found = m_result.GetSize();
    if (KodrinClient* client = tDesktop::Client()) {
        // The client gets a copy, which keeps m_result unchanged whatever the call does with its
        // argument. An empty result is handed over too.
        tSelectionSet selection = m_result;
        client->TheSelectionSet(selection, 0);
    }
    return found;
}

// ---- Points

void tGeneralPointFindPage::DoDataExchange(CDataExchange* pDX)
{
    tFindPage::DoDataExchange(pDX);
    DDX_Text(pDX, kName, m_name);
    DDX_Text(pDX, kCode, m_code);
    DDX_Text(pDX, kDescription, m_description);
    DDX_Text(pDX, kLayer, m_layer);
}

bool tGeneralPointFindPage::Query(std::string& sql, std::vector<tFindValue>& values) const
{
    sql = "SELECT PointID FROM Point WHERE 1 = 1";
    AddPattern(sql, values, "Name", m_name);
    AddPattern(sql, values, "FeatureCode", m_code);
    AddPattern(sql, values, "Description", m_description);
    if (!m_layer.IsEmpty()) {
        // Several layers may match the pattern, hence IN. AddPattern cannot be used because the
        // condition has to close its bracket.
        sql += " AND LayerID IN (SELECT LayerID FROM Layer WHERE Name LIKE ? ESCAPE '\\')";
        values.emplace_back(LikePattern(m_layer));
    }
    sql += " ORDER BY PointID";
    return true;
}

void tGPSQualityPointFindPage::DoDataExchange(CDataExchange* pDX)
{
    tFindPage::DoDataExchange(pDX);
    DDX_Text(pDX, kHorizontal, m_horizontal);
    DDX_Text(pDX, kVertical, m_vertical);
}

bool tGPSQualityPointFindPage::Query(std::string& sql, std::vector<tFindValue>& values) const
{
    bool ok = true;
    double horizontal = 0, vertical = 0;
    // Both boxes are read before ok is tested, so a mistake in either stops the search.
    const bool h = Number(m_horizontal, horizontal, ok);
    const bool v = Number(m_vertical, vertical, ok);
    if (!ok) return false;
    // Without a limit every point with a usable position solution is found.
    std::string worse = "1 = 1";
    if (h || v) {
        worse.clear();
        if (h) {
            // The limit of 1e307 keeps out huge filler values such as 1e308, which would otherwise
            // count as worse than any limit typed.
            worse = "(s.HorizontalPrecision IS NOT NULL AND s.HorizontalPrecision < 1e307 AND s.HorizontalPrecision > ?)";
            values.emplace_back(horizontal);
        }
        if (v) {
            // Either limit is enough: with 0.02 and 0.05 typed, a point with 0.03 horizontal and
            // 0.01 vertical is found.
            if (!worse.empty()) worse += " OR ";
            worse += "(s.VerticalPrecision IS NOT NULL AND s.VerticalPrecision < 1e307 AND s.VerticalPrecision > ?)";
            values.emplace_back(vertical);
        }
    }
    // The brackets around the limits are needed because AND binds tighter than OR. DISTINCT lists
    // a point once even if several of its solutions match.
    sql = "SELECT DISTINCT o.PointID FROM [Position Solution] s JOIN [Point Obs] o ON o.PointObservationID = s.PointObsID "
          "WHERE s.ObservationStatus <> 1 AND (" + worse + ") ORDER BY o.PointID";
    return true;
}

void tAdvancedPointFindPage::DoDataExchange(CDataExchange* pDX)
{
    tFindPage::DoDataExchange(pDX);
    // The six boxes need consecutive control ids in the order from, to for northing, easting and
    // elevation, as Query relies on it.
    for (int i = 0; i < 6; ++i)
        DDX_Text(pDX, kNorthFrom + i, m_bounds[i]);
}

bool tAdvancedPointFindPage::Query(std::string& sql, std::vector<tFindValue>& values) const
{
    static const char* const columns[] = {"Northing", "Easting", "Elevation"};
    bool ok = true;
    sql = "SELECT PointID FROM Point WHERE 1 = 1";
    for (int i = 0; i < 6; ++i) {
        double bound = 0;
        // A bad number only skips its condition here; ok carries the failure to the return, and
        // Find then does not run the SQL.
        if (!Number(m_bounds[i], bound, ok)) continue;
        // Two boxes share a column, the even one being the lower bound: i = 3 gives Easting <= ?.
        const char* column = columns[i / 2];
        sql += std::string(" AND ") + column + " IS NOT NULL AND " + column + " < 1e307 AND " + column +
               (i % 2 == 0 ? " >= ?" : " <= ?");
        values.emplace_back(bound);
    }
    sql += " ORDER BY PointID";
    return ok;
}

// ---- Baselines

void tGeneralBaselineFindPage::DoDataExchange(CDataExchange* pDX)
{
    tFindPage::DoDataExchange(pDX);
    DDX_Text(pDX, kFrom, m_from);
    DDX_Text(pDX, kTo, m_to);
    DDX_CBIndex(pDX, kStatus, m_status);
}

BOOL tGeneralBaselineFindPage::OnInitDialog()
{
    // The list is filled before the base call, whose data exchange selects the entry for m_status.
    // The order of the items must match the numbers Query tests.
    if (auto* box = dynamic_cast<CComboBox*>(GetDlgItem(kStatus))) {
        box->ResetContent();
        for (const char* item : {"Any", "Enabled", "Disabled"})
            box->AddString(item);
    }
    return tFindPage::OnInitDialog();
}

bool tGeneralBaselineFindPage::Query(std::string& sql, std::vector<tFindValue>& values) const
{
    sql = find_pages::kVectorEnds;
    // p1 and p2 are the names kVectorEnds gives the points at the two ends. The match follows
    // direction: a vector from A to B is not found by typing B and A.
    AddPattern(sql, values, "p1.Name", m_from);
    AddPattern(sql, values, "p2.Name", m_to);
    // Index 0, Any, adds no condition. In SQL a null status satisfies neither of the other two.
    if (m_status == 1) sql += " AND pp.ObservationStatus <> 1";
    if (m_status == 2) sql += " AND pp.ObservationStatus = 1";
    sql += " ORDER BY v.VectorID";
    return true;
}

void tGPSQualityBLFindPage::DoDataExchange(CDataExchange* pDX)
{
    tFindPage::DoDataExchange(pDX);
    DDX_CBIndex(pDX, kSolution, m_solution);
    DDX_Text(pDX, kRatio, m_ratio);
    DDX_Text(pDX, kRMS, m_rms);
}

BOOL tGPSQualityBLFindPage::OnInitDialog()
{
    // As on the general page, the items go in before the base call, and their order is the meaning
    // of m_solution in Query.
    if (auto* box = dynamic_cast<CComboBox*>(GetDlgItem(kSolution))) {
        box->ResetContent();
        for (const char* item : {"Any", "Fixed", "Float"})
            box->AddString(item);
    }
    return tFindPage::OnInitDialog();
}

bool tGPSQualityBLFindPage::Query(std::string& sql, std::vector<tFindValue>& values) const
{
    bool ok = true;
    double ratio = 0, rms = 0;
    const bool r = Number(m_ratio, ratio, ok);
    const bool q = Number(m_rms, rms, ok);
    if (!ok) return false;
    sql = "SELECT v.VectorID FROM Vector v JOIN Solution s ON s.SolutionID = v.SolutionID WHERE 1 = 1";
    if (m_solution == 1) sql += " AND s.SolutionType = 4";
    if (m_solution == 2) sql += " AND s.SolutionType = 3";
    // The ratio finds vectors below the number typed, the RMS those above it. Unlike the point
    // page, both must hold: with 3 and 0.02 typed, a vector with ratio 2 and RMS 0.03 is found,
    // one with ratio 2 and RMS 0.01 is not.
    if (r) {
        sql += " AND s.Ratio IS NOT NULL AND s.Ratio < 1e307 AND s.Ratio < ?";
        values.emplace_back(ratio);
    }
    if (q) {
        sql += " AND s.RMS IS NOT NULL AND s.RMS < 1e307 AND s.RMS > ?";
        values.emplace_back(rms);
    }
    sql += " ORDER BY v.VectorID";
    return true;
}
