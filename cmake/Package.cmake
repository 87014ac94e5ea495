# The Debian package of the installed tree, made by CPack (scripts/package.sh).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${ORVANE_PACKAGE_NAME})
set(CPACK_PACKAGE_VERSION 1.0.0)
set(CPACK_PACKAGE_VENDOR "Orvane")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Orvane kv900 developers <kv900-dev@orvane.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# CPack indents the lines after the synopsis and marks the empty line.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
  "Job Handling print-dialog panel for the Orvane kv900 printer
The Job Handling panel of the Orvane kv900 multifunction printer's Print
dialog: it holds a job on the device behind a pass code, files it into a
device folder, authenticates the user and sets the account number and the
job ID, and writes all of it into the job's print settings for the printer's
driver.

This package holds the panel's plug-in bundle and the programs that host it:
pde-dialog, the Print dialog on screen; pde-agent, which opens the panel in
the desktop session for each job that waits on a queue set up for Job
Handling, whatever program sent it; pde-host, a scriptable headless
dialog; pde-decode, the driver's view of a job's print settings; and, off
the PATH for tests and demonstrations, mfp-sim, a stand-in for the printer's
folder-list service. The printer's PPDs lie where CUPS looks for drivers.")
# The dependencies are those of the binaries, as dpkg-shlibdeps finds them.
# Debian 12 ships Qt's xcb platform plug-in, without which pde-dialog opens
# no window, in libqt6gui6 (qt6-qpa-plugins holds only others, VNC's among
# them); pde-dialog links libqt6gui6, so dpkg-shlibdeps names it.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ${CMAKE_BINARY_DIR}/lib)
# The autostart entry lies under /etc: the administrator's to change, and
# dpkg keeps the change.
if(TARGET pde-agent)
  file(WRITE ${CMAKE_BINARY_DIR}/packaging/conffiles "${ORVANE_AUTOSTART_DIR}/pde-agent.desktop\n")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_BINARY_DIR}/packaging/conffiles)
endif()
# Packaging only gathers what the build made; scripts/package.sh builds first.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY ON)
include(CPack)
