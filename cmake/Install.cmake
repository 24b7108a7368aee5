# Where "cmake --install" and the Debian package put the program and its desktop files.
include(GNUInstallDirs)

install(TARGETS vestrel-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(TARGET vestrel)
  install(TARGETS vestrel RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

set(VESTREL_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/data/desktop)
install(FILES ${VESTREL_DESKTOP_DIR}/vestrel.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)

set(VESTREL_VERSION ${PROJECT_VERSION})
configure_file(${VESTREL_DESKTOP_DIR}/it.kelvane.vestrel.metainfo.xml
  ${CMAKE_BINARY_DIR}/desktop/it.kelvane.vestrel.metainfo.xml @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/it.kelvane.vestrel.metainfo.xml
  DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

set(VESTREL_CLI ${CMAKE_INSTALL_FULL_BINDIR}/vestrel-cli)
set(VESTREL_DOC_DIR ${CMAKE_INSTALL_FULL_DATADIR}/doc/vestrel)
set(VESTREL_DOC_DIR_RELATIVE ${CMAKE_INSTALL_DATADIR}/doc/vestrel)
configure_file(${VESTREL_DESKTOP_DIR}/vestrel-watch.service.in
  ${CMAKE_BINARY_DIR}/desktop/vestrel-watch.service @ONLY)
install(FILES ${CMAKE_BINARY_DIR}/desktop/vestrel-watch.service
  DESTINATION ${CMAKE_INSTALL_PREFIX}/lib/systemd/user)

install(FILES ${CMAKE_SOURCE_DIR}/data/icons/vestrel.svg
  DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
foreach(size 16 22 24 32 48 64 128 256)
  install(FILES ${CMAKE_SOURCE_DIR}/data/icons/${size}x${size}/vestrel.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()

install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/help/ DESTINATION ${CMAKE_INSTALL_DATADIR}/vestrel/help
  FILES_MATCHING PATTERN "*.html")
install(DIRECTORY ${CMAKE_SOURCE_DIR}/src/services/data/sounds/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/vestrel/sounds FILES_MATCHING PATTERN "*.wav")
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${VESTREL_DOC_DIR_RELATIVE})

# The documentation a Debian package carries: copyright and a compressed changelog.
install(FILES ${CMAKE_SOURCE_DIR}/data/package/copyright DESTINATION ${VESTREL_DOC_DIR_RELATIVE})
configure_file(${CMAKE_SOURCE_DIR}/data/package/changelog ${CMAKE_BINARY_DIR}/package-doc/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/package-doc/changelog.gz
  COMMAND gzip -9nc ${CMAKE_BINARY_DIR}/package-doc/changelog > ${CMAKE_BINARY_DIR}/package-doc/changelog.gz
  DEPENDS ${CMAKE_BINARY_DIR}/package-doc/changelog)
add_custom_target(vestrel_package_doc ALL DEPENDS ${CMAKE_BINARY_DIR}/package-doc/changelog.gz)
install(FILES ${CMAKE_BINARY_DIR}/package-doc/changelog.gz DESTINATION ${VESTREL_DOC_DIR_RELATIVE})
