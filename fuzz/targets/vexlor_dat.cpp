// The RINEX conversion library on any bytes as a raw data file: the prescan, the field and
// occupation calls and the conversion, which writes nothing outside its output folder.
#include "components/vexlor/Vexlor.h"
#include "fuzz/FuzzTarget.h"

#include <dirent.h>
#include <string>
#include <sys/stat.h>

namespace {

int entries(const std::string& folder)
{
    int n = 0;
    if (DIR* d = opendir(folder.c_str())) {
        while (dirent* e = readdir(d))
            if (e->d_name[0] != '.') ++n;
        closedir(d);
    }
    return n;
}

}  // namespace

SUITE_FUZZ_TARGET(vexlor_dat)
{
    suite_fuzz::RunFolder run("vexlor");
    const std::string input = run.Write("input.dat", std::string(reinterpret_cast<const char*>(data), size));
    const std::string out = run.Path() + "/out";
    ::mkdir(out.c_str(), 0700);
    datrnx_ClearStaticVariables();
    (void)datrnx_PreScanDatFile(input.c_str(), nullptr, nullptr, 0, 2.11);
    char a[64], b[64], c[64];
    double h, e, n;
    std::int16_t type = 0;
    (void)datrnx_GetReceiverFields(a, b, c);
    (void)datrnx_GetAntennaFields(0, a, b);
    (void)datrnx_GetMarkerFields(0, a, b, &h, &e, &n);
    (void)datrnx_GetDatAntennaInfo(&type, 0, 0);
    VexlorOccupation* list = nullptr;
    if (datrnx_GetOccList(type, 0, 1, 1, 0.0, &list) == 0)
        for (VexlorOccupation* o = list; o; o = o->next) (void)datrnx_OccUpdate(o);
    datrnx_FreeOccList(list);
    VexlorParms p;
    SetParmsToDefaultValues(&p);
    p.inputPath = input.c_str();
    p.outputFolder = out.c_str();
    char message[256];
    const std::int16_t r = DoDATToRinex(&p, message, nullptr, nullptr, 0);
    // The input and the output folder only; files in it only after success.
    if (entries(run.Path()) != 2) __builtin_trap();
    if (r != 0 && entries(out) != 0) __builtin_trap();
    datrnx_PreScanUninit();
    return 0;
}
