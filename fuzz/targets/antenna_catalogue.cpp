// The antenna catalogue files: the main file and the user's file beside it (the input holds both,
// split at the first form feed), every antenna of every group looked up by each call.
#include "base/taldrun/Taldrun.h"
#include "fuzz/FuzzTarget.h"

#include <string>
#include <vector>

SUITE_FUZZ_TARGET(antenna_catalogue)
{
    const suite_fuzz::RunFolder folder("antennas");
    const std::string text(reinterpret_cast<const char*>(data), size);
    const std::size_t split = text.find('\f');
    folder.Write("antennas.cat", text.substr(0, split));
    if (split != std::string::npos) folder.Write("antennas-user.cat", text.substr(split + 1));

    if (TaldrunLoadCatalogue(folder.Path().c_str()) != 0) {
        if (TaldrunCatalogueLoaded()) __builtin_trap();
        return 0;
    }
    for (const catalogue_text::tProblem& p : TaldrunLoadProblems()) (void)p.Text();
    // The groups the input names, besides the two every catalogue has.
    std::vector<std::string> groups{"", "RINEX"};
    std::vector<std::string> words;
    for (std::size_t at = 0; at < text.size() && groups.size() < 12;) {
        std::size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        if (catalogue_text::SplitWords(text.substr(at, end - at), words) && words.size() > 1 && words[0] == "groups")
            groups.insert(groups.end(), words.begin() + 1, words.end());
        at = end + 1;
    }
    for (std::size_t g = 0; g < groups.size() && g < 12; ++g) {
        std::int16_t index = 0;
        tTaldrunAntennaRecord record;
        for (int n = 0; n < 4000 && TaldrunNextAntenna(groups[g].c_str(), &index, &record) == 0; ++n) {
            tTaldrunAntennaRecord found = record;
            (void)TaldrunFindAntenna(groups[g].c_str(), kTaldrunByName, &found);
            found = record;
            (void)TaldrunFindAntenna(groups[g].c_str(), kTaldrunByNumber, &found);
            const auto type = static_cast<std::int16_t>(record.typeNumber);
            for (int m = -1; m < 10 && (m < 0 || record.methods[m] != -1); ++m) {
                const auto method = static_cast<std::int16_t>(m < 0 ? record.defaultMethod : record.methods[m]);
                tTaldrunMethodRecord methodRecord;
                (void)TaldrunMethod(&record, method, &methodRecord);
                double offsets[3];
                (void)TaldrunMethodOffsets(record.name, method, offsets);
                double vertical = 0;
                for (double measured : {0.0, 0.05, 1.5, -1.0, 1e308})
                    (void)TaldrunVerticalHeight(measured, &vertical, type, method);
            }
            std::int16_t byName = 0;
            (void)TaldrunTypeOfName(record.name, kTaldrunByName, &byName);
            (void)TaldrunTypeOfName(record.name, kTaldrunByNumber, &byName);
            char name[44];
            (void)TaldrunNameOfType(type, name);
            tTaldrunAntennaRecord ofType;
            (void)TaldrunAntennaOfType(type, &ofType);
            (void)TaldrunTypeOfCode(record.code);
            for (int frequency = 1; frequency <= 2; ++frequency) {
                double offset[3];
                (void)TaldrunPhaseCentreOffset(offset, type, frequency);
                double variation = 0;
                for (double elevation : {-10.0, 0.0, 7.5, 45.0, 90.0, 100.0})
                    for (double azimuth : {-30.0, 0.0, 123.4, 360.0, 720.0})
                        (void)TaldrunPhaseCentreVariation(&variation, elevation, azimuth, type, frequency);
            }
        }
    }
    for (std::int16_t old = -1; old <= 10; ++old) {
        std::int16_t type = 0;
        (void)TaldrunTypeOfOldNumber(&type, &old, 1);
    }
    TaldrunUnloadCatalogue();
    return 0;
}
