// bench-links: game
// The level list file in memory: load (bytes -> 500 records, the short way the game takes and
// through the general MS-NRBF reader) and save (500 records -> bytes), and the heap a load takes
// at its peak.
#include "game/levels/FileUtils.h"
#include "game/levels/MapListCodec.h"
#include "platform/nrbf/Reader.h"

#include <benchmark/benchmark.h>
#include <cstdlib>
#include <new>

namespace {

// Live heap bytes, counted by the global operator new below.
std::size_t g_live = 0;
std::size_t g_peak = 0;

void* Allocate(std::size_t n) {
    // A 16-byte header keeps the size (and the alignment operator new promises).
    auto* p = static_cast<unsigned char*>(std::malloc(n + 16));
    if (!p) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(p) = n;
    g_live += n;
    if (g_live > g_peak) g_peak = g_live;
    return p + 16;
}

void Release(void* q) noexcept {
    if (!q) return;
    auto* p = static_cast<unsigned char*>(q) - 16;
    g_live -= *reinterpret_cast<std::size_t*>(p);
    std::free(p);
}

// 500 records as the game generates them.
std::vector<Map> Levels() {
    std::vector<Map> maps(500);
    for (int n = 1; n <= 500; ++n) {
        Map& m = maps[static_cast<std::size_t>(n - 1)];
        m.Level = n;
        m.TargetScore = n <= 21 ? 1500 + 150 * (n - 1) : 2600 + 100 * n;
        m.LimitTime = static_cast<float>(61 + 2 * (n - 1));
        m.Fruits = FileUtils::ColourSet({n % 8, (n + 3) % 8, (n + 5) % 8});
        m.Freeze = n <= 21 ? 1 + n / 5 : 4 + n % 3;
        m.Power1 = n % 2 + (n > 16);
        m.Power2 = n % 3 + 2 * (n > 16);
        m.Locked = n > 40;
        m.Win = n <= 39;
        m.Stars = m.Win ? 1 + n % 3 : 0;
        m.HightScore = m.Win ? m.TargetScore + 17 * n : 0;
    }
    return maps;
}

template <MapListCodec::Decoded (*decode)(std::string_view)> void Load(benchmark::State& state) {
    const std::string bytes = MapListCodec::Encode(Levels());
    for (auto _ : state) {
        MapListCodec::Decoded d = decode(bytes);
        benchmark::DoNotOptimize(d.maps.data());
    }
    // The heap one load takes at its peak, its result included.
    const std::size_t before = g_live;
    g_peak = g_live;
    {
        MapListCodec::Decoded d = decode(bytes);
        benchmark::DoNotOptimize(d.maps.data());
        state.counters["heap_peak_bytes"] = static_cast<double>(g_peak - before);
    }
    state.counters["file_bytes"] = static_cast<double>(bytes.size());
    state.counters["heap_limit_bytes"] = static_cast<double>(8 * bytes.size() + 64 * 1024);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
// What the game does: a file in the writer's layout goes the short way.
void LoadList500(benchmark::State& state) {
    Load<MapListCodec::Decode>(state);
}
BENCHMARK(LoadList500);
// The same file through the general reader, as a file in any other layout would go.
void LoadList500General(benchmark::State& state) {
    Load<MapListCodec::DecodeGraph>(state);
}
BENCHMARK(LoadList500General);

void SaveList500(benchmark::State& state) {
    const std::vector<Map> maps = Levels();
    std::size_t size = 0;
    for (auto _ : state) {
        std::string bytes = MapListCodec::Encode(maps);
        size = bytes.size();
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(SaveList500);

// The general reader alone, without making Map records.
void ReadGraph500(benchmark::State& state) {
    const std::string bytes = MapListCodec::Encode(Levels());
    for (auto _ : state) {
        platform::nrbf::Graph g;
        benchmark::DoNotOptimize(platform::nrbf::Read(bytes, g));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(ReadGraph500);

} // namespace

void* operator new(std::size_t n) {
    return Allocate(n);
}
void* operator new[](std::size_t n) {
    return Allocate(n);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    Release(p);
}

BENCHMARK_MAIN();
