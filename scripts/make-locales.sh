#!/usr/bin/env bash
# Makes the glibc locales that Wine takes its ANSI code page from (ja_JP gives 932, zh_CN
# 936), in a folder of our own: no change to the machine's locales. Usage: DIR NAME...
set -eu
dir=$1
shift
mkdir -p "$dir"
for name in "$@"; do
  [ -f "$dir/$name.UTF-8/LC_CTYPE" ] && continue
  tmp=$(mktemp -d "$dir/.make.XXXXXX")
  # localedef warns about some sources and returns 1 even when the locale is made.
  localedef -i "$name" -f UTF-8 "$tmp/locale" >"$tmp/log" 2>&1 || true
  if [ ! -f "$tmp/locale/LC_CTYPE" ]; then
    echo "make-locales: localedef could not make $name.UTF-8:" >&2
    cat "$tmp/log" >&2
    rm -rf "$tmp"
    exit 1
  fi
  rm -rf "${dir:?}/$name.UTF-8"
  mv "$tmp/locale" "$dir/$name.UTF-8"
  rm -rf "$tmp"
done
