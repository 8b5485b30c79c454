// The CPU type of the connected scale: asked once per connection with ":CPUTYPE:"
// and derived from the CPU reply texts the dispatcher stores. The query waits
// for a CPU reply only, up to its bound; a silent scale is taken for the
// oldest board, one whose reply stopped in its head leaves the type unknown.
#pragma once

#include <QByteArray>

#include <functional>

class IServiceToolSink;
class ScaleConnection;
struct ScaleConnectionState;

class CpuTypeQuery
{
public:
  // The firmware type number of a firmware number text.
  using FirmwareType = std::function<int(const QByteArray& firmwareNumber)>;

  CpuTypeQuery(ScaleConnection& connection, ScaleConnectionState& state, IServiceToolSink& sink,
               FirmwareType getTypeFromFirmwareNumber);

  // How long the query waits for the scale's answer.
  void SetReplyTimeout(double seconds) { replyTimeout_ = seconds; }

  // Makes sure `scaleCpuType` is known; asks the scale only while it is not.
  void QueryCpuType();

  // The CPU type code from the stored reply texts; replaces `firmwareReplyText`
  // by the bare firmware number when the reply carried one.
  static void DetermineCpuType(ScaleConnectionState& state, const FirmwareType& getTypeFromFirmwareNumber);

private:
  ScaleConnection& connection_;
  ScaleConnectionState& state_;
  IServiceToolSink& sink_;
  FirmwareType getTypeFromFirmwareNumber_;
  double replyTimeout_ = 3.0;
};
