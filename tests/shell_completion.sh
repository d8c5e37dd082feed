#!/usr/bin/env bash
# Installs the build into PREFIX and checks its shell completion against the programs
# themselves: bash-completion loads each program's completion from the installed tree, offers
# exactly the options of the program's --help, the values its parser takes (the colourings of
# the kind given), and the files an option wants; zsh registers _ixoral for the three programs,
# whose option lists name the same options.
#   usage: tests/shell_completion.sh CMAKE BUILD_DIR PREFIX ZSH_DIR (ZSH_DIR relative to PREFIX)
set -o pipefail
export LC_ALL=C
cmake=$1
build=$(cd "$2" && pwd) || exit 1
prefix=$3
zsh_dir=$prefix/$4
framework=/usr/share/bash-completion/bash_completion
for needed in "$framework" "$(command -v zsh || echo zsh)"; do
    [ -e "$needed" ] || {
        echo "$needed is missing (make deps installs it)" >&2
        exit 1
    }
done

rm -rf "$prefix"
said=$("$cmake" --install "$build" --prefix "$prefix" 2>&1) || { echo "$said" >&2; exit 1; }
work=$prefix/work
mkdir -p "$work/sub" && cd "$work" || exit 1
touch a.kxt B.KXT mandelbr.map b.png c.txt
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# Standard input's words, sorted, on one line.
words() {
    tr -s ' \n' '\n\n' | sed '/^$/d' | sort -u | paste -sd ' ' -
}

expect() { # what, expected, got
    [ "$2" = "$3" ] || fail "$1: expected '$2', got '$3'"
}

# The options a program's --help lists, sorted: "  -h, --help  this text" gives -h and --help.
help_options() {
    "$build/$1" --help | awk '/^  +-/ { sub(/,$/, "", $1); print $1; if ($2 ~ /^--/) print $2 }' |
        words
}

# shellcheck source=/dev/null
source "$framework"
XDG_DATA_DIRS=$prefix/share
BASH_COMPLETION_USER_DIR=$work/none

# What bash offers for the command line WORD... (the last word is the one being completed).
offered() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    # bash hands "--kind=ju" on as the three words "--kind", "=" and "ju".
    COMP_LINE=${COMP_LINE// = /=}
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    local function
    function=$(complete -p "$1" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
    "$function" "$1" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]}"
    printf '%s\n' "${COMPREPLY[@]}" | words
}

for program in ixoral ixoral-render ixoral-png; do
    __load_completion "$program" || fail "bash-completion finds no completion of $program"
    expect "$program -" "$(help_options "$program")" "$(offered "$program" -)"
done

# The values of the named options, against the values the parser lists when it refuses one.
parser_values() {
    "$build/ixoral-render" "$1" nonsense 2>&1 | sed -n 's/.*(one of \(.*\))$/\1/p' | tr -d , | words
}
for option in --kind --map --arith --coloring; do
    expect "ixoral-render $option" "$(parser_values $option)" "$(offered ixoral-render $option '')"
done
expect "ixoral-render --samples" \
    "$("$build/ixoral-render" --samples 0 2>&1 | sed -n 's/.*outside 1\.\.\([0-9]*\)$/\1/p' |
        xargs seq 1 | words)" \
    "$(offered ixoral-render --samples '')"

# The colourings offered after --kind are exactly those the program computes that kind with.
for kind in mandelbrot julia dragonland dragon; do
    param=()
    [[ $kind == julia || $kind == dragon ]] && param=(--param 0.3 0.1)
    accepted=()
    for coloring in method1 method2 method3 normal binary; do
        if "$build/ixoral-render" --kind $kind "${param[@]}" --arith int32 --iters 1 \
            --coloring $coloring -o "$prefix/out.kxt" 2>/dev/null; then
            accepted+=("$coloring")
        fi
    done
    expect "ixoral-render --kind $kind --coloring" "$(printf '%s\n' "${accepted[@]}" | words)" \
        "$(offered ixoral-render --kind $kind --region -1 -1 2 --coloring '')"
done

# Files and folders where a file is wanted; nothing where a number is; an option once only.
cases=(
    "ixoral |B.KXT a.kxt mandelbr.map sub"
    "ixoral a.kxt |"
    "ixoral --picture-folder -|-- --help --version -h"
    "ixoral-render -o |B.KXT a.kxt sub"
    "ixoral-render --png |b.png sub"
    "ixoral-render --from |B.KXT a.kxt mandelbr.map sub"
    "ixoral-render --region -0.8 0.3 |"
    "ixoral-render --bounds 0 0 0 0 0 0 0 0 0 0 0 0 --i|"
    "ixoral-render --bounds 0 0 0 0 0 0 0 0 0 0 0 0 0 --i|--iters"
    "ixoral-render --kind julia --iters 5 --i|"
    "ixoral-render --kind = |dragon dragonland julia mandelbrot"
    "ixoral-render --arith = i|int16 int32"
    "ixoral-render --kind = julia --coloring = |binary normal"
    "ixoral-render --kind = julia --coloring |binary normal"
    "ixoral-render --png = |b.png sub"
    "ixoral-render --iters = 5 --i|"
    "ixoral-render --region = -0.8 0.3 |"
    "ixoral-png --size = |"
    "ixoral-png |B.KXT a.kxt mandelbr.map sub"
    "ixoral-png a.kxt -o |b.png sub"
    "ixoral-png -d |sub"
    "ixoral-png --size |"
    "ixoral-png -o x.png --help -|-- --info --raw --size --version -d"
    "ixoral-png -- -o |B.KXT a.kxt mandelbr.map sub"
)
for case in "${cases[@]}"; do
    command=${case%%|*}
    read -ra line <<<"$command"
    # A command line that ends in a blank completes an empty word.
    [[ $command == *' ' ]] && line+=("")
    expect "$command" "${case#*|}" "$(offered "${line[@]}")"
done

# zsh: the #compdef line registers _ixoral for all three, and each program's part of it names
# that program's options (the "--" that ends ixoral-png's options is _arguments -S's own).
registered=$(zsh -f -c "fpath=($zsh_dir \$fpath)
    autoload -Uz compinit && compinit -u -D -d $work/zcompdump
    print \$_comps[ixoral] \$_comps[ixoral-render] \$_comps[ixoral-png]")
expect "zsh completion functions" "_ixoral _ixoral _ixoral" "$registered"
zsh_options() {
    awk -v service="$1)" '$1 == service { inside = 1; next }
        inside && /^    ;;/ { exit }
        inside' "$zsh_dir/_ixoral" |
        grep -oE "('|\"|\))-{1,2}[a-z-]*=?\[|\\\$help" |
        sed "s/^['\")]//; s/=\?\[$//; s/^\\\$help$/-h --help/" | words
}
for program in ixoral ixoral-render ixoral-png; do
    expect "zsh $program" "$(help_options "$program" | tr ' ' '\n' | grep -vx -- -- | words)" \
        "$(zsh_options "$program")"
done

exit $((failures > 0))
