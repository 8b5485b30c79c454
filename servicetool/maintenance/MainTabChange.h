// What changing the main tab does: the standard layout again, the keyboard
// style by CPU type, bitmaps being received abandoned, remote mode entered on
// the remote tab (after the configuration and boot enquiries) or left on any
// other, the configuration fetched on the first visit of its tab after each
// connection, the printer's A/D channels listed, and in modem mode the
// general tab's address set to the scale end of the link.
#pragma once

#include <QObject>

class ConfigTransfer;
class frmMain;

class MainTabChange : public QObject
{
  Q_OBJECT

public:
  // Waits, in seconds.
  struct Timing
  {
    double configReply = 2.0;   // the configuration reply on the remote tab
    double bootReply = 1.0;     // the boot enquiry's answer
    double afterLeaving = 0.1;  // after remote mode is left
    double beforeFetch = 0.2;   // before the configuration tab's first fetch
  };

  MainTabChange(frmMain& window, ConfigTransfer& transfer, QObject* parent = nullptr);

  void setTiming(const Timing& timing) { m_timing = timing; }
  void SSTab1_Click(int index);

private:
  enum class Sent { Yes, NotConnected, Failed };
  Sent send(const char* verb);
  void enterRemoteTab();

  frmMain& m_window;
  ConfigTransfer& m_transfer;
  Timing m_timing;
};
