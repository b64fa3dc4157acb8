// The data dictionary record file: its framing walked and each record read with its reader;
// then the same file imported as feature codes and merged into an empty library.
#include "feature-editor/dictionary/SsfImport.h"
#include "feature-editor/dictionary/sussf.h"
#include "fuzz/FuzzTarget.h"
#include "platform/mfc/Prompter.h"
#include "road/shell/units/LangText.h"

#include <string>

SUITE_FUZZ_TARGET(lintrove_dictionary)
{
    static const bool loaded = LoadLanguageLibrary("lintrove");
    (void)loaded;
    suite_fuzz::RunFolder folder("lintrove_dictionary");
    const std::string path = folder.Write("input.ddf", std::string(reinterpret_cast<const char*>(data), size));
    TSsfRecordFile file;
    if (!file.OpenRead(path))
        return 0;
    try {
        do {
            switch (file.ReadRecordType()) {
            case 51: file.ReadHeaderRecord(); break;
            case 52: file.ReadEntryRecord(); break;
            case 54: file.ReadAttributeDef(); break;
            case 255: file.ReadType255Record(); break;
            default: break;
            }
        } while (file.NextRecord());
    } catch (const Exception&) {
    }
    file.Close();
    // Repeated feature names are reported in a message box, answered here.
    CScriptedPrompter prompter;
    CPrompterScope scope(prompter);
    TSsfImport import;
    try {
        if (import.Import(path)) {
            TFeatureCodeLibrary target;
            import.MergeInto(target);
        }
    } catch (const Exception&) {
        // A record cut short or a value out of range is reported to the user; nothing is merged.
    }
    if (import.RecordFile.IsOpen) __builtin_trap();
    return 0;
}
