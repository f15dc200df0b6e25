/*
 * Tests the ICY stream helpers: byte search, line splitting, header lookup and parsing, the
 * metadata block built for players, and TICYSync. TICYSync takes the device's bytes in arbitrary
 * pieces and waits for a response header with 200 OK. It then strips a metadata block after every
 * MetaInterval audio bytes and hands out audio in 512-byte chunks through OnChunk. The sync tests
 * collect every chunk in chunks_ and compare it with Audio(). Audio() never yields a zero byte, so
 * a length or padding byte left in the stream would show. Filled() is the audio held toward the
 * next chunk.
 */
#include <gtest/gtest.h>

#include "audio/icy_bytes.h"
#include "audio/icy_header.h"
#include "audio/icy_sync.h"

namespace qv {
namespace {

QByteArray Audio(int n, int seed = 0) {
  QByteArray bytes(n, '\0');
  // Bytes run from 1 to 251, shifted by seed, so different seeds give different streams.
  for (int i = 0; i < n; ++i) bytes[i] = char(1 + (i + seed) % 251);  // never zero
  return bytes;
}

TEST(FindPattern, Cases) {
  struct Case {
    QByteArray Bytes;
    QByteArray Pattern;
    qsizetype Start;
    qsizetype Expected;
  };
  // The search must resume right after a failed partial match, so "\r\r\n\r\n" finds the pattern
  // at 1. A negative start or one at or past the end returns -1.
  const Case cases[] = {
      {"\r\r\n\r\n", "\r\n\r\n", 0, 1},  // occurrence inside a partial match
      {"abcabd", "abd", 0, 3},
      {"aaab", "aab", 0, 1},
      {"xyz", "z", 0, 2},
      {"xyz", "z", 2, 2},
      {"xyz", "z", 3, -1},  // start not below the count
      {"xyz", "x", 1, -1},
      {"", "x", 0, -1},      // empty bytes
      {"ab", "abc", 0, -1},  // shorter than the pattern
      {"ab", "b", -1, -1},
      {"abab", "ab", 1, 2},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FindPattern(c.Bytes, c.Pattern, c.Start), c.Expected)
        << c.Bytes.toPercentEncoding().constData() << " / " << c.Pattern.constData();
  }
}

TEST(SplitLines, Cases) {
  struct Case {
    QByteArray Bytes;
    QList<QByteArray> Expected;
  };
  // Lines split on CRLF and empty lines are dropped. A lone CR stays inside its line. Text with no
  // CRLF at all yields nothing, yet the part after the last CRLF is kept.
  const Case cases[] = {
      {"no break at all", {}},
      {"a\r\nb", {"a", "b"}},
      {"a\r\n\r\nb\r\n", {"a", "b"}},
      {"\r\n", {}},
      {"\r\nx", {"x"}},
      {"a\r\rb\r\n", {"a\r\rb"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(SplitLines(c.Bytes, "\r\n"), c.Expected) << c.Bytes.constData();
}

TEST(HeaderValue, KeepsLeadingBlankAndIgnoresCase) {
  // The key matches regardless of case, and the value is everything after it up to the next CR,
  // blanks included. A missing key, a missing CR or an empty value all give an empty result.
  EXPECT_EQ(HeaderValue("GET /listen.m3u HTTP/1.0\r\n", "GET /listen.m3u"), " HTTP/1.0");
  EXPECT_EQ(HeaderValue("get /LISTEN.M3U HTTP/1.0\r\n", "GET /listen.m3u"), " HTTP/1.0");
  EXPECT_EQ(HeaderValue("GET / HTTP/1.0\r\nIcy-MetaData: 1 \r\n\r\n", "icy-metadata:"), " 1 ");
  EXPECT_EQ(HeaderValue("GET / HTTP/1.0\r\n", "Icy-MetaData:"), "");  // key missing
  EXPECT_EQ(HeaderValue("Icy-MetaData:1", "Icy-MetaData:"), "");      // no CR after it
  EXPECT_EQ(HeaderValue("Icy-MetaData:\r\n", "Icy-MetaData:"), "");
  EXPECT_EQ(HeaderValue("ab", "abc"), "");
}

TEST(BuildMetadataBlock, EmptyTitleIsOneZeroByte) {
  EXPECT_EQ(BuildMetadataBlock(""), QByteArray(1, '\0'));
}

TEST(BuildMetadataBlock, PaddedToSixteenByteUnits) {
  // The first byte counts 16-byte units: 18 text bytes need two units, so the block is 1 + 32 = 33
  // bytes with 14 zero bytes of padding.
  const QByteArray block = BuildMetadataBlock("abc");  // "StreamTitle='abc';" = 18 bytes
  ASSERT_EQ(block.size(), 33);
  EXPECT_EQ(block[0], char(2));
  EXPECT_EQ(block.mid(1, 18), "StreamTitle='abc';");
  EXPECT_EQ(block.mid(19), QByteArray(14, '\0'));
}

TEST(BuildMetadataBlock, FullUnitsLoseTheClosingSemicolon) {
  // Text that would fill its units exactly loses its closing ';', so a zero byte still ends the
  // block: 13 + 17 + 1 = 31 text bytes plus one zero in two units.
  const QByteArray title(17, 'x');  // text of exactly 32 bytes
  const QByteArray block = BuildMetadataBlock(title);
  ASSERT_EQ(block.size(), 33);
  EXPECT_EQ(block[0], char(2));
  EXPECT_EQ(block.mid(1, 31), "StreamTitle='" + title + "'");
  EXPECT_EQ(block[32], '\0');
}

TEST(BuildMetadataBlock, LongTitleIsCutToWhatTheLengthByteCounts) {
  const QByteArray block = BuildMetadataBlock(QByteArray(10000, 't'));
  // One length byte counts at most 255 units, so the block stops at 255 * 16 + 1 bytes and still
  // ends in a zero.
  ASSERT_EQ(block.size(), 255 * 16 + 1);
  EXPECT_EQ(uint8_t(block[0]), 255);
  EXPECT_EQ(block.back(), '\0');
}

// A title from the air may hold the characters that end a value or the text: the block still
// carries one StreamTitle field and nothing after it.
TEST(BuildMetadataBlock, TitleCannotEndTheFieldOrAddFields) {
  struct Case {
    QByteArray Title;
    QByteArray Text;  // the block's text, as a player reads it
    int Units;        // 16-byte units the text takes
  };
  // Every ';' in the title becomes ',' and zero, CR and LF bytes become blanks, while single
  // quotes stay. Only the added "';" can then end the field.
  const Case cases[] = {
      {"Rock'n';Roll", "StreamTitle='Rock'n',Roll';", 2},
      {"X';StreamUrl='http://x/';", "StreamTitle='X',StreamUrl='http://x/',';", 3},
      {"Radio 'Eins'", "StreamTitle='Radio 'Eins'';", 2},
      {QByteArray("A\0B\r\n;", 6), "StreamTitle='A B  ,';", 2},
  };
  for (const Case& c : cases) {
    QByteArray expected(1, char(c.Units));
    expected += c.Text;
    expected += QByteArray(c.Units * 16 - c.Text.size(), '\0');
    const QByteArray block = BuildMetadataBlock(c.Title);
    EXPECT_EQ(block, expected) << c.Title.toPercentEncoding().constData();
    EXPECT_EQ(block.count("';"), 1) << c.Title.toPercentEncoding().constData();
  }
}

// Keys match regardless of case, but a blank before the colon makes a key unknown. The content
// type is stored in upper case. A number with letters, such as "abc", reads as 0.
TEST(IcyHeader, ParsesKeysCaseInsensitivelyAndNumbersStrictly) {
  TIcyHeader h;
  h.Parse(
      "ICY 200 OK\r\nContent-Type: audio/mpeg\r\nicy-name:Station\r\nIcy-Br: 128\r\n"
      "icy-pub:abc\r\nICY-GENRE :Pop\r\nicy-metaint:8192\r\nicy-url: http://x\r\n\r\n");
  EXPECT_TRUE(h.IsOK());
  EXPECT_EQ(h.StatusLine, "ICY 200 OK");
  EXPECT_EQ(h.ContentType, "AUDIO/MPEG");
  EXPECT_EQ(h.StationName, "Station");
  EXPECT_EQ(h.Bitrate, 128);
  EXPECT_EQ(h.Public, 0);  // not a number
  EXPECT_EQ(h.Genre, "");  // a blank before the colon matches nothing
  EXPECT_EQ(h.MetaInterval, 8192);
  EXPECT_EQ(h.Url, "http://x");
}

// An out-of-range bitrate and a number with trailing letters read as 0, but a negative meta
// interval is kept as parsed.
TEST(IcyHeader, NumbersOutOfRangeReadAsZero) {
  TIcyHeader h;
  h.Parse("HTTP/1.0 200 OK\r\nicy-br:99999999999\r\nicy-metaint:-5\r\nicy-pub:1x\r\n\r\n");
  EXPECT_TRUE(h.IsOK());
  EXPECT_EQ(h.Bitrate, 0);
  EXPECT_EQ(h.MetaInterval, -5);
  EXPECT_EQ(h.Public, 0);
}

// Without 200 the header is not OK, and no status line is kept.
TEST(IcyHeader, NotOkWithout200) {
  TIcyHeader h;
  h.Parse("HTTP/1.0 404 Not Found\r\n\r\n");
  EXPECT_FALSE(h.IsOK());
  EXPECT_EQ(h.StatusLine, "");
}

TEST(IcyHeader, ResponseOfFreshHeader) {
  // A fresh header still writes every field in a fixed order, with empty texts and zero numbers,
  // and ends with a blank line.
  EXPECT_EQ(TIcyHeader().BuildResponse(),
            "ICY 200 OK\r\nCONTENT-TYPE:\r\nICY-NAME:\r\nICY-GENRE:\r\nICY-URL:\r\nICY-IRC:\r\n"
            "ICY-ICQ:\r\nICY-AIM:\r\nICY-PUB:0\r\nICY-BR:0\r\nICY-METAINT:0\r\n\r\n");
}

// The URL sent by the device is not passed on to players, while the bitrate and content type are.
TEST(IcyHeader, ResponseNeverWritesTheUrl) {
  TIcyHeader h;
  h.Parse("ICY 200 OK\r\nicy-url:http://secret\r\nicy-br:64\r\ncontent-type:audio/mpeg\r\n\r\n");
  const QByteArray r = h.BuildResponse();
  EXPECT_FALSE(r.contains("secret"));
  EXPECT_TRUE(r.contains("\r\nICY-BR:64\r\n"));
  EXPECT_TRUE(r.contains("\r\nCONTENT-TYPE:AUDIO/MPEG\r\n"));
}

// Clone parses RawBytes again, so edits made to the parsed fields do not reach the copy.
TEST(IcyHeader, CloneParsesTheRawBytesAgain) {
  TIcyHeader h;
  h.Parse("ICY 200 OK\r\nicy-name:A\r\n\r\n");
  h.StationName = "changed";
  const TIcyHeader c = h.Clone();
  EXPECT_EQ(c.StationName, "A");
  EXPECT_EQ(c.RawBytes, h.RawBytes);
}

class SyncTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sync_.OnChunk = [this](const QByteArray& c) { chunks_.append(c); };
  }
  QByteArray AllChunks() const {
    QByteArray all;
    for (const QByteArray& c : chunks_) all += c;
    return all;
  }
  TICYSync sync_;
  QList<QByteArray> chunks_;
};

// 1000 audio bytes make one 512-byte chunk with 488 held; the 8192-byte meta interval is never
// reached, so nothing is stripped.
TEST_F(SyncTest, HeaderThenAudioInMetadataMode) {
  const QByteArray audio = Audio(1000);
  sync_.Feed("ICY 200 OK\r\nicy-metaint:8192\r\n\r\n" + audio);
  EXPECT_TRUE(sync_.Header().IsOK());
  EXPECT_EQ(sync_.Header().MetaInterval, 8192);
  ASSERT_EQ(chunks_.size(), 1);
  EXPECT_EQ(chunks_[0], audio.left(512));
  EXPECT_EQ(sync_.Filled(), 488);
}

// Unlike Audio(), these bytes include zeros and end with an extra zero byte.
QByteArray Binary(int n) {
  QByteArray bytes(n, '\0');
  for (int i = 0; i < n; ++i) bytes[i] = char((i * 37) % 256);
  return bytes + '\0';
}

// After a bad status every byte is dropped until a new header ending in a blank line brings 200
// OK.
TEST_F(SyncTest, BadStatusDropsEverythingUntilAGoodHeader) {
  sync_.Feed("HTTP/1.0 404 Not Found\r\n\r\n" + Binary(600));
  sync_.Feed(Binary(600));
  EXPECT_TRUE(chunks_.isEmpty());
  EXPECT_FALSE(sync_.Header().IsOK());
  sync_.Feed("ICY 200 OK\r\n\r\n" + Audio(512));
  ASSERT_EQ(chunks_.size(), 1);
  EXPECT_EQ(chunks_[0], Audio(512));
}

// The end of the header is found even when it is split across two feeds; 700 audio bytes then give
// one chunk with 188 held.
TEST_F(SyncTest, HeaderSplitOverTwoBlocks) {
  sync_.Feed("ICY 200 OK\r\nicy-br:128\r");
  EXPECT_FALSE(sync_.Header().IsOK());
  sync_.Feed("\n\r\n" + Audio(700));
  EXPECT_TRUE(sync_.Header().IsOK());
  EXPECT_EQ(sync_.Header().Bitrate, 128);
  ASSERT_EQ(chunks_.size(), 1);
  EXPECT_EQ(chunks_[0], Audio(512));
  EXPECT_EQ(sync_.Filled(), 188);
}

TEST_F(SyncTest, HeaderByteByByte) {
  const QByteArray stream = "ICY 200 OK\r\ncontent-type:audio/mpeg\r\n\r\n" + Audio(1024);
  for (char c : stream) sync_.Feed(QByteArrayView(&c, 1));
  EXPECT_EQ(AllChunks(), Audio(1024));
}

TEST_F(SyncTest, EndlessGarbageWithoutHeaderIsBounded) {
  for (int i = 0; i < 100; ++i) sync_.Feed(Audio(4096, i));
  // Without a blank line, the pending header bytes stay within kMaxHeaderBytes plus one feed, so
  // endless garbage cannot grow memory.
  EXPECT_LE(sync_.PendingHeaderBytes(), TICYSync::kMaxHeaderBytes + 4096);
  sync_.Feed("\r\n\r\nICY 200 OK\r\n\r\n" + Audio(512));
  // The garbage ended by a blank line is a header without "200 OK"; the next one is good.
  EXPECT_EQ(AllChunks(), Audio(512));
}

// A zero length byte is a metadata block with no text. Only that byte is removed, and the 10 bytes
// after it count as audio.
TEST_F(SyncTest, ZeroLengthMetadataBlock) {
  sync_.Feed("ICY 200 OK\r\nicy-metaint:512\r\n\r\n");
  sync_.Feed(Audio(512) + QByteArray(1, '\0') + Audio(10, 7));
  ASSERT_EQ(chunks_.size(), 1);
  EXPECT_EQ(chunks_[0], Audio(512));
  EXPECT_EQ(sync_.Filled(), 10);
}

TEST_F(SyncTest, MetadataBlocksAreRemovedExactly) {
  // Blocks with zero padding, and one whose text fills its units with no zero byte at all.
  const QByteArray blocks[] = {BuildMetadataBlock("abc"), QByteArray(1, '\0'),
                               QByteArray(1, char(1)) + QByteArray(16, 'M'),
                               BuildMetadataBlock(QByteArray(40, 'T'))};
  QByteArray stream = "ICY 200 OK\r\nicy-metaint:100\r\n\r\n";
  QByteArray audio;
  for (int i = 0; i < 20; ++i) {
    const QByteArray part = Audio(100, i * 100);
    audio += part;
    stream += part + blocks[i % 4];
  }
  // Fed in awkward pieces so that blocks and their length bytes straddle the feeds.
  for (qsizetype p = 0; p < stream.size(); p += 37)
    sync_.Feed(QByteArrayView(stream).sliced(p, std::min<qsizetype>(37, stream.size() - p)));
  // 20 parts of 100 bytes give 2000 audio bytes: three 512-byte chunks and 2000 - 1536 = 464 held.
  // Any block byte left in would spoil the comparison.
  ASSERT_EQ(chunks_.size(), 3);
  EXPECT_EQ(AllChunks(), audio.left(3 * 512));
  EXPECT_EQ(sync_.Filled(), 2000 - 3 * 512);
}

// Reset drops the partial chunk and the parsed header, so later audio is dropped until a new
// header arrives. PlayerHeader still reads the raw bytes of the last header.
TEST_F(SyncTest, ResetDiscardsPartialChunkAndWaitsForHeader) {
  sync_.Feed("ICY 200 OK\r\nicy-name:N\r\n\r\n" + Audio(300));
  sync_.Reset();
  EXPECT_EQ(sync_.Filled(), 0);
  EXPECT_FALSE(sync_.Header().IsOK());
  sync_.Feed(Audio(600));
  EXPECT_TRUE(chunks_.isEmpty());
  EXPECT_EQ(sync_.PlayerHeader().StationName, "N");  // the raw bytes of the last header remain
}

TEST_F(SyncTest, PlayerHeaderAnnouncesTheChunkLength) {
  sync_.Feed("ICY 200 OK\r\nicy-metaint:8192\r\nicy-br:96\r\n\r\n");
  const TIcyHeader h = sync_.PlayerHeader();
  // Players are told 512, the chunk length, as the meta interval instead of the device's 8192,
  // while other fields such as the bitrate pass through.
  EXPECT_EQ(h.MetaInterval, 512);
  EXPECT_EQ(h.Bitrate, 96);
}

TEST_F(SyncTest, HandlerThatResetsStopsTheFeed) {
  sync_.OnChunk = [this](const QByteArray& c) {
    chunks_.append(c);
    sync_.Reset();
  };
  // A Reset from inside OnChunk stops the running Feed. The 2048 bytes would make four chunks, yet
  // only one is delivered and nothing is held.
  sync_.Feed("ICY 200 OK\r\n\r\n" + Audio(2048));
  EXPECT_EQ(chunks_.size(), 1);
  EXPECT_EQ(sync_.Filled(), 0);
}

}  // namespace
}  // namespace qv
