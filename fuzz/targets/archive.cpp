// The platform's archive format (CArchive): the first byte picks the form, the rest is the file.
//   0  a data dictionary file in archive form (LoadDataDictionary)
//   1  an archived object that must be a data dictionary
//   2  an archived collection that owns its values (string, number and map collections)
//   3  plain values: texts (narrow and wide), counts and numbers up to the end
#include "engine/dictionary/CDataDictionary.h"
#include "fuzz/FuzzTarget.h"
#include "platform/mfc/CArchive.h"
#include "platform/mfc/Collections.h"

#include <cstdio>
#include <memory>
#include <string>

namespace fuzz_archive {

const CRuntimeClass* const kOwningCollections[] = {
    RUNTIME_CLASS(CStringArray), RUNTIME_CLASS(CDWordArray), RUNTIME_CLASS(CByteArray),
    RUNTIME_CLASS(CWordArray),   RUNTIME_CLASS(CStringList), RUNTIME_CLASS(CMapStringToString),
};

void ReadForm(CArchive& ar, unsigned form, unsigned pick)
{
    switch (form) {
    case 1: {
        std::unique_ptr<CObject> object(ar.ReadObject(RUNTIME_CLASS(CDataDictionary)));
        break;
    }
    case 2: {
        const CRuntimeClass* requested = kOwningCollections[pick % (sizeof kOwningCollections / sizeof kOwningCollections[0])];
        std::unique_ptr<CObject> object(ar.ReadObject(requested));
        break;
    }
    default:
        for (int i = 0; i < 64; ++i) {
            CString text;
            ar >> text;
            ar.ReadCount();
            double real = 0;
            ar >> real;
        }
    }
}

}  // namespace fuzz_archive

SUITE_FUZZ_TARGET(archive)
{
    if (size < 1) return 0;
    static unsigned long run = 0;
    const std::string path = suite_fuzz::ScratchFolder() + "/input" + std::to_string(++run) + ".arc";
    struct Remove {
        std::string p;
        ~Remove() { std::remove(p.c_str()); }
    } remove{path};
    if (std::FILE* f = std::fopen(path.c_str(), "wb")) {
        if (size > 1) std::fwrite(data + 1, 1, size - 1, f);
        std::fclose(f);
    }
    const unsigned form = data[0] & 3;
    if (form == 0) {
        CDataDictionary dictionary;
        if (LoadDataDictionary(dictionary, CString(path.c_str()))) dictionary.CountEntries();
        return 0;
    }
    CFile file;
    if (!file.Open(path.c_str(), CFile::modeRead | CFile::typeBinary)) return 0;
    try {
        CArchive ar(&file, CArchive::load, 4096);
        fuzz_archive::ReadForm(ar, form, data[0] >> 2);
        ar.Close();
    } catch (const std::exception&) {
        // Damaged input ends in an archive or file exception: that is the answer expected.
    }
    return 0;
}
