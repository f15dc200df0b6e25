// Shared by the fuzz targets: a failed property stops the run with a message (libFuzzer then
// saves the input), and a reproducible source of cut points for feeding a stream in pieces.
#pragma once

#include <QByteArrayView>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

// Stops the run when `cond` is false: a broken property is a finding like a crash.
#define QV_FUZZ_CHECK(cond)                                                            \
  do {                                                                                 \
    if (!(cond)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #cond); \
      std::abort();                                                                    \
    }                                                                                  \
  } while (false)

namespace qvfuzz {

// Splits `bytes` into pieces whose lengths (1..maxPiece) follow `seed`, as a socket would deliver
// a stream. The same seed always gives the same pieces.
inline std::vector<QByteArrayView> Pieces(QByteArrayView bytes, uint64_t seed, int maxPiece) {
  std::vector<QByteArrayView> pieces;
  qsizetype at = 0;
  while (at < bytes.size()) {
    // splitmix64: cheap and well spread, so that every seed bit changes the cuts.
    seed += 0x9E3779B97F4A7C15ull;
    uint64_t z = seed;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    const qsizetype length =
        std::min<qsizetype>(qsizetype(z % uint64_t(maxPiece)) + 1, bytes.size() - at);
    pieces.push_back(bytes.sliced(at, length));
    at += length;
  }
  return pieces;
}

// The seed of the cut points: the input's last 8 bytes (fewer when it is shorter), which are
// then left out of the stream, so that a corpus file is the stream followed by its cuts.
inline uint64_t TakeSeed(QByteArrayView& input) {
  uint64_t seed = 0;
  const qsizetype n = std::min<qsizetype>(8, input.size());
  for (qsizetype i = 0; i < n; ++i) seed = seed << 8 | uint8_t(input[input.size() - n + i]);
  input.chop(n);
  return seed;
}

}  // namespace qvfuzz
