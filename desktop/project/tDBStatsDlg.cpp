#include "desktop/project/tDBStatsDlg.h"
#include "platform/win/WaitCursor.h"

#include "framework/app/tReporterHTML.h"
#include "desktop/project/tDBRangesDlg.h"
#include "desktop/project/tProjectTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/TempHeap.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tddbase.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tSchema.h"
#include "engine/units/tConvert.h"
#include "platform/gdi/SysColor.h"

#include <algorithm>

namespace db_stats {

constexpr int kList = 1233;
constexpr int kRanges = 1228;
constexpr int kReport = 1125;
constexpr unsigned kColumns = 1243;
constexpr unsigned kTotal = 1244;
constexpr unsigned kCounting = 1245;
constexpr unsigned kCountingSelection = 1246;
constexpr unsigned kNoRecords = 1247;
constexpr unsigned kTitle = 1250;
constexpr unsigned kNone = 50011;

tString count(long n) { return tConvert::Long(static_cast<tSurveyFieldTypes>(9), n); }

}  // namespace db_stats

tTableCounts CountProjectTables()
{
    using namespace db_stats;
    tTableCounts counts;
    counts.totals.TableCaption = project_texts::Text(kTotal).GetString();
    KodrinMasterClient* client = tTolvarApp::Client();
    tSchema* schema = client ? client->TheSchema() : nullptr;
    KodrinDatabase* database = client ? client->Database() : nullptr;
    if (!schema || !database)
        return counts;
    Kodrin::StatusBarMessage(project_texts::Text(kCounting).GetString());
    counts.index.assign(static_cast<size_t>(schema->ViewCount()), 0);
    tTableInfo unlisted = counts.totals;
    counts.entries.push_back(unlisted);
    for (int packetClass : {1, 3, 2})
        for (int v = 0; v < schema->ViewCount(); ++v) {
            const tSurveyPacketDefn* view = schema->View(v);
            if (!view || static_cast<int>(view->Class()) != packetClass)
                continue;
            tString sql;
            sql.Format("SELECT Count(*) AS [RecordCount] FROM [%s]", view->TableName().GetString());
            KodrinRecordset rs = database->OpenRecordset(sql, 1, 3, 512);
            if (!rs.GetEOF()) {
                const long n = rs.GetLongField(0);
                counts.index[static_cast<size_t>(v)] = static_cast<int>(counts.entries.size());
                counts.entries.push_back({n != 0 ? 1 : 0, view->Caption(), n, 0});
                counts.totals.RecordsInTable += n;
            }
            rs.Close();
        }
    if (tSelectionSet* selection = client->TheSelectionSet(); selection && selection->GetSize() > 0) {
        Kodrin::StatusBarMessage(project_texts::Text(kCountingSelection).GetString());
        for (int i = 0; i < selection->GetSize(); ++i) {
            const long view = selection->GetAt(i).TableID();
            const size_t at = view >= 0 && static_cast<size_t>(view) < counts.index.size() ? static_cast<size_t>(counts.index[static_cast<size_t>(view)]) : 0;
            ++counts.entries[at].RecordsSelected;
        }
        counts.totals.RecordsSelected += selection->GetSize();
    }
    Kodrin::ResetStatusBarMessage();
    return counts;
}

BEGIN_MESSAGE_MAP(tDBStatsDlg, tDialog)
    ON_BN_CLICKED(db_stats::kRanges, OnRanges)
    ON_BN_CLICKED(db_stats::kReport, OnReport)
END_MESSAGE_MAP()

tDBStatsDlg::tDBStatsDlg(CWnd* parent) : tDialog(IDD, parent) {}

void tDBStatsDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, db_stats::kList, m_list);
}

BOOL tDBStatsDlg::OnInitDialog()
{
    using namespace db_stats;
    tDialog::OnInitDialog();
    // Counting every table takes a while: the wait cursor shows until the list is filled.
    win::WaitCursorScope wait;
    counts_ = CountProjectTables();
    CRect r;
    m_list.GetClientRect(&r);
    const int w = r.Width();
    const tString titles(project_texts::Text(kColumns).GetString());
    m_list.InsertColumn(0, Token(titles, 0), LVCFMT_LEFT, w / 3 + w % 3);
    m_list.InsertColumn(1, Token(titles, 1), LVCFMT_RIGHT, w / 3);
    m_list.InsertColumn(2, Token(titles, 2), LVCFMT_RIGHT, w / 3);
    m_list.SetTextColor(GetSysColor(COLOR_GRAYTEXT));
    m_list.SetItemCount(std::max<int>(2, 1 + static_cast<int>(std::count_if(counts_.entries.begin(), counts_.entries.end(),
                                                                              [](const tTableInfo& e) { return e.HasRecords != 0; }))));
    for (const tTableInfo& entry : counts_.entries) {
        if (!entry.HasRecords)
            continue;
        const int row = m_list.InsertItem(m_list.GetItemCount(), entry.TableCaption);
        m_list.SetItemText(row, 1, count(entry.RecordsInTable));
        if (entry.RecordsSelected)
            m_list.SetItemText(row, 2, count(entry.RecordsSelected));
    }
    if (counts_.totals.RecordsInTable != 0)
        m_list.InsertItem(m_list.GetItemCount(), "");
    const int row = m_list.InsertItem(m_list.GetItemCount(), project_texts::Text(kTotal));
    m_list.SetItemText(row, 1, counts_.totals.RecordsInTable ? count(counts_.totals.RecordsInTable) : tString(project_texts::Text(kNoRecords).GetString()));
    m_list.SetItemText(row, 2, counts_.totals.RecordsSelected ? count(counts_.totals.RecordsSelected) : tString(project_texts::Text(kNone).GetString()));
    // A scroll bar that appeared took its width from the last column.
    CRect now;
    m_list.GetClientRect(&now);
    if (now.Width() != w)
        m_list.SetColumnWidth(2, w / 3 + now.Width() - w);
    return TRUE;
}

tString tDBStatsDlg::WriteReport()
{
    tReporterHTML report;
    if (!report.InitReport(tReporterBase::PrependTemplateDir("DB_Stats.html"), project_texts::Text(db_stats::kTitle).GetString(), 18, 0, 0,
                           "report header", 0, nullptr, tString()))
        return tString();
    report.OutputSection("TableHeader");
    const int n = m_list.GetItemCount();
    for (int k = 0; k < n; ++k) {
        // The empty row between the tables and the totals is not reported.
        if (n >= 3 && k == n - 2 && m_list.GetItemText(k, 0).IsEmpty())
            continue;
        tString cells[3];
        for (int c = 0; c < 3; ++c)
            cells[c] = m_list.GetItemText(k, c).GetString();
        if (!cells[0].IsEmpty())
            for (int c = 1; c < 3; ++c)
                if (cells[c].IsEmpty())
                    cells[c] = "0";
        tMacroCustomization values;
        values.Value("Type", sftString, cells[0]);
        values.Value("NumberDB", sftString, cells[1]);
        values.Value("NumberSel", sftString, cells[2]);
        report.OutputSection(k == n - 1 ? "TableFooter" : "TableRow", &values);
    }
    report.Show();
    return report.OutputFileName();
}

void tDBStatsDlg::OnRanges()
{
    tDBRangesDlg ranges(this);
    for (size_t v = 0; v < counts_.index.size(); ++v)
        ranges.SetRecordCount(static_cast<int>(v), counts_.entries[static_cast<size_t>(counts_.index[v])].RecordsInTable);
    ranges.DoModal();
}
