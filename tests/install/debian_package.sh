#!/usr/bin/env bash
# cpack -G DEB on a build tree: the package holds the installation under
# /usr, depends on the libraries its programs link and on the audio
# libraries they open, and recommends the faces, the SoundFont and the
# speech.
#
#   debian_package.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" -B "$work" >cpack.log 2>&1) ||
  fail "cpack: $(cat "$work/cpack.log")"
deb=$(find "$work" -maxdepth 1 -name 'kobrela_*.deb')
[ -n "$deb" ] || fail "no package"

files=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for f in ./usr/bin/kobrela ./usr/bin/routecsv ./usr/bin/sndplay ./usr/bin/kobrela-get-voice \
    ./usr/share/kobrela/1.hy3 ./usr/share/kobrela/sound/reset.wav \
    ./usr/share/applications/io.github.kobrela.Kobrela.desktop \
    ./usr/share/metainfo/io.github.kobrela.Kobrela.metainfo.xml \
    ./usr/share/icons/hicolor/scalable/apps/io.github.kobrela.Kobrela.svg \
    ./usr/share/man/man1/kobrela.1.gz ./usr/share/doc/kobrela/ticket-plugins.md; do
  grep -qxF "$f" <<<"$files" || fail "the package lacks $f"
done

depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
for p in libqt6widgets6 libicu72 libzip4 libsdl2-2.0-0 libfluidsynth3 libc6; do
  grep -qE "(^|, )$p( |,|$)" <<<"$depends" || fail "Depends lacks $p: $depends"
done
for p in fonts-dseg fonts-ipafont-gothic fonts-ipafont-mincho timgm6mb-soundfont \
    open-jtalk open-jtalk-mecab-naist-jdic; do
  grep -qE "(^|, )$p( |,|$)" <<<"$recommends" || fail "Recommends lacks $p: $recommends"
done
