; English texts of the service tool. One section per screen or message
; family, one key per text. A "~" in a multi-line message starts a new line.
; Texts never hold an equals sign: everything up to it would be dropped.

[GENERAL_TAB]
generalTab=General
clearMessage=Clear
diagnosticslog=Diagnostic Logs
getScaleDetails=Scale Details
newIPAddress=New IP Address
newMACAddress=New MAC Address
logToDisk=Log To Disk
logToDiskOff=Stop Logging
dateTime=Set Date/Time
cmdMemTest=Memory Tests
cmdReboot=Reboot Scale
cmdPortUpdate=Port Update
cmdManageSoftware=Manage Firmware
cmdFlashHistory=Flash History
frmIPDetails=Scale Addresses
generalUtil=Utilities
connect=Connect
disconnect=Disconnect
lblScaleIp=Scale IP:
lblScaleNewIp=New IP:

[SCAN_TAB]
scanNetwork=Scan Network
frmViewPref=View
frmScanPref=Scan Method
cmdScanClearWin=Clear Window
cmdScanDisk=Scan To Disk
OptScanTreeMess0=Network tree
OptScanTreeMess1=Reply text
chkPortNumAsDept=Ports as departments
OptScanMethod0=Broadcast
OptScanMethod1=Unicast sweep
dualInterface=Second interface
replyRefused=A discovery reply was not used, from
replyTableFull=The scale table is full; a reply was not stored for
replyUnreadable=A discovery reply could not be read, from
replyNotFromScale=A discovery reply did not come from the scale it names; it is not offered as a scale. Sender and named address:
replyMark=[not from the scale it names]
enquiryNotSent=The discovery enquiry could not be sent to

[CONFIG_TAB]
configTab=Configuration
stringBank=Bank
btnGetConf=Get Config
btnSetConf=Send Config
btnLoadConf=Load Template
btnReboot2=Reboot
querySendNewConf=Send the new configuration to the scale?
newConfigSent=New configuration sent
configUpdated=Configuration updated
configure=Configure
using=Using
mismatchError=Template Mismatch

[PRINTER_TAB]
printerTab=Printer
cmdPlot=Plot
cmdPlotOpen=Open Plot
cmdPlotSave=Save Plot
frmChannelSel=A/D Channel
frmAtoDData=A/D Data
frmFilePlot=Plot File
frmAverageRes=Average
frmUnits=Units
optUnitsC=Degrees C
optUnitsF=Degrees F

[REMOTE_TAB]
remoteTab=Remote
btnScriptRec=Record Script
btnScriptPlay=Play Script
btnScriptAudit=Audit
frmLeds=Indicators
frmVendorDisplay=Display
frmScripts=Key Scripts
frmKeyboard=Keyboard
optKeyboardMode0=Manager keys
optKeyboardMode1=Sales keys
lblKeyEntry=Type keys:
lblLEDZero=Zero
lblLEDTare=Tare
lblLEDFix=Fix
cmdServiceKey=Service
btnScriptEndAudit=End Audit
btnScriptPlayEnd=Stop Playing
btnScriptRecEnd=Stop Recording
bitmapRefused=The scale sent a bitmap this tool cannot show; it was ignored.
bitmapShort=A bitmap from the scale arrived incomplete; its missing rows are shown blank.
keyLayoutBadKeyNumber=Key lines left out, their key number is outside 0 to 32767; lines:
keyLayoutBadLegends=Key lines whose legends could not all be read (a comma or double quote missing); lines:
scriptKeyNoEquals=Key line without an equals sign Error
scriptKeyRange=Key number outside 1 to 255 Error
scriptDelayRange=Delay outside 0 to 3600 seconds Error
scriptLoopRange=Loop count outside 0 to 100000 Error
scriptSendWord=Send word with a NUL or a character that is not single-byte Error
scriptLoopDepth=More than 20 nested loops Error
scriptNoEndBrace=Missing End Brace Error
scriptLoopUnclosed=Missing End Brace: the loop was never closed, so its lines were played once. Its loop line:

[MENUS]
mnuExit=Exit
mnuSetIP1=Scale Address
mnuSetIP2=Scale IP Address...
mnuSetIP3=New IP Address...
mnuSetIP4=Scale Port Number...
mnuHelp=Help
mnuContents=Contents
mnuSearch=Search
mnuTFTPProp=TFTP Server Properties
mnuAbout=About...
mnuInterfaces=Interface
mnuLan=LAN
mnuModem=Modem
mnuOptions=Options
mnuPrinterView=Printer View
mnuLabels=Labels
mnuReceipts=Receipts
mnuQ2RemoteDisplay=Remote Display
mnuQStyle=Segment display
mnuQ2Style=Bitmap display

[MISC]
QSeriesTitle=Veldra Service Tool
SoftwareUpdate=Firmware Update
programWait=Programming firmware, please wait
softProgram=Firmware Programming
recallWait=Recalling firmware, please wait
SoftRecall=Firmware Recall
transferFail=File transfer failed
enterIPAddress=Scale IP Address
enterNewIPAddress=New Scale IP Address
softwareRef=Software reference
notConnError=Not Connected
enterTextLine1=Enter text
cannotGetConfig=Cannot get the configuration from the scale
connectFail=Connection Failed
ProgramNewIP=Program New IP Address
NoDataPoints=No data points
ErrorSendingData=Error sending data to the scale. The connection has been closed.
AnErrorOccured=An Error Occurred
progDataFile=Firmware files
graphPlotFile=Plot files
configTemplateFile=Configuration templates
keyScriptFile=Key scripts
logFiles=Log files
auditFiles=Audit files
allFiles=All files
scanLoggedOn=Scan logged on
oneScaleFound=1 scale found
lotsScalesFound=scales found
justIPAddress=IP Address
softwareVersion=Software Version
networkLayout=Network Layout
machineDesc=Machine Description
machineDescFor=Machine description for
notObtained=Not obtained
justAbout=About
justRevision=Version
subnetMask=Subnet Mask
broadcastAddr=Broadcast Address
capLabel=Label
capReceipt=Receipt

[FORM_SCAN]
scanningNetwork=Scanning Network
noResponses1=No responses were received
noResponses2=Check the network connection and try again
scanToDiskOk=Scan saved to disk
waitNetScan=Scanning the network, please wait
viewFileOnEnd=View the file when finished
broadcastingTo=Broadcasting to
noScalesResponse=replies received
interfaceList=PC Interfaces

[MAC_ADDRESS]
queryMACUpdate=Program the new MAC address into the scale?
programMAC=Program MAC Address
macNotAllowedLK=The MAC address of this scale cannot be changed.

[SOFTWARE_MANAGE]
querySoftUpdate=Program the new firmware into the scale?
updateSoftware=Update Firmware
cannotGetEXEMode=Cannot find out which program the scale runs.
scaleEXEModeError=The scale runs the wrong program for this file.
recallSoftware=Recall Firmware
TFTPFileTransOK1=The file transfer finished.
TFTPFileTransOK2=The scale will now restart.
TFTPFileTransErr=The file transfer failed.
softwareRecallOK=The firmware was recalled.
softwareRecallErr=The firmware recall failed.
BootLoaderProg=Boot loader
ApplicationProg=Application
chooseSoftwareOp=Choose Operation
programNewSoftware=Program new firmware
recallAppSoftware=Recall the application
recallBootSoftware=Recall the boot loader
manageSoftFrame=Firmware
cpuMismatch=The file does not suit the scale's processor.
lkApplicationProg=LK application
programNewAppIntoLK=Program a new application
programNewPrxIntoLK=Program a packaged file
recallAppFromLK=Recall the application
queryFirmwareTypeLK=Show the firmware of a file
queryFirmwareError=Cannot read the firmware of the file.
pathNotSingleByte=The path of this file holds characters the scale cannot read. Rename the file or its folders using only Western European letters and try again.

[FORM_PROPERTIES]
getPropAgain=Refresh
propClearWin=Clear
propOk=OK
scaleProperties=Scale Properties

[FORM_PASSWORD]
enterPassword=Service Tool Password
queryPassword=Please enter the password:
passwordRestored=The stored start-up password could not be read. The default start-up password has been restored.

[TOOLTIPS]
tipSysLog=Read the scale's diagnostic logs
tipGetScale=Show the scale's details
tipProgNewIP=Give the scale a new IP address
tipProgMAC=Give the scale a new MAC address
tipbtnLogToFile=Save the message window to a file
tipDateUpdate=Set the scale's clock from this PC
tipMemTest=Run a memory test or dump
tipReboot=Restart the scale
tipManageSoftware=Program or recall the scale's firmware
tipFlashHistory=Show the scale's flash history
tipBroadcast=Find the scales on the network
tipScanDisk=Save a report of the network to a file
tipGetConf=Read the configuration from the scale
tipSetConf=Send the configuration to the scale
tipLoadTemplate=Load a configuration template
tipConfReboot=Restart the scale
tipGraphPlot=Plot the chosen A/D channel
tipPlotOpen=Open a plot file
tipPlotSave=Save the plot to a file
tipScriptRec=Record the keys you press
tipScriptPlay=Play a key script
tipAudit=Run an audit script
tipConnect=Connect to or disconnect from the scale
tipChannelSel=Choose the A/D channel to plot
tipStartAddr=Start address in hexadecimal
tipBytesCount=Number of bytes
tipColsCount=Number of columns

[ATOD_CHANNELS]
ATODP1Temperature=Printer 1 temperature
ATODP1LabelTaken=Printer 1 label taken
ATODP1LabelEdge=Printer 1 label edge
ATODP1DotResistance=Printer 1 dot resistance
ATODP2PaperOut=Printer 2 paper out
ATODP2Temperature=Printer 2 temperature
ATODP2DotResistance=Printer 2 dot resistance
ATODBatteryVolts=Battery volts
ATODPrintheadVolts=Print head volts
ATODTemperature=Temperature
ATODLabelEdge=Label edge

[ERROR_MESSAGES]
notValidFileformat=is not a valid file format.
selectedFileError=File Error
justErrorText=Error
InvalidMACAddress=The MAC address is not valid. Enter three pairs of hexadecimal digits, for example 03:02:01.
InvalidIPAddress=The IP address is not valid. Enter four numbers separated by dots.
InvalidIPAddress1=The first number of the IP address must not be above 223.
InvalidIPAddress2=The first number of the IP address must not be 127.
InvalidIPAddress3=No number of the IP address may be above 254.
InvalidIPAddress4=The first number of the IP address must not be 0.
InvalidIPAddress5=This IP address names a network, not a scale.
InvalidIPAddress6=This IP address names a network, not a scale.
InvalidIPAddress7=The last number of the IP address must not be 0.
InvalidIPAddress8=The IP address is not valid.
ErrorInRxConfig=Error in the configuration received from the scale.
optionsError=Options error
configIncompat=The configuration does not suit this template.
configFormatError=The configuration has the wrong format.
configSelectTooBig=A choice is beyond the options of the template.
OptionNumber=Option number
portNumberRange=The port number must be a number from 2000 to 65535.
numberError=Port Number Error
configFileError=Cannot read the configuration template.
correctIPError=Please correct the IP address.
passwordError=The password is not correct.
templateLinesRefused=Some lines of the configuration template could not be read and were passed over. The file and its line numbers:
configValueTooWide=The choice of this option does not fit the configuration string, so nothing was sent:
templateVersionInvalid=The template's VERSION must be a number from 0 to 9999, so nothing was sent.
disconnectWaitOver=The connection did not close within 10 seconds. The tool goes on as if it had.

[FORM_DIAGNOSTICS]
chooseDiagType=Diagnostic Logs
systemLogType=System log
keyLogType=Key log
commsLogType=Communications log
allLogsType=All logs
logTypeFrame=Log type

[FORM_MEMORY_DIAG]
chooseMemTestType=Memory Tests
testInternalPools=Internal memory pools
testPLUFileInteg=PLU file integrity
testLiveTrans=Live transactions
testAuditStore=Audit store
memTestFrame=Test
memoryDump=Memory dump
startAddr=Start address
bytesCount=Bytes
colsCount=Columns
variableName=Variable name
mapFileName=Map file
searchResult=Search result
wholeWord=Whole word
matchCase=Match case
searchCommand=Search
dumpTextRefused=Only single-byte characters can be sent to the scale. Please correct this field:

[FORM_SCL_REBOOT]
chooseRebootType=Reboot Scale
warmRebootType=Warm reboot
coldRebootType=Cold reboot
bootLoaderBootType=Start the boot loader
factoryRebootType=Factory reset
scaleRebootFrame=Reboot type
coldRebootTitle=Cold Reboot
factoryRebootTitle=Factory Reset

[FORM_PORT_DEPT]
frmNewScalePortNumber=Scale Port Number
portNumber=Port number
deptNumber=Department
addPort=Add
deletePort=Delete
okPrompt=OK
cancelPrompt=Cancel
portNumberDeptnames=Port numbers and departments
portDeptReadError=The port and department table could not be read whole. What could be read is kept; the old file is set aside when the table is next saved.
portDeptWriteError=The port and department table could not be saved.

[MULTILINE_MESSAGES]
tftpFail=The scale did not finish the file transfer in time.~Check the TFTP server and the scale, then try again.
notConnErrorLong=No scale is connected.~Connect to a scale first.
enterTextLine=Enter the text~and press OK.
queryConfigUpdate=The scale's configuration will be replaced.~Do you want to go on?
queryConfigNotRead=These values were not read from this scale: they are the template's.~Sending them replaces the scale's whole configuration.~Do you want to go on?
queryIPUpdate=The scale will be given the new IP address.~Do you want to go on?
queryAppRecall=The scale's application will be copied to this PC.~Do you want to go on?
queryBootRecall=The scale's boot loader will be copied to this PC.~Do you want to go on?
flashProgFail=Programming the flash memory failed.~Please try again.
cannotSavePlot=The plot could not be saved.~Check the file name and try again.
notTCPConnect=There is no TCP connection.~Connect to the scale first.
cantConnect=Cannot connect to the scale.~Check the address and the network.
portDeptDesc=Each port number of the scale~can stand for a department.
queryColdBoot=A cold reboot clears the scale's working data.~Do you want to go on?
queryFactoryReset=A factory reset clears all the scale's data.~Do you want to go on?
interfaceInfo=Tick the interfaces~that take part in discovery.
hnConfmismatch=The scale is an HN family scale,~but the template is not for one.
qSeriesConfmismatch=The template is for HN family scales,~but the scale is a Q series scale.

[SUP_MULTILINE_MESSAGES]
couldNotAddRoute=The route to the scale could not be added.
routeNotAnAddress=The entry does not name a scale address.
routeNoLink=No modem or PPP link is up on this PC.
routeToolMissing=The route tool could not be started.
routeRefused=The system refused the route.

[SUP_GENERAL]
doesNotExist=does not exist.
