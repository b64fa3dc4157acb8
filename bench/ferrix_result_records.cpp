// Speed of the result records: 100,000 kinematic epoch records written through the record writer
// and read back through the reader, against fwrite and fread of the same framed bytes; and the
// 500th solution of a 1,000-solution file found through the record index against a sequential
// read to it. The files lie in TMPDIR (or /tmp).
#include "baseline-engine/crssf/ssfindex.h"
#include "baseline-engine/crssf/ssfio.h"
#include "baseline-engine/crssf/ssftrans.h"
#include "baseline-engine/phase/ssf.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace ferrix_result_records_bench {

// Sets the number of calls in each of the four timed loops, so they make equally many.
constexpr int kEpochs = 100000;
constexpr int kSolutions = 1000;

std::string path(const char* name)
{
    const char* base = std::getenv("TMPDIR");
    return std::string(base && *base ? base : "/tmp") + "/" + name;
}

double since(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Times four passes over the same file in turn: record writer, record reader, fwrite, fread. The
// plain passes reuse the bytes the record writer produced, so the order of the steps matters.
void EpochRecordsAgainstStdio(benchmark::State& state)
{
    const std::string file = path("ferrix-result-records-bench.ssk");
    unsigned char image[SSF_MAX_DATA];
    // 91 bytes of data and 6 of framing make 97 a record, 9.7 MB in total. The literal 97 in the
    // plain passes is the same sum and must change with it.
    const double megabytes = kEpochs * (91.0 + 6.0) / 1e6;
    // In order: record write, record read, fwrite, fread. Each iteration overwrites them, so the
    // counters show the last iteration and not a mean.
    double seconds[4] = {};
    long long sum = 0;
    for (auto _ : state) {
        std::FILE* f = std::fopen(file.c_str(), "w+b");
        if (!f) {
            state.SkipWithError("cannot make the file");
            return;
        }
        auto start = std::chrono::steady_clock::now();
        SsfKinematicEpoch e{};
        e.version = 3;
        for (int i = 0; i < kEpochs; ++i) {
            e.seconds = i * 0.1;
            // Cycles through 0 to 15, so the records differ and the sum taken on reading depends
            // on their contents.
            e.svCount = static_cast<std::int16_t>(i & 15);
            if (ckssf_write(f, image, sizeof image, SSF_KINEMATIC_EPOCH, &e, sizeof e) != 0)
                state.SkipWithError("write failed");
        }
        // Inside the timing, so bytes still in the stream buffer are paid for; the fwrite pass
        // does the same.
        std::fflush(f);
        seconds[0] = since(start);
        // An update stream needs a flush or a reposition between writing and reading. The rewind
        // also takes the reader back to the first record, outside its timing.
        std::rewind(f);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kEpochs; ++i) {
            if (ckssf_read(f, image, sizeof image, SSF_KINEMATIC_EPOCH, &e, sizeof e) != 0)
                state.SkipWithError("read failed");
            sum += e.svCount;
        }
        seconds[1] = since(start);
        // The same bytes with the C library alone, one framed record a call.
        std::rewind(f);
        // Holds the whole file in memory, so the fwrite pass has its source ready and reads
        // nothing from disk while timed.
        std::vector<unsigned char> bytes(static_cast<std::size_t>(kEpochs) * 97);
        if (std::fread(bytes.data(), 1, bytes.size(), f) != bytes.size()) state.SkipWithError("short file");
        std::fclose(f);
        // Reopening with w+b empties the file, so fwrite grows it from nothing just as the record
        // writer did.
        f = std::fopen(file.c_str(), "w+b");
        start = std::chrono::steady_clock::now();
        // One call per 97-byte record rather than one large write, to match the number of calls
        // the record writer makes.
        for (int i = 0; i < kEpochs; ++i) std::fwrite(bytes.data() + static_cast<std::size_t>(i) * 97, 1, 97, f);
        std::fflush(f);
        seconds[2] = since(start);
        std::rewind(f);
        start = std::chrono::steady_clock::now();
        for (int i = 0; i < kEpochs; ++i) {
            if (std::fread(image, 1, 97, f) != 97) state.SkipWithError("read failed");
            // Uses one byte of each record, so the loop has a visible result as the record
            // reader's loop has.
            sum += image[54];
        }
        seconds[3] = since(start);
        std::fclose(f);
    }
    std::remove(file.c_str());
    benchmark::DoNotOptimize(sum);
    state.counters["write_MBps"] = megabytes / seconds[0];
    state.counters["read_MBps"] = megabytes / seconds[1];
    state.counters["fwrite_MBps"] = megabytes / seconds[2];
    state.counters["fread_MBps"] = megabytes / seconds[3];
}
BENCHMARK(EpochRecordsAgainstStdio)->Unit(benchmark::kMillisecond)->Iterations(3);

// A file of 1,000 solutions of a head, a summary and ten epochs each, with its index.
std::string solutionFile()
{
    const std::string file = path("ferrix-result-index-bench.ssf");
    std::FILE* f = std::fopen(file.c_str(), "w+b");
    if (!f) return {};
    unsigned char image[SSF_MAX_DATA];
    for (int s = 0; s < kSolutions; ++s) {
        SsfSolution head{};
        // Solution s starts at s * 60 seconds and lasts 50, so each has a start of its own and
        // none overlap; the last, s = 999, starts at 59,940.
        solssf_fill_solution("FERRIX 2.00", 1, 1000, s * 60.0, 1000, s * 60.0 + 50.0, 1, 4, 5, 1, 2, 8, &head);
        solssf_write(f, image, sizeof image, SSF_SOLUTION, &head, sizeof head);
        SsfSolutionSummary sum{};
        sum.version = 3;
        solssf_write(f, image, sizeof image, SSF_SOLUTION_SUMMARY, &sum, sizeof sum);
        SsfKinematicEpoch e{};
        e.version = 3;
        for (int i = 0; i < 10; ++i) ckssf_write(f, image, sizeof image, SSF_KINEMATIC_EPOCH, &e, sizeof e);
    }
    // The index lists solution heads alone; summaries and epochs are left out of it.
    const std::int16_t types[] = {SSF_SOLUTION};
    SsfIndex* index = ssfindex_build(f, types, 1);
    if (index) {
        ssfindex_append(f, index);
        // Two steps, in this order: ssfindex_free releases what the index holds but not the
        // struct, as its use on a local SsfIndex in SolutionByIndex shows, and std::free then
        // releases the struct that ssfindex_build returned.
        ssfindex_free(index);
        std::free(index);
    }
    std::fclose(f);
    return file;
}

// Each iteration loads the index from the file again, looks up the entry, seeks and reads the
// head, so the time is the full cost of finding one solution with nothing kept in memory between
// passes.
void SolutionByIndex(benchmark::State& state)
{
    const std::string file = solutionFile();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        state.SkipWithError("cannot make the file");
        return;
    }
    unsigned char image[SSF_MAX_DATA];
    SsfSolution head{};
    for (auto _ : state) {
        // Starts empty in each pass and is filled by ssfindex_read; the free at the end of the
        // pass keeps the tables from piling up.
        SsfIndex index{0, nullptr};
        std::int32_t offset = 0;
        if (ssfindex_read(f, &index) != 0 || ssfindex_lookup(&index, SSF_SOLUTION, 500, &offset) != 0)
            state.SkipWithError("no index");
        std::fseek(f, offset, SEEK_SET);
        if (solssf_read(f, image, sizeof image, SSF_SOLUTION, &head, sizeof head) != 0) state.SkipWithError("read");
        ssfindex_free(&index);
        benchmark::DoNotOptimize(head.startSeconds);
    }
    std::fclose(f);
    std::remove(file.c_str());
}
BENCHMARK(SolutionByIndex)->Unit(benchmark::kMicrosecond);

// Reads from the start of the file until 500 heads have gone by. A solution is 12 records, so the
// 500th head is record 499 * 12 + 1 = 5989, with a start of 499 * 60 = 29,940 seconds.
void SolutionBySequentialRead(benchmark::State& state)
{
    const std::string file = solutionFile();
    std::FILE* f = std::fopen(file.c_str(), "rb");
    if (!f) {
        state.SkipWithError("cannot make the file");
        return;
    }
    unsigned char image[SSF_MAX_DATA];
    SsfSolution head{};
    for (auto _ : state) {
        // Also clears the end-of-file and error flags, so a pass does not inherit the state of the
        // one before.
        std::rewind(f);
        int heads = 0;
        std::int16_t type = 0, length = 0;
        // The count is tested before the read, so the loop ends with the 500th head still in
        // image; one more read would overwrite it.
        while (heads < 500 && ssf_read_record(f, image, sizeof image, &type, &length) == 0)
            if (type == SSF_SOLUTION) ++heads;
        // Unpacks the head from the image already in memory. Fewer than 500 heads means the file
        // ended early, and the image then holds some other record.
        if (heads != 500 || ssf_record_in(SSF_SOLUTION, image, length, &head, sizeof head) != 0)
            state.SkipWithError("read");
        benchmark::DoNotOptimize(head.startSeconds);
    }
    std::fclose(f);
    std::remove(file.c_str());
}
BENCHMARK(SolutionBySequentialRead)->Unit(benchmark::kMicrosecond);

}  // namespace ferrix_result_records_bench

BENCHMARK_MAIN();
