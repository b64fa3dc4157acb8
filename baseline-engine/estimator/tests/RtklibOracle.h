#pragma once
// The few RTKLIB library functions the atmosphere tests compare with (the Debian package ships
// the library without its header).
#include <ctime>

#ifdef FERRIX_HAVE_RTKLIB
extern "C" {
struct gtime_t {
    std::time_t time;
    double sec;
};
gtime_t epoch2time(const double* ep);
gtime_t gpst2time(int week, double sec);
double time2doy(gtime_t t);
double ionmodel(gtime_t t, const double* ion, const double* pos, const double* azel);
double tropmapf(gtime_t time, const double pos[], const double azel[], double* mapfw);
double tropmodel(gtime_t time, const double* pos, const double* azel, double humi);
void satazel(const double* pos, const double* e, double* azel);
}
#endif
