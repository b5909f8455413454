# Fails when the library's exported symbols differ from the checked-in list, so that a change to
# the public surface is always a deliberate one. Regenerate the list with
#   scripts/exported-symbols.sh build/release/src/liborvtemporalxmp.so > tests/data/exported-symbols.txt
execute_process(COMMAND bash ${SCRIPT} ${LIBRARY} OUTPUT_VARIABLE actual RESULT_VARIABLE result)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "could not list the symbols of ${LIBRARY}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
    file(WRITE ${ACTUAL_OUT} "${actual}")
    execute_process(COMMAND diff -u ${EXPECTED} ${ACTUAL_OUT})
    message(FATAL_ERROR "exported symbols differ from ${EXPECTED} (see the diff above)")
endif()
