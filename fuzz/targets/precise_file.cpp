// Precise orbit files: one file of any bytes in a folder of its own, listed, checked for its span
// and interpolated for a few of its satellites.
#include "baseline-engine/observations/precise.h"
#include "fuzz/FuzzTarget.h"

#include <cstdio>
#include <filesystem>
#include <string>

SUITE_FUZZ_TARGET(precise_file)
{
    static unsigned long run = 0;
    // The counter gives each run its own folder, so the listing finds this input and no earlier
    // one.
    const std::string folder = suite_fuzz::ScratchFolder() + "/precise" + std::to_string(++run);
    std::filesystem::create_directories(folder);
    struct Remove {
        std::string p;
        ~Remove()
        {
            // With an error code, a failed removal is ignored; an exception leaving a destructor
            // would end the process.
            std::error_code ec;
            std::filesystem::remove_all(p, ec);
        }
    } remove{folder};
    if (std::FILE* f = std::fopen((folder + "/ef18input.e18").c_str(), "wb")) {
        if (size) std::fwrite(data, 1, size, f);
        std::fclose(f);
    }
    precise_reset_state();
    if (precise_eph_open(folder.c_str()) == 0) {
        const PreciseFile* file = precise_first_file();
        // The folder holds one file, so a successful open must list exactly one.
        if (!file || file->next) __builtin_trap();
        double interval = 0;
        (void)precise_eph_interval(&interval);
        GpsTime from = file->start, to = file->end;
        // Both ends move inwards by eight intervals, 7200 s each at 900 s. A span under sixteen
        // intervals puts from after to, and is still asked for.
        gps_time_add(&from, 8 * file->interval);
        gps_time_add(&to, -8 * file->interval);
        (void)precise_eph_available(&from, &to);
        precise_eph_set_used();
        for (int i = 0; i < file->satellites && i < 4; ++i) {
            for (double fraction : {0.0, 0.37, 0.5, 0.99}) {
                GpsTime t = file->start;
                // The fractions cover first to last epoch: with 97 epochs, 0.5 lands on epoch 48
                // counted from zero, while 0.37 gives 35.52, between two epochs.
                gps_time_add(&t, fraction * (file->epochs - 1) * file->interval);
                double values[4], rates[4], position[3], velocity[3], clock, clockRate;
                int clockValid;
                (void)precise_interpolate(file->svs[i], &t, values, rates, &clockValid);
                (void)precise_sv_position(file->svs[i], &t, 1e-4, 0.07, position, velocity, &clockValid, &clock,
                                          &clockRate);
            }
        }
        precise_eph_close_file();
    }
    precise_reset_state();
    return 0;
}
