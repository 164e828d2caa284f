// bench-links: engine_storage
// A save of 20 settings (the whole crash-safe write: temp file, fsync, backup link, rename, folder
// fsync), a load of the same file, and the format alone.
#include "engine/storage/PreferenceStore.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <string>

using namespace engine;

namespace {

// A new folder on each call, so one benchmark's files never meet another's; the caller removes it.
// mkdtemp writes the final name over the X's in place, which is why the pattern is a mutable
// string and can be returned as the path.
std::filesystem::path MakeFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "glimmet-bench-XXXXXX");
    if (::mkdtemp(pattern.data()) == nullptr) std::abort();
    return pattern;
}

// 7 ints, 7 floats and 6 strings make the 20 keys. The keys stay the same from call to call while
// every value follows `round`: round 1 stores int0 = 1 to int6 = 7, round 2 stores 2 to 8.
void Fill(PreferenceStore& store, int round) {
    for (int i = 0; i < 7; ++i)
        store.SetInt("int" + std::to_string(i), round + i);
    for (int i = 0; i < 7; ++i)
        store.SetFloat("float" + std::to_string(i), 0.1f * (round + i));
    for (int i = 0; i < 6; ++i)
        store.SetString("string" + std::to_string(i), "value " + std::to_string(round));
}

void BM_Save20Keys(benchmark::State& state) {
    const auto folder = MakeFolder();
    PreferenceStore store(folder);
    int round = 0;
    for (auto _ : state) {
        Fill(store, ++round); // a changed value, so that Save really writes
        if (!store.Save()) state.SkipWithError("save failed");
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Save20Keys)->Unit(benchmark::kMicrosecond);

void BM_Load20Keys(benchmark::State& state) {
    const auto folder = MakeFolder();
    {
        // The inner scope destroys this store before timing starts, so the loop depends on the
        // saved file alone.
        PreferenceStore store(folder);
        Fill(store, 1);
        store.Save();
    }
    for (auto _ : state) {
        // A new store each pass, so no entries carry over from the pass before; int3 was filled as
        // 1 + 3 = 4.
        PreferenceStore store(folder);
        benchmark::DoNotOptimize(store.GetInt("int3"));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_Load20Keys)->Unit(benchmark::kMicrosecond);

void BM_SerializeAndParse20Keys(benchmark::State& state) {
    const auto folder = MakeFolder();
    PreferenceStore store(folder);
    Fill(store, 1);
    for (auto _ : state) {
        std::string text = PreferenceStore::Serialize(store.AllEntries());
        PreferenceStore::Entries parsed;
        benchmark::DoNotOptimize(PreferenceStore::Parse(text, parsed));
    }
    std::filesystem::remove_all(folder);
}
BENCHMARK(BM_SerializeAndParse20Keys)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
