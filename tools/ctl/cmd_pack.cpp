// qv7300ctl pack: lists, adds, extracts and removes the items of a pack file such as main.pck.
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <cstdio>

#include "fleet/pack/bitmap_convert.h"
#include "fleet/pack/item_packager.h"
#include "tools/ctl/command.h"
#include "tools/ctl/terminal_text.h"

namespace {

using qv::TItemPackager;
using qv::TPackItem;

// The usage text, printed by UsageError and also handed to the command registration at the end of
// the file.
constexpr char kUsage[] =
    "pack list PACK [--json] | pack add PACK NAME FILE [--map] | pack extract PACK NAME FILE | "
    "pack remove PACK NAME";

// Reports a runtime failure on stderr and returns 1, which is kept apart from kExitUsage so
// callers can tell bad arguments from failed work.
int Fail(const QString& message) {
  std::fprintf(stderr, "qv7300ctl pack: %s\n", qPrintable(message));
  return 1;
}

// Reports wrongly formed arguments with the usage line and returns kExitUsage, so callers can tell
// these from failures of the work itself.
int UsageError(const QString& message) {
  std::fprintf(stderr, "qv7300ctl pack: %s\nusage: qv7300ctl %s\n", qPrintable(message), kUsage);
  return qvctl::kExitUsage;
}

// Loads `path` into `packager`; a missing file is an empty pack when `mayBeMissing`.
bool Load(TItemPackager& packager, const QString& path, bool mayBeMissing, QString& error) {
  // With mayBeMissing set and no file at the path, the packager is left empty and the call
  // succeeds, so Add can create a new pack that the later save writes out.
  if (mayBeMissing && !QFileInfo::exists(path)) return true;
  const qv::PackResult loaded = packager.LoadFromFile(path);
  // An OpenFailed message is passed on unchanged, while every other failure is prefixed with the
  // pack's path.
  if (loaded.Status == qv::PackStatus::OpenFailed) {
    error = loaded.Message;
  } else if (!loaded.ok()) {
    error = QStringLiteral("%1: %2").arg(path, loaded.Message);
  }
  return loaded.ok();
}

// Returns kExitOk, or the packager's own message through Fail, which returns 1.
int Save(const TItemPackager& packager, const QString& path) {
  const qv::PackResult saved = packager.SaveToFile(path);
  return saved.ok() ? qvctl::kExitOk : Fail(saved.Message);
}

// Names are compared exactly and stored in 30 Latin-1 bytes with surrounding spaces dropped,
// so only names that survive that unchanged can be found again.
QString NameProblem(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("the item name is empty");
  if (name.trimmed() != name) return QStringLiteral("the item name starts or ends with a space");
  // QString::toLatin1 replaces characters it cannot encode, so a name only survives this round
  // trip unchanged when every character is Latin-1.
  if (QString::fromLatin1(name.toLatin1()) != name) {
    return QStringLiteral("the item name has characters outside Latin-1");
  }
  // After the Latin-1 check each QChar becomes one stored byte, so size() here equals the stored
  // length.
  if (name.size() > TPackItem::kNameSize) {
    return QStringLiteral("the item name is longer than %1 characters").arg(TPackItem::kNameSize);
  }
  return {};
}

// Returns an empty string when the pack time is zero or does not convert to a valid QDateTime.
// List then shows that as "" in JSON or "-" in text.
QString DateText(qv::TPackDateTime value, Qt::DateFormat format) {
  const QDateTime time = qv::FromPackTime(value);
  // Zero is treated as "no date" even when FromPackTime would turn it into a valid time.
  return time.isValid() && value != 0 ? time.toString(format) : QString();
}

int List(const QString& path, bool json) {
  TItemPackager packager;
  QString error;
  // Unlike Add, List fails when the pack file does not exist.
  if (!Load(packager, path, false, error)) return Fail(error);
  for (int i = 0; i < packager.Count(); ++i) {
    const TPackItem* item = packager.GetItem(i);
    if (json) {
      // "size" is the length of the unpacked data and "compressed" is PackedSize(); dates are ISO
      // strings, or empty when unset.
      const QJsonObject entry{
          {"name", item->GetName()},
          {"id", item->Id},
          {"size", item->Data().size()},
          {"compressed", item->PackedSize()},
          {"created", DateText(item->Created, Qt::ISODate)},
          {"modified", DateText(item->Modified, Qt::ISODate)},
      };
      // The Compact format keeps each object on a single line, giving one JSON object per item per
      // line.
      std::printf("%s\n", QJsonDocument(entry).toJson(QJsonDocument::Compact).constData());
    } else {
      // The text listing shows one date per item: Modified, or Created when Modified is zero.
      const qv::TPackDateTime when = item->Modified != 0 ? item->Modified : item->Created;
      // The ISO 'T' between date and time becomes a space for reading.
      QString date = DateText(when, Qt::ISODate).replace('T', ' ');
      // The name is left-aligned in 30 columns (negative field width) and both sizes are
      // right-aligned in 12; arg() pads but never cuts, so longer values widen the line.
      qvctl::PrintTextLine(QStringLiteral("%1 %2 %3 %4")
                               .arg(item->GetName(), -30)
                               .arg(item->Data().size(), 12)
                               .arg(item->PackedSize(), 12)
                               .arg(date.isEmpty() ? QStringLiteral("-") : date));
    }
  }
  return qvctl::kExitOk;
}

int Add(const QString& path, const QString& name, const QString& file, bool map) {
  // The name is checked before the pack is read, so a bad name never touches the file. No failure
  // before Save writes anything, so the pack stays unchanged on every error.
  if (const QString problem = NameProblem(name); !problem.isEmpty()) return UsageError(problem);
  TItemPackager packager;
  QString error;
  if (!Load(packager, path, true, error)) return Fail(error + " (the pack is left as it is)");

  QFile source(file);
  if (!source.open(QIODevice::ReadOnly)) {
    return Fail(QStringLiteral("cannot open %1: %2").arg(file, source.errorString()));
  }
  // An item that already has this exact name gets its data replaced in place and keeps its name.
  // Otherwise NewItem supplies a fresh item, which is named only after its data has loaded.
  TPackItem* item = packager.FindByName(name);
  const bool added = item == nullptr;
  if (added) item = packager.NewItem();
  if (map) {
    // With --map the whole file goes through PictureToBitmap, and the item stores the resulting
    // bitmap instead of the file's bytes.
    const qv::TBitmapResult bitmap = qv::PictureToBitmap(source.readAll());
    if (bitmap.Status != qv::BitmapStatus::Ok) {
      return Fail(QStringLiteral("%1: %2").arg(file, bitmap.Message));
    }
    item->SetData(bitmap.Bitmap);
  } else if (const qv::PackResult read = item->LoadData(source); !read.ok()) {
    return Fail(QStringLiteral("%1: %2").arg(file, read.Message));
  }
  if (added) item->SetName(name);
  return Save(packager, path);
}

int Extract(const QString& path, const QString& name, const QString& file) {
  TItemPackager packager;
  QString error;
  if (!Load(packager, path, false, error)) return Fail(error);
  const TPackItem* item = packager.FindByName(name);
  if (!item) return Fail(QStringLiteral("%1 has no item named \"%2\"").arg(path, name));
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
  // extraction leaves any existing file as it was.
  QSaveFile target(file);
  if (!target.open(QIODevice::WriteOnly)) {
    return Fail(QStringLiteral("cannot create %1: %2").arg(file, target.errorString()));
  }
  if (const qv::PackResult saved = item->SaveData(target); !saved.ok()) {
    // cancelWriting discards the partly written data, so no commit can publish it.
    target.cancelWriting();
    return Fail(QStringLiteral("%1: %2").arg(file, saved.Message));
  }
  if (!target.commit()) {
    return Fail(QStringLiteral("cannot write %1: %2").arg(file, target.errorString()));
  }
  return qvctl::kExitOk;
}

int Remove(const QString& path, const QString& name) {
  TItemPackager packager;
  QString error;
  if (!Load(packager, path, false, error)) return Fail(error);
  // Names are compared exactly. Only the first item with the name is removed before saving, and no
  // save happens when nothing matches.
  for (int i = 0; i < packager.Count(); ++i) {
    if (packager.GetItem(i)->GetName() == name) {
      packager.RemoveItem(i);
      return Save(packager, path);
    }
  }
  return Fail(QStringLiteral("%1 has no item named \"%2\"").arg(path, name));
}

int RunPack(const QStringList& args) {
  QStringList positional;
  bool json = false;
  bool map = false;
  // Options may appear anywhere among the arguments; every other word is positional, and any
  // unknown "--" word is a usage error.
  for (const QString& arg : args) {
    if (arg == "--json") {
      json = true;
    } else if (arg == "--map") {
      map = true;
    } else if (arg.startsWith("--")) {
      return UsageError(QStringLiteral("unknown option %1").arg(arg));
    } else {
      positional.append(arg);
    }
  }
  const QString action = positional.value(0);
  const qsizetype n = positional.size();
  // Each flag belongs to one action, e.g. "pack extract P N F --json" is refused here rather than
  // ignored.
  if (json && action != "list") return UsageError("--json goes with list only");
  if (map && action != "add") return UsageError("--map goes with add only");
  // The count includes the action itself: "pack add main.pck logo pic.bmp" gives n == 4.
  if (action == "list" && n == 2) return List(positional[1], json);
  if (action == "add" && n == 4) return Add(positional[1], positional[2], positional[3], map);
  if (action == "extract" && n == 4) return Extract(positional[1], positional[2], positional[3]);
  if (action == "remove" && n == 3) return Remove(positional[1], positional[2]);
  // Also reached when the action is unknown or its argument count is wrong, naming the action
  // given.
  return UsageError(action.isEmpty() ? QStringLiteral("no action given")
                                     : QStringLiteral("wrong arguments for %1").arg(action));
}

}  // namespace

QV_CTL_COMMAND(pack, "pack", kUsage, RunPack);
