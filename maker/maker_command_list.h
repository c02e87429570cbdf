// Every command of the Form Maker, in menu order, one row each. The menu and both key tables,
// the dispatch and the shortcut guard read these rows: a new command is one row here and its
// function in maker/maker_window_win32.cpp.
//
// COMMAND(identifier, function, popup or null for keys only, menu words, key while editing,
//         separator after it, runs over the preview (any other ends it first),
//         {keys while the preview is up})
// The preview's keys are a table of their own: no editing key may reach the preview's boxes.
// No include guard: each reader defines COMMAND and includes this where it wants the rows.

COMMAND(MAKER_OPEN, RunOpen, "&File", "&Open picture or form...", CtrlKey('O'), false, false, {})
COMMAND(MAKER_SAVE, RunSave, "&File", "&Save", CtrlKey('S'), false, false, {})
COMMAND(MAKER_SAVE_AS, RunSaveAs, "&File", "Save &as...", CtrlShiftKey('S'), true, false, {})
COMMAND(MAKER_EXIT, RunExit, "&File", "E&xit", NO_KEY, false, true, {})
COMMAND(MAKER_UNDO, RunUndo, "&Edit", "&Undo", CtrlKey('Z'), false, false, {})
COMMAND(MAKER_REDO, RunRedo, "&Edit", "&Redo", CtrlKey('Y'), true, false, {})
// The canvas takes no Enter of its own; a double-click on the selected field runs it too.
COMMAND(MAKER_FIELD_NAME, RunFieldName, "&Edit", "Field na&me...", MenuKey{KEY_RETURN}, false,
        false, {})
COMMAND(MAKER_DELETE, RunDelete, "&Edit", "&Delete fields", MenuKey{KEY_DELETE}, false, false, {})
COMMAND(MAKER_SELECT_ALL, RunSelectAll, "&Edit", "Select &all", CtrlKey('A'), true, false, {})
COMMAND(MAKER_EARLIER, RunEarlier, "&Edit", "&Earlier in order", CtrlKey(KEY_UP), false, false, {})
COMMAND(MAKER_LATER, RunLater, "&Edit", "&Later in order", CtrlKey(KEY_DOWN), false, false, {})
COMMAND(MAKER_READING_ORDER, RunReadingOrder, "&Edit", "&Number in reading order", NO_KEY, true,
        false, {})
COMMAND(MAKER_FIND_BOXES, RunFindBoxes, "&Edit", "&Find boxes", CtrlKey('F'), false, false, {})
COMMAND(MAKER_ZOOM_FIT, RunZoomFit, "&View", "&Fit in window", CtrlKey('0'), false, false, {})
COMMAND(MAKER_ZOOM_100, RunZoom100, "&View", "&100 %", CtrlKey('1'), false, false, {})
COMMAND(MAKER_ZOOM_200, RunZoom200, "&View", "&200 %", CtrlKey('2'), true, false, {})
COMMAND(MAKER_PREVIEW, RunPreview, "&View", "&Preview", MenuKey{KEY_F5}, false, true, {})
COMMAND(MAKER_HELP, RunHelp, "&Help", "&Short help", MenuKey{KEY_F1}, false, true,
        {MenuKey{KEY_F1}})
COMMAND(MAKER_END_PREVIEW, RunEndPreview, nullptr, "End the preview", NO_KEY, false, true,
        {MenuKey{KEY_ESCAPE}, MenuKey{KEY_F5}})
