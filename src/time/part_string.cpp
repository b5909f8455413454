#include "time/part_string.h"

#include "time/exact_rate.h"
#include "time/piece_split.h"
#include "time/tick_arithmetic.h"
#include "time/time_string.h"

#include <orvtemporalxmp/temporal_types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace orvtemporalxmp::detail {

namespace {

constexpr std::string_view kTimeSegmentName = "time";
constexpr std::string_view kTimeSegmentPrefix = "time:";
constexpr std::string_view kMaximumText = "maximum";

// A last "/" piece is a time segment when it has at least one ":" and every ":" piece but the
// last is exactly "time" (so "time:time:1d2" is one too). Gives the range, the last piece.
bool IsTimeSegment(std::string_view segment, std::string_view* range) {
    const std::vector<std::string_view> pieces = SplitPieces(segment, ':');
    if (pieces.size() < 2) {
        return false;
    }
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (pieces[i] != kTimeSegmentName) {
            return false;
        }
    }
    *range = pieces.back();
    return true;
}

struct RateRef {
    std::int64_t* numerator;
    std::int64_t* denominator;
};

std::int64_t ReadTime(std::string_view text, RateRef rate) {
    return ExternalTimeStringToTicksAndRate(text, rate.numerator, rate.denominator,
                                            kTicksPerSecond);
}

// "start d duration", "start r end" or "start"; anything else sets no time.
void ReadRange(std::string_view range, RateRef startRate, RateRef durationRate,
               std::int64_t durationForStartOnly, std::int64_t* startTime, std::int64_t* duration) {
    const std::vector<std::string_view> byD = SplitPieces(range, 'd');
    if (byD.size() == 2) {
        *startTime = ReadTime(byD[0], startRate);
        *duration = byD[1] == kMaximumText ? TIME_UNSPECIFIED : ReadTime(byD[1], durationRate);
        return;
    }
    if (byD.size() != 1) {
        return;
    }
    const std::vector<std::string_view> byR = SplitPieces(range, 'r');
    if (byR.size() == 2) {
        *startTime = ReadTime(byR[0], startRate);
        if (byR[1] == kMaximumText) {
            *duration = TIME_UNSPECIFIED;
            return;
        }
        const std::int64_t end = ReadTime(byR[1], durationRate);
        *duration = end == TIME_UNSPECIFIED ? TIME_UNSPECIFIED : WrapSub(end, *startTime);
    } else if (byR.size() == 1) {
        *startTime = ReadTime(range, startRate);
        *duration = durationForStartOnly;
    }
}

// The rate in which a time is written; see WritePartString.
void ChooseWrittenRate(std::int64_t ticks, std::int64_t* numerator, std::int64_t* denominator) {
    if (*numerator == 0 || *denominator == 0) {
        *numerator = 1;
        *denominator = 1;
    } else if (*numerator < 0 || *denominator < 0) {
        *numerator = kTicksPerSecond;
        *denominator = 1;
    }
    // 1 <= numerator <= kTicksPerSecond keeps the frame length at least one tick. A whole
    // multiple of the rounded-down frame length is not always a whole number of frames when
    // the rate does not divide the time base (two frames at 11/1 are 46184727272.7 ticks), so
    // the time must also read back as written.
    if (*denominator == 1 &&
        (*numerator > kTicksPerSecond || ticks % (kTicksPerSecond / *numerator) != 0 ||
         !IsExactAtRate(ticks, *numerator, 1, kTicksPerSecond))) {
        *numerator = kTicksPerSecond;
    }
}

void AppendTime(std::string* out, std::int64_t ticks, std::int64_t numerator,
                std::int64_t denominator) {
    ChooseWrittenRate(ticks, &numerator, &denominator);
    const bool inSeconds = numerator == 1 && denominator == 1;
    AppendExternalTimeString(out, ticks, numerator, denominator, kTicksPerSecond, !inSeconds);
}

} // namespace

void ReadPartString(std::string_view part, std::int64_t* startTime,
                    std::int64_t* startRateNumerator, std::int64_t* startRateDenominator,
                    std::int64_t* duration, std::int64_t* durationRateNumerator,
                    std::int64_t* durationRateDenominator, std::int64_t durationForStartOnly,
                    std::string* path) {
    std::int64_t readStart = 0;
    std::int64_t readDuration = TIME_UNSPECIFIED;
    std::string readPath;
    if (!part.empty()) {
        // Every "/" piece but the last joins the path unchanged, which is the text before the
        // last "/"; the last piece joins it too unless it is a time segment.
        const std::size_t lastSlash = part.rfind('/');
        const bool hasPathBefore = lastSlash != std::string_view::npos;
        const std::string_view last = hasPathBefore ? part.substr(lastSlash + 1) : part;
        std::string_view range;
        if (IsTimeSegment(last, &range)) {
            readPath.assign(part.substr(0, hasPathBefore ? lastSlash : 0));
            ReadRange(range, RateRef{startRateNumerator, startRateDenominator},
                      RateRef{durationRateNumerator, durationRateDenominator}, durationForStartOnly,
                      &readStart, &readDuration);
        } else {
            readPath.assign(part);
        }
    }
    if (startTime != nullptr) {
        *startTime = readStart;
    }
    if (duration != nullptr) {
        *duration = readDuration;
    }
    if (path != nullptr) {
        *path = std::move(readPath);
    }
}

void WritePartString(std::string* out, std::int64_t startTime, std::int64_t startRateNumerator,
                     std::int64_t startRateDenominator, std::int64_t duration,
                     std::int64_t durationRateNumerator, std::int64_t durationRateDenominator,
                     std::int64_t noDurationValue, std::string_view path) {
    std::string written(path);
    if (!path.empty()) {
        written.push_back('/');
    }
    written.append(kTimeSegmentPrefix);
    AppendTime(&written, startTime, startRateNumerator, startRateDenominator);
    if (duration != noDurationValue) {
        written.push_back('d');
        AppendTime(&written, duration, durationRateNumerator, durationRateDenominator);
    }
    if (out != nullptr) {
        *out = std::move(written);
    }
}

} // namespace orvtemporalxmp::detail
