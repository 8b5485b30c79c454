// The controls of the main window, tab by tab. Captions are set later from
// the language file; the built-in ones here are only for controls no loader
// names.
#include "servicetool/core/frmMain.h"

#include <QAction>
#include <QActionGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Returns the same pointer with its concrete type, so a control can be created, named and stored
// in one expression. The name is what findChild looks for, so changing one means changing the
// lookups too.
template <typename W>
W* named(W* widget, const QString& name)
{
  widget->setObjectName(name);
  return widget;
}

// The button starts without a caption. Its parent owns it, so callers need not delete it or keep
// the pointer.
QPushButton* button(const QString& name, QWidget* parent)
{
  return named(new QPushButton(parent), name);
}

QLabel* label(const QString& name, QWidget* parent)
{
  return named(new QLabel(parent), name);
}

QGroupBox* frame(const QString& name, QWidget* parent)
{
  return named(new QGroupBox(parent), name);
}

// The explicit hide matters: a child that was never hidden would appear together with its parent.
// Callers put these buttons in no layout, so they take no space, yet findChild still reaches them.
QPushButton* hiddenButton(const QString& name, QWidget* parent)
{
  QPushButton* b = button(name, parent);
  b->hide();
  return b;
}

} // namespace

// Only the exit and help items are connected to handlers here. The other actions just get their
// names, and some are kept in members so that start-up can set their check marks.
void frmMain::buildMenus()
{
  QMenuBar* bar = menuBar();
  auto menu = [bar](const QString& name) {
    QMenu* m = named(new QMenu(bar), name);
    bar->addMenu(m);
    return m;
  };
  // builtIn is empty unless given, so an item such as mnuSetIP has no text until a caption is set,
  // while mnuSetHostPort shows its own from the start.
  auto item = [](QMenu* m, const QString& name, const QString& builtIn = QString()) {
    QAction* a = named(new QAction(builtIn, m), name);
    m->addAction(a);
    return a;
  };

  QMenu* exitMenu = menu(QStringLiteral("exit"));
  connect(item(exitMenu, QStringLiteral("mnuExit")), &QAction::triggered, this, &frmMain::mnuExit_Click);

  QMenu* ipMenu = menu(QStringLiteral("sIP"));
  item(ipMenu, QStringLiteral("mnuSetIP"));
  item(ipMenu, QStringLiteral("mnuSetNewIP"));
  item(ipMenu, QStringLiteral("mnuSetScalePort"));
  named(ipMenu->addSeparator(), QStringLiteral("mnuSep2"));
  item(ipMenu, QStringLiteral("mnuSetHostPort"), QStringLiteral("Host Port Number"));
  // No action behind it: kept for its name, not shown.
  item(ipMenu, QStringLiteral("mnuGateway"), QStringLiteral("Gateway"))->setVisible(false);

  QMenu* options = menu(QStringLiteral("mnuOptions"));
  QMenu* interfaces = named(options->addMenu(QString()), QStringLiteral("mnuInterfaceTop"));
  // A QActionGroup is exclusive by default, so choosing one interface unchecks the other. Item 0
  // stands for LAN and item 1 for modem, as markInterfaceMode sets them.
  auto* interfaceGroup = new QActionGroup(interfaces);
  for (int i = 0; i < 2; ++i) {
    m_mnuInterface[i] = item(interfaces, QStringLiteral("mnuInterface_%1").arg(i));
    m_mnuInterface[i]->setCheckable(true);
    interfaceGroup->addAction(m_mnuInterface[i]);
  }
  QMenu* printerView = named(options->addMenu(QString()), QStringLiteral("mnuPrinterView"));
  m_mnuLabels = item(printerView, QStringLiteral("mnuLabels"));
  m_mnuReceipts = item(printerView, QStringLiteral("mnuReceipts"));
  // Labels and receipts are in no group, so both can be checked at once, matching the two separate
  // settings start-up applies.
  m_mnuLabels->setCheckable(true);
  m_mnuReceipts->setCheckable(true);
  QMenu* display = named(options->addMenu(QString()), QStringLiteral("mnuQ2RemoteDisplay"));
  m_mnuQStyle = item(display, QStringLiteral("mnuQStyle"));
  m_mnuQ2Style = item(display, QStringLiteral("mnuQ2Style"));
  // These two are in no group either, so checking one does not uncheck the other. Start-up sets
  // them as opposites from displayBmpsEnabled.
  m_mnuQStyle->setCheckable(true);
  m_mnuQ2Style->setCheckable(true);

  QMenu* help = menu(QStringLiteral("help"));
  // The loop index becomes both the name suffix and the argument of mnuHelp_Click, so the
  // positions must match the cases there. Position 3 is the separator, which has no case and would
  // fall to the default; the About box is therefore 4 and not 3.
  for (int i = 0; i < 5; ++i) {
    QAction* a = i == 3 ? help->addSeparator() : item(help, QString());
    a->setObjectName(QStringLiteral("mnuHelp_%1").arg(i));
    connect(a, &QAction::triggered, this, [this, i] { mnuHelp_Click(i); });
  }
}

// The page has no parent yet; addTab in the constructor gives it to the tab widget. This function
// must run before the constructor's connects, since it sets m_btnLogToFile and creates
// cmdClearMain.
QWidget* frmMain::buildGeneralTab()
{
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);

  QPushButton* connectButton = button(QStringLiteral("cmdConnect"), page);
  connectButton->setMinimumHeight(48);
  connect(connectButton, &QPushButton::clicked, this, &frmMain::connectRequested);

  QGroupBox* details = frame(QStringLiteral("frmIPDetails"), page);
  auto* detailsLayout = new QGridLayout(details);
  detailsLayout->addWidget(label(QStringLiteral("lblScaleIp"), details), 0, 0);
  m_lblCurrIp = label(QStringLiteral("lblCurrIp"), details);
  detailsLayout->addWidget(m_lblCurrIp, 0, 1);
  detailsLayout->addWidget(label(QStringLiteral("lblScaleNewIp"), details), 1, 0);
  m_lblNewIp = label(QStringLiteral("lblNewIp"), details);
  detailsLayout->addWidget(m_lblNewIp, 1, 1);
  for (QLabel* address : {m_lblCurrIp, m_lblNewIp}) {
    // With the default format a QLabel may read text that looks like markup as rich text. Plain
    // text shows the address exactly as stored.
    address->setTextFormat(Qt::PlainText);
    address->setMinimumWidth(110);
  }

  m_txtMainWindow = named(new QPlainTextEdit(page), QStringLiteral("txtMainWindow"));
  m_txtMainWindow->setReadOnly(true);
  QPushButton* clear = button(QStringLiteral("cmdClearMain"), page);

  QGroupBox* utilities = frame(QStringLiteral("fraGenUtil"), page);
  auto* utilLayout = new QVBoxLayout(utilities);
  utilLayout->setSpacing(3);
  // The order of the names is the order of the buttons from top to bottom. A new name here gives a
  // button without any action.
  for (const char* name : {"btnDateUpdate", "cmdPortUpdate", "btnLogToFile", "cmdFlashHistory",
                           "cmdSysLog", "cmdEnqBoot", "cmdManageSoftware", "newIp", "updateMak",
                           "cmdMemTest", "cmdReboot"})
    utilLayout->addWidget(button(QString::fromLatin1(name), utilities));
  utilLayout->addStretch();
  // The loop keeps no pointers, so the one button needed later is looked up by name. It must stay
  // in the list above, because the constructor connects to it.
  m_btnLogToFile = utilities->findChild<QPushButton*>(QStringLiteral("btnLogToFile"));
  // Kept for its place only: always disabled, no action.
  utilities->findChild<QPushButton*>(QStringLiteral("cmdPortUpdate"))->setEnabled(false);

  QLabel* whichExe = label(QStringLiteral("lblWhichEXE"), page);
  whichExe->setTextFormat(Qt::PlainText);
  hiddenButton(QStringLiteral("btnDummyLan"), page);
  hiddenButton(QStringLiteral("btnDummyModem"), page);
  named(new QLineEdit(page), QStringLiteral("Text1"))->hide();

  layout->addWidget(connectButton, 0, 0);
  layout->addWidget(details, 0, 1);
  layout->addWidget(whichExe, 1, 0, 1, 2);
  layout->addWidget(m_txtMainWindow, 2, 0, 1, 2);
  layout->addWidget(clear, 3, 0, 1, 2, Qt::AlignLeft);
  layout->addWidget(utilities, 0, 2, 4, 1);
  // Column 1 and row 2 take the spare space, so the message window grows with the main window
  // while the buttons keep their size.
  layout->setColumnStretch(1, 1);
  layout->setRowStretch(2, 1);
  return page;
}

QWidget* frmMain::buildScanTab()
{
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);

  m_scanView = named(new QStackedWidget(page), QStringLiteral("scanView"));
  m_TreeView1 = named(new QTreeWidget(m_scanView), QStringLiteral("TreeView1"));
  m_TreeView1->setHeaderHidden(true);
  m_txtUdpMess = named(new QPlainTextEdit(m_scanView), QStringLiteral("txtUdpMess"));
  m_txtUdpMess->setReadOnly(true);
  // Both views have to be pages of the stack, because OptTreeMess_Click switches between them with
  // setCurrentWidget, which needs a widget already added.
  m_scanView->addWidget(m_TreeView1);
  m_scanView->addWidget(m_txtUdpMess);

  auto* side = new QVBoxLayout;
  QGroupBox* scan = frame(QStringLiteral("frmScanNet"), page);
  auto* scanLayout = new QVBoxLayout(scan);
  for (const char* name : {"cmdBroadcast", "cmdScanDisk", "cmdClrWindow"})
    scanLayout->addWidget(button(QString::fromLatin1(name), scan));
  QLabel* broadcast = label(QStringLiteral("lblbrdcast"), scan);
  broadcast->setTextFormat(Qt::PlainText);
  broadcast->setWordWrap(true);
  scanLayout->addWidget(broadcast);
  // Parented to the main window and not to the page, as a timer has no place in the layout. It is
  // created stopped and without an interval.
  m_Timer2 = named(new QTimer(this), QStringLiteral("Timer2"));

  QGroupBox* view = frame(QStringLiteral("frmViewPref"), page);
  auto* viewLayout = new QVBoxLayout(view);
  for (int i = 0; i < 2; ++i) {
    m_OptTreeMess[i] = named(new QRadioButton(view), QStringLiteral("OptTreeMess_%1").arg(i));
    viewLayout->addWidget(m_OptTreeMess[i]);
    // clicked comes from the user and not from setChecked, so OptTreeMess_Click can set both
    // buttons without calling itself again. The lambda copies i, so each button keeps its own
    // index.
    connect(m_OptTreeMess[i], &QRadioButton::clicked, this, [this, i] { OptTreeMess_Click(i); });
  }
  viewLayout->addWidget(named(new QCheckBox(view), QStringLiteral("chkPortNumAsDept")));
  // No language text names it: it keeps its built-in caption.
  viewLayout->addWidget(button(QStringLiteral("cmdBroadcastInter"), view));
  view->findChild<QPushButton*>(QStringLiteral("cmdBroadcastInter"))->setText(QStringLiteral("Interfaces..."));

  // Radio buttons exclude each other within one parent. A group box of their own keeps the scan
  // method independent of the view choice above.
  QGroupBox* method = frame(QStringLiteral("frmScanPref"), page);
  auto* methodLayout = new QVBoxLayout(method);
  for (int i = 0; i < 2; ++i)
    methodLayout->addWidget(named(new QRadioButton(method), QStringLiteral("OptScanMethod_%1").arg(i)));
  // Start-up applies no setting to this pair, so the first method is checked here to have one
  // selected from the beginning.
  method->findChild<QRadioButton*>(QStringLiteral("OptScanMethod_0"))->setChecked(true);

  side->addWidget(scan);
  side->addWidget(view);
  side->addWidget(method);
  side->addStretch();
  // Stretch 1 gives the spare width to the view, while the column of groups keeps its preferred
  // width.
  layout->addWidget(m_scanView, 1);
  layout->addLayout(side);
  return page;
}

QWidget* frmMain::buildConfigTab()
{
  auto* page = new QWidget;
  auto* layout = new QVBoxLayout(page);
  QGroupBox* actions = frame(QStringLiteral("Frame4"), page);
  auto* actionsLayout = new QHBoxLayout(actions);
  for (const char* name : {"btnGetConf", "btnSetConf", "btnLoadConfigTemplate", "btnReboot2"})
    actionsLayout->addWidget(button(QString::fromLatin1(name), actions));

  QTabWidget* banks = named(new QTabWidget(page), QStringLiteral("SSTab2"));
  // Banks count from 1 and tab indexes from 0: the pass with n = 3 makes lblBank3, List_3 and
  // Frame_3 on the tab with index 2.
  for (int n = 1; n <= 4; ++n) {
    auto* bank = new QWidget;
    auto* bankLayout = new QGridLayout(bank);
    bankLayout->addWidget(label(QStringLiteral("lblBank%1").arg(n), bank), 0, 0, 1, 2);
    bankLayout->addWidget(named(new QListWidget(bank), QStringLiteral("List_%1").arg(n)), 1, 0);
    // The frame starts empty, beside the list and with the same stretch, so the two share the
    // width equally.
    bankLayout->addWidget(frame(QStringLiteral("Frame_%1").arg(n), bank), 1, 1);
    bankLayout->setColumnStretch(0, 1);
    bankLayout->setColumnStretch(1, 1);
    banks->addTab(bank, QString());
  }
  layout->addWidget(actions);
  layout->addWidget(banks, 1);
  return page;
}

// Only the unit buttons are connected here. The channel, plot and file controls are created and
// named, to be found by those names.
QWidget* frmMain::buildPrinterTab()
{
  auto* page = new QWidget;
  auto* layout = new QHBoxLayout(page);
  auto* side = new QVBoxLayout;

  QGroupBox* channel = frame(QStringLiteral("FrmChannelSel"), page);
  auto* channelLayout = new QVBoxLayout(channel);
  channelLayout->addWidget(named(new QComboBox(channel), QStringLiteral("cmbChannelSel")));
  channelLayout->addWidget(button(QStringLiteral("cmdPlot"), channel));

  QGroupBox* data = frame(QStringLiteral("frmAtoDData"), page);
  auto* dataLayout = new QVBoxLayout(data);
  dataLayout->addWidget(label(QStringLiteral("ldlAtoDTitle"), data));
  dataLayout->addWidget(label(QStringLiteral("lblPointsPlotted"), data));

  QGroupBox* file = frame(QStringLiteral("frmFilePlot"), page);
  auto* fileLayout = new QHBoxLayout(file);
  fileLayout->addWidget(button(QStringLiteral("cmdPlotOpen"), file));
  fileLayout->addWidget(button(QStringLiteral("cmdPlotSave"), file));

  QGroupBox* units = frame(QStringLiteral("frmUnits"), page);
  auto* unitsLayout = new QHBoxLayout(units);
  m_optUnitsC = named(new QRadioButton(units), QStringLiteral("optUnitsC"));
  m_optUnitsF = named(new QRadioButton(units), QStringLiteral("optUnitsF"));
  unitsLayout->addWidget(m_optUnitsC);
  unitsLayout->addWidget(m_optUnitsF);
  // A click stores the choice at once. Sharing the parent units, the two buttons exclude each
  // other, so neither handler has to uncheck the other one.
  connect(m_optUnitsC, &QRadioButton::clicked, this, [this] { applyTemperatureUnits(true); });
  connect(m_optUnitsF, &QRadioButton::clicked, this, [this] { applyTemperatureUnits(false); });

  side->addWidget(channel);
  side->addWidget(data);
  side->addWidget(file);
  side->addWidget(units);
  side->addStretch();

  // The plot area; the A/D plots draw into it.
  QFrame* chart = named(new QFrame(page), QStringLiteral("MSChart1"));
  chart->setFrameShape(QFrame::StyledPanel);
  // An empty frame has hardly any size of its own, so the minimum keeps room for a plot when the
  // window is small.
  chart->setMinimumSize(200, 200);
  layout->addLayout(side);
  layout->addWidget(chart, 1);
  return page;
}

QWidget* frmMain::buildRemoteTab()
{
  auto* page = new QWidget;
  auto* layout = new QGridLayout(page);

  QGroupBox* vendorDisplay = frame(QStringLiteral("frmVendorDisplay"), page);
  auto* displayLayout = new QVBoxLayout(vendorDisplay);
  // The scale's alpha text may hold "&": shown as it is, never as an access key.
  QLabel* alpha = label(QStringLiteral("lblAlphaDisplay"), vendorDisplay);
  // Plain format also keeps text that looks like markup from being read as rich text. A QLabel
  // turns "&" into an access key only when it has a buddy, and none is set here.
  alpha->setTextFormat(Qt::PlainText);
  QLabel* picture = label(QStringLiteral("Q2DisplayPicture"), vendorDisplay);
  // Without a picture the label would shrink to almost nothing; the minimum height and the frame
  // keep its place visible.
  picture->setMinimumHeight(64);
  picture->setFrameShape(QFrame::Box);
  displayLayout->addWidget(alpha);
  displayLayout->addWidget(picture);
  // Left out of displayLayout, so the layout neither places nor resizes it.
  hiddenButton(QStringLiteral("btnTouchOverlay"), vendorDisplay);

  QGroupBox* leds = frame(QStringLiteral("frmLeds"), page);
  auto* ledLayout = new QVBoxLayout(leds);
  for (const char* name : {"lblLEDZero", "lblLEDTare", "lblLEDFix"})
    ledLayout->addWidget(label(QString::fromLatin1(name), leds));

  QGroupBox* keyboard = frame(QStringLiteral("frmKeyboard"), page);
  auto* keyLayout = new QGridLayout(keyboard);
  keyLayout->addWidget(label(QStringLiteral("lblKeyEntry"), keyboard), 0, 0);
  keyLayout->addWidget(named(new QLineEdit(keyboard), QStringLiteral("txtKeyboardEntryBox")), 0, 1);
  keyLayout->addWidget(named(new QRadioButton(keyboard), QStringLiteral("optKeyboardMode_0")), 1, 0);
  keyLayout->addWidget(named(new QRadioButton(keyboard), QStringLiteral("optKeyboardMode_1")), 1, 1);
  keyLayout->addWidget(button(QStringLiteral("btnKeyboard_127"), keyboard), 2, 0);
  keyLayout->addWidget(label(QStringLiteral("lblKeycodeDebug"), keyboard), 2, 1);
  keyLayout->addWidget(label(QStringLiteral("lblPlayKeyCount"), keyboard), 3, 1);
  keyLayout->addWidget(frame(QStringLiteral("fraQStyleKeyboard"), keyboard), 4, 0, 1, 2);
  keyLayout->addWidget(frame(QStringLiteral("fraLKStyleKeyboard"), keyboard), 5, 0, 1, 2);
  // Rows 4 and 5 hold the two keyboard styles. A hidden widget takes no space in a layout, so at
  // first only fraQStyleKeyboard shows.
  keyboard->findChild<QGroupBox*>(QStringLiteral("fraLKStyleKeyboard"))->hide();
  for (const char* name : {"btnOverlay", "btnLKOverlay", "btnFixedOverlay"})
    hiddenButton(QString::fromLatin1(name), keyboard);

  // The frame itself is not hidden here; setStandardLayout does that during start-up and finds
  // both it and the button by name.
  QGroupBox* touch = frame(QStringLiteral("TouchFixedKeyboardFrame"), page);
  hiddenButton(QStringLiteral("btnFixedKeyboard_0"), touch);

  QGroupBox* scripts = frame(QStringLiteral("frmScripts"), page);
  auto* scriptLayout = new QHBoxLayout(scripts);
  // Start-up disables btnAudit, found by this name, unless the production switch is on the command
  // line.
  for (const char* name : {"btnScriptRec", "btnScriptPlay", "btnAudit"})
    scriptLayout->addWidget(button(QString::fromLatin1(name), scripts));

  layout->addWidget(vendorDisplay, 0, 0);
  layout->addWidget(leds, 0, 1);
  layout->addWidget(keyboard, 1, 0, 1, 2);
  layout->addWidget(scripts, 2, 0, 1, 2);
  // The touch frame has column 2 to itself across all three rows. While it is hidden that column
  // closes up and the others use the width.
  layout->addWidget(touch, 0, 2, 3, 1);
  layout->setColumnStretch(0, 1);
  layout->setRowStretch(1, 1);
  return page;
}
