# Installs the Debian packages that the build, the tests and the window need,
# but only those that are missing; apt is not touched when all are present.
# Sourced by ./run.sh and ./test.sh.

VELTRANA_PACKAGES=(
    cmake ninja-build g++ pkg-config
    qt6-base-dev qt6-base-dev-tools libgl-dev
    libjpeg-dev
    googletest libgtest-dev libbenchmark-dev
    fonts-liberation2
    poppler-utils
    xvfb xauth openbox xdotool  # the program's tests on a real X display with a window manager
    dbus-daemon at-spi2-core python3-pyatspi  # the screen reader's view of the window (AT-SPI)
    libzip-dev libexpat1-dev libmd4c-dev libpoppler-cpp-dev
    poppler-data  # the character maps of CJK text in PDF fonts, which the readers' children may read
    libgumbo-dev  # HTML as browsers parse it, for the structured text
    libseccomp-dev  # the readers' sandbox
    libicu-dev  # Unicode words and case folding of the standard analysis
    libhyphen-dev hyphen-de hyphen-fr hyphen-es hyphen-it hyphen-nl  # syllables of the other languages
    clang libclang-rt-14-dev  # the readers' fuzz targets (libFuzzer)
    clang-format  # the format check
    pybind11-dev python3-dev  # the Python module, for Debian's /usr/bin/python3
    python3-dask python3-distributed  # the Dask helper and its test
    help2man appstream dpkg-dev file man-db  # man pages, the AppStream check, the Debian package and its test
)

veltrana_install_deps() {
    local missing=() pkg
    for pkg in "${VELTRANA_PACKAGES[@]}" "$@"; do
        dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed' || missing+=("$pkg")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
