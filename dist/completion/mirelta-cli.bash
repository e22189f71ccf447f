# bash completion for mirelta-cli: commands, their options, and file names.
#
# The commands and options are read from the program's own --help output
# (the lines of "Commands:" and the lines that begin with an option), so a
# new command or option completes without a change here.

_mirelta_cli_help()
{
    LC_ALL=C "$1" "${@:2}" --help 2>/dev/null
}

# Folders, and the files whose names match the extended regular expression
# $2 (all files when it is empty).
_mirelta_cli_files()
{
    local cur=$1 pattern=$2 name
    local IFS=$'\n'
    compopt -o filenames 2>/dev/null
    for name in $(compgen -f -- "$cur"); do
        if [[ -d $name ]] || [[ -z $pattern ]] || [[ ${name,,} =~ $pattern ]]; then
            COMPREPLY+=("$name")
        fi
    done
}

_mirelta_cli()
{
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]}
    local program=${COMP_WORDS[0]}
    local audio='\.(mp3|l3|wav|rif)$'
    COMPREPLY=()

    if ((COMP_CWORD == 1)); then
        local words
        words=$(_mirelta_cli_help "$program" | awk '
            /^Commands:/ { list = 1; next }
            /^$/ { list = 0 }
            list && /^  [a-z]/ { print $1 }
            /^  -/ { gsub(/,/, ""); for (i = 1; i <= NF && $i ~ /^-/; i++) print $i }')
        COMPREPLY=($(compgen -W "$words" -- "$cur"))
        return
    fi

    local command=${COMP_WORDS[1]}
    # "--option VALUE" lines of the command's help: the option and what its
    # value is called.
    local options
    options=$(_mirelta_cli_help "$program" "$command" | awk '
        /^  -/ { gsub(/,/, ""); for (i = 1; i <= NF && $i ~ /^-/; i++) {
                   value = (i == NF || $(i + 1) ~ /^-/ || $(i + 1) !~ /^[A-Z]/) ? "" : $(i + 1)
                   print $i, value } }')

    # The value of an option: audio files for FILE..., any file for other
    # names of files and folders (OUT, CUE_FILE, DIR...), nothing for
    # positions and numbers.
    local option value
    while read -r option value; do
        [[ $option == "$prev" && -n $value ]] || continue
        case $value in
            FILE*) _mirelta_cli_files "$cur" "$audio" ;;
            OUT* | *FILE* | *DIR* | *PATH*) _mirelta_cli_files "$cur" "" ;;
        esac
        return
    done <<<"$options"

    if [[ $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(awk '{ print $1 }' <<<"$options")" -- "$cur"))
        return
    fi
    _mirelta_cli_files "$cur" "$audio"
}

complete -F _mirelta_cli mirelta-cli
