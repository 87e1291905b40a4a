#!/bin/sh
# Installs the Debian or Ubuntu packages that one use of this repository needs, and only
# those that are missing: nothing already installed is upgraded or removed.
#   sh scripts/install-packages.sh build      the compiler and CMake, to build pllcfg
#   sh scripts/install-packages.sh test       those, GoogleTest and nlohmann/json, the
#                                             manual-page linters, and a C compiler and
#                                             pkg-config for the library's C programs
#   sh scripts/install-packages.sh python    the compiler and CMake, and Debian's Python with
#                                             what the Python package builds and tests with
#   sh scripts/install-packages.sh release    what scripts/release.sh needs
#   sh scripts/install-packages.sh LEG        what one leg of .ci/run needs
#   sh scripts/install-packages.sh --missing USE...
#                                             names what those uses lack, installs nothing
# Runs apt-get directly as root, through sudo otherwise; without either it names the
# packages and fails.
set -eu

packages_for() {
  case $1 in
    build) echo g++ cmake make ;;
    test | normal) echo "$(packages_for build) nlohmann-json3-dev libgtest-dev mandoc" \
      groff-base gcc pkgconf ;;
    benchmark) echo "$(packages_for test) libbenchmark-dev hyperfine" ;;
    threads) echo "$(packages_for test) clang libclang-rt-14-dev" ;;
    sanitize) echo "$(packages_for test) clang libclang-rt-14-dev libc++-14-dev" \
      libc++abi-14-dev ;;
    fuzz) echo "$(packages_for build) nlohmann-json3-dev clang libclang-rt-14-dev" ;;
    aarch64) echo "$(packages_for test) g++-aarch64-linux-gnu qemu-user" ;;
    armhf) echo "$(packages_for test) g++-arm-linux-gnueabihf qemu-user" ;;
    s390x) echo "$(packages_for test) g++-s390x-linux-gnu qemu-user" ;;
    i686) echo "$(packages_for test) g++-i686-linux-gnu qemu-user" ;;
    windows) echo "$(packages_for test) g++-mingw-w64-x86-64-posix wine wine64 zip unzip" ;;
    package) echo "$(packages_for build) dpkg-dev man-db lintian gcc pkgconf" ;;
    # exceptiongroup: Debian's pytest run by the older CPythons of pyenv.
    python) echo "$(packages_for build) python3-dev python3-venv python3-setuptools" \
      python3-wheel python3-build python3-pytest python3-exceptiongroup ;;
    fresh) echo debootstrap ;;
    # GCC's 32-bit libraries for -m32 (g++-12-multilib: the unversioned g++-multilib
    # conflicts with the cross compilers), Clang with libc++, and libabigail's tools.
    seal) echo "$(packages_for test) dpkg-dev g++-12-multilib qemu-user clang libc++-14-dev" \
      libc++abi-14-dev abigail-tools python3 ;;
    # npm only where there is none: a Node.js from elsewhere brings its own, with which
    # Debian's npm package conflicts.
    # For the ARM wheels, the target's pyconfig.h, which libpython3-dev of that
    # architecture brings (with the target's C library, which the ARM packages' dependency
    # on it is worked out from).
    release) echo "$(packages_for build) git dpkg-dev g++-aarch64-linux-gnu" \
      g++-arm-linux-gnueabihf libpython3-dev:arm64 libpython3-dev:armhf \
      g++-mingw-w64-x86-64-posix emscripten "$(command -v npm >/dev/null || echo npm)" \
      "$(packages_for python | sed 's/python3-pytest//')" ;;
    # The release, and each of its files run where a user would put it: the static
    # programs alone in an empty root (the ARM ones under a static qemu), the Windows one
    # under Wine, the Debian packages linted, the ARM wheels and packages in a root of
    # that architecture's Debian Python (apt downloads it) under qemu.
    release-check) echo "$(packages_for release) qemu-user-static wine wine64 lintian" ;;
    web) echo "$(packages_for build) emscripten chromium" ;;
    *) echo "install-packages.sh: unknown use '$1'" >&2; exit 2 ;;
  esac
}

only_name=false
if [ "${1:-}" = --missing ]; then
  only_name=true
  shift
fi

missing=""
for use in "$@"; do
  for package in $(packages_for "$use"); do
    case " $missing " in *" $package "*) continue ;; esac
    status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
    [ "$status" = "install ok installed" ] || missing="$missing $package"
  done
done
if $only_name; then
  echo $missing
  exit 0
fi
[ -n "$missing" ] || exit 0

# A package of another architecture (libpython3-dev:arm64) needs that architecture added
# to dpkg's, once: apt then reads its package lists too.
architectures=""
for package in $missing; do
  case $package in
    *:*)
      architecture=${package#*:}
      if ! dpkg --print-foreign-architectures | grep -qx "$architecture" &&
        [ "$architecture" != "$(dpkg --print-architecture)" ]; then
        case " $architectures " in *" $architecture "*) ;; *) architectures="$architectures $architecture" ;; esac
      fi ;;
  esac
done

if [ "$(id -u)" -eq 0 ]; then
  as_root=""
elif command -v sudo >/dev/null 2>&1; then
  as_root="sudo"
else
  echo "install-packages.sh: these packages are missing:$missing" >&2
  add=""
  for architecture in $architectures; do add="${add}dpkg --add-architecture $architecture && "; done
  echo "install-packages.sh: as root, run: ${add}apt-get update && apt-get install$missing" >&2
  exit 1
fi
for architecture in $architectures; do
  echo "adding the architecture $architecture to dpkg's"
  $as_root dpkg --add-architecture "$architecture"
done
echo "installing:$missing"
$as_root apt-get update -qq
# shellcheck disable=SC2086 # one word per package
$as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
  --no-upgrade $missing >/dev/null
