"""Indexing a media archive on a Dask cluster.

    python3 -m orvtemporalxmp.index --scheduler tcp://scheduler:8786 /media/archive -o archive.sqlite
    python3 -m orvtemporalxmp.index --local-workers 8 /media/archive --jsonl parts/

The workers read the files (the folders must be reachable from them under the same paths) and
turn each into the rows of the archive index; this process writes them into the same SQLite
schema that ``temporal-xmp index`` writes, one transaction per partition, and reads again only
the files whose size or modification time changed. With ``--jsonl DIR`` each worker writes its
partition as a JSON-lines file of its own instead, for archives whose index should not live in
one file.
"""

import argparse
import json
import mmap
import os
import sqlite3
import stat
import sys
import tempfile
from typing import Dict, Iterable, List, Optional, Tuple

from . import _native
from ._errors import XMPError

PARTITION_SIZE = 256

FoundFile = Tuple[str, int, int]  # path, size, modification time in ns


def walk(folders: Iterable[str]) -> Tuple[List[FoundFile], List[str], int, List[str]]:
    """The regular files below the folders, following no symbolic link: (files in path order,
    the folders as absolute paths, symbolic links skipped, problems)."""
    files: Dict[str, FoundFile] = {}
    roots: List[str] = []
    problems: List[str] = []
    links = 0
    for folder in folders:
        if not os.path.isdir(folder):
            raise NotADirectoryError(f"{folder}: not a folder")
        root = os.path.abspath(folder)
        roots.append(root)

        def report(error: OSError) -> None:
            problems.append(f"{error.filename}: {error.strerror}")

        for directory, subfolders, names in os.walk(root, onerror=report, followlinks=False):
            for name in subfolders + names:
                path = os.path.join(directory, name)
                try:
                    info = os.lstat(path)
                except OSError as error:
                    problems.append(f"{path}: {error.strerror}")
                    continue
                if stat.S_ISLNK(info.st_mode):
                    links += 1
                elif stat.S_ISREG(info.st_mode):
                    files[path] = (path, info.st_size, info.st_mtime_ns)
    return [files[path] for path in sorted(files)], roots, links, problems


def below(path: str, roots: List[str]) -> bool:
    return any(path.startswith(root.rstrip("/") + "/") for root in roots)


def index_file(found: FoundFile) -> dict:
    """One file as the index keeps it: its status, the reason when it was not indexed, and its
    rows. Whatever goes wrong is the file's outcome, never the run's."""
    path, size, modified_ns = found
    result = {"path": path, "size": size, "modified_ns": modified_ns, "status": "indexed",
              "reason": "", "packet_kind": "", "document_id": "", "instance_id": "",
              "nesting_depth": 0, "tracks": [], "ingredients": [], "markers": []}
    try:
        with open(path, "rb") as file:
            if size == 0:
                data = b""
            else:
                data = mmap.mmap(file.fileno(), 0, access=mmap.ACCESS_READ)
            try:
                location, reason = _native.find_packet(data)
            finally:
                if not isinstance(data, bytes):
                    data.close()
        if location is None:
            result.update(status="no-xmp", reason=reason)
            return result
        result["packet_kind"] = location["description"]
        result.update(_native.index_packet(location["packet"]))
    except XMPError as error:
        result.update(status="failed", reason=error.message, tracks=[], ingredients=[],
                      markers=[])
    except OSError as error:
        result.update(status="failed", reason=error.strerror or str(error))
    except MemoryError:
        result.update(status="failed", reason="out of memory")
    return result


def index_partition(files: List[FoundFile]) -> List[dict]:
    return [index_file(found) for found in files]


def index_partition_to_jsonl(files: List[FoundFile], path: str) -> Tuple[str, int]:
    """Writes a partition's results as JSON lines, through a temporary file renamed into place;
    answers the path and the number of files."""
    results = index_partition(files)
    folder = os.path.dirname(os.path.abspath(path))
    handle, temporary = tempfile.mkstemp(prefix=".part-", dir=folder)
    try:
        with os.fdopen(handle, "w", encoding="utf-8") as out:
            for result in results:
                out.write(json.dumps(result, ensure_ascii=False) + "\n")
            out.flush()
            os.fsync(out.fileno())
        os.replace(temporary, path)
    except BaseException:
        if os.path.exists(temporary):
            os.unlink(temporary)
        raise
    return path, len(results)


def marker_rows(file_id: int, markers: List[tuple]) -> Tuple[List[tuple], List[tuple]]:
    """A file's markers, as index_packet gives them, as the rows of the index: the origins they
    share (track, source, path and rate), numbered in the order the markers first name them,
    and the markers, each with its id (made of the file's id and its place) and naming its
    origin by that number."""
    numbers: Dict[tuple, int] = {}
    rows = []
    first_id = file_id << _native.ARCHIVE_MARKER_ID_BITS
    if len(markers) >> _native.ARCHIVE_MARKER_ID_BITS:
        raise XMPError(4, "too many markers for one file in the index")
    for place, (name, comment, kind, track_name, track_type, speaker, probability,
                source_instance_id, source_file_path, nesting_path, depth, start, duration,
                original_start, original_duration, reversed_, rate_numerator,
                rate_denominator) in enumerate(markers):
        origin = numbers.setdefault((track_name, track_type, source_instance_id,
                                     source_file_path, nesting_path, depth, rate_numerator,
                                     rate_denominator), len(numbers))
        rows.append((first_id + place, origin, name, comment, kind, speaker, probability,
                     start, duration, original_start, original_duration, reversed_))
    return [(file_id, number, *key) for key, number in numbers.items()], rows


class ArchiveIndex:
    """The SQLite index, in the schema the library defines."""

    def __init__(self, path: str) -> None:
        self.connection = sqlite3.connect(path, isolation_level=None)
        self.connection.execute("PRAGMA foreign_keys = ON")
        # As temporal-xmp keeps it: a write-ahead log, synced at checkpoints.
        self.connection.execute("PRAGMA journal_mode = WAL")
        self.connection.execute("PRAGMA synchronous = NORMAL")
        # Room in memory for the pages of a partition, and a log of some 40 MB between syncs.
        self.connection.execute("PRAGMA cache_size = -65536")
        self.connection.execute("PRAGMA temp_store = MEMORY")
        self.connection.execute("PRAGMA wal_autocheckpoint = 10000")
        version = self.connection.execute("PRAGMA user_version").fetchone()[0]
        if version == 0:
            self.connection.execute("BEGIN IMMEDIATE")
            for statement in _native.archive_index_schema():
                self.connection.execute(statement)
            self.connection.execute(f"PRAGMA user_version = {_native.ARCHIVE_INDEX_VERSION}")
            self.connection.execute("COMMIT")
        elif version != _native.ARCHIVE_INDEX_VERSION:
            self.connection.close()
            raise XMPError(4, f"{path}: not an index of this version (schema {version}, "
                              f"this module {_native.ARCHIVE_INDEX_VERSION})")
        self.statements = _native.archive_index_statements()

    def known_files(self) -> Dict[str, Tuple[int, int]]:
        return {path: (size, modified) for path, size, modified in
                self.connection.execute("SELECT path, size, modified_ns FROM files")}

    def forget(self, paths: Iterable[str]) -> None:
        self.connection.execute("BEGIN IMMEDIATE")
        for path in paths:
            self.forget_file(path)
        self.connection.execute("COMMIT")

    def forget_file(self, path: str, cursor=None) -> None:
        """Whatever the index holds of the file: its markers' text, its markers (which the
        foreign keys do not reach), then its row and with it the rest."""
        cursor = cursor or self.connection
        for name in ("forget_file_text", "forget_file_markers", "forget_file"):
            cursor.execute(self.statements[name], (path,))

    def write(self, results: List[dict]) -> None:
        """One transaction: every file of the partition with all its rows, or none of them."""
        s = self.statements
        cursor = self.connection.cursor()
        cursor.execute("BEGIN IMMEDIATE")
        try:
            first_marker = None
            for r in results:
                self.forget_file(r["path"], cursor)
                cursor.execute(s["insert_file"], (
                    r["path"], r["size"], r["modified_ns"], r["status"], r["reason"],
                    r["packet_kind"], r["document_id"], r["instance_id"], r["nesting_depth"]))
                file_id = cursor.lastrowid
                if file_id >= 1 << (63 - _native.ARCHIVE_MARKER_ID_BITS):
                    raise XMPError(4, "the index has given all the file ids it can")
                cursor.executemany(s["insert_track"], [(file_id, *row) for row in r["tracks"]])
                cursor.executemany(s["insert_ingredient"],
                                   [(file_id, *row) for row in r["ingredients"]])
                origins, markers = marker_rows(file_id, r["markers"])
                cursor.executemany(s["insert_origin"], origins)
                cursor.executemany(s["insert_marker"], markers)
                if markers and first_marker is None:
                    first_marker = markers[0][0]
            if first_marker is not None:
                cursor.execute(s["index_new_text"], (first_marker,))
            cursor.execute("COMMIT")
        except BaseException:
            cursor.execute("ROLLBACK")
            raise

    def close(self) -> None:
        self.connection.close()


def partitions(files: List[FoundFile], size: int = PARTITION_SIZE) -> List[List[FoundFile]]:
    return [files[i:i + size] for i in range(0, len(files), size)]


def main(argv: Optional[List[str]] = None) -> int:
    parser = argparse.ArgumentParser(
        prog="python3 -m orvtemporalxmp.index",
        description="Index the markers of every file below the folders on a Dask cluster.")
    parser.add_argument("folders", nargs="+", metavar="DIR")
    target = parser.add_mutually_exclusive_group(required=True)
    target.add_argument("-o", "--output", help="the SQLite index (created when missing)")
    target.add_argument("--jsonl", metavar="DIR", help="one JSON-lines file per partition here")
    cluster = parser.add_mutually_exclusive_group(required=True)
    cluster.add_argument("--scheduler", metavar="ADDRESS", help="a running Dask scheduler")
    cluster.add_argument("--local-workers", type=int, metavar="N",
                         help="start a cluster of N worker processes on this machine")
    args = parser.parse_args(argv)

    from dask.distributed import Client, LocalCluster, as_completed

    try:
        files, roots, links, problems = walk(args.folders)
    except NotADirectoryError as error:
        print(f"orvtemporalxmp.index: {error}", file=sys.stderr)
        return 1

    # The index first: one that cannot be written costs no cluster.
    index = None
    if args.output:
        try:
            index = ArchiveIndex(args.output)
        except (XMPError, sqlite3.Error) as error:
            print(f"orvtemporalxmp.index: {getattr(error, 'message', error)}", file=sys.stderr)
            return 1

    local = None
    if args.local_workers is not None:
        if args.local_workers < 1:
            parser.error("--local-workers takes a positive number")
        local = LocalCluster(n_workers=args.local_workers, threads_per_worker=1, processes=True,
                             dashboard_address=None)
    client = Client(local if local is not None else args.scheduler)
    try:
        if args.jsonl:
            os.makedirs(args.jsonl, exist_ok=True)
            parts = partitions(files)
            futures = [client.submit(index_partition_to_jsonl, part,
                                     os.path.join(os.path.abspath(args.jsonl),
                                                  f"part-{number:05d}.jsonl"), pure=False)
                       for number, part in enumerate(parts)]
            written = sum(count for _, count in client.gather(futures))
            print(f"{written} files in {len(parts)} partitions, "
                  f"{links} symbolic links skipped")
            return 0

        assert index is not None
        known = index.known_files()
        present = {path for path, _, _ in files}
        gone = [path for path in known if below(path, roots) and path not in present]
        if gone:
            index.forget(gone)
        to_read = [f for f in files if known.get(f[0]) != (f[1], f[2])]
        counts = {"indexed": 0, "no-xmp": 0, "failed": 0}
        markers = 0
        failures = []
        futures = client.map(index_partition, partitions(to_read), pure=False)
        for _, results in as_completed(futures, with_results=True):
            index.write(results)
            for result in results:
                counts[result["status"]] += 1
                markers += len(result["markers"])
                if result["status"] == "failed":
                    failures.append(f"{result['path']}: {result['reason']}")
        index.close()
        index = None
        for line in problems + sorted(failures):
            print(f"orvtemporalxmp.index: {line}", file=sys.stderr)
        print(f"{counts['indexed']} files indexed ({markers} markers), "
              f"{len(files) - len(to_read)} unchanged, {counts['no-xmp']} without XMP, "
              f"{counts['failed']} failed, {len(gone)} gone, {links} symbolic links skipped")
        return 0
    finally:
        if index is not None:
            index.close()
        client.close()
        if local is not None:
            local.close()


if __name__ == "__main__":
    sys.exit(main())
