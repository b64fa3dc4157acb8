/*
 * Compares dates as packed integers, 1 January 2017 becoming 20170101; the built-in list must stay
 * in ascending order because the last matching row wins.
 */
#include "baseline-engine/util/leapseconds.h"

#include "baseline-engine/util/ferrixseams.h"

double gps_minus_utc_on(int year, int month, int day)
{
    if (const auto& table = ferrix_seams().gps_minus_utc; table) return table(year, month, day);
    const long wanted = (static_cast<long>(year) * 100 + month) * 100 + day;
    double seconds = 0;
    for (const LeapSecondRow& row : kLeapSecondList)
        if ((static_cast<long>(row.year) * 100 + row.month) * 100 + row.day <= wanted) seconds = row.seconds;
    return seconds;
}
