# Where `cmake --install` puts the programs, the plug-in and their data, and
# how the installed files find one another: every place relative to the file
# that needs it, so that the installed tree runs wherever it is unpacked.
include(GNUInstallDirs)

# The platform library and the plug-in bundle are the programs' own, not for
# other programs to link: a private directory. The library lies one folder
# further down, as the dynamic linker's cache has nothing to do with it: in
# a folder right below lib/, CPack would give the package maintainer scripts
# that run ldconfig.
set(ORVANE_INSTALL_PRIVATE_DIR ${CMAKE_INSTALL_LIBDIR}/orvane-kv900)
set(ORVANE_INSTALL_LIBRARY_DIR ${ORVANE_INSTALL_PRIVATE_DIR}/lib)
set(ORVANE_INSTALL_BUNDLE_DIR ${ORVANE_INSTALL_PRIVATE_DIR}/${ORVANE_BUNDLE_NAME}.plugin)
set(ORVANE_PACKAGE_NAME orvane-kv900-job-handling)
set(ORVANE_INSTALL_DOC_DIR ${CMAKE_INSTALL_DATADIR}/doc/${ORVANE_PACKAGE_NAME})

# Relative paths between the install directories, for the lookups and the RPATHs.
function(orvane_relative_path variable from to)
  file(RELATIVE_PATH path ${CMAKE_INSTALL_PREFIX}/${from} ${CMAKE_INSTALL_PREFIX}/${to})
  set(${variable} ${path} PARENT_SCOPE)
endfunction()
orvane_relative_path(bundle_from_programs ${CMAKE_INSTALL_BINDIR} ${ORVANE_INSTALL_BUNDLE_DIR})
orvane_relative_path(data_from_programs ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_DATADIR})
orvane_relative_path(data_from_library ${ORVANE_INSTALL_LIBRARY_DIR} ${CMAKE_INSTALL_DATADIR})
orvane_relative_path(library_from_programs ${CMAKE_INSTALL_BINDIR} ${ORVANE_INSTALL_LIBRARY_DIR})
orvane_relative_path(library_from_bundle ${ORVANE_INSTALL_BUNDLE_DIR} ${ORVANE_INSTALL_LIBRARY_DIR})

target_compile_definitions(orvane-platform PRIVATE
  ORVANE_INSTALLED_BUNDLE_FROM_PROGRAMS="${bundle_from_programs}"
  ORVANE_INSTALLED_DATA_FROM_PROGRAMS="${data_from_programs}"
  ORVANE_INSTALLED_DATA_FROM_LIBRARY="${data_from_library}")

# ---- Programs -------------------------------------------------------------
# The programs a user runs go on the PATH. Those for tests and demonstrations
# only (the device's stand-in) go to the private directory, off the PATH.
set(ORVANE_INSTALLED_PROGRAMS pde-host pde-decode)
if(TARGET pde-dialog)
  list(APPEND ORVANE_INSTALLED_PROGRAMS pde-dialog)
endif()
if(TARGET pde-agent)
  list(APPEND ORVANE_INSTALLED_PROGRAMS pde-agent)
endif()
set(ORVANE_INSTALLED_PRIVATE_PROGRAMS mfp-sim)
set_target_properties(${ORVANE_INSTALLED_PROGRAMS} PROPERTIES
                      INSTALL_RPATH "$ORIGIN/${library_from_programs}")
install(TARGETS ${ORVANE_INSTALLED_PROGRAMS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS ${ORVANE_INSTALLED_PRIVATE_PROGRAMS} RUNTIME DESTINATION ${ORVANE_INSTALL_PRIVATE_DIR})

# pde-dialog's desktop entry, so that a file manager's "Open With" prints
# through it, and the entry's icon.
set(ORVANE_DESKTOP_DIR ${CMAKE_SOURCE_DIR}/host/pde-dialog/desktop)
if(TARGET pde-dialog AND EXISTS ${ORVANE_DESKTOP_DIR}/pde-dialog.desktop)
  install(FILES ${ORVANE_DESKTOP_DIR}/pde-dialog.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${ORVANE_DESKTOP_DIR}/pde-dialog.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()

# pde-agent starts with every desktop session: XDG's autostart folder is the
# system's own, whatever the prefix, as desktop sessions look nowhere else.
set(ORVANE_AUTOSTART_DIR /etc/xdg/autostart)
if(TARGET pde-agent)
  install(FILES ${CMAKE_SOURCE_DIR}/host/pde-agent/desktop/pde-agent.desktop
          DESTINATION ${ORVANE_AUTOSTART_DIR})
endif()

# ---- The platform library and the plug-in bundle --------------------------
install(TARGETS orvane-platform LIBRARY DESTINATION ${ORVANE_INSTALL_LIBRARY_DIR})
set_target_properties(${ORVANE_BUNDLE_NAME} PROPERTIES INSTALL_RPATH "$ORIGIN/${library_from_bundle}")
install(TARGETS ${ORVANE_BUNDLE_NAME} LIBRARY DESTINATION ${ORVANE_INSTALL_BUNDLE_DIR})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/resources/ DESTINATION ${ORVANE_INSTALL_BUNDLE_DIR}/Resources)

# ---- Shared data: the PPDs and the platform's icons -----------------------
# The PPDs lie where CUPS looks for drivers (lpinfo -m, lpadmin -m), and
# pde-host finds its sample printer's there.
install(DIRECTORY ${CMAKE_SOURCE_DIR}/host/ppd/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/${ORVANE_PPD_FOLDER})
install(DIRECTORY ${CMAKE_SOURCE_DIR}/platform/icons/
        DESTINATION ${CMAKE_INSTALL_DATADIR}/orvane-platform/icons)

# ---- Manual pages and the package's documents, compressed as Debian keeps them
set(ORVANE_MAN_PAGES pde-host pde-dialog pde-agent pde-decode mfp-sim)
set(compressed_docs)
function(orvane_compress source output)
  add_custom_command(OUTPUT ${output}
    COMMAND sh -c "gzip -9nc \"$1\" > \"$2\"" gzip ${source} ${output}
    DEPENDS ${source}
    COMMENT "Compressing ${source}"
    VERBATIM)
endfunction()
foreach(page IN LISTS ORVANE_MAN_PAGES)
  set(output ${CMAKE_BINARY_DIR}/man/${page}.1.gz)
  orvane_compress(${CMAKE_SOURCE_DIR}/docs/man/${page}.1 ${output})
  list(APPEND compressed_docs ${output})
  install(FILES ${output} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()
set(changelog ${CMAKE_BINARY_DIR}/packaging/changelog.Debian.gz)
orvane_compress(${CMAKE_SOURCE_DIR}/packaging/changelog ${changelog})
list(APPEND compressed_docs ${changelog})
add_custom_target(orvane-compressed-docs ALL DEPENDS ${compressed_docs})
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/man ${CMAKE_BINARY_DIR}/packaging)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/copyright ${changelog}
        DESTINATION ${ORVANE_INSTALL_DOC_DIR})
# The README as it is, uncompressed: the programs' messages name it by its
# path, for the user to open as it lies.
install(FILES ${CMAKE_SOURCE_DIR}/README.md DESTINATION ${ORVANE_INSTALL_DOC_DIR})
install(FILES ${CMAKE_SOURCE_DIR}/packaging/lintian-overrides
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME ${ORVANE_PACKAGE_NAME})

# Everything the rules above install, for building only that.
add_custom_target(orvane-installed)
add_dependencies(orvane-installed ${ORVANE_INSTALLED_PROGRAMS} ${ORVANE_INSTALLED_PRIVATE_PROGRAMS}
                 ${ORVANE_BUNDLE_NAME} orvane-compressed-docs)

include(cmake/Package.cmake)
