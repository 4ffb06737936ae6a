; The setup of QVSPAR for 64-bit Windows, built by scripts/build-windows-setup.sh with makensis.
;
; Installs per machine into Program Files\QVSPAR (with administrator rights, the default) or per
; user into the user's own program folder (%LOCALAPPDATA%\Programs\QVSPAR, no rights needed),
; chosen on the first page after the welcome or by a switch; adds a Start-menu shortcut and the
; uninstall entry of "Apps & Features" in the matching registry hive. An installed copy is
; removed by its own uninstaller before the new files go in, wherever the new ones go, so one
; entry and one shortcut remain. Uninstalling removes the program's files, and the shortcut and
; the entry only when they are this copy's; never the user's settings (registry, per user),
; customer files or recordings (Documents\QVSPAR, per user).
;
; Switches:   /S silent, /ALLUSERS per machine, /CURRENTUSER per user, /D=FOLDER (last).
; Exit status: 0 installed; 1 cancelled; 2 failed (a file could not be written, the installed
;   copy could not be removed); 3 a program of QVSPAR runs from the folder concerned (silent:
;   nothing changed); 4 a newer version is installed (silent: nothing changed); 5 /ALLUSERS
;   without administrator rights. The uninstaller: 0, 1, 2 and 3 alike.
;
; Defined by the build script: VERSION (1.2.3), FILE_VERSION (1.2.3.0), STAGE (the program's
; folder as in the zip), FILES (the list of its files, for the uninstaller), ICON, OUTFILE,
; HELP_LINK (where the entry's help link points).

; A 64-bit setup: it runs where the program runs, and wine64 alone runs it.
Target amd64-unicode
SetCompressor /SOLID lzma
; Elevated for administrators (per machine), as the user for everybody else (per user).
RequestExecutionLevel highest
ManifestDPIAware true

!include "FileFunc.nsh"
!include "LogicLib.nsh"
!include "MUI2.nsh"
!include "nsDialogs.nsh"
!include "WordFunc.nsh"
!include "x64.nsh"

!define PRODUCT "QVSPAR"
!define PUBLISHER "Vantrel"
!define ENTRY "Software\Microsoft\Windows\CurrentVersion\Uninstall\${PRODUCT}"

!define EXIT_FAILED 2
!define EXIT_RUNNING 3
!define EXIT_DOWNGRADE 4
!define EXIT_NO_RIGHTS 5

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
; Left empty: .onInit sees whether /D= named a folder and otherwise picks one.
InstallDir ""
ShowInstDetails show
BrandingText "${PRODUCT} ${VERSION}"
; A file that cannot be written fails the setup; it is never skipped.
AllowSkipFiles off

VIProductVersion "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} setup"
VIAddVersionKey /LANG=0 "FileVersion" "${FILE_VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "${PUBLISHER}"

Var IsAdmin       ; 1 with administrator rights
Var PerUser       ; 1 per user, 0 per machine
Var GivenDir      ; the folder /D= named, "" without
Var OldDir        ; the folder of the copy installed in the chosen hive, "" without
Var OldVersion
Var ScopeAll
Var ScopeMe

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_ABORTWARNING
!define MUI_FINISHPAGE_RUN "$INSTDIR\qvspar.exe"
!define MUI_FINISHPAGE_RUN_TEXT "$(StartProgram)"

!insertmacro MUI_PAGE_WELCOME
Page custom ScopePage ScopePageLeave
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES

; The first language is the one for a system in neither language.
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

LangString Needs64Bit ${LANG_ENGLISH} "${PRODUCT} needs 64-bit Windows."
LangString Needs64Bit ${LANG_GERMAN} "${PRODUCT} benötigt 64-Bit-Windows."
LangString StartProgram ${LANG_ENGLISH} "Start ${PRODUCT}"
LangString StartProgram ${LANG_GERMAN} "${PRODUCT} starten"
LangString ScopeTitle ${LANG_ENGLISH} "Installation for"
LangString ScopeTitle ${LANG_GERMAN} "Installation für"
LangString ScopeSubtitle ${LANG_ENGLISH} "Who is going to use ${PRODUCT} on this computer?"
LangString ScopeSubtitle ${LANG_GERMAN} "Wer wird ${PRODUCT} auf diesem Computer benutzen?"
; Access keys apart from the page's buttons (Back, Next, Cancel; Zurück, Weiter, Abbrechen).
LangString ScopeAll ${LANG_ENGLISH} "&All users of this computer (needs administrator rights)"
LangString ScopeAll ${LANG_GERMAN} "Alle &Benutzer dieses Computers (erfordert Administratorrechte)"
LangString ScopeMe ${LANG_ENGLISH} "Only &me (in my own program folder, no administrator rights needed)"
LangString ScopeMe ${LANG_GERMAN} "&Nur ich (im eigenen Programmordner, ohne Administratorrechte)"
LangString NoRights ${LANG_ENGLISH} "Installing for all users needs administrator rights."
LangString NoRights ${LANG_GERMAN} "Die Installation für alle Benutzer erfordert Administratorrechte."
LangString Running ${LANG_ENGLISH} "$R8 is running from $R9.$\r$\nClose it, then click Retry."
LangString Running ${LANG_GERMAN} "$R8 läuft aus $R9.$\r$\nBitte beenden Sie es und klicken Sie dann auf Wiederholen."
LangString Downgrade ${LANG_ENGLISH} "${PRODUCT} $OldVersion is installed, a newer version than ${VERSION} of this setup.$\r$\nReplace it with the older version?"
LangString Downgrade ${LANG_GERMAN} "${PRODUCT} $OldVersion ist installiert, eine neuere Version als ${VERSION} dieses Setups.$\r$\nDurch die ältere Version ersetzen?"
LangString OldNotRemoved ${LANG_ENGLISH} "The installed copy in $OldDir could not be removed."
LangString OldNotRemoved ${LANG_GERMAN} "Die installierte Kopie in $OldDir konnte nicht entfernt werden."
LangString NotRemoved ${LANG_ENGLISH} "Some files in $INSTDIR could not be removed."
LangString NotRemoved ${LANG_GERMAN} "Einige Dateien in $INSTDIR konnten nicht entfernt werden."

; ---- Shared by the setup and the uninstaller ---------------------------------------------

; $R8 := the first program file in folder $R9 that is in use (a running program cannot be
; opened for writing), "" when none is.
!macro DefineRunningIn UN
Function ${UN}RunningIn
  StrCpy $R8 ""
  StrCmp $R9 "" done
  FindFirst $R0 $R1 "$R9\*.exe"
  ${DoWhile} $R1 != ""
    ${If} $R1 != "uninstall.exe"
      ClearErrors
      FileOpen $R2 "$R9\$R1" a
      ${If} ${Errors}
        StrCpy $R8 $R1
        ${ExitDo}
      ${EndIf}
      FileClose $R2
    ${EndIf}
    FindNext $R0 $R1
  ${Loop}
  FindClose $R0
  done:
FunctionEnd

; Returns once no program runs from folder $R9. Interactive, it asks to close it and waits;
; silent, or when the user gives up, the setup ends with EXIT_RUNNING and changes nothing.
Function ${UN}UntilNotRunning
  retry:
  Call ${UN}RunningIn
  StrCmp $R8 "" done
  IfSilent give_up
  MessageBox MB_RETRYCANCEL|MB_ICONEXCLAMATION "$(Running)" IDRETRY retry
  give_up:
  SetErrorLevel ${EXIT_RUNNING}
  Quit
  done:
FunctionEnd
!macroend
!insertmacro DefineRunningIn ""
!insertmacro DefineRunningIn "un."

; ---- The setup -----------------------------------------------------------------------------

; The hive, the shortcut's folder and the default folder of the chosen kind of installation,
; and the copy already installed there.
Function ApplyScope
  ${If} $PerUser == 1
    SetShellVarContext current
  ${Else}
    SetShellVarContext all
  ${EndIf}
  ReadRegStr $OldDir SHCTX "${ENTRY}" "InstallLocation"
  ReadRegStr $OldVersion SHCTX "${ENTRY}" "DisplayVersion"
  ${If} $GivenDir != ""
    StrCpy $INSTDIR $GivenDir
  ${ElseIf} $OldDir != ""
    StrCpy $INSTDIR $OldDir
  ${ElseIf} $PerUser == 1
    StrCpy $INSTDIR "$LOCALAPPDATA\Programs\${PRODUCT}"
  ${Else}
    StrCpy $INSTDIR "$PROGRAMFILES64\${PRODUCT}"
  ${EndIf}
FunctionEnd

; An installed newer version is replaced only when the user says so; silently never.
Function AskDowngrade
  StrCmp $OldVersion "" done
  ${VersionCompare} "$OldVersion" "${VERSION}" $R0
  StrCmp $R0 1 0 done
  IfSilent refuse
  MessageBox MB_YESNO|MB_ICONQUESTION|MB_DEFBUTTON2 "$(Downgrade)" IDYES done
  Abort
  refuse:
  SetErrorLevel ${EXIT_DOWNGRADE}
  Quit
  done:
FunctionEnd

Function .onInit
  ${IfNot} ${RunningX64}
    MessageBox MB_OK|MB_ICONSTOP "$(Needs64Bit)" /SD IDOK
    Abort
  ${EndIf}
  SetRegView 64
  StrCpy $GivenDir $INSTDIR
  StrCpy $IsAdmin 0
  UserInfo::GetAccountType
  Pop $0
  StrCmp $0 "Admin" 0 +2
  StrCpy $IsAdmin 1

  ; Per machine with rights, per user without; a copy installed only per user stays per user.
  ${If} $IsAdmin == 1
    StrCpy $PerUser 0
    ReadRegStr $0 HKLM "${ENTRY}" "InstallLocation"
    ReadRegStr $1 HKCU "${ENTRY}" "InstallLocation"
    ${If} $0 == ""
    ${AndIf} $1 != ""
      StrCpy $PerUser 1
    ${EndIf}
  ${Else}
    StrCpy $PerUser 1
  ${EndIf}
  ${GetParameters} $R0
  ClearErrors
  ${GetOptions} $R0 "/CURRENTUSER" $0
  ${IfNot} ${Errors}
    StrCpy $PerUser 1
  ${EndIf}
  ClearErrors
  ${GetOptions} $R0 "/ALLUSERS" $0
  ${IfNot} ${Errors}
    ${If} $IsAdmin != 1
      MessageBox MB_OK|MB_ICONSTOP "$(NoRights)" /SD IDOK
      SetErrorLevel ${EXIT_NO_RIGHTS}
      Quit
    ${EndIf}
    StrCpy $PerUser 0
  ${EndIf}
  Call ApplyScope

  ; Silently nothing is asked: what would have to be asked ends the setup before any change.
  ${If} ${Silent}
    Call AskDowngrade
    StrCpy $R9 $OldDir
    Call UntilNotRunning
    StrCpy $R9 $INSTDIR
    Call UntilNotRunning
  ${EndIf}
FunctionEnd

Function ScopePage
  !insertmacro MUI_HEADER_TEXT "$(ScopeTitle)" "$(ScopeSubtitle)"
  nsDialogs::Create 1018
  Pop $0
  ${NSD_CreateRadioButton} 0 20u 100% 14u "$(ScopeAll)"
  Pop $ScopeAll
  ${NSD_CreateRadioButton} 0 44u 100% 14u "$(ScopeMe)"
  Pop $ScopeMe
  ${If} $PerUser == 1
    ${NSD_Check} $ScopeMe
  ${Else}
    ${NSD_Check} $ScopeAll
  ${EndIf}
  ${If} $IsAdmin != 1
    EnableWindow $ScopeAll 0
  ${EndIf}
  nsDialogs::Show
FunctionEnd

Function ScopePageLeave
  ${NSD_GetState} $ScopeMe $0
  ${If} $0 == ${BST_CHECKED}
    StrCpy $PerUser 1
  ${Else}
    StrCpy $PerUser 0
  ${EndIf}
  Call ApplyScope
  Call AskDowngrade
FunctionEnd

; The installed copy goes first, by its own uninstaller run in its folder, wherever the new
; files go: its files, shortcut and entry. A copy it does not remove fails the setup.
Function RemoveInstalledCopy
  StrCmp $OldDir "" done
  IfFileExists "$OldDir\uninstall.exe" 0 done
  InitPluginsDir
  CopyFiles /SILENT "$OldDir\uninstall.exe" "$PLUGINSDIR\old-uninstall.exe"
  ClearErrors
  ExecWait '"$PLUGINSDIR\old-uninstall.exe" /S _?=$OldDir' $0
  Delete "$PLUGINSDIR\old-uninstall.exe"
  ${If} ${Errors}
  ${OrIf} $0 != 0
  ${OrIf} ${FileExists} "$OldDir\qvspar.exe"
    DetailPrint "$(OldNotRemoved)"
    SetErrorLevel ${EXIT_FAILED}
    Abort "$(OldNotRemoved)"
  ${EndIf}
  Delete "$OldDir\uninstall.exe"
  RMDir "$OldDir"
  done:
FunctionEnd

Section "Program"
  StrCpy $R9 $OldDir
  Call UntilNotRunning
  StrCpy $R9 $INSTDIR
  Call UntilNotRunning
  Call RemoveInstalledCopy

  SetOverwrite on
  SetOutPath "$INSTDIR"
  File /r "${STAGE}\*.*"
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut starts the program in its own folder.
  CreateShortcut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\qvspar.exe" "" "$INSTDIR\qvspar.exe" 0

  ; SHCTX: HKLM per machine, HKCU per user.
  WriteRegStr SHCTX "${ENTRY}" "DisplayName" "${PRODUCT}"
  WriteRegStr SHCTX "${ENTRY}" "DisplayVersion" "${VERSION}"
  WriteRegStr SHCTX "${ENTRY}" "Publisher" "${PUBLISHER}"
  WriteRegStr SHCTX "${ENTRY}" "DisplayIcon" "$INSTDIR\qvspar.exe,0"
  WriteRegStr SHCTX "${ENTRY}" "InstallLocation" "$INSTDIR"
  WriteRegStr SHCTX "${ENTRY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr SHCTX "${ENTRY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr SHCTX "${ENTRY}" "HelpLink" "${HELP_LINK}"
  ${GetTime} "" "L" $0 $1 $2 $3 $4 $5 $6
  WriteRegStr SHCTX "${ENTRY}" "InstallDate" "$2$1$0"
  WriteRegDWORD SHCTX "${ENTRY}" "NoModify" 1
  WriteRegDWORD SHCTX "${ENTRY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  IntFmt $0 "0x%08X" $0
  WriteRegDWORD SHCTX "${ENTRY}" "EstimatedSize" "$0"
SectionEnd

; ---- The uninstaller ------------------------------------------------------------------------

Var OwnsEntry  ; 1 when the entry in the hive found describes this copy

; The entry that names this copy's folder decides the hive; a copy that no entry names (left
; beside a newer installation) removes its files only.
Function un.onInit
  SetRegView 64
  StrCpy $OwnsEntry 1
  ReadRegStr $0 HKLM "${ENTRY}" "InstallLocation"
  ReadRegStr $1 HKCU "${ENTRY}" "InstallLocation"
  ${If} $0 == $INSTDIR
    SetShellVarContext all
  ${ElseIf} $1 == $INSTDIR
    SetShellVarContext current
  ${Else}
    StrCpy $OwnsEntry 0
  ${EndIf}
  ${If} ${Silent}
    StrCpy $R9 $INSTDIR
    Call un.UntilNotRunning
  ${EndIf}
FunctionEnd

; The files of the program, as the build lists them (no user file is ever among them).
!macro RemoveProgramFiles
  !include "${FILES}"
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
!macroend

Section "Uninstall"
  StrCpy $R9 $INSTDIR
  Call un.UntilNotRunning
  !insertmacro RemoveProgramFiles
  ; A program file still there (started again meanwhile): the entry stays, so the uninstall
  ; can be repeated, and the status says it failed.
  ${If} ${FileExists} "$INSTDIR\qvspar.exe"
    DetailPrint "$(NotRemoved)"
    SetErrorLevel ${EXIT_FAILED}
    Abort "$(NotRemoved)"
  ${EndIf}
  ${If} $OwnsEntry == 1
    Delete "$SMPROGRAMS\${PRODUCT}.lnk"
    DeleteRegKey SHCTX "${ENTRY}"
  ${EndIf}
SectionEnd
