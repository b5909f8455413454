"""Reading and writing documents: tracks and markers kept exactly, media bytes, sidecars."""

import os
import stat
from fractions import Fraction

import pytest

import orvtemporalxmp as tx

SECOND = tx.TICKS_PER_SECOND


def markers_of(doc):
    return {track.name: track.markers for track in doc.tracks}


def test_markers_survive_a_save_and_a_read_exactly():
    doc = tx.new("audio/x-wav")
    odd = 7 * SECOND + 12345  # not a whole frame of any common rate
    doc.add_track("Speech", "Speech", Fraction(24000, 1001), [
        tx.Marker("hello", odd, SECOND // 3, speaker="Ann", probability="0.93",
                  comment="first word"),
        tx.Marker("cue", 0, 0, type="Cue", cue_point_type="Event",
                  cue_point_params=[("colour", "red"), ("colour", "blue")]),
        tx.Marker("open", 5, None),
    ])
    again = tx.read(doc.to_packet())

    (track,) = again.tracks
    assert (track.name, track.type, track.rate) == ("Speech", "Speech", Fraction(24000, 1001))
    by_name = {m.name: m for m in track.markers}
    hello = by_name["hello"]
    assert (hello.start, hello.duration) == (odd, SECOND // 3)
    assert hello.start_seconds == Fraction(odd, SECOND)
    assert (hello.speaker, hello.probability, hello.comment) == ("Ann", "0.93", "first word")
    cue = by_name["cue"]
    assert cue.cue_point_params == [("colour", "red"), ("colour", "blue")]
    assert cue.cue_points == {"colour": "blue"}
    assert (cue.type, cue.cue_point_type) == ("Cue", "Event")
    assert by_name["open"].duration is None


@pytest.mark.parametrize("value, ticks", [
    (123, 123),
    ("12.5", 12 * SECOND + SECOND // 2),
    ("123t", 123),
    ("90f24", 90 * SECOND // 24),
    (Fraction(1, 3), SECOND // 3),
    (0.5, SECOND // 2),
    (None, tx.TIME_UNSPECIFIED),
])
def test_times_in_every_form(value, ticks):
    assert tx.to_ticks(value) == ticks


@pytest.mark.parametrize("value, error", [
    ("abc", tx.XMPError),
    ("00:00:05:10", tx.XMPError),  # frame timecode without a rate
    (Fraction(1, 11 ** 12), tx.XMPError),  # not a whole number of ticks
    (2 ** 63, tx.XMPError),
    (float("nan"), tx.XMPError),
    (True, TypeError),
    ([1], TypeError),
])
def test_bad_times_are_refused(value, error):
    with pytest.raises(error):
        tx.to_ticks(value)


def test_a_marker_rate_that_cannot_hold_its_time_is_refused():
    doc = tx.new()
    with pytest.raises(tx.XMPError) as caught:
        doc.add_track("T", "", 25, [tx.Marker("x", SECOND // 7, 0, start_rate=25)])
    assert caught.value.id == 5
    assert doc.tracks == []


def test_rates():
    assert tx.to_rate("30000/1001") == (30000, 1001)
    assert tx.to_rate(Fraction(24000, 1001)) == (24000, 1001)
    assert tx.exact_rate(SECOND // 3) == 3
    for bad in (29.97, 0, -25, "abc"):
        with pytest.raises((tx.XMPError, TypeError)):
            tx.to_rate(bad)


def jpeg_with(packet: bytes) -> bytes:
    """A minimal JPEG whose APP1 segment carries the packet."""
    payload = b"http://ns.adobe.com/xap/1.0/\0" + packet
    length = len(payload) + 2
    return (b"\xff\xd8" + b"\xff\xe1" + length.to_bytes(2, "big") + payload +
            b"\xff\xda\x00\x02" + b"\x00" * 16 + b"\xff\xd9")


def test_read_finds_the_packet_in_media_bytes_and_files(tmp_path):
    doc = tx.new()
    doc.add_track("Chapters", "Chapter", 25, [tx.Marker("Intro", 0, 10 * SECOND)])
    packet = doc.to_packet()

    from_jpeg = tx.read(jpeg_with(packet))
    assert from_jpeg.location["kind"] == "jpeg"
    assert from_jpeg.mime_type == "image/jpeg"
    assert markers_of(from_jpeg)["Chapters"][0].name == "Intro"

    sidecar = tmp_path / "clip.xmp"
    doc.write(sidecar)
    from_file = tx.read(sidecar)
    assert from_file.location["kind"] == "sidecar"
    assert from_file.instance_id == doc.instance_id
    assert os.listdir(tmp_path) == ["clip.xmp"]  # no temporary file left behind


@pytest.mark.parametrize("data, error_id", [
    (b"", 108),
    (b"\x00\x01binary without a packet", 108),
    (b"<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF", 201),
])
def test_bytes_without_a_readable_packet(data, error_id):
    with pytest.raises(tx.XMPError) as caught:
        tx.read(data)
    assert caught.value.id == error_id
    assert caught.value.message


def test_reading_and_writing_files_fail_as_files_do(tmp_path):
    with pytest.raises(FileNotFoundError):
        tx.read(tmp_path / "missing.xmp")
    with pytest.raises(FileNotFoundError):
        tx.new().write(tmp_path / "no-such-folder" / "out.xmp")
    with pytest.raises(TypeError):
        tx.read(42)


def test_a_failed_write_leaves_the_old_file_whole(tmp_path, monkeypatch):
    target = tmp_path / "clip.xmp"
    target.write_bytes(b"old")
    doc = tx.new()

    def fail(*args):
        raise OSError("disk full")

    monkeypatch.setattr(os, "fsync", fail)
    with pytest.raises(OSError):
        doc.write(target)
    assert target.read_bytes() == b"old"
    assert os.listdir(tmp_path) == ["clip.xmp"]


def test_a_write_through_a_link_changes_the_file_it_names_and_keeps_its_mode(tmp_path):
    (tmp_path / "store").mkdir()
    real = tmp_path / "store" / "clip.xmp"
    real.write_bytes(b"old")
    real.chmod(0o640)
    link = tmp_path / "clip.xmp"
    link.symlink_to(os.path.join("store", "clip.xmp"))
    doc = tx.new()
    doc.write(link)
    assert link.is_symlink()
    assert tx.read(real).instance_id == doc.instance_id
    assert stat.S_IMODE(real.stat().st_mode) == 0o640
    assert sorted(os.listdir(tmp_path / "store")) == ["clip.xmp"]


def test_a_pipe_named_for_a_write_takes_the_packet_and_stays_a_pipe(tmp_path):
    pipe = tmp_path / "clip.xmp"
    os.mkfifo(pipe)
    # Both ends in this process, so that neither waits; the packet fits the pipe's buffer.
    end = os.open(pipe, os.O_RDWR | os.O_NONBLOCK)
    try:
        doc = tx.new()
        doc.write(pipe)
        assert tx.read(os.read(end, 1 << 16)).instance_id == doc.instance_id
    finally:
        os.close(end)
    assert stat.S_ISFIFO(os.stat(pipe).st_mode)
    assert os.listdir(tmp_path) == ["clip.xmp"]
