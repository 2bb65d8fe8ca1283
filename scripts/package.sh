#!/usr/bin/env bash
# Builds the Debian package (build-package/quildor_<version>_<arch>.deb) with
# CPack from a Release build without tests, and checks it with lintian.
# Install it with:  apt install ./build-package/quildor_*.deb
# Non-zero exit when the build fails or lintian reports an error.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

# What packaging needs beyond the build: dpkg-shlibdeps (dpkg-dev) computes
# the library dependencies, file lets CPack find the binaries to strip,
# lintian checks the result.
missing=()
for p in dpkg-dev file lintian; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

BUILD=build-package
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILDOR_TESTS=OFF -DQUILDOR_BENCH=OFF
cmake --build "$BUILD"
rm -f "$BUILD"/quildor_*.deb
(cd "$BUILD" && cpack -G DEB)

deb=$(ls "$BUILD"/quildor_*.deb)
echo "Package: $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
# Errors fail the script; warnings and notes are shown.
lintian --fail-on error --info "$deb"
