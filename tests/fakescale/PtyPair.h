// A pseudo-terminal pair, standing in for a serial cable in tests: the
// simulated scale keeps the master side, the PC opens the slave's path as its
// serial port.
//
// The pair keeps a descriptor of its own on the slave, so the slave never
// counts as hung up while the PC closes and opens it again (the master would
// otherwise read nothing but errors in between). The slave is made raw at
// once, so nothing the scale sends is echoed or translated before the PC has
// set the line up.
#pragma once

#include <QString>

namespace fakescale {

class PtyPair {
public:
  PtyPair();
  ~PtyPair();  // closes both sides
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  // Opens a new pair; false (and nothing open) when the system refuses.
  bool Open();
  void Close();
  bool IsOpen() const { return m_master >= 0; }

  // Non-blocking descriptor of the master side; -1 when closed.
  int MasterFd() const { return m_master; }
  // Path of the slave side, e.g. /dev/pts/7; empty when closed.
  QString SlavePath() const { return m_slavePath; }

  // Closes the master side only, as a cable pulled at the scale's end: the
  // PC's reads and writes on the slave then fail.
  void CloseMaster();

private:
  int m_master = -1;
  int m_slaveKeeper = -1;
  QString m_slavePath;
};

}  // namespace fakescale
