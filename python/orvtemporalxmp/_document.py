"""Documents: reading them from media files, sidecars or bytes, their lists, collecting,
exporting, and writing tracks and ingredients."""

import math
import os
import stat
import tempfile
import warnings
from decimal import Decimal
from fractions import Fraction
from typing import Iterable, List, Optional, Sequence, Tuple, Union

from . import _native
from ._errors import XMPError
from ._model import (
    TICKS_PER_SECOND,
    Ingredient,
    Marker,
    PantryItem,
    Record,
    Track,
)

TIME_UNSPECIFIED: int = _native.TIME_UNSPECIFIED
DEFAULT_FLAGS: int = _native.DEFAULT_FLAGS

# The library's error numbers that this half raises itself.
_BAD_PARAM = 4
_BAD_VALUE = 5
_BAD_FILE_FORMAT = 108

_INT64_MIN = -(2**63)
_INT64_MAX = 2**63 - 1

# Times: an int is ticks; a Fraction, Decimal or float is seconds; a str is any time text the
# library reads ("12.5", "00:01:02.500", "90f24", "123t", "maximum").
Time = Union[int, str, Fraction, Decimal, float]
Rate = Union[int, str, Fraction]
Span = Union[Time, Tuple[Time, Optional[Time]]]
Flags = Union[None, int, str, Iterable[str]]

_MIME_TYPES = {
    "sidecar": "application/rdf+xml",
    "jpeg": "image/jpeg",
    "png": "image/png",
    "isobmff": "video/mp4",
    "wav": "audio/x-wav",
    "pdf": "application/pdf",
    "unknown": "application/octet-stream",
}


class ExportNote(UserWarning):
    """What an export format could not hold and how it was resolved (one per adjustment)."""


def to_ticks(value: Optional[Time], rate: Optional[Rate] = None) -> int:
    """Ticks of a time: an int as it is, seconds (Fraction, Decimal, float) times
    TICKS_PER_SECOND, text as the library reads it (frame timecode counted at ``rate``);
    ``None`` is TIME_UNSPECIFIED. Seconds that are not a whole number of ticks are refused,
    except a float, which is rounded to the nearest tick."""
    if value is None:
        return TIME_UNSPECIFIED
    if isinstance(value, bool):
        raise TypeError("a time is an int (ticks), seconds or time text, not a bool")
    if isinstance(value, int):
        ticks = value
    elif isinstance(value, str):
        numerator, denominator = to_rate(rate) if rate is not None else (0, 0)
        return _native.parse_time(value, numerator, denominator)
    elif isinstance(value, float):
        if not math.isfinite(value):
            raise XMPError(_BAD_VALUE, f"time {value!r} is not a finite number of seconds")
        ticks = round(Fraction(value) * TICKS_PER_SECOND)
    elif isinstance(value, (Fraction, Decimal)):
        exact = Fraction(value) * TICKS_PER_SECOND
        if exact.denominator != 1:
            raise XMPError(
                _BAD_VALUE,
                f"time {value} s is not a whole number of ticks "
                f"({TICKS_PER_SECOND} to the second)",
            )
        ticks = exact.numerator
    else:
        raise TypeError(f"a time is an int (ticks), seconds or time text, not {type(value).__name__}")
    if not _INT64_MIN <= ticks <= _INT64_MAX:
        raise XMPError(_BAD_VALUE, f"time {value!r} is past the 64-bit tick range")
    return ticks


def to_rate(value: Rate) -> Tuple[int, int]:
    """A frame rate as (numerator, denominator): a positive int or Fraction, or rate text
    ("25", "30000/1001", "30000s1001"). A float is refused: 29.97 is not 30000/1001."""
    if isinstance(value, bool) or isinstance(value, float):
        raise TypeError("a rate is an int, a Fraction or rate text such as '30000/1001'")
    if isinstance(value, str):
        return tuple(_native.parse_rate(value))  # type: ignore[return-value]
    if isinstance(value, (int, Fraction)):
        rate = Fraction(value)
        if rate <= 0 or rate.numerator > _INT64_MAX or rate.denominator > _INT64_MAX:
            raise XMPError(_BAD_VALUE, f"rate {value} is not a positive 64-bit fraction")
        return rate.numerator, rate.denominator
    raise TypeError(f"a rate is an int, a Fraction or rate text, not {type(value).__name__}")


def to_flags(flags: Flags) -> int:
    """Collector flags: None for the default, an int of the kCollect_ bits, or names
    ("base-report,component-reports", or a list of names)."""
    if flags is None:
        return DEFAULT_FLAGS
    if isinstance(flags, bool):
        raise TypeError("flags are an int, names or None, not a bool")
    if isinstance(flags, int):
        if not 0 <= flags <= 0x7F:
            raise XMPError(_BAD_PARAM, f"flags {flags:#x} are not collector flags")
        return flags
    if isinstance(flags, str):
        return _native.parse_flags(flags)
    return _native.parse_flags(",".join(flags))


def exact_rate(ticks: int) -> Fraction:
    """The smallest whole frame rate at which ``ticks`` is stored and read back exactly."""
    return Fraction(*_native.smallest_exact_rate(to_ticks(ticks)))


def _time_rate(ticks: int, own: Optional[Rate], track_rate: Tuple[int, int], what: str):
    """The rate a marker's time is stored at: its own when it has one (which must hold the time
    exactly), none (the track's) when the track's holds it, else the smallest that does."""
    if own is not None:
        rate = to_rate(own)
        if not _native.is_time_exact_at_rate(ticks, *rate):
            raise XMPError(
                _BAD_VALUE,
                f"{what} {ticks} ticks is not a whole number of frames at its rate "
                f"{rate[0]}/{rate[1]}",
            )
        return rate
    if _native.is_time_exact_at_rate(ticks, *track_rate):
        return (0, 0)
    return tuple(_native.smallest_exact_rate(ticks))


def _marker_tuple(marker: Marker, track_rate: Tuple[int, int]) -> tuple:
    start = to_ticks(marker.start)
    duration = to_ticks(marker.duration)
    start_rate = _time_rate(start, marker.start_rate, track_rate, "start")
    duration_rate = _time_rate(duration, marker.duration_rate, track_rate, "duration")
    return (
        marker.name,
        marker.comment,
        start,
        *start_rate,
        duration,
        *duration_rate,
        marker.type,
        marker.location,
        marker.target,
        marker.cue_point_type,
        [(str(key), str(value)) for key, value in marker.cue_point_params],
        marker.speaker,
        str(marker.probability),
    )


def _span(value: Span, what: str) -> Tuple[int, int]:
    if isinstance(value, tuple):
        if len(value) != 2:
            raise TypeError(f"{what} is a time or a (start, duration) pair")
        return to_ticks(value[0]), to_ticks(value[1])
    return to_ticks(value), TIME_UNSPECIFIED


class Document:
    """One media document's temporal metadata: its tracks, ingredients and pantry.

    Edits (``add_track``, ``add_ingredient``) reach the XMP when the document is saved;
    ``collect``, ``export``, ``pantry`` and ``to_packet`` save pending edits first, so they
    always see them (a save that changes nothing makes no new version).

    One document may be used from several threads; each call takes the document's lock, and
    the GIL is released while the library parses, collects and saves.
    """

    def __init__(self, mime_type: str = "application/rdf+xml", *, _native_document=None,
                 location: Optional[dict] = None) -> None:
        self._native = _native_document or _native.Document(mime_type)
        self.mime_type = mime_type
        #: Where the packet was found in the bytes it was read from (None for a new document):
        #: kind, offset, length, description, ...
        self.location = location

    @property
    def instance_id(self) -> str:
        return self._native.instance_id()

    @property
    def document_id(self) -> str:
        return self._native.document_id()

    @property
    def tracks(self) -> List[Track]:
        return self._native.tracks()

    @property
    def ingredients(self) -> List[Ingredient]:
        return self._native.ingredients()

    @property
    def pantry(self) -> List[PantryItem]:
        return self._native.pantry()

    def pantry_document(self, instance_id: str) -> Optional["Document"]:
        """The nested document with that instance ID, as the pantry carries it; None when the
        pantry has none."""
        native = self._native.pantry_document(instance_id)
        return None if native is None else Document(self.mime_type, _native_document=native)

    def collect(self, start: Time = 0, duration: Optional[Time] = None,
                flags: Flags = None) -> List[Record]:
        """Every marker (and, with the default flags, every nested document) of the
        composition on the top timeline, clipped to [start, start + duration)."""
        return self._native.collect(to_flags(flags), to_ticks(start), to_ticks(duration))

    def export(self, format: str, *, start: Time = 0, duration: Optional[Time] = None,
               flags: Flags = None, source_name: str = "",
               notes: Optional[List[str]] = None) -> str:
        """The collection written in ``format`` ("table", "json", "jsonl", "csv", "webvtt",
        "webvtt-chapters", "srt", "ffmetadata", "youtube", "podcast-chapters", "otio").
        Each adjustment the format forced is appended to ``notes`` when given, else issued
        as an ``ExportNote`` warning."""
        text, forced = self._native.export(format, source_name, to_flags(flags), to_ticks(start),
                                           to_ticks(duration))
        if notes is not None:
            notes.extend(forced)
        else:
            for note in forced:
                warnings.warn(note, ExportNote, stacklevel=2)
        return text

    def add_track(self, name: str, type: str = "", rate: Rate = 1,
                  markers: Iterable[Marker] = ()) -> None:
        """Appends a track counted at ``rate``. Every marker time is kept exactly: one that is
        not a whole number of the track's frames gets a rate of its own."""
        track_rate = to_rate(rate)
        fields = [_marker_tuple(marker, track_rate) for marker in markers]
        self._native.add_track(name, type, track_rate[0], track_rate[1], fields)

    def add_ingredient(self, source: "Document", to: Span, from_: Span = 0, *,
                       reversed: bool = False, mask: bool = False, clip: bool = False,
                       file_path: str = "") -> None:
        """Places ``source`` in this composition: the part ``from_`` of it, (start, duration)
        in its own time, lands at ``to`` (start, duration) here; a lone time is open-ended.
        ``reversed`` plays the part backwards, ``mask`` hides its markers, ``clip`` keeps
        in the pantry only the nested documents the placement shows."""
        if not isinstance(source, Document):
            raise TypeError("the source of an ingredient is a Document")
        to_start, to_duration = _span(to, "to")
        from_start, from_duration = _span(from_, "from_")
        self._native.add_ingredient(source._native, to_start, to_duration, from_start,
                                    from_duration, bool(reversed), bool(mask), bool(clip),
                                    file_path)

    def save(self) -> None:
        """Writes the edited lists into the XMP and records the save in the document's
        history (a new instance ID when the content changed)."""
        self._native.save()

    def to_packet(self) -> bytes:
        """The document's XMP as RDF/XML, pending edits saved first."""
        return self._native.to_packet()

    def write(self, path: Union[str, os.PathLike]) -> None:
        """Writes the packet to ``path`` as a sidecar, through a temporary file in the same
        folder that is flushed and renamed into place, so a failure leaves any old file whole.
        Through a symbolic link it writes the file the link names, and the link stays; a file
        replaced keeps its permissions, a new one gets those the umask gives. A device or a
        pipe takes the packet straight and stays what it is: a file renamed over it would
        replace it."""
        packet = self.to_packet()
        target = os.path.realpath(path)
        try:
            found = os.stat(target).st_mode
            if not stat.S_ISREG(found) and not stat.S_ISDIR(found):
                with open(path, "wb") as out:
                    out.write(packet)
                return
            mode = stat.S_IMODE(found)
        except FileNotFoundError:
            mask = os.umask(0)
            os.umask(mask)
            mode = 0o666 & ~mask
        folder = os.path.dirname(target)
        handle, temporary = tempfile.mkstemp(prefix=".temporal-xmp-", dir=folder)
        try:
            with os.fdopen(handle, "wb") as out:
                out.write(packet)
                out.flush()
                os.fchmod(out.fileno(), mode)
                os.fsync(out.fileno())
            os.replace(temporary, target)
        except BaseException:
            try:
                os.unlink(temporary)
            except FileNotFoundError:
                pass
            raise

    def __repr__(self) -> str:
        return f"<orvtemporalxmp.Document {self.instance_id or '(no instance ID)'}>"


def new(mime_type: str = "application/rdf+xml") -> Document:
    """A new, empty document."""
    return Document(mime_type)


def read(source: Union[str, os.PathLike, bytes, bytearray, memoryview],
         mime_type: Optional[str] = None) -> Document:
    """The document whose XMP a media file, sidecar or bytes hold: a path is read from disk,
    bytes are taken as they are. The packet is found as the container defines it (JPEG, PNG,
    MP4/MOV, WAV, PDF) or by scanning for it."""
    if isinstance(source, (bytes, bytearray, memoryview)):
        data = bytes(source)
        name = "the given bytes"
    elif isinstance(source, (str, os.PathLike)):
        with open(source, "rb") as file:
            data = file.read()
        name = os.fspath(source)
    else:
        raise TypeError(f"read takes a path or bytes, not {type(source).__name__}")
    location, reason = _native.find_packet(data)
    if location is None:
        raise XMPError(_BAD_FILE_FORMAT, f"{name}: no XMP packet found" +
                       (f" ({reason})" if reason else ""))
    packet = location.pop("packet")
    mime = mime_type or _MIME_TYPES.get(location["kind"], "application/octet-stream")
    native = _native.Document.from_packet(packet, mime)
    return Document(mime, _native_document=native, location=location)
