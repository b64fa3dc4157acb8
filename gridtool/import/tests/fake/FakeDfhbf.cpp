// A stand-in for the DFHBF height reference library, for the tests of its loader: two databases, a
// box of limits, heights above the surface that follow the position. Built without one entry as the
// "wrong version".
#include "gridtool/import/DfhbfRecord.h"

#include <cstdint>
#include <cstring>

namespace {

int fakeUnloads = 0;
int fakeOpen = 0;

} // namespace

extern "C" {

int GetHBFsfromReg(std::int32_t* count, drummel::DfhbfDatabaseInfo* records)
{
    if (!records) {
        *count = 2;
        return 0;
    }
    std::strcpy(records[0].name, "Fake height reference surface with a long name");
    std::strcpy(records[0].location, "/fake/db1");
    std::strcpy(records[1].name, "Second");
    std::strcpy(records[1].location, "/fake/db2");
    return 0;
}

int InitDfhbfDB(const char* location, std::int32_t, std::int32_t*)
{
    if (std::strcmp(location, "/fake/db2") == 0)
        return -3;
    ++fakeOpen;
    return 0;
}

int GetMax(double* north, double* south, double* west, double* east)
{
    *north = 55;
    *south = 47;
    *west = 5;
    *east = 15;
    return 0;
}

int GetNFEMbyLatLongH(double lat, double lon, double, double, double*, double* height, double*, double*)
{
    if (lat < 47 || lat > 55 || lon < 5 || lon > 15)
        return 1;
    if (lat > 54)
        return 3;
    *height = 40 + lat - lon;
    return 0;
}

int UnloadDfhbfDB()
{
    ++fakeUnloads;
    return 0;
}

int FakeDfhbfUnloads() { return fakeUnloads; }

int EXLambert_BLNachXY() { return 0; }
int GetMaschenNr() { return 0; }
int GetInfoHBF() { return 0; }
int ReadInDBExtern() { return 0; }
#ifndef FAKE_DFHBF_WRONG_VERSION
int GetNFEMbyNEH() { return 0; }
#endif
}
