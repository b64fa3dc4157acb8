/*
 * Checks that a dictionary written to disk comes back as a feature code library. The tests write a
 * file with TSsfExport or TSusxddfState, read it with TSsfImport::Import and compare the resulting
 * Library; attributes are flattened to strings first, so a mismatch is readable. Import fills the
 * importer's own Library, and MergeInto is a separate later step that carries it into the user's
 * library. Damaged files, repeated names and out-of-range date formats have tests of their own.
 */
#include "feature-editor/dictionary/SsfExport.h"
#include "feature-editor/dictionary/SsfImport.h"
#include "feature-editor/source/tests/LintroveTest.h"
#include "feature-editor/undo/Undo.h"
#include "platform/mfc/Prompter.h"
#include "testing/TempDir.h"

#include <filesystem>

namespace {

using suite_testing::TempDir;

const std::string kData = SUITE_TEST_DATA;

class SsfImportTest : public LintroveTest {
protected:
    // A dictionary written entry by entry.
    template <class F>
    std::string dictionary(const std::string& name, F&& entries)
    {
        // The steps keep this order: open, enable definitions, add entries, close. The file is
        // closed before its path is returned, so that the tests read a finished file.
        TSusxddfState w;
        const std::string path = dir.file(name);
        EXPECT_TRUE(w.OpenDictionary("Imported title", path));
        w.EnableDefinitions();
        entries(w);
        w.CloseDictionary();
        return path;
    }
    TempDir dir;
};

// Flattens attributes to type:name:comment:field entry, then a '|' and the values of the type. The
// menu in NamesRepeatsAndAttributeKinds gives "Menu:Kind::0|Con_crete,C,1|Stone,S,2,default",
// where the empty comment leaves two colons together. File name and separator attributes add
// nothing of their own, and a numeric Default is not part of the text. The items must not be null.
std::vector<std::string> attributeTexts(const TFeatureCode& fc)
{
    std::vector<std::string> texts;
    for (const auto& a : fc.Attributes.Items) {
        std::string t = a->TypeName() + ":" + a->Name + ":" + a->Comment + ":" + std::to_string(a->FieldEntry);
        if (auto* m = dynamic_cast<const TMenuAttribute*>(a.get()))
            for (const TMenuValue& v : m->Values)
                t += "|" + v.Name + "," + v.Code1 + "," + v.Code2 + (v.IsDefault ? ",default" : "");
        if (auto* n = dynamic_cast<const TNumericAttribute*>(a.get()))
            t += "|" + FloatToStrDot(n->Minimum) + ".." + FloatToStrDot(n->Maximum) + "/" + std::to_string(n->DecimalPlaces);
        if (auto* x = dynamic_cast<const TTextAttribute*>(a.get()))
            t += "|" + std::to_string(x->Length);
        if (auto* d = dynamic_cast<const TDateAttribute*>(a.get()))
            t += "|" + std::to_string(d->AutoGenerate) + std::to_string(d->DateFormat);
        if (auto* tm = dynamic_cast<const TTimeAttribute*>(a.get()))
            t += "|" + std::to_string(tm->AutoGenerate) + std::to_string(tm->TimeFormat);
        texts.push_back(t);
    }
    return texts;
}

// The libraries of the model's tests, exported and read back: every exported feature returns
// with its match text, description and attributes as far as the fields hold them.
TEST_F(SsfImportTest, ExportedLibrariesImportBack)
{
    for (const std::string source : {kData + "/Export.fcl", std::string("../source/tests/data/Town.fcl")}) {
        SCOPED_TRACE(source);
        TFeatureCodeLibrary lib;
        lib.Silent = true;
        ASSERT_TRUE(lib.LoadFromFile(source)) << lib.LastError;
        const std::string path = dir.file("back.ddf");
        TSsfExport exporter(&lib);
        exporter.Execute(path, false);

        CScriptedPrompter prompter;
        CPrompterScope scope(prompter);
        TSsfImport import;
        ASSERT_TRUE(import.Import(path));
        // An import asks about a repeated feature name, as NamesRepeatsAndAttributeKinds shows, so
        // an empty list also means that the exported file holds no repeats.
        EXPECT_TRUE(prompter.Prompts().empty());
        std::vector<std::string> expected, got;
        std::vector<std::string> seen;
        for (int i = 0; i < static_cast<int>(lib.FeatureCodes.size()); ++i) {
            const TFeatureCode& fc = *lib.FeatureCodes[static_cast<size_t>(i)];
            const std::string name = exporter.DictionaryName(i);
            if (name.empty() || SameText(fc.Name, LoadLangString(22231)) || SameText(fc.Name, LoadLangString(22232)))
                continue;
            if (std::find_if(seen.begin(), seen.end(), [&](const std::string& s) { return SameText(s, name); }) != seen.end())
                continue;
            seen.push_back(name);
            // A feature without attributes of its own is compared with those of its attribute
            // source, which can be null. The dictionary is expected to carry them under the
            // feature itself.
            TFeatureCode* withAttributes = fc.Attributes.Count() ? const_cast<TFeatureCode*>(&fc)
                                                                 : const_cast<TFeatureCode&>(fc).GetAttributeSource();
            std::string text = SsfFieldText(name, 21) + "/" + SsfFieldText(fc.Description, 41);
            if (withAttributes)
                for (const std::string& a : attributeTexts(*withAttributes))
                    if (a.rfind("Menu:", 0) != 0 || a.find('|') != std::string::npos)   // menus without values are not written
                        text += " " + a;
            expected.push_back(text);
        }
        for (const auto& fc : import.Library->FeatureCodes) {
            std::string text = fc->MatchText + "/" + fc->Description;
            for (const std::string& a : attributeTexts(*fc))
                text += " " + a;
            got.push_back(text);
        }
        // Order counts too: the features must come back in the order of the library.
        EXPECT_EQ(got, expected);
        // Two empty lists would also be equal, so at least one feature must have been compared.
        EXPECT_FALSE(expected.empty());
    }
}

TEST_F(SsfImportTest, NamesRepeatsAndAttributeKinds)
{
    const std::string path = dictionary("edges.ddf", [](TSusxddfState& w) {
        w.AddFeature("KERB.LINE", "Kerb");
        w.AddTimeAttribute("Seen", "", 1, true, 0);   // options 3
        w.AddTimeAttribute("Left", "", 2, false, 1);  // options 0
        // The 2 is a position counted from 1, so Stone comes back as the default.
        w.AddMenuAttribute("Kind", "", 0, 2);
        w.AddMenuValue("Con|crete", "C", "1");
        w.AddMenuValue("Stone", "S", "2");
        w.AddFeature("OLD TREE", "Tree");
        // The repeat comes after another feature, to show that its date attribute does not end up
        // on OLD TREE, the last feature that was kept.
        w.AddFeature("KERB.LINE", "Again");
        w.AddDateAttribute("When", "", 0, false, 3);
    });
    CScriptedPrompter prompter{IDOK};
    CPrompterScope scope(prompter);
    TSsfImport import;
    ASSERT_TRUE(import.Import(path));
    EXPECT_EQ(import.Warnings, std::vector<std::string>{Msg(22455, {"KERB.LINE"})});
    EXPECT_EQ(prompter.Count(Msg(22455, {"KERB.LINE"})), 1);
    ASSERT_EQ(import.Library->FeatureCodes.size(), 2u);
    const TFeatureCode& kerb = *import.Library->FeatureCodes[0];
    // The dot becomes an underscore in both name and match text, whereas the space of OLD TREE is
    // dropped from the name but kept in the match text.
    EXPECT_EQ(kerb.Name, "KERB_LINE");
    EXPECT_EQ(kerb.MatchText, "KERB_LINE");
    EXPECT_EQ(attributeTexts(kerb), (std::vector<std::string>{"Time:Seen::1|10", "Time:Left::2|01",
                                                              "Menu:Kind::0|Con_crete,C,1|Stone,S,2,default"}));
    const TFeatureCode& tree = *import.Library->FeatureCodes[1];
    EXPECT_EQ(tree.Name, "OLDTREE");
    EXPECT_EQ(tree.MatchText, "OLD TREE");
    // The date attribute of the repeated feature went with it.
    EXPECT_TRUE(tree.Attributes.Items.empty());
    EXPECT_EQ(import.Library->GetDescription(), "Imported title");
}

TEST_F(SsfImportTest, BrokenFilesRaiseAndAFileWithoutEndMergesNothing)
{
    TSsfImport missing;
    EXPECT_THROW(missing.Import(dir.file("none.ddf")), EInOutError);

    const std::string path = dictionary("whole.ddf", [](TSusxddfState& w) {
        w.AddFeature("TREE", "Tree");
        w.AddTextAttribute("Species", "", 0, 20);
    });
    const std::string bytes = suite_testing::readFile(path);
    // The starts of the records: type, length (data + 2), data, back-link.
    std::vector<size_t> starts;
    // A step is length + 4: two bytes of type, two of length, then the data and the back-link,
    // which the length covers. Ten bytes of data give length 12 and a step of 16. The length is
    // stored low byte first, and the casts to unsigned char keep bytes above 127 from turning
    // negative.
    for (size_t at = 0; at + 4 <= bytes.size();) {
        starts.push_back(at);
        const int length = static_cast<unsigned char>(bytes[at + 2]) | static_cast<unsigned char>(bytes[at + 3]) << 8;
        at += static_cast<size_t>(length) + 4;
    }
    // The cuts below index starts[3] and starts[4], so a different record count has to end the
    // test here.
    ASSERT_EQ(starts.size(), 5u);   // header, feature, attribute, its definition, end
    // Cut inside the attribute's definition record, before that record, and before the end.
    const std::string cutDefinition = dir.write("cut1.ddf", bytes.substr(0, starts[3] + 6));
    const std::string noDefinition = dir.write("cut3.ddf", bytes.substr(0, starts[3]));
    const std::string noEnd = dir.write("cut2.ddf", bytes.substr(0, starts[4]));
    const std::string garbage = dir.write("garbage.ddf", "\x34\x00\xff\x7f garbage");
    for (const std::string& p : {cutDefinition, noDefinition, garbage}) {
        TSsfImport import;
        try {
            import.Import(p);
            ADD_FAILURE() << p;
        } catch (const EInOutError& e) {
            EXPECT_EQ(std::string(e.what()), LoadLangString(22452)) << p;
        }
        // The importer outlives the exception, and it must have closed its file by then.
        EXPECT_FALSE(import.RecordFile.IsOpen);
    }
    TSsfImport import;
    // The feature read before the missing end stays in Library. A library with features in it is
    // therefore no proof of a complete read; the result of Import has to be checked before
    // merging.
    EXPECT_FALSE(import.Import(noEnd));
    EXPECT_EQ(import.Library->FeatureCodes.size(), 1u);
}

// The date format is a byte of the library: the stored int16 is taken as it is up to 255, and a
// value past a byte is refused with its attribute's name instead of being cut to its low byte.
TEST_F(SsfImportTest, DateFormatPastAByteIsRefused)
{
    // 255 and 256 are the two sides of the limit. Cut to a low byte, 300 would pass as 44 and -1
    // as 255.
    for (const int format : {0, 2, 255, 256, 300, -1, 32767}) {
        SCOPED_TRACE(format);
        const std::string path = dictionary("date.ddf", [format](TSusxddfState& w) {
            w.AddFeature("FENCE", "Fence");
            w.AddDateAttribute("Built", "", 0, true, format);
        });
        TSsfImport import;
        if (format >= 0 && format <= 255) {
            ASSERT_TRUE(import.Import(path));
            ASSERT_EQ(import.Library->FeatureCodes.size(), 1u);
            // The 1 after the bar is the AutoGenerate flag and the format follows directly, so 255
            // gives "Date:Built::0|1255".
            EXPECT_EQ(attributeTexts(*import.Library->FeatureCodes[0]),
                      std::vector<std::string>{"Date:Built::0|1" + std::to_string(format)});
            continue;
        }
        try {
            import.Import(path);
            ADD_FAILURE() << "imported";
        } catch (const EInOutError& e) {
            EXPECT_EQ(std::string(e.what()), Msg(22453, {"Built", std::to_string(format)}));
        }
        EXPECT_FALSE(import.RecordFile.IsOpen);
    }
}

TEST_F(SsfImportTest, MergeKeepsExistingCodesAndOneUndoTakesItBack)
{
    TFeatureCodeLibrary lib;
    lib.FileName = "/surveys/Town.fcl";
    lib.SetDescription("Town");
    for (const auto& [name, match] : {std::pair{"TREE", "TR"}, {"HEDGE", "HG"}, {"HEDGE2", "XX"}}) {
        lib.FeatureCodes.push_back(std::make_unique<TFeatureCode>(&lib));
        lib.FeatureCodes.back()->Name = name;
        lib.FeatureCodes.back()->MatchText = match;
        lib.FeatureCodes.back()->Description = "mine";
    }
    // The two features meet different cases: TR is the match text of TREE, while HEDGE is a name
    // already in use but nobody's match text.
    const std::string path = dictionary("merge.ddf", [](TSusxddfState& w) {
        w.AddFeature("TR", "Theirs");
        w.AddTextAttribute("Species", "Kind", 0, 20);
        w.AddFeature("HEDGE", "Hedge");
    });
    TSsfImport import;
    ASSERT_TRUE(import.Import(path));
    TUndo undo;
    // The undo step is added before the merge, while lib still holds the state that has to come
    // back.
    undo.Add(std::make_unique<TUndoSsfImport>(&lib));
    import.MergeInto(lib);

    std::vector<std::string> codes;
    for (const auto& fc : lib.FeatureCodes)
        codes.push_back(fc->Name + "/" + fc->MatchText + "/" + fc->Description + "/" +
                        std::to_string(fc->Attributes.Count()));
    // TREE keeps its name and description and gains the one imported attribute. No existing match
    // text is HEDGE, so that feature is added; the names HEDGE and HEDGE2 are taken, which makes
    // it HEDGE3.
    EXPECT_EQ(codes, (std::vector<std::string>{"TREE/TR/mine/1", "HEDGE/HG/mine/0", "HEDGE2/XX/mine/0",
                                               "HEDGE3/HEDGE/Hedge/0"}));
    // The added feature must point to the target library and not to the importer's, where it was
    // read.
    EXPECT_EQ(lib.FeatureCodes[3]->Library, &lib);
    EXPECT_EQ(lib.GetDescription(), "Imported title");   // it was only the file's name

    undo.UndoLast();
    codes.clear();
    for (const auto& fc : lib.FeatureCodes)
        codes.push_back(fc->Name + "/" + std::to_string(fc->Attributes.Count()));
    EXPECT_EQ(codes, (std::vector<std::string>{"TREE/0", "HEDGE/0", "HEDGE2/0"}));
    EXPECT_EQ(undo.Count(), 0);
}

} // namespace
