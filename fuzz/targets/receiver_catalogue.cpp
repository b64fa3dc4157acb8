// The receiver catalogue files: the main file and the user's file beside it (the input holds both,
// split at the first form feed), every receiver looked up by each call.
#include "components/mirfex/Mirfex.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fuzz_receiver_catalogue {

void Write(const std::string& path, const std::string& text)
{
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (!text.empty()) std::fwrite(text.data(), 1, text.size(), f);
        std::fclose(f);
    }
}

}  // namespace fuzz_receiver_catalogue

SUITE_FUZZ_TARGET(receiver_catalogue)
{
    using namespace fuzz_receiver_catalogue;
    static unsigned long run = 0;
    const std::string folder = suite_fuzz::ScratchFolder() + "/receivers" + std::to_string(++run);
    struct Remove {
        std::string p;
        ~Remove()
        {
            std::error_code ec;
            std::filesystem::remove_all(p, ec);
        }
    } remove{folder};
    std::filesystem::create_directories(folder);
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = text.find('\f');
    Write(folder + "/receivers.cat", text.substr(0, split));
    if (split != std::string::npos) Write(folder + "/receivers-user.cat", text.substr(split + 1));

    if (MirfexLoadCatalogue(folder.c_str()) != 0) {
        if (MirfexCatalogueLoaded()) __builtin_trap();
        return 0;
    }
    for (const catalogue_text::tProblem& p : MirfexLoadProblems()) (void)p.Text();
    std::int32_t index = 0;
    tMirfexReceiverRecord record;
    for (int n = 0; n < 40000 && MirfexNextReceiver(&index, &record, 1) == 0; ++n) {
        tMirfexReceiverRecord found;
        (void)MirfexReceiverOfType(record.typeNumber, &found);
        (void)MirfexReceiverOfName(record.name, &found);
        (void)MirfexClassOfName(record.name);
        (void)MirfexClassOfName(record.maker);
        tMirfexReceiverDescription description;
        (void)MirfexReceiverDescription(record.typeNumber, &description);
    }
    for (std::int16_t old = -1; old <= 10; ++old)
        for (int flag = 0; flag <= 1; ++flag) {
            tMirfexReceiverRecord current;
            (void)MirfexCurrentOfOld(old, flag, &current);
        }
    MirfexUnloadCatalogue();
    return 0;
}
