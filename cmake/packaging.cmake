# Debian packages through CPack, one per install component:
#   liborvtemporalxmp<major>  the shared library (runtime)
#   liborvtemporalxmp-dev     headers, CMake package, pkg-config file (development)
#   temporal-xmp              the command-line tool, its manual page and completion (tool)
#   python3-orvtemporalxmp    the Python module, when a build installs one (python)
# Build them from any build tree (configured with -DCMAKE_INSTALL_PREFIX=/usr, the library
# goes to the multiarch folder /usr/lib/<triplet>, else to /usr/lib):
#   cpack --config CPackConfig.cmake -G DEB
# The library package is named after the soname's major version, so that two major versions
# can be installed side by side while hosts move over.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${PROJECT_NAME})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
# Each package's description below starts with its own synopsis. CPack would put the project's
# description in front of it unless the summary is CPack's own default, so it is set to that.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${CMAKE_PROJECT_NAME} built using CMake")
set(ORVTEMPORALXMP_PACKAGE_MAINTAINER "orvtemporalxmp developers <maintainers@orvtemporalxmp.example.org>"
    CACHE STRING "Maintainer field of the Debian packages")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${ORVTEMPORALXMP_PACKAGE_MAINTAINER}")
# Debian packages live under /usr whatever prefix the build was configured for; every installed
# path that refers to another (RUNPATH, pkg-config, CMake package) is relative, so the same
# build serves both.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# dpkg-shlibdeps reads every binary and declares what it links (libexpat1, libstdc++6, libc6).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# It runs inside each component's staging folder; our own library, which the tool links, is in
# the runtime component's. Its package comes from the component graph instead.
if(IS_ABSOLUTE "${CMAKE_INSTALL_LIBDIR}")
    set(staged_libdir "${CMAKE_INSTALL_LIBDIR}")
else()
    set(staged_libdir "${CPACK_PACKAGING_INSTALL_PREFIX}/${CMAKE_INSTALL_LIBDIR}")
endif()
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS ../runtime${staged_libdir})
# Dependencies between our own packages come from the component graph below.
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "")
set(CPACK_STRIP_FILES ON)

set(library_package lib${PROJECT_NAME}${PROJECT_VERSION_MAJOR})

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME ${library_package})
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "time-based metadata (tracks, markers, ingredients) kept in XMP
The shared library: tracks of markers, ingredients, the pantry and a
collector that gathers markers through nested compositions, read from
and written to a document's XMP.")
# The shlibs file tells dpkg-shlibdeps of other packages which package provides the soname, and
# the ldconfig trigger refreshes the loader's cache once per dpkg run, as current Debian does it
# (CPack's own shlibs option would call ldconfig from maintainer scripts instead).
set(debian_control ${PROJECT_BINARY_DIR}/debian/control)
file(WRITE ${debian_control}/shlibs
    "lib${PROJECT_NAME} ${PROJECT_VERSION_MAJOR} lib${PROJECT_NAME}${PROJECT_VERSION_MAJOR} (>= ${PROJECT_VERSION})\n")
file(WRITE ${debian_control}/triggers "activate-noawait ldconfig\n")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA ${debian_control}/shlibs ${debian_control}/triggers)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME lib${PROJECT_NAME}-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "development files for the time-based XMP metadata library
C++17 headers, the CMake package (find_package(orvtemporalxmp CONFIG))
and the pkg-config file.")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)

set(CPACK_DEBIAN_TOOL_PACKAGE_NAME temporal-xmp)
set(CPACK_DEBIAN_TOOL_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_TOOL_DESCRIPTION "read time-based metadata out of media files and export it
temporal-xmp finds the XMP in a media file or sidecar and lists or
exports its tracks, markers, ingredients and pantry: as a table, JSON,
CSV, captions, chapters or an editing timeline.")
set(CPACK_COMPONENT_TOOL_DEPENDS runtime)

set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-${PROJECT_NAME})
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "Python module for time-based metadata kept in XMP
The library's tracks, markers, ingredients, pantry and collector, from
Python 3.")
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
# The extension is built for one interpreter version.
if(ORVTEMPORALXMP_BUILD_PYTHON AND ORVTEMPORALXMP_PYTHON_VERSION)
    string(REGEX MATCH "^([0-9]+)\\.([0-9]+)$" _ "${ORVTEMPORALXMP_PYTHON_VERSION}")
    math(EXPR next_minor "${CMAKE_MATCH_2} + 1")
    set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS
        "python3 (>= ${ORVTEMPORALXMP_PYTHON_VERSION}), python3 (<< ${CMAKE_MATCH_1}.${next_minor})")
endif()

# Only the components that this build actually installs become packages, so that the Python
# package appears exactly when the module is built.
get_cmake_property(CPACK_COMPONENTS_ALL COMPONENTS)
list(REMOVE_ITEM CPACK_COMPONENTS_ALL Unspecified)

# Each package carries the copyright notice and its change log, as Debian asks of every package;
# only a package build installs them. The change log is written from CHANGELOG.md.
include(${CMAKE_CURRENT_LIST_DIR}/debian_changelog.cmake)
foreach(component IN LISTS CPACK_COMPONENTS_ALL)
    string(TOUPPER ${component} upper)
    set(package ${CPACK_DEBIAN_${upper}_PACKAGE_NAME})
    set(changelog ${PROJECT_BINARY_DIR}/debian/${package}/changelog.gz)
    orvtemporalxmp_debian_changelog(${PROJECT_SOURCE_DIR}/CHANGELOG.md
        ${PROJECT_BINARY_DIR}/debian/${package}/changelog ${package}
        "${CPACK_DEBIAN_PACKAGE_MAINTAINER}")
    execute_process(COMMAND gzip -9 -n -f ${PROJECT_BINARY_DIR}/debian/${package}/changelog
        RESULT_VARIABLE gzip_result)
    if(NOT gzip_result EQUAL 0)
        message(FATAL_ERROR "cannot compress the change log of ${package}")
    endif()
    install(FILES ${CMAKE_CURRENT_LIST_DIR}/debian/copyright ${changelog}
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package}
        COMPONENT ${component} EXCLUDE_FROM_ALL)
endforeach()

include(CPack)
