#!/usr/bin/env bash
# Installs every Debian package Mirelta needs to build, run and test.
# Quiet and quick when everything is already there.
set -euo pipefail

packages=(
    # build
    g++ cmake ninja-build pkg-config
    # libraries
    libmpg123-dev libsdl2-dev
    # tag frames (chapters, ReplayGain; compressed frames through zlib) and cue sheets
    libtag1-dev zlib1g-dev libcue-dev
    # loudness measurement (EBU R 128)
    libebur128-dev
    # the editor: Qt 6 Widgets, its tools and translations, X11 for the lock-key indicators
    qt6-base-dev qt6-qpa-plugins qt6-tools-dev qt6-l10n-tools qt6-tools-dev-tools qt6-translations-l10n
    libgl-dev libx11-dev
    fonts-dejavu-core
    # the editor's end-to-end test on a virtual display
    xvfb xauth xdotool imagemagick x11-utils xclip python3
    # tests, benchmarks, fuzzing
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    # reference tools: decoders and validators the tests and benchmarks compare with
    mp3val mpg123 ffmpeg hyperfine lame sox twolame mp3splt mp3gain
    # cue sheet reader for the marker export tests
    cuetools
    # benchmarks: peak memory through /usr/bin/time
    time
    # installing and packaging (scripts/package.sh) and their checks: manual pages
    # from text, validators of desktop entry and AppStream data, an SVG renderer,
    # the Debian package tools and lintian
    scdoc man-db groff-base desktop-file-utils appstream librsvg2-bin python3
    dpkg-dev binutils lintian
)

missing=()
for p in "${packages[@]}"; do
    status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
    [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "setup: installing ${missing[*]}" >&2
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
