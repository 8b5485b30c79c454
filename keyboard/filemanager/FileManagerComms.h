// The file manager's connections to scales: the version query on the
// block-link port; a block-file generation over the block-file link on a TCP
// connection of its own, stepped by WM_DCU_MESSAGE to this object; a
// host-protocol generation through a per-scale worker, which reports its end
// with WM_HOST_FINAL_STATUS.
#pragma once
#include "Tz418L2_export.h"
#include "comms/socket/DCUSocket.h"
#include "keyboard/filemanager/FileManagerPorts.h"

#include <QObject>

#include <memory>

class CDCUTcp;
class CUpgradeThread;

class TZ418L2_EXPORT CFileManagerComms : public QObject, public IFileManagerComms {
  Q_OBJECT
public:
  static constexpr UINT kLinkPort = 28672;
  static constexpr UINT kHostPort = 28673;
  // How long the end of the worker may take when the file manager closes.
  static constexpr int kWorkerEndMs = 10000;

  explicit CFileManagerComms(QObject* parent = nullptr);
  ~CFileManagerComms() override;

  void SetEvents(IFileManagerEvents* events) override { m_events = events; }
  ScaleVersion QueryVersion(const std::string& ip) override;
  int StartSend(const std::string& ip, const ScaleVersion& version, const DataKind& kind,
                const std::string& file) override;
  int StartReceive(const std::string& ip, const ScaleVersion& version, const DataKind& kind, unsigned flags,
                   const std::string& file) override;
  void EndTransfer() override;
  void Cancel() override;
  bool TransferRunning() const override { return m_hostJob || m_link; }
  int LastSocketError() const override { return m_lastSocketError; }
  bool AwaitingScaleAnswer() const override;
  int FirstTableError() const override;
  void ShowTableReport(const std::string& ip) override;

  CDCUTcp* GetLink() const { return m_link.get(); }
  // How long the version query waits for the scale's answer (tests shorten it).
  void SetVersionQueryTimeout(DWORD ms) { m_versionTimeout = ms; }

protected:
  bool event(QEvent* event) override;

private:
  int ConnectBlockLink(const std::string& ip);
  int StartHostJob(const std::string& ip, const ScaleVersion& version, UINT job, unsigned flags,
                   const std::string& file);
  void EndWorker();

  IFileManagerEvents* m_events = nullptr;
  std::unique_ptr<CDCUSocket> m_socket;
  std::unique_ptr<CDCUTcp> m_link;
  std::unique_ptr<CUpgradeThread> m_worker;
  bool m_hostJob = false;
  int m_lastSocketError = 0;
  DWORD m_versionTimeout = CDCUSocket::kVersionQueryTimeout;
};
