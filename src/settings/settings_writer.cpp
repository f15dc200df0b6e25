/*
 * Writes settings on a background thread that takes the newest record handed over, while SaveNow
 * writes on the caller's thread. Both paths go through Write, which holds fileMutex_ and compares
 * generations so an older record never replaces a newer one on disk. Thread failures reach the
 * object's thread through a queued call to Report, which emits Failed once per run of failures.
 */
#include "settings/settings_writer.h"

#include <utility>

namespace qv {

TSettingsWriter::TSettingsWriter(const QString& path, TWrite write, QObject* parent)
    : QObject(parent),
      path_(path),
      write_(write ? std::move(write)
                   : TWrite([](const TConfigData& config, const QString& file,
                               const QString& separator) {
                       return SaveConfig(config, file, separator);
                     })),
      thread_([this] { Run(); }) {}

TSettingsWriter::~TSettingsWriter() {
  {
    const std::lock_guard lock(mutex_);
    stop_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void TSettingsWriter::Save(const TConfigData& config) {
  {
    const std::lock_guard lock(mutex_);
    pending_ = config;
    // The regional separator is read here: the default locale belongs to this thread.
    separator_ = RegionalDecimalSeparator();
    ++generation_;
  }
  wake_.notify_one();
}

std::optional<TSaveError> TSettingsWriter::SaveNow(const TConfigData& config) {
  std::uint64_t generation = 0;
  {
    const std::lock_guard lock(mutex_);
    pending_.reset();
    generation = ++generation_;
  }
  // A thread write under way finishes first because Write holds fileMutex_; a thread write with an
  // older generation that reaches Write afterwards is skipped.
  std::optional<TSaveError> error = Write(config, RegionalDecimalSeparator(), generation);
  // A success here also ends a run of failures, so the thread's next failure is announced again.
  if (!error) failing_ = false;
  return error;
}

bool TSettingsWriter::Idle() const {
  const std::lock_guard lock(mutex_);
  return !pending_ && !busy_;
}

void TSettingsWriter::Run() {
  std::unique_lock lock(mutex_);
  for (;;) {
    // The predicate guards against spurious wake-ups and against a notify sent before the wait
    // began.
    wake_.wait(lock, [this] { return pending_ || stop_; });
    // A record still waiting is written before the thread ends.
    if (!pending_) return;
    const TConfigData config = std::move(*pending_);
    pending_.reset();
    const QString separator = separator_;
    const std::uint64_t generation = generation_;
    busy_ = true;
    // Unlocked during the write so Save can hand over the next record meanwhile; that record
    // replaces pending_ and is written on the next loop.
    lock.unlock();
    const std::optional<TSaveError> error = Write(config, separator, generation);
    // Queued so Report, and with it failing_ and Failed, runs on the object's thread, not this
    // one.
    QMetaObject::invokeMethod(
        this, [this, error] { Report(error); }, Qt::QueuedConnection);
    lock.lock();
    busy_ = false;
  }
}

std::optional<TSaveError> TSettingsWriter::Write(const TConfigData& config,
                                                 const QString& separator,
                                                 std::uint64_t generation) {
  const std::lock_guard lock(fileMutex_);
  // A newer record was written (or failed to be) while this one waited for the file.
  if (generation < written_) return std::nullopt;
  written_ = generation;
  return write_(config, path_, separator);
}

void TSettingsWriter::Report(const std::optional<TSaveError>& error) {
  if (!error) {
    failing_ = false;
    return;
  }
  if (failing_) return;
  failing_ = true;
  Q_EMIT Failed(*error);
}

}  // namespace qv
