// Converter plug-ins: libraries installed for a tab (a failing one asks whether to go on), listed
// through the desktop subsystem's filters, an import through the text import ("TEXT") attributed
// to the converter's source file, an export of selected baselines with their end points, removal,
// the dispatch protocol's fallbacks and the local server check.
#include "desktop/shell/tests/ShellTestSupport.h"

#include "framework/app/tDesktop.h"
#include "framework/plan/tFileImport.h"
#include "desktop/exchange/tConverterDispatch.h"
#include "desktop/exchange/tCustomiseDialog.h"
#include "desktop/exchange/tFilterDlg.h"
#include "desktop/exchange/tExchangeInstall.h"
#include "desktop/exchange/tPluginRegistration.h"
#include "desktop/exchange/tWrapPluginFilters.h"
#include "desktop/project/tDocumentCommands.h"
#include "desktop/shell/tDesktopSeams.h"
#include "engine/access/tSelectionSet.h"
#include "engine/base/tOSDirectory.h"
#include "engine/db/KodrinClient.h"
#include "engine/db/tTableQuery.h"
#include "engine/settings/tAppConfig.h"
#include "platform/com/Dispatch.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Registry.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace pluginconverters_test {

using shell_test::MakeProject;
using shell_test::Shell;

// The test converter libraries must register under these two class ids, because the tests look up
// tab settings and create converter objects by them. Changing an id here means changing it in the
// library too.
constexpr CLSID kImporter = MakeGuid("{7A4D2C10-5B3E-4F81-A6C2-19E0D3B4F501}");
constexpr CLSID kExporter = MakeGuid("{7A4D2C10-5B3E-4F81-A6C2-19E0D3B4F502}");

// Runs the sqlite3 command line tool on the project's database file, so results are checked
// without going through the engine that wrote them. The statement sits inside double quotes on a
// shell command line, so SQL passed in uses single quotes for text and square brackets for names
// with spaces. Columns come back joined by "|", rows by a newline.
std::string Sql(const std::string& db, const std::string& statement)
{
    std::string out;
    // If the pipe cannot be opened the result is an empty string, which then fails the caller's
    // comparison.
    if (FILE* pipe = popen(("sqlite3 '" + db + "' \"" + statement + "\"").c_str(), "r")) {
        // fgets delivers at most 1023 characters at a time; a longer row arrives in pieces that
        // the append joins again.
        char buffer[1024];
        while (fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        pclose(pipe);
    }
    // sqlite3 ends each row with a newline; dropping the last one lets a single value compare as
    // "1" rather than "1\n".
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

// Reads in binary mode so that "\r\n" line ends stay as written; the export tests compare them
// exactly. A file that cannot be opened gives an empty string.
std::string Slurp(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Resolves a relative path against the current directory, so an installed library's path does not
// depend on where the process stands later.
std::string Absolute(const char* path) { return std::filesystem::absolute(path).string(); }

// Ends a dialog however its test left it, so that a failed expectation does not leave the modal
// run waiting.
struct Closer {
    // The dialog is held by reference, so a Closer belongs inside the handler that runs while the
    // dialog is still open.
    CDialog& dialog;
    ~Closer()
    {
        // A dialog already ended by OnOK or OnCancel keeps the result it was given; IDCANCEL is
        // used just for a handler that returned early from a failed ASSERT.
        if (!dialog.IsEnded())
            dialog.EndDialog(IDCANCEL);
    }
};

// Starts the shell, creates and opens a project and installs the exchange filters, then undoes the
// process-wide and registry changes when the test's scope ends.
struct Opened {
    Opened() : folder(shell.dir.file("Projects/Plugins")), db(folder + "/qvx_v160.MDB")
    {
        // A constructor cannot use the ASSERT macros, which return from the function, so a failed
        // step is recorded here and the following steps still run.
        EXPECT_TRUE(shell.Start());
        tOSDirectory::Initialise(SUITE_SOURCE_DIR "/resources/brannock/brannock");
        MakeProject(folder);
        EXPECT_NE(shell.app->OpenDocumentFile(folder.c_str()), nullptr);
        InstallExchangeFilters();
    }
    ~Opened()
    {
        // Both sets of hooks are reached through static calls and so outlive this object; without
        // the reset the next test would start with this one's dialogs and filters.
        tDesktopContributions::Reset();
        tDocumentDialogs::Reset();
        // The registry outlives the test: the converters installed here go again.
        for (const CLSID& clsid : {kImporter, kExporter})
            RegDeleteTree(HKEY_CLASSES_ROOT, ("CLSID\\" + GuidToString(clsid)).c_str());
        // Deletes the whole key, so tab settings of converters other than the two above go as
        // well. The tests that expect a missing setting rely on starting without this key's
        // values.
        RegDeleteTree(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\PluginTabs");
    }
    // Builds a fresh list on each call, so the result shows the registry as it stands at that
    // moment. The filters die with the local array; the names are copied out before that.
    template <class Wrapper>
    std::vector<std::string> Names(int import, int tab)
    {
        tFilterArray filters;
        if (import)
            AppendImportPluginsOfTab(filters, tab);
        else
            AppendExportPluginsOfTab(filters, tab);
        std::vector<std::string> names;
        for (auto& f : filters)
            names.emplace_back(f->FilterName(0).GetString());
        return names;
    }
    // The shell must be declared before the two strings: members are initialised in declaration
    // order, and the folder is built from the shell's directory. It is also destroyed last.
    Shell shell;
    std::string folder, db;
};

TEST(PluginConverters, InstallListAndRemove)
{
    Opened o;
    const tString failing = Absolute(TEST_CONVERTER_FAILING).c_str();
    const tString importer = Absolute(TEST_CONVERTER_IMPORTER).c_str();
    const tString exporter = Absolute(TEST_CONVERTER_EXPORTER).c_str();

    // The library whose self-registration fails: Cancel stops before the next one.
    {
        // The scripted answer stands in for the user at the message box; the scope puts the
        // prompter in force for this block, so the next block can answer differently.
        CScriptedPrompter prompter{IDCANCEL};
        CPrompterScope scope(prompter);
        tArrayOfStrings paths;
        // The failing library goes first on purpose: if Cancel did not stop the run, the importer
        // behind it would be installed and the checks below would see it.
        paths.Add(failing);
        paths.Add(importer);
        EXPECT_EQ(InstallImportPlugins(paths, 1), 0);
        EXPECT_EQ(prompter.Prompts().size(), 1u);
        EXPECT_TRUE(o.Names<tWrapPluginImportFilter>(1, 1).empty());
        // The stored setting is checked as well as the list, so an importer that had been recorded
        // but not listed would still be noticed.
        long tab = -1;
        EXPECT_FALSE(tAppConfig::Get(kPluginTabsSection, GuidToString(kImporter).c_str(), tab));
    }
    // OK goes on: the importer (named by GetGUID) is installed for tab 1.
    {
        CScriptedPrompter prompter{IDOK};
        CPrompterScope scope(prompter);
        tArrayOfStrings paths;
        paths.Add(failing);
        paths.Add(importer);
        EXPECT_EQ(InstallImportPlugins(paths, 1), 1);
        // Still a single prompt: the failing library asks once and the importer after it installs
        // silently.
        EXPECT_EQ(prompter.Prompts().size(), 1u);
    }
    long tab = -1;
    ASSERT_TRUE(tAppConfig::Get(kPluginTabsSection, GuidToString(kImporter).c_str(), tab));
    EXPECT_EQ(tab, 1);
    // The name carries its own patterns in brackets; the file filter checked further down is
    // derived from them.
    EXPECT_EQ(o.Names<tWrapPluginImportFilter>(1, 1), std::vector<std::string>{"Test points (*.tp,*.tq)"});
    EXPECT_TRUE(o.Names<tWrapPluginImportFilter>(1, 0).empty());
    // The exporter (named by GetGUIDItem) without a tab setting is listed on tab 0.
    ASSERT_EQ(InstallExportPlugin(exporter, 2), 1);
    {
        // Installing for tab 2 wrote a tab setting for the exporter. Deleting that one value
        // leaves a registered converter with no setting, the state in which it falls back to tab
        // 0.
        HKEY key = nullptr;
        ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "Software\\Corvane\\Corvane Fenwold\\1.6\\PluginTabs", 0,
                               KEY_ALL_ACCESS, &key),
                  ERROR_SUCCESS);
        RegDeleteValue(key, GuidToString(kExporter).c_str());
        RegCloseKey(key);
    }
    EXPECT_EQ(o.Names<tWrapPluginExportFilter>(0, 0), std::vector<std::string>{"Test export"});

    // The desktop subsystem lists them in the filter dialogs' arrays, on their tabs.
    tFilterArray imports;
    tFilterCollection::ImportFilters(imports, 1, 0);
    tWrapPluginImportFilter* wrapped = nullptr;
    // The array also holds filters that are not plug-ins, so the cast picks out the wrapper. With
    // one importer installed there is one match. The array owns the object, so it has to outlive
    // the uses of this pointer, including both removals below.
    for (auto& f : imports)
        if (auto* w = dynamic_cast<tWrapPluginImportFilter*>(f.get()))
            wrapped = w;
    ASSERT_NE(wrapped, nullptr);
    EXPECT_EQ(wrapped->FilterCategory(), 1);
    EXPECT_EQ(std::string(wrapped->FilterDescription(0).GetString()), "Converter without a description");
    // No "DefaultExtension": the patterns come from the name, commas made semicolons.
    EXPECT_EQ(std::string(wrapped->CommonDialogFileFilter(0).GetString()), "Test points (*.tp,*.tq) |*.tp;*.tq|");
    tFilterArray exports;
    tFilterCollection::ExportFilters(exports, 1, 0);
    tWrapPluginExportFilter* exportWrapper = nullptr;
    for (auto& f : exports)
        if (auto* w = dynamic_cast<tWrapPluginExportFilter*>(f.get()))
            exportWrapper = w;
    ASSERT_NE(exportWrapper, nullptr);
    // "Test export" has no patterns in brackets to derive a filter from, so the wrapper falls back
    // to "*.*" both in the label and in the pattern.
    EXPECT_EQ(std::string(exportWrapper->CommonDialogFileFilter(0).GetString()), "Test export (*.*)|*.*|");
    tArrayOfStrings files;
    files.Add("chosen");
    // The chosen file stays at index 0 and the name of the intermediate file is appended after it,
    // so one entry becomes two.
    EXPECT_EQ(exportWrapper->GetFiles(0, files), 1);
    EXPECT_EQ(files.GetSize(), 2);
    EXPECT_EQ(std::string(files[1].GetString()), "intmed.tmp");

    // Removed, the importer is no longer listed; its tab setting stays.
    EXPECT_EQ(RemoveImportPlugin(wrapped), 1);
    EXPECT_TRUE(o.Names<tWrapPluginImportFilter>(1, 1).empty());
    EXPECT_TRUE(tAppConfig::Get(kPluginTabsSection, GuidToString(kImporter).c_str(), tab));
    // Removing it again fails with message 207.
    CScriptedPrompter prompter{IDOK};
    CPrompterScope scope(prompter);
    // The wrapper object still exists, but its registration is gone, so the second call returns 0
    // and shows one prompt.
    EXPECT_EQ(RemoveImportPlugin(wrapped), 0);
    EXPECT_EQ(prompter.Prompts().size(), 1u);
}

// From the export dialog's customise dialog: a library added for the tab is listed there and in the
// dialog; its entry can be removed again; the user's own formats' tab offers neither.
TEST(PluginConverters, CustomiseDialogAddsAndRemoves)
{
    Opened o;
    CScriptedChooser chooser;
    CChooserScope chooserScope(chooser);
    CScriptedPrompter prompter;
    CPrompterScope prompterScope(prompter);
    const std::string library = Absolute(TEST_CONVERTER_EXPORTER);
    const auto rows = [](CListBox& list) {
        std::vector<std::string> texts;
        for (int i = 0; i < list.GetCount(); ++i)
            texts.emplace_back(list.GetText(i).GetString());
        return texts;
    };
    // A handler added to the front end runs when the next modal dialog opens. Each one therefore
    // has to be added before the command that opens its dialog, and the nested ones are added from
    // inside the export dialog's handler. Capturing by reference works because the locals live
    // until the modal call at the end of the test returns.
    o.shell.frontEnd.Add([&](CWnd& w) {
        auto& d = dynamic_cast<tExportFilterDlg&>(w);
        Closer closer{d};
        d.Tabs().UserSelect(1);
        o.shell.frontEnd.Add([&](CWnd& c) {
            auto& customise = dynamic_cast<tCustomiseDialog&>(c);
            Closer closeCustomise{customise};
            // 1475 is the button that adds a library and 1340 the one that removes the selected
            // entry; nothing is selected yet, so removal is unavailable.
            EXPECT_TRUE(customise.GetDlgItem(1475)->IsWindowEnabled());
            EXPECT_FALSE(customise.GetDlgItem(1340)->IsWindowEnabled()) << "no plug-in selected";
            // The file answer is set before the click, because SendMessage returns after the
            // command has run and the chooser is asked during it.
            chooser.AnswerFile({library.c_str()});
            customise.SendMessage(WM_COMMAND, MAKEWPARAM(1475, BN_CLICKED), 0);
            const std::vector<std::string> listed = rows(customise.Entries());
            const auto at = std::find(listed.begin(), listed.end(), "Test export");
            ASSERT_NE(at, listed.end());
            // The rows were copied in list order, so the position found in the vector is also the
            // index in the list box.
            customise.Entries().SetCurSel(static_cast<int>(at - listed.begin()));
            // SetCurSel does not send LBN_SELCHANGE by itself, so the notification is sent by
            // hand; the dialog updates its remove button in response.
            customise.SendMessage(WM_COMMAND, MAKEWPARAM(1273, LBN_SELCHANGE), reinterpret_cast<LPARAM>(customise.Entries().GetSafeHwnd()));
            EXPECT_TRUE(customise.GetDlgItem(1340)->IsWindowEnabled());
            customise.OnOK();
        });
        // 7047 opens the customise dialog modally, so the handler added above has finished by the
        // time this returns, and the export dialog's list can be read at once.
        d.SendMessage(WM_COMMAND, MAKEWPARAM(7047, BN_CLICKED), 0);
        const std::vector<std::string> listed = rows(d.List());
        EXPECT_NE(std::find(listed.begin(), listed.end(), "Test export"), listed.end());

        o.shell.frontEnd.Add([&](CWnd& c) {
            auto& customise = dynamic_cast<tCustomiseDialog&>(c);
            Closer closeCustomise{customise};
            const std::vector<std::string> before = rows(customise.Entries());
            const auto at = std::find(before.begin(), before.end(), "Test export");
            ASSERT_NE(at, before.end());
            customise.Entries().SetCurSel(static_cast<int>(at - before.begin()));
            customise.SendMessage(WM_COMMAND, MAKEWPARAM(1273, LBN_SELCHANGE), reinterpret_cast<LPARAM>(customise.Entries().GetSafeHwnd()));
            // The removal asks for confirmation while the click is being processed, so the answer
            // has to be ready beforehand.
            prompter.Answer(IDOK);
            customise.SendMessage(WM_COMMAND, MAKEWPARAM(1340, BN_CLICKED), 0);
            const std::vector<std::string> after = rows(customise.Entries());
            EXPECT_EQ(std::find(after.begin(), after.end(), "Test export"), after.end());
            customise.OnOK();
        });
        d.SendMessage(WM_COMMAND, MAKEWPARAM(7047, BN_CLICKED), 0);

        // Tab 3 holds the user's own formats, where library converters can be neither added nor
        // removed; both buttons must be disabled.
        d.Tabs().UserSelect(3);
        o.shell.frontEnd.Add([&](CWnd& c) {
            auto& customise = dynamic_cast<tCustomiseDialog&>(c);
            Closer closeCustomise{customise};
            EXPECT_FALSE(customise.GetDlgItem(1475)->IsWindowEnabled());
            EXPECT_FALSE(customise.GetDlgItem(1340)->IsWindowEnabled());
            customise.OnCancel();
        });
        d.SendMessage(WM_COMMAND, MAKEWPARAM(7047, BN_CLICKED), 0);
        d.OnCancel();
    });
    // This call opens the export dialog and starts the handlers above; everything they do happens
    // before it returns. IDCANCEL is the result of the OnCancel that ends the outer handler.
    EXPECT_EQ(tDocumentDialogs::Current().exportFilter(tString()), IDCANCEL);
    long tab = -1;
    // The setting is 1 because the library was added while tab 1 was showing, and it stays after
    // the converter itself has been removed.
    ASSERT_TRUE(tAppConfig::Get(kPluginTabsSection, GuidToString(kExporter).c_str(), tab));
    EXPECT_EQ(tab, 1);
}

TEST(PluginConverters, ImportsThroughTheTextImportUnderTheSourceName)
{
    Opened o;
    ASSERT_EQ(InstallImportPlugin(Absolute(TEST_CONVERTER_IMPORTER).c_str(), 0), 1);
    // The wrapper is built by hand rather than taken from a list, so the converter object is put
    // in its slot and its class id is set here before the import.
    tWrapPluginImportFilter filter;
    ASSERT_EQ(CreateConverterObject(kImporter, filter.ConverterSlot()), S_OK);
    filter.SetClassID(kImporter);
    const std::string source = o.shell.dir.file("survey.tp");
    // Each line gives a name, then the easting, then the northing: "S1 2000.5 5000.25" must come
    // back with northing 5000.25 and easting 2000.5.
    std::ofstream(source) << "S1 2000.5 5000.25 10\nS2 2100 5100 11.5\n";

    // ImportFile takes this string by reference and may replace it with the name the converter
    // reports, so it is a variable and is checked again afterwards.
    tString file(source.c_str());
    tFileImportFilterOptions options;
    tImportReporter reporter;
    tSelectionSet made;
    EXPECT_EQ(filter.ImportFile(0, file, 0, options, nullptr, &reporter, &made), 0) << reporter.Text();
    EXPECT_EQ(std::string(file.GetString()), source) << "the file the converter reports";
    // CONV does not occur in the source file, so finding it shows that the points came through the
    // converter's output. ROUND returns a real, which is why 5100 prints as "5100.0".
    EXPECT_EQ(Sql(o.db, "SELECT Name, ROUND(Northing, 3), ROUND(Easting, 3), FeatureCode FROM Point ORDER BY Name"),
              "S1|5000.25|2000.5|CONV\nS2|5100.0|2100.0|CONV");
    EXPECT_EQ(made.GetSize(), 2);
    EXPECT_EQ(std::string(made.Name().GetString()), source);
    tString database;
    // Asking the converter itself shows that the import told it the path of the open project's
    // database.
    ASSERT_EQ(InvokeStringMember("GetDatabaseName", *filter.ConverterSlot(), database), S_OK);
    EXPECT_EQ(std::string(database.GetString()), o.folder + "/qvx_v160.MDB");
    // The intermediate files are gone from the project's "Export" folder.
    for (const auto& entry : std::filesystem::directory_iterator(o.folder + "/Export"))
        ADD_FAILURE() << "left behind: " << entry.path();

    // A file the converter cannot read fails the conversion (not a cancel): nothing left.
    const std::string empty = o.shell.dir.file("empty.tp");
    // Writing an empty string still creates the file, so the case is an existing file without
    // content, not a missing one.
    std::ofstream(empty) << "";
    tString second(empty.c_str());
    EXPECT_EQ(filter.ImportFile(0, second, 0, options, nullptr, &reporter, &made),
              tWrapPluginImportFilter::kConversionFailed);
    EXPECT_TRUE(std::filesystem::is_empty(o.folder + "/Export"));

    // Reported names split at ";": the first is the file, the others its companions.
    struct Case {
        const char* reported;
        const char* file;
        std::vector<std::string> companions;
    };
    // In ";;a.job;;b;" the leading separators are skipped and "a.job" becomes the file. What
    // follows its separator is ";b;", which splits into an empty name, "b" and another empty name.
    // Empty entries are therefore dropped before the first name but kept after it.
    for (const Case& c : std::vector<Case>{{"a.job;b.raw", "a.job", {"b.raw"}},
                                           {";;a.job;;b;", "a.job", {"", "b", ""}},
                                           {"single", "single", {}},
                                           {"", "", {}}}) {
        tString reported(c.reported);
        tArrayOfStrings companions;
        tWrapPluginImportFilter::SplitReportedFileNames(reported, companions);
        EXPECT_EQ(std::string(reported.GetString()), c.file) << c.reported;
        std::vector<std::string> got;
        for (int i = 0; i < companions.GetSize(); ++i)
            got.emplace_back(companions[i].GetString());
        EXPECT_EQ(got, c.companions) << c.reported;
    }
    // Format names to source types: exact, with case.
    for (const auto& [name, code] : std::vector<std::pair<const char*, int>>{
             {"DC", 1}, {"DAT", 2}, {"NGS", 3}, {"NMEA", 4}, {"SDR", 5}, {"DFX", 100}, {"TEXT", 101}, {"DXF", 0}, {"text", 0}})
        EXPECT_EQ(filter.SourceTypeOfFormat(name), code) << name;
}

TEST(PluginConverters, ExportsSelectedBaselinesWithTheirPoints)
{
    Opened o;
    ASSERT_EQ(InstallExportPlugin(Absolute(TEST_CONVERTER_EXPORTER).c_str(), 0), 1);
    // The rows form a chain: pair 21 joins observations 11 and 12, which belong to points 1 and 2.
    // Point 3 hangs on no observation, so it must appear in the full export but not in the
    // selected one.
    Sql(o.db, "INSERT INTO Point (PointID, Name, Northing, Easting, HorizontalQuality) VALUES (1, 'BASE', 1, 1, 0), "
              "(2, 'ROVER', 2, 2, 0), (3, 'OTHER', 3, 3, 0)");
    Sql(o.db, "INSERT INTO [Point Obs] (PointObservationID, PointID) VALUES (11, 1), (12, 2)");
    Sql(o.db, "INSERT INTO [Point Obs Pair] (PointObsPairID, PtObsID1, PtObsID2) VALUES (21, 11, 12)");
    KodrinMasterClient* client = tTolvarApp::Client();
    tSelectionSet baseline;
    // The selection names just the pair, record 21 of table type 52; BASE and ROVER can reach the
    // output only if the export follows the chain to the end points.
    baseline.Append(static_cast<tTableType>(52), 21);
    client->TheSelectionSet(baseline, 0);

    tWrapPluginExportFilter filter;
    ASSERT_EQ(CreateConverterObject(kExporter, filter.ConverterSlot()), S_OK);
    filter.SetClassID(kExporter);
    const std::string target = o.shell.dir.file("converted.txt");
    // The converter is told its output path directly, because the file argument of ExportFile is a
    // scratch name that gets deleted.
    ASSERT_EQ(InvokeStringArgMember("Target", *filter.ConverterSlot(), target.c_str()), S_OK);
    const std::string placeholder = o.shell.dir.file("intmed.tmp");
    // The file has to exist beforehand, or the later check that it was deleted would pass without
    // proving anything.
    std::ofstream(placeholder) << "scratch";
    tExportOptions selected;
    selected.m_nSelectedOnly = 1;
    EXPECT_EQ(filter.ExportFile(0, placeholder.c_str(), &selected), 1);
    EXPECT_EQ(Slurp(target), "BASE\r\nROVER\r\n") << "the baseline's end points come along";
    EXPECT_FALSE(std::filesystem::exists(placeholder)) << "the file argument is deleted";
    // The end points were added for the export alone: both the client's selection and the stored
    // set 0 must be back to the one baseline.
    ASSERT_EQ(client->TheSelectionSet()->GetSize(), 1) << "the user's selection is the baseline alone";
    EXPECT_EQ(Sql(o.db, "SELECT COUNT(*) FROM [Selection Set Data] WHERE [Selection set name ID] = 0"), "1");

    // All records: the stored set 0 goes, and every point is written.
    tExportOptions all;
    // The placeholder was deleted by the first export and is not created again, so this run also
    // shows that it need not exist.
    EXPECT_EQ(filter.ExportFile(0, placeholder.c_str(), &all), 1);
    EXPECT_EQ(Sql(o.db, "SELECT COUNT(*) FROM [Selection Set Data] WHERE [Selection set name ID] = 0"), "0");
    EXPECT_EQ(Slurp(target), "BASE\r\nROVER\r\nOTHER\r\n");
}

// A converter that writes its own output from the database: an empty "Format" means no
// intermediate export; it is called with an intermediate name that does not exist, and is told the
// project database's path.
class ReadsTheDatabase final : public DispatchObject<IDispatch> {
public:
    ReadsTheDatabase()
    {
        Members().AddMethod("Format", 0, [](const DispatchArgs&, _variant_t& r) { r = _variant_t(""); });
        Members().AddMethod("SetDatabaseName", 1, [this](const DispatchArgs& a, _variant_t& r) {
            // The text is copied into the member while the temporary _bstr_t still lives; it is
            // destroyed at the end of the statement.
            database = static_cast<const char*>(static_cast<_bstr_t>(a[0]));
            r = _variant_t(true);
        });
        Members().AddMethod("Convert", 1, [this](const DispatchArgs& a, _variant_t& r) {
            intermediate = static_cast<const char*>(static_cast<_bstr_t>(a[0]));
            // Whether the file exists is recorded during the call, since a check after the export
            // could not tell a file that was never written from one already deleted.
            intermediateExisted = std::filesystem::exists(intermediate);
            r = _variant_t(true);
        });
    }
    std::string database, intermediate;
    // Starts as true so that the test's expectation of false fails if "Convert" is never called.
    bool intermediateExisted = true;
};

TEST(PluginConverters, AnEmptyFormatWritesNoIntermediateFile)
{
    Opened o;
    Sql(o.db, "INSERT INTO Point (PointID, Name, Northing, Easting, HorizontalQuality) VALUES (1, 'P', 1, 1, 0)");
    tWrapPluginExportFilter filter;
    auto* converter = new ReadsTheDatabase;
    // The extra reference keeps the object alive for the checks after the export, even if the
    // filter releases its own.
    converter->AddRef();
    *filter.ConverterSlot() = converter;
    const std::string placeholder = o.shell.dir.file("intmed.tmp");
    std::ofstream(placeholder) << "scratch";
    tExportOptions all;
    EXPECT_EQ(filter.ExportFile(0, placeholder.c_str(), &all), 1);
    EXPECT_FALSE(converter->intermediate.empty());
    EXPECT_FALSE(converter->intermediateExisted) << converter->intermediate;
    EXPECT_EQ(std::filesystem::path(converter->database).filename(), "qvx_v160.MDB");
    EXPECT_FALSE(std::filesystem::exists(placeholder));
}

// A converter object of the test's own: the members it offers and what "Convert"/"ConvertFile"
// answer are set per case.
class Scripted final : public DispatchObject<IDispatch> {
public:
    // A member is registered only when its flag is set, so a cleared flag makes a lookup by that
    // name fail as it would for a converter without it. The answer is captured by value and so is
    // independent of the caller's variable.
    Scripted(bool convertFile, bool convert, _variant_t answer)
    {
        if (convertFile)
            Members().AddMethod("ConvertFile", 2, [this, answer](const DispatchArgs& a, _variant_t& r) {
                // The member's name and its arguments go into one string, so comparing the list
                // checks the choice of member, the argument order and the number of calls
                // together.
                calls.push_back("ConvertFile " + std::string(static_cast<const char*>(static_cast<_bstr_t>(a[0]))) + " " +
                                static_cast<const char*>(static_cast<_bstr_t>(a[1])));
                frameEnabled = FrameEnabled();
                r = answer;
            });
        if (convert)
            Members().AddMethod("Convert", 1, [this, answer](const DispatchArgs& a, _variant_t& r) {
                calls.push_back("Convert " + std::string(static_cast<const char*>(static_cast<_bstr_t>(a[0]))));
                frameEnabled = FrameEnabled();
                r = answer;
            });
    }
    // Gives 1 for an enabled main window, 0 for a disabled one and -1 when there is no window to
    // ask.
    static int FrameEnabled()
    {
        CWnd* frame = tDesktop::_FrameWnd();
        return frame && frame->GetSafeHwnd() ? (frame->IsWindowEnabled() ? 1 : 0) : -1;
    }
    std::vector<std::string> calls;
    // -2 is outside the results of FrameEnabled, so it marks a converter that was never called.
    int frameEnabled = -2;
};

TEST(PluginConverters, DispatchFallbacksAndAnswers)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    struct Case {
        const char* what;
        bool convertFile, convert;
        _variant_t answer;
        const char* first;
        int converted;
        std::vector<std::string> calls;
    };
    // With a real source name "ConvertFile" is preferred and receives both names; without it
    // "Convert" receives the output name. With the placeholder "intmed.dat" as source
    // "ConvertFile" is passed over even if offered, so a converter without "Convert" is not called
    // and the result is 0. The boolean 2 counts as true although VARIANT_TRUE is -1, so the answer
    // must be tested against zero.
    const std::vector<Case> cases = {
        {"both, two names", true, true, _variant_t(true), "src.job", 1, {"ConvertFile src.job out.tmp"}},
        {"placeholder asks Convert", true, true, _variant_t(true), "intmed.dat", 1, {"Convert out.tmp"}},
        {"placeholder without Convert", true, false, _variant_t(true), "intmed.dat", 0, {}},
        {"only Convert, two names", false, true, _variant_t(true), "src.job", 1, {"Convert out.tmp"}},
        {"nonzero boolean", true, false, _variant_t(static_cast<short>(2), VT_BOOL), "src.job", 1, {"ConvertFile src.job out.tmp"}},
        {"false", true, false, _variant_t(false), "src.job", 0, {"ConvertFile src.job out.tmp"}},
        {"neither", false, false, _variant_t(true), "src.job", 0, {}},
    };
    for (const Case& c : cases) {
        auto* converter = new Scripted(c.convertFile, c.convert, c.answer);
        // The reference taken here lets the test read the recorded calls after the conversion; it
        // is given back at the end of each round.
        converter->AddRef();
        EXPECT_EQ(ConvertWithConverter(converter, c.first, "out.tmp"), c.converted) << c.what;
        EXPECT_EQ(converter->calls, c.calls) << c.what;
        // The check applies where a converter was called and a main window exists; otherwise no
        // meaningful state was recorded.
        if (!c.calls.empty() && Scripted::FrameEnabled() != -1) {
            EXPECT_EQ(converter->frameEnabled, 0) << c.what << ": the main window is disabled meanwhile";
        }
        EXPECT_NE(Scripted::FrameEnabled(), 0) << c.what << ": and enabled again";
        // Members it lacks: the caller's fallbacks.
        tString text = "kept";
        // A failed string call must leave the caller's text untouched, because callers put their
        // default in it beforehand.
        EXPECT_TRUE(FAILED(InvokeStringMember("GetShortDesc", converter, text)));
        EXPECT_EQ(std::string(text.GetString()), "kept");
        // A missing "SetParentWindow" is reported as S_OK, unlike the missing string member above:
        // the converter need not offer it.
        EXPECT_EQ(InvokeLongArgMember("SetParentWindow", converter, 5), S_OK);
        converter->Release();
    }
}

TEST(PluginConverters, LocalServerInstalled)
{
    Shell shell;
    ASSERT_TRUE(shell.Start());
    const std::string program = shell.dir.file("server-program");
    // The file is never run; it exists so that a registered path can point to something that is
    // there.
    std::ofstream(program) << "#!/bin/sh\n";
    struct Case {
        const char* progId;
        const char* clsid;
        const char* server;  // null: no LocalServer32 key
        int installed;
    };
    // The cases store plain character pointers into these strings, so the strings must stay alive
    // and unchanged until the loops are done.
    const std::string quoted = "\"" + program + "\"";
    const std::string missing = shell.dir.file("gone");
    const std::vector<Case> cases = {
        {"Test.Quoted", "{5D0C7E21-0000-4000-8000-000000000001}", quoted.c_str(), 1},
        {"Test.Plain", "{5D0C7E21-0000-4000-8000-000000000002}", program.c_str(), 1},
        {"Test.Missing", "{5D0C7E21-0000-4000-8000-000000000003}", missing.c_str(), 0},
        {"Test.NoServer", "{5D0C7E21-0000-4000-8000-000000000004}", nullptr, 0},
    };
    for (const Case& c : cases) {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, (std::string(c.progId) + "\\CLSID").c_str(), 0, nullptr, 0,
                                 KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        // The size of a REG_SZ value counts the terminating null, hence the added 1.
        RegSetValueEx(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.clsid), static_cast<DWORD>(std::strlen(c.clsid) + 1));
        RegCloseKey(key);
        // With no server the class key itself is created but "LocalServer32" under it is not,
        // which tests a registered class that has no local server.
        const std::string clsidKey = std::string("CLSID\\") + c.clsid + (c.server ? "\\LocalServer32" : "");
        ASSERT_EQ(RegCreateKeyEx(HKEY_CLASSES_ROOT, clsidKey.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &key, nullptr),
                  ERROR_SUCCESS);
        if (c.server)
            RegSetValueEx(key, "", 0, REG_SZ, reinterpret_cast<const BYTE*>(c.server),
                          static_cast<DWORD>(std::strlen(c.server) + 1));
        RegCloseKey(key);
        EXPECT_EQ(IsLocalServerInstalled(c.progId), c.installed) << c.progId;
    }
    EXPECT_EQ(IsLocalServerInstalled("Test.NotRegistered"), 0);
    // This test uses the shell alone, without the fixture that cleans the registry, so both keys
    // of each case are deleted here.
    for (const Case& c : cases) {
        RegDeleteTree(HKEY_CLASSES_ROOT, c.progId);
        RegDeleteTree(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + c.clsid).c_str());
    }
    EXPECT_EQ(InitialiseOle(), 1);
    EXPECT_EQ(InitialiseOle(), 1) << "already initialised counts as success";
}

// Every converter library the suite ships installs as the desktop's customise dialog installs it:
// its self-registration, the class it names (GetGUIDItem or GetGUID, in the calling form the
// desktop uses) and the filter the Import or Export dialog then lists by the converter's name.
TEST(PluginConverters, EveryShippedConverterLibraryInstallsAndIsListed)
{
    struct Case {
        const char* library;
        int import;
        const char* clsid;
        const char* listed;
    };
    const Case cases[] = {
        {SHIPPED_IMPORT_CONVERTER, 1, "{E2EA51AB-4A37-11D5-8E6A-00105A746F61}",
         "Other makers' data collector files"},
        {SHIPPED_EXPORT_CONVERTER, 0, "{CF079D90-E983-11D3-9774-00104B7294D3}", "NGS Blue Book Files"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.library);
        // Each library gets its own project and fixture, so the first one's tab setting is gone
        // before the second is installed.
        Opened o;
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        const tString path = Absolute(c.library).c_str();
        ASSERT_EQ(c.import ? InstallImportPlugin(path, 0) : InstallExportPlugin(path, 0), 1);
        // The prompter has no scripted answer; an installation without errors must not ask
        // anything.
        EXPECT_TRUE(prompter.Prompts().empty());
        long tab = -1;
        EXPECT_TRUE(tAppConfig::Get(kPluginTabsSection, c.clsid, tab)) << "the class the library names";
        EXPECT_EQ(tab, 0);
        const std::vector<std::string> names = c.import ? o.Names<tWrapPluginImportFilter>(1, 0)
                                                        : o.Names<tWrapPluginExportFilter>(0, 0);
        EXPECT_NE(std::find(names.begin(), names.end(), c.listed), names.end());
        // The fixture's cleanup deletes the class keys of the two test converters, not this one,
        // so the shipped class is removed here.
        RegDeleteTree(HKEY_CLASSES_ROOT, (std::string("CLSID\\") + c.clsid).c_str());
    }
}

// The Blue Book control reads the coordinates file the host writes with its "Format" by fixed
// columns of 32: name, local and WGS 84 latitude and longitude in signed decimal degrees, the local
// and WGS 84 ellipsoid heights with their unit, the geoid name. Every field of the format is
// expanded (none is left as written), the angles in decimal degrees to their eleven places.
TEST(PluginConverters, TheBlueBookCoordinatesFileHasEveryColumn)
{
    Opened o;
    ASSERT_EQ(InstallExportPlugin(Absolute(SHIPPED_EXPORT_CONVERTER).c_str(), 0), 1);
    // The two points cover both signs of latitude and longitude. -0.25 checks that the sign
    // survives a whole part of zero, and 36.10254377 has eight decimals, so it must be padded to
    // eleven. The quoted name '0759' must keep its leading zero.
    Sql(o.db, "INSERT INTO Point (PointID, Name, Northing, Easting, Elevation, EllipsoidHeight, Latitude, Longitude, "
              "HorizontalQuality) VALUES (1, '0759', 5000, 2000, 31.25, 64.5625, -37.45837643291, 175.46782910347, 0), "
              "(2, '3040', 5100, 2100, 12.5, 45.8125, 36.10254377, -0.25, 0)");
    // The control as the desktop lists it.
    tFilterArray filters;
    AppendExportPluginsOfTab(filters, 0);
    tWrapPluginExportFilter* control = nullptr;
    for (auto& f : filters)
        if (std::string(f->FilterName(0).GetString()) == "NGS Blue Book Files")
            control = dynamic_cast<tWrapPluginExportFilter*>(f.get());
    ASSERT_NE(control, nullptr);
    // The inner filter writes the coordinates file from the control's "Format". Calling it
    // directly leaves out the conversion step, so the file is still there to be read.
    ASSERT_EQ(control->CreateInnerFilter(), 1);
    ASSERT_NE(control->InnerFilter(), nullptr);
    const std::string file = o.shell.dir.file("coordinates.tmp");
    tExportOptions all;
    ASSERT_EQ(control->InnerFilter()->ExportFile(0, file.c_str(), &all), 1);
    // Done before the column checks, since a failing ASSERT among them would leave the test before
    // a later cleanup. The filter objects already exist and no longer need the registration.
    RegDeleteTree(HKEY_CLASSES_ROOT, "CLSID\\{CF079D90-E983-11D3-9774-00104B7294D3}");

    const std::string text = Slurp(file);
    // Fields of the format are written in square brackets, so one left in the output is a field
    // that was not expanded.
    EXPECT_EQ(text.find('['), std::string::npos) << text;
    std::istringstream lines(text);
    // Rows are read in PointID order and paired with the file's lines by position, so the
    // comparison also fixes the order in which points are written.
    std::istringstream rows(Sql(o.db, "SELECT Name, Latitude, Longitude, EllipsoidHeight FROM Point ORDER BY PointID"));
    std::string line, row;
    int count = 0;
    while (std::getline(lines, line) && std::getline(rows, row)) {
        SCOPED_TRACE(line);
        ++count;
        std::istringstream fields(row);
        std::string name, latitude, longitude, height;
        std::getline(fields, name, '|');
        std::getline(fields, latitude, '|');
        std::getline(fields, longitude, '|');
        std::getline(fields, height, '|');
        // 258 is the end of the last field, which starts at column 227 and is 32 wide. Checking
        // the length first keeps substr from being asked for a position past the end.
        ASSERT_GE(line.size(), 258u);
        // Columns are counted from 1, as in the format's description, so column(33, 32) reads from
        // offset 32.
        const auto column = [&](std::size_t first, std::size_t width) { return line.substr(first - 1, width); };
        // Returns the first word of a field, so a height such as "64.5625 m" gives "64.5625".
        // Without a following space the length becomes huge and substr stops at the end of the
        // field; a blank field gives an empty string.
        const auto number = [](const std::string& field) {
            const std::size_t start = field.find_first_not_of(' ');
            return start == std::string::npos ? std::string() : field.substr(start, field.find(' ', start) - start);
        };
        EXPECT_EQ(number(column(1, 32)), name);
        // 33 starts the local pair and 97 the WGS 84 pair, each a latitude followed 32 columns
        // later by its longitude. Both are compared with the same stored values.
        for (std::size_t first : {33u, 97u}) {
            EXPECT_NEAR(std::stod(number(column(first, 32))), std::stod(latitude), 1e-11);
            EXPECT_NEAR(std::stod(number(column(first + 32, 32))), std::stod(longitude), 1e-11);
            const std::string value = number(column(first, 32));
            ASSERT_FALSE(value.empty());
            EXPECT_TRUE(value[0] == '+' || value[0] == '-') << "signed decimal degrees";
            // Counts the characters after the point: "+36.10254377000" has 15 characters with the
            // point at index 3, and 15 - 3 - 1 is 11.
            EXPECT_EQ(value.size() - value.find('.') - 1, 11u);
            EXPECT_NE(column(first + 31, 1), " ") << "right-justified in its 32 columns";
        }
        // The heights fill columns 161 to 192 and 194 to 225, so unlike the angles they are
        // followed by a blank, at 193 and 226, which is checked below.
        for (std::size_t first : {161u, 194u}) {
            EXPECT_NEAR(std::stod(number(column(first, 32))), std::stod(height), 1e-4);
            EXPECT_NE(column(first, 32).find(" m"), std::string::npos) << "the height's unit";
        }
        EXPECT_EQ(column(193, 1), " ");
        EXPECT_EQ(column(226, 1), " ");
        EXPECT_FALSE(number(column(227, 32)).empty()) << "the geoid name";
    }
    // The loop ends at the shorter of the two inputs and would pass on an empty file, so the count
    // makes sure both points were really compared.
    EXPECT_EQ(count, 2);
}

} // namespace pluginconverters_test
