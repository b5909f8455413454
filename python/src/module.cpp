// The native half of the Python package: documents, the XMP finder for media bytes, and the
// strict time, rate and flag readers. Everything a user handles is built by the Python half
// (orvtemporalxmp/_document.py) from what this module answers.
#include "archive_rows.h"
#include "conversions.h"
#include "native_document.h"

#include <orvtemporalxmp/orvtemporalxmp.h>
#include <orvtemporalxmp/version.h>

#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <string>

namespace py = pybind11;
using namespace pybind11::literals;
using namespace orvtemporalxmp;
using orvtemporalxmp::python::NativeDocument;

namespace {

const char* KindName(XMPMediaKind kind) {
    switch (kind) {
    case XMPMediaKind::Sidecar:
        return "sidecar";
    case XMPMediaKind::JPEG:
        return "jpeg";
    case XMPMediaKind::PNG:
        return "png";
    case XMPMediaKind::ISOBaseMedia:
        return "isobmff";
    case XMPMediaKind::WAV:
        return "wav";
    case XMPMediaKind::PDF:
        return "pdf";
    case XMPMediaKind::Unknown:
        break;
    }
    return "unknown";
}

// The packet of media bytes as a dict, or None with the reason when there is none.
// Takes any contiguous bytes (bytes, bytearray, memoryview, an mmap of a whole media file)
// without copying them.
py::tuple FindPacket(const py::buffer& data) {
    const py::buffer_info view = data.request();
    if (view.ndim != 1 || view.itemsize != 1) {
        throw XMP_Error(kXMPErr_BadParam, "find_packet takes contiguous bytes");
    }
    XMPPacketLocation location;
    std::string reason;
    bool found = false;
    {
        // The buffer stays valid while `view` holds it; reading it needs no GIL.
        py::gil_scoped_release release;
        found = FindXMPPacket(static_cast<const unsigned char*>(view.ptr),
                              static_cast<std::size_t>(view.size), &location, &reason);
    }
    if (!found) {
        return py::make_tuple(py::none(), reason);
    }
    py::dict where("packet"_a = py::bytes(location.packet), "kind"_a = KindName(location.kind),
                   "offset"_a = location.offset, "length"_a = location.length,
                   "contiguous"_a = location.contiguous, "writable"_a = location.writable,
                   "padding"_a = location.paddingBytes, "packets_found"_a = location.packetsFound,
                   "description"_a = location.description);
    return py::make_tuple(where, "");
}

} // namespace

PYBIND11_MODULE(_native, m) {
    m.doc() = "Native half of the orvtemporalxmp package; use the package itself.";
    SXMPMeta::Initialize();

    // XMP_Error becomes the package's XMPError, with the library's error number as .id. The
    // class is held for the life of the process (never released at exit, after the
    // interpreter is gone).
    static const py::object& xmpError =
        *new py::object(py::module_::import("orvtemporalxmp._errors").attr("XMPError"));
    py::register_exception_translator([](std::exception_ptr pending) {
        try {
            if (pending) {
                std::rethrow_exception(pending);
            }
        } catch (const XMP_Error& error) {
            const py::object instance = xmpError(error.GetID(), error.GetErrMsg());
            PyErr_SetObject(xmpError.ptr(), instance.ptr());
        }
    });
    python::BindModelClasses(py::module_::import("orvtemporalxmp._model"));

    m.attr("TICKS_PER_SECOND") = kTicksPerSecond;
    m.attr("TIME_UNSPECIFIED") = TIME_UNSPECIFIED;
    m.attr("DEFAULT_FLAGS") = kCollect_DefaultFlags;
    m.attr("VERSION") = ORVTEMPORALXMP_VERSION_STRING;

    m.def("find_packet", &FindPacket, "data"_a);
    m.def(
        "parse_time",
        [](const std::string& text, std::int64_t numerator, std::int64_t denominator) {
            return ParseTimeText(text.c_str(), XMPFrameRate{numerator, denominator});
        },
        "text"_a, "rate_numerator"_a = 0, "rate_denominator"_a = 0);
    m.def(
        "parse_rate",
        [](const std::string& text) {
            const XMPFrameRate rate = ParseRateText(text.c_str());
            return py::make_tuple(rate.numerator, rate.denominator);
        },
        "text"_a);
    m.def(
        "is_time_exact_at_rate",
        [](std::int64_t ticks, std::int64_t numerator, std::int64_t denominator) {
            return IsTimeExactAtRate(ticks, XMPFrameRate{numerator, denominator});
        },
        "ticks"_a, "rate_numerator"_a, "rate_denominator"_a);
    m.def(
        "smallest_exact_rate",
        [](std::int64_t ticks) {
            const XMPFrameRate rate = SmallestExactRate(ticks);
            return py::make_tuple(rate.numerator, rate.denominator);
        },
        "ticks"_a);
    m.def(
        "parse_flags", [](const std::string& names) { return ParseCollectorFlags(names.c_str()); },
        "names"_a);

    python::BindArchiveIndex(m);

    py::class_<NativeDocument>(m, "Document")
        .def(py::init<const std::string&>(), "mime_type"_a)
        .def_static("from_packet", &NativeDocument::FromPacket, "packet"_a, "mime_type"_a)
        .def("instance_id", &NativeDocument::InstanceID)
        .def("document_id", &NativeDocument::DocumentID)
        .def("tracks", &NativeDocument::Tracks)
        .def("ingredients", &NativeDocument::Ingredients)
        .def("pantry", &NativeDocument::Pantry)
        .def("pantry_document", &NativeDocument::PantryDocument, "instance_id"_a)
        .def("collect", &NativeDocument::Collect, "flags"_a, "start"_a, "duration"_a)
        .def("export", &NativeDocument::Export, "format"_a, "source_name"_a, "flags"_a, "start"_a,
             "duration"_a)
        .def("add_track", &NativeDocument::AddTrack, "name"_a, "type"_a, "rate_numerator"_a,
             "rate_denominator"_a, "markers"_a)
        .def("add_ingredient", &NativeDocument::AddIngredient, "source"_a, "to_start"_a,
             "to_duration"_a, "from_start"_a, "from_duration"_a, "reversed"_a, "masked"_a,
             "clip_pantry"_a, "file_path"_a)
        .def("save", &NativeDocument::Save)
        .def("to_packet", [](NativeDocument& self) { return py::bytes(self.ToPacket()); });
}
