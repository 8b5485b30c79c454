// Keeps the discovery of every file manager dialog made while it lives off
// the machine's networks: it scans no address and hears on no real port.
#pragma once
#include "comms/discovery/UDPServiceSocket.h"
#include "keyboard/filemanager/FileManagerDlg.h"
#include "tests/support/FixedRouting.h"

#include <memory>
#include <string>
#include <vector>

namespace fmtest {

class QuietDiscovery {
public:
  QuietDiscovery()
  {
    CFileManagerDlg::SetDiscoveryPreparer([](CUDPServiceSocket& discovery) {
      discovery.SetRouting(std::make_shared<tztest::LoopbackRouting>(std::vector<std::string>{}));
      discovery.SetServicePort(1);
    });
  }
  ~QuietDiscovery() { CFileManagerDlg::SetDiscoveryPreparer(nullptr); }
  QuietDiscovery(const QuietDiscovery&) = delete;
  QuietDiscovery& operator=(const QuietDiscovery&) = delete;
};

} // namespace fmtest
