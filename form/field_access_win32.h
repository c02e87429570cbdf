// What a screen reader hears of the form's edit boxes, through the accessibility interface
// that every Windows from XP to 11 gives it (Microsoft Active Accessibility): a box answers
// the question for its client area with the system's own object of an edit box, named and
// described as the form says. Wine's way of annotating the system's object (IAccPropServices)
// is an empty stub, so the boxes answer themselves.
#pragma once

#include <windows.h>

#include <new>
#include <string>

// What a box is called, and what it belongs to (empty: the system's own description).
struct BoxSpeech {
    std::string name;
    std::string description;
};

// True when WM_GETOBJECT's `lParam` asks for a window's client area, the object a screen
// reader reads.
bool AsksForClientObject(LPARAM lParam);

// The answer to that question for `box`, an edit box, holding copies of `speech`, so that a
// reader keeping it never reads a name the form has since let go. 0 when it could not be
// made: the box's own procedure answers then. Out of memory it throws std::bad_alloc.
LRESULT NamedClientObject(HWND box, WPARAM wParam, const BoxSpeech& speech);

// The whole of WM_GETOBJECT for a named box: `speech()` is asked only for the client object.
// 0 for the box's own procedure to answer. Nothing may unwind through the system's frames.
template <typename Speech>
LRESULT AnswerClientObject(HWND box, WPARAM wParam, LPARAM lParam, const Speech& speech) {
    if (!AsksForClientObject(lParam)) {
        return 0;
    }
    try {
        return NamedClientObject(box, wParam, speech());
    } catch (const std::bad_alloc&) {
        return 0;
    }
}

// Right after `box` (an edit box) is made: from then on it is called `name`, which must last
// as long as the program.
void NameEditBox(HWND box, const char* name);
