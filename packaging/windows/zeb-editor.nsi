; The Windows installer of the ZEB level editor, built by
; scripts/build-windows.sh with Debian's makensis from the folder of the zip:
;   makensis -DVERSION=1.2.3 -DSOURCE=DIR -DOUTFILE=FILE zeb-editor.nsi
; It shows the licence, installs that folder's files for the user alone (no
; administrator needed) into %LOCALAPPDATA%\Programs\zeb-editor, adds a Start
; menu entry and an entry in Windows' list of programs, and writes an
; uninstaller that removes the files it installed. The maps are not in
; that folder (they live in the drive folder), so uninstalling keeps them.
; /S installs or uninstalls without asking; /D=DIR chooses the folder.
Unicode true
; The programs are 64-bit, and so is the installer.
Target amd64-unicode
!include "MUI2.nsh"

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\zeb-editor"

Name "ZEB Leveleditor ${VERSION}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\zeb-editor"
RequestExecutionLevel user
SetCompressor /SOLID lzma
VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "ZEB Leveleditor"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "FileDescription" "Installer of the ZEB level editor"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 ZEB editor maintainers; MIT licence"

!insertmacro MUI_PAGE_LICENSE "${SOURCE}/LICENSE.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section "ZEB Leveleditor"
  SetOutPath "$INSTDIR"
  File "${SOURCE}/*.exe"
  File "${SOURCE}/*.dll"
  File "${SOURCE}/README.txt"
  File "${SOURCE}/LICENSE.txt"
  SetOutPath "$INSTDIR\licenses"
  File "${SOURCE}/licenses/*.txt"
  SetOutPath "$INSTDIR"
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortcut "$SMPROGRAMS\ZEB Leveleditor.lnk" "$INSTDIR\zeb-editor.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "ZEB Leveleditor"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "ZEB editor maintainers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zeb-editor.exe"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\ZEB Leveleditor.lnk"
  Delete "$INSTDIR\*.exe"
  Delete "$INSTDIR\*.dll"
  Delete "$INSTDIR\README.txt"
  Delete "$INSTDIR\LICENSE.txt"
  Delete "$INSTDIR\licenses\*.txt"
  RMDir "$INSTDIR\licenses"
  RMDir "$INSTDIR"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
