# Sourced by scripts/run and scripts/test: installs the Debian packages the build needs.
SCRIVLET_PACKAGES="g++ cmake ninja-build pkg-config qt6-base-dev qt6-base-dev-tools qt6-svg-dev
 dpkg-dev libqscintilla2-qt6-dev libgl1-mesa-dev fonts-liberation2 xauth xvfb
 qt6-tools-dev qt6-tools-dev-tools libqt6help6 qt6-documentation-tools libqt6sql6-sqlite
 libreoffice-writer-nogui poppler-utils desktop-file-utils appstream xdotool clang-format
 libhunspell-dev hunspell-en-us hunspell-de-de libpcre2-dev ripgrep qt6-webengine-dev"

scrivlet_install_deps() {
    local missing=""
    for p in $SCRIVLET_PACKAGES; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
    done
    [ -z "$missing" ] && return 0
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    echo "Installing:$missing"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
}

# scrivlet_build SOURCE BUILD [CMAKE OPTION...]
scrivlet_build() {
    local root="$1" build="$2"
    shift 2
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
    cmake --build "$build" -j "$(nproc)"
}
