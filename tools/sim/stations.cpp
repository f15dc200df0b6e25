/*
 * Builds the fixed station list once and answers two questions about it: which station a tuned
 * frequency demodulates, and the noise-free RF level anywhere in the band. The list is a
 * function-local static, so pointers returned by StationAt stay valid for the whole program.
 */
#include "tools/sim/stations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qvsim {

namespace {

// Sets the fields every station has; PI, PS, texts and AFs keep their defaults until the caller
// fills them.
Station Make(int kHz, double level, bool stereo, bool rds) {
  Station s;
  s.KHz = kHz;
  s.LevelDbuv = level;
  s.Stereo = stereo;
  s.Rds = rds;
  return s;
}

std::vector<Station> BuildStations() {
  std::vector<Station> all;

  Station klassik = Make(88300, 58, true, true);
  klassik.Pi = 0xD312;
  klassik.Pty = 14;
  klassik.Ps = "KLASSIK ";
  klassik.RadioTextA = "KLASSIK RADIO - Mozart: Symphony No. 40 in G minor, K. 550";
  klassik.RadioTextB = "Concert tonight at eight: Beethoven and Brahms live";
  klassik.Di = 1;
  klassik.Afs = {{91200, false}, {95900, false}, {100700, false}};
  all.push_back(klassik);

  Station news = Make(92400, 64, false, true);
  news.Pi = 0xD3A4;
  news.Pty = 1;
  news.Ps = "NEWS 24 ";
  news.RadioTextA = "NEWS 24 - News on the hour, traffic every 15 minutes";
  news.RadioTextB = "Call the newsroom: 0800 24 24 24";
  news.Tp = true;
  news.Music = false;
  news.Afs = {{89500, false}, {97300, false}};
  all.push_back(news);

  Station hits = Make(96800, 71, true, true);
  hits.Pi = 0xD5C1;
  hits.Pty = 10;
  hits.Ps = "TOPHITS ";
  hits.RadioTextA = "TOPHITS - Now playing: The Weekend Mix";
  hits.RadioTextB = "TOPHITS - The best hits all day long";
  hits.Tp = true;
  hits.Di = 1;
  hits.Afs = {{94100, false}, {101300, true}, {102600, false}};
  hits.AfMethodB = true;
  all.push_back(hits);

  // A stereo station without RDS, so it has no PI, PS or AFs.
  all.push_back(Make(99100, 45, true, false));

  Station radio1 = Make(104500, 78, true, true);
  radio1.Pi = 0xD3C2;
  radio1.Pty = 10;
  radio1.Ps = "RADIO1  ";
  radio1.RadioTextA = "RADIO1 - Your morning show with the best music";
  radio1.RadioTextB = "RADIO1 - Traffic: no delays reported";
  radio1.Tp = true;
  radio1.Ta = false;
  radio1.Di = 1;
  radio1.Afs = {{87900, false}, {90300, false}, {93700, false}, {103100, false}};
  all.push_back(radio1);

  Station rock = Make(106700, 66, true, true);
  rock.Pi = 0xD7E5;
  rock.Pty = 11;
  rock.Ps = "ROCK FM ";
  rock.RadioTextA = "ROCK FM - Classic rock around the clock";
  rock.RadioTextB = "ROCK FM - Request line open now";
  rock.Di = 9;
  rock.Afs = {{98200, false}, {105100, true}};
  rock.AfMethodB = true;
  all.push_back(rock);

  // The weakest station at 31 dBuV, which gives SignalModel an RDS margin of only (31 - 20) / 30 =
  // 0.37.
  Station country = Make(107700, 31, true, true);
  country.Pi = 0xD9F1;
  country.Pty = 25;
  country.Ps = "COUNTRY ";
  country.RadioTextA = "COUNTRY - Songs from the heartland";
  country.RadioTextB = "COUNTRY - Weekend: line dance special";
  country.Afs = {};
  all.push_back(country);

  return all;
}

}  // namespace

const std::vector<Station>& BuiltinStations() {
  static const std::vector<Station> stations = BuildStations();
  return stations;
}

const Station* StationAt(int kHz) {
  // Returns the first station within 20 kHz; the stations lie at least 1000 kHz apart, so at most
  // one can match, e.g. 96780 finds the one at 96800.
  for (const Station& s : BuiltinStations())
    if (std::abs(s.KHz - kHz) <= 20) return &s;
  return nullptr;
}

double BandLevelDbuv(int kHz) {
  constexpr double kSigmaKHz = 50.0;
  double level = kNoiseFloorDbuv;
  for (const Station& s : BuiltinStations()) {
    const double d = (kHz - s.KHz) / kSigmaKHz;
    // Beyond 8 sigma (400 kHz) a peak adds nothing measurable and is skipped.
    if (std::abs(d) > 8) continue;
    // Peaks combine by maximum, not by sum; e.g. 50 kHz from the 58 dBuV station gives 12 + 46 x
    // exp(-0.5), about 39.9 dBuV.
    level =
        std::max(level, kNoiseFloorDbuv + (s.LevelDbuv - kNoiseFloorDbuv) * std::exp(-0.5 * d * d));
  }
  return level;
}

}  // namespace qvsim
