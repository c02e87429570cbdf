#include "message/message_text.h"

#include "form/text_reading.h"

#include <utility>

std::string FormatMessageText(const std::string& templateName,
                              const std::vector<std::string>& fieldTexts) {
    std::string text = templateName;
    text.push_back(MESSAGE_SEPARATOR);
    for (const std::string& field : fieldTexts) {
        // An empty field would merge two separators and shift every later field.
        text += field.empty() ? std::string(" ") : field;
        text.push_back(MESSAGE_SEPARATOR);
    }
    return text;
}

std::string EncodeMessageFile(const std::string& templateName,
                              const std::vector<std::string>& fieldTexts) {
    return EncodeTextModeBytes(FormatMessageText(templateName, fieldTexts));
}

void FixUpLineFeeds(std::string& text) {
    std::string repaired;
    repaired.reserve(text.size() + text.size() / 16);
    char previous = '\0';
    for (char c : text) {
        if (c == '\n' && previous != '\r') {
            repaired.push_back('\r');
        }
        repaired.push_back(c);
        previous = c;
    }
    text.swap(repaired);
}

MessageText ParseMessageText(std::string text) {
    std::size_t end = text.find('\0');
    if (end != std::string::npos) {
        text.resize(end);
    }
    const std::string byteOrderMark = "\xEF\xBB\xBF";
    if (text.compare(0, byteOrderMark.size(), byteOrderMark) == 0) {
        text.erase(0, byteOrderMark.size());
    }
    MessageText message;
    std::size_t pos = 0;
    message.hasTemplateName = NextToken(text, pos, MESSAGE_SEPARATOR, message.templateName);
    if (!message.hasTemplateName) {
        return message;
    }
    FixUpLineFeeds(text);
    // The repair adds no separators, so the first token is still the name.
    pos = 0;
    std::string token;
    NextToken(text, pos, MESSAGE_SEPARATOR, token);
    while (NextToken(text, pos, MESSAGE_SEPARATOR, token)) {
        message.fieldTexts.push_back(token);
    }
    return message;
}

MessageText ReadMessageText(const std::string& path) {
    CappedText capped = ReadCappedText(path);
    MessageText message = ParseMessageText(std::move(capped.text));
    message.cut = capped.cut;
    message.stoppedEarly = capped.stoppedEarly;
    message.opened = capped.opened;
    return message;
}

std::vector<UnsafeItem> FindUntransmittableItems(const std::string& templateName,
                                                 const std::vector<std::string>& fieldTexts) {
    std::vector<UnsafeItem> unsafe;
    auto check = [&unsafe](int index, const std::string& text) {
        std::size_t at = text.find_first_of(std::string{MESSAGE_SEPARATOR, TEXT_END_BYTE});
        if (at != std::string::npos) {
            unsafe.push_back(UnsafeItem{index, text[at]});
        }
    };
    check(0, templateName);
    for (std::size_t k = 0; k < fieldTexts.size(); ++k) {
        check(static_cast<int>(k + 1), fieldTexts[k]);
    }
    return unsafe;
}

std::string BareFileName(const std::string& path) {
    std::size_t lastSeparator = path.find_last_of("\\/:");
    std::string name = lastSeparator == std::string::npos ? path : path.substr(lastSeparator + 1);
    if (name == "." || name == "..") {
        return std::string();
    }
    return name;
}
