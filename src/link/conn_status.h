// Connection states and events, shared by every kind of connection and by whoever shows them.
// Values 10..17 together mean that the link is down.
#pragma once

#include <cstdint>

namespace qv {

enum TConnStatus : uint8_t {
  stUnknown = 0,
  stStrobe = 1,  // internal wake-up token; never passed to listeners
  stIdle = 2,
  stBufferOverrun = 3,
  stClearBuffer = 4,
  stConnecting = 5,
  stResolving = 6,
  stConnected = 7,
  stAlreadyConnected = 8,
  stDisconnecting = 9,
  stDisconnected = 10,
  stNotConnected = 11,
  stSocketError = 12,
  stConnectTimeout = 13,
  stConnectionRefused = 14,
  stDisconnectedFromDevice = 15,
  stUnableToConnect = 16,
  stInvalidConnectionParams = 17,
};

inline constexpr int kConnStatusCount = 18;

// The states that tell why an attempt to connect failed: time-out, refusal, unreachable.
constexpr bool IsConnectFailure(int status) {
  return status == stConnectTimeout || status == stConnectionRefused || status == stUnableToConnect;
}

// True for the states that mean the link is down (stDisconnected .. stInvalidConnectionParams).
constexpr bool IsLinkDown(int status) {
  return status >= stDisconnected && status <= stInvalidConnectionParams;
}

// The untranslated English text of a state ("Connected", ...); "Unknown" for values outside 0..17.
const char* ConnStatusText(int status);

}  // namespace qv
