#!/usr/bin/env bash
# Installs the build into a temporary prefix and starts the installed program
# as the menu entry does: from another folder, with a fresh home, on a
# display with a window manager. The settings go to the configuration folder,
# though bin/ could be written; the next start reads them back. Another user
# whose settings an earlier version left beside the program gets them carried
# over once.
#
#   installed_program.sh BUILD_DIR
set -euo pipefail
build=$1
here=$(cd "$(dirname "$0")" && pwd)
id=io.github.kobrela.Kobrela
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
chmod 755 "$work"
prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >/dev/null
# Kept at once: cpack writes over the build tree's manifest.
cp "$build/install_manifest.txt" "$work/manifest"

fail() { echo "FAIL: $*" >&2; exit 1; }
for f in bin/kobrela bin/routecsv bin/sndplay bin/ticketplug bin/kobrela-get-voice \
    share/kobrela/1.hy3 share/kobrela/1tp.csv share/kobrela/sound/route_set.wav \
    share/kobrela/plugins/dated.4SP share/kobrela/panels/on1.png \
    share/doc/kobrela/ticket-plugins.md \
    share/man/man1/kobrela.1.gz share/man/man1/routecsv.1.gz share/man/man1/sndplay.1.gz \
    share/man/man1/kobrela-get-voice.1.gz \
    share/applications/$id.desktop share/metainfo/$id.metainfo.xml \
    share/icons/hicolor/scalable/apps/$id.svg share/icons/hicolor/48x48/apps/$id.png \
    share/icons/hicolor/256x256/apps/$id.png libexec/kobrela/kobrela-video.so; do
  [ -e "$prefix/$f" ] || fail "the installation lacks $f"
done
for f in bin/samplesettings bin/panelpicture; do
  [ ! -e "$prefix/$f" ] || fail "$f, which only makes the samples, was installed"
done
[ -z "$(find "$prefix/share/kobrela" -name '*.py' -o -name '.git*')" ] ||
  fail "the samples folder holds scripts or git files"
"$here/validate.sh" "$prefix/share/applications/$id.desktop" \
  "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null

# The installed program finds its encoders' module and records the sample
# ride; it loads FFmpeg only then.
ldd "$prefix/bin/kobrela" | grep -q libavcodec && fail "the program itself loads FFmpeg"
(cd "$work" && env HOME="$work/recorder" QT_QPA_PLATFORM=offscreen SDL_AUDIODRIVER=dummy \
  "$prefix/bin/kobrela" --ride 1 --speed 60 --record "$work/ride.mkv" >"$work/record.log" 2>&1) ||
  fail "the installed program could not record: $(cat "$work/record.log")"
[ -s "$work/ride.mkv" ] || fail "the recording is empty"
rm -rf "$work/recorder" "$work/ride.mkv"

home=$work/home
mkdir -p "$home/elsewhere" "$work/other/elsewhere"
# The user may write bin/, as root may: the settings still go to the user's
# configuration folder.
chmod 777 "$prefix/bin"
as_user=()
if [ "$(id -u)" -eq 0 ]; then
  chown -R nobody:nogroup "$home" "$work/other"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
command=$(sed -n 's/^Exec=//p' "$prefix/share/applications/$id.desktop")
"${as_user[@]}" env -u XDG_CONFIG_HOME -u XDG_CACHE_HOME -u XDG_DATA_HOME -u XDG_RUNTIME_DIR \
  -u DISPLAY -u WAYLAND_DISPLAY HOME="$home" PATH="$prefix/bin:$PATH" \
  LANG=C.UTF-8 QT_QPA_PLATFORM=xcb SDL_AUDIODRIVER=dummy \
  xvfb-run -a -s "-screen 0 1280x800x24" "$here/installed_session.sh" "$command" "$prefix" \
  "$work/other"

# The manifest removes the installation: nothing is left but the settings
# the session put beside the program as an earlier version would have.
xargs -d '\n' rm -f <"$work/manifest"
rm "$prefix/bin/kobrela.in4"
left=$(find "$prefix" ! -type d)
[ -z "$left" ] || fail "files left after removing the manifest's: $left"
