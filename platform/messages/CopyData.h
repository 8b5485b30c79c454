// WM_COPYDATA: a block of bytes handed to a receiver, usually on another
// thread, by a sent message. The receiver reads the block only while it
// handles the message; the copy lives as long as the queued call, so a sender
// that gave up waiting never leaves the receiver a dangling pointer, and a
// receiver that died meanwhile is never called.
#pragma once
#include "tz418L1_export.h"
#include "platform/types/WinTypes.h"

#include <cstddef>
#include <cstdint>

class CAppMessageTarget;

inline constexpr UINT WM_COPYDATA = 0x004A;

// lParam of WM_COPYDATA points at one of these.
struct COPYDATASTRUCT {
  std::uintptr_t dwData;
  DWORD cbData;
  const void* lpData;
};

// Sends WM_COPYDATA (wParam, a COPYDATASTRUCT over a copy of the bytes) and
// waits up to timeoutMs for the receiver to handle it; its answer goes to
// result. False when there is no receiver or it did not handle the message
// in time.
TZ418L1_EXPORT bool SendCopyData(const CAppMessageTarget& target, WPARAM wParam, std::uintptr_t tag,
                                 const void* data, std::size_t size, LRESULT* result, DWORD timeoutMs);
