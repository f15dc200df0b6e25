/*
 * Turns a directory file into a TDeviceDirectory. ReadDirectoryFile fetches the bytes and
 * permission bits, and ParseDirectory parses the JSON and hands the top-level object to Loader.
 * Loader reads devices, then groups, then memberships through the Fields validators and the Read
 * functions. Each validator returns an empty Failure on success or a TDisplayText reason, and
 * QV_TRY passes the first reason up. Loader turns that reason into a TDirectoryIssue naming the
 * record, which aborts the whole load, while records dropped by the filling rules only add
 * warnings. On success the directory is built and handed out as a shared read-only pointer.
 */
#include "fleet/directory_loader.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cmath>
#include <optional>

#include "text/display_text.h"

namespace qv {
namespace {

constexpr int kMaxPsLength = 8;
constexpr int kConfigHexDigits = 18;  // configuration bytes 0..8
// Preset frequencies are in units of 10 kHz, so 8700..10800 is 87.00 to 108.00 MHz.
constexpr qint64 kMinPresetFrequency = 8700;
constexpr qint64 kMaxPresetFrequency = 10800;

// A failure reason; empty optional when a step succeeded.
using Failure = std::optional<TDisplayText>;

// These overloads turn each reason argument into text, so Reason can take names and numbers alike.
QString Value(const QString& value) { return value; }
QString Value(qint64 value) { return QString::number(value); }

// The reason format (marked with TranslatableText) with its values.
template <typename... Values>
TDisplayText Reason(const char* format, const Values&... values) {
  // For example, Reason(format, name, 1, 65535) gives the format with the values name, "1" and
  // "65535".
  return TDisplayText{format, {Value(values)...}};
}

// Typed readers for one JSON object. Each returns an empty Failure on success, writes out only
// then, and prefixes key names with prefix_ so nested fields read as "audio.port". It keeps a
// reference to the object, so the object must outlive it; this is why callers hold
// value.toObject() in a named local first.
class Fields {
 public:
  explicit Fields(const QJsonObject& object, QString prefix = {})
      : object_(object), prefix_(std::move(prefix)) {}

  bool Has(const char* key) const { return object_.contains(QLatin1String(key)); }

  // An absent value is an error only when required; otherwise out keeps its prior value. JSON
  // numbers arrive as doubles: 9.5 fails the integer test, while 1e300 passes it and fails the
  // range test, as 70000 does for a port with "(1..65535)". The range check runs before the cast,
  // so out only receives values within min..max.
  Failure Int(const char* key, bool required, qint64 min, qint64 max, int32_t& out) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (value.isUndefined()) return Missing(key, required);
    const double d = value.toDouble();
    if (!value.isDouble() || !std::isfinite(d) || d != std::floor(d))
      return Reason(TranslatableText("%1 is not an integer"), Name(key));
    if (d < static_cast<double>(min) || d > static_cast<double>(max))
      return Reason(TranslatableText("%1 out of range (%2..%3)"), Name(key), min, max);
    out = static_cast<int32_t>(d);
    return {};
  }

  Failure Port(const char* key, bool required, int32_t& out) const {
    return Int(key, required, 1, 65535, out);
  }

  Failure Id(const char* key, int32_t& out) const {
    return Int(key, true, INT32_MIN, INT32_MAX, out);
  }

  // Member devices are numbered from 1: the client uses 0 for "none chosen yet" and -2 for "no
  // member can be used".
  Failure DeviceId(const char* key, int32_t& out) const {
    // An id of 0 or -2 passes Int but is refused here as "id 0 is not a device id (device ids
    // start at 1)".
    if (Failure failure = Int(key, true, INT32_MIN, INT32_MAX, out)) return failure;
    if (out <= 0) {
      return Reason(TranslatableText("%1 %2 is not a device id (device ids start at 1)"), Name(key),
                    out);
    }
    return {};
  }

  // Only a JSON string is accepted; a number such as 42 given for a name is refused, not
  // converted.
  Failure Text(const char* key, bool required, QString& out) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (value.isUndefined()) return Missing(key, required);
    if (!value.isString()) return Reason(TranslatableText("%1 is not a string"), Name(key));
    out = value.toString();
    return {};
  }

  // Bool, Object and Array are optional: an absent key succeeds and leaves out untouched, so a
  // missing "presets" reads as an empty array.
  Failure Bool(const char* key, std::optional<bool>& out) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (value.isUndefined()) return {};
    if (!value.isBool()) return Reason(TranslatableText("%1 is not true or false"), Name(key));
    out = value.toBool();
    return {};
  }

  Failure Object(const char* key, std::optional<QJsonObject>& out) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (value.isUndefined()) return {};
    if (!value.isObject()) return Reason(TranslatableText("%1 is not an object"), Name(key));
    out = value.toObject();
    return {};
  }

  Failure Array(const char* key, QJsonArray& out) const {
    const QJsonValue value = object_.value(QLatin1String(key));
    if (value.isUndefined()) return {};
    if (!value.isArray()) return Reason(TranslatableText("%1 is not an array"), Name(key));
    out = value.toArray();
    return {};
  }

 private:
  QString Name(const char* key) const { return prefix_ + QLatin1String(key); }

  Failure Missing(const char* key, bool required) const {
    if (required) return Reason(TranslatableText("missing %1"), Name(key));
    return {};
  }

  const QJsonObject& object_;
  QString prefix_;
};

// Returns the first failure from the enclosing function; the do/while(false) lets the macro stand
// as one statement after an if.
#define QV_TRY(expr)                    \
  do {                                  \
    if (Failure f_ = (expr)) return f_; \
  } while (false)

// A string of only digits and dots that is not a valid IPv4 address is refused here, not tried as
// a host name.
Failure ReadAddress(const Fields& fields, QString& out) {
  QV_TRY(fields.Text("address", true, out));
  if (!IsValidDeviceAddress(out))
    return Reason(TranslatableText("address is not an IPv4 address or host name"));
  return {};
}

// The audio object is optional. When it is present, its address must be a literal, non-zero IPv4
// address and its port is required. SetAudio receives the number that ParseIpv4 builds.
Failure ReadAudio(const Fields& fields, TDevice& device) {
  std::optional<QJsonObject> audio;
  QV_TRY(fields.Object("audio", audio));
  if (!audio) return {};
  const Fields audioFields(*audio, QStringLiteral("audio."));
  QString address;
  int32_t port = 0;
  QV_TRY(audioFields.Text("address", true, address));
  const std::optional<uint32_t> number = ParseIpv4(address);
  if (!number) return Reason(TranslatableText("audio.address is not an IPv4 address"));
  if (*number == 0)
    return Reason(TranslatableText("audio.address 0.0.0.0 means no audio stream; leave audio out"));
  QV_TRY(audioFields.Port("port", true, port));
  device.SetAudio(*number, port);
  return {};
}

// Returns -1 for any character that is not a hexadecimal digit, which ReadConfig reports as a
// failure.
int HexValue(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// config is optional, but once present it must be a string; the Has test keeps the required Text
// call from reporting an absent key.
Failure ReadConfig(const Fields& fields, TDevice& device) {
  if (!fields.Has("config")) return {};
  QString hex;
  QV_TRY(fields.Text("config", true, hex));
  if (hex.size() != kConfigHexDigits)
    return Reason(TranslatableText("config is not %1 hexadecimal digits"), kConfigHexDigits);
  // Each pair of digits becomes one byte, high digit first: "A5" gives 10 << 4 | 5 = 165 at index
  // i / 2, so 18 digits fill bytes 0..8. A bad pair fails after earlier bytes were written, but
  // the device is then discarded with the load.
  for (int i = 0; i < kConfigHexDigits; i += 2) {
    const int high = HexValue(hex[i]);
    const int low = HexValue(hex[i + 1]);
    if (high < 0 || low < 0)
      return Reason(TranslatableText("config is not %1 hexadecimal digits"), kConfigHexDigits);
    device.Config[static_cast<size_t>(i / 2)] = static_cast<uint8_t>(high << 4 | low);
  }
  return {};
}

// The order of the steps decides which error is reported when a record has several: id, address,
// both ports, the optional texts, config, audio.
Failure ReadDevice(const QJsonValue& value, TDevice& device) {
  if (!value.isObject()) return Reason(TranslatableText("not an object"));
  const QJsonObject object = value.toObject();
  const Fields fields(object);
  QV_TRY(fields.DeviceId("id", device.Id));
  QV_TRY(ReadAddress(fields, device.Address));
  QV_TRY(fields.Port("dataPort", true, device.DataPort));
  QV_TRY(fields.Port("statusPort", true, device.StatusPort));
  QV_TRY(fields.Text("name", false, device.Name));
  QV_TRY(fields.Text("serial", false, device.Serial));
  QV_TRY(fields.Text("password", false, device.Password));
  QV_TRY(ReadConfig(fields, device));
  QV_TRY(ReadAudio(fields, device));
  return {};
}

// A station name as the station sends it: at most 8 printable characters.
Failure ReadPs(const Fields& fields, const char* key, QString& out) {
  // An absent key leaves out empty and passes. The length is counted in UTF-16 code units, so nine
  // characters fail as "ps longer than 8 characters".
  QV_TRY(fields.Text(key, false, out));
  if (out.size() > kMaxPsLength)
    return Reason(TranslatableText("%1 longer than %2 characters"), QString::fromLatin1(key),
                  kMaxPsLength);
  // isPrint refuses control characters such as a tab or a newline.
  for (QChar c : out) {
    if (!c.isPrint())
      return Reason(TranslatableText("%1 holds a character that cannot be shown"),
                    QString::fromLatin1(key));
  }
  return {};
}

// pi is optional, but when present it must be a string that ParsePiPattern accepts; a missing
// stereo or rds stays unset in its optional.
Failure ReadExpectations(const Fields& fields, TStationExpectations& expected) {
  if (fields.Has("pi")) {
    QString text;
    QV_TRY(fields.Text("pi", true, text));
    expected.Pi = ParsePiPattern(text);
    if (!expected.Pi) return Reason(TranslatableText("pi is not four hexadecimal digits or ?"));
  }
  QV_TRY(ReadPs(fields, "expectPs", expected.Ps));
  QV_TRY(fields.Bool("stereo", expected.Stereo));
  QV_TRY(fields.Bool("rds", expected.Rds));
  return {};
}

// ps and the expectation keys are read from the same object as the frequency, not from a nested
// one.
Failure ReadPreset(const QJsonValue& value, TGroupPreset& preset) {
  if (!value.isObject()) return Reason(TranslatableText("not an object"));
  const QJsonObject object = value.toObject();
  const Fields fields(object);
  QV_TRY(fields.Int("frequency", true, kMinPresetFrequency, kMaxPresetFrequency, preset.Frequency));
  QV_TRY(ReadPs(fields, "ps", preset.PsName));
  QV_TRY(ReadExpectations(fields, preset.Expectations));
  return {};
}

// On failure `where` names the record that failed.
Failure ReadGroup(const QJsonValue& value, const QString& record, TGroup& group, QString& where) {
  where = record;
  if (!value.isObject()) return Reason(TranslatableText("not an object"));
  const QJsonObject object = value.toObject();
  const Fields fields(object);
  QV_TRY(fields.Id("id", group.Id));
  QV_TRY(fields.Text("name", true, group.Name));
  // x and y are optional and stay 0 when left out.
  QV_TRY(fields.Int("x", false, INT32_MIN, INT32_MAX, group.X));
  QV_TRY(fields.Int("y", false, INT32_MIN, INT32_MAX, group.Y));
  QJsonArray presets;
  QV_TRY(fields.Array("presets", presets));
  // A failing preset renames where to a path such as "groups[1].presets[2]" and ends the group;
  // until then any failure is reported against the group record itself.
  for (qsizetype i = 0; i < presets.size(); ++i) {
    TGroupPreset preset;
    if (Failure f = ReadPreset(presets[i], preset)) {
      where = QStringLiteral("%1.presets[%2]").arg(record).arg(i);
      return f;
    }
    group.Presets.append(preset);
  }
  return {};
}

// All three ids are required and may be any 32-bit value. Whether they name an existing group or
// device is checked later in Loader, and only warned about.
Failure ReadMembership(const QJsonValue& value, TGroupRule& rule) {
  if (!value.isObject()) return Reason(TranslatableText("not an object"));
  const QJsonObject object = value.toObject();
  const Fields fields(object);
  QV_TRY(fields.Id("id", rule.Id));
  QV_TRY(fields.Id("group", rule.GroupId));
  QV_TRY(fields.Id("device", rule.DeviceId));
  return {};
}

#undef QV_TRY

// "devices" with index 3 gives "devices[3]".
QString RecordName(const char* list, qsizetype index) {
  return QStringLiteral("%1[%2]").arg(QLatin1String(list)).arg(index);
}

int LineOfOffset(const QByteArray& data, int offset) {
  const qsizetype end = std::clamp<qsizetype>(offset, 0, data.size());
  return 1 + static_cast<int>(std::count(data.cbegin(), data.cbegin() + end, '\n'));
}

// Holds the file name for issues and appends warnings to the caller's list; it does not own or
// keep the directory.
class Loader {
 public:
  Loader(const QString& file, QList<TDirectoryIssue>& warnings)
      : file_(file), warnings_(warnings) {}

  // Sections are read in the order devices, groups, memberships, because a membership is checked
  // against groups and devices already added. The first unreadable record returns an issue and
  // leaves the directory half filled, so the caller must discard it. Duplicate ids only give
  // warnings, and a missing section counts as empty.
  std::optional<TDirectoryIssue> Load(const QJsonObject& root, TDeviceDirectory& directory) {
    const Fields fields(root);
    QJsonArray devices, groups, memberships;
    if (Failure f = fields.Array("devices", devices)) return Issue({}, *f);
    if (Failure f = fields.Array("groups", groups)) return Issue({}, *f);
    if (Failure f = fields.Array("memberships", memberships)) return Issue({}, *f);

    for (qsizetype i = 0; i < devices.size(); ++i) {
      auto device = std::make_unique<TDevice>();
      if (Failure f = ReadDevice(devices[i], *device)) return Issue(RecordName("devices", i), *f);
      // The id is taken before the move, since the pointer is empty afterwards.
      const int32_t id = device->Id;
      if (!directory.AddDevice(std::move(device)))
        Warn(RecordName("devices", i), Reason(TranslatableText("id %1 already used; dropped"), id));
    }
    for (qsizetype i = 0; i < groups.size(); ++i) {
      auto group = std::make_unique<TGroup>();
      QString where;
      if (Failure f = ReadGroup(groups[i], RecordName("groups", i), *group, where))
        return Issue(where, *f);
      const int32_t id = group->Id;
      if (!directory.AddGroup(std::move(group)))
        Warn(RecordName("groups", i), Reason(TranslatableText("id %1 already used; dropped"), id));
    }
    for (qsizetype i = 0; i < memberships.size(); ++i) {
      auto rule = std::make_unique<TGroupRule>();
      const QString record = RecordName("memberships", i);
      if (Failure f = ReadMembership(memberships[i], *rule)) return Issue(record, *f);
      // Warnings are worked out before adding, because once the rule is in, the duplicate-id test
      // would find the rule itself. A membership whose device is missing is still kept and simply
      // yields no member in BuildDisplayGroups.
      WarnAboutMembership(directory, *rule, record);
      directory.AddMembership(std::move(rule));
    }
    // Built only once every record is in, so each display group sees all of its memberships.
    directory.BuildDisplayGroups();
    return {};
  }

 private:
  // Runs AddMembership's drop tests in the same order, so the warning matches what happens to the
  // record.
  void WarnAboutMembership(const TDeviceDirectory& directory, const TGroupRule& rule,
                           const QString& record) {
    const TGroup* group = directory.Groups.FindById(rule.GroupId);
    if (!group) {
      Warn(record, Reason(TranslatableText("group %1 does not exist; dropped"), rule.GroupId));
    } else if (group->Memberships.FindById(rule.Id)) {
      Warn(record, Reason(TranslatableText("group %1 already has membership id %2; dropped"),
                          rule.GroupId, rule.Id));
    } else if (!directory.Devices.FindById(rule.DeviceId)) {
      Warn(record,
           Reason(TranslatableText("device %1 does not exist; the group gets no member from it"),
                  rule.DeviceId));
    }
  }

  // Line stays 0, because records are named by their path, not by a line.
  TDirectoryIssue Issue(const QString& record, const TDisplayText& reason) const {
    return TDirectoryIssue{file_, 0, record, reason};
  }
  void Warn(const QString& record, const TDisplayText& reason) {
    warnings_.append(Issue(record, reason));
  }

  QString file_;
  QList<TDirectoryIssue>& warnings_;
};

// Accepts 1..253 characters split at dots into labels of 1..63 letters, digits or hyphens, with no
// hyphen at either end of a label. Empty labels are refused, so "a..b" and a trailing dot as in
// "host." fail.
bool IsHostName(const QString& name) {
  if (name.isEmpty() || name.size() > 253) return false;
  const QStringList labels = name.split(QLatin1Char('.'));
  for (const QString& label : labels) {
    if (label.isEmpty() || label.size() > 63) return false;
    if (label.front() == QLatin1Char('-') || label.back() == QLatin1Char('-')) return false;
    for (QChar c : label) {
      const char16_t u = c.unicode();
      const bool ok =
          (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-';
      if (!ok) return false;
    }
  }
  return true;
}

// The reasons of QJsonParseError, as its error codes name them.
TDisplayText JsonErrorReason(QJsonParseError::ParseError error) {
  // Any code not listed, NoError included, falls back to "not a JSON document".
  switch (error) {
    case QJsonParseError::UnterminatedObject:
      return Reason(TranslatableText("unterminated object"));
    case QJsonParseError::MissingNameSeparator:
      return Reason(TranslatableText("missing name separator"));
    case QJsonParseError::UnterminatedArray:
      return Reason(TranslatableText("unterminated array"));
    case QJsonParseError::MissingValueSeparator:
      return Reason(TranslatableText("missing value separator"));
    case QJsonParseError::IllegalValue:
      return Reason(TranslatableText("illegal value"));
    case QJsonParseError::TerminationByNumber:
      return Reason(TranslatableText("invalid termination by number"));
    case QJsonParseError::IllegalNumber:
      return Reason(TranslatableText("illegal number"));
    case QJsonParseError::IllegalEscapeSequence:
      return Reason(TranslatableText("invalid escape sequence"));
    case QJsonParseError::IllegalUTF8String:
      return Reason(TranslatableText("invalid UTF-8 string"));
    case QJsonParseError::UnterminatedString:
      return Reason(TranslatableText("unterminated string"));
    case QJsonParseError::MissingObject:
      return Reason(TranslatableText("object is missing after a comma"));
    case QJsonParseError::DeepNesting:
      return Reason(TranslatableText("too deeply nested document"));
    case QJsonParseError::DocumentTooLarge:
      return Reason(TranslatableText("too large document"));
    case QJsonParseError::GarbageAtEnd:
      return Reason(TranslatableText("garbage at the end of the document"));
    default:
      return Reason(TranslatableText("not a JSON document"));
  }
}

// An empty string counts as true here; IsValidDeviceAddress then rejects it through ParseIpv4,
// since it splits into one part.
bool OnlyDigitsAndDots(const QString& text) {
  return std::all_of(text.cbegin(), text.cend(), [](QChar c) {
    return c == QLatin1Char('.') || (c.unicode() >= '0' && c.unicode() <= '9');
  });
}

}  // namespace

// Index 0 of Outcome holds the directory and index 1 the issue.
std::shared_ptr<const TDeviceDirectory> TDirectoryLoadResult::Directory() const {
  const auto* directory = std::get_if<0>(&Outcome);
  return directory ? *directory : nullptr;
}

TDirectoryIssue TDirectoryLoadResult::Error() const {
  const auto* error = std::get_if<1>(&Outcome);
  return error ? *error : TDirectoryIssue{};
}

std::optional<uint32_t> ParseIpv4(const QString& address) {
  const QStringList parts = address.split(QLatin1Char('.'));
  if (parts.size() != 4) return std::nullopt;
  uint32_t number = 0;
  for (const QString& part : parts) {
    if (part.isEmpty() || part.size() > 3 || !OnlyDigitsAndDots(part)) return std::nullopt;
    const uint32_t value = part.toUInt();
    if (value > 255) return std::nullopt;
    number = number << 8 | value;
  }
  return number;
}

bool IsValidDeviceAddress(const QString& address) {
  if (OnlyDigitsAndDots(address)) return ParseIpv4(address).has_value();
  return IsHostName(address);
}

// The permission warning is added first and kept even when parsing fails. The loader's warnings
// are appended only on success, so a failed load reports the error plus, at most, that one
// warning.
TDirectoryLoadResult ParseDirectory(const QByteArray& json, const QString& fileName,
                                    QFileDevice::Permissions permissions) {
  TDirectoryLoadResult result;
  if (permissions & (QFileDevice::ReadGroup | QFileDevice::ReadOther)) {
    result.Warnings.append(TDirectoryIssue{
        fileName,
        0,
        {},
        Reason(TranslatableText("readable by group or others, but it holds passwords"))});
  }
  QJsonParseError parseError{};
  const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
  if (parseError.error != QJsonParseError::NoError) {
    // Parse errors carry a byte offset, which is turned into a 1-based line for the issue.
    result.Outcome = TDirectoryIssue{
        fileName, LineOfOffset(json, parseError.offset), {}, JsonErrorReason(parseError.error)};
    return result;
  }
  if (!document.isObject()) {
    result.Outcome = TDirectoryIssue{
        fileName, 0, {}, Reason(TranslatableText("the top level is not an object"))};
    return result;
  }
  // Filled through a non-const pointer, then handed out as const so readers share it unchanged.
  auto directory = std::make_shared<TDeviceDirectory>();
  QList<TDirectoryIssue> warnings;
  if (std::optional<TDirectoryIssue> error =
          Loader(fileName, warnings).Load(document.object(), *directory)) {
    result.Outcome = *error;
    return result;
  }
  result.Warnings += warnings;
  result.Outcome = std::shared_ptr<const TDeviceDirectory>(std::move(directory));
  return result;
}

std::variant<TDirectoryFileData, TDirectoryIssue> ReadDirectoryFile(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return TDirectoryIssue{
        path, 0, {}, Reason(TranslatableText("cannot read: %1"), file.errorString())};
  // Reads one byte past the limit, so a file of exactly kMaxDirectoryFileSize passes and a larger
  // one is caught without reading it whole.
  const QByteArray data = file.read(kMaxDirectoryFileSize + 1);
  if (data.size() > kMaxDirectoryFileSize)
    return TDirectoryIssue{path, 0, {}, Reason(TranslatableText("larger than 64 MiB"))};
  return TDirectoryFileData{data, file.permissions()};
}

TDirectoryLoadResult LoadDirectoryFile(const QString& path) {
  auto read = ReadDirectoryFile(path);
  // Read errors come back with no warnings, since the permissions were never checked.
  if (auto* error = std::get_if<TDirectoryIssue>(&read)) return TDirectoryLoadResult{*error, {}};
  const auto& file = std::get<TDirectoryFileData>(read);
  return ParseDirectory(file.Data, path, file.Permissions);
}

}  // namespace qv
