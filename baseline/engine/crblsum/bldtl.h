#pragma once
// The baseline detail report's time mode: 0 writes GPS times, 1 local times. Module-wide, 0 at
// load; the time scale of the plots follows it.
inline constexpr int BLDTL_TIME_GPS = 0;
inline constexpr int BLDTL_TIME_LOCAL = 1;

void bldtl_set_time_mode(int mode);
int bldtl_time_mode();
