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
  // The line has been quiet: what is held is dispatched as it stands.
  void LineQuiet();
  bool HasHeld() const { return framer_.HasHeld(); }
  qsizetype HeldSize() const { return framer_.HeldSize(); }
  // A new connection: bytes of the old one are forgotten.
  void Reset() { framer_.Clear(); }

  // Failures of a handler: the rest of the held bytes is dropped and the error
  // goes here (the common error report), except the modal-window error.
  void SetErrorReport(ErrorReport report) { errorReport_ = std::move(report); }

private:
  void DispatchHeld(bool lineQuiet);
  void Dispatch(const Reply& reply);
  void DispatchPlainText(const QByteArray& text);
  void DispatchConfig(const QByteArray& reply);

  ScaleConnectionState& state_;
  ReplyHandlers& handlers_;
  IServiceToolSink& sink_;
  ReplyFramer framer_;
  ErrorReport errorReport_;
};
