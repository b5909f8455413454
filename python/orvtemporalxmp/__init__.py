"""Time-based metadata kept in the XMP of media documents: tracks of markers (chapters, cue
points, comments, speech with speaker and probability), the ingredients a composition was built
from, the pantry of nested sources, and a collector that gathers every marker of a composition
onto one timeline.

    import orvtemporalxmp
    doc = orvtemporalxmp.read("clip.mp4")
    for track in doc.tracks:
        print(track.name, [marker.name for marker in track.markers])
    for record in doc.collect(duration="60"):
        print(record.start_seconds, record.name, record.track_name, record.depth)
    print(doc.export("webvtt"))

Times are ticks (``TICKS_PER_SECOND`` to the second); every failure of the library raises
``XMPError``.
"""

from ._errors import XMPError
from ._model import (
    TICKS_PER_SECOND,
    Ingredient,
    IngredientStep,
    Marker,
    PantryItem,
    Record,
    Track,
)
from ._document import (
    DEFAULT_FLAGS,
    TIME_UNSPECIFIED,
    Document,
    ExportNote,
    exact_rate,
    new,
    read,
    to_flags,
    to_rate,
    to_ticks,
)
from . import _native

__version__: str = _native.VERSION

__all__ = [
    "DEFAULT_FLAGS",
    "Document",
    "ExportNote",
    "Ingredient",
    "IngredientStep",
    "Marker",
    "PantryItem",
    "Record",
    "TICKS_PER_SECOND",
    "TIME_UNSPECIFIED",
    "Track",
    "XMPError",
    "exact_rate",
    "new",
    "read",
    "to_flags",
    "to_rate",
    "to_ticks",
]
