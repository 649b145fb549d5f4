# Read by cpack for each generator: the portable zip is named for what it is.
if(CPACK_GENERATOR STREQUAL "ZIP")
    set(CPACK_PACKAGE_FILE_NAME "Kelvane-${CPACK_PACKAGE_VERSION}-win64-portable")
endif()
