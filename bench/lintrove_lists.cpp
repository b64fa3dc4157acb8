// Filling the five lists of the feature code library editor's main window for a library of 5,000
// items (2,000 feature codes, 1,000 point styles, 1,000 line styles, 500 annotation styles, 500
// control codes), pictures included: what the window does after New, Open or Import. A user takes
// 100 ms as instant.
#include "feature-editor/model/FeatureCodeMgr.h"
#include "feature-editor/symbols/SymbolMgr.h"
#include "feature-editor/ui/Main.h"
#include "platform/mfc/Prompter.h"
#include "road/shell/units/LangText.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Answers each prompt with its default button, so the benchmark does not stop to wait for a user.
class SilentPrompter : public CPrompter {
public:
    int Prompt(const CPrompt& prompt) override { return MessageBoxDefaultButton(prompt.type); }
};

// Fills the library with names that agree with each other: the styles the feature codes refer to
// are Point0 to Point999 and Line0 to Line999, all made in the first loop.
void Populate(TFeatureCodeLibrary& lib)
{
    const char* symbols[] = {"Cross", "Circle", "TREE1", "Square", "Manhole"};
    const char* types[] = {"Continuous", "DASHED", "Fence", "Hedge"};
    for (int i = 0; i < 1000; ++i) {
        auto p = std::make_unique<TPointStyle>(&lib);
        p->Name = "Point" + std::to_string(i);
        p->Symbol = symbols[i % 5];
        // Even point styles get an empty colour, as does every third line style below, so the
        // lists hold items with and without one.
        p->Colour = i % 2 ? "Green" : "";
        p->Size.Parse("2.5 mm");
        p->Dimensions = 1;
        lib.PointStyles.push_back(std::move(p));
        auto l = std::make_unique<TLineStyle>(&lib);
        l->Name = "Line" + std::to_string(i);
        l->LineType = types[i % 4];
        l->Colour = i % 3 ? "Red" : "";
        l->Length.Parse(std::to_string(1 + i % 10) + " m");
        l->Width.Parse("0.5 m");
        lib.LineStyles.push_back(std::move(l));
    }
    for (int i = 0; i < 2000; ++i) {
        auto fc = std::make_unique<TFeatureCode>(&lib);
        fc->Name = "CODE" + std::to_string(i);
        fc->MatchText = "C" + std::to_string(i);
        fc->Description = "Feature code number " + std::to_string(i);
        // Odd codes take a point style and even codes a line style. The modulus keeps the number
        // within the 1,000 styles: code 1001 uses Point1 and code 1002 uses Line2, so a style that
        // is used serves two codes.
        if (i % 2)
            fc->Point.Style = "Point" + std::to_string(i % 1000);
        else {
            fc->Join.Method = jmJoin;
            fc->Join.Style = "Line" + std::to_string(i % 1000);
        }
        // Multiples of four are even, so the 500 codes with a text attribute are all among the
        // joined ones.
        if (i % 4 == 0) {
            auto text = std::make_unique<TTextAttribute>(&fc->Attributes);
            text->Name = "Note";
            fc->Attributes.Items.push_back(std::move(text));
        }
        lib.FeatureCodes.push_back(std::move(fc));
    }
    for (int i = 0; i < 500; ++i) {
        auto a = std::make_unique<TAnnotationStyle>(&lib);
        a->Name = "Text" + std::to_string(i);
        a->PointTexts.Add("Name");
        lib.AnnotationStyles.push_back(std::move(a));
        auto c = std::make_unique<TControlCode>(&lib);
        c->Name = "Control" + std::to_string(i);
        c->MatchText = "K" + std::to_string(i);
        c->Description = "Control code " + std::to_string(i);
        lib.ControlCodes.push_back(std::move(c));
    }
}

void FillFiveLists(benchmark::State& state)
{
    // The prompter comes before the window, so that it is in place for anything asked during
    // construction, and as the earlier local it also outlives the window.
    SilentPrompter prompter;
    CPrompterScope scope(prompter);
    LoadLanguageLibrary("lintrove");
    const std::string home = (std::filesystem::temp_directory_path() / "bench_lintrove_lists").string();
    // Set before the window is built, or its constructor could not see it; the last argument
    // replaces a value already in the environment.
    setenv("CORVANE_HOME", home.c_str(), 1);
    TfrmMain window(nullptr, {""});
    // Goes straight into the window's own library, not through New, Open or Import, so the loop
    // has to make the calls that fill the lists.
    Populate(window.Library());
    for (auto _ : state) {
        for (TLibraryPage page : {TLibraryPage::tabFeatureCodes, TLibraryPage::tabPointStyles, TLibraryPage::tabLineStyles,
                                  TLibraryPage::tabAnnotationStyles, TLibraryPage::tabControlCodes}) {
            // From the second iteration on, the lists are already full, so a pass then also bears
            // the cost of replacing what they hold.
            window.FillList(page);
            window.RefreshItems(page);
        }
    }
    // Read from the lists and not from the library: 2,000 + 1,000 + 1,000 + 500 + 500 gives 5,000,
    // and a larger number would mean that refilling adds to the old items.
    state.counters["items"] = static_cast<double>(window.lstFeatures->Count() + window.lstPointStyles->Count() +
                                                  window.lstLineStyles->Count() + window.lstAnnotationStyles->Count() +
                                                  window.lstControlCodes->Count());
    state.counters["pictures"] = static_cast<double>(window.imlFeaturesLarge->Count() + window.imlPointStylesLarge->Count() +
                                                     window.imlLineStylesLarge->Count());
}
BENCHMARK(FillFiveLists)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
