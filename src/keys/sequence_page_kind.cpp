#include "keys/sequence_page_kind.h"

#include "params/page_text.h"

namespace orvex::app {

namespace {

const SequenceTexts &of(SequenceKind kind) { return *sequenceBlock(kind).sequence; }

}  // namespace

std::string sequencePageTitle(SequenceKind kind) { return pageText(of(kind).titleName, of(kind).title); }

std::string sequenceColumnCaption(SequenceKind kind, bool keyStrokes) {
    const char *german = keyStrokes ? of(kind).keyColumn : of(kind).charColumn;
    return pageText(std::string(keyStrokes ? "seq.keyColumn." : "seq.charColumn.") + of(kind).titleName,
                    german);
}

const char *sequenceSection(SequenceKind kind, bool keyStrokes) {
    return keyStrokes ? of(kind).mkpSection : of(kind).mkrSection;
}

}  // namespace orvex::app
