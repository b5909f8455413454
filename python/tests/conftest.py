import os
import shutil
from fractions import Fraction

import pytest

import orvtemporalxmp as tx

SECOND = tx.TICKS_PER_SECOND


@pytest.fixture
def composition():
    """A top document with a chapter track, placing one source forwards, one reversed and one
    masked; the forward source nests a document of its own, placed with a clipped pantry."""
    deep = tx.new()
    deep.add_track("Deep", "Comment", 25, [tx.Marker("deep-1", 1 * SECOND, 2 * SECOND)])

    forward = tx.new()
    forward.add_track("Words", "Speech", 25, [
        tx.Marker("hello", 2 * SECOND, SECOND, speaker="Ann", probability="0.93"),
        tx.Marker("late", 50 * SECOND, SECOND),
    ])
    forward.add_ingredient(deep, to=(10 * SECOND, 5 * SECOND), from_=(0, 5 * SECOND), clip=True)

    backward = tx.new()
    backward.add_track("Cues", "Cue", 25, [tx.Marker("cue", 3 * SECOND, SECOND,
                                                     cue_point_params=[("k", "v")])])
    hidden = tx.new()
    hidden.add_track("Hidden", "Comment", 25, [tx.Marker("masked", 0, SECOND)])

    top = tx.new("video/mp4")
    top.add_track("Chapters", "Chapter", 25, [tx.Marker("Intro", 0, 10 * SECOND)])
    top.add_ingredient(forward, to=(100 * SECOND, 20 * SECOND), from_=(0, 20 * SECOND),
                       file_path="forward.mov")
    top.add_ingredient(backward, to=(200 * SECOND, 10 * SECOND), from_=(0, 10 * SECOND),
                       reversed=True)
    top.add_ingredient(hidden, to=(300 * SECOND, 10 * SECOND), from_=(0, 10 * SECOND), mask=True)
    return top


@pytest.fixture
def tool():
    path = os.environ.get("TEMPORAL_XMP") or shutil.which("temporal-xmp")
    if not path:
        pytest.skip("the temporal-xmp tool is not built")
    return path
