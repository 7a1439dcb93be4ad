# SPDX-FileCopyrightText: 2026 Vostrel Network Discoverer contributors
# SPDX-License-Identifier: MIT

# The Windows installer of the window and vostrel-scan, built by scripts/windows with
#   makensis -DPRODUCT_NSH=FILE -DFILES_NSH=FILE -DUNFILES_NSH=FILE -DLICENSE_FILE=FILE
#            -DOUTFILE=FILE installer.nsi
# PRODUCT_NSH holds the names, version and icon (written by CMake), FILES_NSH and UNFILES_NSH the
# commands that install and remove each file of the zip's folder (written by scripts/windows).
#
# For the whole machine, under Program Files. On its command line:
#   /S        installs silently (the uninstaller takes /S too)
#   /NOPATH   leaves the PATH alone (the "vostrel-scan on the PATH" component unticked)
#   /D=DIR    installs into DIR (the last option, unquoted)
# The uninstaller takes /UPGRADE from the next version's installer: it then leaves its own file.
# Each program gets an inbound UDP rule in Windows Firewall: the boards answer a broadcast with
# unicast datagrams that a firewall cannot match to the request, and drops.

Unicode true
Target amd64-unicode
ManifestDPIAware true
SetCompressor /SOLID lzma
RequestExecutionLevel admin

!include "${PRODUCT_NSH}"
!include MUI2.nsh
!include LogicLib.nsh
!include FileFunc.nsh
!include Sections.nsh
!include WinMessages.nsh

# One fixed key: installing another version replaces the entry in Settings -> Apps.
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VostrelNetworkDiscoverer"
!define ENVIRONMENT_KEY "SYSTEM\CurrentControlSet\Control\Session Manager\Environment"
!define SHORTCUT "$SMPROGRAMS\${PRODUCT_NAME}.lnk"
!define NETSH '"$SYSDIR\netsh.exe" advfirewall firewall'

Name "${PRODUCT_NAME}"
OutFile "${OUTFILE}"
InstallDir "$PROGRAMFILES64\${PRODUCT_NAME}"
InstallDirRegKey HKLM "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT_NAME} ${VERSION}"
ShowInstDetails show
ShowUninstDetails show

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_COMPONENTSPAGE_NODESC
!insertmacro MUI_PAGE_LICENSE "${LICENSE_FILE}"
!insertmacro MUI_PAGE_COMPONENTS
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

VIProductVersion "${VERSION_QUAD}"
VIFileVersion "${VERSION_QUAD}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductName" "${PRODUCT_NAME}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "FileDescription" "${PRODUCT_NAME} ${VERSION} setup"
VIAddVersionKey /LANG=${LANG_ENGLISH} "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=${LANG_ENGLISH} "LegalCopyright" "${COPYRIGHT}"

# $R0: the machine's PATH. Sets the error flag, $R0 empty, when the value exists but cannot be
# held whole (longer than the installer's strings, or not text): such a PATH is never written
# back, since what was read would be all that is left of it.
!macro ReadMachinePathFunction UN
Function ${UN}ReadMachinePath
  ClearErrors
  ReadRegStr $R0 HKLM "${ENVIRONMENT_KEY}" "Path"
  ${IfNot} ${Errors}
    Return
  ${EndIf}
  StrCpy $R0 ""
  StrCpy $R1 0
  ${Do}
    ClearErrors
    EnumRegValue $R2 HKLM "${ENVIRONMENT_KEY}" $R1
    ${If} $R2 == ""
      # No PATH at all: one can be started.
      ClearErrors
      Return
    ${EndIf}
    ${If} $R2 == "Path"
      SetErrors
      Return
    ${EndIf}
    IntOp $R1 $R1 + 1
  ${Loop}
FunctionEnd
!macroend
!insertmacro ReadMachinePathFunction ""
!insertmacro ReadMachinePathFunction "un."

# $R1: the PATH in $R0 without the entries that name $INSTDIR; $R6: 1 when there was one. The
# other entries keep their order and spelling, empty ones included.
!macro PathWithoutFunction UN
Function ${UN}PathWithout
  StrCpy $R1 ""
  StrCpy $R2 $R0
  StrCpy $R6 0
  StrCpy $R7 0
  ${Do}
    StrCpy $R3 0
    ${Do}
      StrCpy $R4 $R2 1 $R3
      ${If} $R4 == ""
      ${OrIf} $R4 == ";"
        ${ExitDo}
      ${EndIf}
      IntOp $R3 $R3 + 1
    ${Loop}
    StrCpy $R5 $R2 $R3
    ${If} $R5 == $INSTDIR
    ${OrIf} $R5 == "$INSTDIR\"
      StrCpy $R6 1
    ${ElseIf} $R7 == 1
      StrCpy $R1 "$R1;$R5"
    ${Else}
      StrCpy $R1 $R5
      StrCpy $R7 1
    ${EndIf}
    ${If} $R4 == ""
      ${ExitDo}
    ${EndIf}
    IntOp $R3 $R3 + 1
    StrCpy $R2 $R2 "" $R3
  ${Loop}
FunctionEnd
!macroend
!insertmacro PathWithoutFunction ""
!insertmacro PathWithoutFunction "un."

Function AddToPath
  Call ReadMachinePath
  ${If} ${Errors}
    DetailPrint "The system PATH is longer than this installer can hold (${NSIS_MAX_STRLEN} characters): it is left as it is, and vostrel-scan is not on it. Add $INSTDIR to the PATH by hand."
    Return
  ${EndIf}
  Call PathWithout
  ${If} $R6 == 1
    DetailPrint "$INSTDIR is on the system PATH already."
    Return
  ${EndIf}
  # The lengths are checked first: a longer string would be cut short without a word.
  StrLen $R2 $R0
  StrLen $R3 $INSTDIR
  IntOp $R2 $R2 + $R3
  IntOp $R2 $R2 + 1
  ${If} $R2 >= ${NSIS_MAX_STRLEN}
    DetailPrint "The system PATH with $INSTDIR would be longer than this installer can hold (${NSIS_MAX_STRLEN} characters): it is left as it is, and vostrel-scan is not on it. Add $INSTDIR to the PATH by hand."
    Return
  ${EndIf}
  StrCpy $R4 $R0 1 -1
  ${If} $R0 == ""
  ${OrIf} $R4 == ";"
    StrCpy $R0 "$R0$INSTDIR"
  ${Else}
    StrCpy $R0 "$R0;$INSTDIR"
  ${EndIf}
  WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $R0
  SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
  DetailPrint "Added $INSTDIR to the system PATH: vostrel-scan runs from any new console."
FunctionEnd

Function un.RemoveFromPath
  Call un.ReadMachinePath
  ${If} ${Errors}
    DetailPrint "The system PATH is longer than this uninstaller can hold (${NSIS_MAX_STRLEN} characters): it is left as it is. Remove $INSTDIR from it by hand if it is there."
    Return
  ${EndIf}
  Call un.PathWithout
  ${If} $R6 == 1
    WriteRegExpandStr HKLM "${ENVIRONMENT_KEY}" "Path" $R1
    SendMessage ${HWND_BROADCAST} ${WM_SETTINGCHANGE} 0 "STR:Environment" /TIMEOUT=5000
    DetailPrint "Removed $INSTDIR from the system PATH."
  ${EndIf}
FunctionEnd

# A rule that cannot be added (no firewall service, a policy that forbids local rules) leaves
# the install going; the details say what to do instead.
!macro AllowThroughFirewall PROGRAM
  nsExec::Exec '${NETSH} delete rule name="${PRODUCT_NAME} (${PROGRAM})"'
  Pop $0
  nsExec::ExecToLog '${NETSH} add rule name="${PRODUCT_NAME} (${PROGRAM})" dir=in action=allow protocol=UDP program="$INSTDIR\${PROGRAM}" enable=yes profile=any'
  Pop $0
  ${If} $0 == 0
    DetailPrint "Windows Firewall lets UDP in to ${PROGRAM}."
  ${Else}
    DetailPrint "The firewall rule for ${PROGRAM} could not be added (netsh: $0): Windows Firewall may drop the devices' answers. Allow inbound UDP for $INSTDIR\${PROGRAM} by hand."
  ${EndIf}
!macroend

!macro RemoveFirewallRule PROGRAM
  nsExec::ExecToLog '${NETSH} delete rule name="${PRODUCT_NAME} (${PROGRAM})" program="$INSTDIR\${PROGRAM}"'
  Pop $0
  ${If} $0 != 0
    DetailPrint "The firewall rule for ${PROGRAM} could not be removed (netsh: $0); it may never have been added."
  ${EndIf}
!macroend

# The version before this one goes first, with its own uninstaller, run in place and waited for;
# the fixed uninstall key keeps a single entry either way.
Function RemovePreviousVersion
  ReadRegStr $R0 HKLM "${UNINSTALL_KEY}" "InstallLocation"
  ReadRegStr $R1 HKLM "${UNINSTALL_KEY}" "DisplayVersion"
  ${If} $R0 == ""
  ${OrIfNot} ${FileExists} "$R0\uninstall.exe"
    Return
  ${EndIf}
  DetailPrint "Removing version $R1 from $R0"
  # /UPGRADE: its own file is left to this installer, which can delete it once it has ended;
  # scheduled for the next start instead, it could take this version's uninstaller with it.
  ExecWait '"$R0\uninstall.exe" /S /UPGRADE _?=$R0' $R2
  ${If} $R2 != 0
    DetailPrint "The uninstaller of version $R1 ended with status $R2; its files are replaced."
  ${EndIf}
  Delete "$R0\uninstall.exe"
  RMDir "$R0"
FunctionEnd

Function RegisterUninstaller
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT_NAME}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\vostrel-discoverer.exe,0"
  WriteRegStr HKLM "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  # Run in place (_?=) so that it has removed everything, itself too, when it returns: without
  # it the uninstaller hands its work to a copy of itself and returns at once.
  WriteRegStr HKLM "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe" _?=$INSTDIR'
  WriteRegStr HKLM "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${UNINSTALL_KEY}" "EstimatedSize" "$0"
FunctionEnd

Section "Programs, Start-menu entry, firewall rules" SecPrograms
  SectionIn RO
  Call RemovePreviousVersion
  !include "${FILES_NSH}"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "${SHORTCUT}" "$INSTDIR\vostrel-discoverer.exe" "" "$INSTDIR\vostrel-discoverer.exe" 0
  !insertmacro AllowThroughFirewall "vostrel-discoverer.exe"
  !insertmacro AllowThroughFirewall "vostrel-scan.exe"
  Call RegisterUninstaller
SectionEnd

Section "vostrel-scan on the PATH" SecPath
  Call AddToPath
SectionEnd

Function .onInit
  SetShellVarContext all
  SetRegView 64
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/NOPATH" $R1
  ${IfNot} ${Errors}
    !insertmacro UnselectSection ${SecPath}
  ${EndIf}
FunctionEnd

Function un.onInit
  SetShellVarContext all
  SetRegView 64
FunctionEnd

# Windows keeps the file of a running program, but lets it be moved away on the same drive; the
# moved file goes at the next start. A copy started from the temporary folder (no _?=) may begin
# before the program that started it has ended, so its file is given a few seconds. Where even a
# move is refused (Wine), the file and the folder go at the next start of Windows.
Function un.RemoveSelf
  ${un.GetParameters} $R0
  ClearErrors
  ${un.GetOptions} $R0 "/UPGRADE" $R1
  ${IfNot} ${Errors}
    Return
  ${EndIf}
  StrCpy $R0 0
  StrCpy $R8 0
  ${Do}
    ClearErrors
    Delete "$INSTDIR\uninstall.exe"
    ${IfNot} ${Errors}
      ${ExitDo}
    ${EndIf}
    ${If} $EXEPATH == "$INSTDIR\uninstall.exe"
      GetTempFileName $R1
      Delete $R1
      ClearErrors
      Rename "$INSTDIR\uninstall.exe" $R1
      ${If} ${Errors}
        Delete /REBOOTOK "$INSTDIR\uninstall.exe"
        StrCpy $R8 1
      ${Else}
        Delete /REBOOTOK $R1
      ${EndIf}
      ${ExitDo}
    ${EndIf}
    IntOp $R0 $R0 + 1
    ${If} $R0 > 50
      Delete /REBOOTOK "$INSTDIR\uninstall.exe"
      StrCpy $R8 1
      ${ExitDo}
    ${EndIf}
    Sleep 100
  ${Loop}
  # Never /r: the folder may hold the user's own files, which stay.
  ClearErrors
  RMDir "$INSTDIR"
  ${If} ${Errors}
    RMDir /REBOOTOK "$INSTDIR"
    ${If} $R8 == 1
      DetailPrint "The uninstaller's own file and $INSTDIR go at the next start of Windows."
    ${Else}
      DetailPrint "$INSTDIR is kept: it still holds files that the installer did not put there."
    ${EndIf}
  ${EndIf}
FunctionEnd

Section "Uninstall"
  # Not the folder being removed: a process's current folder cannot be deleted.
  SetOutPath "$TEMP"
  !insertmacro RemoveFirewallRule "vostrel-discoverer.exe"
  !insertmacro RemoveFirewallRule "vostrel-scan.exe"
  Call un.RemoveFromPath
  Delete "${SHORTCUT}"
  !include "${UNFILES_NSH}"
  DeleteRegKey HKLM "${UNINSTALL_KEY}"
  Call un.RemoveSelf
SectionEnd
