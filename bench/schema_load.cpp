// Loading the schema of a project database from the database and from the schema cache, and
// streaming a survey packet.
#include "engine/base/tStream.h"
#include "engine/records/tSurveyPacket.h"
#include "engine/schema/tSchema.h"
#include "engine/schema/tTemplateDatabase.h"
#include "platform/ado/Adox.h"
#include "platform/mfc/Prompter.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// A template database of the benchmark's own, removed at exit.
struct BenchTemplateFile {
    std::string path;
    BenchTemplateFile()
        : path((std::filesystem::temp_directory_path() / ("bench_schema_" + std::to_string(getpid()) + ".MDB")).string())
    {
        // A file of that name left by an earlier process with the same process id is removed
        // first, so that the template is created where no file stands.
        std::filesystem::remove(path);
        CreateTemplateDatabase(path);
    }
    ~BenchTemplateFile() { std::filesystem::remove(path); }
};

std::string BenchTemplate()
{
    // The static is constructed on the first call, so both schema benchmarks open one template,
    // and its creation falls in their untimed setup. The file goes when statics are destroyed at
    // normal exit.
    static BenchTemplateFile file;
    return file.path;
}

void BM_SchemaLoadFromDatabase(benchmark::State& state)
{
    ado::ConnectionPtr c = ado::Connection::Create();
    c->Open(BenchTemplate());
    adox::Catalog catalog;
    catalog.PutActiveConnection(c);
    for (auto _ : state) {
        // Each pass gets a new tSchema, so none starts from what an earlier pass loaded. Its
        // construction and destruction are timed along with Load().
        tSchema schema(catalog, c, tString("/nonexistent"));
        benchmark::DoNotOptimize(schema.Load());
    }
}
BENCHMARK(BM_SchemaLoadFromDatabase)->Unit(benchmark::kMillisecond);

void BM_SchemaLoadFromCache(benchmark::State& state)
{
    ado::ConnectionPtr c = ado::Connection::Create();
    c->Open(BenchTemplate());
    adox::Catalog catalog;
    catalog.PutActiveConnection(c);
    tSchema loaded(catalog, c, tString("/nonexistent"));
    // This load only supplies the bytes to read back and stays outside the timed loop.
    loaded.Load();
    tBufferOutputStream out;
    loaded.Serialize(out);
    std::uint32_t size = out.BufferSize();
    void* block = out.Buffer();
    for (auto _ : state) {
        tSchema schema(catalog, c, tString("/nonexistent"));
        tBufferInputStream in(block, size);
        benchmark::DoNotOptimize(schema.Deserialize(in));
    }
    // Every pass read the same block through its own stream, so it can be freed only after the
    // loop.
    std::free(block);
}
BENCHMARK(BM_SchemaLoadFromCache)->Unit(benchmark::kMillisecond);

void BM_PacketStreamRoundTrip(benchmark::State& state)
{
    tSurveyPacketDefn d(1);
    for (int i = 0; i < 10; ++i) d.AddField(tString("L") + std::to_string(i).c_str(), sftLong, 0);
    for (int i = 0; i < 10; ++i) d.AddField(tString("D") + std::to_string(i).c_str(), sftDouble, 0);
    d.AddField("Name", sftString, 256);
    tSurveyPacket* p = d.Generate();
    for (auto _ : state) {
        tBufferOutputStream out;
        p->Serialize(out);
        std::uint32_t size = out.BufferSize();
        void* block = out.Buffer();
        tBufferInputStream in(block, size);
        // Reading back takes the same definition the packet was generated from, so d has to
        // outlive both packets.
        tSurveyPacket back(in, &d);
        benchmark::DoNotOptimize(back.RecordSize());
        // Each pass obtains a block of its own; freed after the loop instead, all but the last
        // would leak.
        std::free(block);
    }
    delete p;
}
BENCHMARK(BM_PacketStreamRoundTrip);

}  // namespace

BENCHMARK_MAIN();
