// Remote mode of the remote tab: while the tab is selected the scale sends its
// display (as a text frame or as a display bitmap) and, when wanted, bitmaps of
// the labels and receipts it prints. This object enters and leaves remote mode,
// shows display frames (four segment fields, the alpha line, three LEDs) and
// the display bitmap in Q2DisplayPicture, collects the bitmaps the dispatcher
// hands over, opens the label and receipt windows, and serves the display
// style and printer view menus.
#pragma once

#include "servicetool/core/ReplyRouter.h"
#include "servicetool/remote/RemoteBitmapState.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class frmMain;
class LabelForm;
class QAction;
class QGroupBox;
class QLabel;
class QPushButton;
class ReceiptForm;

class RemoteMode : public QObject, public ReplyHandlers
{
  Q_OBJECT

public:
  // What the key scripts and audit do when remote mode ends or a frame is
  // shown; unset hooks do nothing.
  struct ScriptHooks
  {
    std::function<void()> closeScriptFile; // the key script being recorded
    std::function<void()> closeAuditFile;
    std::function<void()> writeAuditLine;  // a frame was shown while auditing
  };

  explicit RemoteMode(frmMain& window);
  ~RemoteMode() override;

  // Builds the display controls into the remote tab, registers for the
  // display and bitmap replies, wires the menus and sets the window's hooks.
  static RemoteMode& install(frmMain& window);
  // The window's remote mode; null before install().
  static RemoteMode* of(frmMain& window);

  void setScriptHooks(ScriptHooks hooks) { scriptHooks_ = std::move(hooks); }
  // Seconds since midnight; tests set their own clock.
  void setClock(std::function<double()> clock) { clock_ = std::move(clock); }

  // Enters (true) or leaves remote mode; only while connected.
  void setRemoteMode(bool enter);
  // A text frame: decoded, then the segment fields are shown.
  void showDisplayFrame(const QByteArray& reply);
  // The decoding alone (also for the first display bitmap chunk). Throws
  // ServiceToolError for a frame it cannot read.
  void decodeDisplayFrame(const QByteArray& reply);

  void mnuQStyle_Click();
  void mnuQ2Style_Click();
  void mnuLabels_Click();
  void mnuReceipts_Click();

  // The 17 LED flags of the last decoded frame (for the audit line).
  const QByteArray& ledFlagText() const { return ledFlagText_; }
  const RemoteBitmapState& bitmaps() const { return bitmaps_; }
  RemoteBitmapState& bitmaps() { return bitmaps_; }
  // The windows, once a label or receipt has completed.
  LabelForm* labelForm() const;
  ReceiptForm* receiptForm() const;

  // ReplyHandlers
  void ShowDisplayFrame(const QByteArray& reply) override;
  void DisplayBitmapHeader(const QByteArray& reply) override;
  void DisplayBitmapChunk(const QByteArray& reply) override;
  void LabelBitmapHeader(const QByteArray& reply) override;
  void LabelBitmapChunk(const QByteArray& reply) override;
  void ReceiptBitmapHeader(const QByteArray& reply) override;
  void ReceiptBitmapChunk(const QByteArray& reply) override;
  void TruncatedReply(ReplyKind kind, const QByteArray& bytes) override;

Q_SIGNALS:
  // A press on the display picture inside its 8 × 8 touch grid (row and
  // column 0 to 7); the keyboard turns it into a key press.
  void displayTouched(int row, int column);

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void buildControls();
  void wireMenus();
  void sendIfConnected(const QByteArray& frame);
  void setDisplayStyle(bool bitmaps);
  void takeOutcome(BitmapKind kind, BitmapTransfer::Outcome outcome);
  void buildDisplayBitmap();
  void buildLabelBitmap();
  void buildReceiptBitmap();
  // In the message window: the bitmap's trouble, once per transfer.
  void report(const QString& message, const QString& detail);
  void showSegmentFields(bool show);
  void resetScriptButton(const char* name, const char* captionKey, int number);

  frmMain& window_;
  RemoteBitmapState bitmaps_;
  ReplyRouter::Registration registration_;
  ScriptHooks scriptHooks_;
  std::function<double()> clock_;
  double alphaUpdateTime_ = 0;
  QByteArray ledFlagText_;

  QLabel* weight_ = nullptr;
  QLabel* unitPrice_ = nullptr;
  QLabel* tare_ = nullptr;
  QLabel* totalPrice_ = nullptr;
  QLabel* alpha_ = nullptr;
  QGroupBox* frames_[5] = {}; // weight, unit price, tare, total price, alpha
  QLabel* picture_ = nullptr;
  QLabel* tareLed_ = nullptr;
  QLabel* zeroLed_ = nullptr;
  QLabel* fixLed_ = nullptr;
  QLabel* greenLed_ = nullptr;
  QLabel* offLed_ = nullptr;
  QAction* mnuLabels_ = nullptr;
  QAction* mnuReceipts_ = nullptr;
  QAction* mnuQStyle_ = nullptr;
  QAction* mnuQ2Style_ = nullptr;
  QPointer<LabelForm> labelForm_;
  QPointer<ReceiptForm> receiptForm_;
};
