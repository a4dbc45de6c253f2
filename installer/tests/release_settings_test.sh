#!/usr/bin/env bash
# The installer's release settings as a configure meets them: an online build
# without a repository, or with a malformed one, stops with the setting named;
# the embedded-release build needs none.
set -uo pipefail
settings=$1
fail=0
check() {  # expected status (0 or 1), expected text or "", then -D arguments
  local want=$1 text=$2
  shift 2
  out=$(cmake "$@" -P "$settings" 2>&1)
  status=$?
  if { [ "$want" = 0 ] && [ $status -ne 0 ]; } || { [ "$want" = 1 ] && [ $status -eq 0 ]; }; then
    echo "FAIL: $* gave status $status"; echo "$out"; fail=1
  elif [ -n "$text" ] && ! grep -qF -- "$text" <<<"$out"; then
    echo "FAIL: $* did not say: $text"; echo "$out"; fail=1
  fi
}
check 1 "set KR_RELEASE_REPO" -DKR_INSTALLER_ONLINE=ON
check 1 "set KR_RELEASE_REPO" -DKR_INSTALLER_ONLINE=ON -DKR_RELEASE_REPO=
check 1 "KR_RELEASE_REPO must be owner/name" -DKR_INSTALLER_ONLINE=ON "-DKR_RELEASE_REPO=just-a-name"
check 1 "KR_RELEASE_REPO must be owner/name" "-DKR_RELEASE_REPO=a/b/c"
check 0 "" -DKR_INSTALLER_ONLINE=ON -DKR_RELEASE_REPO=kestrune-team/kestrune
check 0 ""
check 0 "" -DKR_INSTALLER_ONLINE=OFF
[ $fail = 0 ] && echo ok
exit $fail
