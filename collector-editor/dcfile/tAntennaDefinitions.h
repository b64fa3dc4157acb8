#pragma once
// The shared antenna definitions "ANTENNA.INI" in the suite's shared configuration folder: the
// antennas offered, their measurement methods with the default one, and the three offsets of an
// antenna and method. The file is read again for every query; only the last offsets are kept.
#include "collector-editor/dcfile/DCLayout.h"

#include <cstdint>
#include <string>
#include <vector>

namespace hobrin {

struct tAntennaEntry {
    std::int16_t number = 0;
    tCharString name;
};

class tAntennaDefinitions {
public:
    // The definitions of the shared configuration folder's "ANTENNA.INI".
    tAntennaDefinitions();
    // The definitions of a given file (tests).
    explicit tAntennaDefinitions(const std::string& path) : path_(path) {}

    // (Type, Name) of every [Survey] key containing "Ant" whose section has a "Type".
    void ListAntennas(std::vector<tAntennaEntry>& list) const;
    // The default measurement method of an antenna type, 0 when none.
    int DefaultMethod(int type) const;
    // (method, name) of every "MeasMethod" key of the antenna's section, up to the first value
    // that does not read.
    void ListMethods(int type, std::vector<tAntennaEntry>& list) const;
    // The offsets of an antenna and method (method -2: the antenna by its "DCID" with its default
    // method); 1 when found and none is null, else 0.
    int MethodOffsets(int antenna, int method, double& first, double& second, double& third) const;

    // Forgets the last offsets (tests).
    static void ResetCache();

private:
    struct Section {
        std::vector<std::string> keys;
        std::vector<std::string> values;
    };
    bool readSection(const std::string& name, Section& section) const;
    // The section of the antenna whose key (Type or DCID) is n, or "".
    std::string findAntenna(const char* key, int n) const;
    int defaultMethodOf(const std::string& section) const;

    std::string path_;
};

}  // namespace hobrin
