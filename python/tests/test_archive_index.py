"""The archive index written on a Dask cluster of worker processes is the index that
temporal-xmp index writes, row for row."""

import json
import os
import sqlite3
import subprocess
import sys

import pytest

import orvtemporalxmp as tx

from test_documents import jpeg_with

SECOND = tx.TICKS_PER_SECOND

QUERIES = {
    "files": "SELECT path, size, modified_ns, status, reason, packet_kind, document_id,"
             " instance_id, nesting_depth FROM files ORDER BY path",
    "tracks": "SELECT f.path, t.position, t.name, t.type, t.rate_numerator, t.rate_denominator,"
              " t.marker_count FROM tracks t JOIN files f ON f.id = t.file_id ORDER BY 1, 2",
    "ingredients": "SELECT f.path, i.position, i.instance_id, i.document_id, i.file_path,"
                   " i.from_part, i.to_part, i.part_mapping, i.masked, i.in_pantry"
                   " FROM ingredients i JOIN files f ON f.id = i.file_id ORDER BY 1, 2",
    "origins": "SELECT f.path, o.position, o.track_name, o.track_type, o.source_instance_id,"
               " o.source_file_path, o.nesting_path, o.depth, o.rate_numerator,"
               " o.rate_denominator FROM marker_origins o JOIN files f ON f.id = o.file_id"
               " ORDER BY 1, 2",
    "markers": "SELECT f.path, m.id - (f.id << 32), m.origin, m.name, m.comment, m.type,"
               " m.speaker, m.probability, m.start_ticks, m.duration_ticks, m.original_start_ticks,"
               " m.original_duration_ticks, m.reversed"
               " FROM markers m JOIN files f ON f.id = m.id >> 32 ORDER BY f.path, m.id",
    "text": "SELECT f.path, m.name FROM marker_text JOIN markers m ON m.id = marker_text.rowid"
            " JOIN files f ON f.id = m.id >> 32 WHERE marker_text MATCH 'budget'"
            " ORDER BY f.path, m.id",
}


def rows(path):
    connection = sqlite3.connect(path)
    try:
        return {name: connection.execute(query).fetchall() for name, query in QUERIES.items()}
    finally:
        connection.close()


@pytest.fixture
def archive(tmp_path, composition):
    root = tmp_path / "archive"
    (root / "deeper").mkdir(parents=True)
    for number in range(12):
        doc = tx.new()
        doc.add_track("Words", "Speech", 25, [
            tx.Marker("budget" if (number + k) % 5 == 0 else f"word{k}", k * SECOND, SECOND,
                      speaker="Ann" if k % 2 else "Bob", probability="0.5")
            for k in range(20)])
        doc.write(root / ("deeper" if number % 2 else ".") / f"clip{number}.xmp")
    composition.write(root / "composition.xmp")
    (root / "still.jpg").write_bytes(jpeg_with(tx.new().to_packet()))
    (root / "noise.bin").write_bytes(b"\x00" * 4096)
    (root / "broken.xmp").write_text("<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF")
    (root / "outside").symlink_to("/etc")
    return root


def run_python_index(arguments):
    environment = dict(os.environ)
    return subprocess.run([sys.executable, "-m", "orvtemporalxmp.index", *arguments],
                          capture_output=True, text=True, env=environment, timeout=300)


def test_a_cluster_of_two_workers_writes_the_tools_index(tmp_path, archive, tool):
    pytest.importorskip("dask.distributed")
    by_tool = tmp_path / "tool.sqlite"
    by_cluster = tmp_path / "cluster.sqlite"
    run = subprocess.run([tool, "index", str(archive), "-o", str(by_tool), "--jobs", "2"],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    cluster = run_python_index(["--local-workers", "2", str(archive), "-o", str(by_cluster)])
    assert cluster.returncode == 0, cluster.stderr
    assert cluster.stdout.splitlines()[-1] == run.stdout.splitlines()[-1]

    expected, found = rows(by_tool), rows(by_cluster)
    for table in QUERIES:
        assert found[table] == expected[table], table
    assert len(expected["markers"]) > 240 and expected["text"]

    # A second run reads nothing again; the tool reads the cluster's index.
    again = run_python_index(["--local-workers", "2", str(archive), "-o", str(by_cluster)])
    assert " 0 files indexed" in " " + again.stdout
    search = subprocess.run([tool, "search", str(by_cluster), "budget", "--speaker", "Ann"],
                            capture_output=True, text=True)
    assert search.returncode == 0 and "budget" in search.stdout


def test_json_lines_partitions_hold_every_file(tmp_path, archive):
    pytest.importorskip("dask.distributed")
    parts = tmp_path / "parts"
    run = run_python_index(["--local-workers", "2", str(archive), "--jsonl", str(parts)])
    assert run.returncode == 0, run.stderr
    results = [json.loads(line) for part in sorted(parts.iterdir())
               for line in part.read_text().splitlines()]
    assert sorted(r["path"] for r in results) == sorted(
        str(p) for p in archive.rglob("*") if p.is_file() and not p.is_symlink())
    statuses = {os.path.basename(r["path"]): r["status"] for r in results}
    assert statuses["noise.bin"] == "no-xmp" and statuses["broken.xmp"] == "failed"


def test_bad_folders_and_arguments(tmp_path):
    missing = run_python_index(["--local-workers", "1", str(tmp_path / "missing"),
                                "-o", str(tmp_path / "x.sqlite")])
    assert missing.returncode == 1 and "missing: not a folder" in missing.stderr
    assert not (tmp_path / "x.sqlite").exists()
    usage = run_python_index([str(tmp_path)])
    assert usage.returncode == 2

    # An index an earlier version wrote: one line, and the file as it was.
    older = tmp_path / "older.sqlite"
    connection = sqlite3.connect(older)
    connection.execute("PRAGMA user_version = 1")
    connection.close()
    refused = run_python_index(["--local-workers", "1", str(tmp_path), "-o", str(older)])
    assert refused.returncode == 1, refused.stderr
    assert refused.stderr == (f"orvtemporalxmp.index: {older}: not an index of this version "
                              f"(schema 1, this module {tx._native.ARCHIVE_INDEX_VERSION})\n")
    connection = sqlite3.connect(older)
    assert connection.execute("PRAGMA user_version").fetchone()[0] == 1
    connection.close()
