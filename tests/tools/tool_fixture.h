// Files the tool tests feed to temporal-xmp, written by the tests into their own directory.
#ifndef ORVTEMPORALXMP_TESTS_TOOLS_TOOL_FIXTURE_H
#define ORVTEMPORALXMP_TESTS_TOOLS_TOOL_FIXTURE_H

namespace orvtemporalxmp::test {

// T has a chapter track at 25 fps, intro over 0..2 s and body over 4..14 s, and places A (from
// clips/a.mov) over 20..24 s; A says "hello there" in Ann's voice over its own 1..2 s, which
// lands on 21..22 s.
constexpr const char* kNestedSidecar =
    "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF "
    "xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'><rdf:Description rdf:about='' "
    "xmlns:xmpMM='http://ns.adobe.com/xap/1.0/mm/' "
    "xmlns:xmpDM='http://ns.adobe.com/xmp/1.0/DynamicMedia/' "
    "xmlns:stRef='http://ns.adobe.com/xap/1.0/sType/ResourceRef#' xmpMM:InstanceID='T' "
    "xmpMM:DocumentID='xmp.did:T'>"
    "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'>"
    "<xmpDM:trackName>Chapters</xmpDM:trackName><xmpDM:trackType>Chapter</xmpDM:trackType>"
    "<xmpDM:frameRate>f25</xmpDM:frameRate><xmpDM:markers><rdf:Seq>"
    "<rdf:li xmpDM:name='intro' xmpDM:startTime='0' xmpDM:duration='50'/>"
    "<rdf:li xmpDM:name='body' xmpDM:startTime='100' xmpDM:duration='250'/>"
    "</rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>"
    "<xmpMM:Ingredients><rdf:Bag><rdf:li stRef:instanceID='A' stRef:filePath='clips/a.mov' "
    "stRef:fromPart='time:0d4' stRef:toPart='time:20d4'/></rdf:Bag></xmpMM:Ingredients>"
    "<xmpMM:Pantry><rdf:Bag><rdf:li rdf:parseType='Resource'>"
    "<xmpMM:InstanceID>A</xmpMM:InstanceID>"
    "<xmpDM:Tracks><rdf:Bag><rdf:li rdf:parseType='Resource'>"
    "<xmpDM:trackName>Voices</xmpDM:trackName><xmpDM:trackType>Speech</xmpDM:trackType>"
    "<xmpDM:frameRate>f25</xmpDM:frameRate><xmpDM:markers><rdf:Seq>"
    "<rdf:li xmpDM:name='hello there' xmpDM:speaker='Ann' xmpDM:startTime='25' "
    "xmpDM:duration='25'/></rdf:Seq></xmpDM:markers></rdf:li></rdf:Bag></xmpDM:Tracks>"
    "</rdf:li></rdf:Bag></xmpMM:Pantry></rdf:Description></rdf:RDF></x:xmpmeta>";

// kNestedSidecar's markers as SubRip, collected with the default flags over all time.
constexpr const char* kNestedSrt = "1\n00:00:00,000 --> 00:00:02,000\nintro\n\n"
                                   "2\n00:00:04,000 --> 00:00:14,000\nbody\n\n"
                                   "3\n00:00:21,000 --> 00:00:22,000\nAnn: hello there\n";

} // namespace orvtemporalxmp::test

#endif // ORVTEMPORALXMP_TESTS_TOOLS_TOOL_FIXTURE_H
