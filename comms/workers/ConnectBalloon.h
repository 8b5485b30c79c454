// The note the user sees while a worker connects to a scale's host port. The
// program installs one that shows a balloon over its main window; library
// code opens no window itself. Workers call it from their own threads, so an
// implementation hands the calls over to its window's thread.
#pragma once
#include "TzComms_export.h"

#include <string>

class TZCOMMS_EXPORT IConnectBalloon {
public:
  virtual ~IConnectBalloon();
  virtual void Show(const std::string& scaleAddress) = 0;
  virtual void Close() = 0;
};

// Installs the balloon (null: none) and gives the one it replaces.
TZCOMMS_EXPORT IConnectBalloon* SetConnectBalloon(IConnectBalloon* balloon);
TZCOMMS_EXPORT IConnectBalloon* GetConnectBalloon();
