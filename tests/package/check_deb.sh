#!/usr/bin/env bash
# Makes the Debian package from the build tree with CPack (into a temporary folder) and checks it:
# its control fields (name, version, architecture, section, the Debian packages it depends on and
# recommends), and its contents: exactly the files of installed-files.txt under /usr, owned by
# root, programs executable.
#
#   check_deb.sh BUILD_DIR EXPECTED_LIST VERSION
source "$(dirname "${BASH_SOURCE[0]}")/PackageCheck.sh"
build="$1"
expected="$2"
version="$3"
need_tool dpkg-deb dpkg
need_tool cpack cmake

tmp="$(mktemp -d)"
trap 'rm -rf "$tmp"' EXIT
# gzip keeps the check fast; the shipped package uses CPack's default compression.
if ! cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp" -D CPACK_DEBIAN_COMPRESSION_TYPE=gzip \
     >"$tmp/cpack.log" 2>&1; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack failed" >&2
  exit 1
fi
debs=("$tmp"/*.deb)
if [ "${#debs[@]}" -ne 1 ] || [ ! -f "${debs[0]}" ]; then
  cat "$tmp/cpack.log" >&2
  echo "FAIL: cpack made ${#debs[@]} packages, want one" >&2
  exit 1
fi
deb="${debs[0]}"
arch="$(dpkg --print-architecture)"
[ "$(basename "$deb")" = "rq27m_${version}_${arch}.deb" ] || fail "package file is $(basename "$deb"), want rq27m_${version}_${arch}.deb"

# Control fields.
field() { dpkg-deb -f "$deb" "$1"; }
dpkg-deb -I "$deb" >"$tmp/info" || fail "dpkg-deb -I cannot read the package"
[ "$(field Package)" = rq27m ] || fail "Package is '$(field Package)'"
[ "$(field Version)" = "$version" ] || fail "Version is '$(field Version)', want $version"
[ "$(field Architecture)" = "$arch" ] || fail "Architecture is '$(field Architecture)', want $arch"
[ "$(field Section)" = electronics ] || fail "Section is '$(field Section)'"
[ -n "$(field Maintainer)" ] || fail "no Maintainer"
field Description | head -n 1 | grep -q 'RQ_27M' || fail "the description does not name the module"
grep -q 'md5sums' "$tmp/info" || fail "no md5sums in the control archive"

# names FIELD: the package names of a relation field, one per line (versions and alternatives apart).
names() { field "$1" | tr ',|' '\n\n' | sed -e 's/(.*)//' -e 's/\[.*\]//' -e 's/[[:space:]]//g' | grep -v '^$' | sort -u; }
names Depends >"$tmp/depends"
for p in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libjpeg62-turbo libc6 libstdc++6; do
  grep -qx -- "$p" "$tmp/depends" || fail "Depends does not name $p (it is: $(field Depends))"
done
# Every dependency is a package this system knows, so the name is not misspelt.
while IFS= read -r p; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q installed || apt-cache show "$p" >/dev/null 2>&1 \
    || fail "Depends names '$p', which is no Debian package here"
done <"$tmp/depends"
names Recommends >"$tmp/recommends"
for p in fonts-wine fonts-wqy-microhei; do
  grep -qx -- "$p" "$tmp/recommends" || fail "Recommends does not name $p (it is: $(field Recommends))"
done

# Contents: tar listing "MODE OWNER/GROUP SIZE DATE TIME PATH".
dpkg-deb -c "$deb" >"$tmp/contents" || fail "dpkg-deb -c cannot list the package"
awk '$1 !~ /^d/ { print $6 }' "$tmp/contents" | sed 's|^\./||' | sort >"$tmp/actual"
expected_files "$expected" | sed 's|^|usr/|' >"$tmp/expected"
diff -u "$tmp/expected" "$tmp/actual" >"$tmp/diff" || { cat "$tmp/diff" >&2; fail "package contents differ from $expected"; }
awk '$2 != "root/root" { print $6 }' "$tmp/contents" >"$tmp/owners"
[ ! -s "$tmp/owners" ] || fail "not owned by root: $(tr '\n' ' ' <"$tmp/owners")"
awk '$1 !~ /^d/ && $6 ~ /^\.\/usr\/bin\// && $1 != "-rwxr-xr-x" { print $6 }' "$tmp/contents" >"$tmp/modes"
[ ! -s "$tmp/modes" ] || fail "programs without mode 755: $(tr '\n' ' ' <"$tmp/modes")"
finish
