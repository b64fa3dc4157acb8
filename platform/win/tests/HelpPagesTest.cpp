// A help request's page: the page its context number names in the help folder's contexts.txt, else
// the help file's contents page; a page is handed to the desktop's opener only when it is there.
#include "platform/win/DesktopOpen.h"
#include "platform/win/HelpPages.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

TEST(HelpPages, ARequestShowsItsContextsPageOrTheContents)
{
    suite_testing::TempDir dir;
    dir.write("contexts.txt", "# dialogs\n0x20001 converter.html\n42   options.html   # a note\nnot a line\n"
                              "12x other.html\n7 ../outside.html\n8 /etc/passwd\n");
    const std::string file = dir.file("Main.hlp");
    struct Case {
        unsigned command;
        unsigned long context;
        const char* page;
    };
    const Case cases[] = {
        {HELP_CONTEXT, 0x20001, "converter.html"}, {HELP_CONTEXT, 42, "options.html"},
        {HELP_CONTEXT, 9, "Main.html"},             {HELP_CONTEXT, 0, "Main.html"},
        {HELP_FINDER, 42, "Main.html"},             {HELP_CONTENTS, 0, "Main.html"},
        {HELP_CONTEXT, 12, "Main.html"},  // "12x" is no number
        {HELP_CONTEXT, 7, "Main.html"},   // a page outside the help folder is not taken
        {HELP_CONTEXT, 8, "Main.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(win::helpPage(file, c.command, c.context), dir.file(c.page)) << c.command << " " << c.context;
    // A help file named as a page shows that page; no help file, no page.
    EXPECT_EQ(win::helpPage(dir.file("index.html"), HELP_FINDER, 0), dir.file("index.html"));
    EXPECT_EQ(win::helpPage("", HELP_CONTEXT, 42), "");
}

TEST(HelpPages, APageIsHandedToTheOpenerOnlyWhenItIsThere)
{
    suite_testing::TempDir dir;
    std::vector<std::string> opened;
    bool opens = true;
    const win::DocumentOpener before = win::setDocumentOpener([&](const std::string& path) {
        opened.push_back(path);
        return opens;
    });
    EXPECT_EQ(win::showHelpPage(dir.file("missing.html")), win::HelpShown::NoPage);
    EXPECT_EQ(win::showHelpPage(""), win::HelpShown::NoPage);
    std::filesystem::create_directory(dir.file("folder.html"));
    EXPECT_EQ(win::showHelpPage(dir.file("folder.html")), win::HelpShown::NoPage);
    EXPECT_TRUE(opened.empty());
    const std::string page = dir.write("Main.html", "<html></html>");
    EXPECT_EQ(win::showHelpPage(page), win::HelpShown::Shown);
    opens = false;
    EXPECT_EQ(win::showHelpPage(page), win::HelpShown::NoOpener);
    EXPECT_EQ(opened, (std::vector<std::string>{page, page}));
    win::setDocumentOpener(before);
}
