; The Windows installer, made by scripts/package-windows.sh:
;   makensis -DVERSION=V -DSTAGE=DIR -DOUT_FILE=FILE veldrake.nsi
; STAGE holds programs\ (the programs, SDL2.dll and the documents) and
; data\ (the shipped data files). A per-user install: the programs go to
; %LOCALAPPDATA%\Programs\VELDRAKE, the shipped data into its data\ folder,
; which the programs copy into %APPDATA%\VELDRAKE on their first start. The
; uninstaller leaves that folder, the player's settings and screenshots.
; A 64-bit installer, for 64-bit programs (and Wine without its 32-bit half).
Target amd64-unicode
!include "FileFunc.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\VELDRAKE"

Name "VELDRAKE"
OutFile "${OUT_FILE}"
InstallDir "$LOCALAPPDATA\Programs\VELDRAKE"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
RequestExecutionLevel user
SetCompressor /SOLID lzma
LicenseData "${STAGE}\programs\LICENSE.txt"

Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Section "VELDRAKE"
  SetOutPath "$INSTDIR"
  File "${STAGE}\programs\*.*"
  SetOutPath "$INSTDIR\data"
  File "${STAGE}\data\*.*"
  SetOutPath "$INSTDIR"
  CreateDirectory "$SMPROGRAMS\VELDRAKE"
  CreateShortcut "$SMPROGRAMS\VELDRAKE\VELDRAKE (日本語).lnk" "$INSTDIR\VELDOPEN.exe" "--lang ja"
  CreateShortcut "$SMPROGRAMS\VELDRAKE\VELDRAKE (English).lnk" "$INSTDIR\VELDOPEN.exe" "--lang en"
  CreateShortcut "$SMPROGRAMS\VELDRAKE\README.lnk" "$INSTDIR\README.txt"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "VELDRAKE"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

; Only what the installer put there: the folder goes when nothing else is left.
Section "Uninstall"
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\SDL2.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  RMDir /r "$INSTDIR\data"
  RMDir "$INSTDIR"
  RMDir /r "$SMPROGRAMS\VELDRAKE"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
