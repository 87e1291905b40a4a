#!/usr/bin/env python3
"""Checks that a wheel's tags say the truth about what it holds, as auditwheel would.

  python3 scripts/check-wheel.py WHEEL...

For each wheel: its name's tags and its WHEEL file's agree; an abi3 wheel holds only
modules built for the stable ABI (*.abi3.so); a manylinux_2_X wheel's modules need no
library but the C library's (libc, libm, libpthread, libdl, librt and the dynamic
loader: no C++ runtime) and no GLIBC symbol version above 2.X; each module is built for
the machine its platform tag names (armv7l: the EABI 5 with hard float, as pip asks of a
board's Python); the modules are stripped; and RECORD lists every file with its hash.
The needs are read with binutils' objdump and readelf, independently of how setup.py
tagged the wheel. Exits 1, naming the first untruth, or prints what each wheel needs.
"""
import base64
import hashlib
import re
import subprocess
import sys
import tempfile
import zipfile

ALLOWED_LIBRARIES = {"libc.so.6", "libm.so.6", "libpthread.so.0", "libdl.so.2", "librt.so.1",
                     "ld-linux-x86-64.so.2", "ld-linux-aarch64.so.1", "ld-linux-armhf.so.3"}
# The ELF machine that a platform tag's machine names, as readelf says it, and for 32-bit
# ARM the flags a hard-float board's loader asks for.
MACHINES = {"x86_64": ("Advanced Micro Devices X86-64", []), "i686": ("Intel 80386", []),
            "aarch64": ("AArch64", []), "armv7l": ("ARM", ["Version5 EABI", "hard-float ABI"])}


def fail(wheel, why):
    sys.exit(f"check-wheel: {wheel}: {why}")


def needs(path):
    """The libraries a module needs, the GLIBC versions it asks for, and whether it
    still carries a symbol table."""
    private = subprocess.run(["objdump", "-p", path], capture_output=True, text=True,
                             check=True).stdout
    dynamic = subprocess.run(["objdump", "-T", path], capture_output=True, text=True,
                             check=True).stdout
    headers = subprocess.run(["objdump", "-h", path], capture_output=True, text=True,
                             check=True).stdout
    libraries = set(re.findall(r"^\s*NEEDED\s+(\S+)", private, re.M))
    versions = {tuple(int(part) for part in found.split("."))
                for found in re.findall(r"\bGLIBC_([0-9.]+)\b", dynamic)}
    return libraries, versions, " .symtab " in headers or " .debug_info " in headers


def built_for(path, machine):
    """Why the module at `path` is not built for the platform tag's `machine`, or None."""
    if machine not in MACHINES:
        return f"the machine {machine} is not checked here"
    header = subprocess.run(["readelf", "-h", path], capture_output=True, text=True,
                            check=True).stdout
    found = re.search(r"^\s*Machine:\s*(.*?)\s*$", header, re.M).group(1)
    flags = re.search(r"^\s*Flags:\s*(.*?)\s*$", header, re.M).group(1)
    name, needed = MACHINES[machine]
    if found != name:
        return f"built for {found}, not {machine}"
    missing = [flag for flag in needed if flag not in flags]
    if missing:
        return f"its flags ({flags}) lack {', '.join(missing)}, which {machine} needs"
    return None


def check(wheel):
    name = wheel.rsplit("/", 1)[-1]
    found = re.fullmatch(r"([^-]+)-([^-]+)-([^-]+)-([^-]+)-([^-]+)\.whl", name)
    if not found:
        fail(wheel, "not a wheel's name")
    python, abi, platforms = found.group(3), found.group(4), found.group(5).split(".")
    with zipfile.ZipFile(wheel) as archive:
        names = archive.namelist()
        info = next((n for n in names if n.endswith(".dist-info/WHEEL")), None)
        if info is None:
            fail(wheel, "no WHEEL file")
        tags = set(re.findall(r"^Tag: (\S+)$", archive.read(info).decode(), re.M))
        expected = {f"{python}-{abi}-{platform}" for platform in platforms}
        if tags != expected:
            fail(wheel, f"its name says {sorted(expected)}, its WHEEL file {sorted(tags)}")
        record = next(n for n in names if n.endswith(".dist-info/RECORD"))
        listed = {}
        for line in archive.read(record).decode().splitlines():
            path, digest, _ = line.rsplit(",", 2)
            listed[path] = digest
        for member in names:
            if member == record:
                continue
            digest = base64.urlsafe_b64encode(
                hashlib.sha256(archive.read(member)).digest()).rstrip(b"=").decode()
            if listed.get(member) != "sha256=" + digest:
                fail(wheel, f"RECORD does not hold {member} as it is")
        modules = [n for n in names if n.endswith(".so") or ".so." in n]
        summary = []
        with tempfile.TemporaryDirectory() as folder:
            for module in modules:
                if abi == "abi3" and not module.endswith(".abi3.so"):
                    fail(wheel, f"tagged abi3, but {module} is not built for the stable ABI")
                path = archive.extract(module, folder)
                libraries, versions, symbols = needs(path)
                if symbols:
                    fail(wheel, f"{module} is not stripped")
                newest = max(versions, default=(2, 0))
                for platform in platforms:
                    tag = re.fullmatch(r"manylinux_(\d+)_(\d+)_(\w+)", platform)
                    if platform.startswith("manylinux") and not tag:
                        fail(wheel, f"{platform}: only manylinux_X_Y tags are checked here")
                    machine = tag.group(3) if tag else platform.partition("linux_")[2]
                    why = built_for(path, machine) if machine else None
                    if why:
                        fail(wheel, f"{module} is tagged {platform}, but {why}")
                    if tag is None:
                        continue
                    if not libraries <= ALLOWED_LIBRARIES:
                        fail(wheel, f"{module} needs {sorted(libraries - ALLOWED_LIBRARIES)}, "
                                    f"which {platform} does not allow")
                    if newest > (int(tag.group(1)), int(tag.group(2))):
                        fail(wheel, f"{module} needs GLIBC_{'.'.join(map(str, newest))}, "
                                    f"newer than {platform} promises")
                summary.append(f"{module} needs {', '.join(sorted(libraries))} and at most "
                               f"GLIBC_{'.'.join(map(str, newest))}")
    print(f"{name}: tags true; " + "; ".join(summary))


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    for wheel in sys.argv[1:]:
        check(wheel)


if __name__ == "__main__":
    main()
