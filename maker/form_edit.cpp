/*
 * Applies the author's edits to a FormEdit: selecting, dragging, nudging, reordering, adding,
 * deleting and renaming fields. An edit copies the state first, changes it and hands the copy to
 * Record, which makes it an undo step; an edit that changes nothing leaves no step. Fields have
 * ids that survive reordering, while callers name them by index. A drag goes through BeginDrag,
 * DragTo and EndDrag, and edits of the fields or the picture call CancelDrag first, so that no
 * half-done drag gets into a step. Serial numbers tell whether the state is the saved one.
 */
#include "maker/form_edit.h"

#include "platform/file_names.h"

#include <algorithm>
#include <limits>
#include <tuple>
#include <utility>

namespace {

// Edges in 64 bits: a file's numbers may put x + width past 32 bits.
struct Span {
    int64_t left, top, right, bottom;
};

// A negative width puts right before left here, so callers that need the outer edges take the min
// and max of the two.
Span SpanOf(const FieldRect& r) {
    return Span{r.x, r.y, int64_t{r.x} + r.width, int64_t{r.y} + r.height};
}

int32_t Saturate(int64_t value) {
    return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

FieldRect RectOf(const Span& s) {
    return FieldRect{Saturate(s.left), Saturate(s.top), Saturate(s.right - s.left),
                     Saturate(s.bottom - s.top)};
}

bool SameRect(const FieldRect& a, const FieldRect& b) {
    return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Compares order, ids and boxes but neither names nor selection, so a mere change of selection
// makes no undo step, and RenameField and ChangePicture have to compare for themselves.
bool SameFields(const std::vector<MakerField>& a, const std::vector<MakerField>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const MakerField& x, const MakerField& y) {
                          return x.id == y.id && SameRect(x.rect, y.rect);
                      });
}

// How far an edge may go on one axis: inside the picture, or, for a field already
// beyond it, no further out than it is. Without a picture, within 32 bits.
struct Range {
    int64_t low, high;
};

// For a picture 100 wide, a box from 90 to 120 gets the range 0 to 120: it may stay or come back
// in, but not go beyond 120. `near` and `far` may come in either order.
Range AxisRange(int32_t pictureSize, int64_t near, int64_t far) {
    int64_t low = pictureSize > 0 ? 0 : std::numeric_limits<int32_t>::min();
    int64_t high = pictureSize > 0 ? pictureSize : std::numeric_limits<int32_t>::max();
    return Range{std::min(low, std::min(near, far)), std::max(high, std::max(near, far))};
}

int FindIndex(const FormState& state, uint32_t id) {
    for (std::size_t i = 0; i < state.fields.size(); ++i) {
        if (state.fields[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool ValidIndex(const FormEdit& edit, int field) {
    return field >= 0 && static_cast<std::size_t>(field) < edit.state.fields.size();
}

// `before` becomes the step that undo goes back to; the state on screen is the new one.
void Record(FormEdit& edit, FormState before, uint32_t currentBefore, StepRun run) {
    // The step carries the serial its state had, so undoing back to the saved state makes
    // IsChanged false again.
    edit.undo.push_back(UndoStep{std::move(before), currentBefore, edit.serial});
    if (edit.undo.size() > UNDO_LIMIT) {
        edit.undo.erase(edit.undo.begin());
    }
    edit.redo.clear();
    // Taken from lastSerial, which Undo does not turn back: after saving at 3 and undoing to 2, a
    // new edit gets 4 and is not mistaken for the saved state.
    edit.serial = ++edit.lastSerial;
    edit.run = run;
}

// One press of a run: grows the open step of the same run, or begins one.
void RecordPress(FormEdit& edit, FormState before, uint32_t currentBefore, StepRun run) {
    if (edit.run == run && !edit.undo.empty()) {
        // The open step already holds the state before the first press, so `before` is dropped and
        // one Undo takes back the whole run. The serial still moves on, since the state did
        // change.
        edit.redo.clear();
        edit.serial = ++edit.lastSerial;
        return;
    }
    Record(edit, std::move(before), currentBefore, run);
}

// The selection moved by (dx, dy) as far as the picture lets every selected field go.
bool MoveSelected(const FormState& from, FormState& to, int64_t dx, int64_t dy) {
    // Each selected field narrows the same allowed interval, so the group moves as one and keeps
    // its layout. In a picture 100 wide, boxes at 10 to 30 and 60 to 90 allow -10 to 10, and a
    // move by 25 becomes 10. The interval holds 0, as AxisRange takes in each box's own edges.
    int64_t minX = std::numeric_limits<int64_t>::min(), maxX = std::numeric_limits<int64_t>::max();
    int64_t minY = minX, maxY = maxX;
    bool any = false;
    for (const MakerField& f : from.fields) {
        if (!f.selected) {
            continue;
        }
        any = true;
        Span s = SpanOf(f.rect);
        Range h = AxisRange(from.pictureWidth, s.left, s.right);
        Range v = AxisRange(from.pictureHeight, s.top, s.bottom);
        minX = std::max(minX, h.low - std::min(s.left, s.right));
        maxX = std::min(maxX, h.high - std::max(s.left, s.right));
        minY = std::max(minY, v.low - std::min(s.top, s.bottom));
        maxY = std::min(maxY, v.high - std::max(s.top, s.bottom));
    }
    if (!any) {
        return false;
    }
    dx = std::clamp(dx, minX, maxX);
    dy = std::clamp(dy, minY, maxY);
    // The moved boxes are worked out from `from`, not from what `to` held, so the repeated calls
    // of a drag do not add up.
    to.fields = from.fields;
    for (MakerField& f : to.fields) {
        if (f.selected) {
            Span s = SpanOf(f.rect);
            f.rect = RectOf(Span{s.left + dx, s.top + dy, s.right + dx, s.bottom + dy});
        }
    }
    return dx != 0 || dy != 0;
}

// One edge moved by `delta`, kept at least 1 from the opposite edge and within `range`.
int64_t MoveNearEdge(int64_t edge, int64_t opposite, int64_t delta, Range range) {
    // A box of no width at 0 has range.low 0 and high -1. Taking the smaller of the two keeps the
    // bounds in the order std::clamp requires.
    int64_t high = opposite - 1;
    return std::clamp(edge + delta, std::min(range.low, high), high);
}

int64_t MoveFarEdge(int64_t edge, int64_t opposite, int64_t delta, Range range) {
    int64_t low = opposite + 1;
    return std::clamp(edge + delta, low, std::max(range.high, low));
}

// Where both edges of an axis are set, the left or top one wins. An edge that is not moved keeps
// its place, so the box grows or shrinks towards the moved one.
FieldRect Resized(const FormState& state, const FieldRect& rect, unsigned edges, int64_t dx,
                  int64_t dy) {
    Span s = SpanOf(rect);
    Range h = AxisRange(state.pictureWidth, s.left, s.right);
    Range v = AxisRange(state.pictureHeight, s.top, s.bottom);
    Span r = s;
    if (edges & EDGE_LEFT) {
        r.left = MoveNearEdge(s.left, s.right, dx, h);
    } else if (edges & EDGE_RIGHT) {
        r.right = MoveFarEdge(s.right, s.left, dx, h);
    }
    if (edges & EDGE_TOP) {
        r.top = MoveNearEdge(s.top, s.bottom, dy, v);
    } else if (edges & EDGE_BOTTOM) {
        r.bottom = MoveFarEdge(s.bottom, s.top, dy, v);
    }
    return RectOf(r);
}

// Which edges of a box a point is near, and whether it is on the box or its handles.
// Handles reach half their size out of the box and as far in, but take no more than a
// quarter of a small box, so its body can still be grabbed.
struct Near {
    bool inside = false;
    bool onHandles = false;
    unsigned edges = 0;
};

Near NearBox(const FieldRect& rect, PicturePoint p, int32_t handleSize) {
    Span s = SpanOf(rect);
    // A box of no size is still one pixel to click.
    s.right = std::max(s.right, s.left + 1);
    s.bottom = std::max(s.bottom, s.top + 1);
    int64_t reach = std::max<int64_t>(1, handleSize / 2);
    // With a handle size of 9 the reach is 4, but a box 8 wide gives only 2 at each side, so 4 in
    // the middle are left for moving it.
    int64_t inX = std::min(reach, (s.right - s.left) / 4);
    int64_t inY = std::min(reach, (s.bottom - s.top) / 4);
    Near near;
    near.inside = p.x >= s.left && p.x < s.right && p.y >= s.top && p.y < s.bottom;
    if (p.x < s.left - reach || p.x >= s.right + reach || p.y < s.top - reach ||
        p.y >= s.bottom + reach) {
        return near;
    }
    if (p.x < s.left + inX) {
        near.edges |= EDGE_LEFT;
    } else if (p.x >= s.right - inX) {
        near.edges |= EDGE_RIGHT;
    }
    if (p.y < s.top + inY) {
        near.edges |= EDGE_TOP;
    } else if (p.y >= s.bottom - inY) {
        near.edges |= EDGE_BOTTOM;
    }
    near.onHandles = near.edges != 0;
    return near;
}

FieldRect DrawnBox(const FormState& state, PicturePoint a, PicturePoint b) {
    // The two zeros add nothing to the range, so with a picture it is just the picture: a drag
    // that goes past the border gives a box that ends there.
    Range h = AxisRange(state.pictureWidth, 0, 0);
    Range v = AxisRange(state.pictureHeight, 0, 0);
    int64_t left = std::clamp<int64_t>(std::min(a.x, b.x), h.low, h.high);
    int64_t right = std::clamp<int64_t>(std::max(a.x, b.x), h.low, h.high);
    int64_t top = std::clamp<int64_t>(std::min(a.y, b.y), v.low, v.high);
    int64_t bottom = std::clamp<int64_t>(std::max(a.y, b.y), v.low, v.high);
    return RectOf(Span{left, top, right, bottom});
}

bool Within(int64_t a, int64_t b, int64_t tolerance) {
    return (a > b ? a - b : b - a) <= tolerance;
}

// Compares the four edges, not position and size: with a tolerance of 2, boxes at 10 to 50 and 12
// to 48 match, though their widths differ by 4.
bool SameBox(const FieldRect& a, const FieldRect& b, int32_t tolerance) {
    Span s = SpanOf(a);
    Span t = SpanOf(b);
    return Within(s.left, t.left, tolerance) && Within(s.top, t.top, tolerance) &&
           Within(s.right, t.right, tolerance) && Within(s.bottom, t.bottom, tolerance);
}

// Character starts of a name in the code page, so a cut never splits a double-byte one.
std::vector<std::size_t> CharacterStarts(const std::string& text, const CodePage& page) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); i = NextCharacter(page, text, i)) {
        starts.push_back(i);
    }
    return starts;
}

} // namespace

FormEdit OpenForm(const std::string& pictureName, int32_t pictureWidth, int32_t pictureHeight,
                  const std::vector<FieldRect>& fields, const std::vector<FieldName>& names) {
    FormEdit edit;
    edit.state.pictureName = pictureName;
    edit.state.pictureWidth = pictureWidth;
    edit.state.pictureHeight = pictureHeight;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        MakerField field;
        field.rect = fields[i];
        // There may be fewer names than fields; the rest keep a default FieldName.
        if (i < names.size()) {
            field.name = names[i];
        }
        field.id = edit.nextId++;
        edit.state.fields.push_back(field);
        edit.fileIds.push_back(field.id);
    }
    return edit;
}

std::vector<FieldRect> FieldRects(const FormEdit& edit) {
    std::vector<FieldRect> rects;
    rects.reserve(edit.state.fields.size());
    for (const MakerField& f : edit.state.fields) {
        rects.push_back(f.rect);
    }
    return rects;
}

std::vector<FieldName> FieldNamesOf(const FormEdit& edit) {
    std::vector<FieldName> names;
    names.reserve(edit.state.fields.size());
    for (const MakerField& f : edit.state.fields) {
        names.push_back(f.name);
    }
    return names;
}

bool IsChanged(const FormEdit& edit) {
    return edit.serial != edit.savedSerial;
}

OrderChange OrderSinceFile(const FormEdit& edit) {
    OrderChange change;
    change.fileCount = edit.fileIds.size();
    change.count = edit.state.fields.size();
    std::size_t common = std::min(change.fileCount, change.count);
    for (std::size_t i = 0; i < common && change.firstDifferent == 0; ++i) {
        if (edit.state.fields[i].id != edit.fileIds[i]) {
            change.firstDifferent = static_cast<int>(i) + 1;
        }
    }
    // With no difference in the common part, fields were added or dropped at the end: ids 1, 2, 3
    // in the file and 1, 2, 3, 4 now give 4 as the first different.
    if (change.firstDifferent == 0 && change.fileCount != change.count) {
        change.firstDifferent = static_cast<int>(common) + 1;
    }
    change.changed = change.firstDifferent != 0;
    return change;
}

void MarkSaved(FormEdit& edit) {
    edit.savedSerial = edit.serial;
    edit.fileIds.clear();
    for (const MakerField& f : edit.state.fields) {
        edit.fileIds.push_back(f.id);
    }
    // Ends the run, so the next press opens its own step. If it grew the step from before the
    // save, Undo would jump past the saved state.
    edit.run = StepRun::None;
}

std::string ProposeNewName(const std::string& path,
                           const std::function<bool(const std::string&)>& exists,
                           const CodePage& page) {
    std::vector<std::size_t> starts = CharacterStarts(path, page);
    std::size_t nameStart = 0;
    // Walks whole characters, as the second byte of a double-byte character can have the value of
    // a backslash.
    for (std::size_t i : starts) {
        if (path[i] == '\\' || path[i] == '/') {
            nameStart = i + 1;
        }
    }
    std::size_t dot = std::string::npos;
    for (std::size_t i : starts) {
        if (i > nameStart && path[i] == '.') {
            dot = i;
        }
    }
    const std::string folder = path.substr(0, nameStart);
    const std::string extension = dot == std::string::npos ? ".defs" : path.substr(dot);
    std::string base = path.substr(nameStart, dot == std::string::npos ? dot : dot - nameStart);
    int number = 2;
    // A name this proposed before counts on: "Form 2" -> "Form 3", not "Form 2 2".
    std::size_t digits = base.find_last_not_of("0123456789");
    // Only a blank and one to three digits count as a number, so "Form 2" goes on with 3, while
    // "Form 2024" becomes "Form 2024 2". The length test also keeps std::stoi in range.
    if (digits != std::string::npos && digits + 1 < base.size() && base.size() - digits <= 4 &&
        base[digits] == ' ') {
        int found = std::stoi(base.substr(digits + 1));
        if (found >= 1 && found <= 999) {
            number = found + 1;
            base.erase(digits);
        }
    }
    for (; number <= 9999; ++number) {
        const std::string suffix = " " + std::to_string(number) + extension;
        // Starts from the whole base for each number, as the suffix grows from " 9" to " 10" and
        // the cut depends on its length.
        std::string stem = base;
        std::vector<std::size_t> stemStarts = CharacterStarts(stem, page);
        while (!stem.empty() && (stem.size() + suffix.size() > FILE_NAME_LIMIT ||
                                 folder.size() + stem.size() + suffix.size() > FILE_PATH_LIMIT)) {
            // Removes one whole character from the end. Both shrink together, so stemStarts has an
            // entry for as long as the stem is not empty.
            stem.erase(stemStarts.back());
            stemStarts.pop_back();
        }
        // Windows drops trailing blanks and dots of a name; a cut may leave some.
        while (!stem.empty() && (stem.back() == ' ' || stem.back() == '.')) {
            stem.pop_back();
        }
        if (stem.empty()) {
            stem = "Form";
            if (folder.size() + stem.size() + suffix.size() > FILE_PATH_LIMIT) {
                // An empty result tells the caller that no free name was found that fits.
                return std::string();
            }
        }
        std::string candidate = folder + stem + suffix;
        if (!exists(candidate)) {
            return candidate;
        }
    }
    return std::string();
}

bool CanUndo(const FormEdit& edit) {
    return !edit.undo.empty();
}

bool CanRedo(const FormEdit& edit) {
    return !edit.redo.empty();
}

namespace {

// Undo and redo alike: the state on screen goes onto one list, the newest of the other comes back.
bool StepBack(FormEdit& edit, std::vector<UndoStep>& from, std::vector<UndoStep>& to) {
    CancelDrag(edit);
    if (from.empty()) {
        return false;
    }
    // The state on screen has to be moved away before the step overwrites it. It takes the current
    // field and the serial along, so the opposite call restores all three.
    to.push_back(UndoStep{std::move(edit.state), edit.current, edit.serial});
    UndoStep& step = from.back();
    edit.state = std::move(step.state);
    edit.current = step.current;
    edit.serial = step.serial;
    from.pop_back();
    // The newest undo step is now another one, and the next press must not grow it.
    edit.run = StepRun::None;
    return true;
}

} // namespace

bool Undo(FormEdit& edit) {
    return StepBack(edit, edit.undo, edit.redo);
}

bool Redo(FormEdit& edit) {
    return StepBack(edit, edit.redo, edit.undo);
}

// An index out of range, such as -1, clears the selection and the current field. Selecting makes
// no undo step, but it ends the run, so nudging another field begins a step of its own.
void SelectOnly(FormEdit& edit, int field) {
    for (std::size_t i = 0; i < edit.state.fields.size(); ++i) {
        edit.state.fields[i].selected = static_cast<int>(i) == field;
    }
    edit.current = ValidIndex(edit, field) ? edit.state.fields[field].id : 0;
    edit.run = StepRun::None;
}

void ToggleSelected(FormEdit& edit, int field) {
    if (!ValidIndex(edit, field)) {
        return;
    }
    MakerField& f = edit.state.fields[field];
    f.selected = !f.selected;
    // The field becomes the current one even when it was just deselected, so SelectNextField goes
    // on from it.
    edit.current = f.id;
    edit.run = StepRun::None;
}

void SelectAll(FormEdit& edit) {
    for (MakerField& f : edit.state.fields) {
        f.selected = true;
    }
    edit.run = StepRun::None;
}

void ClearSelection(FormEdit& edit) {
    SelectOnly(edit, -1);
}

std::vector<int> SelectedFields(const FormEdit& edit) {
    std::vector<int> selected;
    for (std::size_t i = 0; i < edit.state.fields.size(); ++i) {
        if (edit.state.fields[i].selected) {
            selected.push_back(static_cast<int>(i));
        }
    }
    return selected;
}

bool SelectNextField(FormEdit& edit, bool backwards) {
    int count = static_cast<int>(edit.state.fields.size());
    if (count == 0) {
        return false;
    }
    int from = FindIndex(edit.state, edit.current);
    if (from < 0) {
        std::vector<int> selected = SelectedFields(edit);
        if (!selected.empty()) {
            from = backwards ? selected.front() : selected.back();
        }
    }
    int next;
    if (from < 0) {
        next = backwards ? count - 1 : 0;
    } else {
        // Going back adds count - 1 rather than -1, so the remainder is not negative: of 5 fields,
        // 0 goes to 4.
        next = (from + (backwards ? count - 1 : 1)) % count;
    }
    SelectOnly(edit, next);
    return true;
}

Hit HitTest(const FormEdit& edit, PicturePoint point, int32_t handleSize) {
    const std::vector<MakerField>& fields = edit.state.fields;
    // Handles of selected fields come first, so they can be grabbed even where a later field
    // covers them. Both passes run from the last field, so the later of two overlapping fields
    // wins.
    for (std::size_t i = fields.size(); i-- > 0;) {
        if (!fields[i].selected) {
            continue;
        }
        Near near = NearBox(fields[i].rect, point, handleSize);
        if (near.onHandles) {
            return Hit{static_cast<int>(i), near.edges};
        }
    }
    for (std::size_t i = fields.size(); i-- > 0;) {
        Near near = NearBox(fields[i].rect, point, handleSize);
        if (near.inside || near.onHandles) {
            return Hit{static_cast<int>(i), near.edges};
        }
    }
    return Hit{};
}

void BeginDrag(FormEdit& edit, PicturePoint point, const PointerSizes& sizes, bool shift) {
    CancelDrag(edit);
    edit.run = StepRun::None;
    Hit hit = HitTest(edit, point, sizes.handle);
    Drag drag;
    drag.start = point;
    drag.slop = std::max(0, sizes.slop);
    if (hit.field < 0) {
        if (!shift) {
            ClearSelection(edit);
        }
        drag.kind = DragKind::Draw;
        drag.drawn = FieldRect{point.x, point.y, 0, 0};
    } else if (hit.edges != 0 && !shift) {
        SelectOnly(edit, hit.field);
        drag.kind = DragKind::Resize;
        drag.field = hit.field;
        drag.edges = hit.edges;
    } else if (shift) {
        ToggleSelected(edit, hit.field);
        // A shift press that deselects the field starts no drag; one that selects it can move the
        // whole selection.
        drag.kind = edit.state.fields[hit.field].selected ? DragKind::Move : DragKind::None;
    } else {
        // A press on a field that is already selected has to keep the group, as it may begin a
        // move of all of it. EndDrag selects the one field only if nothing moved.
        drag.selectOnlyOnRelease = edit.state.fields[hit.field].selected;
        if (!drag.selectOnlyOnRelease) {
            SelectOnly(edit, hit.field);
        }
        edit.current = edit.state.fields[hit.field].id;
        drag.kind = DragKind::Move;
        drag.field = hit.field;
    }
    // Copied after the selection has changed, so Undo or CancelDrag brings the boxes back but
    // keeps the selection this press made.
    drag.before = edit.state;
    drag.currentBefore = edit.current;
    edit.drag = std::move(drag);
}

void DragTo(FormEdit& edit, PicturePoint point) {
    Drag& drag = edit.drag;
    if (drag.kind == DragKind::None) {
        return;
    }
    int64_t dx = int64_t{point.x} - drag.start.x;
    int64_t dy = int64_t{point.y} - drag.start.y;
    if (!drag.started && dx <= drag.slop && -dx <= drag.slop && dy <= drag.slop &&
        -dy <= drag.slop) {
        return;
    }
    drag.started = true;
    switch (drag.kind) {
    case DragKind::Draw:
        drag.drawn = DrawnBox(edit.state, drag.start, point);
        break;
    case DragKind::Move:
        MoveSelected(drag.before, edit.state, dx, dy);
        break;
    case DragKind::Resize:
        edit.state.fields[drag.field].rect =
            Resized(drag.before, drag.before.fields[drag.field].rect, drag.edges, dx, dy);
        break;
    case DragKind::None:
        break;
    }
}

bool EndDrag(FormEdit& edit, PicturePoint point) {
    DragTo(edit, point);
    Drag drag = std::move(edit.drag);
    edit.drag = Drag{};
    if (drag.kind == DragKind::Draw) {
        if (!drag.started || drag.drawn.width < MIN_DRAWN_SIDE ||
            drag.drawn.height < MIN_DRAWN_SIDE) {
            return false;
        }
        MakerField field;
        field.rect = drag.drawn;
        field.id = edit.nextId++;
        edit.state.fields.push_back(field);
        SelectOnly(edit, static_cast<int>(edit.state.fields.size()) - 1);
        Record(edit, std::move(drag.before), drag.currentBefore, StepRun::None);
        return true;
    }
    if (drag.kind == DragKind::None) {
        return false;
    }
    // A field dragged back to where it began counts as a click and makes no step.
    if (SameFields(drag.before.fields, edit.state.fields)) {
        if (drag.selectOnlyOnRelease) {
            SelectOnly(edit, drag.field);
        }
        return false;
    }
    Record(edit, std::move(drag.before), drag.currentBefore, StepRun::None);
    return true;
}

void CancelDrag(FormEdit& edit) {
    // Only moves and resizes change the state while they run; a box being drawn lives in the drag
    // alone.
    if (edit.drag.kind == DragKind::Move || edit.drag.kind == DragKind::Resize) {
        edit.state = std::move(edit.drag.before);
        edit.current = edit.drag.currentBefore;
    }
    edit.drag = Drag{};
}

bool NudgeSelection(FormEdit& edit, int32_t dx, int32_t dy) {
    CancelDrag(edit);
    FormState before = edit.state;
    if (!MoveSelected(before, edit.state, dx, dy)) {
        return false;
    }
    RecordPress(edit, std::move(before), edit.current, StepRun::Nudge);
    return true;
}

bool ResizeSelection(FormEdit& edit, int32_t dWidth, int32_t dHeight) {
    CancelDrag(edit);
    FormState before = edit.state;
    unsigned edges = EDGE_RIGHT | EDGE_BOTTOM;
    for (MakerField& f : edit.state.fields) {
        if (f.selected) {
            // Each field is limited by itself, unlike in MoveSelected: in a picture 100 wide,
            // right edges at 70 and 95 grow by 10 to 80 and 100.
            f.rect = Resized(before, f.rect, edges, dWidth, dHeight);
        }
    }
    if (SameFields(before.fields, edit.state.fields)) {
        return false;
    }
    RecordPress(edit, std::move(before), edit.current, StepRun::Resize);
    return true;
}

bool MoveSelectionInOrder(FormEdit& edit, int step) {
    CancelDrag(edit);
    FormState before = edit.state;
    std::vector<MakerField>& f = edit.state.fields;
    if (step < 0) {
        // With B and C selected in A B C, the swaps give B A C and then B C A, so the pair stays
        // together. Going from the other end would leave C behind. A selected field that is
        // already first stays.
        for (std::size_t i = 1; i < f.size(); ++i) {
            if (f[i].selected && !f[i - 1].selected) {
                std::swap(f[i - 1], f[i]);
            }
        }
    } else if (step > 0) {
        // The mirror of the loop above: it runs from the end, so a selected block moves on
        // together.
        for (std::size_t i = f.size(); i-- > 1;) {
            if (f[i - 1].selected && !f[i].selected) {
                std::swap(f[i - 1], f[i]);
            }
        }
    }
    if (SameFields(before.fields, f)) {
        return false;
    }
    Record(edit, std::move(before), edit.current, StepRun::None);
    return true;
}

bool NumberInReadingOrder(FormEdit& edit) {
    CancelDrag(edit);
    const std::vector<MakerField>& fields = edit.state.fields;
    struct Box {
        int64_t left, top, bottom;
        std::size_t index;
    };
    std::vector<Box> boxes;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        Span s = SpanOf(fields[i].rect);
        // A box of no height counts as one pixel high. With a height of 0 it could not pass the
        // overlap test below and would break up its row.
        boxes.push_back(Box{s.left, s.top, std::max(s.bottom, s.top + 1), i});
    }
    auto topFirst = [](const Box& a, const Box& b) {
        return std::tie(a.top, a.left, a.index) < std::tie(b.top, b.left, b.index);
    };
    auto leftFirst = [](const Box& a, const Box& b) {
        return std::tie(a.left, a.top, a.index) < std::tie(b.left, b.top, b.index);
    };
    std::sort(boxes.begin(), boxes.end(), topFirst);
    std::vector<MakerField> ordered;
    for (std::size_t rowStart = 0; rowStart < boxes.size();) {
        const Box& seed = boxes[rowStart];
        std::size_t rowEnd = rowStart + 1;
        for (; rowEnd < boxes.size(); ++rowEnd) {
            const Box& b = boxes[rowEnd];
            int64_t overlap = std::min(seed.bottom, b.bottom) - std::max(seed.top, b.top);
            // A box joins the row when it shares more than half of the lower box's height with the
            // first one. Next to 0 to 20, a box at 8 to 28 shares 12 and joins; one at 10 to 30
            // shares 10 and begins the next row.
            if (2 * overlap <= std::min(seed.bottom - seed.top, b.bottom - b.top)) {
                break;
            }
        }
        // `seed` refers to a place in `boxes`, so it must not be used once this sort has moved the
        // row about.
        std::sort(boxes.begin() + rowStart, boxes.begin() + rowEnd, leftFirst);
        for (std::size_t i = rowStart; i < rowEnd; ++i) {
            ordered.push_back(fields[boxes[i].index]);
        }
        rowStart = rowEnd;
    }
    if (SameFields(ordered, fields)) {
        return false;
    }
    FormState before = edit.state;
    edit.state.fields = std::move(ordered);
    Record(edit, std::move(before), edit.current, StepRun::None);
    return true;
}

int DeleteSelected(FormEdit& edit) {
    CancelDrag(edit);
    FormState before = edit.state;
    std::vector<MakerField>& f = edit.state.fields;
    f.erase(std::remove_if(f.begin(), f.end(), [](const MakerField& m) { return m.selected; }),
            f.end());
    int deleted = static_cast<int>(before.fields.size() - f.size());
    if (deleted == 0) {
        return 0;
    }
    uint32_t currentBefore = edit.current;
    // The current field may be among the deleted ones; currentBefore goes into the step so that
    // Undo makes it current again.
    if (FindIndex(edit.state, edit.current) < 0) {
        edit.current = 0;
    }
    Record(edit, std::move(before), currentBefore, StepRun::None);
    return deleted;
}

bool RenameField(FormEdit& edit, int field, const FieldName& name) {
    CancelDrag(edit);
    if (!ValidIndex(edit, field)) {
        return false;
    }
    const FieldName& now = edit.state.fields[static_cast<std::size_t>(field)].name;
    if (now.name == name.name && now.kind == name.kind) {
        return false;
    }
    FormState before = edit.state;
    edit.state.fields[static_cast<std::size_t>(field)].name = name;
    Record(edit, std::move(before), edit.current, StepRun::None);
    return true;
}

int AddFields(FormEdit& edit, const std::vector<FieldRect>& boxes, int32_t tolerance) {
    CancelDrag(edit);
    FormState before = edit.state;
    std::vector<MakerField>& f = edit.state.fields;
    std::vector<MakerField> added;
    for (const FieldRect& box : boxes) {
        if (box.width <= 0 || box.height <= 0) {
            continue;
        }
        auto same = [&](const MakerField& m) { return SameBox(m.rect, box, tolerance); };
        // Also compared with the boxes just taken, so of two like boxes in one call only the first
        // is added.
        if (std::any_of(f.begin(), f.end(), same) ||
            std::any_of(added.begin(), added.end(), same)) {
            continue;
        }
        MakerField field;
        field.rect = box;
        field.id = edit.nextId++;
        field.selected = true;
        added.push_back(field);
    }
    if (added.empty()) {
        return 0;
    }
    // Deselected only now, so a call that adds nothing leaves the selection as it was.
    for (MakerField& m : f) {
        m.selected = false;
    }
    f.insert(f.end(), added.begin(), added.end());
    uint32_t currentBefore = edit.current;
    edit.current = added.front().id;
    Record(edit, std::move(before), currentBefore, StepRun::None);
    return static_cast<int>(added.size());
}

bool ChangePicture(FormEdit& edit, const std::string& pictureName, int32_t pictureWidth,
                   int32_t pictureHeight) {
    CancelDrag(edit);
    FormState& s = edit.state;
    if (s.pictureName == pictureName && s.pictureWidth == pictureWidth &&
        s.pictureHeight == pictureHeight) {
        return false;
    }
    // The fields are neither moved nor cut to the new size; one that now lies outside stays there,
    // and AxisRange lets it be moved back in. The picture is part of the state, so Undo restores
    // it too.
    FormState before = s;
    s.pictureName = pictureName;
    s.pictureWidth = pictureWidth;
    s.pictureHeight = pictureHeight;
    Record(edit, std::move(before), edit.current, StepRun::None);
    return true;
}
