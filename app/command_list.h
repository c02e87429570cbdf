// Every command of Pallimor, in menu order, one row each. The menu and its keys, the
// dispatch, the shortcut guard, the deep-folder check and the "could not be completed"
// message all read these rows: a new command is one row here and its function in
// app/main_window_win32.cpp.
//
// COMMAND(identifier, function, popup or null for keys only, menu words, key,
//         separator after it, what it tells was not done when it fails, its folders)
// No include guard: each reader defines COMMAND and includes this where it wants the rows.

COMMAND(CMD_OPEN_DEFINITIONS, RunOpenDefinitions, "&File", "Open message form &template",
        CtrlKey('T'), true, "", {Folder::Templates})
COMMAND(CMD_CLEAR_FORM, RunClearForm, "&File", "&Clear message form", NO_KEY, true, "", {})
COMMAND(CMD_OPEN_RECEIVED, RunOpenReceived, "&File", "&Open received text file", CtrlKey('O'), true,
        "", {Folder::Incoming, Folder::Templates})
COMMAND(CMD_SHOW_AS_TEXT, RunShowAsText, "&File", "Show &message as text",
        (MenuKey{'T', true, true, false}), true, "Nothing was shown.", {Folder::Completed})
COMMAND(CMD_SAVE_MESSAGE_TEXT, RunSaveMessageText, "&File", "&Save message text to send",
        CtrlKey('S'), true, "Nothing was saved.", {Folder::Outgoing})
COMMAND(CMD_SAVE_FORM_IMAGE, RunSaveFormImage, "&File", "Save &entire message form", CtrlKey('G'),
        true, "Nothing was saved.", {Folder::Completed})
COMMAND(CMD_PRINT_FORM, RunPrintForm, "&File", "&Print message form", CtrlKey('P'), false,
        "Nothing was printed.", {})
COMMAND(CMD_FONT, RunFont, "&Options", "&Font", NO_KEY, true, "", {})
COMMAND(CMD_HELP, RunHelp, "&Help", "PLR &Help", NO_KEY, true, "", {})
COMMAND(CMD_ABOUT, RunAbout, "&Help", "&About...", NO_KEY, false, "", {})
// Scrolling the form whatever holds the focus.
COMMAND(CMD_SCROLL_PAGE_UP, RunScrollPageUp, nullptr, "Scroll a page up", CtrlKey(KEY_PAGE_UP),
        false, "", {})
COMMAND(CMD_SCROLL_PAGE_DOWN, RunScrollPageDown, nullptr, "Scroll a page down",
        CtrlKey(KEY_PAGE_DOWN), false, "", {})
