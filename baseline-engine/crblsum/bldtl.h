#pragma once
// Services and sections of the baseline detail report.
//
// The report time mode: 0 writes GPS times, any other value local times. Module-wide, 0 at load; the time scale
// of the plots follows it.
#include <cstddef>
#include <cstdint>

struct BlsumText;
struct auto_control_t;
struct DetailAmbiguity;
struct SolutionDetail;

inline constexpr int BLDTL_TIME_GPS = 0;
inline constexpr int BLDTL_TIME_LOCAL = 1;

void bldtl_set_local_time(int mode);
int bldtl_local_time();

// The standard error of a vector along its own direction: sqrt(u' C u) with u the unit vector of
// the components (0 for a zero vector) and C the 3 x 3 covariance, row by row; -1 for a null
// argument (traced).
double bldtl_length_sigma(const double* components, const double* covariance);

inline constexpr int BLDTL_MAX_TABS = 20;
// The tab set of the key from the resource library's window resources (integer arrays in
// thousandths): the number of stops, or -1 when it is missing or holds more stops than the
// capacity (the first capacity stops are then copied). A null key or array, or a capacity above
// 20, is traced under "BLDTL".
int bldtl_read_tabs(const char* key, float* stops, int capacity);
// Writes the tab set markup "\033/n;s1,...,sn\033/" of the key; nothing when it cannot be read.
// 0, or -1 when the builder is full.
int bldtl_write_tabs(BlsumText* text, const char* key);
// The ambiguity section: grouped by combination, each value (and for a float solution its
// standard error). The characters written, or -1 when the section does not fit the capacity (what
// fitted stays, terminated).
int bldtl_write_ambiguities(char* output, std::size_t capacity, int fixed, int count,
                            const DetailAmbiguity* table);
// The control section: the run's processing controls, a resource text per line. The characters
// written, or -1 for a null argument or when the section does not fit the capacity (what fitted
// stays, terminated).
int bldtl_write_controls(char* output, std::size_t capacity, const auto_control_t* controls);

// The main section of the detail report of one solution (a point solution when point is set):
// where and when it was measured, how it was solved, the vector with its azimuths, vertical
// angles, precisions and covariance, the ratio and reference variance tests and the stage
// statistics. project and fileName may be null; a is shown when positive (with b when b is not
// negative); stamp is the report's time (seconds since 1970, 0 or less for none). The
// observation file paths are those of the from- and to-occupation of vector 0. Appended at the
// builder's position; 0, or -1 when a piece did not fit (the builder is then full) or for a null
// argument (traced).
int bldtl_write_detail(BlsumText* text, const char* project, const char* title, long a, long b, const char* fileName,
                       const char* fromObsPath, const char* toObsPath, long long stamp, const SolutionDetail* detail,
                       const auto_control_t* controls, int point);
// The same into a buffer of the capacity: the characters written, or -1.
int bldtl_write_detail(char* output, std::size_t capacity, const char* project, const char* title, long a, long b,
                       const char* fileName, const char* fromObsPath, const char* toObsPath, long long stamp,
                       const SolutionDetail* detail, const auto_control_t* controls, int point);
