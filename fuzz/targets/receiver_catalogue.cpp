// The receiver catalogue files: the main file and the user's file beside it (the input holds both,
// split at the first form feed), every receiver looked up by each call.
#include "base/mirfex/Mirfex.h"
#include "fuzz/FuzzTarget.h"

#include <string>

SUITE_FUZZ_TARGET(receiver_catalogue)
{
    const suite_fuzz::RunFolder folder("receivers");
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = text.find('\f');
    folder.Write("receivers.cat", text.substr(0, split));
    if (split != std::string::npos) folder.Write("receivers-user.cat", text.substr(split + 1));

    if (MirfexLoadCatalogue(folder.Path().c_str()) != 0) {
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
