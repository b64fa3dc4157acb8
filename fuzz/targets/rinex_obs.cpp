// RINEX 2 observation and navigation files through the conversion to a receiver data file: the
// bytes as the observation file (without a navigation file), then as the
// navigation file of a small good observation file. A conversion either writes its file or fails
// and leaves none.
#include "fuzz/FuzzTarget.h"
#include "components/vexlor/RinexToDat.h"

#include <string>
#include <unistd.h>

namespace {

const char* const kGoodObservation =
    "     2.10           OBSERVATION DATA    G (GPS)             RINEX VERSION / TYPE\n"
    "FUZZ                                                        MARKER NAME\n"
    "     2    C1    L1                                          # / TYPES OF OBSERV\n"
    "                                                            END OF HEADER\n"
    " 05  4  2  0  0  0.0000000  0  1G05\n"
    "  20000000.000   105000000.000 \n";

bool Exists(const std::string& path) { return ::access(path.c_str(), F_OK) == 0; }

} // namespace

SUITE_FUZZ_TARGET(rinex_obs)
{
    suite_fuzz::RunFolder folder("rinex");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::string input = folder.Write("input.05o", bytes);
    const std::string good = folder.Write("good.05o", kGoodObservation);
    const std::string out = folder.Path() + "/out.dat";
    char message[256];
    const char* asObservation[4] = {input.c_str(), nullptr, nullptr, out.c_str()};
    std::int16_t result = DoRinexToDAT(asObservation, message, nullptr, nullptr, nullptr);
    if ((result == 0) != Exists(out)) return 1;
    ::unlink(out.c_str());
    const char* asNavigation[4] = {good.c_str(), input.c_str(), nullptr, out.c_str()};
    result = DoRinexToDAT(asNavigation, message, nullptr, nullptr, nullptr);
    if ((result == 0) != Exists(out)) return 1;
    return 0;
}
