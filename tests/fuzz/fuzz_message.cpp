// Raw received-file bytes through the message reader, and texts taken from
// the input written as a message and read back.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "form/text_reading.h"
#include "fuzz_support.h"
#include "message/message_text.h"

namespace {

// What a reader must make of a translated text: the first token before the
// line-feed repair, the field texts from the repaired text.
void CheckParse(const std::string& translated, const MessageText& message) {
    // A byte-order mark an editor put first is not part of the text.
    const std::string mark = "\xEF\xBB\xBF";
    const std::string text =
        translated.compare(0, mark.size(), mark) == 0 ? translated.substr(mark.size()) : translated;
    std::vector<std::string> plain = ReferenceTokens(text, MESSAGE_SEPARATOR);
    FUZZ_CHECK(message.hasDefinitionsName == !plain.empty(),
               "a name exactly when there is a token");
    if (plain.empty()) {
        FUZZ_CHECK(message.definitionsName.empty() && message.fieldTexts.empty(), "nothing at all");
        return;
    }
    FUZZ_CHECK(message.definitionsName == plain[0], "name is the first token, unrepaired");
    std::vector<std::string> repaired = ReferenceTokens(ReferenceRepair(text), MESSAGE_SEPARATOR);
    repaired.erase(repaired.begin());
    // Line breaks alone after the last backtick are no text.
    if (!repaired.empty() && text.back() != MESSAGE_SEPARATOR &&
        repaired.back().find_first_not_of("\r\n") == std::string::npos) {
        repaired.pop_back();
    }
    FUZZ_CHECK(message.fieldTexts == repaired, "field texts are the later repaired tokens");
    for (const std::string& field : message.fieldTexts) {
        FUZZ_CHECK(!field.empty(), "no field text is empty");
    }
}

// The repair only puts a CR in front of a bare LF: removing exactly those CRs
// gives the text back, and afterwards every LF follows a CR.
void CheckRepair(const std::string& raw) {
    std::string repaired = raw;
    FixUpLineFeeds(repaired);
    std::size_t j = 0;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        if (raw[i] == '\n' && (i == 0 || raw[i - 1] != '\r')) {
            FUZZ_CHECK(j < repaired.size() && repaired[j] == '\r', "CR put before a bare LF");
            ++j;
        }
        FUZZ_CHECK(j < repaired.size() && repaired[j] == raw[i], "repair keeps every character");
        ++j;
    }
    FUZZ_CHECK(j == repaired.size(), "repair adds nothing else");
    for (std::size_t i = 0; i < repaired.size(); ++i) {
        FUZZ_CHECK(repaired[i] != '\n' || (i > 0 && repaired[i - 1] == '\r'), "every LF after CR");
    }
    std::string again = repaired;
    FixUpLineFeeds(again);
    FUZZ_CHECK(again == repaired, "repair of a repaired text changes nothing");
}

void CheckBareName(const std::string& name, const CodePage& page) {
    std::string bare = BareFileName(name, page);
    FUZZ_CHECK(FindFirstCharacterOf(page, bare, "\\/:") == std::string::npos,
               "no folder part is left");
    FUZZ_CHECK(bare != "." && bare != "..", "no folder reference is left");
    FUZZ_CHECK(bare.size() <= name.size() &&
                   name.compare(name.size() - bare.size(), bare.size(), bare) == 0,
               "the bare name is the end of the name");
    if (FindFirstCharacterOf(page, name, "\\/:") == std::string::npos && name != "." &&
        name != "..") {
        FUZZ_CHECK(bare == name, "a name without folders stays as it is");
    }
}

// The input cut at backticks is a name and field texts; those with a Ctrl-Z
// must be refused, and once it is taken out every text must come back.
void CheckRoundTrip(const std::string& raw) {
    std::vector<std::string> pieces(1);
    for (char c : raw) {
        if (c == MESSAGE_SEPARATOR) {
            pieces.emplace_back();
        } else {
            pieces.back().push_back(c);
        }
    }
    std::vector<int> withEnd;
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        if (pieces[k].find(TEXT_END_BYTE) != std::string::npos) {
            withEnd.push_back(static_cast<int>(k));
        }
    }
    std::string name = pieces[0];
    std::vector<std::string> texts(pieces.begin() + 1, pieces.end());
    std::vector<UnsafeItem> unsafe = FindUntransmittableItems(name, texts, WesternCodePage());
    FUZZ_CHECK(unsafe.size() == withEnd.size(), "every item with a Ctrl-Z is refused");
    for (std::size_t i = 0; i < unsafe.size(); ++i) {
        FUZZ_CHECK(unsafe[i].index == withEnd[i] &&
                       unsafe[i].character == std::string(1, TEXT_END_BYTE),
                   "the refused item and its character are named");
    }

    // Edit boxes hold neither Ctrl-Z nor zero bytes; a saved form always has a name.
    for (std::string& piece : pieces) {
        std::string kept;
        for (char c : piece) {
            if (c != TEXT_END_BYTE && c != '\0') {
                kept.push_back(c);
            }
        }
        piece.swap(kept);
    }
    name = pieces[0].empty() ? std::string("Default.defs") : pieces[0];
    // A name that starts as a byte-order mark does would lose it on reading, or make the
    // file read as UTF-16; no definitions file of a station is called that.
    if (name.compare(0, 3, "\xEF\xBB\xBF") == 0 || name.compare(0, 2, "\xFF\xFE") == 0 ||
        name.compare(0, 2, "\xFE\xFF") == 0) {
        name = "x" + name;
    }
    texts.assign(pieces.begin() + 1, pieces.end());
    FUZZ_CHECK(FindUntransmittableItems(name, texts, WesternCodePage()).empty(),
               "clean texts are accepted");

    WriteScratch(EncodeMessageFile(name, texts));
    MessageText back = ReadMessageText(ScratchPath());
    FUZZ_CHECK(!back.cut, "a small message is not cut");
    FUZZ_CHECK(back.hasDefinitionsName && back.definitionsName == name, "the name comes back");
    FUZZ_CHECK(back.fieldTexts.size() == texts.size(), "as many texts come back");
    for (std::size_t k = 0; k < texts.size(); ++k) {
        // Line breaks come back as CR LF; an empty text as one space.
        std::string want = texts[k].empty() ? std::string(" ") : ReferenceRepair(texts[k]);
        FUZZ_CHECK(back.fieldTexts[k] == want, "each text comes back");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const std::size_t smallLimit = size == 0 ? 0 : data[0] % (size + 1);

    WriteScratch(raw);
    ReferenceText full = ReferenceRead(raw, TEXT_READ_LIMIT);
    std::u16string units;
    if (Utf16FromBytes(raw, units)) {
        // Read as UTF-16, here through a converter that knows ASCII alone.
        std::string ascii;
        bool fits = true;
        for (char16_t unit : units) {
            fits = fits && unit < 0x80;
            ascii.push_back(static_cast<char>(unit));
        }
        MessageText fromFile =
            ReadMessageText(ScratchPath(), [](const std::u16string& in, std::string& out) {
                out.clear();
                for (char16_t unit : in) {
                    if (unit >= 0x80) {
                        return false;
                    }
                    out.push_back(static_cast<char>(unit));
                }
                return true;
            });
        FUZZ_CHECK(fromFile.opened && fromFile.utf16, "a UTF-16 file is read as UTF-16");
        FUZZ_CHECK(fromFile.utf16Unfit == !fits, "refused exactly when a character does not fit");
        if (fits) {
            CheckParse(ReferenceRead(ascii, TEXT_READ_LIMIT).text, fromFile);
        }
    } else {
        MessageText fromFile = ReadMessageText(ScratchPath());
        FUZZ_CHECK(fromFile.opened, "an existing file is opened");
        FUZZ_CHECK(fromFile.cut == full.cut, "cut flag from the file");
        CheckParse(full.text, fromFile);
    }

    ReferenceText small = ReferenceRead(raw, smallLimit);
    CheckParse(small.text, ParseMessageText(TranslateTextModeBytes(raw, smallLimit).text));

    CheckRepair(raw);
    std::vector<std::string> tokens = ReferenceTokens(full.text, MESSAGE_SEPARATOR);
    for (const CodePage& page : {WesternCodePage(), DoubleByteCodePage(932)}) {
        CheckBareName(tokens.empty() ? raw : tokens[0], page);
    }
    CheckRoundTrip(raw);
    return 0;
}
