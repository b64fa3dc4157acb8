// The converter classes in the test's own process: their identifiers, dispatch members and
// texts, what each class converts, the open and save dialogs of a conversion, the host's FILE=
// argument, and self-registration.
#include "importer/com/TessalyCom.h"
#include "importer/driver/Conversion.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/readers/tests/GsiTestLines.h"
#include "platform/com/Bstr.h"
#include "platform/com/ClassFactory.h"
#include "platform/mfc/Chooser.h"
#include "platform/mfc/Wnd.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/mfc/Prompter.h"
#include "platform/win/Registry.h"
#include "testing/TempDir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace converter_classes_test {

using namespace tessaly;
namespace fs = std::filesystem;

// One setup in Nikon raw form: point 1 at 7000.000, 5000.000, 12.000, an instrument height of
// 1.500 and a single F1 shot to point 2 over 100.000. The filter test looks for that shot in the
// written file, so changing the point names or the distance here changes the text it must search
// for.
const char* const kNikonJob = "CO,Nikon RAW DATA FORMAT V2.00\r\nCO,SITE\r\nCO,Dist Units: Metres\r\n"
                              "CO,Angle Units: DDDMMSS\r\nUP,1,,7000.000,5000.000,12.000,STN\r\n"
                              "ST,1,,2,,1.500,0.0000,0.0000\r\nF1,2,1.600,100.000,0.0000,90.0000,10:00\r\n";
// The smallest SDMS job these tests convert. The PN and XC lines matter: a job without a point is
// refused, as AFailedConversionLeavesTheTargetAsItWas shows.
const char* const kSDMSJob = "NM:SITE\r\nAC\r\nPN:1\r\nXC:10\r\n";

// Builds the same setup as kNikonJob as two GSI lines, station first and shot second. Lengths are
// whole thousandths, so 7000000 is 7000.000 and 1500 is 1.500; the vertical angle 9000000 is 90
// degrees in hundred-thousandths.
std::string GsiJob()
{
    using gsi_test::Line;
    using gsi_test::W;
    return Line("1", {W(84, '0', "5000000"), W(85, '0', "7000000"), W(86, '0', "12000"), W(88, '0', "1500")}) +
           Line("2", {W(21, '3', "0"), W(22, '3', "9000000"), W(31, '0', "100000"), W(87, '0', "1600")});
}

// A chooser that answers file choices in order with a path and a filter number, and records them.
class FileChooser : public CDefaultChooser {
public:
    // One scripted reply. The filter number counts from 1, as in the Windows file dialogs, so the
    // default picks the first entry of the list.
    struct Answer {
        std::string path; // empty: cancelled
        int filterIndex = 1;
    };
    // Replies are matched to requests by position: the nth request since asked was last cleared
    // gets answers[n - 1]. A test that sets new answers must therefore clear asked as well, or the
    // count runs on from the earlier dialogs.
    std::vector<Answer> answers;
    std::vector<CFileChoice> asked;
    bool ChooseFile(CFileChoice& choice) override
    {
        // Recorded before the reply is filled in, so asked holds what the library proposed rather
        // than what was chosen, and cancelled requests are counted too.
        asked.push_back(choice);
        // The size test comes first because it guards the index. A request beyond the script is
        // answered as a cancel, so an unexpected dialog shows up as a failed conversion and an
        // extra entry in asked.
        if (asked.size() > answers.size() || answers[asked.size() - 1].path.empty()) return false;
        const Answer& a = answers[asked.size() - 1];
        choice.chosen = {CString(a.path.c_str())};
        choice.filterIndex = a.filterIndex;
        return true;
    }
};

// Creates a converter the way a COM client does, through the class object and its factory. If
// either step fails the expectation is reported and an empty pointer comes back, which some
// callers assert on before using it.
IDispatchPtr Create(REFCLSID clsid)
{
    IClassFactory* factory = nullptr;
    EXPECT_EQ(ConverterClassObject(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    IDispatch* object = nullptr;
    if (factory) {
        EXPECT_EQ(factory->CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&object)), S_OK);
        factory->Release();
    }
    // False means no AddRef: the pointer takes over the reference CreateInstance returned. With
    // true the object would keep one reference too many, and the live object count would not fall
    // back.
    return IDispatchPtr(object, false);
}

std::string Str(const _variant_t& v) { return static_cast<std::string>(static_cast<_bstr_t>(v)); }
// VARIANT_TRUE is -1, hence the comparison with 0 rather than 1. A result of another variant type
// counts as false.
bool Value(const _variant_t& v) { return v.vt == VT_BOOL && v.boolVal != 0; }

std::vector<std::string> noArguments() { return {}; }
// The file the host's FILE= argument names (in the test's folder).
std::string overrideFile;
// The trailing -x shows that further arguments do not disturb a FILE= in first place.
std::vector<std::string> fileUpper() { return {"FILE=" + overrideFile, "-x"}; }
std::vector<std::string> fileLower() { return {"file=" + overrideFile}; }
std::vector<std::string> fileSecond() { return {"-x", "FILE=" + overrideFile}; }

// Gives each test fresh conversion state, an empty folder and scripted replies for message boxes
// and file dialogs, so nothing waits for a user. HostArguments, Conversion() and the registry are
// shared by the whole process, so what a test changes there has to be put back.
class ConverterClassTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Without this the test runner's own command line would be read as the host's arguments.
        HostArguments = &noArguments;
        Conversion() = ConversionState();
    }
    void TearDown() override
    {
        HostArguments = &ProcessArguments;
        Conversion() = ConversionState();
        ResetFiles();
        // The save dialog test writes the recent file list and the home path under this key; left
        // behind, they would change the folder proposed to later tests.
        RegDeleteTree(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold");
    }
    suite_testing::TempDir dir;
    // Each scope is declared after the object it refers to. Members are destroyed in reverse
    // order, so a scope ends while its prompter or chooser still exists; keep that order when
    // adding members.
    CScriptedPrompter prompter;
    CPrompterScope prompterScope{prompter};
    FileChooser chooser;
    CChooserScope chooserScope{chooser};
};

TEST_F(ConverterClassTest, IdentifiersExportsAndDispatchMembers)
{
    // Starts as a different identifier, so that the comparison below proves the buffer was
    // written.
    GUID buffer = kTessalyLibraryId;
    EXPECT_EQ(ConverterGUIDItem(1, &buffer), -1);
    EXPECT_EQ(GuidToString(buffer), "{E2EA51AB-4A37-11D5-8E6A-00105A746F61}");
    for (int index : {0, 2, 3, -1}) {
        GUID untouched = kTessalyLibraryId;
        EXPECT_EQ(ConverterGUIDItem(index, &untouched), 0) << index;
        EXPECT_EQ(untouched, kTessalyLibraryId) << index;
    }
    EXPECT_EQ(ConverterGUID(), kConvertToSDRClass);
    void* none = nullptr;
    // The library's identifier is a valid GUID but names no class, so it must be turned away like
    // an unknown one.
    EXPECT_EQ(ConverterClassObject(kTessalyLibraryId, IID_IClassFactory, &none), CLASS_E_CLASSNOTAVAILABLE);

    struct Case {
        CLSID clsid;
        const char* shortDesc;
        const char* longDesc;
    } cases[] = {
        {kConvertToSDRClass, "Other makers' data collector files",
         "Imports Leica GSI, SDMS, Nikon, Topcon, Brisvane, Zeiss Rec 500 and M5, and Autodesk FBK field files"},
        {kZeissREC500ConvertToSDRClass, "Zeiss Rec 500 files", "Imports Zeiss Rec 500 files"},
        {kKestrumConvertToSDRClass, "Corvane Cadris series / Brisvane files",
         "Imports Corvane Cadris series / Brisvane files"},
        {kZeissM5ConvertToSDRClass, "Corvane Arvik/Bellun/Cadris Quenby M5 files (*.dat)",
         "Imports Corvane Arvik/Bellun/Cadris Quenby M5 files"},
    };
    // Compared with the count after the loop instead of with 0, so the check holds whatever else
    // may be alive. Each object is released at the end of its pass, when its pointer goes out of
    // scope.
    const long before = TConverterObject::LiveObjects();
    for (const Case& c : cases) {
        IDispatchPtr object = Create(c.clsid);
        ASSERT_TRUE(object);
        EXPECT_EQ(Str(DispatchCall(object, "GetShortDesc")), c.shortDesc);
        EXPECT_EQ(Str(DispatchCall(object, "GetLongDesc")), c.longDesc);
        EXPECT_EQ(Str(DispatchCall(object, "GetSrcFileName")), "") << "a new object has no source";
        EXPECT_EQ(ConverterCanUnloadNow(), S_FALSE) << "an object lives";
        // The dispatch identifiers are the type library's.
        const std::pair<const char*, DISPID> ids[] = {{"GetSrcFileName", 1}, {"ConvertFile", 2}, {"Convert", 3},
                                                      {"GetShortDesc", 4}, {"GetLongDesc", 5},
                                                      {"SetParentWindow", 6}};
        for (const auto& [name, id] : ids) {
            // None of the expected identifiers is 0, so a lookup that leaves the variable alone
            // cannot pass.
            DISPID got = 0;
            EXPECT_EQ(DispatchGetID(object, name, &got), S_OK) << name;
            EXPECT_EQ(got, id) << name;
        }
        // The class's own interface answers too.
        IUnknown* own = nullptr;
        // QueryInterface hands out a reference of its own; unless it is released, the live count
        // at the end would be too high.
        EXPECT_EQ(object->QueryInterface(FindConverterClass(c.clsid)->iid, reinterpret_cast<void**>(&own)), S_OK);
        if (own) own->Release();
        DispatchCall(object, "SetParentWindow", {_variant_t(0x1234L)});
        EXPECT_EQ(Conversion().ParentWindow, 0x1234u);
    }
    // SetParentWindow also reaches the application object, which TearDown does not reset by name.
    // The made-up 0x1234 must not stay behind as the owner of forms shown later.
    Application()->Handle = 0;
    EXPECT_EQ(TConverterObject::LiveObjects(), before);
}

// The host passes its main window's handle as it is: the whole handle reaches the library's
// application object, which the front end shows the library's forms over; 0 takes the owner away.
TEST_F(ConverterClassTest, TheHostsWindowOwnsTheFormsWithItsWholeHandle)
{
    CWnd host;
    ASSERT_TRUE(host.Create(nullptr, "Desktop", WS_OVERLAPPEDWINDOW, CRect(0, 0, 400, 300), nullptr, 0));
    const auto handle = reinterpret_cast<std::intptr_t>(host.GetSafeHwnd());
    IDispatchPtr object = Create(kConvertToSDRClass);
    ASSERT_TRUE(object);
    // The variant carries the handle as a long, which on 64-bit Linux is as wide as a pointer.
    // Narrowing it to 32 bits anywhere on the way would make the FromHandle lookup below miss the
    // window.
    DispatchCall(object, "SetParentWindow", {_variant_t(static_cast<long>(handle))});
    EXPECT_EQ(Application()->Handle, static_cast<std::uintptr_t>(handle));
    EXPECT_EQ(CWnd::FromHandle(reinterpret_cast<HWND>(Application()->Handle)), &host);
    // Taken away before the window is destroyed, so the application object does not keep the
    // handle of a window that has gone.
    DispatchCall(object, "SetParentWindow", {_variant_t(0L)});
    EXPECT_EQ(Application()->Handle, 0u);
    host.DestroyWindow();
}

// Runs two files through all the classes: one that none of them converts, and one that the general
// class alone accepts. The loop follows ConverterClasses(), so a class added there is tested as
// well.
TEST_F(ConverterClassTest, EachClassConvertsOnlyItsFormats)
{
    const std::string tds = dir.write("job.tds", "PT,NM\r\nSOMETHING\r\n");
    const std::string sdms = dir.write("coords.sdm", kSDMSJob);
    const std::string out = dir.file("out.dc");
    for (const ConverterClassInfo& info : ConverterClasses()) {
        SCOPED_TRACE(info.coclass);
        IDispatchPtr object = Create(info.clsid);
        // TDS raw data: no class converts it, and each says so.
        const size_t prompts = prompter.Prompts().size();
        EXPECT_FALSE(Value(DispatchCall(object, "ConvertFile", {_variant_t(tds.c_str()), _variant_t(out.c_str())})));
        EXPECT_EQ(Str(DispatchCall(object, "GetSrcFileName")), tds);
        EXPECT_FALSE(fs::exists(out));
        ASSERT_EQ(prompter.Prompts().size(), prompts + 1);
        // The advice after the colon belongs to TDS files; the SDMS refusal below ends after the
        // detected format.
        EXPECT_EQ(prompter.LastText(), "The file's format is not one this import reads (detected: TDS raw data file): "
                                       "Import reads it as \"TDS Raw Data (RW5)\".");
        // SDMS: only the class for every maker's files.
        const bool all = info.clsid == kConvertToSDRClass;
        EXPECT_EQ(Value(DispatchCall(object, "ConvertFile", {_variant_t(sdms.c_str()), _variant_t(out.c_str())})), all);
        EXPECT_EQ(fs::exists(out), all);
        // Clears the output for the next class, whose checks expect no file. Removing a file that
        // does not exist is no error here.
        fs::remove(out);
        if (!all) EXPECT_EQ(prompter.LastText(), "The file's format is not one this import reads (detected: SDMS file).");
    }
    // Source and destination were both given, so no file dialog may have been opened.
    EXPECT_TRUE(chooser.asked.empty());
}

// The second result of ConversionFilterList ties list positions to format numbers. For the general
// class entry 4 is format 3, but entry 8 is format 8, because 7 is not offered; a filter number
// therefore cannot be turned into a format by subtracting 1.
TEST_F(ConverterClassTest, FilterListsOfTheClasses)
{
    struct Case {
        CLSID clsid;
        std::vector<int> formats;
        const char* first;
    } cases[] = {
        {kConvertToSDRClass, {0, 1, 2, 3, 4, 5, 6, 8, 9}, "Alle Dateien (*.*)|*.*"},
        {kZeissREC500ConvertToSDRClass, {6}, "Zeiss Rec 500 Formatdateien (*.*)|*.*"},
        {kKestrumConvertToSDRClass, {4}, "Corvane Serie Cadris Formatdateien (*.*)|*.*"},
        {kZeissM5ConvertToSDRClass, {9}, "Corvane Arvik/Bellun/Cadris Quenby M5-Formatdateien (*.*)|*.*"},
    };
    for (const Case& c : cases) {
        const ConverterClassInfo& info = *FindConverterClass(c.clsid);
        std::vector<int> formats;
        const std::string list = ConversionFilterList(info.include, info.exclude, &formats);
        EXPECT_EQ(formats, c.formats) << info.coclass;
        // Searching backwards from position 0 can match only at the start, so this tests for a
        // prefix.
        EXPECT_EQ(list.rfind(c.first, 0), 0u) << list;
    }
    // An include set of 0 is empty and stands for every format, from which the exclusions are then
    // taken. Six entries remain, and the all-files entry stays first.
    EXPECT_EQ(ConversionFilterList(0, MakeFormatSet({4, 6, 7, 9})),
              "Alle Dateien (*.*)|*.*|SDMS Formatdateien (*.*)|*.*|Topcon FC-5 & GTS-700 Formatdateien (*.*)|*.*|"
              "Nikon AP-700 Formatdateien (*.*)|*.*|Leica GSI-8/GSI-16 Formatdateien (*.*)|*.*|"
              "Autodesk FBK Feldbuch-Formatdateien (*.fbk)|*.fbk");
}

// A reader's settings form left without OK is the user's cancel, as a cancelled open dialog is:
// nothing converted and no source named, so that the host reports the import as cancelled; a
// file the reader cannot convert names its source, and the host reports a failure.
TEST_F(ConverterClassTest, ACancelledSettingsFormNamesNoSource)
{
    const std::string rec = dir.write("site.rec", "   0001                 508 0863    X       77.688 Y       -91.484 Z   156.261\r\n");
    const std::string out = dir.file("site.dc");
    IDispatchPtr object = Create(kZeissREC500ConvertToSDRClass);
    TScriptedFormFrontEnd forms;
    TFormFrontEndScope scope(forms);
    // Queues what the user does in the next form: the step runs when the reader shows its
    // settings, finds the button by its component name and clicks it. The ASSERT leaves only this
    // lambda, not the test.
    forms.Add([](TCustomForm& form) {
        auto* cancel = dynamic_cast<TButton*>(form.FindComponent("CancelBtn"));
        ASSERT_NE(cancel, nullptr);
        ClickAndCheck(form, *cancel);
    });
    EXPECT_FALSE(Value(DispatchCall(object, "ConvertFile", {_variant_t(rec.c_str()), _variant_t(out.c_str())})));
    // Convert and ConvertFile return the same false for a cancel and for a failure; the source
    // name is what tells the host which it was.
    EXPECT_EQ(Str(DispatchCall(object, "GetSrcFileName")), "") << "cancelled, not failed: " << prompter.LastText();
    EXPECT_EQ(forms.ModalRuns(), 1);

    // Garbage forced on the class: its form confirmed, the file refused and named.
    const std::string junk = dir.write("junk.rec", "   0001 nothing of a Zeiss file, and no field of one\r\n");
    // The second conversion shows the form again and needs a step of its own. OK lets the reader
    // go on to the file, so the refusal comes from its content.
    forms.Add([](TCustomForm& form) {
        auto* ok = dynamic_cast<TButton*>(form.FindComponent("OKBtn"));
        ASSERT_NE(ok, nullptr);
        ClickAndCheck(form, *ok);
    });
    EXPECT_FALSE(Value(DispatchCall(object, "ConvertFile", {_variant_t(junk.c_str()), _variant_t(out.c_str())})));
    EXPECT_EQ(Str(DispatchCall(object, "GetSrcFileName")), junk);
}

TEST_F(ConverterClassTest, TheOpenDialogsFilterDecidesTheFormat)
{
    // Nikon raw data under a name that detection takes for an FBK field book.
    const std::string nikon = dir.write("site.fbk", kNikonJob);
    const std::string out = dir.file("site.dc");
    IDispatchPtr object = Create(kConvertToSDRClass);

    // Cancelled: nothing converted, no source.
    chooser.answers = {{"", 1}};
    EXPECT_FALSE(Value(DispatchCall(object, "Convert", {_variant_t(out.c_str())})));
    EXPECT_EQ(Str(DispatchCall(object, "GetSrcFileName")), "");
    ASSERT_EQ(chooser.asked.size(), 1u);
    // Refers into the asked vector, so it may be used only until asked is cleared below.
    const CFileChoice& open = chooser.asked[0];
    EXPECT_TRUE(open.open);
    EXPECT_EQ(std::string(open.title.GetString()), "Datei ausw\u00E4hlen");
    EXPECT_EQ(open.filterIndex, 1);
    EXPECT_TRUE(open.flags & OFN_FILEMUSTEXIST);
    EXPECT_TRUE(open.flags & OFN_HIDEREADONLY);

    // The fourth entry, Nikon, converts the file as Nikon raw data whatever its name says.
    chooser.asked.clear();
    chooser.answers = {{nikon, 4}};
    EXPECT_TRUE(Value(DispatchCall(object, "Convert", {_variant_t(out.c_str())}))) << prompter.LastText();
    EXPECT_EQ(Str(DispatchCall(object, "GetSrcFileName")), nikon);
    // The record has fixed columns: 09F1, then the points 1 and 2 right-aligned in 16 columns
    // each, then the distance. The end of the text is thus point 2 followed directly by 100.000,
    // not a value of 2100.
    EXPECT_NE(suite_testing::readFile(out).find("09F1               1               2100.000"), std::string::npos) << suite_testing::readFile(out);

    // The first, all files, detects the format: an FBK field book by its name, which it is not.
    fs::remove(out);
    chooser.asked.clear();
    chooser.answers = {{nikon, 1}};
    EXPECT_FALSE(Value(DispatchCall(object, "Convert", {_variant_t(out.c_str())})));
    EXPECT_EQ(Str(DispatchCall(object, "GetSrcFileName")), nikon);
    EXPECT_FALSE(fs::exists(out));

    // ConvertFile with an empty source asks as Convert does.
    chooser.asked.clear();
    chooser.answers = {{"", 1}};
    EXPECT_FALSE(Value(DispatchCall(object, "ConvertFile", {_variant_t(""), _variant_t(out.c_str())})));
    EXPECT_EQ(chooser.asked.size(), 1u);
}

// Gives Convert an empty destination, so an open dialog is followed by a save dialog, and checks
// what the second one proposes: first with a recent project in the registry, then with the home
// path alone.
TEST_F(ConverterClassTest, TheSaveDialogProposesTheSourceNameInTheCheckinFolder)
{
    const std::string project = dir.file("Projects/Site");
    fs::create_directories(project + "/Checkin");
    win::RegKey recent;
    ASSERT_EQ(recent.create(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.6\\Corvane Fenwold\\Recent File List"),
              ERROR_SUCCESS);
    ASSERT_EQ(recent.writeString("File1", project), ERROR_SUCCESS);
    recent.close();
    // Two dots on purpose: the proposed name is cut at the first one, giving survey.dc and not
    // survey.2024.dc.
    const std::string source = dir.write("survey.2024.raw", kSDMSJob);
    const std::string chosen = dir.file("chosen.dc");
    IDispatchPtr object = Create(kConvertToSDRClass);

    // The open dialog's reply comes first, then the save dialog's. Filter 2 takes the file as
    // SDMS, so its .raw name does not have to be detected.
    chooser.answers = {{source, 2}, {chosen, 1}};
    EXPECT_TRUE(Value(DispatchCall(object, "Convert", {_variant_t("")}))) << prompter.LastText();
    ASSERT_EQ(chooser.asked.size(), 2u);
    const CFileChoice& save = chooser.asked[1];
    EXPECT_FALSE(save.open);
    EXPECT_EQ(std::string(save.fileName.GetString()), "survey.dc");
    EXPECT_EQ(std::string(save.filter.GetString()), "DC-Dateien (*.dc)|*.dc");
    EXPECT_EQ(std::string(save.defaultExt.GetString()), "dc");
    EXPECT_EQ(std::string(save.title.GetString()), "SDR33-Datei zu speichern");
    EXPECT_EQ(std::string(save.initialFolder.GetString()), project + "/Checkin");
    EXPECT_TRUE(save.flags & OFN_OVERWRITEPROMPT);
    EXPECT_TRUE(fs::exists(chosen));

    // Without a recent project the home path is proposed as it stands; a cancelled save dialog
    // writes nothing and converts nothing.
    RegDeleteTree(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold");
    win::RegKey paths;
    ASSERT_EQ(paths.create(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Fenwold\\1.6\\Paths"), ERROR_SUCCESS);
    ASSERT_EQ(paths.writeString("Project Home Path", dir.file("Projects")), ERROR_SUCCESS);
    paths.close();
    fs::remove(chosen);
    chooser.asked.clear();
    chooser.answers = {{source, 2}, {"", 1}};
    EXPECT_FALSE(Value(DispatchCall(object, "Convert", {_variant_t("")})));
    ASSERT_EQ(chooser.asked.size(), 2u);
    // The home path is used without a Checkin folder appended, unlike a recent project.
    EXPECT_EQ(std::string(chooser.asked[1].initialFolder.GetString()), dir.file("Projects"));
    EXPECT_FALSE(fs::exists(chosen));
    // A cancelled save dialog leaves the source named, whereas a cancelled open dialog leaves it
    // empty.
    EXPECT_EQ(Str(DispatchCall(object, "GetSrcFileName")), source);
}

TEST_F(ConverterClassTest, TheHostsFileArgumentOverridesTheDestination)
{
    const std::string gsi = dir.write("site.gsi", GsiJob());
    const std::string dest = dir.file("dest.dc");
    IDispatchPtr object = Create(kConvertToSDRClass);
    overrideFile = dir.file("override.dc");
    for (auto* arguments : {&fileUpper, &fileLower}) {
        HostArguments = arguments;
        EXPECT_TRUE(Value(DispatchCall(object, "ConvertFile", {_variant_t(gsi.c_str()), _variant_t(dest.c_str())})))
            << prompter.LastText();
        EXPECT_TRUE(fs::exists(overrideFile));
        EXPECT_FALSE(fs::exists(dest));
        // Removed after each pass, so the lower-case pass has to write it anew and the last check
        // can expect it to be absent.
        fs::remove(overrideFile);
    }
    // An argument that is not the first does nothing: DestFile is written.
    HostArguments = &fileSecond;
    EXPECT_TRUE(Value(DispatchCall(object, "ConvertFile", {_variant_t(gsi.c_str()), _variant_t(dest.c_str())})));
    EXPECT_TRUE(fs::exists(dest));
    EXPECT_FALSE(fs::exists(overrideFile));
    EXPECT_TRUE(chooser.asked.empty());
}

TEST_F(ConverterClassTest, AFailedConversionLeavesTheTargetAsItWas)
{
    // Existing content that a failed conversion must keep byte for byte; checking merely that the
    // file exists would not show a truncated or half-written target.
    const std::string dest = dir.write("dest.dc", "the earlier job\r\n");
    IDispatchPtr object = Create(kConvertToSDRClass);
    // An SDMS file without a point, and a field book without a record.
    for (const auto& [name, bytes] : std::vector<std::pair<const char*, const char*>>{
             {"nopoints.sdm", "NM:SITE\r\nDT:12-Mar-24 09:30\r\n"}, {"broken.fbk", "nothing of a field book\r\n"}}) {
        const std::string source = dir.write(name, bytes);
        EXPECT_FALSE(Value(DispatchCall(object, "ConvertFile", {_variant_t(source.c_str()), _variant_t(dest.c_str())})))
            << name;
        EXPECT_EQ(Str(DispatchCall(object, "GetSrcFileName")), source);
        EXPECT_EQ(suite_testing::readFile(dest), "the earlier job\r\n") << name;
        // The two entries are dest.dc and the current source. The source is deleted at the end of
        // each pass to keep the count at two, so a third entry would be a leftover of the
        // conversion.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2) << "no temporary left";
        fs::remove(source);
    }
    EXPECT_FALSE(prompter.Prompts().empty()) << "the reader said why";
}

TEST_F(ConverterClassTest, AnErrorInsideAMethodIsItsFailureWithTheMessage)
{
    const std::string gsi = dir.write("site.gsi", GsiJob());
    IDispatchPtr object = Create(kConvertToSDRClass);
    // Throws from inside ConvertFile, where the arguments are read. A C++ exception must not cross
    // the COM boundary, so it has to come back as a failed HRESULT whose description carries the
    // text.
    HostArguments = []() -> std::vector<std::string> { throw std::runtime_error("the host's arguments are unreadable"); };
    try {
        DispatchCall(object, "ConvertFile", {_variant_t(gsi.c_str()), _variant_t(dir.file("out.dc").c_str())});
        // Reached only if the call returned normally; without it, a swallowed error would let the
        // test pass.
        ADD_FAILURE() << "the call succeeded";
    } catch (const _com_error& e) {
        EXPECT_TRUE(FAILED(e.Error()));
        EXPECT_EQ(static_cast<std::string>(e.Description()), "the host's arguments are unreadable");
    }
    // The form went all the same, and the object still converts.
    EXPECT_EQ(Conversion().MainForm, nullptr);
    // The source stays named after the exception, so the host sees a failure and not a cancel.
    EXPECT_EQ(Str(DispatchCall(object, "GetSrcFileName")), gsi);
    HostArguments = &noArguments;
    EXPECT_TRUE(Value(DispatchCall(object, "ConvertFile", {_variant_t(gsi.c_str()), _variant_t(dir.file("out.dc").c_str())})));
}

TEST_F(ConverterClassTest, SelfRegistrationWritesTheClassesAndTheTypeLibrary)
{
    // The path is written to the registry and read back as text; no library is loaded from it, so
    // it need not exist.
    ASSERT_EQ(RegisterConverterServer("/opt/corvane/libtessaly.so"), S_OK);
    for (const ConverterClassInfo& info : ConverterClasses()) {
        const std::string clsid = GuidToString(info.clsid);
        win::RegKey key;
        std::string value;
        ASSERT_EQ(key.open(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\InprocServer32"), ERROR_SUCCESS) << info.coclass;
        EXPECT_EQ(key.readString("", value), ERROR_SUCCESS);
        EXPECT_EQ(value, "/opt/corvane/libtessaly.so");
        // An in-process server without a ThreadingModel value is created in the process's main
        // single-threaded apartment, so adding the value would change the thread its objects run
        // on.
        EXPECT_NE(key.readString("ThreadingModel", value), ERROR_SUCCESS) << "no threading model";
        // The same key object is opened again on another subkey, so it is closed first.
        key.close();
        ASSERT_EQ(key.open(HKEY_CLASSES_ROOT, "CLSID\\" + clsid + "\\TypeLib"), ERROR_SUCCESS);
        key.readString("", value);
        EXPECT_EQ(value, "{E2EA51A8-4A37-11D5-8E6A-00105A746F61}");
        key.close();
        CLSID found{};
        // Resolves the name through the registry, which proves that the ProgID leads back to the
        // same class identifier.
        EXPECT_EQ(CLSIDFromProgID(ConverterProgId(info).c_str(), &found), S_OK) << ConverterProgId(info);
        EXPECT_EQ(found, info.clsid);
    }
    EXPECT_EQ(ConverterProgId(ConverterClasses()[0]), "Tessaly.ConvertToSDR_v40");
    win::RegKey lib;
    std::string help;
    ASSERT_EQ(lib.open(HKEY_CLASSES_ROOT, "TypeLib\\{E2EA51A8-4A37-11D5-8E6A-00105A746F61}\\4.0"), ERROR_SUCCESS);
    lib.readString("", help);
    EXPECT_EQ(help, "Tessaly Library");
    lib.close();

    // Also the cleanup: TearDown does not touch HKEY_CLASSES_ROOT, so classes left here would stay
    // registered for later tests.
    ASSERT_EQ(UnregisterConverterServer(), S_OK);
    for (const ConverterClassInfo& info : ConverterClasses()) {
        win::RegKey key;
        EXPECT_NE(key.open(HKEY_CLASSES_ROOT, "CLSID\\" + GuidToString(info.clsid)), ERROR_SUCCESS);
        EXPECT_NE(key.open(HKEY_CLASSES_ROOT, ConverterProgId(info)), ERROR_SUCCESS);
    }
    EXPECT_EQ(UnregisterConverterServer(), S_OK) << "nothing left to remove is no failure";
}

} // namespace converter_classes_test
