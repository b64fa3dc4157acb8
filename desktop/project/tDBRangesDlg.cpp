/*
 * Finds the smallest and largest value of each field in a project's tables, shows them in a list
 * and writes that list as an HTML report. ScanProjectRanges picks the tables and scanTable reads
 * each one once, feeding every record to two accumulators, one for the minimum and one for the
 * maximum, which share a null flag per field. The scan runs while the dialog is being set up, so
 * record counts for the progress bar must be given through SetRecordCount before the dialog is
 * shown. The report takes its rows from the filled list and does not scan again.
 */
#include "desktop/project/tDBRangesDlg.h"
#include "platform/win/WaitCursor.h"

#include "framework/app/tProgressBar.h"
#include "framework/app/tReporterHTML.h"
#include "desktop/project/tProjectTexts.h"
#include "desktop/shell/tTolvarApp.h"
#include "engine/base/TempHeap.h"
#include "engine/base/tValueTypes.h"
#include "engine/db/Kodrin.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tPacketRS.h"
#include "engine/db/tTableQuery.h"
#include "engine/macros/tMacroCustomization.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/records/tSurveyPacketDefn.h"
#include "engine/schema/tSchema.h"
#include "engine/units/tConvert.h"
#include "engine/units/tDisplaySettings.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace db_ranges {

constexpr int kList = 1233;
constexpr int kReport = 1125;
constexpr unsigned kYesNo = 333;
constexpr unsigned kWorking = 1011;
constexpr unsigned kColumns = 1043;
constexpr unsigned kTitle = 1045;
constexpr unsigned kScanning = 1047;
constexpr unsigned kNone = 50011;

// True for digits alone: "12" passes, while "-5", "1.5" and the empty text do not.
bool numeric(const tString& text)
{
    if (text.IsEmpty())
        return false;
    // The cast matters: std::isdigit is undefined for the negative values that bytes above 127
    // have where char is signed.
    for (const char* p = text.GetString(); *p; ++p)
        if (!std::isdigit(static_cast<unsigned char>(*p)))
            return false;
    return true;
}

// The packet holds the best value so far for each field. The seen mark tells a value taken from a
// record from the starting 0, null or empty text; without it a starting 0 would stay the minimum
// of 5 and 8.
struct Accumulator {
    std::unique_ptr<tSurveyPacket> packet;
    std::vector<char> seen;
};

// Prepares an accumulator from the record set's packet: the fields taking part set (and so
// tagged) to 0, null or the empty text by their storage kind.
Accumulator prepare(const tSurveyPacket& row, const std::vector<bool>& takesPart)
{
    Accumulator a{std::make_unique<tSurveyPacket>(row), std::vector<char>(takesPart.size(), 0)};
    a.packet->ClearFieldTags();
    for (size_t i = 0; i < takesPart.size(); ++i) {
        if (!takesPart[i])
            continue;
        const int f = static_cast<int>(i);
        // A field of another storage kind gets no value and so no tag, which keeps it out of the
        // scan and the result.
        switch (a.packet->FieldType(f)) {
        case tPacketBase::ftLong: a.packet->SetField(f, std::int32_t{0}); break;
        case tPacketBase::ftDouble: a.packet->SetField(f, kNullDouble); break;
        case tPacketBase::ftFixedText:
        case tPacketBase::ftString: a.packet->SetField(f, tString()); break;
        default: break;
        }
    }
    return a;
}

// Lets one record's field compete for the minimum or maximum. The null flag starts at -1 and is
// changed by doubles alone: 0 after a value, 1 for good after a null. The values 3, null, 7 take
// it through 0, 1, 1, and the second call for the same record changes nothing more.
void accumulate(const tSurveyPacket& row, int f, Accumulator& a, bool maximum, signed char& nullFlag)
{
    const size_t i = static_cast<size_t>(f);
    switch (a.packet->FieldType(f)) {
    case tPacketBase::ftLong: {
        std::int32_t v = 0, held = 0;
        row.GetField(f, v);
        // A 0 counts as not filled in: 0, 5, 9 give a minimum of 5. A field with nothing but zeros
        // keeps the starting 0.
        if (v == 0)
            return;
        a.packet->GetField(f, held);
        if (!a.seen[i] || (maximum ? v > held : v < held)) {
            a.packet->SetField(f, v);
            a.seen[i] = 1;
        }
        return;
    }
    case tPacketBase::ftDouble: {
        double v = 0, held = 0;
        row.GetField(f, v);
        if (IsNullDouble(v)) {
            nullFlag = 1;
            return;
        }
        a.packet->GetField(f, held);
        if (!a.seen[i] || (maximum ? v > held : !(v >= held)))
            a.packet->SetField(f, v);
        a.seen[i] = 1;
        if (nullFlag == -1)
            nullFlag = 0;
        return;
    }
    case tPacketBase::ftFixedText:
    case tPacketBase::ftString: {
        tString v, held;
        row.GetField(f, v);
        // Empty texts are passed over, or they would sort first and become the minimum.
        if (v.IsEmpty())
            return;
        a.packet->GetField(f, held);
        bool replace = !a.seen[i];
        if (!replace) {
            // Fields of type 170 are compared as point names, so "9" comes before "10"; other
            // texts follow the locale's collation, which may put "10" first. For the minimum an
            // equal name also replaces the held one: of "7" and "07" the later is kept.
            if (static_cast<int>(row.SurveyFieldType(f)) == 170)
                replace = maximum ? PointNameAfter(v, held) : !PointNameAfter(v, held);
            else
                replace = maximum ? std::strcoll(v.GetString(), held.GetString()) > 0 : std::strcoll(v.GetString(), held.GetString()) < 0;
        }
        if (replace) {
            a.packet->SetField(f, v);
            a.seen[i] = 1;
        }
        return;
    }
    default: return;
    }
}

// Scans one table; appends its rows. takesPart empty: every field.
void scanTable(int view, std::vector<int> fieldTypes, int total, std::vector<tRangeRow>& rows)
{
    tPacketRS rs(view);
    const tSurveyPacketDefn* definition = rs.Definition();
    tSurveyPacket* row = rs.RowPacket();
    if (!definition || !row)
        return;
    // With no field types given all fields start as taking part and the loop below adds nothing;
    // otherwise all start left out and matching types are switched on.
    std::vector<bool> takesPart(static_cast<size_t>(row->FieldCount()), fieldTypes.empty());
    for (int f = 0; f < row->FieldCount(); ++f)
        for (int type : fieldTypes)
            if (static_cast<int>(row->SurveyFieldType(f)) == type)
                takesPart[static_cast<size_t>(f)] = true;
    Accumulator low = prepare(*row, takesPart), high = prepare(*row, takesPart);
    std::vector<signed char> nulls(takesPart.size(), -1);
    bool any = false;
    {
        tProgressBar progress(project_texts::Text(kWorking).GetString(), total, tDuration(-1.0), 0,
                              project_texts::Format(kScanning, {definition->Caption().GetString()}).GetString());
        progress.ShowProgress();
        rs.OpenTable(3);
        long done = 0;
        for (rs.MoveFirst(); !rs.IsEOF(); rs.MoveNext()) {
            any = true;
            progress.CountComplete(++done);
            // Both accumulators were prepared with the same fields, so the tags of the low one
            // decide for both.
            for (int f = 0; f < row->FieldCount(); ++f)
                if (low.packet->FieldTag(f)) {
                    accumulate(*row, f, low, false, nulls[static_cast<size_t>(f)]);
                    accumulate(*row, f, high, true, nulls[static_cast<size_t>(f)]);
                }
        }
        rs.Close();
        progress.KillProgress();
    }
    Kodrin::ResetStatusBarMessage();
    // The table's caption stands as a row of its own, with the other columns blank, ahead of the
    // field rows.
    rows.push_back({definition->Caption(), "", "", ""});
    if (!any) {
        rows.push_back({project_texts::Text(kNone).GetString(), "", "", ""});
        return;
    }
    const tString yesNo(project_texts::Text(kYesNo).GetString());
    const tDisplaySettings* display = tDisplaySettings::Global();
    int previousType = -1;
    for (int f = 0; f < row->FieldCount(); ++f) {
        if (!low.packet->FieldTag(f))
            continue;
        // Token 0 stands for no null met, token 1 for at least one. The flag is still -1 for
        // integer and text fields, whose last column stays blank.
        const signed char n = nulls[static_cast<size_t>(f)];
        tRangeRow r{definition->Caption(f), tConvert::PacketField(*low.packet, f), tConvert::PacketField(*high.packet, f),
                    n == 0 ? tString(Token(yesNo, 0)) : n == 1 ? tString(Token(yesNo, 1)) : tString()};
        const int type = static_cast<int>(row->SurveyFieldType(f));
        // Eastings shown first: the easting row goes before the northing row it follows.
        if (display && display->PutEastBeforeNorth() && type == 69 && previousType == 70) {
            // Inserting before the last row swaps the pair: after a row of type 70, the row of
            // type 69 lands just above it. The caption row pushed earlier ensures that there is a
            // last row.
            rows.insert(rows.end() - 1, r);
        } else {
            rows.push_back(r);
        }
        previousType = type;
    }
}

}  // namespace db_ranges

// Strict order of point names: numbers by value, then names that are not plain numbers, those by
// collation. "10" is after "9", "A1" is after "99", and equal names are not after each other.
bool PointNameAfter(const tString& a, const tString& b)
{
    const bool na = db_ranges::numeric(a), nb = db_ranges::numeric(b);
    if (na && nb)
        return std::strtol(a.GetString(), nullptr, 10) > std::strtol(b.GetString(), nullptr, 10);
    if (na != nb)
        return !na;
    return std::strcoll(a.GetString(), b.GetString()) > 0;
}

// Scans the views of type -30. Only if there are none does it fall back to the point table,
// limited to four field types; their order in the list does not matter, since rows follow the
// table's fields. Without a client or schema the result is empty.
std::vector<tRangeRow> ScanProjectRanges(const std::vector<int>& counts)
{
    std::vector<tRangeRow> rows;
    KodrinMasterClient* client = tTolvarApp::Client();
    tSchema* schema = client ? client->TheSchema() : nullptr;
    if (!schema)
        return rows;
    // A view without a count gets 0, which affects only the total given to the progress bar.
    auto total = [&](int view) { return view >= 0 && static_cast<size_t>(view) < counts.size() ? counts[static_cast<size_t>(view)] : 0; };
    bool any = false;
    for (int v = 0; v < schema->ViewCount(); ++v)
        if (schema->View(v) && schema->View(v)->ViewType() == -30) {
            any = true;
            db_ranges::scanTable(v, {}, total(v), rows);
        }
    if (!any)
        if (tTableQuery* query = client->TableQuery()) {
            const int points = static_cast<int>(query->PointTableID());
            db_ranges::scanTable(points, {170, 70, 69, 71}, total(points), rows);
        }
    return rows;
}

BEGIN_MESSAGE_MAP(tDBRangesDlg, tDialog)
    ON_BN_CLICKED(db_ranges::kReport, OnReport)
END_MESSAGE_MAP()

tDBRangesDlg::tDBRangesDlg(CWnd* parent) : tDialog(IDD, parent)
{
    KodrinMasterClient* client = tTolvarApp::Client();
    tSchema* schema = client ? client->TheSchema() : nullptr;
    // One slot per view of the schema present now. SetRecordCount ignores views outside this
    // range, so without a schema at this point no count is kept.
    counts_.assign(schema ? static_cast<size_t>(schema->ViewCount()) : 0, 0);
}

void tDBRangesDlg::SetRecordCount(int view, int count)
{
    if (view >= 0 && static_cast<size_t>(view) < counts_.size())
        counts_[static_cast<size_t>(view)] = count;
}

void tDBRangesDlg::DoDataExchange(CDataExchange* pDX)
{
    tDialog::DoDataExchange(pDX);
    DDX_Control(pDX, db_ranges::kList, m_list);
}

BOOL tDBRangesDlg::OnInitDialog()
{
    // The base call runs the data exchange that attaches m_list to its control, so the list can be
    // used only after it.
    tDialog::OnInitDialog();
    // The scan of every table takes a while: the wait cursor shows until the list is filled.
    win::WaitCursorScope wait;
    CRect r;
    m_list.GetClientRect(&r);
    const int w = r.Width();
    const tString titles(project_texts::Text(db_ranges::kColumns).GetString());
    // The first column takes the remainder of the division so that the four fill the width: 403
    // gives 103 and three times 100.
    m_list.InsertColumn(0, Token(titles, 0), LVCFMT_LEFT, w / 4 + w % 4);
    for (int c = 1; c < 4; ++c)
        m_list.InsertColumn(c, Token(titles, c), LVCFMT_RIGHT, w / 4);
    for (const tRangeRow& row : ScanProjectRanges(counts_)) {
        const int at = m_list.InsertItem(m_list.GetItemCount(), row.name);
        m_list.SetItemText(at, 1, row.minimum);
        m_list.SetItemText(at, 2, row.maximum);
        m_list.SetItemText(at, 3, row.isNull);
    }
    Kodrin::ResetStatusBarMessage();
    return TRUE;
}

// Returns the name of the written file, or the empty text when the report cannot be started.
tString tDBRangesDlg::WriteReport()
{
    tReporterHTML report;
    if (!report.InitReport(tReporterBase::PrependTemplateDir("DB_Ranges.html"), project_texts::Text(db_ranges::kTitle).GetString(), 18, 0, 0,
                           "report header", 0, nullptr, tString()))
        return tString();
    report.OutputSection("TableHeader");
    for (int k = 0; k < m_list.GetItemCount(); ++k) {
        tMacroCustomization values;
        values.Value("Name", sftString, tString(m_list.GetItemText(k, 0).GetString()));
        values.Value("Minimum", sftString, tString(m_list.GetItemText(k, 1).GetString()));
        values.Value("Maximum", sftString, tString(m_list.GetItemText(k, 2).GetString()));
        values.Value("IsNull", sftString, tString(m_list.GetItemText(k, 3).GetString()));
        report.OutputSection("TableRow", &values);
    }
    report.OutputSection("TableFooter");
    report.Show();
    return report.OutputFileName();
}
