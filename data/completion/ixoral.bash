# bash completion for ixoral, ixoral-render and ixoral-png                 -*- shell-script -*-
# Installed as completions/ixoral of bash-completion, with ixoral-png and ixoral-render linked to
# it: whichever command is completed first loads all three.

# Of the words of `options`, those not among words[1..cword-1] (also as --option=VALUE): the
# programs refuse an option given twice.
_ixoral_unused() {
    local option word i
    for option in $1; do
        for ((i = 1; i < cword; i++)); do
            word=${words[i]%%=*}
            [[ $word == "$option" ]] && continue 2
            # -h and --help are one option.
            [[ $option == -h && $word == --help || $option == --help && $word == -h ]] &&
                continue 2
        done
        printf '%s\n' "$option"
    done
}

_ixoral() {
    local cur prev words cword
    _init_completion || return

    local i word files=0 filesOnly=
    for ((i = 1; i < cword; i++)); do
        word=${words[i]}
        if [[ $filesOnly || $word != -?* ]]; then
            ((files++))
        elif [[ $word == -- ]]; then
            filesOnly=1
        fi
    done
    if [[ ! $filesOnly && $cur == -* ]]; then
        COMPREPLY=($(compgen -W "$(_ixoral_unused '--picture-folder -- --version -h --help')" \
            -- "$cur"))
    elif ((files == 0)); then
        # One screen file: a saved picture or an overview map.
        _filedir '@(kxt|map)'
    fi
} &&
    complete -F _ixoral ixoral

_ixoral_render() {
    local cur prev words cword split
    _init_completion -s || return

    # How many of the words after each option are its values.
    local -A values=([--kind]=1 [--map]=1 [--arith]=1 [--region]=3 [--centre]=2 [--side]=1 [--param]=2 [--iters]=1
        [--coloring]=1 [--bounds]=13 [--from]=1 [--size]=1 [--samples]=1 [--threads]=1
        [-o]=1 [--png]=1 [--movie]=1 [--zoom-from]=1 [--zoom-to]=1 [--seconds]=1 [--format]=1
        [--fps]=1 [--quality]=1)
    local i option= left=0 kind=
    for ((i = 1; i < cword; i++)); do
        if ((left > 0)); then
            ((left--))
            [[ $option == --kind ]] && kind=${words[i]}
        else
            # --option=VALUE is the option and its first value.
            option=${words[i]%%=*}
            left=${values[$option]:-0}
            if [[ ${words[i]} == --*=* ]] && ((left > 0)); then
                ((left--))
                [[ $option == --kind ]] && kind=${words[i]#*=}
            fi
        fi
    done
    # The word being completed is the value after --option=.
    if [[ $split == true ]]; then
        option=$prev
        left=${values[$option]:-0}
    fi

    if ((left > 0)); then
        local offered=
        case $option in
            --kind) offered='mandelbrot julia dragonland dragon' ;;
            --map) offered='mandelbrot dragonland' ;;
            --arith) offered='float int32 int16 deep' ;;
            --coloring)
                case $kind in
                    mandelbrot | dragonland) offered='method1 method2 method3' ;;
                    julia) offered='normal binary' ;;
                    dragon) offered='normal' ;;
                    *) offered='method1 method2 method3 normal binary' ;;
                esac
                ;;
            --samples) offered='1 2 3 4 5 6 7 8' ;;
            --from) _filedir '@(kxt|map)' ;;
            --zoom-from | --zoom-to)
                _filedir '@(kxt|map)'
                COMPREPLY+=($(compgen -W overview -- "$cur"))
                ;;
            --movie) _filedir flight ;;
            --format) offered='mp4 webm mkv frames' ;;
            -o) _filedir '@(kxt|mp4|webm|mkv)' ;;
            --png) _filedir png ;;
        esac
        # The numbers of --region, --centre, --side, --param, --iters, --bounds, --size,
        # --threads, --seconds, --fps and --quality are the user's own.
        [[ $offered ]] && COMPREPLY=($(compgen -W "$offered" -- "$cur"))
        return
    fi
    COMPREPLY=($(compgen -W "$(_ixoral_unused '--kind --map --arith --region --centre --side
        --standard-view --param --iters --coloring --bounds --from --size --samples --square --threads -o
        --png --movie --zoom-from --zoom-to --seconds --format --fps --quality --verbose
        --version -h --help')" -- "$cur"))
} &&
    complete -F _ixoral_render ixoral-render

_ixoral_png() {
    local cur prev words cword split
    _init_completion -s || return

    local i filesOnly=
    for ((i = 1; i < cword; i++)); do
        [[ ${words[i]} == -- ]] && filesOnly=1 && break
    done
    if [[ ! $filesOnly ]]; then
        case $prev in
            -o)
                _filedir png
                return
                ;;
            -d)
                _filedir -d
                return
                ;;
            --size) return ;;
        esac
        if [[ $cur == -* ]]; then
            COMPREPLY=($(compgen -W \
                "$(_ixoral_unused '-o -d --raw --size --info -- --version -h --help')" -- "$cur"))
            return
        fi
    fi
    _filedir '@(kxt|map)'
} &&
    complete -F _ixoral_png ixoral-png

# ex: filetype=sh
