// The feature code library source text: parsed into a library, which is then written back and
// exported as a data dictionary.
#include "feature-editor/dictionary/SsfExport.h"
#include "feature-editor/model/FeatureCodeMgr.h"
#include "feature-editor/source/Parser.h"
#include "fuzz/FuzzTarget.h"
#include "road/shell/units/LangText.h"

#include <string>

SUITE_FUZZ_TARGET(lintrove_source)
{
    static const bool loaded = LoadLanguageLibrary("lintrove");
    (void)loaded;
    TStringList lines;
    lines.SetText(std::string(reinterpret_cast<const char*>(data), size));
    TFeatureCodeLibrary library;
    library.Clear();
    try {
        ParseLibrarySource(lines, library);
    } catch (const ELibraryError&) {
        return 0;
    } catch (const Exception&) {
        return 0;
    }
    library.Validate = false;
    TStringList out;
    library.WriteSource(out);
    library.Silent = true;
    suite_fuzz::RunFolder folder("lintrove_source");
    try {
        TSsfExport(&library).Execute(folder.Path() + "/out.ddf", true);
    } catch (const Exception&) {
    }
    return 0;
}
