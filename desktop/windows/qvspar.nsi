; The setup of QVSPAR for 64-bit Windows, built by scripts/build-windows-setup.sh with makensis.
; Installs per machine into Program Files\QVSPAR, adds a Start-menu shortcut and the uninstall
; entry of "Apps & Features". A newer version installs over an older one in place: the older
; one's uninstaller runs first, so one entry remains. Uninstalling removes the program's files,
; the shortcut and the entry, never the user's settings (registry, per user), customer files or
; recordings (Documents\QVSPAR, per user).
;
; Defined by the build script: VERSION (1.2.3), FILE_VERSION (1.2.3.0), STAGE (the program's
; folder as in the zip), FILES (the list of its files, for the uninstaller), ICON, OUTFILE.

; A 64-bit setup: it runs where the program runs, and wine64 alone runs it.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel admin
ManifestDPIAware true

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "x64.nsh"

!define PRODUCT "QVSPAR"
!define PUBLISHER "Vantrel"
!define ENTRY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$PROGRAMFILES64\${PRODUCT}"
ShowInstDetails show

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey "ProductName" "${PRODUCT}"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "${PUBLISHER}"
VIAddVersionKey "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey "FileVersion" "${FILE_VERSION}"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "${PRODUCT} needs 64-bit Windows."
    Abort
  ${EndIf}
  SetRegView 64
  ; An installed version decides the folder, so an upgrade replaces it where it is.
  ReadRegStr $0 HKLM "${ENTRY}" "InstallLocation"
  ${If} $0 != ""
    StrCpy $INSTDIR $0
  ${EndIf}
FunctionEnd

Function un.onInit
  SetRegView 64
FunctionEnd

; The files of the program, as the build lists them (no user file is ever among them).
!macro RemoveProgramFiles
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
!macroend

Section "Program"
  SetShellVarContext all
  ; An older version first takes its own files, shortcut and entry away.
  ReadRegStr $0 HKLM "${ENTRY}" "UninstallString"
  ${If} $0 != ""
  ${AndIf} ${FileExists} "$INSTDIR\uninstall.exe"
    CopyFiles /SILENT "$INSTDIR\uninstall.exe" "$TEMP\${PRODUCT}-old-uninstall.exe"
    ExecWait '"$TEMP\${PRODUCT}-old-uninstall.exe" /S _?=$INSTDIR'
    Delete "$TEMP\${PRODUCT}-old-uninstall.exe"
  ${EndIf}

  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut starts the program in its own folder.
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\qvspar.exe" "" "$INSTDIR\qvspar.exe" 0

  WriteRegStr HKLM "${ENTRY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKLM "${ENTRY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKLM "${ENTRY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKLM "${ENTRY}" "DisplayIcon" "$INSTDIR\qvspar.exe,0"
  WriteRegStr HKLM "${ENTRY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKLM "${ENTRY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKLM "${ENTRY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKLM "${ENTRY}" "NoModify" 1
  WriteRegDWORD HKLM "${ENTRY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD HKLM "${ENTRY}" "EstimatedSize" "$0"
SectionEnd

Section "Uninstall"
  SetShellVarContext all
  !insertmacro RemoveProgramFiles
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegKey HKLM "${ENTRY}"
SectionEnd
