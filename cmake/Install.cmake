# Where the app installs, and the same layout in the build folder, so the program finds its files from its own place
# (src/platform/ProgramFolders.h) whether it runs installed or from the build:
#   PREFIX/bin/kelang                       the program
#   PREFIX/lib/kelang/lib*.so               the libraries it loads on first use (kelang_first_use_library)
#   PREFIX/share/kelang/images, samples     its pictures, and the sample contacts of the gallery
#   PREFIX/share/applications/kelang.desktop, PREFIX/share/icons/hicolor/256x256/apps/kelang.png   the menu entry
# Its fonts come from the system (fonts-wqy-microhei, a dependency of the package).
include(GNUInstallDirs)
set(KELANG_INSTALL_LIBRARY_DIR ${CMAKE_INSTALL_LIBDIR}/kelang)
set(KELANG_INSTALL_DATA_DIR ${CMAKE_INSTALL_DATADIR}/kelang)
# From the program's folder up to the prefix ("..").
file(RELATIVE_PATH KELANG_PROGRAM_TO_PREFIX "/prefix/${CMAKE_INSTALL_BINDIR}" "/prefix")

# The build folder's data folder links to the checkout's.
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/${KELANG_INSTALL_DATA_DIR})
foreach(link images:resources/images samples:resources/samples)
  string(REPLACE ":" ";" link "${link}")
  list(GET link 0 name)
  list(GET link 1 target)
  file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${target} ${CMAKE_BINARY_DIR}/${KELANG_INSTALL_DATA_DIR}/${name} SYMBOLIC)
endforeach()

# A library the program loads on first use (dlopen, e.g. the SIP engine): built into the build folder's lib/kelang,
# installed into PREFIX/lib/kelang, where platform::programFolders::firstUseLibrary(file) finds it from either; and
# built whenever the program is.
function(kelang_first_use_library target)
  set_target_properties(${target} PROPERTIES LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/${KELANG_INSTALL_LIBRARY_DIR})
  install(TARGETS ${target} LIBRARY DESTINATION ${KELANG_INSTALL_LIBRARY_DIR})
  set_property(GLOBAL APPEND PROPERTY KELANG_FIRST_USE_LIBRARIES ${target})
endfunction()

# Run at the end of the top folder, once the program and every such library exist.
function(kelang_program_needs_first_use_libraries)
  get_property(libraries GLOBAL PROPERTY KELANG_FIRST_USE_LIBRARIES)
  if(libraries)
    add_dependencies(kelang ${libraries})
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${PROJECT_SOURCE_DIR} CALL kelang_program_needs_first_use_libraries)

install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/images/ DESTINATION ${KELANG_INSTALL_DATA_DIR}/images
        FILES_MATCHING PATTERN "*.png" PATTERN "kelang.png" EXCLUDE)
install(DIRECTORY ${PROJECT_SOURCE_DIR}/resources/samples/ DESTINATION ${KELANG_INSTALL_DATA_DIR}/samples)
install(FILES ${PROJECT_SOURCE_DIR}/resources/desktop/kelang.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${PROJECT_SOURCE_DIR}/resources/images/kelang.png
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
