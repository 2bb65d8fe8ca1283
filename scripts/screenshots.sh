#!/usr/bin/env bash
# Draws the README's pictures of the configurator's windows into
# docs/screenshots/, from the program as it is built now, on a sample
# workspace of our own: the fictional GSDML device of the test fixtures in the
# catalog and a project "Line_1" with a three-device network.
#
# The windows are drawn offscreen (QT_QPA_PLATFORM=offscreen) with
# QWidget::grab() by tests/gui/screenshots/quildor_screenshots.cpp, which
# creates them as the program does and shows each one; the pictures show the
# windows' contents without a window manager's frame.
set -euo pipefail
cd "$(dirname "$0")/.."

./scripts/setup.sh

BUILD=build-shots
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILDOR_TESTS=ON -DQUILDOR_BENCH=OFF
cmake --build "$BUILD" --target quildor_screenshots

# A fixed path, as the About box shows it: the pictures change only when the
# windows do.
WS=/tmp/quildor-sample-workspace
rm -rf "$WS"
trap 'rm -rf "$WS"' EXIT
GOLDEN=tests/fixtures/image/golden
mkdir -p "$WS/MASTER" "$WS/PROJECTS" "$WS/LANGUAGE" "$WS/PROFINET_Catalog"
cp resources/LANGUAGE/*.lng resources/LANGUAGE/*.bmp "$WS/LANGUAGE/"
cp "$GOLDEN"/GSDML/GSDML-*.xml "$WS/PROFINET_Catalog/"
mkdir -p "$WS/PROJECTS/Line_1"
cp -r "$GOLDEN/ParGen.xml" "$GOLDEN/PROFINET_Master_Network.xml" "$GOLDEN/GSDML" "$WS/PROJECTS/Line_1/"
mkdir -p "$WS/PROJECTS/Line_1/bin" "$WS/PROJECTS/Packing_Hall"
printf '%s' '<Conf_Settings><lastproj><projectname>Line_1</projectname></lastproj><lastipadd><ipaddress>192.168.0.10</ipaddress></lastipadd><lastlang><language>English</language></lastlang><lastinternet><enable_internet>0</enable_internet><enable_update>0</enable_update><enable_jump_field_tables>0</enable_jump_field_tables><Double_Click_Auto_Size>0</Double_Click_Auto_Size></lastinternet></Conf_Settings>' \
    >"$WS/Quildor.xml"

OUT=docs/screenshots
mkdir -p "$OUT"
rm -f "$OUT"/*.png
QT_QPA_PLATFORM=offscreen "$BUILD/bin/quildor_screenshots" "$WS" "$OUT"
