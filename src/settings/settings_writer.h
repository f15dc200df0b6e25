// Saves the settings file off the user-interface thread. Save hands a record over and returns at
// once; a writer thread of this object writes the newest record handed over, so a burst of
// changes (a dragged slider) ends in few writes, the last of which holds the last record. SaveNow
// writes on the calling thread and returns when the file holds the record (the exit). The
// destructor writes a record still waiting and joins the thread. Create, call and destroy on one
// thread, which runs an event loop for Failed; the file is replaced atomically as SaveConfig does.
#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>

#include "settings/config_data.h"
#include "settings/config_store.h"

namespace qv {

class TSettingsWriter : public QObject {
  Q_OBJECT

 public:
  // Writes `config` to the file at `path` with `decimalSeparator`; SaveConfig unless a test
  // gives another. Called on the writer thread, and on the calling thread by SaveNow.
  using TWrite = std::function<std::optional<TSaveError>(
      const TConfigData& config, const QString& path, const QString& decimalSeparator)>;

  explicit TSettingsWriter(const QString& path, TWrite write = TWrite(), QObject* parent = nullptr);
  ~TSettingsWriter() override;

  const QString& Path() const { return path_; }
  // Hands `config` over to the writer thread; a record handed over earlier and not yet being
  // written is dropped.
  void Save(const TConfigData& config);
  // Drops any record waiting, waits for a write under way and writes `config` here. Failed is
  // not announced: the caller gets the reason.
  std::optional<TSaveError> SaveNow(const TConfigData& config);
  // Nothing waits to be written and no write is under way.
  bool Idle() const;

 Q_SIGNALS:
  // A write of the writer thread failed. Announced once for a run of failing writes: the next
  // failure is announced again only after a write has succeeded.
  void Failed(const qv::TSaveError& error);

 private:
  void Run();
  // Writes the record of generation `generation` unless a newer one was written already.
  std::optional<TSaveError> Write(const TConfigData& config, const QString& separator,
                                  std::uint64_t generation);
  void Report(const std::optional<TSaveError>& error);

  const QString path_;
  const TWrite write_;
  mutable std::mutex mutex_;  // guards pending_, separator_, busy_, stop_, generation_
  std::condition_variable wake_;
  std::optional<TConfigData> pending_;
  QString separator_;
  bool busy_ = false;
  bool stop_ = false;
  std::uint64_t generation_ = 0;  // of the newest record handed over
  std::mutex fileMutex_;          // held for a write; guards written_
  std::uint64_t written_ = 0;     // generation of the newest record written
  bool failing_ = false;          // UI thread: the last write of the writer thread failed
  std::thread thread_;
};

}  // namespace qv
