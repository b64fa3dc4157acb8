// Receiver data files and their ephemeris files come from the user's disk: any bytes load into a
// scratch observables database or fail, and a failed load leaves nothing of the file. The input
// is the receiver data file, and behind the first "\nEPH\n" the ephemeris file. No host answers.
#include "baseline-engine/crpdbio/projinfo.h"
#include "baseline-engine/mcdb/mc_prjdb.h"
#include "baseline-engine/mcdb/mcdb.h"
#include "baseline-engine/mcdb/mchealth.h"
#include "baseline-engine/mcdb/mcldcdb.h"
#include "baseline-engine/mcdb/mcldseg.h"
#include "baseline-engine/mcdb/mcnav.h"
#include "baseline-engine/mcdb/mcqcdb.h"
#include "baseline-engine/observations/ephdb.h"
#include "baseline-engine/observations/ephio.h"
#include "baseline-engine/phase/ph_creat.h"
#include "baseline-engine/phase/ph_obsmp.h"
#include "baseline-engine/phase/ph_svctl.h"
#include "baseline-engine/util/vsstring.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <string>

SUITE_FUZZ_TARGET(ferrix_load)
{
    static const bool registered = [] {
        vs_RegisterInstance(res_load_library("ferrix/Daxrel313"));
        return true;
    }();
    (void)registered;
    const suite_fuzz::RunFolder folder("load");
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find("\nEPH\n");
    const std::string dat = folder.Write("f.dat", bytes.substr(0, split));
    const std::string eph = folder.Write("f.eph", split == std::string::npos ? std::string() : bytes.substr(split + 5));
    ProjInfoBlock block{};
    std::snprintf(block.dbfDir, sizeof block.dbfDir, "%s", folder.Path().c_str());
    projinfo_set(&block);
    prjdb_reset_state();
    if (mcdb_create("scratch") != 0 || mcdb_open("scratch") != 0) __builtin_trap();
    const int loaded = mcldcdb_load(1, dat.c_str(), 0, nullptr, nullptr, 0);
    if (loaded != 0 && mcqcdb_count() != 0) __builtin_trap();
    if (loaded == 0 && mcqcdb_count() != 1) __builtin_trap();
    (void)mcldeph_load(eph.c_str());
    mcdb_close();
    mcdb_reset_state();
    mcldcdb_reset_state();
    mcldseg_reset_state();
    mcnav_reset_state();
    prjdb_reset_state();
    ephio_reset_state();
    ephdb_close();
    if (ph_exists()) ph_destroy();
    if (ph_obsmp_get()) ph_obsmp_destroy();
    ph_svctl_reset_state();
    projinfo_free_all();
    return 0;
}
