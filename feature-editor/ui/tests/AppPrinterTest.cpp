/*
 * Prints library listings to a PDF and checks the result by reading the words back with pdftotext.
 * A layout test first installs a printer whose port is a file in its temporary folder, then prints
 * to it by name, and TearDown removes that printer again. The printer has to exist before the
 * print call. Checks on the text are left out where pdftotext is not installed, but the page count
 * is still compared without it.
 */
#include "feature-editor/ui/AppPrinter.h"
#include "feature-editor/source/tests/LintroveTest.h"
#include "platform/win/Printers.h"
#include "testing/CommandOutput.h"
#include "testing/TempDir.h"

#include <regex>

namespace {

using suite_testing::CommandOutput;
using suite_testing::TempDir;

class AppPrinterTest : public LintroveTest {
protected:
    void TearDown() override
    {
        // Also runs after a test that installed no printer, so the outcome of the call is not
        // looked at.
        win::DeletePrinter("Listing");
        LintroveTest::TearDown();
    }
    void addCode(const std::string& name, const std::string& match, const std::string& description)
    {
        lib.FeatureCodes.push_back(std::make_unique<TFeatureCode>(&lib));
        lib.FeatureCodes.back()->Name = name;
        lib.FeatureCodes.back()->MatchText = match;
        lib.FeatureCodes.back()->Description = description;
    }
    // The port is the path of the file that receives the print job, and the caller gets it back to
    // read the output. A failed installation is recorded but does not stop the test.
    std::string installPrinter()
    {
        const std::string pdf = dir.file("listing.pdf");
        win::PrinterInfo p;
        p.name = "Listing";
        p.port = pdf;
        EXPECT_TRUE(win::AddPrinter(p));
        return pdf;
    }
    // The words of each text line of the PDF, single-spaced.
    static std::vector<std::string> pdfLines(const std::string& pdf)
    {
        std::vector<std::string> lines;
        std::string text = CommandOutput("pdftotext -layout '" + pdf + "' -");
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);) {
            line = std::regex_replace(line, std::regex("[ \f]+"), " ");
            // Runs of spaces and form feeds are single spaces by now, so taking one from each end
            // is enough: "  A   ItemA  " becomes " A ItemA " and then "A ItemA". Page breaks leave
            // no trace in the result.
            line = std::regex_replace(line, std::regex("^ | $"), "");
            if (!line.empty())
                lines.push_back(line);
        }
        return lines;
    }

    TFeatureCodeLibrary lib;
    TempDir dir;
};

TEST_F(AppPrinterTest, NothingToPrintOrNoPrinterRaiseBeforePrinting)
{
    try {
        PrintLibraryListing(lib);
        ADD_FAILURE();
    } catch (const Exception& e) {
        EXPECT_EQ(std::string(e.what()), LoadLangString(23293));
    }
    // A code with this name does not count as something to print, so the library still raises
    // although it is no longer empty.
    addCode(LoadLangString(22232), "", "reserved codes are not listed");
    EXPECT_THROW(PrintLibraryListing(lib), Exception);
    addCode("TREE", "TR", "Tree");
    // Only a machine without printers can show the second message; with a printer present this
    // call could start a real print job.
    if (win::PrinterNames().empty()) {
        try {
            PrintLibraryListing(lib);
            ADD_FAILURE();
        } catch (const Exception& e) {
            EXPECT_EQ(std::string(e.what()), LoadLangString(23294));
        }
    }
}

TEST_F(AppPrinterTest, FiveCodesPrintInThreeRowsOfTwoColumnsAndRepeatsOnce)
{
    if (system("command -v pdftotext >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "pdftotext is not installed";
    const std::string pdf = installPrinter();
    for (const char* c : {"E", "B", "D", "A", "C"})
        addCode(std::string("CODE") + c, c, std::string("Item") + c);
    // Only the name differs from CODEA, so a repeat is told by match text and description.
    addCode("AGAIN", "A", "ItemA");   // the same entry twice prints once
    lib.ControlCodes.push_back(std::make_unique<TControlCode>(&lib));
    lib.ControlCodes.back()->Name = "START";
    lib.ControlCodes.back()->Description = "Start a line";
    PrintLibraryListing(lib, "Listing");
    // Five entries in two columns need three rows, filled downwards in sorted order: A, B, C on
    // the left, D, E on the right. The control code was given no match text and is listed by its
    // name.
    EXPECT_EQ(pdfLines(pdf), (std::vector<std::string>{"A ItemA D ItemD", "B ItemB E ItemE", "C ItemC",
                                                       "START Start a line"}));
}

TEST_F(AppPrinterTest, LongDescriptionsWrapAndRowsMoveToTheNextPageWhole)
{
    const std::string pdf = installPrinter();
    TAppPrinter printer;
    const std::string words = "a description long enough to wrap onto several lines of its entry column";
    // The codes run from C1000 to C1199, all of one length, so none is the beginning of another
    // and a search cannot find the wrong one.
    for (int i = 0; i < 200; ++i)
        printer.AddFeatureCode("C" + std::to_string(1000 + i), words);
    printer.Print("Listing");
    // The commands after the check run only when it fails.
    EXPECT_GT(printer.PageCount, 1) << CommandOutput("pdfinfo '" + pdf + "'") << CommandOutput("pdftotext -layout '" + pdf + "' - | head -20");
    if (system("command -v pdftotext >/dev/null 2>&1") != 0)
        return;
    // Every code appears once, and no row is split between two pages: each page starts with a
    // code in its first line.
    const std::string text = CommandOutput("pdftotext '" + pdf + "' -");
    for (int i = 0; i < 200; ++i)
        EXPECT_NE(text.find("C" + std::to_string(1000 + i)), std::string::npos) << i;
    int pages = 0;
    std::istringstream in(CommandOutput("pdftotext -layout '" + pdf + "' -"));
    // No form feed comes before the first page, so its start is assumed.
    bool pageStart = true;
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line[0] == '\f') {
            line.erase(0, 1);
            pageStart = true;
        }
        // Blank lines at the top of a page leave the flag set until the first text. The form feed
        // that ends the last page has no text after it and so adds nothing to the count.
        if (pageStart && !line.empty()) {
            EXPECT_TRUE(std::regex_search(line, std::regex("^ *C1[0-9]{3} "))) << line;
            ++pages;
            pageStart = false;
        }
    }
    EXPECT_EQ(pages, printer.PageCount);
}

} // namespace
