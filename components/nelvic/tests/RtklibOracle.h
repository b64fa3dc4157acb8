#pragma once
// The parts of RTKLIB's library (Debian librtklib-dev, which installs no header) that the tests
// call, declared as the library defines them, and the call-backs the library expects of its host
// program.
#include <ctime>

extern "C" {
struct rtklib_gtime_t {
    std::time_t time;
    double sec;
};
// dop[0..3] = GDOP, PDOP, HDOP, VDOP of the satellites (azimuth, elevation pairs in radians) at or
// above elmin; zeros with fewer than four.
void dops(int ns, const double* azel, double elmin, double* dop);
int showmsg(char* format, ...);
void settspan(rtklib_gtime_t ts, rtklib_gtime_t te);
void settime(rtklib_gtime_t time);
}
