#!/usr/bin/env bash
# Installs every Debian package the build, the tests, the benchmarks and the demo need.
# Idempotent: when everything is present it prints one line and changes nothing.
set -euo pipefail

packages=(
  # compilers and build tools
  build-essential cmake ninja-build pkg-config bison clang libclang-rt-14-dev clang-format
  # picture, archive and sound libraries
  zlib1g-dev libpng-dev libjpeg-dev libtiff-dev libogg-dev libvorbis-dev
  # the platform layer
  libsdl2-dev libimgui-dev libfreetype-dev libfontconfig-dev libmpg123-dev libspeexdsp-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-dejavu-core
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev libpixman-1-dev lua5.4 liblua5.4-dev
  # outside tools the tests compare against
  imagemagick sox lame vorbis-tools mpg123 libtiff-tools libjpeg-turbo-progs
  libxml2-utils espeak-ng xvfb python3 python3-pil gettext
  # the real-window checks under Xvfb: keys, window geometry and a window manager
  xdotool x11-utils evilwm
  # the desktop's wallpaper setting (gsettings and its schemas)
  libglib2.0-bin gsettings-desktop-schemas
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done

if [[ ${#missing[@]} -eq 0 ]]; then
  echo "setup: all ${#packages[@]} packages present"
  exit 0
fi

sudo=()
[[ $(id -u) -eq 0 ]] || sudo=(sudo)
echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -qq
"${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
echo "setup: done"
