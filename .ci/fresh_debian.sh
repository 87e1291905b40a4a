#!/usr/bin/env bash
# The README's two set-up lines in a minimal Debian 12 with nothing but the project's
# sources, where they must do all the set-up themselves: as root what a root must do
# (line 1, and line 2 up to its install step), then both whole as a user
# without sudo. Called by .ci/run's fresh leg:
#   fresh_debian.sh DIR ARCHIVE LINE1 LINE2
# DIR is bootstrapped from ARCHIVE (a Debian mirror apt already uses); the caller
# unmounts DIR/proc if this script stops half-way.
set -euo pipefail
dir=$1 archive=$2
lines=("$3" "$4")
log=$(dirname "$dir")

# .ci/run may have bootstrapped it already, in the background.
if [ ! -x "$dir/usr/bin/apt-get" ]; then
  debootstrap --variant=minbase bookworm "$dir" "$archive" >"$log/debootstrap.log" 2>&1 ||
    { tail -20 "$log/debootstrap.log"; exit 1; }
fi
cp /etc/resolv.conf "$dir/etc/resolv.conf" 2>/dev/null || true
# What the lines install is still installed, from the same archive; only the downloads
# the host has already made are skipped (hard links into the chroot's cache, where apt
# looks first), and dpkg syncs nothing in this throwaway system.
cp -l /var/cache/apt/archives/*.deb "$dir/var/cache/apt/archives/" 2>/dev/null || true
echo force-unsafe-io >"$dir/etc/dpkg/dpkg.cfg.d/ci-unsafe-io"
mount -t proc proc "$dir/proc"
mkdir -p "$dir/src/pllcfg"
git ls-files -z | xargs -0 tar -cf - | tar -xf - -C "$dir/src/pllcfg"

# Runs line `n` (1 or 2) in `folder` of the chroot, as `user` (root when empty).
run_line() {
  local n=$1 folder=$2 user=$3 as=()
  [ -z "$user" ] || as=(runuser -u "$user" --)
  echo "${lines[n - 1]}"
  chroot "$dir" "${as[@]}" /bin/sh -c "cd $folder && ${lines[n - 1]}" \
    >"$log/fresh-$n-${user:-root}.log" 2>&1 || { tail -30 "$log/fresh-$n-${user:-root}.log"; exit 1; }
}

run_line 1 /src/pllcfg ""
grep -q 'N32=53825' "$log/fresh-1-root.log" || { echo "line 1 printed no report"; exit 1; }
# Line 2 as root up to its first "&&": what it installs on a system that has only what
# line 1 installed. Its build and its tests run once, below, as a user without sudo, who
# can do less than root (every other leg runs its tests as root).
install_step=${lines[1]%% && *}
case $install_step in
  *install-packages.sh*) ;;
  *) echo "line 2 does not begin with the install step: $install_step"; exit 1 ;;
esac
echo "$install_step"
chroot "$dir" /bin/sh -c "cd /src/pllcfg && $install_step" >"$log/fresh-2-install.log" 2>&1 ||
  { tail -30 "$log/fresh-2-install.log"; exit 1; }

# Everything is installed now: a user without sudo runs both lines, as they stand, in the
# same tree, made theirs. Nothing is missing, so neither line asks for root; line 2
# builds the tests and runs every one.
chroot "$dir" /bin/sh -c 'useradd -m builder && chown -R builder /src/pllcfg'
run_line 1 /src/pllcfg builder
run_line 2 /src/pllcfg builder
grep -E 'tests passed' "$log/fresh-2-builder.log"
# GCC's warnings fail the leg, as the other compilers' fail theirs.
if grep -E -A6 ': warning: ' "$log"/fresh-[12]-*.log; then
  echo "the README's lines build with warnings (above)"
  exit 1
fi
grep -qE '^100% tests passed, 0 tests failed out of [1-9]' "$log/fresh-2-builder.log" ||
  { echo "line 2 ran no test or failed"; exit 1; }
umount "$dir/proc"
echo "both README lines passed in a minimal Debian 12: line 1 and line 2's install as root," \
  "both lines whole as a plain user"
