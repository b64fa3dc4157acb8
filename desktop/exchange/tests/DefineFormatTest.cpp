// The define-format dialog and the definition wizard: the checks of OK, the stored form of the
// templates and extension, the record types offered, and the templates the wizard builds.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "desktop/exchange/tAsciiDefinitionWizardDlg.h"
#include "desktop/exchange/tDefineASCIIFormatDlg.h"
#include "desktop/exchange/tExchangeInstall.h"
#include "desktop/exchange/tTextFileExportFilter.h"
#include "desktop/exchange/tTextFileImportFilter.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"

#include <algorithm>
#include <string>
#include <vector>

namespace defineformat_test {

using shell_test::MakeProject;
using shell_test::Shell;

std::string Str(const tString& s) { return s.GetString(); }

// Fixture for each test here: a running shell with a new project open and the exchange filters
// installed. The project has to exist on disk before it is opened, and the tests need it open
// because they take the point table's ID from the client's table query.
struct Opened {
    Opened() : folder(shell.dir.file("Projects/Define"))
    {
        EXPECT_TRUE(shell.Start());
        MakeProject(folder);
        EXPECT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
        InstallExchangeFilters();
    }
    // DefineFormat() is reached through a static call and outlives the fixture, so it is cleared
    // here to keep one test's dialog hook out of the next.
    ~Opened() { tTextFileExportFilter::DefineFormat() = nullptr; }
    // Gives the newest prompt only, or an empty string when none was shown. Prompts are not
    // consumed, so a check is meaningful only right after the OnOK that should have raised one.
    std::string LastPrompt() { return shell.prompter.Prompts().empty() ? "" : Str(shell.prompter.Prompts().back().text); }
    // Must stay declared before folder: members are built in declaration order, and folder's
    // initialiser asks shell.dir for its path.
    Shell shell;
    std::string folder;
};

// Each dialog handler is queued on the front end before the call that opens the dialog, and then
// plays the user inside that call. OK is pressed with one fault at a time, so each prompt belongs
// to one check: name missing, name taken, template missing.
TEST(DefineFormat, OkChecksNameTemplatesAndExtension)
{
    Opened o;
    tASCIIFormatList list;
    tASCIIFormatItem existing;
    existing.Name = "Points";
    existing.RecordTemplate = "[Name]";
    existing.TableID = tTolvarApp::Client()->TableQuery()->PointTableID();
    list.Add(existing);
    tTextFileExportFilter filter(3, &list, tString());
    int index = -1;

    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDefineASCIIFormatDlg&>(w);
        // Item data carries the table ID above its low 16 bits, so dividing by 65536 recovers it:
        // table 7 stored as 7 * 65536 + 2 = 458754 gives 7 again.
        EXPECT_EQ(d.RecordTypes().GetItemData(d.RecordTypes().GetCurSel()) / 65536,
                  static_cast<DWORD_PTR>(tTolvarApp::Client()->TableQuery()->PointTableID()))
            << "a new definition starts on the point table";
        // Spaces alone count as no name, so the check works on the trimmed text.
        d.GetDlgItem(1006)->SetWindowText("   ");
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(o.LastPrompt(), "Enter a name for the format.");
        // Trimmed and compared without regard to case, this collides with the existing "Points".
        // The prompt quotes the trimmed typed name, not the stored one.
        d.GetDlgItem(1006)->SetWindowText("  POINTS ");
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(o.LastPrompt(), "A format named \"POINTS\" exists already.");
        d.GetDlgItem(1006)->SetWindowText("  Coded  ");
        d.GetDlgItem(1099)->SetWindowText("");
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(o.LastPrompt(), "An export format needs a record template.");
        // The stored form is one line: the tab is dropped and each CR LF pair becomes the two
        // characters backslash and n. Nothing is appended after [Easting], which has no line break
        // behind it.
        d.GetDlgItem(1099)->SetWindowText("[Name],\t[Code]\r\n[Northing]\r\n[Easting]");
        // The leading "*." and the trailing space both go, leaving "csv".
        d.GetDlgItem(1290)->SetWindowText("*.csv ");
        d.OnOK();
        EXPECT_TRUE(d.IsEnded());
    });
    ASSERT_EQ(filter.NewFormat(index, nullptr), 1);
    // The existing format holds position 0, so the new one lands at 1. Stopping here on failure
    // also protects the Formats()[1] access below.
    ASSERT_EQ(index, 1);
    const tASCIIFormatItem& made = filter.Formats()[1];
    EXPECT_EQ(Str(made.Name), "Coded");
    EXPECT_EQ(Str(made.RecordTemplate), "[Name],[Code]\\n[Northing]\\n[Easting]");
    EXPECT_EQ(Str(made.Extension), "csv");
    EXPECT_EQ(Str(made.TableName), "Point");
    EXPECT_EQ(filter.Modified(), 1);

    // Editing keeps the name unchanged without a complaint and the sections as they were; a space
    // before "*." keeps the pattern characters.
    tASCIIFormatItem section;
    section.Name = ">more";
    list[0].AppendSection(section);
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDefineASCIIFormatDlg&>(w);
        d.GetDlgItem(1290)->SetWindowText(" *.txt");
        d.OnOK();
        EXPECT_TRUE(d.IsEnded());
    });
    tASCIIFormatItem edited;
    // The first argument is the kind (0 export, 1 import, 2 report) and the third the position of
    // the format to edit, with -1 for a new one. The result arrives in edited.
    ASSERT_EQ(tTextFileExportFilter::DefineFormat()(0, list, 0, edited), IDOK);
    EXPECT_EQ(Str(edited.Name), "Points");
    EXPECT_EQ(Str(edited.Extension), "*.txt");
    // The format itself counts as the first section, so one appended section makes two.
    EXPECT_EQ(edited.SectionCount(), 2);

    // Renaming to another case of its own name is refused.
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDefineASCIIFormatDlg&>(w);
        d.GetDlgItem(1006)->SetWindowText("points");
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        // A refused OK leaves the dialog open, so the handler ends it itself, which gives the
        // IDCANCEL expected below.
        d.OnCancel();
    });
    EXPECT_EQ(tTextFileExportFilter::DefineFormat()(0, list, 0, edited), IDCANCEL);

    // A report accepts a header alone and refuses nothing at all; its null text is not stored.
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDefineASCIIFormatDlg&>(w);
        d.GetDlgItem(1006)->SetWindowText("Report");
        d.OnOK();
        EXPECT_EQ(o.LastPrompt(), "A report format needs a record or a header template.");
        d.GetDlgItem(186)->SetWindowText("<p>[Name]</p>");
        d.OnOK();
        EXPECT_TRUE(d.IsEnded());
    });
    ASSERT_EQ(tTextFileExportFilter::DefineFormat()(2, list, -1, edited), IDOK);
    EXPECT_TRUE(edited.NullText.IsEmpty());
    EXPECT_EQ(Str(edited.HeaderTemplate), "<p>[Name]</p>");

    // The import kind offers the point table alone.
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDefineASCIIFormatDlg&>(w);
        EXPECT_EQ(d.RecordTypes().GetCount(), 1);
        d.OnCancel();
    });
    EXPECT_EQ(tTextFileExportFilter::DefineFormat()(1, list, -1, edited), IDCANCEL);
}

// The template edits' field menus follow the record type: the record template offers the fields
// of the chosen table, the header and footer the export's own values; a report's header offers
// the report's name.
TEST(DefineFormat, TemplateMenusFollowTheRecordType)
{
    Opened o;
    tASCIIFormatList list;
    const auto captions = [](const tMacroEditWizard& wizard) {
        std::vector<std::string> out;
        const tArrayOfStrings items = wizard.MenuItems();
        for (int i = 0; i < items.GetSize(); ++i)
            out.emplace_back(items[i].GetString());
        return out;
    };
    const auto has = [](const std::vector<std::string>& items, const std::string& item) {
        return std::find(items.begin(), items.end(), item) != items.end();
    };
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDefineASCIIFormatDlg&>(w);
        const long points = tTolvarApp::Client()->TableQuery()->PointTableID();
        EXPECT_EQ(d.RecordWizard().TableID(), points);
        EXPECT_TRUE(has(captions(d.RecordWizard()), "Northing")) << ::testing::PrintToString(captions(d.RecordWizard()));
        EXPECT_TRUE(has(captions(d.HeaderWizard()), "filename")) << ::testing::PrintToString(captions(d.HeaderWizard()));
        EXPECT_TRUE(has(captions(d.FooterWizard()), "filename"));
        EXPECT_EQ(Str(d.HeaderWizard().NamedLabel()), "Export");
        // Another record type: the record menu follows it.
        int other = -1;
        // Stops at the first record type whose table is not the point table; other stays -1 if
        // there is none, and the assertion then leaves this handler before it is used as an index.
        for (int i = 0; i < d.RecordTypes().GetCount() && other < 0; ++i)
            if (static_cast<long>(d.RecordTypes().GetItemData(i) / 65536) != points)
                other = i;
        ASSERT_GE(other, 0);
        d.RecordTypes().SetCurSel(other);
        // Setting the selection from code sends no change notification, so the handler is called
        // by hand.
        d.OnRecordTypeChanged();
        EXPECT_EQ(d.RecordWizard().TableID(), static_cast<long>(d.RecordTypes().GetItemData(other) / 65536));
        // With no selection the record menu's table becomes -1 and the header menu is emptied too.
        d.RecordTypes().SetCurSel(-1);
        d.OnRecordTypeChanged();
        EXPECT_EQ(d.RecordWizard().TableID(), -1);
        EXPECT_TRUE(captions(d.HeaderWizard()).empty());
        d.OnCancel();
    });
    tASCIIFormatItem edited;
    tTextFileExportFilter filter(3, &list, tString());
    EXPECT_EQ(tTextFileExportFilter::DefineFormat()(0, list, -1, edited), IDCANCEL);
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tDefineASCIIFormatDlg&>(w);
        EXPECT_TRUE(has(captions(d.HeaderWizard()), "reportname")) << ::testing::PrintToString(captions(d.HeaderWizard()));
        EXPECT_TRUE(has(captions(d.HeaderWizard()), "header"));
        d.OnCancel();
    });
    EXPECT_EQ(tTextFileExportFilter::DefineFormat()(2, list, -1, edited), IDCANCEL);
}

TEST(DefineFormat, WizardBuildsDelimitedAndFixedTemplates)
{
    Opened o;
    const long points = tTolvarApp::Client()->TableQuery()->PointTableID();
    tString header, record, footer;
    tAsciiDefinitionWizardDlg::BuildTemplates(0, points, ",", "\"", header, record, footer);
    // The record identifier is flagged in its column information and left out.
    EXPECT_EQ(Str(record).rfind("\"[Name]\",\"[Description]\",", 0), 0u) << Str(record);
    EXPECT_NE(Str(header).find("Name]"), std::string::npos) << Str(header);
    EXPECT_TRUE(footer.IsEmpty());
    // A skipped column must take its separator with it, or two commas would meet.
    EXPECT_EQ(Str(header).find(",,"), std::string::npos);

    // "Tab" and "None" are words, not literal text: the first becomes a backslash and t in the
    // template, the second leaves the fields unquoted.
    tAsciiDefinitionWizardDlg::BuildTemplates(0, points, "Tab", "None", header, record, footer);
    EXPECT_EQ(Str(record).rfind("[Name]\\t[Description]\\t", 0), 0u) << Str(record);

    // Fixed width: widths by storage type, no header for an export, a header for a report.
    tAsciiDefinitionWizardDlg::BuildTemplates(0, points, "", "", header, record, footer);
    EXPECT_TRUE(header.IsEmpty());
    EXPECT_NE(Str(record).find("[Northing:15.3]"), std::string::npos) << Str(record);
    tAsciiDefinitionWizardDlg::BuildTemplates(2, points, "", "", header, record, footer);
    EXPECT_FALSE(header.IsEmpty());

    // The dialog: fixed width first; a list choice switches to delimited; an empty separator is
    // refused.
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tAsciiDefinitionWizardDlg&>(w);
        EXPECT_TRUE(d.IsDlgButtonChecked(1254));
        d.OnListChanged();
        EXPECT_TRUE(d.IsDlgButtonChecked(1239));
        EXPECT_FALSE(d.IsDlgButtonChecked(1254));
        d.GetDlgItem(1253)->SetWindowText("");
        d.OnOK();
        EXPECT_FALSE(d.IsEnded());
        EXPECT_EQ(o.LastPrompt(), "Choose or type the separator between values.");
        // A typed separator may be longer than one character and is used whole.
        d.GetDlgItem(1253)->SetWindowText(";;");
        d.OnOK();
        EXPECT_TRUE(d.IsEnded());
    });
    tAsciiDefinitionWizardDlg wizard(0, nullptr);
    // The table has to be set before DoModal, since the templates read afterwards are built for
    // it.
    wizard.TableID = points;
    ASSERT_EQ(wizard.DoModal(), IDOK);
    // The handler never touched the quote choice, so the quotes around the fields come from the
    // dialog's default.
    EXPECT_NE(Str(wizard.RecordTemplate).find("\"[Name]\";;\"[Description]\""), std::string::npos) << Str(wizard.RecordTemplate);
}

} // namespace defineformat_test
