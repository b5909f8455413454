include(CMakePackageConfigHelpers)

install(TARGETS orvtemporalxmp
    EXPORT orvtemporalxmpTargets
    LIBRARY DESTINATION ${CMAKE_INSTALL_LIBDIR}
    ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR}
    RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
    INCLUDES DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})
install(DIRECTORY ${PROJECT_SOURCE_DIR}/include/orvtemporalxmp
        ${ORVTEMPORALXMP_GENERATED_INCLUDE_DIR}/orvtemporalxmp
    DESTINATION ${CMAKE_INSTALL_INCLUDEDIR})

set(ORVTEMPORALXMP_CMAKE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/orvtemporalxmp)
install(EXPORT orvtemporalxmpTargets
    NAMESPACE orvtemporalxmp::
    DESTINATION ${ORVTEMPORALXMP_CMAKE_DIR})
configure_package_config_file(${PROJECT_SOURCE_DIR}/cmake/orvtemporalxmpConfig.cmake.in
    ${PROJECT_BINARY_DIR}/orvtemporalxmpConfig.cmake
    INSTALL_DESTINATION ${ORVTEMPORALXMP_CMAKE_DIR})
write_basic_package_version_file(${PROJECT_BINARY_DIR}/orvtemporalxmpConfigVersion.cmake
    COMPATIBILITY SameMajorVersion)
install(FILES
    ${PROJECT_BINARY_DIR}/orvtemporalxmpConfig.cmake
    ${PROJECT_BINARY_DIR}/orvtemporalxmpConfigVersion.cmake
    DESTINATION ${ORVTEMPORALXMP_CMAKE_DIR})

# The .pc file is relocatable: every path is relative to ${pcfiledir}.
file(RELATIVE_PATH ORVTEMPORALXMP_PC_PREFIX_REL
    /${CMAKE_INSTALL_LIBDIR}/pkgconfig /)
configure_file(${PROJECT_SOURCE_DIR}/cmake/orvtemporalxmp.pc.in
    ${PROJECT_BINARY_DIR}/orvtemporalxmp.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/orvtemporalxmp.pc
    DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)
