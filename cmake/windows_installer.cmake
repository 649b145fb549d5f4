# The Windows installer, Kelvane-<version>-win64-setup.exe, made by CPack with NSIS: installs
# for the current user only (no administrator rights), into %LOCALAPPDATA%\Programs\Kelvane,
# with a Start menu entry and an uninstaller listed under the user's installed programs.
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
# Per user: no elevation, the user's own program folder, and the uninstaller registered in
# HKCU. CPack's template writes to SHCTX, which "SetShellVarContext current" turns into HKCU.
set(CPACK_NSIS_DEFINES "RequestExecutionLevel user")
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA\\\\Programs")
set(CPACK_NSIS_EXTRA_PREINSTALL_COMMANDS "SetShellVarContext current")
set(CPACK_NSIS_EXTRA_UNINSTALL_COMMANDS "SetShellVarContext current")
include(CPack)
