# bash completion for temporal-xmp.
#
# The subcommands and their options are read from the tool's own --help, so that completion
# offers exactly what the installed tool takes; file names are completed everywhere else.
_temporal_xmp_help_words() { # section-heading [subcommand]
    local heading=$1
    shift
    "$_temporal_xmp_command" "$@" --help 2>/dev/null | awk -v heading="$heading" '
        /^[A-Za-z].*:$/ { inside = ($0 == heading); next }
        inside && /^  [^ ]/ {
            sub(/^ +/, "")
            n = split($1, names, ",")
            for (i = 1; i <= n; i++) print names[i]
        }'
}

_temporal_xmp() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    _temporal_xmp_command=${COMP_WORDS[0]}
    local subcommand="" i
    for ((i = 1; i < COMP_CWORD; i++)); do
        if [[ ${COMP_WORDS[i]} != -* ]]; then
            subcommand=${COMP_WORDS[i]}
            break
        fi
    done
    if [[ -z $subcommand ]]; then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W "$(_temporal_xmp_help_words Options:)" -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "$(_temporal_xmp_help_words Subcommands:)" -- "$cur")
        fi
        return
    fi
    case $prev in
    --format)
        mapfile -t COMPREPLY < <(compgen -W "table json jsonl csv webvtt srt ffmetadata youtube podcast-chapters otio" -- "$cur")
        return
        ;;
    --kind)
        mapfile -t COMPREPLY < <(compgen -W "chapters" -- "$cur")
        return
        ;;
    esac
    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_temporal_xmp_help_words Options: "$subcommand")" -- "$cur")
    else
        mapfile -t COMPREPLY < <(compgen -f -- "$cur")
    fi
}
complete -o filenames -o bashdefault -F _temporal_xmp temporal-xmp
