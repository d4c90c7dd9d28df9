#!/usr/bin/env bash
# The installed program on a clean user: a staged `cmake --install`, the desktop files passing
# their validators, and the Debian package's contents and dependencies.
#   install_check.sh BUILD_DIR
set -euo pipefail
build=$(cd "$1" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
id=org.veltrix.Scrivlet

# Runs a program folder's scrivlet as a user who never ran it, until it is idle. The shipped
# program has no test hooks: it answers --version, and the build's hooked twin, put beside it
# for the run, stands in for it to end once idle.
first_run() {
    local prefix=$1 user=$work/user-$RANDOM
    "$prefix/bin/scrivlet" --version | grep -q "^scrivlet " || fail "$prefix/bin/scrivlet --version"
    cp "$build/scrivlet-hooked" "$prefix/bin/scrivlet-hooked"
    mkdir -p "$user"/{home,config,data,state,run}
    chmod 700 "$user/run"
    env -i PATH=/usr/bin:/bin HOME="$user/home" XDG_CONFIG_HOME="$user/config" \
        XDG_DATA_HOME="$user/data" XDG_STATE_HOME="$user/state" XDG_RUNTIME_DIR="$user/run" \
        QT_QPA_PLATFORM=offscreen SCRIVLET_TESTING=1 SCRIVLET_EXIT_WHEN_IDLE=1 \
        "$prefix/bin/scrivlet-hooked" >"$user/out.txt" 2>&1 ||
        { cat "$user/out.txt"; fail "$prefix/bin/scrivlet did not exit cleanly"; }
    rm "$prefix/bin/scrivlet-hooked"
    # The per-user copy comes from this prefix's shipped files, and the welcome project opened.
    grep -q "staged-$2" "$user/data/scrivlet/Veltrix Text and HTML Scrivlet readme.txt" ||
        fail "the first run did not copy the shipped files of $prefix"
    grep -q "^RecentFile1=$user/data/scrivlet/Welcome.prj" "$user/config/scrivlet/settings.ini" ||
        fail "the first run did not open the welcome project"
}

expect_files() {
    local root=$1
    for f in bin/scrivlet lib/scrivlet/scrivlet-webpreview.so bin/rummager bin/rummager-window share/scrivlet/Welcome.rtf share/scrivlet/Templates/AutoComplete.txt \
             share/applications/$id.desktop share/applications/org.veltrix.Rummager.desktop \
             share/scrivlet/help/manual/rummager.html share/mime/packages/$id.xml \
             share/metainfo/$id.metainfo.xml share/icons/hicolor/scalable/apps/$id.svg; do
        [ -e "$root/$f" ] || fail "$f is not installed"
    done
    for s in 16 32 48 64 128 256; do
        [ -e "$root/share/icons/hicolor/${s}x${s}/apps/$id.png" ] || fail "no ${s}px icon"
    done
}

# A staged install under a prefix of its own.
DESTDIR="$work/stage" cmake --install "$build" --prefix /opt/scrivlet >/dev/null
prefix=$work/stage/opt/scrivlet
expect_files "$prefix"
echo "staged-install" >>"$prefix/share/scrivlet/Veltrix Text and HTML Scrivlet readme.txt"
first_run "$prefix" install
# Hints (several main categories) are advice; errors and warnings fail.
for entry in $id org.veltrix.Rummager; do
    report=$(desktop-file-validate "$prefix/share/applications/$entry.desktop") || fail "desktop entry: $report"
    if grep -v ': hint: ' <<<"$report" | grep -q .; then fail "desktop entry $entry: $report"; fi
done
# The search tool runs from the prefix on its own, and opens its window (still open when the
# time is up: status 124).
"$prefix/bin/rummager" --print Welcome "$prefix/share/scrivlet" >/dev/null ||
    fail "$prefix/bin/rummager --print did not find the welcome text"
status=0
HOME=$work XDG_CONFIG_HOME=$work/rummager-config QT_QPA_PLATFORM=offscreen \
    timeout 3 "$prefix/bin/rummager" "$prefix/share" >/dev/null 2>&1 || status=$?
[ "$status" -eq 124 ] || fail "$prefix/bin/rummager did not open its window (status $status)"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" >/dev/null ||
    fail "appstream metadata"

# The Debian package.
(cd "$build" && cpack -G DEB -B "$work/deb" >/dev/null)
deb=$(ls "$work"/deb/scrivlet_*.deb)
depends=$(dpkg-deb -f "$deb" Depends)
for d in libqt6widgets6 libqscintilla2-qt6-15 libqt6svg6 libpcre2-8-0 libqt6webenginewidgets6; do
    [[ "$depends" == *"$d"* ]] || fail "the package does not depend on $d: $depends"
done
dpkg-deb -x "$deb" "$work/root"
expect_files "$work/root/usr"
echo "staged-deb" >>"$work/root/usr/share/scrivlet/Veltrix Text and HTML Scrivlet readme.txt"
first_run "$work/root/usr" deb
echo "install check: 2 passed, 0 failed"
