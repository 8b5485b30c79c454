// The main window's reply hooks: hands every reply that a feature owns to the
// features that registered, each overriding only the hooks it owns. A feature
// registers for its own lifetime (ReplyRouter::Registration), which may end
// after the router's: the window frees its router before its child objects.
// The router is therefore always owned by a std::shared_ptr.
#pragma once

#include "servicetool/core/ReplyHandlers.h"

#include <memory>
#include <vector>

class ReplyRouter : public ReplyHandlers, public std::enable_shared_from_this<ReplyRouter>
{
public:
  void add(ReplyHandlers& handlers);
  void remove(ReplyHandlers& handlers);

  // Registered while it lives.
  class Registration
  {
  public:
    Registration(ReplyRouter& router, ReplyHandlers& handlers);
    ~Registration();
    Registration(const Registration&) = delete;
    Registration& operator=(const Registration&) = delete;

  private:
    std::weak_ptr<ReplyRouter> router_;
    ReplyHandlers& handlers_;
  };

  void ShowDisplayFrame(const QByteArray& reply) override;
  void DisplayBitmapHeader(const QByteArray& reply) override;
  void DisplayBitmapChunk(const QByteArray& reply) override;
  void LabelBitmapHeader(const QByteArray& reply) override;
  void LabelBitmapChunk(const QByteArray& reply) override;
  void ReceiptBitmapHeader(const QByteArray& reply) override;
  void ReceiptBitmapChunk(const QByteArray& reply) override;
  void TransferStatusOk() override;
  void TransferStatusError() override;
  void ExeModeReply(int exeMode) override;
  void CompiledDateReply() override;
  void HandleConfigReply(const QByteArray& reply) override;
  void CpuReply() override;
  void TruncatedReply(ReplyKind kind, const QByteArray& bytes) override;

private:
  template <typename Call> void forEach(Call call);

  std::vector<ReplyHandlers*> handlers_;
};
