# Writes the Debian change log of the packages from CHANGELOG.md: every "## <version> - <date>"
# section becomes one entry, its "- " items the entry's "* " items. Debian wants the file in its
# own format; keeping CHANGELOG.md the only source means the two never disagree.
#
# orvtemporalxmp_debian_changelog(<CHANGELOG.md> <output> <package> <maintainer>)
function(orvtemporalxmp_debian_changelog input output package maintainer)
    file(STRINGS ${input} lines)
    set(text "")
    set(open_entry "")
    set(entry_count 0)
    foreach(line IN LISTS lines)
        if(line MATCHES "^## ([0-9][^ ]*) - ([0-9]+-[0-9]+-[0-9]+)")
            set(version ${CMAKE_MATCH_1})
            # Entries of one day are a minute apart, newest first, so that the dates keep
            # the order of the versions as Debian requires.
            math(EXPR minutes "${entry_count} % 60")
            math(EXPR entry_count "${entry_count} + 1")
            execute_process(COMMAND date -u -R -d "${CMAKE_MATCH_2} 12:00:00 ${minutes} minutes ago"
                OUTPUT_VARIABLE date OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE result)
            if(NOT result EQUAL 0)
                message(FATAL_ERROR "${input}: cannot read the date of version ${version}")
            endif()
            string(APPEND text "${open_entry}${package} (${version}) unstable; urgency=medium\n\n")
            set(open_entry "\n -- ${maintainer}  ${date}\n\n")
        elseif(open_entry AND line MATCHES "^- (.*)")
            string(APPEND text "  * ${CMAKE_MATCH_1}\n")
        elseif(open_entry AND line MATCHES "^  +(.*)")
            string(APPEND text "    ${CMAKE_MATCH_1}\n")
        endif()
    endforeach()
    if(NOT open_entry)
        message(FATAL_ERROR "${input} names no version")
    endif()
    string(REGEX REPLACE "\n\n$" "\n" closing "${open_entry}")
    file(WRITE ${output} "${text}${closing}")
endfunction()
