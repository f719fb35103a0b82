# Helpers shared by the install and package checks (sourced).
set -euo pipefail
export LC_ALL=C

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}
failures=0

finish() {
  if [ "$failures" -ne 0 ]; then
    echo "$failures check(s) failed" >&2
    exit 1
  fi
  echo "all checks passed"
}

need_tool() {
  if ! command -v "$1" >/dev/null 2>&1; then
    echo "SKIP: $1 is not installed (package $2; scripts/common.sh installs it)"
    exit 77
  fi
}

# expected_files LIST: the expected paths below the prefix, sorted, without comments.
expected_files() {
  grep -v -e '^#' -e '^[[:space:]]*$' "$1" | sort
}

# png_size FILE: "WIDTH HEIGHT COLOURTYPE" from the PNG header, or nothing when FILE is no PNG.
png_size() {
  local sig
  sig="$(od -An -tx1 -N8 "$1" | tr -d ' \n')"
  [ "$sig" = "89504e470d0a1a0a" ] || return 0
  od -An -tu1 -j16 -N10 "$1" | awk '{ print $1*16777216 + $2*65536 + $3*256 + $4, $5*16777216 + $6*65536 + $7*256 + $8, $10 }'
}
