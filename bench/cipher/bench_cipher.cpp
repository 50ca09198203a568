// Layout file cipher speed on 1 MiB: encodebin (serial CFB-8), decodebin
// (keystream computed many windows at once) and, as the floor for encodebin,
// the bare chain of 32 dependent cycles per byte.

#include <benchmark/benchmark.h>

#include <random>

#include "cipher/layout_cipher.h"
#include "cipher/tea_rounds.h"

namespace {

constexpr std::size_t mebibyte = 1 << 20;
const std::string key_text = "qx_vault_mrk_zp";

const std::vector<uint8_t>& plain_mebibyte() {
  static const std::vector<uint8_t> bytes = [] {
    std::mt19937 random(1);
    std::vector<uint8_t> b(mebibyte);
    for (auto& byte : b) byte = uint8_t(random());
    return b;
  }();
  return bytes;
}

void BM_encodebin(benchmark::State& state) {
  const std::vector<uint8_t>& plain = plain_mebibyte();
  for (auto _ : state) benchmark::DoNotOptimize(encodebin(plain, key_text, 加解密_TEA));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}

void BM_decodebin(benchmark::State& state) {
  const std::vector<uint8_t>& plain = plain_mebibyte();
  const std::string text = encodebin(plain, key_text, 加解密_TEA);
  if (decodebin(text, key_text, 加解密_TEA) != plain) {
    state.SkipWithError("decodebin does not give encodebin's input back");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(decodebin(text, key_text, 加解密_TEA));
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(plain.size()));
}

// One block encryption per byte, each on the result of the one before: what
// CFB-8 encryption cannot go below.
void BM_bare_cycle_chain(benchmark::State& state) {
  const TeaKey key{0x01234567, 0x89ABCDEF, 0xFEDCBA98, 0x76543210};
  uint32_t x = 1, y = 2;
  for (auto _ : state) {
    for (std::size_t i = 0; i < mebibyte; ++i) tea_encrypt_words(x, y, key);
    benchmark::DoNotOptimize(x);
    benchmark::DoNotOptimize(y);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(mebibyte));
}

}  // namespace

BENCHMARK(BM_encodebin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_decodebin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_bare_cycle_chain)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
