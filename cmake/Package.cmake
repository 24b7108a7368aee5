# The Debian package, built by scripts/package.sh: build/package/vestrel_<version>_<arch>.deb.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME vestrel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR "Kelvane")
set(CPACK_PACKAGE_CONTACT "Vestrel <vestrel@kelvane.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "cost of dial-up connections, second by second")
set(CPACK_PACKAGE_DESCRIPTION "Vestrel watches the machine's dial-up and mobile-broadband connections
and the calls on its modem line, and shows second by second what the
connection costs under the Italian tariff chosen for it. It logs every
finished connection and builds statistics, charts, reports and tariff
comparisons from the log. Its user interface is Italian.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The programs it calls (the LAN messenger, the dialler) and Qt's own texts in Italian.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "smbclient, ppp, qt6-translations-l10n")
# The desktop services it watches when the machine has them.
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "network-manager, modemmanager")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://kelvane.invalid/vestrel")
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package-work)
include(CPack)
