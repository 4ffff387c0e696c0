; The Windows installer of the ZEB Leveleditor, built with NSIS by
; scripts/build-windows.sh beside the zip:
;
;   makensis -DVERSION=1.2.3 -DNUMERIC_VERSION=1.2.3.0 -DPROGRAM_FOLDER=DIR
;            -DFILE_LIST=FILES.nsh -DICON=zeb-editor.ico -DOUTFILE=SETUP.exe
;            installer.nsi
;
; PROGRAM_FOLDER is the zip's folder, FILE_LIST names its files (the lines
; that install them, and those that remove them). The installer is for the
; current user alone, without administrator rights: the programs go into
; %LOCALAPPDATA%\Programs\ZEB Leveleditor, a Start Menu entry starts the
; editor, the Apps list shows the uninstaller, and zeb-editor is offered
; under "Open with" for .map files without taking the default from the
; program that has it. /S installs and uninstalls silently. Uninstalling
; removes what the installer wrote and nothing else: the maps (the drive
; folder) and the map history stay.
; A 64-bit installer, as the programs are: Wine without its 32-bit half
; runs it too.
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!define PRODUCT "ZEB Leveleditor"
!define PUBLISHER "ZEB editor maintainers"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\zeb-editor"
; The ProgID that "Open with" of .map files names, and the application key
; Windows finds the editor's name and the file types it takes under.
!define PROGID "ZebEditor.Map"
!define APPLICATION_KEY "Software\Classes\Applications\zeb-editor.exe"

Name "${PRODUCT}"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\${PRODUCT}"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${NUMERIC_VERSION}"
VIFileVersion "${NUMERIC_VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} setup"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright 2026 ${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "OriginalFilename" "zeb-editor-${VERSION}-setup.exe"

!include "MUI2.nsh"
!include "FileFunc.nsh"

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN "$INSTDIR\zeb-editor.exe"
!define MUI_FINISHPAGE_SHOWREADME "$INSTDIR\README.txt"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"
!insertmacro MUI_LANGUAGE "German"

!include "${FILE_LIST}"

Section "Install"
  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"
  CreateShortCut "$SMPROGRAMS\${PRODUCT}.lnk" "$INSTDIR\zeb-editor.exe" "" \
    "$INSTDIR\zeb-editor.exe" 0 SW_SHOWNORMAL "" "Edit the maps of the DOS game ZEB"

  ; "Open with": the editor's name and the types it opens, and a ProgID in
  ; .map's list of openers; .map's own default stays as it was.
  WriteRegStr HKCU "${APPLICATION_KEY}" "FriendlyAppName" "${PRODUCT}"
  WriteRegStr HKCU "${APPLICATION_KEY}\SupportedTypes" ".map" ""
  WriteRegStr HKCU "${APPLICATION_KEY}\shell\open\command" "" '"$INSTDIR\zeb-editor.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\${PROGID}" "" "ZEB map"
  WriteRegStr HKCU "Software\Classes\${PROGID}\DefaultIcon" "" "$INSTDIR\zeb-editor.exe,0"
  WriteRegStr HKCU "Software\Classes\${PROGID}\shell\open\command" "" '"$INSTDIR\zeb-editor.exe" "%1"'
  WriteRegStr HKCU "Software\Classes\.map\OpenWithProgids" "${PROGID}" ""

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\zeb-editor.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section "Uninstall"
  Delete "$SMPROGRAMS\${PRODUCT}.lnk"
  DeleteRegValue HKCU "Software\Classes\.map\OpenWithProgids" "${PROGID}"
  DeleteRegKey /ifempty HKCU "Software\Classes\.map\OpenWithProgids"
  DeleteRegKey /ifempty HKCU "Software\Classes\.map"
  DeleteRegKey HKCU "Software\Classes\${PROGID}"
  DeleteRegKey HKCU "${APPLICATION_KEY}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  !insertmacro UninstallFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
SectionEnd
