// Portable editing model of the Form Maker: the picture, the fields in order, a
// selection and an undo history. It speaks picture pixels; the maker's window turns
// mouse and keys into these calls and shows what they leave in the record.
#pragma once

#include "form/definitions.h"
#include "form/field_names.h"
#include "maker/definitions_writer.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// A drawn box smaller than this either way is taken for a click and draws nothing.
constexpr int32_t MIN_DRAWN_SIDE = 4;
// Steps kept for undo; older ones are forgotten.
constexpr std::size_t UNDO_LIMIT = 1000;
// A found box whose edges all lie this close to an existing field's is that field.
constexpr int32_t SAME_BOX_TOLERANCE = 3;

struct PicturePoint {
    int32_t x = 0;
    int32_t y = 0;
};

struct MakerField {
    FieldRect rect;
    FieldName name;  // goes with the field wherever the order takes it
    uint32_t id = 0; // the same for the field's whole life, through undo and redo
    bool selected = false;
};

struct FormState {
    std::string pictureName;
    int32_t pictureWidth = 0; // 0 by 0: no picture, and nothing is held inside it
    int32_t pictureHeight = 0;
    std::vector<MakerField> fields; // in the order of the message's texts; later ones on top
};

enum Edge : unsigned {
    EDGE_LEFT = 1,
    EDGE_TOP = 2,
    EDGE_RIGHT = 4,
    EDGE_BOTTOM = 8,
};

struct Hit {
    int field = -1;     // index, -1 for an empty place
    unsigned edges = 0; // Edge bits of the handle under the point; 0 for the field's body
};

struct PointerSizes {
    int32_t handle = 6; // width of a handle across its edge, in picture pixels
    int32_t slop = 2;   // how far the pointer may wander before a press becomes a drag
};

enum class DragKind { None, Draw, Move, Resize };

struct Drag {
    DragKind kind = DragKind::None;
    PicturePoint start;
    int32_t slop = 0;
    bool started = false; // the pointer has left the slop
    int field = -1;       // the field resized
    unsigned edges = 0;
    bool selectOnlyOnRelease = false; // a click on one of several selected fields
    FormState before;                 // what the drag works from and undo goes back to
    uint32_t currentBefore = 0;
    FieldRect drawn; // the box being drawn while kind is Draw and started
};

struct UndoStep {
    FormState state;
    uint32_t current = 0;
    uint64_t serial = 0;
};

// Steps a run of arrow-key presses may grow instead of adding one step a press.
enum class StepRun { None, Nudge, Resize };

struct FormEdit {
    FormState state;
    uint32_t current = 0; // id of the field Tab goes on from; 0 for none
    std::vector<UndoStep> undo;
    std::vector<UndoStep> redo;
    uint64_t serial = 0; // names the state on screen; each change makes a new one
    uint64_t savedSerial = 0;
    uint64_t lastSerial = 0;
    uint32_t nextId = 1;
    std::vector<uint32_t> fileIds; // the fields of the file as opened or last saved, in order
    StepRun run = StepRun::None;
    Drag drag;
};

// A form as read from its file (or a new one with no fields): unchanged, nothing selected.
// `names` holds one per field in order; fields past its end are unnamed.
FormEdit OpenForm(const std::string& pictureName, int32_t pictureWidth, int32_t pictureHeight,
                  const std::vector<FieldRect>& fields, const std::vector<FieldName>& names = {});

std::vector<FieldRect> FieldRects(const FormEdit& edit);
// One per field, in order, as the names file holds them.
std::vector<FieldName> FieldNamesOf(const FormEdit& edit);

// ---- Saving

// Whether the state differs from the one last saved or opened (undo back to it clears it).
bool IsChanged(const FormEdit& edit);

struct OrderChange {
    bool changed = false; // some text k would now land in another field than in the file
    std::size_t fileCount = 0;
    std::size_t count = 0;
    int firstDifferent = 0; // 1-based: the first place holding another field; 0 when none
};

// Against the file as opened or last saved. Moving or resizing a field keeps it the same
// field; deleting it and drawing another in its place does not.
OrderChange OrderSinceFile(const FormEdit& edit);

// The file now holds this state: IsChanged and OrderSinceFile start again from here.
void MarkSaved(FormEdit& edit);

// A name for a new definitions file beside `path` that `exists` says is free:
// "Situation_report.defs" -> "Situation_report 2.defs", "... 2.defs" -> "... 3.defs"
// (a number past 999, such as a year, is part of the name: "Report 2024 2.defs").
// The folder stays; the file name is shortened where it would grow too long for a
// file or path. Empty when no number up to 9999 is free.
std::string ProposeNewName(const std::string& path,
                           const std::function<bool(const std::string&)>& exists,
                           const CodePage& page = WesternCodePage());

// ---- Undo

bool CanUndo(const FormEdit& edit);
bool CanRedo(const FormEdit& edit);
// False when there is nothing to undo or redo. A drag in progress is cancelled first.
bool Undo(FormEdit& edit);
bool Redo(FormEdit& edit);

// ---- Selection (no undo steps)

void SelectOnly(FormEdit& edit, int field);
void ToggleSelected(FormEdit& edit, int field); // Shift+click
void SelectAll(FormEdit& edit);
void ClearSelection(FormEdit& edit);
std::vector<int> SelectedFields(const FormEdit& edit); // indices in order

// Tab and Shift+Tab: selects the field after (before) the current one, wrapping; from
// none, the first (the last). False when there is no field.
bool SelectNextField(FormEdit& edit, bool backwards);

// The field and handle under a point. Handles of selected fields come first, then the
// topmost field (the last in order) whose box or handles hold the point.
Hit HitTest(const FormEdit& edit, PicturePoint point, int32_t handleSize);

// ---- The mouse: press, move, release

// Press. On an empty place: starts drawing (and, without Shift, clears the selection).
// On a field's body: selects it (Shift: adds or removes it) and starts moving the
// selection. On a handle, without Shift: selects that field only and starts resizing it.
void BeginDrag(FormEdit& edit, PicturePoint point, const PointerSizes& sizes, bool shift);
// Moves and resizes show at once in the state; a drawn box shows in drag.drawn.
void DragTo(FormEdit& edit, PicturePoint point);
// Release: the whole drag becomes one undo step, or none when nothing changed. True for a step.
bool EndDrag(FormEdit& edit, PicturePoint point);
// Escape or a lost capture: back to the state at the press.
void CancelDrag(FormEdit& edit);

// ---- Edits (each an undo step; false, and no step, when nothing changed)

// Arrow keys: moves the selection. A run of presses is one step, ended by any other
// step, undo, redo, a change of the selection or saving.
bool NudgeSelection(FormEdit& edit, int32_t dx, int32_t dy);
// Shift+arrows: grows or shrinks each selected field's width and height (its right and
// bottom edges move), never below 1. Runs of presses as for nudging.
bool ResizeSelection(FormEdit& edit, int32_t dWidth, int32_t dHeight);

// Ctrl+Up (-1) and Ctrl+Down (+1): the selected fields one place earlier or later in the
// order; a selected field already first (last) stays, and so do those next to it.
bool MoveSelectionInOrder(FormEdit& edit, int step);

// Orders all fields top to bottom, then left to right within a row. A field is on the
// row of the topmost field not yet in a row when their heights overlap by more than half
// of the lower of the two, so boxes on one line a few pixels apart stay left to right.
bool NumberInReadingOrder(FormEdit& edit);

// Returns how many were deleted.
int DeleteSelected(FormEdit& edit);

// The name and kind of field `field` (an index), as they are to be kept.
bool RenameField(FormEdit& edit, int field, const FieldName& name);

// Appends boxes (what "Find boxes" proposes) as one step and selects just them; a box
// without size, or within `tolerance` of a field there or already added, is passed
// over. Returns how many were added.
int AddFields(FormEdit& edit, const std::vector<FieldRect>& boxes,
              int32_t tolerance = SAME_BOX_TOLERANCE);

// Another picture for the form; fields stay where they are.
bool ChangePicture(FormEdit& edit, const std::string& pictureName, int32_t pictureWidth,
                   int32_t pictureHeight);
