# The checked-in list of exported symbols is the library's binary interface. A symbol that
# disappears, or whose signature changes (it then disappears under its old name), breaks every
# host linked against this soname; a new symbol breaks nobody but must be added to the list, so
# that the public surface only ever changes on purpose. Regenerate the list with
#   scripts/exported-symbols.sh build/release/src/liborvtemporalxmp.so > tests/data/exported-symbols.txt
# Run with: cmake -DSCRIPT=... -DLIBRARY=... -DEXPECTED=... -DACTUAL_OUT=... -P
execute_process(COMMAND bash ${SCRIPT} ${LIBRARY} OUTPUT_VARIABLE actual RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not list the symbols of ${LIBRARY}")
endif()
file(READ ${EXPECTED} expected)
if(actual STREQUAL expected)
    return()
endif()
file(WRITE ${ACTUAL_OUT} "${actual}")

execute_process(COMMAND readelf -d ${LIBRARY} OUTPUT_VARIABLE dynamic ERROR_QUIET)
string(REGEX MATCH "Library soname: \\[([^]]*)\\]" _ "${dynamic}")
set(soname "${CMAKE_MATCH_1}")
if(NOT soname)
    set(soname "the library")
endif()

# Both lists are sorted bytewise, one symbol a line; comm splits them.
function(lines_only_in first second out)
    execute_process(COMMAND ${CMAKE_COMMAND} -E env LC_ALL=C comm -23 ${first} ${second}
        OUTPUT_VARIABLE lines RESULT_VARIABLE result)
    if(NOT result EQUAL 0)
        message(FATAL_ERROR "could not compare ${first} with ${second}")
    endif()
    string(REGEX REPLACE "\n$" "" lines "${lines}")
    set(${out} "${lines}" PARENT_SCOPE)
endfunction()
lines_only_in(${EXPECTED} ${ACTUAL_OUT} removed)
lines_only_in(${ACTUAL_OUT} ${EXPECTED} added)

set(report "")
if(removed)
    string(REGEX MATCHALL "\n" breaks "${removed}")
    list(LENGTH breaks count)
    math(EXPR count "${count} + 1")
    string(REPLACE "\n" "\n  " lines "${removed}")
    string(APPEND report "${count} exported symbol(s) disappeared or changed their signature:\n"
        "  ${lines}\n"
        "This breaks the binary interface of ${soname}: restore the symbols, or raise the soname "
        "(the major version in project()) and then regenerate the list.\n")
endif()
if(added)
    string(REGEX MATCHALL "\n" breaks "${added}")
    list(LENGTH breaks count)
    math(EXPR count "${count} + 1")
    string(REPLACE "\n" "\n  " lines "${added}")
    string(APPEND report "${count} new exported symbol(s), not yet in the list:\n  ${lines}\n"
        "New symbols keep the binary interface; add them by regenerating the list.\n")
endif()
if(NOT report)
    # Same symbols, other bytes (order, a missing final newline): the list was edited by hand.
    set(report "the list is not in the form the script writes; regenerate it.\n")
endif()
# Printed as it stands, not reflowed, so that each symbol keeps its own line.
message(NOTICE "${report}Regenerate with: cp ${ACTUAL_OUT} ${EXPECTED}")
message(FATAL_ERROR "the exported symbols differ from ${EXPECTED}")
