#pragma once
// A benchmark program's scratch folder, one a process under the system's temporary folder, made at
// its first use; and the program's main, which runs the benchmarks and then removes the folder.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

inline std::filesystem::path BenchScratchFolder(const std::string& name)
{
    static const std::filesystem::path folder = [&] {
        auto f = std::filesystem::temp_directory_path() / ("bench_" + name + "_" + std::to_string(::getpid()));
        std::filesystem::create_directories(f);
        return f;
    }();
    return folder;
}

inline int RunBenchmarksThenRemove(int argc, char** argv, const std::filesystem::path& folder)
{
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(folder);
    return 0;
}
