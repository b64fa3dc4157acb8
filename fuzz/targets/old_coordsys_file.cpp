// The old coordinate system database file: read into a database of the coordinate system database
// component; a file that reads is written back in the old format.
#include "geodesy/csdb/CsdInterfaces.h"
#include "coordsys/oldfile/OldYeldrin.h"
#include "platform/com/ClassFactory.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <string>

SUITE_FUZZ_TARGET(old_coordsys_file)
{
    static const bool registered = (yeldrin::RegisterOldYeldrinClass(), true);
    (void)registered;
    static unsigned long run = 0;
    const std::string path = suite_fuzz::ScratchFolder() + "/input" + std::to_string(++run) + ".dat";
    const std::string back = path + ".back";
    struct Remove {
        std::string a, b;
        ~Remove()
        {
            std::remove(a.c_str());
            std::remove(b.c_str());
        }
    } remove{path, back};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    _com_ptr_t<csdb::ICsdFileReader> reader;
    if (FAILED(reader.CreateInstance("Corvane.CoordinateSystemDatabase.OldYeldrin"))) return 0;
    _com_ptr_t<csdb::ICsdDatabase> database;
    if (FAILED(reader->Read(_bstr_t(path.c_str()), &database)) || !database) return 0;
    _com_ptr_t<csdb::ICsdFileWriter> writer(reader.GetInterfacePtr());
    if (writer) writer->Write(_bstr_t(back.c_str()), database);
    return 0;
}
