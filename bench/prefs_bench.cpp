// Preference writes on a file-backed store (WAL, synchronous=FULL: each write reaches the disk
// before the setter returns), plus the array encoding on top of it. Writes are timed in real time:
// waiting for the disk is their cost.

#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Log.h"
#include "platform/core/Prefs.h"
#include "profile/ExtendedPrefs.h"

namespace {

namespace fs = std::filesystem;

// A store in a fresh temporary folder, removed afterwards.
class TempStore {
  public:
    TempStore() {
        std::string tmpl = (fs::temp_directory_path() / "prefs-bench-XXXXXX").string();
        dir_ = mkdtemp(tmpl.data());
        store_ = engine::PrefsStore::Open((dir_ / "prefs.db").string());
    }
    ~TempStore() {
        engine::Prefs::SetCurrent(nullptr);
        store_.reset();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    engine::PrefsStore& store() { return *store_; }
    void MakeCurrent() { engine::Prefs::SetCurrent(store_); }

  private:
    fs::path dir_;
    std::shared_ptr<engine::PrefsStore> store_;
};

void BM_PrefsWriteInt(benchmark::State& state) {
    TempStore temp;
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(temp.store().SetInt("key" + std::to_string(i % 64), i));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsWriteInt)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PrefsWriteString(benchmark::State& state) {
    TempStore temp;
    const std::string value(static_cast<size_t>(state.range(0)), 'p');
    int i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(temp.store().SetString("key" + std::to_string(i % 64), value));
        ++i;
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PrefsWriteString)->Arg(16)->Arg(4096)->UseRealTime()->Unit(benchmark::kMicrosecond);

// The profile's per-car arrays: colour indexes for 32 cars.
void BM_PrefsWriteIntArray(benchmark::State& state) {
    TempStore temp;
    temp.MakeCurrent();
    std::vector<int32_t> indexes(32);
    for (auto _ : state) {
        ++indexes[0];
        benchmark::DoNotOptimize(ExtendedPrefs::SetIntArray("car_color_indexes", indexes));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsWriteIntArray)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PrefsReadIntArray(benchmark::State& state) {
    TempStore temp;
    temp.MakeCurrent();
    ExtendedPrefs::SetIntArray("car_color_indexes", std::vector<int32_t>(32, 3));
    for (auto _ : state) benchmark::DoNotOptimize(ExtendedPrefs::GetIntArray("car_color_indexes"));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_PrefsReadIntArray)->Unit(benchmark::kMicrosecond);

}  // namespace
