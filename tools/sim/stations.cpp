#include "tools/sim/stations.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace qvsim {

namespace {

Station Make(int kHz, double level, bool stereo, bool rds) {
  Station s;
  s.kHz = kHz;
  s.levelDbuv = level;
  s.stereo = stereo;
  s.rds = rds;
  return s;
}

std::vector<Station> BuildStations() {
  std::vector<Station> all;

  Station klassik = Make(88300, 58, true, true);
  klassik.pi = 0xD312;
  klassik.pty = 14;
  klassik.ps = "KLASSIK ";
  klassik.radioTextA = "KLASSIK RADIO - Mozart: Symphony No. 40 in G minor, K. 550";
  klassik.radioTextB = "Concert tonight at eight: Beethoven and Brahms live";
  klassik.di = 1;
  klassik.afs = {{91200, false}, {95900, false}, {100700, false}};
  all.push_back(klassik);

  Station news = Make(92400, 64, false, true);
  news.pi = 0xD3A4;
  news.pty = 1;
  news.ps = "NEWS 24 ";
  news.radioTextA = "NEWS 24 - News on the hour, traffic every 15 minutes";
  news.radioTextB = "Call the newsroom: 0800 24 24 24";
  news.tp = true;
  news.music = false;
  news.afs = {{89500, false}, {97300, false}};
  all.push_back(news);

  Station hits = Make(96800, 71, true, true);
  hits.pi = 0xD5C1;
  hits.pty = 10;
  hits.ps = "TOPHITS ";
  hits.radioTextA = "TOPHITS - Now playing: The Weekend Mix";
  hits.radioTextB = "TOPHITS - The best hits all day long";
  hits.tp = true;
  hits.di = 1;
  hits.afs = {{94100, false}, {101300, true}, {102600, false}};
  hits.afMethodB = true;
  all.push_back(hits);

  all.push_back(Make(99100, 45, true, false));

  Station radio1 = Make(104500, 78, true, true);
  radio1.pi = 0xD3C2;
  radio1.pty = 10;
  radio1.ps = "RADIO1  ";
  radio1.radioTextA = "RADIO1 - Your morning show with the best music";
  radio1.radioTextB = "RADIO1 - Traffic: no delays reported";
  radio1.tp = true;
  radio1.ta = false;
  radio1.di = 1;
  radio1.afs = {{87900, false}, {90300, false}, {93700, false}, {103100, false}};
  all.push_back(radio1);

  Station rock = Make(106700, 66, true, true);
  rock.pi = 0xD7E5;
  rock.pty = 11;
  rock.ps = "ROCK FM ";
  rock.radioTextA = "ROCK FM - Classic rock around the clock";
  rock.radioTextB = "ROCK FM - Request line open now";
  rock.di = 9;
  rock.afs = {{98200, false}, {105100, true}};
  rock.afMethodB = true;
  all.push_back(rock);

  Station country = Make(107700, 31, true, true);
  country.pi = 0xD9F1;
  country.pty = 25;
  country.ps = "COUNTRY ";
  country.radioTextA = "COUNTRY - Songs from the heartland";
  country.radioTextB = "COUNTRY - Weekend: line dance special";
  country.afs = {};
  all.push_back(country);

  return all;
}

}  // namespace

const std::vector<Station>& BuiltinStations() {
  static const std::vector<Station> stations = BuildStations();
  return stations;
}

const Station* StationAt(int kHz) {
  for (const Station& s : BuiltinStations())
    if (std::abs(s.kHz - kHz) <= 20) return &s;
  return nullptr;
}

double BandLevelDbuv(int kHz) {
  constexpr double kSigmaKHz = 50.0;
  double level = kNoiseFloorDbuv;
  for (const Station& s : BuiltinStations()) {
    const double d = (kHz - s.kHz) / kSigmaKHz;
    if (std::abs(d) > 8) continue;
    level =
        std::max(level, kNoiseFloorDbuv + (s.levelDbuv - kNoiseFloorDbuv) * std::exp(-0.5 * d * d));
  }
  return level;
}

}  // namespace qvsim
