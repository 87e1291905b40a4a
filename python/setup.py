"""Builds the pllcfg package: its native half with the project's own CMake build."""

import os
import pathlib
import re
import shutil
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext
from setuptools.command.sdist import sdist

HERE = pathlib.Path(__file__).resolve().parent
# The C++ project: the folder above in a checkout; native/ in a source distribution,
# which carries what the build needs of it.
PROJECT = HERE / "native" if (HERE / "native").is_dir() else HERE.parent
# What the native half is built from, as a source distribution carries it.
NATIVE_SOURCES = ["CMakeLists.txt", "LICENSE", "cmake", "include", "src",
                  "python/CMakeLists.txt", "python/native_module.cpp"]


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


def version():
    """The version, from the one place it is set: the library's public header."""
    header = (PROJECT / "include" / "pllcfg" / "pllcfg.h").read_text()
    parts = [re.search(rf"^#define PLLCFG_VERSION_{name} (\d+)$", header, re.M).group(1)
             for name in ("MAJOR", "MINOR", "PATCH")]
    return ".".join(parts)


class CMakeBuild(build_ext):
    """Builds pllcfg._native with CMake, so that the calculation is compiled with the
    flags the program has (no fused multiply-add among them), not with Python's own."""

    def build_extension(self, ext):
        module_dir = pathlib.Path(self.get_ext_fullpath(ext.name)).resolve().parent
        build_dir = pathlib.Path(self.build_temp).resolve() / "cmake"
        configure = [
            "cmake", "-S", str(PROJECT), "-B", str(build_dir),
            "-DCMAKE_BUILD_TYPE=Release", "-DPLLCFG_PYTHON=ON", "-DPLLCFG_TESTS=OFF",
            "-DPLLCFG_BENCHMARKS=OFF", "-DPLLCFG_INSTALL=OFF", "-DPLLCFG_PROGRAM=OFF",
            f"-DPython_EXECUTABLE={sys.executable}",
            f"-DPLLCFG_PYTHON_MODULE_DIR={module_dir}",
        ]
        jobs = str(os.cpu_count() or 1)
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "pllcfg_python",
                        "-j", jobs], check=True)


class SourceWithNative(sdist):
    """A source distribution that builds the wheel on its own: the C++ sources go in as
    native/, and the licence as a file, not as the checkout's link to it."""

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
    ext_modules=[Extension("pllcfg._native", sources=[])],
    cmdclass={"build_ext": CMakeBuild, "sdist": SourceWithNative},
)
