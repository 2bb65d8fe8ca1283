#!/usr/bin/env bash
# The package's postinst on a stand-in of /usr/bin/quildor-dcp (DPKG_ROOT),
# in a mount namespace whose /etc is a copy: it must create the group
# "quildor", leave the program to root and that group only (0750), and give
# it CAP_NET_RAW. Skips (77) without root, unshare, setcap or addgroup.
#   test_dcp_postinst.sh POSTINST
set -euo pipefail
POSTINST=$1

if [ "$(id -u)" -ne 0 ]; then echo "SKIP: needs root"; exit 77; fi
for tool in unshare setcap getcap addgroup getent; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done

had_group=$(getent group quildor || true)
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
mkdir -p "$TMP/root/usr/bin" "$TMP/etc"
cp /bin/true "$TMP/root/usr/bin/quildor-dcp"
chmod 0755 "$TMP/root/usr/bin/quildor-dcp"
cp -a /etc/. "$TMP/etc/"

unshare --mount --propagation private bash -euo pipefail -c '
    mount --bind "$1/etc" /etc
    getent group quildor >/dev/null && { echo "FAIL: the copy of /etc already has the group"; exit 1; }
    DPKG_ROOT="$1/root" sh "$2" configure
    DPKG_ROOT="$1/root" sh "$2" configure   # an upgrade runs it again
    gid=$(getent group quildor | cut -d: -f3) || { echo "FAIL: no group quildor"; exit 1; }
    f="$1/root/usr/bin/quildor-dcp"
    [ "$(stat -c %a:%u:%g "$f")" = "750:0:$gid" ] || { echo "FAIL: mode/owner $(stat -c %a:%u:%g "$f")"; exit 1; }
    getcap "$f" | grep -q "cap_net_raw[=+]ep" || { echo "FAIL: no CAP_NET_RAW: $(getcap "$f")"; exit 1; }
    echo "postinst: group quildor ($gid), $(stat -c %A "$f") root:quildor, $(getcap "$f")"
' bash "$TMP" "$POSTINST"

# The machine's own /etc was not touched.
[ "$(getent group quildor || true)" = "$had_group" ] || { echo "FAIL: the machine's groups changed"; exit 1; }
echo PASS
