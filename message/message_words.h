// The words for what the message format cannot carry and what a received message lacks.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "form/field_names.h"
#include "message/message_text.h"
#include "platform/code_page.h"

// "83 60": each byte as two hexadecimal digits, separated by spaces.
std::string HexBytes(const std::string& bytes);

// Why the message cannot be sent as it is, naming the definitions file name or the fields
// whose texts hold a backtick, a Ctrl-Z or a double-byte character ending in a backtick's
// byte; empty when every item would arrive intact.
std::string UntransmittableText(const std::string& definitionsName,
                                const std::vector<std::string>& fieldTexts,
                                const std::vector<FieldName>& names, const CodePage& page);

// What the operator should know about a received message put on a form of `fieldCount`
// fields (`formRead`: the form's file was read, so its count is known) on a system whose ANSI
// code page is `codePage`; one paragraph each, each closed by a blank line, or empty.
std::string ReceivedTextProblems(const MessageText& received, std::size_t fieldCount, bool formRead,
                                 unsigned codePage);

// A UTF-16 file holds characters that code page `codePage` cannot; `formKept` says that the
// form on screen was left as it was.
std::string Utf16UnfitText(const std::string& path, unsigned codePage, bool formKept);
