/*
 * Tests TPAQV7300 framing, where each frame is a length byte followed by that many payload bytes.
 * Feed keeps partial frames across chunks and calls the changes callback once for each Feed that
 * completes frames, with their payloads in arrival order. Encode builds the same framing, and the
 * last test checks the round trip.
 */
#include <gtest/gtest.h>

#include <vector>

#include "link/pa_qv7300.h"

namespace qv {
namespace {

class CodecTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Only the first `length` entries of the packet belong to this callback. Each becomes one
    // element of the recorded batch, and every Flag must be 0.
    codec_.SetOnChanges([this](const TChangeArray& packet, int length) {
      std::vector<QByteArray> batch;
      for (int i = 0; i < length; ++i) {
        batch.push_back(packet[size_t(i)].Data);
        EXPECT_EQ(packet[size_t(i)].Flag, 0);
      }
      batches_.push_back(batch);
    });
  }
  void Feed(std::initializer_list<int> bytes) {
    QByteArray chunk;
    for (int b : bytes) chunk.append(char(b));
    codec_.Feed(chunk);
  }
  static QByteArray Bytes(std::initializer_list<int> bytes) {
    QByteArray out;
    for (int b : bytes) out.append(char(b));
    return out;
  }

  TPAQV7300 codec_;
  std::vector<std::vector<QByteArray>> batches_;
};

TEST_F(CodecTest, IdentifiesItself) {
  EXPECT_EQ(codec_.GetName(), QStringLiteral("PA_QV7300"));
  EXPECT_EQ(codec_.GetVersion(), 514);
}

TEST_F(CodecTest, ThreeFramesInOneChunkGiveOneBatchInArrivalOrder) {
  // Decoded as length 1 with {12}, length 2 with {2, 3}, and length 3 with {15, 0x12, 0x34}.
  Feed({1, 12, 2, 2, 3, 3, 15, 0x12, 0x34});
  ASSERT_EQ(batches_.size(), 1u);
  EXPECT_EQ(batches_[0],
            (std::vector<QByteArray>{Bytes({12}), Bytes({2, 3}), Bytes({15, 0x12, 0x34})}));
}

TEST_F(CodecTest, FrameSplitOverTwoChunksCompletesWithTheSecond) {
  // Length 4 with only two payload bytes so far, so the parser waits in the payload state and
  // nothing is delivered.
  Feed({4, 14, 1});
  EXPECT_TRUE(batches_.empty());
  EXPECT_EQ(codec_.State(), TPAQV7300::ParserState::psPayload);
  Feed({2, 3});
  ASSERT_EQ(batches_.size(), 1u);
  EXPECT_EQ(batches_[0], std::vector<QByteArray>{Bytes({14, 1, 2, 3})});
}

TEST_F(CodecTest, ChunkEndingAfterLengthByteAwaitsPayload) {
  Feed({3});
  EXPECT_EQ(codec_.State(), TPAQV7300::ParserState::psPayload);
  EXPECT_EQ(codec_.PendingPayload(), 0);
  EXPECT_TRUE(batches_.empty());
}

TEST_F(CodecTest, ZeroBytesBetweenFramesAreSkippedButPayloadZerosAreKept) {
  // A zero where a length is expected is skipped. A zero inside the payload of length 2 is kept as
  // data.
  Feed({0, 0, 2, 0, 0, 0, 1, 20});
  ASSERT_EQ(batches_.size(), 1u);
  EXPECT_EQ(batches_[0], (std::vector<QByteArray>{Bytes({0, 0}), Bytes({20})}));
}

TEST_F(CodecTest, LengthByte255CarriesA255BytePayload) {
  // 255 is the largest value a length byte can hold; a second frame follows in the same chunk.
  QByteArray chunk(1, char(255));
  chunk.append(QByteArray(255, 'x'));
  chunk.append(char(1));
  chunk.append(char(7));
  codec_.Feed(chunk);
  ASSERT_EQ(batches_.size(), 1u);
  ASSERT_EQ(batches_[0].size(), 2u);
  EXPECT_EQ(batches_[0][0].size(), 255);
  EXPECT_EQ(batches_[0][1], Bytes({7}));
}

TEST_F(CodecTest, ResetDropsPartialPayloadAndNextByteIsALength) {
  // Length 5 with only three payload bytes when Reset comes, so the following 1 is read as a
  // length.
  Feed({5, 14, 1, 2});
  codec_.Reset();
  Feed({1, 20});
  ASSERT_EQ(batches_.size(), 1u);
  EXPECT_EQ(batches_[0], std::vector<QByteArray>{Bytes({20})});
}

TEST_F(CodecTest, EachFeedCompletingAMessageGivesItsOwnCallback) {
  Feed({1, 20});
  Feed({1, 36});
  ASSERT_EQ(batches_.size(), 2u);
  EXPECT_EQ(batches_[1], std::vector<QByteArray>{Bytes({36})});
}

TEST_F(CodecTest, BatchesGrowBeyondTheirInitialCapacity) {
  QByteArray chunk;
  // 1000 frames of length 2 in one chunk give a single batch of 1000 payloads.
  for (int i = 0; i < 1000; ++i) chunk.append(Bytes({2, 14, char(i & 0xFF)}));
  codec_.Feed(chunk);
  ASSERT_EQ(batches_.size(), 1u);
  ASSERT_EQ(batches_[0].size(), 1000u);
  EXPECT_EQ(batches_[0][999], Bytes({14, 999 & 0xFF}));
}

TEST_F(CodecTest, EncodeWrapsPayloadWithItsLength) {
  // A payload that is empty or over 255 bytes cannot be described by one length byte, and Encode
  // returns an empty array for it.
  EXPECT_EQ(codec_.Encode(Bytes({12})), Bytes({1, 12}));
  EXPECT_EQ(codec_.Encode(Bytes({3, 33, 252})), Bytes({3, 3, 33, 252}));
  EXPECT_EQ(codec_.Encode(QByteArray(255, 'a')).size(), 256);
  EXPECT_TRUE(codec_.Encode(QByteArray()).isEmpty());
  EXPECT_TRUE(codec_.Encode(QByteArray(256, 'a')).isEmpty());
}

TEST_F(CodecTest, EncodedFramesDecodeToTheSamePayloads) {
  QByteArray stream;
  std::vector<QByteArray> payloads;
  // Payloads of 1 to 255 bytes are fed in 5-byte slices, so frames and length bytes are split
  // across chunks at varying offsets.
  for (int n : {1, 2, 60, 64, 200, 255}) {
    QByteArray p(n, '\0');
    for (int i = 0; i < n; ++i) p[i] = char((i * 7 + n) & 0xFF);
    payloads.push_back(p);
    stream.append(codec_.Encode(p));
  }
  for (qsizetype i = 0; i < stream.size(); i += 5)
    codec_.Feed(QByteArrayView(stream).sliced(i, std::min<qsizetype>(5, stream.size() - i)));
  std::vector<QByteArray> all;
  for (const auto& b : batches_) all.insert(all.end(), b.begin(), b.end());
  EXPECT_EQ(all, payloads);
}

}  // namespace
}  // namespace qv
