"""Builds the pllcfg package: its native half from the library's own C++ sources and a C
module on Python's stable ABI, with nothing but a C and C++ compiler and setuptools."""

import concurrent.futures
import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.sdist import sdist

try:  # setuptools 70.1 and later carry bdist_wheel; before, the wheel package does
    from setuptools.command.bdist_wheel import bdist_wheel
except ImportError:  # pragma: no cover - depends on the setuptools at hand
    from wheel.bdist_wheel import bdist_wheel

HERE = pathlib.Path(__file__).resolve().parent
# The C++ project: the folder above in a checkout; native/ in a source distribution,
# which carries what the build needs of it.
PROJECT = HERE / "native" if (HERE / "native").is_dir() else HERE.parent
# What the native half is built from, as a source distribution carries it: the library
# (its list of sources is read from CMakeLists.txt, where it is kept) and its licence.
NATIVE_SOURCES = ["CMakeLists.txt", "LICENSE", "include", "src/api", "src/calculation",
                  "src/text", "third_party", "python/native_module.c"]
# The oldest CPython whose stable ABI the module is built on: one wheel serves it and
# every later one.
LIMITED_API = "cp38"
# The flags the program's calculation is built with (CMakeLists.txt, pllcfg_flags and
# pllcfg_objects): every double formed as written, no fused multiply-add, and no C++
# runtime needed, so that the numbers are the program's to the last bit and the module
# links with the C compiler alone.
LIBRARY_FLAGS = ["-std=c++20", "-O3", "-DNDEBUG", "-ffp-contract=off", "-fno-exceptions",
                 "-fno-rtti", "-fno-threadsafe-statics", "-fvisibility=hidden", "-fPIC"]
MODULE_FLAGS = ["-std=c11", "-O2", "-DNDEBUG", "-fvisibility=hidden"]
# The libraries a manylinux wheel may need from the system (PEP 600): the C library's,
# its dynamic loader among them (on ARM, code built with a stack protector takes the
# guard from it).
MANYLINUX_LIBRARIES = {"libc.so.6", "libm.so.6", "libpthread.so.0", "libdl.so.2", "librt.so.1",
                       "ld-linux-x86-64.so.2", "ld-linux-aarch64.so.1", "ld-linux-armhf.so.3"}


def elf_needs(path):
    """The shared libraries an ELF file needs and the symbol versions it asks of them
    ({"GLIBC_2.14", ...}), read from its dynamic section and its version needs."""
    import struct
    data = pathlib.Path(path).read_bytes()
    if data[:4] != b"\x7fELF" or data[4] not in (1, 2) or data[5] != 1:
        return None  # only little-endian ELF is read here
    # 32- or 64-bit: where the section table lies, a section header, a dynamic entry.
    wide = data[4] == 2
    shoff, = struct.unpack_from("<Q" if wide else "<I", data, 0x28 if wide else 0x20)
    shentsize, shnum = struct.unpack_from("<HH", data, 0x3A if wide else 0x2E)
    header, dynamic = ("<IIQQQQIIQQ", "<qQ") if wide else ("<IIIIIIIIII", "<iI")
    sections = [struct.unpack_from(header, data, shoff + i * shentsize) for i in range(shnum)]

    def string(section, offset):
        start = sections[section][4] + offset
        return data[start:data.index(b"\0", start)].decode()

    libraries, versions = set(), set()
    for _, kind, _, _, offset, size, link, _, _, entsize in sections:
        if kind == 6:  # SHT_DYNAMIC: DT_NEEDED names
            for at in range(offset, offset + size, entsize):
                tag, value = struct.unpack_from(dynamic, data, at)
                if tag == 1:
                    libraries.add(string(link, value))
        elif kind == 0x6FFFFFFE:  # SHT_GNU_verneed, of the same layout in both classes
            at = offset
            while True:
                _, count, _, aux, following = struct.unpack_from("<HHIII", data, at)
                entry = at + aux
                for _ in range(count):
                    _, _, _, name, next_aux = struct.unpack_from("<IHHII", data, entry)
                    versions.add(string(link, name))
                    entry += next_aux
                if following == 0:
                    break
                at += following
    return libraries, versions


def manylinux_tag(path, machine):
    """The manylinux tag the module's needs allow (manylinux_2_X_machine, X the highest
    GLIBC_2.X it asks for, 17 at least), or None when it needs a library outside the
    C library's."""
    needs = elf_needs(path)
    if needs is None or not needs[0] <= MANYLINUX_LIBRARIES:
        return None
    minors = [int(v.split(".")[1]) for v in needs[1] if re.fullmatch(r"GLIBC_2\.\d+(\.\d+)?", v)]
    return f"manylinux_2_{max([17] + minors)}_{machine}"


def native_files():
    """The files of NATIVE_SOURCES, relative to the project: in a checkout, those git
    tracks, so that no untracked file goes in; in a source distribution, all it holds."""
    if (PROJECT / ".git").exists():
        listed = subprocess.run(["git", "-C", str(PROJECT), "ls-files", "-z", "--", *NATIVE_SOURCES],
                                check=True, capture_output=True).stdout.decode()
        return sorted(name for name in listed.split("\0") if name)
    return sorted(str(path.relative_to(PROJECT)) for name in NATIVE_SOURCES
                  for path in ([PROJECT / name] if (PROJECT / name).is_file()
                               else (PROJECT / name).rglob("*"))
                  if path.is_file())


def library_sources():
    """The library's C++ sources, as CMakeLists.txt lists them for pllcfg_objects."""
    listed = re.search(r"add_library\(pllcfg_objects OBJECT(.*?)\)",
                       (PROJECT / "CMakeLists.txt").read_text(), re.S).group(1)
    return [str(PROJECT / name) for name in listed.split()]


def version():
    """The version, from the one place it is set: the library's public header."""
    header = (PROJECT / "include" / "pllcfg" / "pllcfg.h").read_text()
    parts = [re.search(rf"^#define PLLCFG_VERSION_{name} (\d+)$", header, re.M).group(1)
             for name in ("MAJOR", "MINOR", "PATCH")]
    return ".".join(parts)


class NativeBuild(build_ext):
    """Compiles the library's C++ sources with the program's flags, not Python's own,
    then the C module on them. A compiler that is missing or too old is one line."""

    def build_extension(self, ext):
        compiler = self.compiler
        # Python's own flags for extensions, but never its optimisation or debug choices
        # on the library: its own come after, and they decide.
        include = [str(PROJECT / "include"), str(PROJECT / "src"), str(PROJECT / "third_party")]
        build_dir = pathlib.Path(self.build_temp).resolve() / "library"
        try:
            # One compiler process a source, as many at once as there are cores: each
            # call writes only its own object.
            def library_object(source):
                return compiler.compile([source], output_dir=str(build_dir),
                                        include_dirs=include, extra_postargs=LIBRARY_FLAGS)

            with concurrent.futures.ThreadPoolExecutor(os.cpu_count() or 1) as pool:
                objects = [o for made in pool.map(library_object, library_sources()) for o in made]
            objects += compiler.compile([str(PROJECT / "python" / "native_module.c")],
                                        output_dir=str(build_dir), include_dirs=include,
                                        macros=[("Py_LIMITED_API", "0x03080000")],
                                        extra_postargs=MODULE_FLAGS)
        except Exception as error:  # CompileError, or a missing compiler: one line
            sys.exit(f"pllcfg: the native module does not build: {error}. It needs a C and "
                     "C++20 compiler (GCC 10 or Clang 12 or later) and Python's headers.")
        # The library needs only the C library and libm, so the C compiler links it; the
        # module shows only its entry point, and carries no symbol table. Nothing of the
        # building Python's own library folder is linked, which a build for another
        # machine (an ARM board's wheel) must not search.
        exports = build_dir / "exports.map"
        exports.write_text("{ global: PyInit__native; local: *; };\n")
        compiler.set_library_dirs([])
        compiler.link_shared_object(objects, self.get_ext_fullpath(ext.name),
                                    libraries=["m"], target_lang="c",
                                    extra_postargs=["-s", f"-Wl,--version-script={exports}"])


class StableWheel(bdist_wheel):
    """A wheel on the stable ABI, tagged cp38-abi3: one for every CPython from 3.8; on
    Linux tagged manylinux as far as the built module's needs allow, read from it."""

    def finalize_options(self):
        self.py_limited_api = LIMITED_API
        super().finalize_options()

    def get_tag(self):
        python, abi, platform = super().get_tag()
        machine = platform.partition("linux_")[2]
        if platform.startswith("linux_") and machine:
            built = list(pathlib.Path(self.bdist_dir).rglob("_native*.so"))
            tag = manylinux_tag(built[0], machine) if len(built) == 1 else None
            if tag is not None:
                platform = tag
        return python, abi, platform


class SourceWithNative(sdist):
    """A source distribution that builds the wheel on its own: the library's sources go
    in as native/, and the licence as a file, not as the checkout's link to it."""

    def make_release_tree(self, base_dir, files):
        super().make_release_tree(base_dir, files)
        base = pathlib.Path(base_dir)
        for name in native_files():
            source, target = PROJECT / name, base / "native" / name
            target.parent.mkdir(parents=True, exist_ok=True)
            shutil.copy2(source, target)
        (base / "LICENSE").unlink(missing_ok=True)
        shutil.copy2(PROJECT / "LICENSE", base / "LICENSE")


setup(
    version=version(),
    packages=["pllcfg"],
    package_data={"pllcfg": ["py.typed", "*.pyi"]},
    ext_modules=[Extension("pllcfg._native", sources=[], py_limited_api=True)],
    cmdclass={"build_ext": NativeBuild, "bdist_wheel": StableWheel, "sdist": SourceWithNative},
)
