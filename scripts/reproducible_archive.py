#!/usr/bin/python3
"""Archives that are the same bytes wherever and whenever they are made.

  reproducible_archive.py tar.gz DIR OUT     DIR, as the archive's one top folder
  reproducible_archive.py zip DIR OUT        likewise, as a ZIP
  reproducible_archive.py again ARCHIVE...   rewrites a .tar.gz, .tgz, .zip or .whl in place

Every entry is written in name order (in place: in the order it stands, which a wheel's
RECORD relies on), owned by root (uid and gid 0, no names), with the time
SOURCE_DATE_EPOCH and the mode 0644, or 0755 for folders and for files anybody may run;
gzip gets no file name and no time. The contents are left as they are.
"""
import gzip
import io
import os
import pathlib
import sys
import tarfile
import time
import zipfile


def epoch():
    if "SOURCE_DATE_EPOCH" not in os.environ:
        sys.exit("reproducible_archive.py: SOURCE_DATE_EPOCH is not set")
    return int(os.environ["SOURCE_DATE_EPOCH"])


def mode_of(is_dir, mode):
    return 0o755 if is_dir or mode & 0o111 else 0o644


def entries_of(folder):
    """(name in the archive, path) for the folder and all it holds, in name order."""
    top = pathlib.Path(folder)
    found = [(top.name, top)]
    for path in top.rglob("*"):
        found.append((f"{top.name}/{path.relative_to(top).as_posix()}", path))
    return sorted(found)


def normal_tar_info(info, when):
    # Extended headers may carry times and owners of their own (a finer mtime, atime):
    # none is kept; what a long name needs is written anew.
    info.pax_headers = {}
    info.uid = info.gid = 0
    info.uname = info.gname = ""
    info.mtime = when
    if not info.issym():
        info.mode = mode_of(info.isdir(), info.mode)
    return info


def write_tar_gz(members, out, when):
    """members: (TarInfo, bytes or None) in the order to write them."""
    raw = io.BytesIO()
    with tarfile.open(fileobj=raw, mode="w", format=tarfile.PAX_FORMAT) as tar:
        for info, data in members:
            tar.addfile(normal_tar_info(info, when), io.BytesIO(data) if data is not None else None)
    with open(out, "wb") as file, gzip.GzipFile(filename="", mode="wb", fileobj=file,
                                                 mtime=0, compresslevel=9) as packed:
        packed.write(raw.getvalue())


def zip_info(name, is_dir, mode, when):
    info = zipfile.ZipInfo(name + ("/" if is_dir else ""), time.gmtime(max(when, 315532800))[:6])
    info.create_system = 3  # Unix, so that the mode below is read
    info.external_attr = (mode_of(is_dir, mode) | (0o040000 if is_dir else 0o100000)) << 16
    info.compress_type = zipfile.ZIP_DEFLATED
    return info


def write_zip(members, out, when):
    """members: (name, is_dir, mode, bytes) in the order to write them."""
    with zipfile.ZipFile(out, "w") as archive:
        for name, is_dir, mode, data in members:
            archive.writestr(zip_info(name, is_dir, mode, when), data, compresslevel=9)


def from_folder(kind, folder, out, when):
    if kind == "tar.gz":
        members = []
        for name, path in entries_of(folder):
            info = tarfile.TarInfo(name)
            stat = path.lstat()
            if path.is_symlink():
                info.type, info.linkname = tarfile.SYMTYPE, os.readlink(path)
                members.append((info, None))
            elif path.is_dir():
                info.type, info.mode = tarfile.DIRTYPE, stat.st_mode
                members.append((info, None))
            else:
                data = path.read_bytes()
                info.size, info.mode = len(data), stat.st_mode
                members.append((info, data))
        write_tar_gz(members, out, when)
    else:
        write_zip([(name, path.is_dir(), path.stat().st_mode,
                    b"" if path.is_dir() else path.read_bytes())
                   for name, path in entries_of(folder)], out, when)


def again(archive, when):
    path = pathlib.Path(archive)
    if path.name.endswith((".tar.gz", ".tgz")):
        with tarfile.open(path) as tar:
            members = [(info, tar.extractfile(info).read() if info.isfile() else None)
                       for info in tar.getmembers()]
        members.sort(key=lambda member: member[0].name)
        write_tar_gz(members, path, when)
    elif path.suffix in (".zip", ".whl"):
        with zipfile.ZipFile(path) as old:
            members = [(info.filename.rstrip("/"), info.is_dir(), info.external_attr >> 16,
                        old.read(info)) for info in old.infolist()]
        write_zip(members, path, when)
    else:
        sys.exit(f"reproducible_archive.py: not a .tar.gz, .tgz, .zip or .whl: {archive}")


def main(args):
    when = epoch()
    if len(args) == 3 and args[0] in ("tar.gz", "zip"):
        from_folder(args[0], args[1], args[2], when)
    elif len(args) >= 2 and args[0] == "again":
        for archive in args[1:]:
            again(archive, when)
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv[1:])
