// Cost of the promotion panel's picture work (decode a download, re-encode it for
// the cache) and of the frame loop's HTTP poll when nothing is in flight.
#include <benchmark/benchmark.h>

#include "devices/http.hpp"
#include "devices/pictures.hpp"

namespace {

platform::Picture sample(int w, int h) {
    platform::Picture p{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4)};
    for (std::size_t i = 0; i < p.rgba.size(); ++i) p.rgba[i] = static_cast<std::uint8_t>((i * 31) ^ (i >> 9));
    return p;
}

void BM_EncodeJpg512(benchmark::State& state) {
    const auto pic = sample(512, 512);
    std::string error;
    for (auto _ : state) benchmark::DoNotOptimize(platform::encode_jpg(pic, platform::kCacheJpgQuality, error));
}
BENCHMARK(BM_EncodeJpg512)->Unit(benchmark::kMillisecond);

void BM_DecodeJpg512(benchmark::State& state) {
    std::string error;
    const auto jpg = *platform::encode_jpg(sample(512, 512), platform::kCacheJpgQuality, error);
    for (auto _ : state) benchmark::DoNotOptimize(platform::decode_picture(jpg, error));
}
BENCHMARK(BM_DecodeJpg512)->Unit(benchmark::kMillisecond);

void BM_IdleHttpPoll(benchmark::State& state) {
    platform::CurlHttp http;
    for (auto _ : state) http.poll();
}
BENCHMARK(BM_IdleHttpPoll);

}  // namespace
