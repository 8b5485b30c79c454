// What the upgrade tests share: simulated scales that take a firmware upgrade
// through a real TFTP server on 127.0.0.1, a to-upgrade tree built as the
// wizard's first page leaves it, and a firmware file remembered for the
// scales' firmware number.
#pragma once
#include "app/network/NetTreeCtrl.h"
#include "app/upgrade/UpdateWizSheet.h"
#include "comms/discovery/ScaleIPID.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/fakescale/TftpTestServer.h"
#include "tests/support/FixedRouting.h"
#include "tests/support/WaitUntil.h"

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tztest {

// A loopback address of this test process's own.
QHostAddress UpgradeLoopbackAddress();

// The firmware text the simulated scales report, and the number (model
// series) their application files carry.
inline constexpr char kScaleFirmware[] = "Veldra Q v75.01";
inline constexpr char kAppNumber[] = "Veldra";

class SimulatedScale {
public:
  explicit SimulatedScale(const fakescale::test::TftpTestServer& tftp);
  std::string Ip() const { return scale.Address().toString().toStdString(); }
  // The protocol its version reply names.
  void SetProtocol(const QByteArray& protocol);
  // The scale's TFTP fetches go to a port that never answers.
  void NeverAnswerTftp();

  fakescale::FakeScale scale;
  CScaleIPID record;

private:
  std::unique_ptr<QUdpSocket> m_deadPort;
};

// A firmware image file in folder: kind 1 boot loader, 2 application.
std::string WriteFirmwareFile(const QString& path, const std::string& number, int kind,
                              const std::string& payload = "image");

// A firmware upgrade's set-up: server, scales, tree and sheet.
class UpgradeBench {
public:
  UpgradeBench();
  ~UpgradeBench();

  // Adds n scales, in descending address order so the tree's order is not
  // the grid's.
  void AddScales(int n);
  // Adds a scale that is not there at all: nothing answers at its address.
  void AddMissingScale();
  // Writes the application file (payload bytes) and remembers it.
  std::string WriteAppFile(const std::string& payload);
  // Fills the to-upgrade tree with the scales, under one port.
  void FillTree();

  QTemporaryDir dir;
  fakescale::test::TftpTestServer tftp;
  std::vector<std::unique_ptr<SimulatedScale>> scales;
  std::unique_ptr<CNetTreeCtrl> tree;
  std::unique_ptr<CUpdateWizSheet> sheet;
};

} // namespace tztest
