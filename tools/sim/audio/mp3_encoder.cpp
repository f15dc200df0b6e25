/*
 * Wraps one LAME encoder set up for constant-bit-rate joint-stereo MP3, with input and output both
 * at kSampleRate. If set-up fails, the handle is left null, so Ok() reports false and Encode
 * returns nothing. Encode passes interleaved PCM in and returns whatever MP3 bytes LAME has ready,
 * which can trail the input.
 */
#include "tools/sim/audio/mp3_encoder.h"

#include <lame/lame.h>

#include <algorithm>

namespace qvsim {

Mp3Encoder::Mp3Encoder(int kbps) {
  lame_ = lame_init();
  if (!lame_) return;
  lame_set_in_samplerate(lame_, kSampleRate);
  lame_set_out_samplerate(lame_, kSampleRate);
  lame_set_num_channels(lame_, 2);
  lame_set_mode(lame_, JOINT_STEREO);
  lame_set_brate(lame_, kbps);
  lame_set_VBR(lame_, vbr_off);
  lame_set_quality(lame_, 7);  // fast; the simulator runs many streams
  lame_set_bWriteVbrTag(lame_, 0);
  // lame_init_params rejects settings it cannot use, such as an unsupported bit rate. Closing and
  // nulling the handle here means the destructor does not close it a second time.
  if (lame_init_params(lame_) < 0) {
    lame_close(lame_);
    lame_ = nullptr;
  }
}

Mp3Encoder::~Mp3Encoder() {
  if (lame_) lame_close(lame_);
}

QByteArray Mp3Encoder::Encode(const std::vector<int16_t>& interleaved) {
  if (!lame_ || interleaved.empty()) return {};
  const int frames = int(interleaved.size() / 2);
  // The output buffer is sized at 1.25 bytes per frame plus 7200. For 1152 frames that is 1440 +
  // 7200 = 8640 bytes.
  QByteArray out(int(1.25 * frames) + 7200, '\0');
  const int n =
      lame_encode_buffer_interleaved(lame_, const_cast<short*>(interleaved.data()), frames,
                                     reinterpret_cast<unsigned char*>(out.data()), int(out.size()));
  // A negative n is an error code from LAME; clamping it to 0 turns it into an empty result.
  out.resize(std::max(n, 0));
  return out;
}

}  // namespace qvsim
