#pragma once
// GPS minus UTC: the leap seconds inserted into UTC since the GPS epoch.
//
// The list below is complete up to the leap second of 1 January 2017 (18 s). A computer can carry
// later ones in its settings; the data engine reads them (engine/base/LeapSeconds.h) and takes
// this list when the settings give no row. The engine asks through gps_minus_utc_on, which follows
// the data engine's table once the baseline processing library has handed it over (the seam entry
// gps_minus_utc), and this list before.

struct LeapSecondRow {
    int day;
    int month;
    int year;
    double seconds;  // GPS minus UTC from 00:00 UTC of the day on
};

inline constexpr LeapSecondRow kLeapSecondList[] = {
    {6, 1, 1980, 0},   {1, 7, 1981, 1},   {1, 7, 1982, 2},   {1, 7, 1983, 3},   {1, 7, 1985, 4},
    {1, 1, 1988, 5},   {1, 1, 1990, 6},   {1, 1, 1991, 7},   {1, 7, 1992, 8},   {1, 7, 1993, 9},
    {1, 7, 1994, 10},  {1, 1, 1996, 11},  {1, 7, 1997, 12},  {1, 1, 1999, 13},  {1, 1, 2006, 14},
    {1, 1, 2009, 15},  {1, 7, 2012, 16},  {1, 7, 2015, 17},  {1, 1, 2017, 18},
};

// GPS minus UTC in seconds at 00:00 UTC of the day: the seam entry's answer when it is filled,
// else the seconds of the last row of the list that starts no later (0 before the GPS epoch).
double gps_minus_utc_on(int year, int month, int day);
