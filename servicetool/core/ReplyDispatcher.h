// The reply dispatcher of the service connection: takes what arrives, cuts it
// into whole replies (ReplyFramer), stores what the connection state keeps and
// hands each reply to its owner; plain text goes to the message window.
#pragma once

#include "servicetool/core/ReplyFramer.h"

#include <QByteArrayView>

#include <functional>

class IServiceToolSink;
class ReplyHandlers;
class ServiceToolError;
struct ScaleConnectionState;

class ReplyDispatcher
{
public:
  using ErrorReport = std::function<void(const ServiceToolError&)>;

  ReplyDispatcher(ScaleConnectionState& state, ReplyHandlers& handlers, IServiceToolSink& sink);

  // One arrival of bytes. Handlers may wait and so feed further arrivals
  // from inside; each reply is taken off the buffer before it is handed on.
  void Feed(QByteArrayView bytes);
  // The line has been quiet: what is held is dispatched as it stands, except
  // a CPU reply stopped in its middle, which waits for LongQuiet.
  void LineQuiet();
  // The line has been quiet for long, or has ended: all that is held is
  // dispatched as it stands.
  void LongQuiet();
  bool HasHeld() const { return framer_.HasHeld(); }
  bool HoldsUnfinishedCpuReply() const { return framer_.HoldsUnfinishedCpuReply(); }
  qsizetype HeldSize() const { return framer_.HeldSize(); }
  // A new connection: bytes of the old one are forgotten.
  void Reset() { framer_.Clear(); }

  // Failures of a handler, and faults in a reply's form, go here (the common
  // error report), except the modal-window error.
  void SetErrorReport(ErrorReport report) { errorReport_ = std::move(report); }

private:
  void DispatchHeld(Quiet quiet);
  void Dispatch(const Reply& reply);
  void DispatchPlainText(const QByteArray& text);
  void DispatchConfig(const QByteArray& reply);

  ScaleConnectionState& state_;
  ReplyHandlers& handlers_;
  IServiceToolSink& sink_;
  ReplyFramer framer_;
  ErrorReport errorReport_;
};
