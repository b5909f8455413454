# Install rules, in three components that become the three packages: the shared library
# (runtime), what a host builds against (development), and the command-line tool (tool).
include(CMakePackageConfigHelpers)
include(${CMAKE_CURRENT_LIST_DIR}/pkg_config_dirs.cmake)

install(TARGETS orvtemporalxmp
    EXPORT orvtemporalxmpTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
        COMPONENT runtime
        NAMELINK_COMPONENT development
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR} COMPONENT development
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT runtime
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/orvtemporalxmp
        ${ORVTEMPORALXMP_GENERATED_INCLUDE_DIR}/orvtemporalxmp
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}
    COMPONENT development)

set(ORVTEMPORALXMP_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/orvtemporalxmp)
install(EXPORT orvtemporalxmpTargets
    NAMESPACE orvtemporalxmp::
    DESTINATION ${ORVTEMPORALXMP_CMAKE_DIR}
    COMPONENT development)
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/orvtemporalxmpConfig.cmake.in
    ${PROJECT_BINARY_DIR}/orvtemporalxmpConfig.cmake
    INSTALL_DESTINATION ${ORVTEMPORALXMP_CMAKE_DIR})
# A host asking for 1.x gets any 1.y with y >= x; the major version is the soname, so 2.0 is
# refused to a host that asked for 1.x.
write_basic_package_version_file(${PROJECT_BINARY_DIR}/orvtemporalxmpConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/orvtemporalxmpConfig.cmake
    ${PROJECT_BINARY_DIR}/orvtemporalxmpConfigVersion.cmake
    DESTINATION ${ORVTEMPORALXMP_CMAKE_DIR}
    COMPONENT development)

orvtemporalxmp_pkg_config_dirs("${CMAKE_INSTALL_LIBDIR}" "${CMAKE_INSTALL_INCLUDEDIR}"
    "${CMAKE_INSTALL_PREFIX}")
configure_file(${PROJECT_SOURCE_DIR}/cmake/orvtemporalxmp.pc.in
    ${PROJECT_BINARY_DIR}/orvtemporalxmp.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/orvtemporalxmp.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig
    COMPONENT development)
