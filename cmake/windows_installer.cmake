# The Windows installer, Kelvane-<version>-win64-setup.exe, made by CPack with NSIS: installs
# for the current user only (no administrator rights), into %LOCALAPPDATA%\Programs\Kelvane,
# with a Start menu entry and an uninstaller listed under the user's installed programs.
# Beside the programs: the licence, and the licences of the libraries linked into them (the
# Debian copyright file lists them all, the Windows build's static ones among them).
install(FILES ${PROJECT_SOURCE_DIR}/LICENSE DESTINATION . RENAME LICENSE.txt)
install(FILES ${PROJECT_SOURCE_DIR}/debian/copyright DESTINATION .
        RENAME THIRD-PARTY-LICENSES.txt)

# Beside the installer, a zip of the same files for those who install nothing.
set(CPACK_GENERATOR NSIS ZIP)
set(CPACK_PROJECT_CONFIG_FILE ${CMAKE_CURRENT_LIST_DIR}/windows_package_names.cmake)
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
# CPack's own PATH page edits PATH in NSIS strings, which cut it at 1024 characters:
# user_path_edit (packaging/windows, run by windows_installer.nsh.in) reads and writes it
# whole instead.
set(CPACK_NSIS_MODIFY_PATH OFF)
# The last page offers to start the program.
set(CPACK_NSIS_MUI_FINISHPAGE_RUN kelvane.exe)
set(CPACK_NSIS_ENABLE_UNINSTALL_BEFORE_INSTALL ON)
# Per user: no elevation, the user's own program folder, Start menu and uninstaller entry;
# SHCTX, where the template writes its registry keys, is HKCU once the shell context is
# "current". (Four backslashes make one: CPack reads the value twice.)
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
# The installer's own functions (the user's folder, PATH, size, the uninstaller's note) are
# in a script of their own, which no CMake escaping touches.
set(KELVANE_PATH_EDIT ${CMAKE_BINARY_DIR}/packaging/windows/user_path_edit.exe)
configure_file(${CMAKE_CURRENT_LIST_DIR}/windows_installer.nsh.in
               ${CMAKE_BINARY_DIR}/kelvane_installer.nsh @ONLY)
set(CPACK_NSIS_DEFINES "!include '${CMAKE_BINARY_DIR}/kelvane_installer.nsh'")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "Call KelvaneForThisUser
  SetOutPath '$INSTDIR'")
set(CPACK_NSIS_EXTRA_INSTALL_COMMANDS "Call KelvaneAfterFiles")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "Call un.KelvaneBeforeRemoval")
include(CPack)
