// The English language file shipped beside the program: every section and
// key the tool reads is there, and "init.ctl" names it.
#include "ServiceToolTestSupport.h"

#include "servicetool/core/Language.h"

#include <QCoreApplication>
#include <QFileInfo>

using namespace sttest;

namespace {

// One section of the language file with the keys expected in it. The strings are literals, so the
// plain pointers stay valid for the whole run.
struct SectionKeys
{
  const char* section;
  std::vector<const char*> keys;
};

// The catalogue of texts the tool looks up.
const std::vector<SectionKeys> catalogue = {
  {"GENERAL_TAB", {"generalTab", "clearMessage", "diagnosticslog", "getScaleDetails", "newIPAddress", "newMACAddress", "logToDisk", "dateTime", "cmdMemTest", "cmdReboot", "cmdPortUpdate", "cmdManageSoftware", "cmdFlashHistory", "frmIPDetails", "generalUtil", "logToDiskOff", "connect", "disconnect", "lblScaleIp", "lblScaleNewIp"}},
  {"SCAN_TAB", {"scanNetwork", "frmViewPref", "frmScanPref", "cmdScanClearWin", "cmdScanDisk", "OptScanTreeMess0", "OptScanTreeMess1", "chkPortNumAsDept", "OptScanMethod0", "OptScanMethod1", "dualInterface"}},
  {"CONFIG_TAB", {"configTab", "stringBank", "btnGetConf", "btnSetConf", "btnLoadConf", "btnReboot2", "querySendNewConf", "newConfigSent", "configUpdated", "configure", "using", "mismatchError"}},
  {"PRINTER_TAB", {"printerTab", "cmdPlot", "cmdPlotOpen", "cmdPlotSave", "frmChannelSel", "frmAtoDData", "frmFilePlot", "frmAverageRes", "frmUnits", "optUnitsC", "optUnitsF"}},
  {"REMOTE_TAB", {"remoteTab", "btnScriptRec", "btnScriptPlay", "btnScriptAudit", "frmLeds", "frmVendorDisplay", "frmScripts", "frmKeyboard", "optKeyboardMode0", "optKeyboardMode1", "lblKeyEntry", "lblLEDZero", "lblLEDTare", "lblLEDFix", "cmdServiceKey", "btnScriptEndAudit", "btnScriptPlayEnd", "btnScriptRecEnd", "scriptLoopUnclosed"}},
  {"MENUS", {"mnuExit", "mnuSetIP1", "mnuSetIP2", "mnuSetIP3", "mnuSetIP4", "mnuHelp", "mnuContents", "mnuSearch", "mnuTFTPProp", "mnuAbout", "mnuInterfaces", "mnuLan", "mnuModem", "mnuOptions", "mnuPrinterView", "mnuLabels", "mnuReceipts", "mnuQ2RemoteDisplay", "mnuQStyle", "mnuQ2Style"}},
  {"MISC", {"QSeriesTitle", "SoftwareUpdate", "programWait", "softProgram", "recallWait", "SoftRecall", "transferFail", "enterIPAddress", "enterNewIPAddress", "softwareRef", "notConnError", "enterTextLine1", "cannotGetConfig", "connectFail", "ProgramNewIP", "NoDataPoints", "ErrorSendingData", "AnErrorOccured", "progDataFile", "graphPlotFile", "configTemplateFile", "keyScriptFile", "logFiles", "auditFiles", "allFiles", "scanLoggedOn", "oneScaleFound", "lotsScalesFound", "justIPAddress", "softwareVersion", "networkLayout", "machineDesc", "machineDescFor", "notObtained", "justAbout", "justRevision", "subnetMask", "broadcastAddr", "capLabel", "capReceipt"}},
  {"FORM_SCAN", {"scanningNetwork", "noResponses1", "noResponses2", "scanToDiskOk", "waitNetScan", "viewFileOnEnd", "broadcastingTo", "noScalesResponse", "interfaceList"}},
  {"MAC_ADDRESS", {"queryMACUpdate", "programMAC", "macNotAllowedLK"}},
  {"SOFTWARE_MANAGE", {"querySoftUpdate", "updateSoftware", "cannotGetEXEMode", "scaleEXEModeError", "recallSoftware", "TFTPFileTransOK1", "TFTPFileTransOK2", "TFTPFileTransErr", "softwareRecallOK", "softwareRecallErr", "BootLoaderProg", "ApplicationProg", "chooseSoftwareOp", "programNewSoftware", "recallAppSoftware", "recallBootSoftware", "manageSoftFrame", "cpuMismatch", "lkApplicationProg", "programNewAppIntoLK", "programNewPrxIntoLK", "recallAppFromLK", "queryFirmwareTypeLK", "queryFirmwareError"}},
  {"FORM_PROPERTIES", {"getPropAgain", "propClearWin", "propOk", "scaleProperties"}},
  {"FORM_PASSWORD", {"enterPassword", "queryPassword"}},
  {"TOOLTIPS", {"tipSysLog", "tipGetScale", "tipProgNewIP", "tipProgMAC", "tipbtnLogToFile", "tipDateUpdate", "tipMemTest", "tipReboot", "tipManageSoftware", "tipFlashHistory", "tipConnect", "tipBroadcast", "tipScanDisk", "tipGetConf", "tipSetConf", "tipLoadTemplate", "tipConfReboot", "tipGraphPlot", "tipPlotOpen", "tipPlotSave", "tipChannelSel", "tipScriptRec", "tipScriptPlay", "tipAudit", "tipStartAddr", "tipBytesCount", "tipColsCount"}},
  {"ATOD_CHANNELS", {"ATODP1Temperature", "ATODP1LabelTaken", "ATODP1LabelEdge", "ATODP1DotResistance", "ATODP2PaperOut", "ATODP2Temperature", "ATODP2DotResistance", "ATODBatteryVolts", "ATODPrintheadVolts", "ATODTemperature", "ATODLabelEdge"}},
  {"ERROR_MESSAGES", {"notValidFileformat", "selectedFileError", "justErrorText", "InvalidMACAddress", "InvalidIPAddress", "InvalidIPAddress1", "InvalidIPAddress2", "InvalidIPAddress3", "InvalidIPAddress4", "InvalidIPAddress5", "InvalidIPAddress6", "InvalidIPAddress7", "InvalidIPAddress8", "ErrorInRxConfig", "optionsError", "configIncompat", "configFormatError", "configSelectTooBig", "OptionNumber", "portNumberRange", "numberError", "configFileError", "correctIPError", "passwordError"}},
  {"FORM_DIAGNOSTICS", {"chooseDiagType", "systemLogType", "keyLogType", "commsLogType", "allLogsType", "logTypeFrame"}},
  {"FORM_MEMORY_DIAG", {"chooseMemTestType", "testInternalPools", "testPLUFileInteg", "testLiveTrans", "testAuditStore", "memTestFrame", "memoryDump", "startAddr", "bytesCount", "colsCount", "variableName", "mapFileName", "searchResult"}},
  {"FORM_SCL_REBOOT", {"chooseRebootType", "warmRebootType", "coldRebootType", "bootLoaderBootType", "factoryRebootType", "scaleRebootFrame", "coldRebootTitle", "factoryRebootTitle"}},
  {"FORM_PORT_DEPT", {"frmNewScalePortNumber", "portNumber", "deptNumber", "addPort", "deletePort", "okPrompt", "cancelPrompt", "portNumberDeptnames", "portDeptReadError", "portDeptWriteError"}},
  {"MULTILINE_MESSAGES", {"tftpFail", "notConnErrorLong", "enterTextLine", "queryConfigUpdate", "queryConfigNotRead", "queryIPUpdate", "queryAppRecall", "queryBootRecall", "flashProgFail", "cannotSavePlot", "notTCPConnect", "cantConnect", "portDeptDesc", "queryColdBoot", "queryFactoryReset", "interfaceInfo", "hnConfmismatch", "qSeriesConfmismatch"}},
  {"SUP_MULTILINE_MESSAGES", {"couldNotAddRoute", "routeNotAnAddress", "routeNoLink", "routeToolMissing", "routeRefused"}},
  {"SUP_GENERAL", {"doesNotExist"}},
};

// Runs the inherited settings and prompt handling against the real files beside the test program,
// not against a temporary folder, because the shipped files themselves are what is tested.
class ShippedLanguageFile : public ServiceToolTest
{
protected:
  void SetUp() override
  {
    // The base goes first: it clears the settings and the chosen language file, so nothing from an
    // earlier test decides which file is read. Its TearDown() also resets the program folder,
    // which is why this class has none of its own.
    ServiceToolTest::SetUp();
    // The build copies the files beside the test program.
    setProgramFolder(QCoreApplication::applicationDirPath());
  }
};

} // namespace

TEST_F(ShippedLanguageFile, ControlFileNamesTheEnglishFile)
{
  // An ASSERT, since the checks below mean little without the control file: the test stops here
  // and the failure points at the missing copy.
  ASSERT_TRUE(QFileInfo::exists(programFile(QStringLiteral("init.ctl"))));
  // This call reads the name from the control file and also makes it the current one. The next
  // line depends on that order, because it asks languageFileName() for the name just read.
  EXPECT_EQ(language::readLanguageFileName(), QStringLiteral("englishService.ctl"));
  // The name alone is not enough: a control file could name a file that was not copied along with
  // it.
  EXPECT_TRUE(QFileInfo::exists(programFile(language::languageFileName())));
}

// Looks up each key of the catalogue above in the shipped file. A key the tool starts to use is
// covered only once it has been added to the catalogue, and a key dropped from the file fails here
// until it is taken out of the catalogue too.
TEST_F(ShippedLanguageFile, HoldsEveryTextOfTheCatalogue)
{
  // Needed before any lookup, since SetUp() left the language file name empty. The returned name
  // is not used here; the call matters for the file it selects.
  language::readLanguageFileName();
  int checked = 0;
  for (const SectionKeys& entry : catalogue) {
    for (const char* key : entry.keys) {
      const QString text = language::text(QString::fromLatin1(entry.section), QString::fromLatin1(key), 9999);
      // EXPECT rather than ASSERT, so that one run lists all missing keys instead of stopping at
      // the first.
      EXPECT_NE(text, QStringLiteral("??? 9999")) << entry.section << "/" << key;
      EXPECT_FALSE(text.isEmpty()) << entry.section << "/" << key;
      ++checked;
    }
  }
  // Guards the test itself: with an empty or badly shortened catalogue the loops would check
  // little or nothing and still pass. At least 281 lookups must have been made, so removing many
  // keys means lowering this limit as well.
  EXPECT_GT(checked, 280);
}

// One message stands for the multi-line kind here; the other entries of that section are only
// checked for being present and not empty.
TEST_F(ShippedLanguageFile, MultiLineMessagesHaveTwoLines)
{
  // As above, the file must be selected first, because each test starts with no language file
  // chosen.
  language::readLanguageFileName();
  // The lines must be joined by \r\n; a text with a bare \n between them would fail. The wording
  // of the message is left open, so it can be edited without touching this test.
  EXPECT_TRUE(language::multiLineText(QStringLiteral("MULTILINE_MESSAGES"), QStringLiteral("cantConnect"), 1511)
                  .contains(QStringLiteral("\r\n")));
}
