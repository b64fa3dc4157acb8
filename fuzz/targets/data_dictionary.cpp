// Data dictionary files: the record-framed binary file (first byte even) or the text form (first
// byte odd) read into a dictionary; what reads is written as text, read back and listed.
#include "engine/db/ReadDDFFile.h"
#include "engine/dictionary/CDataDictionary.h"
#include "engine/dictionary/tDDFRecordReader.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <sstream>
#include <string>

namespace fuzz_data_dictionary {

void UseDictionary(CDataDictionary& dictionary)
{
    std::ostringstream text;
    dictionary.WriteText(text);
    CDataDictionary again;
    std::istringstream in(text.str());
    again.ReadText(in);
    dictionary.Rewind();
    CString line;
    for (int n = dictionary.LineCount(); n > 0 && dictionary.NextLine(line); --n) {
    }
    CString report;
    dictionary.CheckFeatureNames(report);
    dictionary.CountEntries();
}

}  // namespace fuzz_data_dictionary

SUITE_FUZZ_TARGET(data_dictionary)
{
    if (size < 1) return 0;
    CDataDictionary dictionary;
    if (data[0] & 1) {
        std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
        if (dictionary.ReadText(in)) fuzz_data_dictionary::UseDictionary(dictionary);
        return 0;
    }
    static unsigned long run = 0;
    const std::string path = suite_fuzz::ScratchFolder() + "/input" + std::to_string(++run) + ".ddf";
    struct Remove {
        std::string p;
        ~Remove() { std::remove(p.c_str()); }
    } remove{path};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    int checksum = 0;
    tDDFRecordReader named(path.c_str(), nullptr, &checksum, 1);
    (void)named.GetName();
    if (ReadDDFFile(path.c_str(), &dictionary, &checksum, data[0] & 2 ? 0 : 1))
        fuzz_data_dictionary::UseDictionary(dictionary);
    return 0;
}
