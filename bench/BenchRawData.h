#pragma once
// Receiver raw data files written record by record for the raw data benchmarks: 12 dual-frequency
// satellites an epoch, one reference position and receiver record at the start.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

namespace bench_raw_data {

// A folder of the run's own, removed with its files.
struct BenchTempFolder {
    std::string path;
    explicit BenchTempFolder(const std::string& name)
    {
        std::string pattern = "/tmp/" + name + "-XXXXXX";
        const char* made = mkdtemp(pattern.data());
        path = made ? made : "/tmp";
    }
    ~BenchTempFolder()
    {
        std::error_code ec;
        if (path != "/tmp") std::filesystem::remove_all(path, ec);
    }
};

template <typename T>
inline void put(std::vector<unsigned char>& b, T value)
{
    unsigned char raw[sizeof(T)];
    std::memcpy(raw, &value, sizeof raw);
    b.insert(b.end(), raw, raw + sizeof raw);
}

inline void record(std::vector<unsigned char>& out, int type, int more, const std::vector<unsigned char>& body)
{
    const std::size_t length = body.size() + 4;
    const bool wide = type == 12 || type == 17 || type == 102;
    out.insert(out.end(), {116, static_cast<unsigned char>(length & 0xFF),
                           static_cast<unsigned char>(wide ? length >> 8 : static_cast<std::size_t>(more)),
                           static_cast<unsigned char>(type)});
    out.insert(out.end(), body.begin(), body.end());
}

inline void note(std::vector<unsigned char>& out, int subtype, int offset = 0, const std::string& text = "")
{
    std::vector<unsigned char> body(250, ' ');
    std::memcpy(body.data() + offset, text.data(), text.size());
    record(out, 16, subtype, body);
}

// One measurement epoch (type 17) at the time of week in milliseconds: 12 dual-frequency
// satellites whose values grow with the epoch's number.
inline void epochRecord(std::vector<unsigned char>& out, double towMs, int epoch)
{
    std::vector<unsigned char> body;
    put(body, towMs);
    put(body, 0.0);
    body.push_back(12);
    for (int k = 0; k < 12; ++k) {
        body.insert(body.end(), {static_cast<unsigned char>(k * 2 + 1), 0x31, 0, 0});
        put<std::int16_t>(body, 45);
        put<std::int16_t>(body, 120);
        body.insert(body.end(), 8, 0);
        put(body, 2.2e7 + epoch);
        put(body, -1.1e8 - epoch);
        body.insert(body.end(), 24, 0);
        put(body, -8.9e7 - epoch);
        put(body, 1.5);
    }
    record(out, 17, 0, body);
}

// A file of the given epochs at 1 Hz, whose first epoch lies at the given seconds of GPS week
// 2000, with a static occupation (STATIC, STATION and ENDOBS notes) every occupation epochs.
inline std::string MakeFile(const std::string& path, double firstSecond, int epochs, int occupation)
{
    std::vector<unsigned char> out;
    std::vector<unsigned char> body;
    put<std::uint16_t>(body, 2000);
    put(body, firstSecond * 1000.0);
    record(out, 19, 5, body);
    body.clear();
    put<std::int16_t>(body, 1);
    body.insert(body.end(), {'B', 'E', 'N', 'C', 0, 1});
    for (double v : {47.4, 8.5, 500.0, 1.5}) put(body, v);
    body.insert(body.end(), {0, 1, 4, 'B', 'E', 'N', 'C', 'H'});
    record(out, 5, 0, body);
    std::FILE* f = std::fopen(path.c_str(), "wb");
    for (int epoch = 0; f && epoch < epochs; ++epoch) {
        if (epoch % occupation == 0) {
            if (epoch) note(out, 49);
            note(out, 1);
            note(out, 3, 67, "S" + std::to_string(static_cast<long>(firstSecond) + epoch));
        }
        epochRecord(out, (firstSecond + epoch) * 1000.0, epoch);
        if (out.size() > (1u << 20)) {
            std::fwrite(out.data(), 1, out.size(), f);
            out.clear();
        }
    }
    if (f) {
        std::fwrite(out.data(), 1, out.size(), f);
        std::fclose(f);
    }
    return path;
}

} // namespace bench_raw_data
