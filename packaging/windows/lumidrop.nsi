; The Windows installer: per user, no administrator. scripts/windows.sh runs makensis with
;   -DVERSION=1.2.0.59 -DFILES=<files.nsh> -DOUTFILE=<installer.exe> -DICON=<lumidrop.ico>
; FILES is made from the deploy folder: the program's files for the install section
; (macro InstallFiles) and the same list for the uninstaller (macro UninstallFiles), so the
; uninstaller removes what was installed and nothing else.
;
; The settings file lumidrop.cfg lives in the folder the program is started from. The Start
; menu shortcut starts it in %LOCALAPPDATA%\Lumidrop, which the user can write to; neither an
; upgrade nor the uninstaller touches that folder's settings.
; A 64-bit installer for a 64-bit program (and Wine without its 32-bit half runs it).
Target amd64-unicode
SetCompressor /SOLID lzma
RequestExecutionLevel user
ManifestDPIAware true

!include "${FILES}"

; With SIGN, a command that signs the file it is given (scripts/windows.sh passes
; scripts/windows-sign.sh when a certificate is named), the uninstaller is signed before it is
; packed into the installer.
!ifdef SIGN
  !uninstfinalize '"${SIGN}" --name uninstall.exe "%1"'
!endif

!define PRODUCT "Lumidrop"
!define PUBLISHER "Odrenvale"
!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Lumidrop"
!define APP_KEY "Software\Odrenvale\Lumidrop"

Name "${PRODUCT} ${VERSION}"
OutFile "${OUTFILE}"
Icon "${ICON}"
UninstallIcon "${ICON}"
InstallDir "$LOCALAPPDATA\Programs\Lumidrop"
InstallDirRegKey HKCU "${APP_KEY}" "InstallDir"
BrandingText "${PRODUCT} ${VERSION}"

VIProductVersion "${VERSION}"
VIAddVersionKey /LANG=0 "ProductName" "${PRODUCT} installer"
VIAddVersionKey /LANG=0 "CompanyName" "${PUBLISHER}"
VIAddVersionKey /LANG=0 "FileDescription" "${PRODUCT} ${VERSION} installer"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "Copyright (C) 2026 Odrenvale. MIT licence."

LicenseData "${LICENSE}"
Page license
Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

Function .onInit
  SetShellVarContext current
FunctionEnd

Function un.onInit
  SetShellVarContext current
FunctionEnd

Section "Lumidrop"
  ; An older version in the same folder goes first, through its own uninstaller, so files it
  ; had and this one has not do not stay behind. It keeps the settings, as every uninstall.
  IfFileExists "$INSTDIR\uninstall.exe" 0 fresh
    ExecWait '"$INSTDIR\uninstall.exe" /S _?=$INSTDIR'
    Delete "$INSTDIR\uninstall.exe"
  fresh:

  SetOutPath "$INSTDIR"
  !insertmacro InstallFiles
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; The shortcut's working folder is the folder shortcuts are made in: the settings folder.
  CreateDirectory "$LOCALAPPDATA\Lumidrop"
  SetOutPath "$LOCALAPPDATA\Lumidrop"
  CreateShortCut "$SMPROGRAMS\Lumidrop.lnk" "$INSTDIR\lumidrop.exe" "" "$INSTDIR\lumidrop.exe" 0 \
    SW_SHOWNORMAL "" "Colour picker with sliders, swatches and a screen eyedropper"

  WriteRegStr HKCU "${APP_KEY}" "InstallDir" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "${PRODUCT}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "${PUBLISHER}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\lumidrop.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "${URL}"
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KB}
SectionEnd

Section "Uninstall"
  !insertmacro UninstallFiles
  Delete "$INSTDIR\uninstall.exe"
  RMDir "$INSTDIR"
  Delete "$SMPROGRAMS\Lumidrop.lnk"
  ; The settings folder goes only when it holds nothing: never the user's lumidrop.cfg.
  RMDir "$LOCALAPPDATA\Lumidrop"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
  DeleteRegKey HKCU "${APP_KEY}"
  DeleteRegKey /ifempty HKCU "Software\Odrenvale"
SectionEnd
