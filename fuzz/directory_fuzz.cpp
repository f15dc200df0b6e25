// The directory loader on any file. A load gives a built directory or an error, never both; a
// directory that loads, written back, loads to the same devices, groups, memberships and display
// groups.
#include "fleet/directory_loader.h"
#include "fuzz/directory_json.h"
#include "fuzz/fuzz_support.h"

namespace {

// Two devices match only when all eight listed fields are equal, from the id through the config
// bytes.
bool SameDevice(const qv::TDevice& a, const qv::TDevice& b) {
  return a.Id == b.Id && a.Address == b.Address && a.DataPort == b.DataPort &&
         a.StatusPort == b.StatusPort && a.Name == b.Name && a.Serial == b.Serial &&
         a.Password == b.Password && a.Config == b.Config;
}

// Compares position by position, so the round trip must keep the order of devices, groups, each
// group's memberships and display groups; each count is checked before its loop, so GetItem on b
// stays in range.
void CheckSame(const qv::TDeviceDirectory& a, const qv::TDeviceDirectory& b) {
  QV_FUZZ_CHECK(a.Devices.Count() == b.Devices.Count());
  for (int i = 0; i < a.Devices.Count(); ++i)
    QV_FUZZ_CHECK(SameDevice(*a.Devices.GetItem(i), *b.Devices.GetItem(i)));
  QV_FUZZ_CHECK(a.Groups.Count() == b.Groups.Count());
  for (int i = 0; i < a.Groups.Count(); ++i) {
    const qv::TGroup& x = *a.Groups.GetItem(i);
    const qv::TGroup& y = *b.Groups.GetItem(i);
    QV_FUZZ_CHECK(x.Id == y.Id && x.Name == y.Name && x.X == y.X && x.Y == y.Y);
    QV_FUZZ_CHECK(x.Presets == y.Presets);
    QV_FUZZ_CHECK(x.Memberships.Count() == y.Memberships.Count());
    for (int k = 0; k < x.Memberships.Count(); ++k) {
      const qv::TGroupRule& r = *x.Memberships.GetItem(k);
      const qv::TGroupRule& s = *y.Memberships.GetItem(k);
      QV_FUZZ_CHECK(r.Id == s.Id && r.GroupId == s.GroupId && r.DeviceId == s.DeviceId);
    }
  }
  // Display groups are matched by id, name and their device lists in order, each device compared
  // with SameDevice.
  QV_FUZZ_CHECK(a.DisplayGroupCount() == b.DisplayGroupCount());
  for (int i = 0; i < a.DisplayGroupCount(); ++i) {
    const qv::TGroupDevice& x = *a.GetDisplayGroup(i);
    const qv::TGroupDevice& y = *b.GetDisplayGroup(i);
    QV_FUZZ_CHECK(x.Id == y.Id && x.Name == y.Name && x.Count() == y.Count());
    for (int k = 0; k < x.Count(); ++k) QV_FUZZ_CHECK(SameDevice(*x.GetItem(k), *y.GetItem(k)));
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray json(reinterpret_cast<const char*>(data), qsizetype(size));
  const qv::TDirectoryLoadResult first = qv::ParseDirectory(json, QStringLiteral("fuzz.json"));
  // A failed load must carry no directory and an error with non-empty text.
  if (!first.Ok()) {
    QV_FUZZ_CHECK(first.Directory() == nullptr);
    QV_FUZZ_CHECK(!first.Error().Text().isEmpty());
    return 0;
  }
  const auto directory = first.Directory();
  QV_FUZZ_CHECK(directory != nullptr);
  // A loaded directory has exactly one display group per group, and every device address passes
  // IsValidDeviceAddress.
  QV_FUZZ_CHECK(directory->DisplayGroupCount() == directory->Groups.Count());
  for (int i = 0; i < directory->Devices.Count(); ++i)
    QV_FUZZ_CHECK(qv::IsValidDeviceAddress(directory->Devices.GetItem(i)->Address));

  // The directory is written back with DirectoryJson and parsed again under another file name; the
  // rewritten file must load.
  const qv::TDirectoryLoadResult second =
      qv::ParseDirectory(qvfuzz::DirectoryJson(*directory), QStringLiteral("again.json"));
  QV_FUZZ_CHECK(second.Ok());
  // The rewritten file may raise fewer warnings than the input, never more.
  QV_FUZZ_CHECK(second.Warnings.size() <= first.Warnings.size());
  CheckSame(*directory, *second.Directory());
  return 0;
}
