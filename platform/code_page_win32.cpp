/*
 * Asks Windows once for the ANSI code page and fills the tables that the portable walks use; also
 * lets the system judge whether a text is valid in that page.
 */
#include "platform/code_page_win32.h"

#include <windows.h>

namespace {

CodePage ReadSystemCodePage() {
    CodePage page;
    page.id = GetACP();
    for (int c = '0'; c <= '9'; ++c) {
        page.portDigit[static_cast<std::size_t>(c)] = true;
    }
    for (unsigned b = 0x80; b <= 0xFF; ++b) {
        const BYTE byte = static_cast<BYTE>(b);
        page.leadByte[b] = IsDBCSLeadByteEx(CP_ACP, byte) != FALSE;
        if (page.leadByte[b]) {
            continue;
        }
        // The system takes COM and LPT with a superscript one, two or three as ports too.
        char single = static_cast<char>(byte);
        wchar_t wide = 0;
        if (MultiByteToWideChar(CP_ACP, 0, &single, 1, &wide, 1) == 1) {
            page.portDigit[b] = wide == 0x00B9 || wide == 0x00B2 || wide == 0x00B3;
        }
    }
    return page;
}

} // namespace

const CodePage& SystemCodePage() {
    static const CodePage page = ReadSystemCodePage();
    return page;
}

bool IsTextOfSystemCodePage(const std::string& text) {
    // MultiByteToWideChar fails on a length of zero, which would make an empty text look invalid.
    if (text.empty()) {
        return true;
    }
    // With no output buffer the call only counts the wide characters; the flag makes it return 0
    // when a byte is invalid.
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, text.data(),
                               static_cast<int>(text.size()), nullptr, 0) > 0;
}
