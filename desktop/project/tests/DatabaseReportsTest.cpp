// The database statistics and ranges dialogs and their reports.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tReporterHTML.h"
#include "desktop/project/tDBRangesDlg.h"
#include "desktop/project/tDBStatsDlg.h"
#include "engine/units/tDisplaySettings.h"
#include "platform/gdi/SysColor.h"

#include <cstdio>
#include <map>
#include <typeinfo>
#include <vector>
#include <filesystem>
#include <string>

namespace database_reports_test {

using shell_test::MakeProject;
using shell_test::Shell;

std::string run(const std::string& command)
{
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r'))
        out.pop_back();
    return out;
}

std::string cell(CListCtrl* list, int row, int column) { return list->GetItemText(row, column).GetString(); }

// A row's values by the captions they stand under.
std::map<std::string, std::string> byCaption(CListCtrl* list, int row)
{
    std::map<std::string, std::string> values;
    for (int c = 0; c < list->GetColumnCount(); ++c) values[list->GetColumn(c)->heading.GetString()] = cell(list, row, c);
    return values;
}

struct ReportsFixture {
    explicit ReportsFixture(Shell& shell) : project(shell.dir.file("Projects/Reports"))
    {
        MakeProject(project);
        tReporterBase::SetTemplateDirectory(SUITE_SOURCE_DIR "/resources/desktopfw/Reports");
        tReporterBase::SetReportsDirectory(shell.dir.file("Reports").c_str());
        tReporterBase::SetViewer([](const tString&) { return true; });
    }
    ~ReportsFixture()
    {
        tReporterBase::SetViewer(nullptr);
        tReporterBase::SetTemplateDirectory("");
        tReporterBase::SetReportsDirectory("");
    }
    std::string project;
};


TEST(DatabaseReports, EmptyProjectListsOnlyTheTotals)
{
    Shell shell({"/nologo"});
    ASSERT_TRUE(shell.Start());
    ReportsFixture fixture(shell);
    const std::string db = fixture.project + "/qvx_v160.MDB";
    ASSERT_NE(shell.app->OpenDocumentFile(fixture.project.c_str()), nullptr);
    // The coordinate system row is read at open; without it the project holds no records.
    run("sqlite3 '" + db + "' 'DELETE FROM CSIB'");
    shell.frontEnd.Add([&](CWnd& w) {
        auto* stats = dynamic_cast<tDBStatsDlg*>(&w);
        ASSERT_NE(stats, nullptr) << "another modal window came first: " << typeid(w).name() << " \""
                                  << w.GetWindowTextString() << "\"";
        auto& d = *stats;
        auto* list = dynamic_cast<CListCtrl*>(d.GetDlgItem(1233));
        ASSERT_EQ(list->GetItemCount(), 1);
        EXPECT_EQ(cell(list, 0, 0) + "|" + cell(list, 0, 1) + "|" + cell(list, 0, 2), "Total|No records|None");
        EXPECT_EQ(list->GetItemCountHint(), 2) << "the counted rows are at least two";
        EXPECT_EQ(list->GetTextColor(), GetSysColor(COLOR_GRAYTEXT));
        const std::string file = d.WriteReport().GetString();
        ASSERT_FALSE(file.empty());
        const std::string html = run("cat '" + file + "'");
        EXPECT_EQ(html.find("<tbody>\n<tr>"), std::string::npos) << "no table row";
        EXPECT_NE(html.find("<td>Total</td>"), std::string::npos);
        EXPECT_EQ(run("xmllint --html --noout '" + file + "' 2>&1; echo $?"), "0");
        d.EndDialog(IDOK);
    });
    tDBStatsDlg dialog;
    dialog.DoModal();
    shell.app->CloseProject();
}

TEST(DatabaseReports, StatisticsAndRangesOfPoints)
{
    // Without the splash window, whose timer would bring up the tip of the day in the middle of a
    // slow run, before the dialogs the test waits for.
    Shell shell({"/nologo"});
    ASSERT_TRUE(shell.Start());
    ReportsFixture fixture(shell);
    const std::string db = fixture.project + "/qvx_v160.MDB";
    run("sqlite3 '" + db + "' \"INSERT INTO Point (Name, Northing, Easting, Elevation, HorizontalQuality) VALUES "
        "('9', 5000.5, 300.25, NULL, 0), ('10', 4999.0, 310.0, NULL, 0), ('A1', 5010.0, 305.0, NULL, 0)\"");
    ASSERT_NE(shell.app->OpenDocumentFile(fixture.project.c_str()), nullptr);
    const std::string points = run("sqlite3 '" + db + "' 'SELECT count(*) FROM Point'");
    // The project keeps the units of its values in its settings table from the first time they are
    // read (the plan reads the points at open): a third table with records when it has any.
    const std::string all = run("sqlite3 '" + db + "' 'SELECT (SELECT count(*) FROM Point) + (SELECT count(*) FROM CSIB) + "
                                "(SELECT count(*) FROM [Database Setting])'");
    const int tables = run("sqlite3 '" + db + "' 'SELECT count(*) FROM [Database Setting]'") == "0" ? 2 : 3;
    shell.frontEnd.Add([&](CWnd& w) {
        auto* stats = dynamic_cast<tDBStatsDlg*>(&w);
        ASSERT_NE(stats, nullptr) << "another modal window came first: " << typeid(w).name() << " \""
                                  << w.GetWindowTextString() << "\"";
        auto& d = *stats;
        auto* list = dynamic_cast<CListCtrl*>(d.GetDlgItem(1233));
        ASSERT_EQ(list->GetItemCount(), tables + 2);  // the tables, an empty row, the totals
        EXPECT_EQ(list->GetItemCountHint(), tables + 1) << "told the tables and the totals from counting";
        EXPECT_EQ(list->GetTextColor(), GetSysColor(COLOR_GRAYTEXT));
        int pointRow = -1;
        for (int r = 0; r < tables; ++r)
            if (cell(list, r, 0) == "Point")
                pointRow = r;
        ASSERT_GE(pointRow, 0);
        EXPECT_EQ(cell(list, pointRow, 1), points);
        EXPECT_EQ(cell(list, pointRow, 2), "") << "none selected: an empty cell";
        EXPECT_EQ(byCaption(list, pointRow),
                  (std::map<std::string, std::string>{{"Record type", "Point"}, {"In the project", points}, {"Selected", ""}}));
        EXPECT_EQ(cell(list, tables, 0), "");
        EXPECT_EQ(cell(list, tables + 1, 1), all);
        const std::string file = d.WriteReport().GetString();
        const std::string html = run("cat '" + file + "'");
        EXPECT_NE(html.find("<td class=\"n\">" + points + "</td><td class=\"n\">0</td>"), std::string::npos) << html;
        EXPECT_EQ(run("xmllint --html --noout '" + file + "' 2>&1; echo $?"), "0");
        d.EndDialog(IDOK);
    });
    tDBStatsDlg dialog;
    dialog.DoModal();

    shell.frontEnd.Add([&](CWnd& w) {
        auto* ranges = dynamic_cast<tDBRangesDlg*>(&w);
        ASSERT_NE(ranges, nullptr) << "another modal window came first: " << typeid(w).name() << " \""
                                   << w.GetWindowTextString() << "\"";
        auto& d = *ranges;
        auto* list = dynamic_cast<CListCtrl*>(d.GetDlgItem(1233));
        std::map<std::string, std::vector<std::string>> rows;
        for (int r = 0; r < list->GetItemCount(); ++r)
            rows[cell(list, r, 0)] = {cell(list, r, 1), cell(list, r, 2), cell(list, r, 3)};
        ASSERT_GE(list->GetItemCount(), 5);
        EXPECT_EQ(cell(list, 0, 0), "Point");
        EXPECT_EQ(rows["Name"], (std::vector<std::string>{"9", "A1", ""}));
        EXPECT_EQ(rows["Northing"], (std::vector<std::string>{"4999.000", "5010.000", "No"}));
        EXPECT_EQ(rows["Easting"], (std::vector<std::string>{"300.250", "310.000", "No"}));
        for (int r = 0; r < list->GetItemCount(); ++r)
            if (cell(list, r, 0) == "Northing")
                EXPECT_EQ(byCaption(list, r), (std::map<std::string, std::string>{
                                                  {"Field", "Northing"}, {"Minimum", "4999.000"}, {"Maximum", "5010.000"}, {"Empty values", "No"}}));
        EXPECT_EQ(rows["Elevation"][2], "Yes") << "every elevation is empty";
        // Eastings shown first: the easting row stands before the northing row.
        EXPECT_EQ(cell(list, 2, 0), tDisplaySettings::Global()->PutEastBeforeNorth() ? "Easting" : "Northing");
        const std::string file = d.WriteReport().GetString();
        EXPECT_EQ(run("xmllint --html --noout '" + file + "' 2>&1; echo $?"), "0");
        d.EndDialog(IDOK);
    });
    tDBRangesDlg ranges;
    ranges.DoModal();
    shell.app->CloseProject();
}

TEST(DatabaseReports, PointNameOrder)
{
    struct Case {
        const char* a;
        const char* b;
        bool after;
    };
    const Case cases[] = {{"10", "9", true}, {"9", "10", false}, {"A1", "10", true}, {"10", "A1", false}, {"B", "A1", true}, {"9", "9", false}};
    for (const Case& c : cases)
        EXPECT_EQ(PointNameAfter(c.a, c.b), c.after) << c.a << " " << c.b;
}

}  // namespace database_reports_test
