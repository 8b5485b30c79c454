// Simulated scales on loopback addresses for the network page and the
// details dialog, and the routing that keeps discovery on them.
#pragma once
#include "controls/widgets/OutlookCtrl.h"
#include "tests/fakescale/FakeScale.h"
#include "tests/support/FixedRouting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

namespace tztest {

// Scales that answer discovery on one shared port.
class ScaleFleet {
public:
  fakescale::FakeScale& Add(const char* address, const fakescale::DiscoveryReply& reply = {})
  {
    auto scale = std::make_unique<fakescale::FakeScale>(QHostAddress(QString::fromLatin1(address)));
    scale->SetDiscoveryReply(reply);
    scale->StartDiscovery(m_port);
    m_port = scale->DiscoveryPort();
    m_addresses.emplace_back(address);
    m_scales.push_back(std::move(scale));
    return *m_scales.back();
  }
  quint16 DiscoveryPort() const { return m_port; }
  std::shared_ptr<const CRouting> Routing() const { return std::make_shared<LoopbackRouting>(m_addresses); }

private:
  quint16 m_port = 0;
  std::vector<std::string> m_addresses;
  std::vector<std::unique_ptr<fakescale::FakeScale>> m_scales;
};

// Writes the window's picture beside the test program, once every folder bar
// in it has finished sliding to its folder.
inline bool SaveScreenshot(QWidget& window, const char* name)
{
  QElapsedTimer clock;
  clock.start();
  const auto sliding = [&] {
    for (const COutlookCtrl* bar : window.findChildren<COutlookCtrl*>())
      if (bar->Model().IsAnimating())
        return true;
    return false;
  };
  while (sliding() && clock.elapsed() < 3000)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return window.grab().save(QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name));
}

} // namespace tztest
