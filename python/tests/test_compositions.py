"""Ingredients, the pantry, collecting with provenance and exporting."""

import subprocess
import threading
from fractions import Fraction

import pytest

import orvtemporalxmp as tx

SECOND = tx.TICKS_PER_SECOND


def by_name(records):
    return {r.name: r for r in records if r.kind == "marker"}


def test_collect_maps_every_nested_marker_with_its_origin(composition):
    records = by_name(composition.collect())
    # "late" lies past the part taken from its source; "masked" is masked.
    assert set(records) == {"Intro", "hello", "deep-1", "cue"}

    hello = records["hello"]
    assert (hello.clipped_start, hello.clipped_duration) == (102 * SECOND, SECOND)
    assert (hello.original_start, hello.original_duration) == (2 * SECOND, SECOND)
    assert (hello.track_name, hello.type, hello.speaker) == ("Words", "Speech", "Ann")
    assert [step.file_path for step in hello.nesting_path] == ["forward.mov"]
    assert hello.start_seconds == 102

    deep = records["deep-1"]
    assert deep.depth == 2
    assert deep.clipped_start == 111 * SECOND

    cue = records["cue"]  # 3 s into a reversed 10 s part placed at 200 s
    assert cue.reversed
    assert cue.mapped_start == 207 * SECOND and cue.mapped_duration == -SECOND
    assert cue.cue_points == {"k": "v"}



@pytest.mark.parametrize("flags, names", [
    ("base-markers", {"Intro"}),
    (["base-markers", "ingredient-markers", "ignore-mask"],
     {"Intro", "hello", "deep-1", "cue", "masked"}),
])
def test_flags_by_name(composition, flags, names):
    assert set(by_name(composition.collect(flags=flags))) == names


def test_window_and_normalised_reversal(composition):
    window = by_name(composition.collect(start="100", duration="20"))
    assert set(window) == {"hello", "deep-1"}
    normal = by_name(composition.collect(flags=tx.DEFAULT_FLAGS | 0x20))
    assert normal["cue"].clipped_duration == SECOND
    assert normal["cue"].clipped_start == 206 * SECOND


def test_ingredients_and_pantry(composition):
    ingredients = composition.ingredients
    assert sorted(i.reversed for i in ingredients) == [False, False, True]
    assert [i.masked for i in ingredients].count(True) == 1
    pantry = {item.instance_id: item for item in composition.pantry}
    assert len(pantry) == 4  # three sources and the forward source's own ingredient
    forward = next(i for i in ingredients if i.file_path == "forward.mov")
    nested = composition.pantry_document(forward.instance_id)
    assert [t.name for t in nested.tracks] == ["Words"]
    assert composition.pantry_document("xmp.iid:none") is None


def test_a_placement_in_odd_ticks_is_kept_exactly():
    source = tx.new()
    source.add_track("T", "", 25, [tx.Marker("m", 0, SECOND)])
    top = tx.new()
    top.add_ingredient(source, to=(SECOND + 7, SECOND), from_=(0, SECOND))
    again = tx.read(top.to_packet())
    assert by_name(again.collect())["m"].clipped_start == SECOND + 7


def test_export_formats_and_their_notes(composition):
    vtt = composition.export("webvtt", notes=[])
    assert vtt.startswith("WEBVTT")
    assert "<v Ann>hello" in vtt
    notes = []
    composition.export("srt", notes=notes)
    assert any("cue" in note for note in notes)  # the reversed span, written forwards
    with pytest.warns(tx.ExportNote):
        composition.export("srt")
    with pytest.raises(tx.XMPError) as caught:
        composition.export("nonsense")
    assert caught.value.id == 4


def test_bad_collect_arguments(composition):
    with pytest.raises(tx.XMPError):
        composition.collect(flags="no-such-flag")
    with pytest.raises(tx.XMPError):
        composition.collect(flags=0x100)
    with pytest.raises(TypeError):
        composition.add_ingredient("not a document", to=0)


def test_threads_share_one_document_and_read_their_own(composition):
    packet = composition.to_packet()
    expected = [(r.name, r.clipped_start) for r in composition.collect()]
    results, errors = [], []

    def work(doc):
        try:
            for _ in range(20):
                results.append([(r.name, r.clipped_start) for r in doc.collect()])
        except Exception as error:  # reported below, in the test's own thread
            errors.append(error)

    threads = [threading.Thread(target=work, args=(composition,)) for _ in range(4)]
    threads += [threading.Thread(target=work, args=(tx.read(packet),)) for _ in range(4)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert errors == []
    assert len(results) == 160 and all(result == expected for result in results)


def tool_has(tool, subcommand):
    return subprocess.run([tool, subcommand, "--help"], capture_output=True).returncode == 0


@pytest.mark.parametrize("format", ["srt", "webvtt"])
def test_what_python_writes_the_tool_collects_alike(tmp_path, tool, composition, format):
    if not tool_has(tool, "collect"):
        pytest.skip("this temporal-xmp has no collect subcommand yet")
    sidecar = tmp_path / "composition.xmp"
    composition.write(sidecar)
    run = subprocess.run([tool, "collect", str(sidecar), "--format", format],
                         capture_output=True, text=True)
    assert run.returncode == 0, run.stderr
    assert run.stdout == tx.read(sidecar).export(format, notes=[])
    assert "hello" in run.stdout and "deep-1" in run.stdout
