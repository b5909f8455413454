"""The plain objects a document is read into: markers, tracks, ingredients, pantry items, and
the records of a collection with where each came from.

Times are ticks (``TICKS_PER_SECOND`` to the second), as the library keeps them, so nothing is
rounded; the ``*_seconds`` properties give the same times as exact ``Fraction`` seconds. A
duration of ``None`` is open-ended.
"""

from dataclasses import dataclass, field
from fractions import Fraction
from typing import Dict, List, Optional, Tuple

TICKS_PER_SECOND = 254016000000


def _seconds(ticks: Optional[int]) -> Optional[Fraction]:
    return None if ticks is None else Fraction(ticks, TICKS_PER_SECOND)


def _as_dict(params: List[Tuple[str, str]]) -> Dict[str, str]:
    return dict(params)


@dataclass
class Marker:
    """A marker of a track: a named point (duration 0) or span.

    ``start_rate`` and ``duration_rate`` are the marker's own frame rates; ``None`` means the
    track's rate applies. Times stored without a rate of their own are kept in whole frames of
    the track's rate; ``Document.add_track`` gives a marker whose times are not whole frames a
    rate of its own, so that every time is kept exactly.
    """

    name: str = ""
    start: int = 0
    duration: Optional[int] = 0
    type: str = ""
    comment: str = ""
    speaker: str = ""
    probability: str = ""
    location: str = ""
    target: str = ""
    cue_point_type: str = ""
    cue_point_params: List[Tuple[str, str]] = field(default_factory=list)
    start_rate: Optional[Fraction] = None
    duration_rate: Optional[Fraction] = None

    @property
    def start_seconds(self) -> Fraction:
        return Fraction(self.start, TICKS_PER_SECOND)

    @property
    def duration_seconds(self) -> Optional[Fraction]:
        return _seconds(self.duration)

    @property
    def cue_points(self) -> Dict[str, str]:
        """The cue-point parameters by key (the last of a repeated key; ``cue_point_params``
        keeps them all, in order)."""
        return _as_dict(self.cue_point_params)


@dataclass
class Track:
    """A named, typed track of markers counted at ``rate`` frames per second."""

    name: str = ""
    type: str = ""
    rate: Optional[Fraction] = Fraction(1)
    markers: List[Marker] = field(default_factory=list)


@dataclass
class Ingredient:
    """A source document of a composition: which part of it is used (``from_part``, in its own
    time) and where it is placed (``to_part``), as the part strings are stored."""

    instance_id: str = ""
    document_id: str = ""
    version_id: str = ""
    file_path: str = ""
    from_part: str = ""
    to_part: str = ""
    part_mapping: str = ""
    masked: bool = False
    link_form: str = ""
    link_category: str = ""
    last_modify_date: str = ""

    @property
    def reversed(self) -> bool:
        return self.part_mapping == "linear-reversed"


@dataclass
class PantryItem:
    """The XMP of one nested document carried in the pantry; ``Document.pantry_document``
    opens it."""

    instance_id: str = ""
    document_id: str = ""
    track_count: int = 0
    marker_count: int = 0
    ingredient_count: int = 0


@dataclass
class IngredientStep:
    """One step of a nesting path: the ingredient through which the collector entered a nested
    document, and the stretch of it that lands on the top timeline (``mapped_start``, and the
    signed ``mapped_duration`` to its other end)."""

    instance_id: str = ""
    file_path: str = ""
    to_part: str = ""
    from_part: str = ""
    reversed: bool = False
    masked: bool = False
    mapped_start: int = 0
    mapped_duration: Optional[int] = 0


@dataclass
class Record:
    """One report of a collection: a marker (``kind == "marker"``) or a nested document
    (``kind == "document"``), with where it came from.

    ``type`` is the effective type (the marker's own, else its track's); ``own_type`` is what
    the marker itself stores. ``original_*`` is the span in the document it came from,
    ``mapped_*`` the span on the top timeline, ``clipped_*`` that span clipped to the collected
    window. ``nesting_path`` is the chain of ingredients from the top document down; empty for
    the top document's own markers.
    """

    kind: str = "marker"
    name: str = ""
    comment: str = ""
    type: str = ""
    own_type: str = ""
    track_name: str = ""
    track_type: str = ""
    speaker: str = ""
    probability: str = ""
    location: str = ""
    target: str = ""
    cue_point_type: str = ""
    cue_point_params: List[Tuple[str, str]] = field(default_factory=list)
    source_instance_id: str = ""
    source_file_path: str = ""
    nesting_path: List[IngredientStep] = field(default_factory=list)
    original_start: int = 0
    original_duration: Optional[int] = 0
    mapped_start: int = 0
    mapped_duration: Optional[int] = 0
    clipped_start: int = 0
    clipped_duration: Optional[int] = 0
    reversed: bool = False
    part_mapping: str = ""
    start_rate: Optional[Fraction] = None
    duration_rate: Optional[Fraction] = None

    @property
    def depth(self) -> int:
        return len(self.nesting_path)

    @property
    def start_seconds(self) -> Fraction:
        """The clipped start on the top timeline, in seconds."""
        return Fraction(self.clipped_start, TICKS_PER_SECOND)

    @property
    def duration_seconds(self) -> Optional[Fraction]:
        """The clipped duration, in seconds."""
        return _seconds(self.clipped_duration)

    @property
    def cue_points(self) -> Dict[str, str]:
        return _as_dict(self.cue_point_params)
