/*
 * Fills the main window's controls with texts from the language file, tab by tab, then the menus,
 * titles, address dialogs and tooltips. Tables pair a key in the file with a control's object
 * name, and Relabeller finds the control and sets its text in the way its class needs. The
 * language file's name must be set and the controls must exist before the load. A control missing
 * from a table lookup only logs a warning, but the two tab widgets are used unchecked. The stored
 * product title is the one result kept outside the window.
 */
#include "servicetool/core/MainWindowTexts.h"

#include "servicetool/core/Language.h"
#include "servicetool/core/frmMain.h"

#include <QAbstractButton>
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QTabWidget>

namespace language {

namespace {

// Binds the window to the lookups, so that the tables need only names. It keeps a reference and
// lives only for one load.
class Relabeller
{
public:
  explicit Relabeller(frmMain& window)
    : m_window(window)
  {
  }

  QString text(const QString& section, const QString& key, int number) const
  {
    // The namespace must be spelled out here, as a bare text() would call this method again
    // without end.
    return language::text(section, key, number);
  }

  // Controls share no common setter for their text, so the class is tried case by case. An unknown
  // name gives a null target, which fails each cast and ends in the warning; so does a control of
  // a class not listed. Add a branch here before a table names a new kind of control.
  void caption(const QString& name, const QString& value) const
  {
    QObject* target = m_window.findChild<QObject*>(name);
    if (auto* button = qobject_cast<QAbstractButton*>(target))
      button->setText(value);
    else if (auto* label = qobject_cast<QLabel*>(target))
      label->setText(value);
    else if (auto* frame = qobject_cast<QGroupBox*>(target))
      frame->setTitle(value);
    else if (auto* menu = qobject_cast<QMenu*>(target))
      menu->setTitle(value);
    else if (auto* action = qobject_cast<QAction*>(target))
      action->setText(value);
    else
      qWarning("no control %s to relabel", qPrintable(name));
  }

  void lookup(const QString& section, const QString& key, int number, const QString& name) const
  {
    caption(name, text(section, key, number));
  }

  // Only widgets are searched, so a menu action named here would end in the warning even though
  // caption() can relabel it.
  void tooltip(const QString& section, const QString& key, int number, const QString& name) const
  {
    if (auto* widget = m_window.findChild<QWidget*>(name))
      widget->setToolTip(text(section, key, number));
    else
      qWarning("no control %s for a tooltip", qPrintable(name));
  }

  // Gives null without a warning when there is no such tab widget; the caller uses the result
  // directly.
  QTabWidget* tabs(const QString& name) const { return m_window.findChild<QTabWidget*>(name); }

private:
  frmMain& m_window;
};

// One table row: the key in the language file, the number shown in the placeholder when that key
// is missing, and the control to change. The number has no bearing on the order or on which
// control is chosen.
struct Entry
{
  const char* key;
  int number;
  const char* control; // nullptr: the control has the key's name
};

void lookupAll(const Relabeller& r, const QString& section, std::initializer_list<Entry> entries)
{
  for (const Entry& e : entries)
    r.lookup(section, QString::fromLatin1(e.key), e.number,
             QString::fromLatin1(e.control ? e.control : e.key));
}

// Unlike lookupAll this has no fallback to the key, so each row must name its control.
void tooltipAll(const Relabeller& r, std::initializer_list<Entry> entries)
{
  for (const Entry& e : entries)
    r.tooltip(QStringLiteral("TOOLTIPS"), QString::fromLatin1(e.key), e.number,
              QString::fromLatin1(e.control));
}

} // namespace

// Each text is a separate read of the language file, and a repeated call overwrites the earlier
// texts, so it can run again after the file has changed.
void loadMainWindowTexts(frmMain& window)
{
  const Relabeller r(window);
  QTabWidget* mainTabs = r.tabs(QStringLiteral("SSTab1"));

  const QString general = QStringLiteral("GENERAL_TAB");
  // Tab pages are no named controls, so their titles are set by index through frmMain's constants;
  // these must match the order of the pages.
  mainTabs->setTabText(frmMain::GENERAL_TAB, r.text(general, QStringLiteral("generalTab"), 1));
  // The "connect" row gives cmdConnect its caption for the closed state.
  // MainWindowSink::ShowConnectButton switches the caption when the connection changes.
  lookupAll(r, general,
            {{"clearMessage", 2, "cmdClearMain"},
             {"diagnosticslog", 3, "cmdSysLog"},
             {"getScaleDetails", 4, "cmdEnqBoot"},
             {"newIPAddress", 5, "newIp"},
             {"newMACAddress", 6, "updateMak"},
             {"logToDisk", 7, "btnLogToFile"},
             {"dateTime", 8, "btnDateUpdate"},
             {"cmdMemTest", 9, nullptr},
             {"cmdReboot", 10, nullptr},
             {"cmdPortUpdate", 11, nullptr},
             {"cmdManageSoftware", 12, nullptr},
             {"cmdFlashHistory", 13, nullptr},
             {"frmIPDetails", 14, nullptr},
             {"generalUtil", 15, "fraGenUtil"},
             {"connect", 17, "cmdConnect"},
             {"lblScaleIp", 19, nullptr},
             {"lblScaleNewIp", 20, nullptr}});

  const QString scan = QStringLiteral("SCAN_TAB");
  mainTabs->setTabText(frmMain::SCAN_TAB, r.text(scan, QStringLiteral("scanNetwork"), 50));
  // The scan tab, its frame and its button share one text. It is read back from the tab, which
  // saves two further lookups.
  const QString scanCaption = mainTabs->tabText(frmMain::SCAN_TAB);
  r.caption(QStringLiteral("frmScanNet"), scanCaption);
  r.caption(QStringLiteral("cmdBroadcast"), scanCaption);
  lookupAll(r, scan,
            {{"frmViewPref", 51, nullptr},
             {"frmScanPref", 52, nullptr},
             {"cmdScanClearWin", 53, "cmdClrWindow"},
             {"cmdScanDisk", 54, nullptr},
             {"OptScanTreeMess0", 55, "OptTreeMess_0"},
             {"OptScanTreeMess1", 56, "OptTreeMess_1"},
             {"chkPortNumAsDept", 57, nullptr},
             {"OptScanMethod0", 58, "OptScanMethod_0"},
             {"OptScanMethod1", 59, "OptScanMethod_1"}});

  const QString config = QStringLiteral("CONFIG_TAB");
  mainTabs->setTabText(frmMain::CONFIG_TAB, r.text(config, QStringLiteral("configTab"), 100));
  // One word from the file serves four banks. With "Bank" as the text, n = 2 gives "Bank 2" for
  // lblBank2 and for page 1 of SSTab2, since pages count from 0 and labels from 1.
  const QString bank = r.text(config, QStringLiteral("stringBank"), 101);
  QTabWidget* banks = r.tabs(QStringLiteral("SSTab2"));
  for (int n = 1; n <= 4; ++n) {
    const QString caption = bank + u' ' + QString::number(n);
    r.caption(QStringLiteral("lblBank%1").arg(n), caption);
    banks->setTabText(n - 1, caption);
  }
  // Keys and control names differ in places, such as "configure" for Frame4. Renaming a control
  // means changing the third column and leaving the key, or existing language files would no
  // longer supply the text.
  lookupAll(r, config,
            {{"btnGetConf", 102, nullptr},
             {"btnSetConf", 103, nullptr},
             {"btnLoadConf", 104, "btnLoadConfigTemplate"},
             {"btnReboot2", 105, nullptr},
             {"configure", 110, "Frame4"}});

  const QString printer = QStringLiteral("PRINTER_TAB");
  mainTabs->setTabText(frmMain::PRINTER_TAB, r.text(printer, QStringLiteral("printerTab"), 150));
  lookupAll(r, printer,
            {{"cmdPlot", 151, nullptr},
             {"cmdPlotOpen", 152, nullptr},
             {"cmdPlotSave", 153, nullptr},
             {"frmChannelSel", 154, "FrmChannelSel"},
             {"frmAtoDData", 155, nullptr},
             {"frmFilePlot", 156, nullptr},
             {"frmUnits", 158, nullptr},
             {"optUnitsC", 159, nullptr},
             {"optUnitsF", 160, nullptr}});

  const QString remote = QStringLiteral("REMOTE_TAB");
  mainTabs->setTabText(frmMain::REMOTE_TAB, r.text(remote, QStringLiteral("remoteTab"), 200));
  // The list is a named variable because it is applied more than once. Its rows live as long as
  // this variable, so it must not be returned or stored beyond the function.
  const std::initializer_list<Entry> scriptButtons = {{"btnScriptRec", 201, nullptr},
                                                      {"btnScriptPlay", 202, nullptr},
                                                      {"btnScriptAudit", 203, "btnAudit"}};
  lookupAll(r, remote, scriptButtons);
  lookupAll(r, remote,
            {{"frmLeds", 204, nullptr},
             {"frmVendorDisplay", 205, nullptr},
             {"frmScripts", 206, nullptr},
             {"frmKeyboard", 207, nullptr},
             {"lblKeyEntry", 210, nullptr},
             {"lblLEDZero", 211, nullptr},
             {"lblLEDTare", 212, nullptr},
             {"lblLEDFix", 213, nullptr},
             {"optKeyboardMode0", 208, "optKeyboardMode_0"},
             {"optKeyboardMode1", 209, "optKeyboardMode_1"},
             {"cmdServiceKey", 214, "btnKeyboard_127"}});

  const QString menus = QStringLiteral("MENUS");
  // One text for two controls, the one named "exit" and the menu entry, so it is looked up once
  // and set by hand instead of through the table.
  const QString exitText = r.text(menus, QStringLiteral("mnuExit"), 250);
  r.caption(QStringLiteral("exit"), exitText);
  r.caption(QStringLiteral("mnuExit"), exitText);
  // These names may belong to menus or to actions; caption() tells them apart. The keys mnuSetIP1
  // to mnuSetIP4 go to four differently named controls, so the third column is what ties a text to
  // its entry.
  lookupAll(r, menus,
            {{"mnuSetIP1", 251, "sIP"},
             {"mnuSetIP2", 252, "mnuSetIP"},
             {"mnuSetIP3", 253, "mnuSetNewIP"},
             {"mnuSetIP4", 254, "mnuSetScalePort"},
             {"mnuHelp", 255, "help"},
             {"mnuContents", 256, "mnuHelp_0"},
             {"mnuSearch", 257, "mnuHelp_1"},
             {"mnuTFTPProp", 258, "mnuHelp_2"},
             {"mnuAbout", 259, "mnuHelp_4"},
             {"mnuOptions", 263, nullptr},
             {"mnuInterfaces", 260, "mnuInterfaceTop"},
             {"mnuLan", 261, "mnuInterface_0"},
             {"mnuModem", 262, "mnuInterface_1"},
             {"mnuPrinterView", 264, nullptr},
             {"mnuLabels", 265, nullptr},
             {"mnuReceipts", 266, nullptr},
             {"mnuQ2RemoteDisplay", 267, nullptr},
             {"mnuQStyle", 268, nullptr},
             {"mnuQ2Style", 269, nullptr}});

  const QString misc = QStringLiteral("MISC");
  // The title is stored before it is used, because productTitle() on the next line returns the
  // stored value. MainWindowSink::SetCaptionAddress later builds on the same value to add an
  // address, which the plain title set here does not contain.
  setProductTitle(r.text(misc, QStringLiteral("QSeriesTitle"), 300));
  window.setWindowTitle(productTitle());

  const QString portDept = QStringLiteral("FORM_PORT_DEPT");
  // The address dialogs are not searched for in this window. Their texts are collected in one
  // struct and handed over together; with no hook set they are simply dropped.
  AddressDialogTexts dialogs;
  dialogs.frmEnterIP = r.text(misc, QStringLiteral("enterIPAddress"), 307);
  dialogs.okPrompt = r.text(portDept, QStringLiteral("okPrompt"), 1055);
  dialogs.cancelPrompt = r.text(portDept, QStringLiteral("cancelPrompt"), 1056);
  dialogs.frmNewIP = r.text(misc, QStringLiteral("enterNewIPAddress"), 307);
  if (window.hooks().relabelAddressDialogs)
    window.hooks().relabelAddressDialogs(dialogs);

  lookupAll(r, remote, scriptButtons);

  // All rows read from the TOOLTIPS section. Most of these controls also got a caption above,
  // while cmbChannelSel gets only a tooltip.
  tooltipAll(r, {{"tipSysLog", 700, "cmdSysLog"},
                 {"tipGetScale", 701, "cmdEnqBoot"},
                 {"tipProgNewIP", 702, "newIp"},
                 {"tipProgMAC", 703, "updateMak"},
                 {"tipbtnLogToFile", 704, "btnLogToFile"},
                 {"tipDateUpdate", 705, "btnDateUpdate"},
                 {"tipMemTest", 706, "cmdMemTest"},
                 {"tipReboot", 707, "cmdReboot"},
                 {"tipManageSoftware", 708, "cmdManageSoftware"},
                 {"tipFlashHistory", 709, "cmdFlashHistory"},
                 {"tipConnect", 722, "cmdConnect"},
                 {"tipBroadcast", 710, "cmdBroadcast"},
                 {"tipScanDisk", 711, "cmdScanDisk"},
                 {"tipGetConf", 712, "btnGetConf"},
                 {"tipSetConf", 713, "btnSetConf"},
                 {"tipLoadTemplate", 714, "btnLoadConfigTemplate"},
                 {"tipConfReboot", 715, "btnReboot2"},
                 {"tipGraphPlot", 716, "cmdPlot"},
                 {"tipPlotOpen", 717, "cmdPlotOpen"},
                 {"tipPlotSave", 718, "cmdPlotSave"},
                 {"tipChannelSel", 723, "cmbChannelSel"},
                 {"tipScriptRec", 719, "btnScriptRec"},
                 {"tipScriptPlay", 720, "btnScriptPlay"},
                 {"tipAudit", 721, "btnAudit"}});
}

} // namespace language
