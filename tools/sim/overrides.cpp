/*
 * Holds timeline overrides as optional values indexed by Quantity, plus a separate PS, and writes
 * them over frames and RDS stations the model made.
 */
#include "tools/sim/overrides.h"

namespace qvsim {

namespace {

// Turns a frame into one of a station with or without RDS, as the signal model makes them.
void SetRdsPresent(Measurement& m, bool present) {
  // Nothing changes when the frame already has this presence, so the model's own RDS values stay.
  if (m.Rds == present) return;
  m.Rds = present;
  // Bits 0 and 2 mark groups 0A and 2A.
  m.GroupsA = present ? uint16_t(0x0005) : 0;  // 0A and 2A
  m.GroupsB = 0;
  m.RdsQualityPercent = present ? 90.f : 0.f;
  m.BitErrorRate = present ? 0.01f : 0.5f;
  m.RdsInjectionKHz = present ? 3.5f : 0.05f;
}

// Maps a Quantity to the float field of Measurement it forces, through a pointer to member.
struct NumberField {
  Quantity What;
  float Measurement::*Member;
};
constexpr NumberField kNumberFields[] = {
    {Quantity::Rf, &Measurement::RfDbuv},
    {Quantity::Pilot, &Measurement::PilotKHz},
    {Quantity::Rds, &Measurement::RdsInjectionKHz},
    {Quantity::Left, &Measurement::LeftDb},
    {Quantity::Right, &Measurement::RightDb},
    {Quantity::Multipath, &Measurement::MultipathPercent},
};

}  // namespace

void Overrides::Apply(const TimelineEntry& entry) {
  if (entry.What == Quantity::All) {
    // The all quantity also clears the forced PS.
    numbers_.fill(std::nullopt);
    ps_.reset();
  } else if (entry.What == Quantity::Ps) {
    ps_ = entry.Reset ? std::nullopt : std::optional<QByteArray>(entry.Ps);
  } else {
    numbers_[size_t(entry.What)] = entry.Reset ? std::nullopt : std::optional<float>(entry.Value);
  }
}

void Overrides::ApplyTo(Measurement& m) const {
  // RdsPresent is applied before the numbers, so a forced rds injection overwrites the one
  // SetRdsPresent sets.
  if (const std::optional<float> present = Number(Quantity::RdsPresent))
    SetRdsPresent(m, *present != 0);
  if (const std::optional<float> stereo = Number(Quantity::Stereo)) m.Stereo = *stereo != 0;
  if (const std::optional<float> mpx = Number(Quantity::Mpx)) {
    m.MpxTotalKHz = m.PositivePeakKHz = m.NegativePeakKHz = *mpx;
    m.MeanKHz = 0.55f * *mpx;
    m.MinimumKHz = 0.15f * *mpx;
  }
  for (const NumberField& f : kNumberFields)
    if (const std::optional<float> v = Number(f.What)) m.*f.Member = *v;
}

std::optional<Station> Overrides::RdsStation(const Station* tuned, int kHz) const {
  const std::optional<float> present = Number(Quantity::RdsPresent);
  // With no tuned station, only a forced nonzero rdsPresent makes one, on kHz with the other
  // Station fields left at their defaults.
  if (!tuned && !(present && *present != 0)) return std::nullopt;
  Station s = tuned ? *tuned : Station{};
  if (!tuned) s.KHz = kHz;
  if (present) s.Rds = *present != 0;
  if (const std::optional<float> pi = Number(Quantity::Pi)) s.Pi = uint16_t(*pi);
  if (ps_) s.Ps = *ps_;
  return s;
}

}  // namespace qvsim
