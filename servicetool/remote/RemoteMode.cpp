/*
 * Runs the remote display: tells the scale which bitmaps to send, and shows what comes back.
 * Replies arrive through the handler methods; segment frames are decoded straight into labels,
 * while bitmap headers and chunks feed a BitmapTransfer whose outcome goes to takeOutcome. Once a
 * transfer is complete, the bitmap is built in bitmaps_ and shown in the display picture, the
 * label window or the receipt window. The display area shows either the segment fields or the
 * picture, and the kind of reply that came last decides which.
 */
#include "servicetool/remote/RemoteMode.h"

#include "servicetool/core/Delay.h"
#include "servicetool/core/Language.h"
#include "servicetool/core/ScaleConnection.h"
#include "servicetool/core/ServiceSettings.h"
#include "servicetool/core/TextCommandFrame.h"
#include "servicetool/core/frmMain.h"
#include "servicetool/remote/DisplayFrame.h"
#include "servicetool/remote/DisplayPicture.h"
#include "servicetool/remote/LabelForm.h"
#include "servicetool/remote/ReceiptForm.h"

#include <QAction>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

namespace
{
const QString kObjectName = QStringLiteral("RemoteMode");
const QString kRemoteTab = QStringLiteral("REMOTE_TAB");
// The scale's own display is light on dark; the picture mirrors the bitmap as printed dots.
constexpr int kLedSize = 14;

QByteArray flag(bool on)
{
  return on ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}

// The half-pixel inset keeps the one-pixel outline inside the 14 by 14 picture; the corners stay
// transparent.
QPixmap ledPicture(const QColor& colour)
{
  QPixmap picture(kLedSize, kLedSize);
  picture.fill(Qt::transparent);
  QPainter painter(&picture);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(QColor(40, 40, 40), 1));
  painter.setBrush(colour);
  painter.drawEllipse(QRectF(0.5, 0.5, kLedSize - 1, kLedSize - 1));
  return picture;
}

QLabel* namedLabel(const char* name, QWidget* parent)
{
  auto* label = new QLabel(parent);
  label->setObjectName(QString::fromLatin1(name));
  // Texts from the scale go into these labels. Plain text keeps characters such as "<" from being
  // taken for markup.
  label->setTextFormat(Qt::PlainText);
  return label;
}

// Seconds since midnight of the platform clock.
double timeOfDay()
{
  return FrmSumm::systemTimeOfDay();
}
} // namespace

RemoteMode::RemoteMode(frmMain& window)
  : QObject(&window), window_(window), registration_(window.replyHandlers(), *this), clock_(timeOfDay)
{
  setObjectName(kObjectName);
  // The reply methods use the labels without a check, so the controls have to exist before the
  // first reply is handled.
  buildControls();
  wireMenus();
}

RemoteMode::~RemoteMode()
{
  // The windows draw this object's bitmaps.
  delete labelForm_.data();
  delete receiptForm_.data();
}

RemoteMode& RemoteMode::install(frmMain& window)
{
  // One object per window: a second call changes no hooks and returns the first object.
  if (RemoteMode* existing = of(window))
    return *existing;
  auto* remote = new RemoteMode(window);
  // The hooks are stored in the window and could be called after this object is gone; the QPointer
  // is null by then and the hook does nothing.
  QPointer<RemoteMode> self(remote);
  // Makes a hook from a RemoteBitmapState method: the inner lambda keeps the method pointer and
  // calls it on bitmaps_ at the time the hook runs.
  auto onBitmaps = [self](void (RemoteBitmapState::*call)()) {
    return [self, call] {
      if (self)
        (self->bitmaps_.*call)();
    };
  };
  StartupHooks& hooks = window.hooks();
  hooks.resetRemoteBitmaps = onBitmaps(&RemoteBitmapState::resetRemoteBitmaps);
  hooks.fillBitReverseTable = onBitmaps(&RemoteBitmapState::fillBitReverseTable);
  hooks.freeRemoteBitmaps = onBitmaps(&RemoteBitmapState::freeRemoteBitmaps);
  hooks.clearBitmapTransfers = onBitmaps(&RemoteBitmapState::clearBitmapTransfers);
  hooks.enterRemoteMode = [self] {
    if (self)
      self->setRemoteMode(true);
  };
  hooks.leaveRemoteMode = [self] {
    if (self)
      self->setRemoteMode(false);
  };
  return *remote;
}

RemoteMode* RemoteMode::of(frmMain& window)
{
  return window.findChild<RemoteMode*>(kObjectName, Qt::FindDirectChildrenOnly);
}

void RemoteMode::buildControls()
{
  auto* display = window_.findChild<QGroupBox*>(QStringLiteral("frmVendorDisplay"));
  alpha_ = window_.findChild<QLabel*>(QStringLiteral("lblAlphaDisplay"));
  picture_ = window_.findChild<QLabel*>(QStringLiteral("Q2DisplayPicture"));
  auto* leds = window_.findChild<QGroupBox*>(QStringLiteral("frmLeds"));
  Q_ASSERT(display && alpha_ && picture_ && leds);

  // The segment fields and the alpha line, each in its own frame, above the picture.
  delete display->layout();
  auto* grid = new QGridLayout(display);
  struct FieldRow
  {
    const char* frame;
    const char* label;
    QLabel** member;
  };
  // The row number is also the index into frames_ and columns; the alpha line must stay last,
  // because the loop treats index 4 apart.
  const FieldRow fields[] = {
    {"frameWeightDisplay", "lblWeightDisplay", &weight_},
    {"frameUnitPriceDisplay", "lblUnitPriceDisplay", &unitPrice_},
    {"frameTareDisplay", "lblTareDisplay", &tare_},
    {"frameTotalPriceDisplay", "lblTotalPriceDisplay", &totalPrice_},
    {"frameAlphaDisplay", "lblAlphaDisplay", &alpha_},
  };
  // Left to right as on the scale: tare, weight, unit price, total price.
  const int columns[] = {1, 2, 0, 3};
  for (int i = 0; i < 5; ++i)
  {
    auto* frame = new QGroupBox(display);
    frame->setObjectName(QString::fromLatin1(fields[i].frame));
    frames_[i] = frame;
    // The alpha label already exists in the window and is moved into its frame; the other four are
    // created here.
    QLabel* label = i == 4 ? alpha_ : namedLabel(fields[i].label, frame);
    label->setParent(frame);
    label->setAlignment(i == 4 ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignRight | Qt::AlignVCenter);
    *fields[i].member = label;
    auto* inner = new QHBoxLayout(frame);
    inner->setContentsMargins(4, 2, 4, 2);
    inner->addWidget(label);
    if (i < 4)
      grid->addWidget(frame, 0, columns[i]);
    else
      grid->addWidget(frame, 1, 0, 1, 4);
  }
  picture_->setFrameShape(QFrame::NoFrame);
  picture_->setMargin(0);
  picture_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  picture_->setMinimumHeight(0);
  // A starting size only; buildDisplayBitmap sets it anew from each rendered picture.
  picture_->setFixedSize(320, 128);
  picture_->installEventFilter(this);
  grid->addWidget(picture_, 2, 0, 1, 4, Qt::AlignHCenter);
  // With the frames hidden the picture area shows first, until a segment frame arrives.
  for (QGroupBox* frame : frames_)
    frame->hide();

  // The three LEDs beside their captions; the two hidden templates give their pictures.
  delete leds->layout();
  auto* ledGrid = new QGridLayout(leds);
  // These two labels are never shown. They hold the pixmaps that decodeDisplayFrame copies to the
  // three visible LEDs.
  greenLed_ = namedLabel("imgDummyGreenLed", leds);
  greenLed_->setPixmap(ledPicture(QColor(0, 210, 60)));
  greenLed_->hide();
  offLed_ = namedLabel("imgDummyOffLed", leds);
  offLed_->setPixmap(ledPicture(QColor(70, 70, 70)));
  offLed_->hide();
  const std::pair<const char*, QLabel**> images[] = {
    {"imgZeroLed", &zeroLed_}, {"imgTareLed", &tareLed_}, {"imgFixLed", &fixLed_}};
  const char* captions[] = {"lblLEDZero", "lblLEDTare", "lblLEDFix"};
  for (int i = 0; i < 3; ++i)
  {
    QLabel* image = namedLabel(images[i].first, leds);
    image->setPixmap(offLed_->pixmap());
    *images[i].second = image;
    ledGrid->addWidget(image, i, 0);
    if (auto* caption = leds->findChild<QLabel*>(QString::fromLatin1(captions[i])))
      ledGrid->addWidget(caption, i, 1);
  }
}

void RemoteMode::wireMenus()
{
  // The four actions must exist in the window by now, since the style and toggle methods use the
  // stored pointers directly.
  auto action = [this](const char* name) { return window_.findChild<QAction*>(QString::fromLatin1(name)); };
  mnuLabels_ = action("mnuLabels");
  mnuReceipts_ = action("mnuReceipts");
  mnuQStyle_ = action("mnuQStyle");
  mnuQ2Style_ = action("mnuQ2Style");
  connect(mnuLabels_, &QAction::triggered, this, &RemoteMode::mnuLabels_Click);
  connect(mnuReceipts_, &QAction::triggered, this, &RemoteMode::mnuReceipts_Click);
  connect(mnuQStyle_, &QAction::triggered, this, &RemoteMode::mnuQStyle_Click);
  connect(mnuQ2Style_, &QAction::triggered, this, &RemoteMode::mnuQ2Style_Click);
}

void RemoteMode::sendIfConnected(const QByteArray& frame)
{
  window_.connection().SendIfConnected(frame);
}

void RemoteMode::setRemoteMode(bool enter)
{
  // Without a connection nothing happens at all: on leaving, the fields keep their text and the
  // script files are not closed here.
  if (!window_.connectionState().scaleConnected)
    return;
  if (enter)
  {
    // The enter command and the three bitmap switches are joined and handed over in one send, with
    // the enter command first. The switches repeat the stored options, so choices made while
    // offline reach the scale here.
    QByteArray frame = TextCommandFrame::Build(":REMOTEENTER:");
    frame += TextCommandFrame::Build(":SENDQ2DISPLAYBMP:", {flag(window_.displayBmpsEnabled)});
    frame += TextCommandFrame::Build(":SENDLABELBMP:", {flag(window_.labelsEnabled)});
    frame += TextCommandFrame::Build(":SENDRECEIPTBMP:", {flag(window_.receiptsEnabled)});
    sendIfConnected(frame);
    return;
  }
  // Leaving stops play, recording and audit: each button falls back to its idle caption, and the
  // record and audit files are closed through their hooks. The leave command goes out last.
  resetScriptButton("btnScriptPlay", "btnScriptPlay", 202);
  for (QLabel* label : {tare_, alpha_, totalPrice_, weight_, unitPrice_})
    label->clear();
  resetScriptButton("btnScriptRec", "btnScriptRec", 201);
  if (scriptHooks_.closeScriptFile)
    scriptHooks_.closeScriptFile();
  // Here the button's object name and its caption key differ, which is why resetScriptButton takes
  // both.
  resetScriptButton("btnAudit", "btnScriptAudit", 203);
  if (scriptHooks_.closeAuditFile)
    scriptHooks_.closeAuditFile();
  sendIfConnected(TextCommandFrame::Build(":REMOTELEAVE:"));
}

void RemoteMode::resetScriptButton(const char* name, const char* captionKey, int number)
{
  if (auto* button = window_.findChild<QPushButton*>(QString::fromLatin1(name)))
  {
    // The scripts keep their playing, recording and auditing state in the button's tag.
    button->setProperty("tag", QStringLiteral("False"));
    button->setText(language::text(kRemoteTab, QString::fromLatin1(captionKey), number));
  }
}

void RemoteMode::decodeDisplayFrame(const QByteArray& reply)
{
  const DisplayFrameFields f = decodeDisplayFrameFields(reply);
  weight_->setText(f.weight);
  unitPrice_->setText(f.unitPrice);
  totalPrice_->setText(f.totalPrice);
  tare_->setText(f.tare);

  // The alpha line may keep its old text for a while. The decision weighs the new text against the
  // shown one and the time of the last update, and returns the time to remember, which is stored
  // even when the text stays.
  const AlphaDecision alpha = decideAlphaUpdate(f.alpha, alpha_->text(), alphaUpdateTime_, clock_());
  alphaUpdateTime_ = alpha.updateTime;
  if (alpha.replace)
    alpha_->setText(f.alpha);

  ledFlagText_ = f.ledFlags;
  tareLed_->setPixmap(f.tareLed ? greenLed_->pixmap() : offLed_->pixmap());
  zeroLed_->setPixmap(f.zeroLed ? greenLed_->pixmap() : offLed_->pixmap());
  fixLed_->setPixmap(f.fixLed ? greenLed_->pixmap() : offLed_->pixmap());

  // Comes last because the hook takes no arguments: the labels and ledFlagText_ must already hold
  // the new frame when an audit line is written.
  auto* audit = window_.findChild<QPushButton*>(QStringLiteral("btnAudit"));
  if (audit && audit->property("tag").toString() == QLatin1String("True") && scriptHooks_.writeAuditLine)
    scriptHooks_.writeAuditLine();
}

void RemoteMode::showDisplayFrame(const QByteArray& reply)
{
  decodeDisplayFrame(reply);
  // Only a segment frame switches the view to the fields. A bitmap header also updates them
  // through decodeDisplayFrame, but leaves the view as it is.
  showSegmentFields(true);
}

void RemoteMode::showSegmentFields(bool show)
{
  picture_->setVisible(!show);
  for (QGroupBox* frame : frames_)
    frame->setVisible(show);
}

void RemoteMode::setDisplayStyle(bool bitmaps)
{
  window_.displayBmpsEnabled = bitmaps;
  // The two styles exclude each other, so both marks are set, even when the chosen style was
  // already active. setChecked does not emit triggered, so this does not call the click methods
  // again.
  mnuQ2Style_->setChecked(bitmaps);
  mnuQStyle_->setChecked(!bitmaps);
  ServiceSettings::saveSetting(ServiceSettings::optionSetting, ServiceSettings::displayBmpsEnabled,
                               ServiceSettings::booleanText(bitmaps));
  sendIfConnected(TextCommandFrame::Build(":SENDQ2DISPLAYBMP:", {flag(bitmaps)}));
}

void RemoteMode::mnuQStyle_Click()
{
  setDisplayStyle(false);
}

void RemoteMode::mnuQ2Style_Click()
{
  setDisplayStyle(true);
}

void RemoteMode::mnuLabels_Click()
{
  // The new value comes from the window's flag, not from the menu mark, which is set to match
  // afterwards. The option is saved even when no scale is connected.
  const bool on = !window_.labelsEnabled;
  window_.labelsEnabled = on;
  sendIfConnected(TextCommandFrame::Build(":SENDLABELBMP:", {flag(on)}));
  mnuLabels_->setChecked(on);
  ServiceSettings::saveSetting(ServiceSettings::optionSetting, ServiceSettings::labelsEnabled,
                               ServiceSettings::booleanText(on));
}

void RemoteMode::mnuReceipts_Click()
{
  // Works like the label switch: flip the flag, tell a connected scale, then set the mark and save
  // the option.
  const bool on = !window_.receiptsEnabled;
  window_.receiptsEnabled = on;
  sendIfConnected(TextCommandFrame::Build(":SENDRECEIPTBMP:", {flag(on)}));
  mnuReceipts_->setChecked(on);
  ServiceSettings::saveSetting(ServiceSettings::optionSetting, ServiceSettings::receiptsEnabled,
                               ServiceSettings::booleanText(on));
}

bool RemoteMode::eventFilter(QObject* watched, QEvent* event)
{
  if (watched == picture_ && event->type() == QEvent::MouseButtonPress)
  {
    // The position is relative to the picture, as touchedCell needs it. The cell is only announced
    // by the signal; sending the key is left to the receiver.
    const QPoint at = static_cast<QMouseEvent*>(event)->position().toPoint();
    int row = 0;
    int column = 0;
    // Presses beyond the grid (the small panel is wider) press nothing.
    if (displaypicture::touchedCell(at.x(), at.y(), row, column))
      Q_EMIT displayTouched(row, column);
    // Every press on the picture is consumed, including one outside the grid.
    return true;
  }
  return QObject::eventFilter(watched, event);
}

void RemoteMode::ShowDisplayFrame(const QByteArray& reply)
{
  showDisplayFrame(reply);
}

void RemoteMode::DisplayBitmapHeader(const QByteArray& reply)
{
  BitmapTransfer& transfer = bitmaps_.transfer(BitmapKind::Display);
  const BitmapTransfer::Outcome outcome = transfer.Header(reply);
  // The transfer's outcome is handled first, so a refusal is reported before the fields change.
  takeOutcome(BitmapKind::Display, outcome);
  // The header carries the frame's fields; a refused bitmap still shows them.
  if (reply.size() >= 89)
    decodeDisplayFrame(reply);
}

void RemoteMode::DisplayBitmapChunk(const QByteArray& reply)
{
  takeOutcome(BitmapKind::Display, bitmaps_.transfer(BitmapKind::Display).Chunk(reply));
}

void RemoteMode::LabelBitmapHeader(const QByteArray& reply)
{
  takeOutcome(BitmapKind::Label, bitmaps_.transfer(BitmapKind::Label).Header(reply));
}

void RemoteMode::LabelBitmapChunk(const QByteArray& reply)
{
  takeOutcome(BitmapKind::Label, bitmaps_.transfer(BitmapKind::Label).Chunk(reply));
}

void RemoteMode::ReceiptBitmapHeader(const QByteArray& reply)
{
  takeOutcome(BitmapKind::Receipt, bitmaps_.transfer(BitmapKind::Receipt).Header(reply));
}

void RemoteMode::ReceiptBitmapChunk(const QByteArray& reply)
{
  takeOutcome(BitmapKind::Receipt, bitmaps_.transfer(BitmapKind::Receipt).Chunk(reply));
}

void RemoteMode::TruncatedReply(ReplyKind kind, const QByteArray&)
{
  // A header cut short still has to reach its transfer, which then decides the outcome. Other
  // kinds of reply leave bitmap empty and are ignored.
  std::optional<BitmapKind> bitmap;
  if (kind == ReplyKind::DisplayBitmapHeader)
    bitmap = BitmapKind::Display;
  else if (kind == ReplyKind::LabelBitmapHeader)
    bitmap = BitmapKind::Label;
  else if (kind == ReplyKind::ReceiptBitmapHeader)
    bitmap = BitmapKind::Receipt;
  if (bitmap)
    takeOutcome(*bitmap, bitmaps_.transfer(*bitmap).TruncatedHeader());
}

void RemoteMode::takeOutcome(BitmapKind kind, BitmapTransfer::Outcome outcome)
{
  const BitmapTransfer& transfer = bitmaps_.transfer(kind);
  // A refused bitmap is reported and the last picture stays. An outcome that is neither Refused
  // nor Complete needs no action here; the transfer just waits for more.
  if (outcome == BitmapTransfer::Outcome::Refused)
  {
    report(language::text(kRemoteTab, QStringLiteral("bitmapRefused"), 6201), transfer.refusal());
    return;
  }
  if (outcome != BitmapTransfer::Outcome::Complete)
    return;
  // A padded bitmap is reported but still shown. The division drops a partial row: 16830 bytes at
  // 56 per row count as 300 rows.
  if (transfer.padded())
    report(language::text(kRemoteTab, QStringLiteral("bitmapShort"), 6202),
           QStringLiteral("%1 of %2 rows").arg(transfer.receivedBytes() / remotebitmap::kBytesPerRow).arg(transfer.rows()));
  switch (kind)
  {
  case BitmapKind::Display:
    buildDisplayBitmap();
    break;
  case BitmapKind::Label:
    buildLabelBitmap();
    break;
  case BitmapKind::Receipt:
    buildReceiptBitmap();
    break;
  }
}

void RemoteMode::report(const QString& message, const QString& detail)
{
  // Passing both texts in one arg() call keeps a percent sign in the message from being replaced
  // by the detail.
  window_.appendMainWindow(QStringLiteral("%1 (%2)\r\n").arg(message, detail));
}

void RemoteMode::buildDisplayBitmap()
{
  const BitmapTransfer& transfer = bitmaps_.transfer(BitmapKind::Display);
  bitmaps_.buildDisplayBitmap(transfer.data(), transfer.rows());
  const QImage shown = displaypicture::render(bitmaps_.displayBitmap());
  // The label follows the size of the rendered image, so positions in eventFilter stay equal to
  // picture pixels.
  picture_->setFixedSize(shown.size());
  picture_->setPixmap(QPixmap::fromImage(shown));
  // The view switches only after the new pixmap is set, so an outdated picture does not appear
  // first.
  showSegmentFields(false);
}

void RemoteMode::buildLabelBitmap()
{
  const BitmapTransfer& transfer = bitmaps_.transfer(BitmapKind::Label);
  bitmaps_.buildLabelBitmap(transfer.data(), transfer.rows());
  // The window is made for the first label and used again after that. It gets the bitmap that
  // lives in bitmaps_, which is why the destructor deletes the window first.
  if (!labelForm_)
    labelForm_ = new LabelForm(bitmaps_.labelBitmap(), &window_);
  // The label bitmap has a fixed height, so the window is told with each label how many rows the
  // label itself has.
  labelForm_->InitLabel(bitmaps_.labelHeight());
  labelForm_->showLoaded();
}

void RemoteMode::buildReceiptBitmap()
{
  const BitmapTransfer& transfer = bitmaps_.transfer(BitmapKind::Receipt);
  // The transfer knows whether the receipt arrived upright; if not, it is turned while the roll is
  // built.
  bitmaps_.buildReceiptBitmap(transfer.data(), transfer.rows(), transfer.upright());
  // Later receipts use the same window, which shows the whole roll and not just the newest
  // receipt.
  if (!receiptForm_)
    receiptForm_ = new ReceiptForm(bitmaps_.receiptRoll(), &window_);
  receiptForm_->showLoaded();
}

// Null until the first label has been completed.
LabelForm* RemoteMode::labelForm() const { return labelForm_; }

// Null until the first receipt has been completed.
ReceiptForm* RemoteMode::receiptForm() const { return receiptForm_; }
