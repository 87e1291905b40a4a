#!/usr/bin/env python3
"""Checks the ABI of libpllcfg.so.1 against every ABI it has had, stored as libabigail
dumps in packaging/abi/libpllcfg-VERSION.abi, one for each version that changed it.

A library of major version 1 keeps every function, type and enumerator value that any
earlier 1.x offered, with the same layout; it may add functions, and pllcfg_result and
pllcfg_board may grow at their ends (each one's `size` field says how much of it a caller
has). And one version number names one ABI: the newest dump must be the library's ABI
exactly, so that any change to it, an addition too, needs a new version and a new dump
(--record).

  python3 scripts/check-abi.py LIBRARY            check
  python3 scripts/check-abi.py LIBRARY --record   store LIBRARY's ABI as its version's

The version is the public header's, where it is set for everything else.

LIBRARY must carry debug information (a RelWithDebInfo build). Needs abidw and abidiff
(Debian's abigail-tools).
"""
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
STORED = ROOT / "packaging" / "abi"
# The records that grow at their ends, each with its size as its first member: their
# growth is judged below, member by member, so abidiff is told to leave these types
# alone; everything else it reports is a failure.
GROWING = ("pllcfg_result", "pllcfg_board")
SUPPRESSION = "".join(f"""[suppress_type]
  name = {name}
  type_kind = struct
""" for name in GROWING)


def version_key(path):
    return tuple(int(part) for part in re.findall(r"\d+", path.stem))


def dump(library, out):
    subprocess.run(["abidw", "--no-corpus-path", "--no-comp-dir-path", "--no-show-locs",
                    "--headers-dir", str(ROOT / "include"), "--drop-private-types",
                    "--out-file", str(out), str(library)], check=True)


def record_members(path, record):
    """The record's members as (offset in bits, name, type), with types by name; None
    when the dump has no such record (pllcfg_board is 1.6's)."""
    types = {e.get("id"): e for e in ET.parse(path).iter() if e.get("id")}

    def describe(type_id):
        e = types[type_id]
        inner = e.get("type-id")
        if e.tag == "pointer-type-def":
            return describe(inner) + "*"
        if e.tag == "qualified-type-def":
            return ("const " if e.get("const") == "yes" else "") + describe(inner)
        if e.tag == "array-type-def":
            return f"{describe(inner)}[{e.get('size-in-bits')} bits]"
        if e.tag == "typedef-decl":
            return f"{e.get('name')} = {describe(inner)}"
        return f"{e.get('name')} ({e.get('size-in-bits')} bits)"

    for e in types.values():
        if e.tag == "class-decl" and e.get("name") == record and \
                e.get("is-declaration-only") != "yes":
            return [(int(m.get("layout-offset-in-bits")), m.find("var-decl").get("name"),
                     describe(m.find("var-decl").get("type-id")))
                    for m in e.findall("data-member")]
    return None


def compatible(old, new):
    """True when `new` offers everything `old` did, with the same layout."""
    with tempfile.NamedTemporaryFile("w", suffix=".supp") as suppression:
        suppression.write(SUPPRESSION)
        suppression.flush()
        diff = subprocess.run(["abidiff", "--no-added-syms", "--suppressions", suppression.name,
                               str(old), str(new)], capture_output=True, text=True)
    ok = diff.returncode == 0
    if not ok:
        print(f"{old.name}: changed or removed (abidiff exit {diff.returncode}):\n{diff.stdout}")
    for record in GROWING:
        before, after = record_members(old, record), record_members(new, record)
        if after is None:
            sys.exit(f"check-abi: the library declares no {record}")
        if before is not None and after[:len(before)] != before:
            ok = False
            print(f"{old.name}: {record}'s first {len(before)} members moved or changed:")
            for a, b in zip(before, after):
                if a != b:
                    print(f"  {a} is now {b}")
    return ok


def header_version():
    header = (ROOT / "include" / "pllcfg" / "pllcfg.h").read_text()
    return ".".join(re.search(rf"#define PLLCFG_VERSION_{part} (\d+)", header).group(1)
                    for part in ("MAJOR", "MINOR", "PATCH"))


def main():
    if len(sys.argv) not in (2, 3) or sys.argv[2:] not in ([], ["--record"]):
        sys.exit(__doc__)
    library, version = Path(sys.argv[1]), header_version()
    if len(sys.argv) == 3:
        stored = STORED / f"libpllcfg-{version}.abi"
        dump(library, stored)
        # Source paths relative to the tree, so that the file names no builder's folders.
        stored.write_text(stored.read_text().replace(f"path='{ROOT}/", "path='"))
        print(f"recorded packaging/abi/libpllcfg-{version}.abi")
        return
    stored = sorted(STORED.glob("libpllcfg-*.abi"), key=version_key)
    if not stored:
        sys.exit("check-abi: no stored ABI in packaging/abi")
    with tempfile.TemporaryDirectory() as scratch:
        current = Path(scratch) / f"libpllcfg-{version}.abi"
        dump(library, current)
        ok = all([compatible(old, current) for old in stored])
        newest = stored[-1]
        same = subprocess.run(["abidiff", str(newest), str(current)], capture_output=True, text=True)
        if same.returncode != 0:
            ok = False
            newest_version = newest.stem.split("-", 1)[1]
            if newest_version == version:
                print(f"the ABI differs from {newest.name}'s, under the same version {version}: "
                      f"a new ABI takes a new version number\n{same.stdout}")
            else:
                print(f"the ABI of {version} differs from {newest.name}'s; once it is "
                      f"compatible, record it: python3 scripts/check-abi.py LIBRARY --record\n{same.stdout}")
    names = ", ".join(p.stem.split("-", 1)[1] for p in stored)
    if not ok:
        sys.exit(f"check-abi: libpllcfg.so.1 {version} against the ABI of {names}: failed")
    print(f"libpllcfg.so.1 {version}: compatible with {names}; the ABI of {newest.name}")


if __name__ == "__main__":
    main()
