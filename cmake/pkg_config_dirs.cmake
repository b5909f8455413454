# The directories of the pkg-config file, written relative to the file itself (${pcfiledir})
# where the install layout allows, so that an installed tree can be moved. A folder given as an
# absolute path stays absolute, since it does not move with the prefix.
#
# orvtemporalxmp_pkg_config_dirs(<libdir> <includedir> <prefix>) sets, in the caller,
#   ORVTEMPORALXMP_PC_PREFIX      the value of prefix= in the file
#   ORVTEMPORALXMP_PC_LIBDIR      the value of libdir=
#   ORVTEMPORALXMP_PC_INCLUDEDIR  the value of includedir=
# where <libdir> and <includedir> are as in GNUInstallDirs (relative to <prefix>, or absolute).
function(orvtemporalxmp_pkg_config_dirs libdir includedir prefix)
    if(IS_ABSOLUTE "${libdir}")
        # The .pc file is then at a fixed place, so only fixed paths can be right.
        set(pc_prefix "${prefix}")
        set(pc_libdir "${libdir}")
    else()
        file(RELATIVE_PATH up /${libdir}/pkgconfig /)
        string(REGEX REPLACE "/$" "" up "${up}")
        set(pc_prefix "\${pcfiledir}/${up}")
        set(pc_libdir "\${prefix}/${libdir}")
    endif()
    if(IS_ABSOLUTE "${includedir}")
        set(pc_includedir "${includedir}")
    elseif(IS_ABSOLUTE "${libdir}")
        set(pc_includedir "${prefix}/${includedir}")
    else()
        set(pc_includedir "\${prefix}/${includedir}")
    endif()
    set(ORVTEMPORALXMP_PC_PREFIX "${pc_prefix}" PARENT_SCOPE)
    set(ORVTEMPORALXMP_PC_LIBDIR "${pc_libdir}" PARENT_SCOPE)
    set(ORVTEMPORALXMP_PC_INCLUDEDIR "${pc_includedir}" PARENT_SCOPE)
endfunction()
