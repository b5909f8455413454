# Builds and runs the host program against the library three ways: through find_package on an
# install, through pkg-config on the same install, and through add_subdirectory of the sources.
# Run with: cmake -DMODE=... -DBUILD_DIR=... -DSOURCE_DIR=... -DWORK_DIR=... -DPROJECT_SOURCE=...
#   -DEXPECTED_VERSION=... -P
function(run)
    execute_process(COMMAND ${ARGN} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "failed (${result}): ${ARGN}\n${out}\n${err}")
    endif()
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
run(${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

if(MODE STREQUAL "find_package")
    run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/find_package -B ${WORK_DIR}/fp
        -DCMAKE_PREFIX_PATH=${prefix} -DCMAKE_BUILD_TYPE=Release
        -DEXPECTED_VERSION=${EXPECTED_VERSION})
    run(${CMAKE_COMMAND} --build ${WORK_DIR}/fp)
    run(${WORK_DIR}/fp/host)
elseif(MODE STREQUAL "pkg-config")
    find_program(PKG_CONFIG pkg-config REQUIRED)
    file(GLOB_RECURSE pc_file ${prefix}/*/orvtemporalxmp.pc)
    get_filename_component(pc_dir "${pc_file}" DIRECTORY)
    set(ENV{PKG_CONFIG_PATH} ${pc_dir})
    execute_process(COMMAND ${PKG_CONFIG} --cflags --libs orvtemporalxmp
        OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "pkg-config cannot find orvtemporalxmp in ${pc_dir}")
    endif()
    execute_process(COMMAND ${PKG_CONFIG} --modversion orvtemporalxmp
        OUTPUT_VARIABLE version OUTPUT_STRIP_TRAILING_WHITESPACE)
    if(NOT version STREQUAL EXPECTED_VERSION)
        message(FATAL_ERROR "pkg-config reports version '${version}', built ${EXPECTED_VERSION}")
    endif()
    separate_arguments(flags UNIX_COMMAND "${flags}")
    run(c++ -std=c++17 ${SOURCE_DIR}/host_main.cpp ${flags} -o ${WORK_DIR}/host_pc)
    set(ENV{LD_LIBRARY_PATH} ${prefix}/lib:${prefix}/lib64:${prefix}/lib/x86_64-linux-gnu)
    run(${WORK_DIR}/host_pc)
elseif(MODE STREQUAL "add_subdirectory")
    run(${CMAKE_COMMAND} -S ${SOURCE_DIR}/add_subdirectory -B ${WORK_DIR}/as
        -DORVTEMPORALXMP_SOURCE_DIR=${PROJECT_SOURCE} -DCMAKE_BUILD_TYPE=Release)
    run(${CMAKE_COMMAND} --build ${WORK_DIR}/as --parallel 4)
    run(${WORK_DIR}/as/host)
    # A parent project gets the library only: no archives of our own tests, no install rules.
    file(GLOB_RECURSE archives ${WORK_DIR}/as/orvtemporalxmp/*.a)
    if(archives)
        message(FATAL_ERROR "add_subdirectory built archives the parent never asked for: ${archives}")
    endif()
    run(${CMAKE_COMMAND} --install ${WORK_DIR}/as --prefix ${WORK_DIR}/as-install)
    if(EXISTS ${WORK_DIR}/as-install)
        message(FATAL_ERROR "add_subdirectory installed files into the parent's install")
    endif()
endif()
