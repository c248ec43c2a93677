# The installed game: binary, pictures and sounds, desktop entry, icon, AppStream metadata,
# man page, licence and changelog in the places Debian's games layout gives them, and a Debian
# package of it all (cpack) that lintian accepts.
if(EMSCRIPTEN)
  return()
endif()
include(GNUInstallDirs)

# The one application id: desktop file, icon and metadata are named after it.
set(BLOCKFALL_APP_ID io.github.blockfall.Blockfall)
set(BLOCKFALL_RELEASE_DATE 2026-12-23)  # of PROJECT_VERSION, for the metadata's release list
set(BLOCKFALL_PROJECT_LICENSE "MIT")  # SPDX, of LICENSE, for the metadata and the copyright file
set(BLOCKFALL_DEB_REVISION 1)  # the package's own number; packaging/debian/changelog names it
set(BLOCKFALL_PACKAGE_CONTACT "The Blockfall developers <maintainers@blockfall.invalid>" CACHE STRING
    "Maintainer of the Debian package")
set(BLOCKFALL_DEB_EXTRA_DEPENDS "fonts-dejavu-core" CACHE STRING
    "Debian packages the game needs beyond the libraries it links (comma-separated); the text font is read at run time")

# A game's binary goes in games/ and its data under share/games/<name> (Debian's games policy,
# the FHS's /usr/games and /usr/local/games); documents under share/doc/<package>.
set(BLOCKFALL_INSTALL_BINDIR games)
set(BLOCKFALL_INSTALL_GAMEDATADIR ${CMAKE_INSTALL_DATADIR}/games/blockfall)
set(BLOCKFALL_INSTALL_DOCDIR ${CMAKE_INSTALL_DATADIR}/doc/blockfall)

# The installed binary finds its pictures and sounds from where it is, so a package works
# under any prefix.
file(RELATIVE_PATH BLOCKFALL_ASSETS_FROM_BIN /prefix/${BLOCKFALL_INSTALL_BINDIR}
     /prefix/${BLOCKFALL_INSTALL_GAMEDATADIR}/assets)
target_compile_definitions(launch PRIVATE BLOCKFALL_INSTALLED_ASSETS="${BLOCKFALL_ASSETS_FROM_BIN}")

# --- made at build time: icon, metadata, man page -----------------------------
add_executable(gen_icon tools/gen_icon.cpp)
target_compile_options(gen_icon PRIVATE ${BLOCKFALL_WARNINGS})
set(BLOCKFALL_ICONS_DIR ${CMAKE_BINARY_DIR}/icons)
add_custom_command(
  OUTPUT ${BLOCKFALL_ICONS_DIR}/.stamp
  COMMAND gen_icon ${BLOCKFALL_ICONS_DIR} ${BLOCKFALL_APP_ID}
  COMMAND ${CMAKE_COMMAND} -E touch ${BLOCKFALL_ICONS_DIR}/.stamp
  DEPENDS gen_icon
  COMMENT "Drawing the desktop icon")

set(BLOCKFALL_PACKAGING_DIR ${CMAKE_BINARY_DIR}/packaging)
configure_file(packaging/${BLOCKFALL_APP_ID}.metainfo.xml.in
               ${BLOCKFALL_PACKAGING_DIR}/${BLOCKFALL_APP_ID}.metainfo.xml @ONLY)
# The options section comes from the program's own --help, so it never falls behind.
add_custom_command(
  OUTPUT ${BLOCKFALL_PACKAGING_DIR}/blockfall.6
  COMMAND ${CMAKE_COMMAND} -DEXE=$<TARGET_FILE:blockfall> -DTEMPLATE=${PROJECT_SOURCE_DIR}/packaging/blockfall.6.in
          -DOUT=${BLOCKFALL_PACKAGING_DIR}/blockfall.6 -DPROJECT_VERSION=${PROJECT_VERSION}
          -DBLOCKFALL_RELEASE_DATE=${BLOCKFALL_RELEASE_DATE}
          -P ${PROJECT_SOURCE_DIR}/cmake/ManPage.cmake
  DEPENDS blockfall packaging/blockfall.6.in cmake/ManPage.cmake
  COMMENT "Writing the man page")

# The copyright file in Debian's machine-readable form, its licence text taken from LICENSE.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE license)
if(NOT license MATCHES "Copyright \\(c\\) ([^\n]+)\n\n(Permission.*)$")
  message(FATAL_ERROR "LICENSE: no copyright line followed by the licence text")
endif()
set(BLOCKFALL_COPYRIGHT "${CMAKE_MATCH_1}")
string(STRIP "${CMAKE_MATCH_2}" body)
string(REPLACE "\n\n" "\n.\n" body "${body}")  # an empty line is a lone dot
string(REPLACE "\n" "\n " body "${body}")
set(BLOCKFALL_LICENSE_BODY " ${body}")
configure_file(packaging/debian/copyright.in ${BLOCKFALL_PACKAGING_DIR}/copyright @ONLY)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/LICENSE)

# Man page and changelog gzipped the way Debian wants: the most compression, no time stamp.
find_program(BLOCKFALL_GZIP gzip REQUIRED)
set(BLOCKFALL_GZ_DIR ${BLOCKFALL_PACKAGING_DIR}/gz)
add_custom_command(
  OUTPUT ${BLOCKFALL_GZ_DIR}/blockfall.6.gz ${BLOCKFALL_GZ_DIR}/changelog.Debian.gz
  COMMAND ${CMAKE_COMMAND} -E make_directory ${BLOCKFALL_GZ_DIR}
  COMMAND ${CMAKE_COMMAND} -E copy ${BLOCKFALL_PACKAGING_DIR}/blockfall.6 ${BLOCKFALL_GZ_DIR}/blockfall.6
  COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_SOURCE_DIR}/packaging/debian/changelog ${BLOCKFALL_GZ_DIR}/changelog.Debian
  COMMAND ${BLOCKFALL_GZIP} -9nf ${BLOCKFALL_GZ_DIR}/blockfall.6 ${BLOCKFALL_GZ_DIR}/changelog.Debian
  DEPENDS ${BLOCKFALL_PACKAGING_DIR}/blockfall.6 packaging/debian/changelog
  COMMENT "Compressing the man page and the changelog" VERBATIM)
add_custom_target(desktop_files ALL DEPENDS ${BLOCKFALL_ICONS_DIR}/.stamp ${BLOCKFALL_GZ_DIR}/blockfall.6.gz
                  ${BLOCKFALL_GZ_DIR}/changelog.Debian.gz)

# --- install ------------------------------------------------------------------
install(TARGETS blockfall RUNTIME DESTINATION ${BLOCKFALL_INSTALL_BINDIR})
install(DIRECTORY ${BLOCKFALL_ASSETS_DIR}/ DESTINATION ${BLOCKFALL_INSTALL_GAMEDATADIR}/assets
        PATTERN .stamp EXCLUDE)
install(FILES packaging/${BLOCKFALL_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${BLOCKFALL_PACKAGING_DIR}/${BLOCKFALL_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(DIRECTORY ${BLOCKFALL_ICONS_DIR}/ DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor PATTERN .stamp EXCLUDE)
install(FILES ${BLOCKFALL_GZ_DIR}/blockfall.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES ${BLOCKFALL_PACKAGING_DIR}/copyright ${BLOCKFALL_GZ_DIR}/changelog.Debian.gz
        DESTINATION ${BLOCKFALL_INSTALL_DOCDIR})
install(FILES packaging/debian/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME blockfall)

# --- Debian package -----------------------------------------------------------
# dpkg-shlibdeps names the packages of the libraries the binary links. A library the game
# opens itself at run time is not among them, so libcurl is added by hand once the binary
# no longer links it.
# True in ${out} when target links lib, directly or through the libraries it links.
function(blockfall_links target lib out)
  set(seen "")
  set(queue ${target})
  list(LENGTH queue left)
  while(left GREATER 0)
    list(POP_FRONT queue t)
    list(LENGTH queue left)
    if(t IN_LIST seen OR NOT TARGET ${t})
      continue()
    endif()
    list(APPEND seen ${t})
    get_target_property(direct ${t} LINK_LIBRARIES)
    get_target_property(interface ${t} INTERFACE_LINK_LIBRARIES)
    foreach(l IN LISTS direct interface)
      if(l STREQUAL lib)
        set(${out} ON PARENT_SCOPE)
        return()
      endif()
      if(l)  # not a NOTFOUND of a target without the property
        list(APPEND queue ${l})
        list(LENGTH queue left)
      endif()
    endforeach()
  endwhile()
  set(${out} OFF PARENT_SCOPE)
endfunction()

set(blockfall_depends "${BLOCKFALL_DEB_EXTRA_DEPENDS}")
blockfall_links(blockfall CURL::libcurl blockfall_links_curl)
if(NOT blockfall_links_curl)
  set(curl_package libcurl4)
  find_library(blockfall_curl_so NAMES libcurl.so.4)
  find_program(DPKG_QUERY dpkg-query)
  if(blockfall_curl_so AND DPKG_QUERY)
    file(REAL_PATH ${blockfall_curl_so} curl_file)
    execute_process(COMMAND ${DPKG_QUERY} -S ${curl_file} OUTPUT_VARIABLE owner ERROR_QUIET)
    if(owner MATCHES "^([^:, ]+)")
      set(curl_package ${CMAKE_MATCH_1})
    endif()
  endif()
  string(JOIN ", " blockfall_depends ${blockfall_depends} ${curl_package})
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME blockfall)
set(CPACK_PACKAGE_VENDOR "The Blockfall developers")
set(CPACK_PACKAGE_CONTACT "${BLOCKFALL_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "falling-block puzzle game")
# Lines of at most 80 characters, as Debian's control files want them.
set(CPACK_PACKAGE_DESCRIPTION "Pieces of four cells fall into the board; move and turn them so that they
fill rows from side to side. A full row vanishes and the score grows.
Eight board sizes, each with its own best score, and five block sets.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE ${BLOCKFALL_DEB_REVISION})
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "${blockfall_depends}")  # the shlibdeps list is added to these
include(CPack)

if(BLOCKFALL_TESTS)
  add_test(NAME install COMMAND ${PROJECT_SOURCE_DIR}/tests/install/install_test.sh ${CMAKE_BINARY_DIR}
           ${PROJECT_SOURCE_DIR} ${PROJECT_VERSION} ${BLOCKFALL_APP_ID})
  set_tests_properties(install PROPERTIES LABELS Install TIMEOUT 300)
endif()
