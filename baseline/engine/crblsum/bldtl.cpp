#include "baseline/engine/crblsum/bldtl.h"

#include "baseline/engine/crblsum/blsum.h"
#include "baseline/engine/crblsum/ssfdtl.h"
#include "baseline/engine/util/enginelog.h"
#include "baseline/engine/util/userutil.h"
#include "baseline/engine/util/vsstring.h"

#include <cmath>
#include <string>

namespace {

int& bldtl_mode()
{
    static int mode = BLDTL_TIME_GPS;
    return mode;
}

}  // namespace

void bldtl_set_local_time(int mode) { bldtl_mode() = mode; }
int bldtl_local_time() { return bldtl_mode(); }

int bldtl_read_tabs(const char* key, float* stops, int capacity)
{
    if (!key || !stops || capacity > BLDTL_MAX_TABS) {
        trace_error("BLDTL", __LINE__);
        return -1;
    }
    std::int32_t values[BLDTL_MAX_TABS];
    const std::int32_t n = load_int_array(res_string_instance(), key, values, capacity < 0 ? 0 : capacity);
    const int copied = n < 0 ? capacity : n;
    for (int i = 0; i < copied && i < capacity; ++i) stops[i] = static_cast<float>(values[i] / 1000.0);
    return n;
}

int bldtl_write_tabs(BlsumText* text, const char* key)
{
    float stops[BLDTL_MAX_TABS];
    const int n = bldtl_read_tabs(key, stops, BLDTL_MAX_TABS);
    if (n <= 0) return text && text->full ? -1 : 0;
    if (blsum_text_add(text, "\033/%d;", n) != 0) return -1;
    for (int i = 0; i < n; ++i)
        if (blsum_text_add(text, i + 1 < n ? "%.3f," : "%.3f\033/", stops[i]) != 0) return -1;
    return 0;
}

namespace {

// The n-th character (from 0) of a UTF-8 text, as its bytes.
std::string bldtl_character(const char* text, int n)
{
    const auto* p = reinterpret_cast<const unsigned char*>(text ? text : "");
    for (; *p; --n) {
        int len = 1;
        if ((*p & 0xE0) == 0xC0) len = 2;
        else if ((*p & 0xF0) == 0xE0) len = 3;
        else if ((*p & 0xF8) == 0xF0) len = 4;
        std::string c;
        for (int k = 0; k < len && p[k]; ++k) c += static_cast<char>(p[k]);
        if (n == 0) return c;
        p += c.size();
    }
    return " ";
}

}  // namespace

int bldtl_write_ambiguities(char* output, std::size_t capacity, int fixed, int count, const DetailAmbiguity* table)
{
    if (!output || (count > 0 && !table)) {
        trace_error("BLDTL", __LINE__);
        return -1;
    }
    BlsumText t;
    blsum_text_begin(&t, output, capacity);
    bldtl_write_tabs(&t, "AmbiguityTabs");
    const std::string title = res_string(410);
    const std::string error = fixed ? "" : res_string(23110);
    const std::string heading = res_string(23109);
    blsum_text_add(&t, heading.c_str(), title.c_str(), error.c_str());  // a text of two strings
    const std::string sign = bldtl_character(res_string(23179), 6);
    int previous = 0;
    for (int i = 0; i < count && !t.full; ++i) {
        const DetailAmbiguity& a = table[i];
        if (a.combination != previous) {
            const std::string group = res_string(static_cast<std::uint16_t>(23028 + a.combination));
            blsum_text_add(&t, "\n%s", group.c_str());
        }
        previous = a.combination;
        if (fixed)
            blsum_text_add(&t, "\t%.2d\t\033^%12.0f\n", a.satellite, a.value);
        else
            blsum_text_add(&t, "\t%.2d\t\033^%12.3f\t\033^%s%6.3f\n", a.satellite, a.value, sign.c_str(),
                           std::sqrt(a.variance > 0.0 ? a.variance : 0.0));
    }
    return t.full ? -1 : static_cast<int>(t.used);
}

double bldtl_length_sigma(const double* components, const double* covariance)
{
    if (!components || !covariance) {
        trace_error("BLDTL", __LINE__);
        return -1.0;
    }
    const double length = std::sqrt(components[0] * components[0] + components[1] * components[1] +
                                    components[2] * components[2]);
    if (length == 0.0) return 0.0;
    const double u[3] = {components[0] / length, components[1] / length, components[2] / length};
    double q = 0.0;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) q += u[i] * covariance[3 * i + j] * u[j];
    return q > 0.0 ? std::sqrt(q) : 0.0;
}
