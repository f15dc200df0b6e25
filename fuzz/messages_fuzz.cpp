// Every message decoder on one payload (byte 0, the id, chooses which decoders accept it). A
// decoder reads only inside the payload, and what it decodes encodes back to the payload's bytes
// (the bits a layout leaves unused read back as 0).
#include <algorithm>

#include "fuzz/fuzz_support.h"
#include "link/messages.h"

namespace {

using namespace qv::msg;

// The first `length` bytes of `p` with byte `at` masked by `mask` (unused bits cleared).
QByteArray Prefix(QByteArrayView p, int length, int at = -1, uint8_t mask = 0xFF) {
  QByteArray out = p.first(length).toByteArray();
  if (at >= 0) out[at] = char(uint8_t(out[at]) & mask);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView p(reinterpret_cast<const char*>(data), qsizetype(size));
  int decoded = 0;

  if (const auto m = DecodeIdentity(p)) {
    ++decoded;
    QV_FUZZ_CHECK(EncodeIdentity(*m) == Prefix(p, kIdentityLength));
  }
  if (const auto m = DecodeLogin(p)) {
    ++decoded;
    QV_FUZZ_CHECK(EncodeLogin(m->Password) == Prefix(p, kLoginLength));
  }
  if (const auto m = DecodeLoginResult(p)) {
    ++decoded;
    QV_FUZZ_CHECK(EncodeLoginResult(m->Code) == Prefix(p, kLoginResultLength));
  }
  if (const auto m = DecodeTune(p)) {
    ++decoded;
    QV_FUZZ_CHECK(EncodeTune(m->Frequency10kHz) == Prefix(p, kTuneLength));
  }
  if (const auto m = DecodeBandScanStart(p)) {
    ++decoded;
    // Byte 6 is always sent as 0.
    QV_FUZZ_CHECK(EncodeBandScanStart(*m) == Prefix(p, kBandScanStartLength, 6, 0));
  }
  if (const auto m = DecodeBandScanPoints(p)) {
    ++decoded;
    const int n = uint8_t(p[1]);
    QV_FUZZ_CHECK(int(m->Levels.size()) == n && m->FirstKHz < (1u << 24));
    const QByteArray again = EncodeBandScanPoints(*m);
    if (n <= kMaxBandScanPoints) {
      QV_FUZZ_CHECK(again == Prefix(p, kBandScanHeaderLength + 2 * n));
    } else {
      // More levels than one frame may carry: the encoder keeps the first ones.
      QV_FUZZ_CHECK(again.size() == kBandScanHeaderLength + 2 * kMaxBandScanPoints);
      QV_FUZZ_CHECK(uint8_t(again[1]) == kMaxBandScanPoints);
      QV_FUZZ_CHECK(again.sliced(2) == p.sliced(2, again.size() - 2));
    }
  }
  if (const auto m = DecodeMeasurement(p)) {
    ++decoded;
    QV_FUZZ_CHECK(m->HasGroups == (p.size() >= kMeasurementWithGroupsLength));
    QV_FUZZ_CHECK(m->Length == p.size());
    QV_FUZZ_CHECK(EncodeMeasurement(*m) ==
                  Prefix(p, m->HasGroups ? kMeasurementWithGroupsLength : kMeasurementLength));
  }
  if (const auto m = DecodeRdsPi(p)) {
    ++decoded;
    QV_FUZZ_CHECK(m->Pty < 32);
    QV_FUZZ_CHECK(EncodeRdsPi(*m) == Prefix(p, kRdsPiLength, 3, 0x3F));
  }
  if (const auto m = DecodeRdsPs(p)) {
    ++decoded;
    QV_FUZZ_CHECK(m->Di < 16 && m->Ps.size() == 8);
    QV_FUZZ_CHECK(EncodeRdsPs(*m) == Prefix(p, kRdsPsLength, 9, 0x3F));
  }
  if (const auto m = DecodeRdsRadioText(p)) {
    ++decoded;
    QByteArray expected = Prefix(p, kRdsRadioTextLength);
    expected[65] = char(m->IsB ? 1 : 0);
    QV_FUZZ_CHECK(m->IsB == (p[65] != 0));
    QV_FUZZ_CHECK(EncodeRdsRadioText(*m) == expected);
  }
  if (const auto m = DecodeRdsClockTime(p)) {
    ++decoded;
    QV_FUZZ_CHECK(m->Mjd < (1u << 17) && m->TimeWord < (1u << 17));
    QV_FUZZ_CHECK(EncodeRdsClockTime(*m) == Prefix(p, kRdsClockTimeLength, 1, 0x03));
  }
  if (const auto m = DecodeRdsAf(p)) {
    ++decoded;
    const int length = RdsAfLength(m->Method, m->Count);
    QV_FUZZ_CHECK(length <= p.size());
    if (m->Method == 1) QV_FUZZ_CHECK(int(m->Codes.size()) == m->Count);
    if (m->Method == 2) QV_FUZZ_CHECK(int(m->Pairs.size()) == std::max(0, (m->Count - 1) / 2));
    QV_FUZZ_CHECK(EncodeRdsAf(*m) == Prefix(p, length));
  }
  if (const auto m = DecodeDeviceInfo(p)) {
    ++decoded;
    QV_FUZZ_CHECK(m->Version.size() == 9 && m->Second.size() == 9);
    const QByteArray again = EncodeDeviceInfo(*m);
    QV_FUZZ_CHECK(again.size() == kDeviceInfoLength);
    QV_FUZZ_CHECK(again.sliced(1, 9) == p.sliced(1, 9) && again.sliced(32, 9) == p.sliced(32, 9));
  }
  if (const auto m = DecodeRfThreshold(p)) {
    ++decoded;
    const auto again = DecodeRfThreshold(EncodeRfThreshold(*m));
    QV_FUZZ_CHECK(again && again->Given == m->Given && again->Dbuv == m->Dbuv);
  }

  // Ids 2, 31 and 42 are shared by a request and its answer; no other id has two decoders.
  const uint8_t id = p.isEmpty() ? 0 : uint8_t(p[0]);
  QV_FUZZ_CHECK(decoded <= (id == kLogin ? 2 : 1));
  if (!p.isEmpty()) {
    QV_FUZZ_CHECK(IsRequest(p, Id(id)));
  }
  return 0;
}
