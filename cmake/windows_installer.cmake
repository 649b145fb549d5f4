# The Windows installer, Kelvane-<version>-win64-setup.exe, made by CPack with NSIS: installs
# for the current user only (no administrator rights), into %LOCALAPPDATA%\Programs\Kelvane,
# with a Start menu entry and an uninstaller listed under the user's installed programs.
# Beside the programs: the licence, and the licences of the libraries linked into them (the
# Debian copyright file lists them all, the Windows build's static ones among them).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright DESTINATION .
        RENAME THIRD-PARTY-LICENSES.txt)

set(CPACK_GENERATOR NSIS)
set(CPACK_PACKAGE_NAME Kelvane)
set(CPACK_PACKAGE_VENDOR "The Kelvane developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Counts the code, comment and blank lines of source files")
set(CPACK_PACKAGE_FILE_NAME Kelvane-${PROJECT_VERSION}-win64-setup)
set(CPACK_PACKAGE_INSTALL_DIRECTORY Kelvane)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY Kelvane)
set(CPACK_RESOURCE_FILE_LICENSE ${PROJECT_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGE_EXECUTABLES kelvane Kelvane)
set(CPACK_NSIS_DISPLAY_NAME Kelvane)
set(CPACK_NSIS_PACKAGE_NAME Kelvane)
set(CPACK_NSIS_INSTALLED_ICON_NAME bin\\\\kelvane.exe)
set(CPACK_NSIS_MUI_ICON ${CMAKE_BINARY_DIR}/app/kelvane.ico)
set(CPACK_NSIS_MUI_UNIICON ${CMAKE_BINARY_DIR}/app/kelvane.ico)
set(CPACK_NSIS_EXECUTABLES_DIRECTORY bin)
set(CPACK_NSIS_MODIFY_PATH OFF)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Per user: no elevation, the user's own program folder, Start menu and uninstaller entry.
# CPack's template picks "all users" (C:\ProgramData) for an administrator and a folder under
# Documents for anyone else; KelvaneForThisUser turns either default into the user's own
# folder before the folder page shows and again before the files go in (a silent install
# shows no page). SHCTX, where the template writes its
# registry keys, is HKCU once the shell context is "current". (Four backslashes make one:
# CPack reads these values twice.)
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
# A 64-bit installer for the 64-bit programs (Debian's nsis carries the amd64 stubs).
set(CPACK_NSIS_DEFINES "Target amd64-unicode
RequestExecutionLevel user
Function KelvaneForThisUser
  Push $0
  SetShellVarContext all
  StrCpy $0 '$LOCALAPPDATA\\\\Programs\\\\Kelvane'
  SetShellVarContext current
  StrCmp $INSTDIR $0 thisUser
  StrCmp $INSTDIR '$DOCUMENTS\\\\Kelvane' thisUser done
  thisUser:
    StrCpy $INSTDIR '$LOCALAPPDATA\\\\Programs\\\\Kelvane'
  done:
  Pop $0
FunctionEnd
!define MUI_PAGE_CUSTOMFUNCTION_PRE KelvaneForThisUser")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "Call KelvaneForThisUser
  SetOutPath '$INSTDIR'")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "SetShellVarContext current")
include(CPack)
