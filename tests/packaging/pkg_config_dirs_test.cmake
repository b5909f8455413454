# Writes the pkg-config file for several install layouts, puts each where that layout installs
# it, and asks pkg-config itself where the library and the headers are.
# Run with: cmake -DPROJECT_SOURCE=... -DWORK_DIR=... -P
include(${PROJECT_SOURCE}/cmake/pkg_config_dirs.cmake)
find_program(PKG_CONFIG pkg-config REQUIRED)
file(REMOVE_RECURSE ${WORK_DIR})

set(PROJECT_DESCRIPTION "test")
set(PROJECT_VERSION "1.0.0")
set(root ${WORK_DIR}/root)
# prefix | libdir | includedir | expected libdir | expected includedir
set(cases
    "/usr|lib/x86_64-linux-gnu|include|/usr/lib/x86_64-linux-gnu|/usr/include"
    "/opt/orv|lib|include|/opt/orv/lib|/opt/orv/include"
    "/opt/orv|/srv/libs|include|/srv/libs|/opt/orv/include"
    "/opt/orv|lib64|/srv/headers|/opt/orv/lib64|/srv/headers"
    "/opt/orv|/srv/libs|/srv/headers|/srv/libs|/srv/headers")
set(failures "")
foreach(case IN LISTS cases)
    string(REPLACE "|" ";" fields "${case}")
    list(GET fields 0 prefix)
    list(GET fields 1 libdir)
    list(GET fields 2 includedir)
    list(GET fields 3 want_libdir)
    list(GET fields 4 want_includedir)
    orvtemporalxmp_pkg_config_dirs("${libdir}" "${includedir}" "${prefix}")
    # Where the file lands: relative folders move with the (relocated) prefix, absolute ones
    # stay put, so the relocated case lives under ${root} and the absolute ones are compared
    # as written.
    if(IS_ABSOLUTE "${libdir}")
        set(pc_dir ${root}/absolute${libdir}/pkgconfig)
        set(base "")
    else()
        set(pc_dir ${root}${prefix}/${libdir}/pkgconfig)
        set(base "${root}")
    endif()
    configure_file(${PROJECT_SOURCE}/cmake/orvtemporalxmp.pc.in ${pc_dir}/orvtemporalxmp.pc @ONLY)
    set(ENV{PKG_CONFIG_PATH} ${pc_dir})
    set(ENV{PKG_CONFIG_SYSTEM_INCLUDE_PATH} "")
    foreach(var IN ITEMS libdir includedir)
        execute_process(COMMAND ${PKG_CONFIG} --variable=${var} orvtemporalxmp
            OUTPUT_VARIABLE got OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
        set(want "${want_${var}}")
        if(NOT IS_ABSOLUTE "${${var}}" AND NOT IS_ABSOLUTE "${libdir}")
            set(want "${base}${want}")
        endif()
        get_filename_component(got_real "${got}" ABSOLUTE)
        if(NOT result EQUAL 0 OR NOT got_real STREQUAL want)
            string(APPEND failures "\n  ${case}: ${var} is '${got}', want '${want}'")
        endif()
    endforeach()
endforeach()
if(failures)
    message(FATAL_ERROR "pkg-config file points to the wrong place:${failures}")
endif()
