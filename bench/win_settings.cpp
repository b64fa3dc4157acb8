// Speed of the settings stores: a registry write saves the whole hive, so its cost grows with the
// hive; profile calls read the whole file each time.
#include "platform/win/Profile.h"
#include "platform/win/Registry.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

static void BM_RegSetValueInHive(benchmark::State& state)
{
    // Starts each run from an erased store, so that the hive holds only what this run writes and
    // its size follows from the argument alone.
    win::RegistryStore::erase();
    win::RegKey key;
    key.create(HKEY_CURRENT_USER, "Software\\Bench");
    // Filled outside the timed loop. Arg(1000) gives a hive of 1000 strings, and the loop then
    // adds the one value "counter" and rewrites it, so the size stays the same while timing.
    for (int i = 0; i < state.range(0); ++i)
        key.writeString("value" + std::to_string(i), "C:\\Some\\Path\\That\\Is\\Typical\\" + std::to_string(i));
    int n = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(key.writeDword("counter", static_cast<DWORD>(++n)));
}
BENCHMARK(BM_RegSetValueInHive)->Arg(10)->Arg(1000);

static void BM_RegQueryValue(benchmark::State& state)
{
    win::RegistryStore::erase();
    win::RegKey key;
    key.create(HKEY_CURRENT_USER, "Software\\Bench\\Deeper\\Still");
    key.writeString("Project Home Path", "C:\\Projects");
    std::string value;
    // Asks in lower case for a name written with capitals, so the timed path includes matching the
    // name without regard to case.
    for (auto _ : state)
        benchmark::DoNotOptimize(key.readString("project home path", value));
}
BENCHMARK(BM_RegQueryValue);

static void BM_GetPrivateProfileString(benchmark::State& state)
{
    const std::string file = win::RegistryStore::folder() + "/bench.ini";
    // The library may call this function several times while it settles the iteration count, so
    // the file is built anew each time.
    std::filesystem::remove(file);
    for (int s = 0; s < 10; ++s)
        for (int k = 0; k < 20; ++k)
            WritePrivateProfileString(("Section" + std::to_string(s)).c_str(), ("Key" + std::to_string(k)).c_str(),
                                      "some value", file.c_str());
    char buf[256];
    // Section9 and Key19 are the last written of the 200 keys.
    for (auto _ : state)
        benchmark::DoNotOptimize(GetPrivateProfileString("Section9", "Key19", "", buf, sizeof buf, file.c_str()));
}
BENCHMARK(BM_GetPrivateProfileString);

int main(int argc, char** argv)
{
    // An array and not a string literal, because mkdtemp writes the final name over the X's.
    char folder[] = "/tmp/bench-settings-XXXXXX";
    if (!mkdtemp(folder))
        return 1;
    setenv("CORVANE_HOME", folder, 1);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
