#!/bin/sh
# Each program's manual page against its usage (--help): every option of the
# usage is in the page's synopsis and among its options, and the page names
# no option the program lacks. groff reads the pages without a warning.
#   man_pages_test.sh GAME_DIR MAN_DIR
# Exits 77 (skipped) without groff (man-db brings it).
set -eu
game=$1
man=$2
fail() { echo "manual pages: $*" >&2; exit 1; }
command -v groff >/dev/null || { echo "manual pages: skipped: no groff here"; exit 77; }

options() { grep -o -- '--[a-z]*' | sort -u; }
# The lines of one section of a page as man shows it.
section() { awk -v name="$1" '/^[A-Z]/ { on = $0 == name } on'; }

for entry in VELDOPEN:VELDOPEN VELDRAKE:VELDOPEN VELDFINI:VELDOPEN veld-run:veld-run; do
  program=${entry%%:*}
  page=$man/${entry#*:}.6
  warnings=$(groff -man -ww -z "$page" 2>&1)
  [ -z "$warnings" ] || fail "groff warns of $page: $warnings"
  text=$(groff -man -Tascii -P-cbou -rLL=200n "$page")
  usage=$("$game/$program" --help) || fail "$program --help failed"
  synopsis=$(printf '%s\n' "$text" | section SYNOPSIS)
  listed=$(printf '%s\n' "$text" | section OPTIONS | grep -o -- '^ *--[a-z]*' | options)
  for option in $(printf '%s\n' "$usage" | options); do
    printf '%s\n' "$synopsis" | grep -q -- "$option\b" || fail "$option is not in the synopsis of $page"
    printf '%s\n' "$listed" | grep -qx -- "$option" || fail "$option is not among the options of $page"
  done
  for option in $(printf '%s\n' "$text" | options); do
    printf '%s\n' "$usage" | grep -q -- "$option\b" || fail "$page names $option, which $program lacks"
  done
done
echo "manual pages: ok"
