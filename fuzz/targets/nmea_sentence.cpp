// NMEA log lines: each line (cut at line feeds, as the import reads them) identified and parsed
// with its checksum; PJK's grid conversion runs without a project and must then refuse the line.
// Nothing is written to a database.
#include "fuzz/FuzzTarget.h"
#include "survey/rawgps/tNMEASentence.h"

#include <string>

SUITE_FUZZ_TARGET(nmea_sentence)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        // The line as a zero-terminated text (an embedded zero ends it, as it does for the reader).
        const std::string line = text.substr(start, end - start);
        tNMEASentence sentence(line.c_str());
        const int result = sentence.Parse();
        if (result < 0 || result > 2) return 1;
        if (result == 0) {
            const tNMEAPosition& p = sentence.Values();
            if (!p.timeOfDay) return 1;
            if (p.timeOfDay->AsDuration().Seconds() < 0 || p.timeOfDay->AsDuration().Seconds() >= 86400) return 1;
        }
        (void)nmea::ReadNumber(line.c_str());
        (void)nmea::ReadInteger(line.c_str());
        start = end + 1;
    }
    return 0;
}
