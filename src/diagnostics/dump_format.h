// Formatting shared by every debug dump: indentation, the open-ended marker after a value,
// tick values with their seconds, addresses and the opening and closing lines.
//
// Every dump writes with printf to standard output, and nothing else in the library prints
// outside the self-check, so a host that captures stdout sees the dumps in call order.
#ifndef ORVTEMPORALXMP_DIAGNOSTICS_DUMP_FORMAT_H
#define ORVTEMPORALXMP_DIAGNOSTICS_DUMP_FORMAT_H

#include <cstdint>

namespace orvtemporalxmp::detail {

// "='TIME_UNSPECIFIED'", printed after a start, duration, rate or key that holds the sentinel.
extern const char* const kUnspecifiedSuffix;

// `count` spaces.
void PrintIndent(int count);

// Ends a value line: the open-ended suffix when `value` is TIME_UNSPECIFIED, then a line end.
void EndValueLine(std::int64_t value);

// indent, label, then "'%15lld'='%20.15f secs'" for the ticks and their seconds, then the
// suffix rule. The label carries its own padding ("m_startTime=                     ").
void PrintTicksLine(int indent, const char* label, std::int64_t ticks);

// indent, label, then "'%lld'" and the suffix rule.
void PrintCountLine(int indent, const char* label, std::int64_t value);

// indent, label, then "'%lld'" and a line end, without the suffix rule.
void PrintPlainCountLine(int indent, const char* label, std::int64_t value);

// indent, label, then "'%s'" and a line end.
void PrintTextLine(int indent, const char* label, const char* text);

// indent, label, then "'0x%08lx'" of the full address and a line end; null prints as 0.
void PrintAddressLine(int indent, const char* label, const void* address);

// "[DEBUG orvtemporalxmp::<qualifiedName>] Entering\n" after flushing standard output.
void PrintEntering(int indent, const char* qualifiedName);
// "[DEBUG orvtemporalxmp::<qualifiedName>] Exiting\n\n", then flushes standard output.
void PrintExiting(int indent, const char* qualifiedName);

} // namespace orvtemporalxmp::detail

#endif // ORVTEMPORALXMP_DIAGNOSTICS_DUMP_FORMAT_H
