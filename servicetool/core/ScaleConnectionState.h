// Program-wide state of the connection to the selected scale. The dispatcher and
// the commands read and write it on the window thread only.
#pragma once

#include <QByteArray>
#include <QString>

struct ScaleConnectionState
{
  // CPU type codes of the scale (what the CPU type query finds).
  static constexpr int kCpuTypePpc801 = 10;    // also a scale that says nothing
  static constexpr int kCpuTypePpc855T = 5;
  static constexpr int kCpuTypePpc852T = 8;
  static constexpr int kCpuTypeHn855T = 85;
  static constexpr int kCpuTypeLkFamily = 80;
  static constexpr int kCpuTypeUnknown = 99;
  static constexpr int kExeModeAsked = 99;

  QString currentScaleAddress;
  bool scaleConnected = false;
  bool appClosing = false;

  // Set when a reply has been dispatched; a command that waits for an answer clears it first.
  bool replyArrived = false;

  int exeMode = 0; // 0 boot loader, 1 application, 2 LK-family application
  QByteArray compiledDate;

  int scaleCpuType = kCpuTypeUnknown;
  int scaleCpuSubType = 0;
  QByteArray cpuReplyText;
  QByteArray firmwareReplyText;
  QByteArray firmware2ReplyText;

  int salesLayout = 0;
  int managerLayout = 0;
  bool touchscreenKeyboard = false;

  bool awaitingConfig = true;
  bool configReceived = false;
  bool awaitingBootEnquiry = false;
};
