// Tree dumps and tree equality for tests of the XMP layer.
//
// A dump is one line per node, children indented by two spaces, qualifiers before children
// and marked with '?':
//   dc:title {Array Ordered Alt AltText}
//     [] {HasQual HasLang} = "Hello"
//       ?xml:lang {IsQual} = "en"
// Values are quoted with C escapes for '"', '\\' and control characters. Two trees are equal
// when they have the same names, URIs, values, option bits and qualifiers, with array items and
// qualifiers in the same order. Top-level properties and struct fields are unordered in XMP
// (a writer may group them by namespace or put simple ones into attributes), so equality
// compares them sorted by name.
#ifndef ORVTEMPORALXMP_TESTS_SUPPORT_XMP_TREE_COMPARE_H
#define ORVTEMPORALXMP_TESTS_SUPPORT_XMP_TREE_COMPARE_H

#include "xmp/xmp_node.h"

#include <gtest/gtest.h>

#include <string>

namespace orvtemporalxmp::test {

// The dump of the root's children (the root itself is not shown). With `withURIs`, each named
// node's line ends with its namespace URI in angle brackets; with `sortFields`, top-level
// properties and struct fields are listed by name rather than in tree order.
std::string DumpXmpTree(const detail::XmpNode& root, bool withURIs = false,
                        bool sortFields = false);

// Names the option bits of a node as the dump does ("Struct HasQual"; unknown bits in hex).
std::string DescribeOptions(XMP_OptionBits options);

// Success when both trees are equal; otherwise the first line where their sorted dumps differ,
// with the lines around it.
::testing::AssertionResult SameXmpTree(const detail::XmpNode& expected,
                                       const detail::XmpNode& actual);

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_SUPPORT_XMP_TREE_COMPARE_H
