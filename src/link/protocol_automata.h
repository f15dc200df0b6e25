// Generic receive side of a framed byte stream: buffers nothing between feeds except what the
// subclass's state machine holds, collects the messages completed by one feed into a batch and
// hands the whole batch to one callback. Owner thread only (the thread that feeds it).
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <functional>

#include "link/change.h"

namespace qv {

class TProtocolAutomata {
 public:
  // Called at most once per Feed, with the batch and the number of valid records in it. The
  // batch is valid only during the call; a listener that keeps a message copies it.
  using OnChanges = std::function<void(const TChangeArray& packet, int length)>;

  TProtocolAutomata();
  virtual ~TProtocolAutomata();
  TProtocolAutomata(const TProtocolAutomata&) = delete;
  TProtocolAutomata& operator=(const TProtocolAutomata&) = delete;

  void SetOnChanges(OnChanges callback) { onChanges_ = std::move(callback); }

  // Back to the initial state; storage is kept.
  virtual void Reset();
  virtual QString GetName() const;
  virtual int GetVersion() const;

  // Decodes a chunk of received bytes.
  void Feed(QByteArrayView bytes);

  // Wraps a payload into a frame; an empty result when the payload cannot be framed.
  virtual QByteArray Encode(QByteArrayView payload) const = 0;
  // Encodes a text as 8-bit Windows-1252 bytes (characters outside it become '?').
  QByteArray EncodeText(const QString& text) const;

 protected:
  virtual void ProcessByte(uint8_t b) = 0;
  // Appends a record stamped with the current time, Flag 0 and empty Data; returns it.
  virtual TChange& NewChange();
  void AddUnframedByte(uint8_t b) { unframed_.append(char(b)); }

 private:
  static constexpr size_t kGrowStep = 256;

  TChangeArray batch_;
  int count_ = 0;
  QByteArray unframed_;
  OnChanges onChanges_;
};

}  // namespace qv
