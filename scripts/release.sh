#!/bin/sh
# Builds every file of a release into dist/, one flat folder of distinct names, with
# SHA256SUMS over them:
#   pllcfg-V-source.tar.gz                the source, in a folder pllcfg-V/
#   pllcfg-V-linux-x86_64.tar.gz          the program linked statically in full, with its
#   pllcfg-V-linux-aarch64.tar.gz           licence and manual page: runs on any Linux of
#   pllcfg-V-linux-armhf.tar.gz             its architecture (armhf: 32-bit ARMv7, hard float)
#   pllcfg-V-windows-x86_64.zip           pllcfg.exe, its licence and a short readme
#   pllcfg_V_A.deb, libpllcfg1_V_A.deb, libpllcfg-dev_V_A.deb
#                                         for each Debian architecture A: amd64, arm64, armhf
#   pllcfg-V.tar.gz                       Python's source distribution
#   pllcfg-V-cp38-abi3-manylinux_2_17_M.whl   a wheel for every CPython from 3.8, for each
#                                         machine M: x86_64, aarch64, armv7l
#   pllcfg-V.tgz                          the npm package
#   pllcfg-V.html                         the page that works offline
# Run it in a clean clone on Debian 12 (sh scripts/release.sh); it installs what it
# needs. The files are the same bytes from any clone of the same commit, at any path and
# at any time: every time stamp is the commit's (SOURCE_DATE_EPOCH), the build's paths
# are mapped out of what is compiled, and archives hold their entries in name order,
# owned by root. Everything is built in build-release/; dist/ is replaced only once every
# file is made, so a run that fails leaves the last good release as it was.
set -eu
cd "$(dirname "$0")/.."
root=$PWD
# Every file of a release is one the commit tracks: a change, or a file git neither
# tracks nor ignores (a notes.txt in src/, a module in python/), would go in with it.
if [ -n "$(git status --porcelain)" ]; then
  echo "release.sh: the work tree has changes or untracked files; a release is built from a" \
    "commit alone:" >&2
  git status --short >&2
  exit 1
fi
# The compiler's -ffile-prefix-map below takes the path in CMAKE_CXX_FLAGS, which CMake
# splits at blanks.
case $root in
  *[[:space:]]*)
    echo "release.sh: the clone's path has a blank in it ($root), which the build's path" \
      "mapping cannot carry; clone to a path without one" >&2
    exit 1 ;;
esac
sh scripts/install-packages.sh release
# Debian's python3-setuptools-scm, where installed, adds every file git tracks under
# python/ to the source distribution, which would then differ from one built without it.
if /usr/bin/python3 -c 'import setuptools_scm' 2>/dev/null; then
  echo "release.sh: python3-setuptools-scm is installed, and would add files to the Python" \
    "source distribution; build where it is not (apt-get remove python3-setuptools-scm)" >&2
  exit 1
fi
command -v npm >/dev/null || { echo "release.sh: npm is missing (it comes with Node.js)" >&2; exit 1; }

version=$(awk '/^#define PLLCFG_VERSION_(MAJOR|MINOR|PATCH) / {v = v (v == "" ? "" : ".") $3}
               END {print v}' include/pllcfg/pllcfg.h)
SOURCE_DATE_EPOCH=$(git log -1 --format=%ct)
export SOURCE_DATE_EPOCH TZ=UTC LC_ALL=C.UTF-8
umask 022
jobs=$(nproc)
work=$root/build-release
dist=$work/dist
rm -rf "$work"
mkdir -p "$dist"
archive() { /usr/bin/python3 scripts/reproducible_archive.py "$@"; }
# Compiled code names no folder of this clone: its sources and build folders lie in it.
map="-ffile-prefix-map=$root=."
step() { printf '\n== %s\n' "$*"; }

step "the source"
# Written again like every other archive: the modes 0644 and 0755 whatever the builder's
# tar.umask says.
git archive --format=tar --prefix="pllcfg-$version/" HEAD | gzip -9n >"$dist/pllcfg-$version-source.tar.gz"
archive again "$dist/pllcfg-$version-source.tar.gz"

# The program for one Linux architecture, from the build folder $1, as a tar.gz named for
# the architecture $2.
# Beside it, the notices of the C library and the C++ runtime linked into it: which
# glibc, from the package $3, and what its LGPL asks of a static link.
standalone() {
  mkdir -p "$work/pllcfg-$version-linux-$2"
  cp "$1/standalone/pllcfg" LICENSE "$1/pllcfg.1" "$work/pllcfg-$version-linux-$2/"
  libc="of Debian 12, version $(dpkg-query -W -f='${Version}' "$3") (package $3)"
  sed "s/@LIBC_VERSION@/$libc/" packaging/notices/linux-static.txt \
    >"$work/pllcfg-$version-linux-$2/THIRD-PARTY-NOTICES.txt"
  cp /usr/share/common-licenses/LGPL-2.1 "$work/pllcfg-$version-linux-$2/LGPL-2.1.txt"
  archive tar.gz "$work/pllcfg-$version-linux-$2" "$dist/pllcfg-$version-linux-$2.tar.gz"
}

# One build for each Linux architecture: its Debian packages and its standalone program
# from the same objects. $1 names the build and the program's archive, $2 is the package
# of the C library linked into the program, $3 the toolchain file (none for this machine).
linux() {
  step "Linux $1: the Debian packages and the standalone program"
  cmake -S . -B "$work/$1" ${3:+"-DCMAKE_TOOLCHAIN_FILE=cmake/$3.cmake"} \
    -DCMAKE_BUILD_TYPE=Release -DPLLCFG_TESTS=OFF -DPLLCFG_BENCHMARKS=OFF -DPLLCFG_STANDALONE=ON \
    "-DCMAKE_CXX_FLAGS=$map" >/dev/null
  cmake --build "$work/$1" -j"$jobs"
  # dpkg-shlibdeps finds the target's C library by its multiarch folder, and its version
  # by the package that put it there (libc6:arm64, libc6:armhf).
  (cd "$work/$1" && cpack -G DEB >/dev/null)
  for deb in "$work/$1"/*.deb; do
    # Again with dpkg-deb, which clamps every time to SOURCE_DATE_EPOCH and names root as
    # the owner.
    rm -rf "$work/deb-tree" && dpkg-deb -R "$deb" "$work/deb-tree"
    dpkg-deb --root-owner-group -Zxz --build "$work/deb-tree" "$dist/$(basename "$deb")" >/dev/null
  done
  standalone "$work/$1" "$1" "$2"
}
linux x86_64 libc6-dev
linux aarch64 libc6-dev-arm64-cross aarch64-linux-gnu
linux armhf libc6-dev-armhf-cross arm-linux-gnueabihf

step "Windows x86-64"
cmake -S . -B "$work/windows" -DCMAKE_TOOLCHAIN_FILE=cmake/x86_64-w64-mingw32.cmake \
  -DCMAKE_BUILD_TYPE=Release -DPLLCFG_TESTS=OFF "-DCMAKE_CXX_FLAGS=$map" >/dev/null
cmake --build "$work/windows" -j"$jobs" --target pllcfg
windows=pllcfg-$version-windows-x86_64
cmake --install "$work/windows" --prefix "$work/$windows" --strip >/dev/null
archive zip "$work/$windows" "$dist/$windows.zip"

step "WebAssembly: the npm package and the page"
# emscripten's tools find their JavaScript modules here when Node.js is not Debian's.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S . -B "$work/web" "-DCMAKE_CXX_FLAGS=$map" >/dev/null
cmake --build "$work/web" -j"$jobs"
(cd "$work/web/npm" && npm pack --silent --pack-destination "$dist" >/dev/null)
# npm keeps each file's mode, which a clone made under umask 077 leaves at 0600.
archive again "$dist/pllcfg-$version.tgz"
cp "$work/web/pllcfg.html" "$dist/pllcfg-$version.html"

step "Python: the source distribution, and the wheels built from it"
# The wheel is built from the unpacked source distribution, in a temporary folder of its
# own, whose name the module keeps nowhere: it is stripped, and has no assertion texts
# (two builds, each in a folder of another name, gave the same module).
(cd python && /usr/bin/python3 -m build --no-isolation --outdir "$work/python" . \
  >"$work/python-build.log" 2>&1) ||
  { tail -30 "$work/python-build.log"; exit 1; }
rm -rf python/build python/*.egg-info
# The wheels for ARM boards, cross-built from the same source distribution as that one,
# each in a folder of its own. Python's headers are the builder's but for pyconfig.h,
# which gives the target's sizes and comes from the target's own package
# (libpython3.X-dev:arm64 and :armhf); setuptools names the wheel's platform after
# _PYTHON_HOST_PLATFORM. $1 is the target's GNU triplet, $2 its machine as Python names it.
python_minor=$(/usr/bin/python3 -c 'import sysconfig; print(sysconfig.get_python_version())')
cross_wheel() {
  local folder="$work/python-$2"
  mkdir -p "$folder/include/$1/python$python_minor"
  cp "/usr/include/$1/python$python_minor/pyconfig.h" "$folder/include/$1/python$python_minor/"
  tar -xzf "$work/python/pllcfg-$version.tar.gz" -C "$folder"
  (cd "$folder/pllcfg-$version" && _PYTHON_HOST_PLATFORM="linux-$2" CC="$1-gcc" \
    LDSHARED="$1-gcc -shared" CPPFLAGS="-I$folder/include" \
    /usr/bin/python3 -m build --wheel --no-isolation --outdir "$work/python" . \
    >"$work/python-$2.log" 2>&1) ||
    { tail -30 "$work/python-$2.log"; exit 1; }
}
cross_wheel aarch64-linux-gnu aarch64
cross_wheel arm-linux-gnueabihf armv7l
# Their tags must say the truth about what their modules need and are built for.
/usr/bin/python3 scripts/check-wheel.py "$work"/python/*.whl
archive again "$work"/python/*
mv "$work"/python/* "$dist/"

step "SHA256SUMS"
(cd "$dist" && find . -type f ! -name SHA256SUMS | sed 's|^\./||' | sort | xargs sha256sum >SHA256SUMS)
# Every file made: now the release takes the place of the last one.
rm -rf "$root/dist"
mv "$dist" "$root/dist"
cat "$root/dist/SHA256SUMS"
