// The export control driven by member name over a template project holding the real 0759-3040
// baseline as RTKLIB's rnx2rtkp computes it, with equipment and a second session.
#include "ngs-export/control/NestrowCtrl.h"

#include "ngs-export/control/tests/NestrowTestProject.h"

#include "base/mirfex/Mirfex.h"
#include "base/taldrun/Taldrun.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Ado.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

namespace nestrowctrl_test {

using namespace nestrow;

using namespace nestrow_testproject;

class Control : public ::testing::Test {
public:
    // The project, the coordinates file and the exported files share dir; module holds the list
    // files and config the catalogues.
    suite_testing::TempDir dir, module, config;
    std::string db;
    tRtkSolution rtk{};
    // Members are destroyed in reverse order, so the control is released before the three folders
    // above it are destroyed.
    _com_ptr_t<IDispatch> ctrl;
    // Captured while the fixture is constructed, before a test body can replace the seam, so
    // TearDown has the installed sheet to put back.
    std::function<void(CNestrowCtrl&)> installedSheet = NestrowSeams().showSheet;

    void SetUp() override
    {
        rtk = ReadPos(std::string(SUITE_TEST_DATA) + "/0759-3040.pos");
        // ReadPos returns zeros when it cannot open its file. A base coordinate other than zero
        // shows that the reference position line was found and parsed.
        ASSERT_NE(rtk.base[0], 0.0);
        LoadCatalogues(config, SUITE_SOURCE_DIR);
        // Each list gets a readable file, because one list that cannot be read stops the export.
        for (int i = 0; i < CLookupLists::Count; ++i)
            module.write(CLookupLists::FileName(static_cast<CLookupLists::tList>(i)), "first\r\nsecond\r\n");
        // The folder is a process-wide setting and is kept with its trailing slash.
        NestrowApp().moduleFolder = module.path() + "/";
        // Lists are held once read, so those of an earlier test would otherwise stay in use
        // instead of the files just written.
        LookupLists().Reset();

        db = dir.file("qvx_v160.MDB");
        MakeProject(db, rtk);

        // Created by ProgID and driven by name, as the host does.
        CLSID clsid;
        ASSERT_EQ(CLSIDFromProgID(kNestrowProgId, &clsid), S_OK);
        IDispatch* p = nullptr;
        ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&p)), S_OK);
        // Attach takes over the reference that CoCreateInstance returned without adding one;
        // assigning p instead would leave a reference that nobody releases.
        ctrl.Attach(p);
        // The database path also sets the project folder, here dir, which is where the tests look
        // for PointObsPairs.sav and Nestrow.ini.
        DispatchCall(ctrl, "SetDatabaseName", {_variant_t(db)});
        DispatchCall(ctrl, "SetParentWindow", {_variant_t(0L)});
    }
    void TearDown() override
    {
        // The seam and both catalogues outlive the fixture, so they are reset here for the tests
        // that follow.
        NestrowSeams().showSheet = installedSheet;
        TaldrunUnloadCatalogue();
        MirfexUnloadCatalogue();
    }

    // The member hides the free function of the same name, so the call has to be qualified;
    // unqualified it would find this member, which takes no argument.
    std::string WriteCoordinates() { return nestrow_testproject::WriteCoordinates(dir); }

    // Stands in for what a user would enter on the sheet. The station keys match the point names
    // that MakeProject stores, and the third text of a station is the number the serial number
    // file shows.
    static tExportValues Values()
    {
        tExportValues v;
        v.project.title = "Baseline 0759 to 3040";
        v.project.jobCode = "AB";
        v.project.start = {2005, 4, 2};
        v.project.end = {2005, 4, 2};
        v.project.surveyOrderIndex = 0;
        v.stations = {{"0759", "0759", "1", "", "", ""}, {"3040", "3040", "2", "", "", ""}};
        // One entry for each station in each session: 2 sessions with 2 ends give 4.
        v.occupations = {{"", "", 3}, {"", "", 3}, {"", "", 3}, {"", "", 3}};
        v.misc = {"NGS", "IGS", 0, 0, 0};
        return v;
    }
};

// Checks the names, values and ids a host relies on when it drives the control through IDispatch
// alone.
TEST_F(Control, MembersByName)
{
    EXPECT_EQ(static_cast<_bstr_t>(DispatchGet(ctrl, "GetShortDesc")).str(), "NGS Blue Book Files");
    EXPECT_EQ(static_cast<_bstr_t>(DispatchGet(ctrl, "GetLongDesc")).str(),
              "Export post processed data in NGS Blue Book format.");
    EXPECT_EQ(static_cast<_bstr_t>(DispatchGet(ctrl, "DefaultExtension")).str(), "*");
    EXPECT_EQ(static_cast<long>(DispatchGet(ctrl, "ExpandBaselines")), 1);
    std::string format = static_cast<_bstr_t>(DispatchGet(ctrl, "Format")).str();
    // The width of 32 for the name and the latitude is the one ReadPointInfo cuts by: the name in
    // columns 1 to 32, the latitude from column 33.
    EXPECT_EQ(format.rfind("[Name:32][Local Latitude:32.11:+d.dd]", 0), 0u);
    // The two bytes are the UTF-8 form of the degree sign, so the property text is compared as
    // UTF-8.
    EXPECT_NE(format.find("[$System.Replace<\xC2\xB0>< >]"), std::string::npos);
    // Format can only be read; an attempt to set it comes back as a raised _com_error.
    EXPECT_THROW(DispatchPut(ctrl, "Format", _variant_t(std::string("x"))), _com_error);
    DISPID id = 0;
    // The lower-case spelling must find the same member that the other tests call as Convert, so
    // names are matched without regard to case.
    ASSERT_EQ(DispatchGetID(ctrl, "convert", &id), S_OK);
    EXPECT_EQ(id, 7);
    // The project folder ends before the last separator, also when the path ends in one.
    DispatchCall(ctrl, "SetDatabaseName", {_variant_t(std::string("/a/b/"))});
    EXPECT_EQ(NestrowApp().projectFolder, "/a");
    const GUID guid = GetGUID();
    EXPECT_EQ(std::memcmp(&guid, &CLSID_NestrowCtrl, 16), 0);
}

// Convert calls the showSheet seam while it runs, with the project already read. The export
// therefore happens inside the lambda, and the files are examined after Convert has returned.
TEST_F(Control, ConvertWritesTheFilesOfTheRealBaseline)
{
    // The prompter records message texts, and the scope routes the control's messages to it until
    // the end of the block.
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    std::string coords = WriteCoordinates();
    std::string b = dir.file("job.b"), g = dir.file("job.g"), s = dir.file("job.s");
    bool exported = false;
    // The sessions run from 00:00:00 to 00:59:30 and from 02:00:00 to 02:59:30, do not overlap and
    // so stay two. The two receivers differ in serial number and are listed separately.
    NestrowSeams().showSheet = [&](CNestrowCtrl& c) {
        EXPECT_EQ(c.Data().sessions.size(), 2u);
        EXPECT_EQ(c.Data().receivers.size(), 2u);
        EXPECT_EQ(c.Data().antennas.size(), 1u);
        // A fixed date, set before the export, keeps the output independent of the day the test
        // runs.
        c.today = [] { return tDate3{2026, 12, 17}; };
        exported = c.ExportFiles(Values(), b, g, s);
    };
    EXPECT_TRUE(static_cast<bool>(DispatchCall(ctrl, "Convert", {_variant_t(coords)})));
    // The rest reads the written files, so the test stops here on a failure and shows the last
    // message the control gave.
    ASSERT_TRUE(exported) << (prompter.Prompts().empty() ? "" : prompter.Prompts().back().text.str());
    EXPECT_FALSE(std::ifstream(coords).good());   // the control deletes the host's file

    std::vector<std::string> gl = Lines(g);
    // One leading line and three lines for each of the two sessions: 1 + 2 * 3 = 7. Indexes 1 to 3
    // belong to the first session, and index 5 is the vector line of the second.
    ASSERT_EQ(gl.size(), 7u);
    for (const auto& l : gl) {
        // Lines splits at the line feed only, so 80 columns and the carriage return make 81
        // characters.
        ASSERT_EQ(l.size(), 81u);
        EXPECT_EQ(l.back(), '\r');
    }
    // The stop, 00:59:30 GPST, is 00:59:17 UTC. Both times are cut to the minute, not rounded:
    // 23:59:47 gives 2359 and 00:59:17 gives 0059.
    EXPECT_EQ(Col(gl[1], 1, 25), "B200504012359200504020059");   // GPS 00:00:00 is 23:59:47 UTC the day before
    const std::string& c = gl[2];
    double d[3] = {rtk.rover[0] - rtk.base[0], rtk.rover[1] - rtk.base[1], rtk.rover[2] - rtk.base[2]};
    int cols[3] = {10, 26, 42};
    for (int i = 0; i < 3; ++i) {
        // Eleven columns hold a component in units of 0.0001 m, and the next five hold its
        // standard deviation in the same unit. A field of 12345678 stands for 1234.5678 m; the
        // tolerance is half a unit.
        EXPECT_NEAR(std::stod(Col(c, cols[i], cols[i] + 10)) / 10000.0, d[i], 0.00005) << i;
        EXPECT_NEAR(std::stod(Col(c, cols[i] + 11, cols[i] + 15)) / 10000.0, rtk.sd[i], 0.00005) << i;
    }
    const std::string& dr = gl[3];
    // A correlation is the covariance divided by both standard deviations. The solution file gives
    // signed roots, so SignedSquare restores the covariance first. The order is xy, xz, yz, which
    // is why szx comes second.
    double corr[3] = {SignedSquare(rtk.sxy) / (rtk.sd[0] * rtk.sd[1]), SignedSquare(rtk.szx) / (rtk.sd[0] * rtk.sd[2]),
                      SignedSquare(rtk.syz) / (rtk.sd[1] * rtk.sd[2])};
    int ccols[3] = {8, 23, 38};
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(std::stod(Col(dr, ccols[i], ccols[i] + 8)) / 1e7, corr[i], 1e-7) << i;
    // 1 April is day 31 + 28 + 31 + 1 = 91 of 2005, written 091, and the 5 after it is the last
    // digit of the year.
    EXPECT_EQ(Col(c, 59, 68), "X0915A0759");   // maker "Generic", 1 April 2005
    // The second session starts at 02:00:00 GPST, which is 01:59:47 UTC on 2 April, day 092.
    EXPECT_EQ(Col(gl[5], 59, 68), "X0925A0759");  // a new UTC day starts again at A

    // B file positions against the coordinates file; serial number file read back by columns.
    std::vector<std::string> bl = Lines(b);
    int stations = 0;
    for (const auto& l : bl) {
        ASSERT_EQ(l.size(), 81u) << l;
        if (Col(l, 7, 10) == "*80*") {
            ++stations;
            // The coordinates file gives 35.1 and 35.2 degrees, which are 35 degrees 6 minutes and
            // 35 degrees 12 minutes with no seconds left over.
            EXPECT_EQ(Col(l, 45, 56), Col(l, 15, 18) == "0759" ? "3506 000000N" : "3512 000000N") << l;
        }
        if (Col(l, 7, 10) == "*27*") {
            // The antenna height in millimetres after the time; nothing after the weather code.
            EXPECT_TRUE(Col(l, 25, 29) == " 1005" || Col(l, 25, 29) == " 1500") << l;
            EXPECT_EQ(Col(l, 56, 80), std::string(25, ' ')) << l;
        }
    }
    EXPECT_EQ(stations, 2);
    std::vector<std::string> sl = Lines(s);
    // One line for each station, although each was occupied in both sessions. The number is
    // right-aligned in columns 8 to 11.
    ASSERT_EQ(sl.size(), 2u);
    EXPECT_EQ(Col(sl[0], 1, 4), "0759");
    EXPECT_EQ(Col(sl[0], 8, 11), "   1");
}

// Each case damages a project of its own and expects Convert to return false with a message,
// before a sheet is shown.
TEST_F(Control, ConvertFailures)
{
    NestrowSeams().showSheet = [](CNestrowCtrl&) { FAIL() << "no sheet expected"; };
    struct Case {
        const char* what;
        std::function<void(Control&, std::string&)> prepare;
        const char* message;
    } cases[] = {
        {"no processing run",
         [](Control& t, std::string&) {
             // The rows are removed through a connection of the test's own, which is closed before
             // Convert runs.
             auto c = ado::Connection::Create();
             c->Open(t.db);
             c->Execute("DELETE FROM [Processing Run]");
             c->Close();
         },
         "Only baselines processed in the current project can be exported."},
        {"unreadable coordinates file", [](Control&, std::string& coords) { coords += ".missing"; },
         "Unable to read in Coordinates file\n"},
        {"a baseline without its quality row",
         [](Control& t, std::string&) {
             auto c = ado::Connection::Create();
             c->Open(t.db);
             c->Execute("DELETE FROM [Vector Quality]");
             c->Close();
         },
         "Unable to read VectorID = 1"},
    };
    for (const auto& cs : cases) {
        // SetUp has already run once for the test. Running it again rebuilds the database that the
        // previous case damaged and creates a new control.
        SetUp();
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        std::string coords = WriteCoordinates();
        // This has to follow SetUp and WriteCoordinates, because it changes what they have just
        // made: rows of the database or the path of the file.
        cs.prepare(*this, coords);
        EXPECT_FALSE(static_cast<bool>(DispatchCall(ctrl, "Convert", {_variant_t(coords)}))) << cs.what;
        ASSERT_FALSE(prompter.Prompts().empty()) << cs.what;
        // The first message is compared, since more can follow. Without quality rows both vectors
        // fail in turn, and then ReadProject reports that no baseline is left.
        EXPECT_EQ(prompter.Prompts().front().text.str(), cs.message) << cs.what;
        TearDown();
        // TearDown has just put the installed sheet back, so the guard must be set again for the
        // next case.
        NestrowSeams().showSheet = [](CNestrowCtrl&) { FAIL() << "no sheet expected"; };
    }
}

TEST_F(Control, FailedWritesAreReported)
{
    std::string coords = WriteCoordinates();
    // A saved state that cannot be written is reported and Saved stays as it was.
    std::filesystem::create_directories(dir.file("PointObsPairs.sav"));
    // Both start as true, so finding them false afterwards also proves that the sheet was shown
    // and both calls were made.
    bool saved = true, exported = true;
    NestrowSeams().showSheet = [&](CNestrowCtrl& c) {
        saved = c.SaveWork();
        // The folder "nowhere" does not exist, so the B file, which is opened first, cannot be
        // created.
        exported = c.ExportFiles(Values(), dir.file("nowhere/job.b"), dir.file("job.g"), dir.file("job.s"));
    };
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    // Convert still returns true: a save or an export that fails while the sheet is shown does not
    // change its result.
    EXPECT_TRUE(static_cast<bool>(DispatchCall(ctrl, "Convert", {_variant_t(coords)})));
    EXPECT_FALSE(saved);
    EXPECT_FALSE(exported);
    ASSERT_EQ(prompter.Prompts().size(), 2u);
    EXPECT_EQ(prompter.Prompts()[0].text.str().rfind("Unable to save the work in ", 0), 0u);
    EXPECT_EQ(prompter.Prompts()[1].text.str().rfind("Unable to open B file - " + dir.file("nowhere/job.b") + "\n", 0), 0u);
    // "unset" is the default for a missing key, so finding it means that the flag was never
    // written.
    char flag[16] = {};
    GetPrivateProfileString("Flags", "Saved", "unset", flag, sizeof flag, dir.file("Nestrow.ini").c_str());
    EXPECT_STREQ(flag, "unset");
    // The export stopped at the B file and did not go on to create the G file.
    EXPECT_FALSE(std::filesystem::exists(dir.file("job.g")));
}

// The list files beside the control: each read once and held line by line; a last line without
// its end is an entry, an empty line an empty entry; a file longer than its list's room keeps the
// whole lines that fit; a missing file holds nothing and is tried again.
TEST(LookupListFiles, ReadOnceLineByLineWithinTheirRoom)
{
    suite_testing::TempDir module;
    const std::string before = NestrowApp().moduleFolder;
    // This test has no fixture, so it points the shared module folder at its own directory and
    // puts the old one back at the end.
    NestrowApp().moduleFolder = module.path() + "/";
    LookupLists().Reset();
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    std::string text;
    EXPECT_FALSE(LookupLists().Get(CLookupLists::IonoUses, text));
    module.write("IonoUse.txt", "00 - none\r\n\r\n01 - model");
    ASSERT_TRUE(LookupLists().Get(CLookupLists::IonoUses, text));
    // Carriage returns are dropped, the empty line stays, and the last line gains the line end it
    // lacked in the file.
    EXPECT_EQ(text, "00 - none\n\n01 - model\n");
    module.write("IonoUse.txt", "changed\n");
    ASSERT_TRUE(LookupLists().Get(CLookupLists::IonoUses, text));
    EXPECT_EQ(text, "00 - none\n\n01 - model\n");   // held until the module goes
    // 100 characters of room: ten lines of nine characters and their line ends fill it.
    std::string lines;
    for (int i = 0; i < 12; ++i) lines += "line " + std::to_string(1000 + i) + "\n";
    module.write("IonoUse.txt", lines);
    LookupLists().Reset();
    ASSERT_TRUE(LookupLists().Get(CLookupLists::IonoUses, text));
    EXPECT_EQ(text, lines.substr(0, 100));
    // A list that cannot be read (here the state codes, the first) stops the export with its name.
    EXPECT_FALSE(LookupLists().LoadAll());
    ASSERT_FALSE(prompter.Prompts().empty());
    EXPECT_EQ(prompter.Prompts().back().text.str(), "Unable to read the list file " + module.file("StateCodes.txt"));
    NestrowApp().moduleFolder = before;
    // Forgets the lists read from this test's folder, so the next user reads from the restored
    // one.
    LookupLists().Reset();
}

TEST(NestrowRegistration, KeysOfTheControlAndItsPage)
{
    ASSERT_EQ(DllRegisterServer(), S_OK);
    auto value = [](const std::string& key, const char* name) {
        HKEY h = nullptr;
        if (RegOpenKeyEx(HKEY_CLASSES_ROOT, key.c_str(), 0, KEY_READ, &h) != ERROR_SUCCESS) return std::string("<none>");
        char buf[1024] = {};
        // The size offered is one less than the zeroed buffer, so the text ends in a zero even if
        // the stored value has none.
        DWORD type = 0, size = sizeof buf - 1;
        LSTATUS s = RegQueryValueEx(h, name, nullptr, &type, reinterpret_cast<LPBYTE>(buf), &size);
        RegCloseKey(h);
        return s == ERROR_SUCCESS ? std::string(buf) : std::string("<none>");
    };
    const std::string clsid = "{CF079D90-E983-11D3-9774-00104B7294D3}";
    EXPECT_EQ(value("Nestrow.NestrowCtrl.1\\CLSID", nullptr), clsid);
    EXPECT_EQ(value("CLSID\\" + clsid, nullptr), "Nestrow Control");
    EXPECT_EQ(value("CLSID\\" + clsid + "\\InprocServer32", "ThreadingModel"), "Apartment");
    const std::string server = value("CLSID\\" + clsid + "\\InprocServer32", nullptr);
    // Only the file name is compared, because the folder depends on where the library was built.
    EXPECT_EQ(server.substr(server.find_last_of('/') + 1), "libnestrow.so");
    EXPECT_EQ(value("CLSID\\" + clsid + "\\MiscStatus\\1", nullptr), "131217");   // 0x20091
    EXPECT_EQ(value("Nestrow.NestrowPropPage.1\\CLSID", nullptr), "{CF079D94-E983-11D3-9774-00104B7294D3}");
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    EXPECT_EQ(value("Nestrow.NestrowCtrl.1\\CLSID", nullptr), "<none>");
    EXPECT_FALSE(ComClassTable::IsRegistered(CLSID_NestrowCtrl));
    // Loading the library enters the class again for the rest of the run.
    ASSERT_EQ(NestrowRegisterServer(), S_OK);
}

TEST(NestrowRegistration, AHostCreatesTheControlByProgIdThroughTheRegistry)
{
    // The class is known only from the registry here: its library is loaded by the path under
    // InprocServer32 and asked for the class object.
    ASSERT_EQ(DllRegisterServer(), S_OK);
    ComClassTable::Unregister(CLSID_NestrowCtrl);
    ASSERT_FALSE(ComClassTable::IsRegistered(CLSID_NestrowCtrl));
    CLSID clsid{};
    ASSERT_EQ(CLSIDFromProgID("Nestrow.NestrowCtrl.1", &clsid), S_OK);
    EXPECT_TRUE(clsid == CLSID_NestrowCtrl);
    IDispatch* control = nullptr;
    ASSERT_EQ(CoCreateInstance(clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IDispatch, reinterpret_cast<void**>(&control)),
              S_OK);
    ASSERT_NE(control, nullptr);
    // GetIDsOfNames takes pointers to writable characters, so the name is held in a string of its
    // own and not passed as a literal.
    std::u16string name = u"GetShortDesc";
    LPOLESTR names[] = {name.data()};
    DISPID id = 0;
    ASSERT_EQ(control->GetIDsOfNames(IID_NULL, names, 1, 0, &id), S_OK);
    EXPECT_EQ(id, 3);
    VARIANT result;
    // Invoke writes into the variant, which must be initialised first. VariantClear then frees the
    // returned string.
    VariantInit(&result);
    DISPPARAMS none{};
    ASSERT_EQ(control->Invoke(id, IID_NULL, 0, DISPATCH_PROPERTYGET, &none, &result, nullptr, nullptr), S_OK);
    ASSERT_EQ(result.vt, VT_BSTR);
    EXPECT_EQ(std::u16string(result.bstrVal), u"NGS Blue Book Files");
    VariantClear(&result);
    control->Release();
    // A class the library does not hold is refused by it.
    IUnknown* other = nullptr;
    EXPECT_EQ(DllGetClassObject(IID_IDispatch, IID_IClassFactory, reinterpret_cast<void**>(&other)), CLASS_E_CLASSNOTAVAILABLE);
    ASSERT_EQ(NestrowRegisterServer(), S_OK);
    ASSERT_EQ(DllUnregisterServer(), S_OK);
    // Unregistering removed the keys and the class; this call enters the class again, since later
    // tests create the control in the same process.
    ASSERT_EQ(NestrowRegisterServer(), S_OK);
}

TEST_F(Control, SavedWorkIsOfferedAgain)
{
    std::string coords = WriteCoordinates();
    {
        // The block ends the first prompter's scope before the second prompter, which has an
        // answer ready, is installed.
        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        NestrowSeams().showSheet = [](CNestrowCtrl& c) { EXPECT_TRUE(c.SaveWork()); };
        EXPECT_TRUE(static_cast<bool>(DispatchCall(ctrl, "Convert", {_variant_t(coords)})));
    }
    char saved[16] = {};
    GetPrivateProfileString("Flags", "Saved", "", saved, sizeof saved, dir.file("Nestrow.ini").c_str());
    EXPECT_STREQ(saved, "true");
    // One pair id on each line, in the order selected: pairs 1 and 2 of MakeProject.
    // ReadSavedSelection reads this same form.
    EXPECT_EQ(suite_testing::readFile(dir.file("PointObsPairs.sav")), "1\r\n2\r\n");

    // Yes: the saved coordinates and selection are used although the host's file is gone.
    CScriptedPrompter prompter{IDYES};
    CPrompterScope scope(prompter);
    size_t sessions = 0;
    NestrowSeams().showSheet = [&](CNestrowCtrl& c) {
        EXPECT_TRUE(c.RestoreFlag());
        sessions = c.Data().sessions.size();
    };
    EXPECT_TRUE(static_cast<bool>(DispatchCall(ctrl, "Convert", {_variant_t(dir.file("gone.txt"))})));
    EXPECT_EQ(sessions, 2u);
    EXPECT_EQ(prompter.Prompts().front().text.str(), "Load saved information?");
}

}  // namespace nestrowctrl_test
