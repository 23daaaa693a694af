# The Debian package of the app (`cpack --config build/CPackConfig.cmake`, in the build folder: `cpack`): what
# `cmake --install` installs (cmake/Install.cmake), under /usr. Its dependencies are the run-time packages of the
# libraries the program and its first-use libraries link (dpkg-shlibdeps over every installed ELF file), and what
# it uses without linking: its font and the desktop's handler queries. The local stack's servers are for
# development and stay out of it.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kelang)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "柯朗 softphone for the staff of enterprises with a 400 service number")
set(CPACK_PACKAGE_DESCRIPTION
    "Logs in with a mobile number, registers a SIP account over TCP, places and answers calls (mute, speaker, \
recording), keeps call records, shows the company directory and the local contacts, and receives push messages.")
set(KELANG_PACKAGE_MAINTAINER "${KELANG_RIGHTS_HOLDER}" CACHE STRING "Maintainer field of the Debian package")
set(CPACK_PACKAGE_CONTACT "${KELANG_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION net)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Loaded or run, not linked: the font of every screen, and xdg-mime (the desktop's sms: handler).
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-wqy-microhei, xdg-utils")
include(CPack)
