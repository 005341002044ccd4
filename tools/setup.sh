# shellcheck shell=bash
# The set-up shared by ./play and ./test, sourced by both: the Debian packages
# the build needs, installing the missing ones, configuring and building.
#
# Environment:
#   ARDENMARK_BUILD_DIR   build folder, relative to the repository or absolute
#                         (default: build)
#   ARDENMARK_CMAKE_ARGS  extra cmake arguments, separated by spaces, e.g.
#                         "-DARDENMARK_SANITIZE=ON"; a folder configured with
#                         other arguments is configured afresh

ARDENMARK_PACKAGES=(
    ninja-build pkg-config
    libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
    libcurl4-openssl-dev libsqlite3-dev rapidjson-dev liblitehtml-dev libpugixml-dev
    libcpp-httplib-dev libssl-dev libboost-dev libutf8proc-dev libpq-dev postgresql
    clang libclang-rt-14-dev
    libgtest-dev libgmock-dev libbenchmark-dev
    desktop-file-utils fonts-liberation2 fonts-linuxlibertine
    libfontconfig-dev fonts-noto-core fonts-noto-cjk fonts-noto-color-emoji
    sox libsox-fmt-mp3 lame openssl ca-certificates
    sqlite3 curl jq
    libcairo2-dev libpng-dev
    libnotify-dev libglib2.0-dev dbus-daemon dbus
)

ARDENMARK_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
ARDENMARK_BUILD=${ARDENMARK_BUILD_DIR:-build}
[[ $ARDENMARK_BUILD = /* ]] || ARDENMARK_BUILD=$ARDENMARK_ROOT/$ARDENMARK_BUILD
ARDENMARK_JOBS=$(nproc 2>/dev/null || echo 2)

# Fills ARDENMARK_MISSING with the packages of the list that are not
# installed. One dpkg-query call answers for all of them; it fails when some
# name is unknown to dpkg, and such a package prints no line, so it counts as
# missing.
ardenmark_find_missing() {
    local installed
    installed=$(dpkg-query -W -f='${Package} ${db:Status-Status}\n' "${ARDENMARK_PACKAGES[@]}" 2>/dev/null || true)
    ARDENMARK_MISSING=()
    local package
    for package in "${ARDENMARK_PACKAGES[@]}"; do
        grep -qxF "$package installed" <<<"$installed" || ARDENMARK_MISSING+=("$package")
    done
}

# Installs what is missing as root; anyone else is told the command to run.
ardenmark_install_packages() {
    ardenmark_find_missing
    local missing=("${ARDENMARK_MISSING[@]}")
    ((${#missing[@]} == 0)) && return 0
    local install=(apt-get install -y --no-install-recommends "${missing[@]}")
    if ((EUID != 0)); then
        echo "$(basename "$0"): these Debian packages are missing: ${missing[*]}" >&2
        echo "Install them as root (for example with sudo), then run $(basename "$0") again:" >&2
        echo "  ${install[*]}" >&2
        return 1
    fi
    echo "$(basename "$0"): installing ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    apt-get update && "${install[@]}"
}

# Configures the build folder when it has never been configured, or was
# configured with other ARDENMARK_CMAKE_ARGS. Otherwise Ninja re-runs cmake by
# itself whenever a CMakeLists.txt changes.
ardenmark_configure() {
    local args=${ARDENMARK_CMAKE_ARGS:-}
    local stamp=$ARDENMARK_BUILD/.ardenmark-cmake-args
    local configured=
    [[ -f $ARDENMARK_BUILD/CMakeCache.txt && -f $ARDENMARK_BUILD/build.ninja ]] && configured=1
    [[ $configured && "$(cat "$stamp" 2>/dev/null)" == "$args" ]] && return 0
    # A fresh cache, so that an option dropped from the arguments goes back to
    # its default instead of keeping its cached value.
    [[ $configured && -f $stamp ]] && rm -f "$ARDENMARK_BUILD/CMakeCache.txt"
    local split
    read -ra split <<<"$args"
    cmake -S "$ARDENMARK_ROOT" -B "$ARDENMARK_BUILD" -G Ninja "${split[@]}" || return 1
    printf '%s' "$args" >"$stamp"
}

ardenmark_build() {
    cmake --build "$ARDENMARK_BUILD" -j "$ARDENMARK_JOBS"
}

ardenmark_setup() {
    ardenmark_install_packages && ardenmark_configure && ardenmark_build
}
