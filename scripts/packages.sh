# Debian packages the build, the program and the tests need; sourced by ./run and ./test.
KOBRELA_PACKAGES=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev libgl-dev qt6-translations-l10n
  libicu-dev
  libsdl2-dev libfluidsynth-dev timgm6mb-soundfont
  libmecab-dev mecab-ipadic-utf8 libespeak-ng-dev
  fonts-dseg fonts-ipafont-gothic fonts-ipafont-mincho
  libzint-dev
  libzip-dev
  libgtest-dev
)

# What scripts/fuzz needs on top: clang with libFuzzer and the sanitizer runtimes.
KOBRELA_FUZZ_PACKAGES=(clang libclang-rt-14-dev)

# Installs whichever of the packages are missing, with sudo when not root:
# those named, or KOBRELA_PACKAGES when none are.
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
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then
    sudo=(sudo)
  fi
  "${sudo[@]}" apt-get update -qq
  "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
