// The podcast JSON chapters format:
//   {"version": "1.2.0", "chapters": [{"startTime": 0, "endTime": 12.5, "title": "Intro",
//                                      "url": "https://...", "img": "...", "toc": false}]}
// Times are seconds as JSON numbers. "startTime" is required; without "endTime" a chapter is a
// point, which chapter readers end where the next one begins. "url" becomes the marker's
// location; the other members of a chapter (an image, "toc", a location object) become
// cue-point parameters, strings as they are and anything else as its JSON text, so nothing of
// the chapter is lost.
#include "exchange/import_json.h"
#include "exchange/importers.h"

#include <orvtemporalxmp/xmp_types.h>

namespace orvtemporalxmp::detail {

XMPImportResult ImportPodcastChapters(std::string_view bytes, const XMPImportOptions& options) {
    ImportContext context(options, "Chapters");
    const ImportJson document = ParseImportJson(context, bytes);
    if (!document.is_object()) {
        context.Fail(kXMPErr_BadParse, "", "a chapters file is a JSON object with \"chapters\"");
    }
    StringMember(context, "", document, "version", false);
    const ImportJson& chapters = RequiredArray(context, "", document, "chapters");
    std::vector<ImportedMarker> markers;
    std::vector<std::string> places;
    for (std::size_t i = 0; i < chapters.size(); ++i) {
        const std::string path = ItemPath("chapters", i);
        const ImportJson& chapter = chapters[i];
        if (!chapter.is_object()) {
            context.Fail(kXMPErr_BadParse, path, "a chapter should be an object");
        }
        const std::int64_t start = SecondsMember(context, path, chapter, "startTime", true);
        bool hasEnd = false;
        const std::int64_t end = SecondsMember(context, path, chapter, "endTime", false, &hasEnd);
        ImportedMarker marker;
        marker.span = context.Span(path, start, hasEnd ? end : start);
        marker.type = "Chapter";
        marker.name = context.Text(path, "chapter title",
                                   StringMember(context, path, chapter, "title", false));
        marker.location =
            context.Text(path, "chapter url", StringMember(context, path, chapter, "url", false));
        for (const auto& [key, value] : chapter.items()) {
            if (key == "startTime" || key == "endTime" || key == "title" || key == "url") {
                continue;
            }
            const std::string text = value.is_string() ? value.get<std::string>() : value.dump();
            marker.params.emplace_back(
                context.Text(path, "member name", key).c_str(),
                context.Text(MemberPath(path, key.c_str()), "value", text).c_str());
        }
        markers.push_back(std::move(marker));
        places.push_back(path);
    }
    context.CheckChaptersDoNotOverlap(markers, places);
    std::vector<XMPTrack> tracks;
    tracks.push_back(context.MakeTrack(context.TrackName(), "Chapter", markers));
    return context.Finish(std::move(tracks));
}

} // namespace orvtemporalxmp::detail
