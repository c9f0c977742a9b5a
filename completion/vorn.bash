# SPDX-License-Identifier: MIT
# Bash completion for the Vorn tools, installed under the name of each
# program (vornedit, vornship and vorntable); whichever is loaded first
# completes all three.
#   vornedit [OPTION]... [FILE]     the COM file to load
#   vornship NAME NAME [NAME] [/i]  a COM file first, then COM or table files,
#                                   the switch, and --quiet
#   vorntable SUBCOMMAND ...        the subcommands, their options, code pages
#                                   for map and --codepage, files otherwise
# File names are offered by their extension in any case (.com, .COM, .Com),
# together with the directories on the way to them.

# Adds to COMPREPLY the directories that begin with $1, and the files that
# begin with it and end in one of the extensions that follow.
_vorn_files()
{
    local cur=$1 name lower extension
    shift
    # A word as typed may still hold its opening quote or backslashes.
    cur=${cur#[\"\']}
    cur=${cur//\\/}
    local -A directory=()
    local IFS=$'\n'
    for name in $(compgen -d -- "$cur"); do
        directory[$name]=1
        COMPREPLY+=("$name")
    done
    for name in $(compgen -f -- "$cur"); do
        [[ -n ${directory[$name]-} ]] && continue
        lower=${name,,}
        for extension in "$@"; do
            if [[ $lower == *."$extension" ]]; then
                COMPREPLY+=("$name")
                break
            fi
        done
    done
    # Quoting and the slash after a directory are readline's business.
    compopt -o filenames 2>/dev/null
    return 0
}

# Adds each word that follows $1 and begins with it.
_vorn_words()
{
    local cur=$1 word
    shift
    for word in "$@"; do
        [[ $word == "$cur"* ]] && COMPREPLY+=("$word")
    done
    return 0
}

# The code pages that vornedit --codepage takes (its --help lists them).
_vorn_code_pages=(437 737 775 850 852 855 857 860 861 862 863 865 866 869)

# Whether word $1 of the command line is the page of a --codepage (after
# --codepage itself, or after the "=" of --codepage=).
_vorn_page_at()
{
    local k=$1
    ((k >= 2)) || return 1
    [[ ${COMP_WORDS[k-1]} == --codepage ]] && return 0
    ((k >= 3)) && [[ ${COMP_WORDS[k-1]} == = && ${COMP_WORDS[k-2]} == --codepage ]]
}

_vornedit()
{
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]}
    local i word files=0 options=1
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((options)) && [[ $word == -- ]]; then
            options=0
        elif ((options)) && [[ $word == --codepage ]]; then
            # readline splits --codepage=N at the "=", and N:M at the ":".
            [[ ${COMP_WORDS[i+1]-} == = ]] && ((i++))
            ((i++))
            [[ ${COMP_WORDS[i+1]-} == : ]] && ((i += 2))
        elif ! ((options)) || [[ $word != --* ]]; then
            ((files += 1))
        fi
    done
    # After --codepage (or --codepage=) its number, not a file name.
    local prev=${COMP_WORDS[COMP_CWORD-1]-} before=${COMP_WORDS[COMP_CWORD-2]-}
    if ((options)) && ((COMP_CWORD > 1)); then
        if [[ $prev == --codepage && $cur == = ]]; then
            _vorn_words "" "${_vorn_code_pages[@]}"
            return 0
        fi
        if [[ $prev == --codepage ]] || [[ $prev == = && $before == --codepage ]]; then
            _vorn_words "$cur" "${_vorn_code_pages[@]}"
            return 0
        fi
        # The second page of --codepage N:M, just after the ":" or begun.
        if [[ $cur == : ]] && _vorn_page_at $((COMP_CWORD - 1)); then
            _vorn_words "" "${_vorn_code_pages[@]}"
            return 0
        fi
        if [[ $prev == : ]] && _vorn_page_at $((COMP_CWORD - 2)); then
            _vorn_words "$cur" "${_vorn_code_pages[@]}"
            return 0
        fi
    fi
    if ((options)) && [[ $cur == -* ]]; then
        _vorn_words "$cur" --codepage --no-mouse --help --version --
        return 0
    fi
    # Only the first name is loaded; later ones are ignored.
    ((files == 0)) && _vorn_files "$cur" com
    return 0
}

_vornship()
{
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]}
    local i names=0 inverted=0 quiet=0
    for ((i = 1; i < COMP_CWORD; i++)); do
        case ${COMP_WORDS[i]} in
            [/-][iI]) inverted=1 ;;
            -q | --quiet) quiet=1 ;;
            --help | --version) ;;
            *) ((names += 1)) ;;
        esac
    done
    if [[ $cur == -* ]]; then
        ((inverted)) || _vorn_words "$cur" -i
        ((quiet)) || _vorn_words "$cur" -q --quiet
        _vorn_words "$cur" --help --version
        return 0
    fi
    # The switch is offered once begun, or when no name can follow: among
    # file names readline would show it as a bare "i".
    if ! ((inverted)) && { [[ -n $cur ]] || ((names >= 3)); }; then
        _vorn_words "$cur" /i
    fi
    case $names in
        0) _vorn_files "$cur" com ;;
        1 | 2) _vorn_files "$cur" com tbl ;;
    esac
    return 0
}

# vorntable opens every name as given and tells a table by its content: any
# file is offered, with the directories on the way.
_vorn_any_files()
{
    local cur=$1 name
    cur=${cur#[\"\']}
    cur=${cur//\\/}
    local IFS=$'\n'
    for name in $(compgen -f -- "$cur"); do
        COMPREPLY+=("$name")
    done
    compopt -o filenames 2>/dev/null
    return 0
}

_vorntable()
{
    COMPREPLY=()
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD-1]-} before=${COMP_WORDS[COMP_CWORD-2]-}
    local i word subcommand="" operands=0 options=1 valued="-o --output -d --description --missing --codepage"
    for ((i = 1; i < COMP_CWORD; i++)); do
        word=${COMP_WORDS[i]}
        if ((options)) && [[ $word == -- ]]; then
            options=0
        elif ((options)) && [[ " $valued " == *" $word "* ]]; then
            # readline splits --name=value at the "=".
            [[ ${COMP_WORDS[i+1]-} == = ]] && ((i++))
            ((i++))
        elif ((options)) && [[ $word == -?* ]]; then
            :
        elif [[ -z $subcommand ]]; then
            subcommand=$word
        else
            ((operands += 1))
        fi
    done
    # The value of an option.
    local option=""
    if ((options)) && ((COMP_CWORD > 1)); then
        if [[ $cur == = ]]; then
            option=$prev
            cur=""
        elif [[ $prev == = ]]; then
            option=$before
        elif [[ " $valued " == *" $prev "* ]]; then
            option=$prev
        fi
    fi
    case $option in
        -o | --output) _vorn_any_files "$cur"; return 0 ;;
        -d | --description) return 0 ;;
        --missing) _vorn_words "$cur" keep translit; return 0 ;;
        --codepage) _vorn_words "$cur" "${_vorn_code_pages[@]}"; return 0 ;;
    esac
    if ((options)) && [[ $cur == -* ]]; then
        case $subcommand in
            map) _vorn_words "$cur" -o -d --missing= ;;
            apply) _vorn_words "$cur" -o - ;;
            show) _vorn_words "$cur" -o --all --grid --codepage ;;
            diff) _vorn_words "$cur" -o --codepage ;;
            check) _vorn_words "$cur" -o ;;
        esac
        [[ $cur == --missing= ]] || _vorn_words "$cur" -q --quiet --help --version --
        [[ $cur == --missing= ]] && compopt -o nospace 2>/dev/null
        return 0
    fi
    case $subcommand in
        "") _vorn_words "$cur" map apply show diff check ;;
        map) ((operands < 2)) && _vorn_words "$cur" "${_vorn_code_pages[@]}" ascii ;;
        apply) _vorn_any_files "$cur" ;;
        show | check) ((operands < 1)) && _vorn_any_files "$cur" ;;
        diff) ((operands < 2)) && _vorn_any_files "$cur" ;;
    esac
    return 0
}

complete -F _vornedit vornedit
complete -F _vornship vornship
complete -F _vorntable vorntable
