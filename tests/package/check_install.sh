#!/usr/bin/env bash
# Installs the build tree into a temporary DESTDIR and checks what arrives: exactly the files of
# installed-files.txt, programs executable and data not, a manual page for every program that
# renders without warnings, the icons as RGBA PNGs of their directory's size, a desktop entry that
# desktop-file-validate accepts and whose program and icon are installed, and programs that start.
#
#   check_install.sh BUILD_DIR EXPECTED_LIST
source "$(dirname "${BASH_SOURCE[0]}")/PackageCheck.sh"
build="$1"
expected="$2"
need_tool desktop-file-validate desktop-file-utils
need_tool groff groff-base

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
dest="$tmp/dest"
prefix=/opt/rq27m-test
if ! DESTDIR="$dest" cmake --install "$build" --prefix "$prefix" >"$tmp/install.log" 2>&1; then
  cat "$tmp/install.log" >&2
  echo "FAIL: cmake --install failed" >&2
  exit 1
fi
root="$dest$prefix"

# Nothing outside the prefix, and exactly the expected files inside it.
(cd "$dest" && find . ! -type d | sed 's|^\./||' | sort) >"$tmp/actual"
expected_files "$expected" | sed "s|^|${prefix#/}/|" >"$tmp/expected"
diff -u "$tmp/expected" "$tmp/actual" >"$tmp/diff" || { cat "$tmp/diff" >&2; fail "installed files differ from $expected"; }

for f in "$root"/bin/*; do
  [ -f "$f" ] && [ -x "$f" ] || fail "${f#"$root"/} is not an executable file"
  name="$(basename "$f")"
  [ -f "$root/share/man/man1/$name.1.gz" ] || fail "$name has no manual page"
done
while IFS= read -r f; do
  if [ -x "$f" ]; then fail "${f#"$root"/} is executable"; fi
done < <(find "$root/share" -type f)

for page in "$root"/share/man/man1/*.1.gz; do
  [ -e "$page" ] || continue
  warnings="$(gzip -dc "$page" | groff -man -Tutf8 -ww -z 2>&1)" || fail "$(basename "$page") does not render"
  [ -z "$warnings" ] || fail "$(basename "$page"): $warnings"
done

for dir in "$root"/share/icons/hicolor/*x*; do
  size="$(basename "$dir")"
  header="$(png_size "$dir/apps/rq27m.png")"
  [ "$header" = "${size%x*} ${size#*x} 6" ] || fail "icon $size: PNG header says '${header:-not a PNG}', want ${size%x*} x ${size#*x} RGBA"
done

entry="$root/share/applications/rq27m.desktop"
if [ -f "$entry" ]; then
  report="$(desktop-file-validate "$entry" 2>&1)" || fail "desktop-file-validate refuses the entry"
  [ -z "$report" ] || fail "desktop-file-validate: $report"
  exec_name="$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$entry")"
  icon_name="$(sed -n 's/^Icon=//p' "$entry")"
  [ -x "$root/bin/$exec_name" ] || fail "the entry runs '$exec_name', which is not installed"
  compgen -G "$root/share/icons/hicolor/*/apps/$icon_name.png" >/dev/null || fail "the entry's icon '$icon_name' is not installed"
  grep -qx 'Name=RQ_27M Configurator' "$entry" || fail "the entry's Name is not 'RQ_27M Configurator'"
  grep -qx 'Terminal=false' "$entry" || fail "the entry does not say Terminal=false"
fi

# The command-line programs start from where they are installed, and their manual pages cover
# every option their --help lists (read from the page's source, where no line break splits one).
for program in kvtool rq27m-sim rq27m-cli; do
  [ -x "$root/bin/$program" ] || continue
  if ! "$root/bin/$program" --help >"$tmp/help" 2>&1; then
    fail "$program --help failed: $(head -c 300 "$tmp/help")"
    continue
  fi
  page="$root/share/man/man1/$program.1.gz"
  [ -f "$page" ] || continue
  gzip -dc "$page" | sed -e 's/\\-/-/g' -e 's/\\%//g' -e 's/\\f[BIRP]//g' -e 's/\\c$//' >"$tmp/page"
  while IFS= read -r option; do
    grep -qF -- "$option" "$tmp/page" || fail "$program --help lists $option, its manual page does not"
  done < <(grep -oE -- '--[a-z0-9][a-z0-9-]*' "$tmp/help" | sort -u)
done
finish
