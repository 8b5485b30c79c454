/*
 * Passes every reply hook on to the registered handlers, in the order they registered. Each
 * override goes through forEach, which walks a snapshot of the list while checking the live one.
 * Registration ties an entry in that list to an object's lifetime: its constructor adds the
 * handler, and its destructor removes it if the router still exists.
 */
#include "servicetool/core/ReplyRouter.h"

#include <QtGlobal>

#include <algorithm>

void ReplyRouter::add(ReplyHandlers& handlers)
{
  // A handler added twice is listed once, so it gets each reply once. No count is kept: the first
  // remove, or the first of two Registrations to end, takes it out for both.
  if (std::find(handlers_.begin(), handlers_.end(), &handlers) == handlers_.end())
    handlers_.push_back(&handlers);
}

void ReplyRouter::remove(ReplyHandlers& handlers)
{
  std::erase(handlers_, &handlers);
}

ReplyRouter::Registration::Registration(ReplyRouter& router, ReplyHandlers& handlers)
  : router_(router.weak_from_this()), handlers_(handlers)
{
  // A router not owned by a shared_ptr gives an empty weak_ptr. The destructor could then not
  // reach it, and a dangling pointer would stay in the list.
  Q_ASSERT(!router_.expired());
  router.add(handlers_);
}

ReplyRouter::Registration::~Registration()
{
  // The lock keeps the router alive during the removal. If the router went first, its list went
  // with it and there is nothing to undo.
  if (const std::shared_ptr<ReplyRouter> router = router_.lock())
    router->remove(handlers_);
}

template <typename Call> void ReplyRouter::forEach(Call call)
{
  // A handler may wait and so let a feature register or leave meanwhile: walk a copy,
  // skipping any that left.
  const std::vector<ReplyHandlers*> snapshot = handlers_;
  // The live list is searched again before each call. With A, B and C registered, an A that makes
  // B leave causes B to be skipped while C is still called; a handler added meanwhile gets its
  // first call with the next reply.
  for (ReplyHandlers* handlers : snapshot)
    if (std::find(handlers_.begin(), handlers_.end(), handlers) != handlers_.end())
      call(*handlers);
}

void ReplyRouter::ShowDisplayFrame(const QByteArray& reply) { forEach([&](ReplyHandlers& h) { h.ShowDisplayFrame(reply); }); }
void ReplyRouter::DisplayBitmapHeader(const QByteArray& reply) { forEach([&](ReplyHandlers& h) { h.DisplayBitmapHeader(reply); }); }
void ReplyRouter::DisplayBitmapChunk(const QByteArray& reply) { forEach([&](ReplyHandlers& h) { h.DisplayBitmapChunk(reply); }); }
void ReplyRouter::LabelBitmapHeader(const QByteArray& reply) { forEach([&](ReplyHandlers& h) { h.LabelBitmapHeader(reply); }); }
void ReplyRouter::LabelBitmapChunk(const QByteArray& reply) { forEach([&](ReplyHandlers& h) { h.LabelBitmapChunk(reply); }); }
void ReplyRouter::ReceiptBitmapHeader(const QByteArray& reply) { forEach([&](ReplyHandlers& h) { h.ReceiptBitmapHeader(reply); }); }
void ReplyRouter::ReceiptBitmapChunk(const QByteArray& reply) { forEach([&](ReplyHandlers& h) { h.ReceiptBitmapChunk(reply); }); }
void ReplyRouter::TransferStatusOk() { forEach([](ReplyHandlers& h) { h.TransferStatusOk(); }); }
void ReplyRouter::TransferStatusError() { forEach([](ReplyHandlers& h) { h.TransferStatusError(); }); }
void ReplyRouter::ExeModeReply(int exeMode) { forEach([&](ReplyHandlers& h) { h.ExeModeReply(exeMode); }); }
void ReplyRouter::CompiledDateReply() { forEach([](ReplyHandlers& h) { h.CompiledDateReply(); }); }
void ReplyRouter::HandleConfigReply(const QByteArray& reply) { forEach([&](ReplyHandlers& h) { h.HandleConfigReply(reply); }); }
void ReplyRouter::CpuReply() { forEach([](ReplyHandlers& h) { h.CpuReply(); }); }
void ReplyRouter::TruncatedReply(ReplyKind kind, const QByteArray& bytes) { forEach([&](ReplyHandlers& h) { h.TruncatedReply(kind, bytes); }); }
