// The field file importer's format detection and readers (SDMS, Topcon, Zeiss REC500 and M5,
// Brisvane, GSI-16, Nikon, FBK) over arbitrary bytes, every settings and set-up form answered with
// OK as it stands. A data collector file is handed on only whole (it begins with its header
// record); otherwise none is left.
#include "fuzz/FuzzTarget.h"

#include "importer/driver/FormatDetect.h"
#include "importer/driver/TessalyFiles.h"
#include "importer/readers/FBKCnv.h"
#include "importer/readers/KestrumRead.h"
#include "importer/readers/Leica16.h"
#include "importer/readers/NikonCnv.h"
#include "importer/readers/SDMSread.h"
#include "importer/readers/TopconRead.h"
#include "importer/readers/ZeissRead.h"
#include "platform/mfc/Prompter.h"
#include "platform/vcl/Forms.h"
#include "platform/vcl/Graphics.h"
#include "platform/vcl/StdCtrls.h"
#include "platform/win/Registry.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Presses the form's button named OKBtn, as a surveyor accepting what the form shows.
class TessalyOkFrontEnd : public TFormFrontEnd {
public:
    void RunModal(TCustomForm& form) override
    {
        if (auto* ok = dynamic_cast<TButton*>(form.FindComponent("OKBtn")); ok && ClickAndCheck(form, *ok)) return;
        form.SetModalResult(mrCancel);
        form.ModalEndRequested();
    }
};

bool HandedOnWhole(bool written, const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!written) return !in.good();
    std::string head(4, '\0');
    in.read(head.data(), 4);
    return head == "00NM";
}

} // namespace

SUITE_FUZZ_TARGET(tessaly_readers)
{
    suite_fuzz::RunFolder folder("tessaly");
    // The forms keep their settings in the registry: a registry of this target's own, erased at
    // the end of each run so that every run starts with an empty one. Its folder is the same for
    // every run: the C library keeps every value the environment ever held.
    static const std::string home = suite_fuzz::ScratchFolder() + "/tessaly-home";
    const char* previous = std::getenv("CORVANE_HOME");
    const std::string saved = previous ? previous : "";
    setenv("CORVANE_HOME", home.c_str(), 1);
    win::RegistryStore::reset();
    const std::string in =
        folder.Write("field.txt", std::string(reinterpret_cast<const char*>(data), reinterpret_cast<const char*>(data) + size));
    int result = 0;
    {
        CScriptedPrompter prompter;
        CPrompterScope prompterScope(prompter);
        TessalyOkFrontEnd frontEnd;
        TFormFrontEndScope frontEndScope(frontEnd);
        SetTextMeasurer([](const TFont&, const std::string& text) { return 7 * static_cast<int>(text.size()); });
        tessaly::ResetZeissSettings();
        tessaly::ResetKestrumReader();
        const int format = tessaly::DetectFileFormat(in);
        if (format < 0 || format > 9) result = 1;
        const std::string out[] = {folder.Path() + "/sdms.dc", folder.Path() + "/topcon.dc", folder.Path() + "/zeiss.dc",
                                   folder.Path() + "/brv.dc", folder.Path() + "/gsi.dc",
                                   folder.Path() + "/nikon.dc", folder.Path() + "/fbk.dc"};
        const bool written[] = {tessaly::ConvertSDMSFile(in, out[0]), tessaly::ConvertTopconFile(in, out[1]),
                                tessaly::ConvertZeissFile(in, out[2]), tessaly::ConvertKestrumFile(in, out[3], true),
                                tessaly::ConvertLeicaFile(in, out[4]), tessaly::ConvertNikonFile(in, out[5]),
                                tessaly::ConvertFBKFile(in, out[6])};
        tessaly::ResetFiles();
        for (int i = 0; i < 7; ++i)
            if (!HandedOnWhole(written[i], out[i])) result = 1;
        SetTextMeasurer(nullptr);
        tessaly::ResetZeissSettings();
        tessaly::ResetKestrumReader();
    }
    win::RegistryStore::erase();
    if (previous) setenv("CORVANE_HOME", saved.c_str(), 1);
    else unsetenv("CORVANE_HOME");
    win::RegistryStore::reset();
    return result;
}
