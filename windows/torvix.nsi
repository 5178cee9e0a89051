; The Torvix installer: for the player alone, with no administrator's
; prompt, into %LOCALAPPDATA%\Programs\Torvix; a Start-menu shortcut and an
; entry in Apps & features; /S installs and uninstalls silently.
; makensis gets VERSION, ICON, OUTFILE, SIZE_KIB, LICENSE, and INSTALL_FILES
; and UNINSTALL_FILES, the lists of the folder's files (windows/Package.cmake).

Unicode true
; 64-bit, as the game is.
Target amd64-unicode
SetCompressor /SOLID lzma
; The files go in undated, so the same folder makes the same installer
; whenever it was put in place.
SetDateSave off
RequestExecutionLevel user
ManifestSupportedOS all
ManifestDPIAware true

!include MUI2.nsh
!include LogicLib.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\Torvix"
; The player's folder for best.dat, where the shortcut starts the game: it is
; not the program's folder, so upgrades and uninstalling leave it alone.
!define PLAYER_FOLDER "$APPDATA\Torvix"

Name "Torvix"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\Torvix"
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
BrandingText "Torvix ${VERSION}"

VIProductVersion "${VERSION}.0"
VIAddVersionKey "ProductName" "Torvix"
VIAddVersionKey "ProductVersion" "${VERSION}"
VIAddVersionKey "CompanyName" "The Torvix developers"
VIAddVersionKey "FileDescription" "Torvix ${VERSION} Setup"
VIAddVersionKey "FileVersion" "${VERSION}"
VIAddVersionKey "LegalCopyright" "Copyright (c) 2026 The Torvix developers. MIT licence."

!define MUI_ICON "${ICON}"
!define MUI_UNICON "${ICON}"
!define MUI_FINISHPAGE_RUN
!define MUI_FINISHPAGE_RUN_TEXT "Play Torvix"
!define MUI_FINISHPAGE_RUN_FUNCTION PlayNow
!insertmacro MUI_PAGE_LICENSE "${LICENSE}"
!insertmacro MUI_PAGE_DIRECTORY
!insertmacro MUI_PAGE_INSTFILES
!insertmacro MUI_PAGE_FINISH
!insertmacro MUI_UNPAGE_CONFIRM
!insertmacro MUI_UNPAGE_INSTFILES
!insertmacro MUI_LANGUAGE "English"

Section
    SetShellVarContext current

    ; A Torvix installed before goes first, by its own uninstaller, so that
    ; no file of the older version stays behind.
    ReadRegStr $0 HKCU "${UNINSTALL_KEY}" "InstallLocation"
    ${If} $0 != ""
    ${AndIf} ${FileExists} "$0\uninstall.exe"
        ExecWait '"$0\uninstall.exe" /S _?=$0'
        Delete "$0\uninstall.exe"
        RMDir "$0"
    ${EndIf}

    !include "${INSTALL_FILES}"
    WriteUninstaller "$INSTDIR\uninstall.exe"

    CreateDirectory "${PLAYER_FOLDER}"
    ; A shortcut's working folder is the output folder at its making.
    SetOutPath "${PLAYER_FOLDER}"
    CreateShortcut "$SMPROGRAMS\Torvix.lnk" "$INSTDIR\torvix.exe" "" "$INSTDIR\torvix.exe" 0 \
        SW_SHOWNORMAL "" "Spin the rows and columns of a coloured board back into place"

    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Torvix"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "The Torvix developers"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\torvix.exe,0"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
    WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
    WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" ${SIZE_KIB}
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
    WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
SectionEnd

Function PlayNow
    SetOutPath "${PLAYER_FOLDER}"
    Exec '"$INSTDIR\torvix.exe"'
FunctionEnd

; Takes away every file the installer put in place, and nothing else: the
; player's best.dat stays in their folder.
Section Uninstall
    SetShellVarContext current
    !include "${UNINSTALL_FILES}"
    Delete "$INSTDIR\uninstall.exe"
    RMDir "$INSTDIR"
    Delete "$SMPROGRAMS\Torvix.lnk"
    DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
