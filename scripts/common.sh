# Shared by ./test.sh and ./tessarel.sh: install what is missing, configure and build.
# Sourced, not run.

PACKAGES=(
  cmake ninja-build g++ pkg-config ccache
  qt6-base-dev qt6-base-dev-tools libqt6opengl6-dev qt6-svg-dev qt6-charts-dev qt6-tools-dev
  qt6-tools-dev-tools qt6-l10n-tools qt6-translations-l10n
  libgl-dev libglx-mesa0 libgl1-mesa-dri xvfb xauth fonts-dejavu-core fonts-wqy-microhei
  libopenmesh-dev libeigen3-dev libnanoflann-dev libabsl-dev libpolyclipping-dev libcgal-dev
  libxerces-c-dev libzstd-dev libsnappy-dev libzip-dev zipcmp zipmerge ziptool
  libxlsxwriter-dev libexiv2-dev libsquish-dev libspdlog-dev libpng-dev
  libgrpc++-dev protobuf-compiler-grpc libprotobuf-dev protobuf-compiler libssl-dev openssl
  libcpp-httplib-dev libcurl4-openssl-dev
  libgtest-dev libgmock-dev libbenchmark-dev python3 python3-ezdxf python3-openpyxl
)

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${TESSAREL_BUILD_DIR:-$ROOT/build}"

install_missing_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}" </dev/null
  fi
}

configure_and_build() {
  # ccache: the base dir and NOHASHDIR are set per compile by CMake so that a fresh clone
  # in another folder hits the same cache.
  export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-8G}"
  local jobs
  jobs="${TESSAREL_JOBS:-$(nproc)}"
  cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release >"$BUILD_DIR.configure.log" 2>&1 || {
    cat "$BUILD_DIR.configure.log"; return 1; }
  cmake --build "$BUILD_DIR" -j "$jobs" "$@"
}
