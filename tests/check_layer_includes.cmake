# Every include of the library's sources and public headers follows the arrows of the build: a
# subsystem includes its own headers and those of the layers on its link line, nothing above or
# beside it, and the front ends include the public headers only. The private headers are all
# reachable from every subsystem's include path, so without this check a stray include would
# only show when someone tried to build a layer on its own.
#
# Run with: cmake -DSOURCE_DIR=<src> -DPUBLIC_DIR=<include/orvtemporalxmp>
#   -DARROWS="time=|model=time|..." -DHEADERS="track.h=model|..." -DFRONT_ENDS="<dir>|..." -P
# ARROWS and HEADERS come from the subsystem definitions in src/CMakeLists.txt.

cmake_minimum_required(VERSION 3.25)

# Included by every layer: the export macros.
set(shared_headers export.h)
# The single header of the whole surface, for hosts and front ends; no layer includes it.
set(umbrella_header orvtemporalxmp.h)

string(REPLACE "|" ";" arrows "${ARROWS}")
string(REPLACE "|" ";" header_owners "${HEADERS}")
string(REPLACE "|" ";" front_ends "${FRONT_ENDS}")

set(layers)
foreach(arrow IN LISTS arrows)
    string(REGEX MATCH "^([a-z_]+)=(.*)$" _ "${arrow}")
    set(layer ${CMAKE_MATCH_1})
    string(REPLACE "," ";" below "${CMAKE_MATCH_2}")
    list(APPEND layers ${layer})
    set(allowed_${layer} ${layer} ${below})
    if(below)
        string(REPLACE ";" " " below "${below}")
    else()
        set(below "nothing")
    endif()
    set(below_${layer} "${below}")
endforeach()
foreach(entry IN LISTS header_owners)
    string(REGEX MATCH "^([a-z_]+\\.h)=([a-z_]+)$" _ "${entry}")
    set(owner_${CMAKE_MATCH_1} ${CMAKE_MATCH_2})
endforeach()

set(crossings)

# Checks the includes of `file`, which belongs to `layer`; an empty layer is a front end.
function(check_file file layer)
    file(STRINGS ${file} lines REGEX "^[ \t]*#[ \t]*include")
    if(layer)
        set(allowed ${allowed_${layer}})
        set(who "${layer} stands on ${below_${layer}}")
    else()
        set(allowed)
        set(who "a front end uses the public headers only")
    endif()
    file(RELATIVE_PATH shown ${SOURCE_DIR}/.. ${file})
    foreach(line IN LISTS lines)
        if(line MATCHES "#[ \t]*include[ \t]*\"([a-z_]+)/")
            set(target ${CMAKE_MATCH_1})
            if(target IN_LIST layers AND NOT target IN_LIST allowed)
                list(APPEND crossings "${shown}: ${line} (${who})")
            endif()
        elseif(line MATCHES "#[ \t]*include[ \t]*<orvtemporalxmp/([a-z_]+\\.h)>")
            set(header ${CMAKE_MATCH_1})
            if(header IN_LIST shared_headers OR (NOT layer AND header STREQUAL umbrella_header))
                continue()
            endif()
            set(owner ${owner_${header}})
            if(NOT owner)
                list(APPEND crossings "${shown}: ${line} (a public header of no layer)")
            elseif(layer AND NOT owner IN_LIST allowed)
                list(APPEND crossings "${shown}: ${line} (a header of ${owner}: ${who})")
            endif()
        endif()
    endforeach()
    set(crossings ${crossings} PARENT_SCOPE)
endfunction()

# A folder of sources that is not a subsystem would escape the check.
file(GLOB folders LIST_DIRECTORIES true ${SOURCE_DIR}/*)
foreach(folder IN LISTS folders)
    get_filename_component(name ${folder} NAME)
    if(IS_DIRECTORY ${folder} AND NOT name IN_LIST layers)
        list(APPEND crossings "src/${name}: a folder of sources that is no subsystem")
    endif()
endforeach()

foreach(layer IN LISTS layers)
    file(GLOB files ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp)
    foreach(file IN LISTS files)
        check_file(${file} ${layer})
    endforeach()
endforeach()

file(GLOB public_headers ${PUBLIC_DIR}/*.h)
foreach(file IN LISTS public_headers)
    get_filename_component(header ${file} NAME)
    if(header IN_LIST shared_headers OR header STREQUAL umbrella_header)
        continue()
    endif()
    if(NOT owner_${header})
        list(APPEND crossings
            "include/orvtemporalxmp/${header}: a public header of no layer (src/CMakeLists.txt)")
        continue()
    endif()
    check_file(${file} ${owner_${header}})
endforeach()

foreach(front_end IN LISTS front_ends)
    file(GLOB_RECURSE files ${front_end}/*.h ${front_end}/*.cpp)
    foreach(file IN LISTS files)
        check_file(${file} "")
    endforeach()
endforeach()

# One line each, as the message of an error would be wrapped.
if(crossings)
    foreach(crossing IN LISTS crossings)
        message(NOTICE "${crossing}")
    endforeach()
    list(LENGTH crossings count)
    message(FATAL_ERROR "${count} include(s) cross the layers")
endif()
