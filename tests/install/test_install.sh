#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed
# configurator offscreen with a read-only program folder and HOME pointed at a
# temporary folder: it must make its workspace in the user's data folder,
# copy the shipped language files there and write its settings there when it
# is asked to end (SIGTERM closes the main window as the close button does).
#   test_install.sh BUILD_DIR FIXTURES_DIR
set -euo pipefail
BUILD=$1
FIXTURES=$2

TMP=$(mktemp -d)
PID=""
cleanup() {
    if [ -n "$PID" ]; then kill -KILL "$PID" 2>/dev/null || true; fi
    chmod -R u+w "$TMP" 2>/dev/null || true
    rm -rf "$TMP"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

PREFIX=$TMP/usr
cmake --install "$BUILD" --prefix "$PREFIX" >/dev/null

# The installed tree.
for f in bin/Quildor bin/quildor-compile bin/quildor-gsdml bin/quildor-project \
    share/quildor/LANGUAGE/Italiano.lng share/quildor/LANGUAGE/Deutsch.lng \
    share/quildor/LANGUAGE/DefaultFlag.bmp \
    share/applications/example.tolvin.Quildor.desktop \
    share/metainfo/example.tolvin.Quildor.metainfo.xml \
    share/icons/hicolor/scalable/apps/example.tolvin.Quildor.svg \
    share/doc/quildor/copyright share/man/man1/Quildor.1.gz share/man/man1/quildor-compile.1.gz \
    share/man/man1/quildor-project.1.gz; do
    [ -e "$PREFIX/$f" ] || fail "not installed: $f"
done
for size in 16 22 24 32 48 64 128 256; do
    [ -e "$PREFIX/share/icons/hicolor/${size}x${size}/apps/example.tolvin.Quildor.png" ] ||
        fail "icon ${size}x${size} not installed"
done
# quildor-dcp and its manual page (its capability comes from the package's postinst).
for f in bin/quildor-dcp share/man/man1/quildor-dcp.1.gz; do
    [ -e "$PREFIX/$f" ] || fail "not installed: $f"
done
grep -q '^Categories=Development;Engineering;$' "$PREFIX/share/applications/example.tolvin.Quildor.desktop" ||
    fail "menu entry without its categories"

# The installed compiler works on a project of its own.
cp -r "$FIXTURES/image/golden" "$TMP/project"
rm -f "$TMP/project/bin/"*.bin
"$PREFIX/bin/quildor-compile" "$TMP/project" >/dev/null || fail "installed quildor-compile failed"
cmp -s "$TMP/project/bin/bank1.bin" "$FIXTURES/image/golden/bin/bank1.bin" || fail "bank1.bin differs"

# Start the installed configurator with a read-only program folder.
chmod -R a-w "$PREFIX/bin"
before=$(ls -A "$PREFIX/bin")
HOME_DIR=$TMP/home
mkdir -p "$HOME_DIR"
DATA=$HOME_DIR/.local/share/Quildor
env -u XDG_DATA_HOME -u XDG_CONFIG_HOME HOME="$HOME_DIR" QT_QPA_PLATFORM=offscreen \
    "$PREFIX/bin/Quildor" >"$TMP/out.txt" 2>&1 &
PID=$!

# The workspace appears while the main window is created.
for _ in $(seq 1 300); do
    [ -d "$DATA/PROFINET_Catalog" ] && break
    kill -0 "$PID" 2>/dev/null || { cat "$TMP/out.txt" >&2; fail "the program ended by itself"; }
    sleep 0.1
done
[ -d "$DATA/PROFINET_Catalog" ] || fail "no workspace in $DATA"
sleep 1 # let the event loop start

kill -TERM "$PID"
for _ in $(seq 1 300); do
    kill -0 "$PID" 2>/dev/null || break
    sleep 0.1
done
if kill -0 "$PID" 2>/dev/null; then fail "the program did not end on SIGTERM"; fi
status=0
wait "$PID" || status=$?
PID=""
[ "$status" -eq 0 ] || { cat "$TMP/out.txt" >&2; fail "exit status $status"; }

for d in MASTER PROJECTS LANGUAGE PROFINET_Catalog; do
    [ -d "$DATA/$d" ] || fail "workspace folder $d missing"
done
[ -f "$DATA/LANGUAGE/Italiano.lng" ] || fail "language files not copied"
cmp -s "$DATA/LANGUAGE/Italiano.lng" "$PREFIX/share/quildor/LANGUAGE/Italiano.lng" || fail "Italiano.lng differs"
[ -f "$DATA/Quildor.xml" ] || fail "settings not written to $DATA"
grep -q '<language>English</language>' "$DATA/Quildor.xml" || fail "settings unreadable"
[ "$(ls -A "$PREFIX/bin")" = "$before" ] || fail "the program wrote beside itself"
echo "installed program: workspace in $DATA"
