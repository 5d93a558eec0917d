#!/usr/bin/env bash
# cpack -G DEB on a build tree: the package holds the installation under
# /usr, depends on the libraries its programs link and on the audio
# libraries they open, and recommends the faces, the SoundFont and the
# speech. It is the same at every packing and lintian finds no fault in it
# (notes aside).
#
#   debian_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

pack() {
  mkdir -p "$work/$1"
  (cd "$work/$1" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work/$1" >cpack.log 2>&1) ||
    fail "cpack: $(cat "$work/$1/cpack.log")"
  find "$work/$1" -maxdepth 1 -name 'kobrela_*.deb'
}
deb=$(pack one)
[ -n "$deb" ] || fail "no package"
# Packed again from the same build, it is the same to the byte.
cmp -s "$deb" "$(pack two)" || fail "two packings of the same build differ"

files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/kobrela ./usr/bin/routecsv ./usr/bin/sndplay ./usr/bin/kobrela-get-voice \
    ./usr/share/kobrela/1.hy3 ./usr/share/kobrela/sound/reset.wav \
    ./usr/share/applications/io.github.kobrela.Kobrela.desktop \
    ./usr/share/metainfo/io.github.kobrela.Kobrela.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/io.github.kobrela.Kobrela.svg \
    ./usr/share/man/man1/kobrela.1.gz ./usr/share/doc/kobrela/ticket-plugins.md \
    ./usr/share/doc/kobrela/copyright ./usr/share/doc/kobrela/changelog.gz \
    ./usr/libexec/kobrela/kobrela-video.so; do
  grep -qxF "$f" <<<"$files" || fail "the package lacks $f"
done

depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
for p in libqt6widgets6 libicu72 libzip4 libsdl2-2.0-0 libfluidsynth3 libc6 libavcodec59; do
  grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done
for p in fonts-dseg fonts-ipafont-gothic fonts-ipafont-mincho timgm6mb-soundfont \
    open-jtalk open-jtalk-mecab-naist-jdic; do
  grep -qE "(^|, )$p( |,|$)" <<<"$recommends" || fail "Recommends lacks $p: $recommends"
done

lintian -EvIL +pedantic --fail-on error,warning "$deb" >"$work/lintian.log" 2>&1 ||
  fail "lintian: $(grep -v '^N:' "$work/lintian.log")"
