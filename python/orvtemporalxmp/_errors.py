"""The exception every failure of the library raises."""


class XMPError(Exception):
    """A failure reported by the library: ``id`` is its error number, ``message`` its text.

    The numbers are the library's ``kXMPErr_`` constants, e.g. 4 for a bad parameter, 5 for a
    bad value (text that is not a time), 108 for a media file malformed where its XMP should be,
    201 for XML that does not parse.
    """

    def __init__(self, id: int, message: str) -> None:
        super().__init__(id, message)
        self.id = id
        self.message = message

    def __str__(self) -> str:
        return f"{self.message} (XMP error {self.id})"
