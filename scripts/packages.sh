# Debian packages the build, the program, the tests and the benchmarks need;
# sourced by ./run, ./test and scripts/bench.
KOBRELA_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n libxcb1-dev
  libicu-dev libfontconfig-dev
  libsdl2-dev libfluidsynth-dev timgm6mb-soundfont
  open-jtalk open-jtalk-mecab-naist-jdic
  flite pocketsphinx pocketsphinx-en-us
  fonts-dseg fonts-ipafont-gothic fonts-ipafont-mincho fonts-noto-cjk
  libzint-dev
  libzip-dev
  libavformat-dev libavcodec-dev libswscale-dev libswresample-dev libavutil-dev ffmpeg
  libgtest-dev libzbar-dev
  xvfb xauth
  desktop-file-utils appstream dpkg-dev file openbox xdotool x11-utils lintian reuse
  fonts-morisawa-bizud-gothic
)

# What scripts/fuzz needs on top: clang with libFuzzer and the sanitizer runtimes.
KOBRELA_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Installs whichever of the packages are missing, with sudo when not root:
# those named, or KOBRELA_PACKAGES and then the voice when none are.
kobrela_ensure_packages() {
  local wanted=("$@")
  [ ${#wanted[@]} -eq 0 ] && wanted=("${KOBRELA_PACKAGES[@]}")
  local missing=()
  local p
  for p in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$p")
    fi
  done
  # npm only fetches the voice; a Node.js that brings its own npm will do.
  if [ $# -eq 0 ] && ! command -v npm >/dev/null 2>&1; then
    missing+=(npm)
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=()
    if [ "$(id -u)" -ne 0 ]; then
      sudo=(sudo)
    fi
    "${sudo[@]}" apt-get update -qq
    "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
  if [ $# -eq 0 ]; then
    kobrela_ensure_voice || true
  fi
}

# Fetches the voice into the user's cache when it lacks it. A failed fetch
# only warns: the program then has no voice and the tests that need one skip.
kobrela_ensure_voice() {
  "$(dirname "${BASH_SOURCE[0]}")/kobrela-get-voice" ||
    echo "warning: no voice for the announcements" >&2
}
