// Filters collected in the subsystems' order and run by the file import, with progress that can
// stop a filter and a report of what went wrong.
#include "framework/plan/tFileImport.h"

#include "engine/base/tSubSystem.h"

#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

namespace {

// Imports "name,east,north" lines; each line read is reported as progress.
class PointListFilter : public tFileImportFilter {
public:
    explicit PointListFilter(std::string name = "Point list") : name_(std::move(name)) {}
    tString FilterName(unsigned) override { return tString(name_); }
    tString CommonDialogFileFilter(unsigned) override { return "Point lists (*.pts)|*.pts|"; }
    int RecognizeFile(tString path) override { return path.str().size() > 4 && path.Right(4) == ".pts"; }
    tSourceType GetSourceType() override { return stDCFile; }
    tString GetFileType() override { return "Point list"; }
    tImportResult ImportFile(unsigned, tString& path, unsigned, tFileImportFilterOptions&, tFileImportProgress* progress,
                             tImportReporter* reporter, tSelectionSet*) override
    {
        std::ifstream in(path.str());
        if (!in) return 2;
        std::string line;
        int number = 0;
        while (std::getline(in, line)) {
            ++number;
            if (std::count(line.begin(), line.end(), ',') != 2) {
                if (reporter) reporter->Error("expected name,east,north", number, 0);
                return 2;
            }
            names.push_back(line.substr(0, line.find(',')));
            if (progress && !progress->Progress(number)) return 1;
        }
        return 0;
    }
    std::vector<std::string> names;
    int moved = 0;
    void MoveCopyImportedFiles(tArrayOfStrings& files, tImportReporter*) override { moved += files.GetSize(); }

private:
    std::string name_;
};

class NullExport : public tFileExportFilter {
public:
    tString FilterName(unsigned) override { return "Nothing"; }
    tString CommonDialogFileFilter(unsigned) override { return "All files (*.*)|*.*|"; }
    int ExportFile(unsigned, tString path, tExportOptions*) override { return path == "refuse" ? 0 : 1; }
};

// A progress display whose Cancel button is pressed once the count reaches a limit.
class CancellingDisplay : public tProgressDisplay {
public:
    explicit CancellingDisplay(std::int64_t limit) : limit_(limit) {}
    void ShowProgress(const std::string& title, std::int64_t) override { titles.push_back(title); }
    void CountComplete(std::int64_t done) override { done_ = done; }
    void SetText(const std::string&) override {}
    bool CancelPressed() override { return done_ >= limit_; }
    void KillProgress() override { ++killed; }
    std::vector<std::string> titles;
    int killed = 0;

private:
    std::int64_t limit_;
    std::int64_t done_ = 0;
};

std::string WriteLines(const suite_testing::TempDir& dir, const std::string& name, int lines, int badAt = 0)
{
    const std::string path = dir.file(name);
    std::ofstream out(path);
    for (int i = 1; i <= lines; ++i) out << (i == badAt ? "garbage" : "P" + std::to_string(i) + ",100,200") << "\n";
    return path;
}

} // namespace

namespace {

// A subsystem that appends one point list import per call, and an export when it has one; it
// notes the device kinds and flags it was asked with.
class FilterSubSystem : public tSubSystem {
public:
    FilterSubSystem(std::string name, bool exports) : tSubSystem(nullptr, nullptr), name_(std::move(name)), exports_(exports) {}
    void AppendImportFilters(tFilterArray& filters, CorvaneDevices device, int flag) override
    {
        asked.push_back({static_cast<int>(device), flag});
        filters.push_back(std::make_unique<PointListFilter>(name_));
    }
    void AppendExportFilters(tFilterArray& filters, CorvaneDevices device, int flag) override
    {
        asked.push_back({static_cast<int>(device), flag});
        if (exports_) filters.push_back(std::make_unique<NullExport>());
    }
    std::vector<std::pair<int, int>> asked;

private:
    std::string name_;
    bool exports_;
};

} // namespace

TEST(FiltersTest, TheCollectionAsksTheSubsystemsInStoreOrder)
{
    tFilterArray none;
    tFilterCollection::ImportFilters(none, 1, 0);
    EXPECT_TRUE(none.empty()) << "no subsystem, no filter";
    {
        FilterSubSystem survey("survey", false);
        auto roads = std::make_unique<FilterSubSystem>("roads", true);
        FilterSubSystem gis("gis", false);

        tFilterArray imports;
        tFilterCollection::ImportFilters(imports, 1, 0);
        std::vector<std::string> names;
        for (const auto& f : imports) names.push_back(f->FilterName(0).str());
        EXPECT_EQ(names, (std::vector<std::string>{"survey", "roads", "gis"}));

        // The device kind and flag reach every subsystem unchanged.
        tFilterArray exports;
        tFilterCollection::ExportFilters(exports, 3, 7);
        ASSERT_EQ(exports.size(), 1u);
        EXPECT_NE(dynamic_cast<tFileExportFilter*>(exports[0].get()), nullptr);
        EXPECT_EQ(survey.asked, (std::vector<std::pair<int, int>>{{1, 0}, {3, 7}}));
        EXPECT_EQ(gis.asked, survey.asked);

        // A subsystem that has gone is no longer asked; the others keep their order.
        roads.reset();
        imports.clear();
        tFilterCollection::ImportFilters(imports, 1, 0);
        ASSERT_EQ(imports.size(), 2u);
        EXPECT_EQ(imports[1]->FilterName(0).str(), "gis");
    }
    tFilterCollection::ImportFilters(none, 1, 0);
    EXPECT_TRUE(none.empty());
}

TEST(FiltersTest, CancellingTheProgressStopsTheImport)
{
    suite_testing::TempDir dir;
    const std::string first = WriteLines(dir, "a.pts", 100);
    const std::string second = WriteLines(dir, "b.pts", 5);
    PointListFilter filter;
    CancellingDisplay display(10);
    tFileImportProgress progress(&display);
    tImportReporter report;
    EXPECT_EQ(tFileImportDlg::ProcessFiles(filter, 0, {first, second}, &progress, &report), 0);
    EXPECT_EQ(filter.names.size(), 10u); // stopped at the line the Cancel was seen
    EXPECT_EQ(display.titles, std::vector<std::string>{first});
    EXPECT_EQ(display.killed, 1);
    EXPECT_EQ(filter.moved, 0);
    EXPECT_EQ(report.Count(tImportReporter::WarningLine), 1);
    // Once cancelled, the progress skips every further file.
    EXPECT_EQ(progress.Titles(second), 0);

    // Without a cancel both files go in and are handed on to be kept.
    PointListFilter whole;
    CancellingDisplay patient(1000);
    tFileImportProgress quiet(&patient);
    EXPECT_EQ(tFileImportDlg::ProcessFiles(whole, 0, {first, second}, &quiet, nullptr), 1);
    EXPECT_EQ(whole.names.size(), 105u);
    EXPECT_EQ(whole.moved, 2);
}

TEST(FiltersTest, FailuresAreReportedAndNeverPassForSuccess)
{
    suite_testing::TempDir dir;
    struct Case {
        const char* what;
        std::vector<std::string> files;
        std::string report;
    };
    const std::vector<Case> cases = {
        {"a line the filter cannot read", {WriteLines(dir, "bad.pts", 6, 4)},
         "Error: expected name,east,north (line 4, column 0)\nError: The import of " + dir.file("bad.pts") +
             " failed.\n"},
        {"a file of another format", {dir.file("notes.txt")},
         "Error: The file " + dir.file("notes.txt") + " is not a Point list file.\n"},
        {"a missing file", {dir.file("gone.pts")}, "Error: The import of " + dir.file("gone.pts") + " failed.\n"},
        {"no files at all", {}, ""},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        PointListFilter filter;
        tImportReporter report;
        EXPECT_EQ(tFileImportDlg::ProcessFiles(filter, 0, k.files, nullptr, &report), 0);
        EXPECT_EQ(report.Text(), k.report);
        EXPECT_EQ(filter.moved, 0);
    }

    // An export answers success only when the filter does; the filter has told the user why not.
    NullExport out;
    EXPECT_EQ(tExportDlg::Export(out, 0, dir.file("x.txt"), 0), 1);
    EXPECT_EQ(tExportDlg::Export(out, 0, "refuse", 0), 0);
}
