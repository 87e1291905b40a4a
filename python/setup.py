"""Builds the pllcfg package: its native half with the project's own CMake build."""

import os
import pathlib
import re
import subprocess
import sys

from setuptools import Extension, setup
from setuptools.command.build_ext import build_ext

HERE = pathlib.Path(__file__).resolve().parent
PROJECT = HERE.parent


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
            "-DPLLCFG_BENCHMARKS=OFF", f"-DPython_EXECUTABLE={sys.executable}",
            f"-DPLLCFG_PYTHON_MODULE_DIR={module_dir}",
        ]
        jobs = str(os.cpu_count() or 1)
        subprocess.run(configure, check=True)
        subprocess.run(["cmake", "--build", str(build_dir), "--target", "pllcfg_python",
                        "-j", jobs], check=True)


setup(
    version=version(),
    packages=["pllcfg"],
    package_data={"pllcfg": ["py.typed", "*.pyi"]},
    ext_modules=[Extension("pllcfg._native", sources=[])],
    cmdclass={"build_ext": CMakeBuild},
)
