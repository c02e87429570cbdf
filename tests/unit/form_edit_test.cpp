/*
 * Drives the form editor's model without a window: opening a form, mouse drags, keys, order,
 * names, undo and the proposal of a new file name. A FormEdit holds the current state, the undo
 * and redo lists, the selection and the drag in progress, and the tests change it through the same
 * calls in the same order as a window would. The main rule tested is that one user action makes
 * one undo step, and that an action without effect makes none. Field ids carry identity through
 * moves and undo, which decides whether the order still matches the file.
 */
#include "maker/form_edit.h"

#include "form/definitions.h"
#include "form/text_reading.h"
#include "platform/file_names.h"
#include "field_rect_compare.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

// In picture pixels: a handle of 6 reaches 3 to either side of an edge, and a press becomes a drag
// once the pointer is more than 2 away.
const PointerSizes SIZES{6, 2};

// A and C share a row and B lies below A, so the order A, B, C is not the reading order. Steps
// that renumber therefore have something to change.
const FieldRect A{100, 100, 50, 20};
const FieldRect B{100, 200, 50, 20};
const FieldRect C{300, 100, 50, 20};

// The default size gives the clamps seen below: a field 50 wide stops at x = 750, one 20 high at y
// = 580.
FormEdit Form(const std::vector<FieldRect>& rects, int32_t width = 800, int32_t height = 600) {
    return OpenForm("form.png", width, height, rects);
}

// Press, a few moves on the way, release: as the window sends them.
bool Drag(FormEdit& edit, PicturePoint from, PicturePoint to, bool shift = false) {
    BeginDrag(edit, from, SIZES, shift);
    // Stops at four fifths of the way, so the last stretch is known only from the release. A drag
    // of 4 pixels passes offsets 0, 1, 2 and 3, and EndDrag must still take the 4.
    for (int i = 1; i < 5; ++i) {
        DragTo(edit,
               PicturePoint{from.x + (to.x - from.x) * i / 5, from.y + (to.y - from.y) * i / 5});
    }
    return EndDrag(edit, to);
}

std::vector<uint32_t> Ids(const FormEdit& edit) {
    std::vector<uint32_t> ids;
    for (const MakerField& f : edit.state.fields) {
        ids.push_back(f.id);
    }
    return ids;
}

// What undo must bring back. Ids are included so that a field replaced by a new one at the same
// place counts as a difference. Selection and names are not compared here.
struct Look {
    std::string picture;
    std::vector<FieldRect> rects;
    std::vector<uint32_t> ids;
    bool operator==(const Look& o) const {
        return picture == o.picture && rects == o.rects && ids == o.ids;
    }
    bool operator!=(const Look& o) const { return !(*this == o); }
};

void PrintTo(const Look& look, std::ostream* out) {
    *out << look.picture << ":";
    for (std::size_t i = 0; i < look.rects.size(); ++i) {
        *out << " #" << look.ids[i] << "{" << look.rects[i].x << "," << look.rects[i].y << ","
             << look.rects[i].width << "," << look.rects[i].height << "}";
    }
}

Look LookOf(const FormEdit& edit) {
    return Look{edit.state.pictureName, FieldRects(edit), Ids(edit)};
}

TEST(FormEdit, OpensUnchangedWithDistinctIdsAndNoSelection) {
    FormEdit edit = Form({A, B, C});
    EXPECT_FALSE(IsChanged(edit));
    EXPECT_FALSE(OrderSinceFile(edit).changed);
    EXPECT_TRUE(SelectedFields(edit).empty());
    std::vector<uint32_t> ids = Ids(edit);
    // A set drops duplicates, so three entries prove three different ids.
    EXPECT_EQ(std::set<uint32_t>(ids.begin(), ids.end()).size(), 3u);
    EXPECT_FALSE(Undo(edit)) << "nothing to undo at the start";
    EXPECT_FALSE(Redo(edit));
    EXPECT_FALSE(IsChanged(edit));
}

TEST(FormEdit, EveryOperationIsOneStepThatUndoesAndRedoes) {
    struct Case {
        const char* label;
        std::function<bool(FormEdit&)> run;
    };
    // Each run returns whether it changed the form. The drag points are chosen by what lies under
    // them: (500,300) is empty picture, (120,110) is A's body and (150,110) its right edge.
    // Renumbering turns A, B, C into A, C, B.
    const Case cases[] = {
        {"draw",
         [](FormEdit& e) {
             return Drag(e, {500, 300}, {560, 330});
         }},
        {"move by drag",
         [](FormEdit& e) {
             return Drag(e, {120, 110}, {150, 140});
         }},
        {"resize by drag",
         [](FormEdit& e) {
             return Drag(e, {150, 110}, {170, 110});
         }},
        {"arrow key",
         [](FormEdit& e) {
             SelectOnly(e, 0);
             return NudgeSelection(e, 1, 0);
         }},
        {"shift arrow",
         [](FormEdit& e) {
             SelectOnly(e, 0);
             return ResizeSelection(e, 0, 1);
         }},
        {"earlier in order",
         [](FormEdit& e) {
             SelectOnly(e, 1);
             return MoveSelectionInOrder(e, -1);
         }},
        {"later in order",
         [](FormEdit& e) {
             SelectOnly(e, 0);
             return MoveSelectionInOrder(e, +1);
         }},
        {"reading order", [](FormEdit& e) { return NumberInReadingOrder(e); }},
        {"delete",
         [](FormEdit& e) {
             SelectOnly(e, 1);
             return DeleteSelected(e) == 1;
         }},
        {"add found boxes",
         [](FormEdit& e) {
             return AddFields(e, {{500, 500, 40, 20}, {500, 540, 40, 20}}) == 2;
         }},
        {"other picture", [](FormEdit& e) { return ChangePicture(e, "other.png", 1000, 800); }},
    };
    for (const Case& c : cases) {
        FormEdit edit = Form({A, B, C});
        const Look before = LookOf(edit);
        ASSERT_TRUE(c.run(edit)) << c.label;
        const Look after = LookOf(edit);
        EXPECT_NE(after, before) << c.label;
        // A drag sends four moves and a release, yet must leave a single step.
        EXPECT_EQ(edit.undo.size(), 1u) << c.label;
        EXPECT_TRUE(IsChanged(edit)) << c.label;

        ASSERT_TRUE(Undo(edit)) << c.label;
        EXPECT_EQ(LookOf(edit), before) << c.label;
        EXPECT_FALSE(IsChanged(edit)) << c.label;
        // The one step has gone over to the redo list, so the undo list is empty again.
        EXPECT_FALSE(CanUndo(edit)) << c.label;

        ASSERT_TRUE(Redo(edit)) << c.label;
        EXPECT_EQ(LookOf(edit), after) << c.label;
        EXPECT_TRUE(IsChanged(edit)) << c.label;
        EXPECT_FALSE(Redo(edit)) << c.label;
    }
}

TEST(FormEdit, ChangedFlagFollowsTheSavedState) {
    FormEdit edit = Form({A, B});
    SelectOnly(edit, 0);
    ASSERT_TRUE(MoveSelectionInOrder(edit, +1));
    MarkSaved(edit);
    EXPECT_FALSE(IsChanged(edit));
    // Saving moves the mark, not the history: the step before the save can still be undone, and
    // the form then differs from the file.
    ASSERT_TRUE(Undo(edit));
    EXPECT_TRUE(IsChanged(edit)) << "undone past the save";
    ASSERT_TRUE(Redo(edit));
    EXPECT_FALSE(IsChanged(edit)) << "redone to the save";

    // A new change after undo drops what could be redone.
    ASSERT_TRUE(Undo(edit));
    ASSERT_TRUE(CanRedo(edit));
    ASSERT_TRUE(ChangePicture(edit, "other.png", 800, 600));
    EXPECT_FALSE(CanRedo(edit));
    EXPECT_TRUE(IsChanged(edit));
    // This returns to the state as opened. The saved state was one step further on and can no
    // longer be reached, so the form must count as changed even though both lists still work.
    ASSERT_TRUE(Undo(edit));
    EXPECT_TRUE(IsChanged(edit)) << "the saved state is gone with the redo list";
}

TEST(FormEdit, UndoKeepsOnlyTheNewestSteps) {
    FormEdit edit = Form({A});
    // Makes UNDO_LIMIT + 1 changes, p0.png onwards. The step back to form.png is the oldest and
    // falls off, so undoing everything ends at p0.png.
    for (std::size_t i = 0; i <= UNDO_LIMIT; ++i) {
        ASSERT_TRUE(ChangePicture(edit, "p" + std::to_string(i) + ".png", 800, 600));
    }
    std::size_t undone = 0;
    while (Undo(edit)) {
        ++undone;
    }
    EXPECT_EQ(undone, UNDO_LIMIT);
    EXPECT_EQ(edit.state.pictureName, "p0.png");
    EXPECT_TRUE(IsChanged(edit)) << "the opened state is forgotten";
}

// ---- Identity: whether texts of a message would land in other fields

TEST(FormEdit, OrderSinceFileFollowsFieldsNotPlaces) {
    FormEdit edit = Form({A, B, C});
    ASSERT_TRUE(Drag(edit, {120, 110}, {140, 130}));
    // Relies on the drag having left A selected; otherwise there would be nothing to resize.
    ASSERT_TRUE(ResizeSelection(edit, 5, 5));
    EXPECT_FALSE(OrderSinceFile(edit).changed) << "moved and resized, still the same fields";

    SelectOnly(edit, 0);
    ASSERT_TRUE(MoveSelectionInOrder(edit, +1));
    OrderChange change = OrderSinceFile(edit);
    EXPECT_TRUE(change.changed);
    // Places are counted from 1: B now stands where the file has A.
    EXPECT_EQ(change.firstDifferent, 1);
    ASSERT_TRUE(Undo(edit));
    EXPECT_FALSE(OrderSinceFile(edit).changed);

    // Deleted and drawn again where it was: another field, though the count is the same.
    SelectOnly(edit, 1);
    ASSERT_EQ(DeleteSelected(edit), 1);
    change = OrderSinceFile(edit);
    EXPECT_TRUE(change.changed);
    EXPECT_EQ(change.count, 2u);
    // A, C against the file's A, B, C: the first place still agrees and the second does not.
    EXPECT_EQ(change.firstDifferent, 2);
    // B is gone, so this press falls on empty picture and draws. The new field joins at the end,
    // selected, and the next line moves it to second place.
    ASSERT_TRUE(Drag(edit, {B.x, B.y}, {B.x + B.width, B.y + B.height}));
    ASSERT_TRUE(MoveSelectionInOrder(edit, -1));
    // The same box as before under a new id. Comparing boxes alone would miss the change, and text
    // meant for the old field would land in the new one.
    EXPECT_EQ(FieldRects(edit)[1], B);
    change = OrderSinceFile(edit);
    EXPECT_TRUE(change.changed);
    EXPECT_EQ(change.count, change.fileCount);
    EXPECT_EQ(change.firstDifferent, 2);

    MarkSaved(edit);
    EXPECT_FALSE(OrderSinceFile(edit).changed) << "the file now holds this order";
    ASSERT_EQ(AddFields(edit, {{600, 500, 40, 20}}), 1);
    change = OrderSinceFile(edit);
    // The first three places agree, so the difference is the fourth, one past the end of the
    // file's list.
    EXPECT_EQ(change.firstDifferent, 4);
    EXPECT_EQ(change.fileCount, 3u);
    EXPECT_EQ(change.count, 4u);
}

// ---- Hit test

TEST(HitTest, FieldsAndHandlesUnderAPoint) {
    struct Case {
        PicturePoint point;
        int32_t handle;
        int field;
        unsigned edges;
    };
    // With 3 pixels a side, the handles of this field would cover it completely if they were not
    // held back.
    const FieldRect small{300, 300, 3, 3};
    FormEdit edit = Form({A, small});
    // A spans x 100 to 150. With a handle of 6 its left edge answers from 97 to 102, so 96 misses
    // and 103 is the body. With 12 it reaches out to 94, with 2 only to 99. Field -1 means nothing
    // was hit, and edges 0 means the body.
    const Case cases[] = {
        {{125, 110}, 6, 0, 0},
        {{400, 400}, 6, -1, 0},
        {{100, 110}, 6, 0, EDGE_LEFT},
        {{97, 110}, 6, 0, EDGE_LEFT},
        {{96, 110}, 6, -1, 0},
        {{102, 110}, 6, 0, EDGE_LEFT},
        {{103, 110}, 6, 0, 0},
        {{149, 110}, 6, 0, EDGE_RIGHT},
        {{152, 110}, 6, 0, EDGE_RIGHT},
        {{125, 99}, 6, 0, EDGE_TOP},
        {{125, 121}, 6, 0, EDGE_BOTTOM},
        {{98, 98}, 6, 0, EDGE_LEFT | EDGE_TOP},
        {{151, 121}, 6, 0, EDGE_RIGHT | EDGE_BOTTOM},
        {{151, 98}, 6, 0, EDGE_RIGHT | EDGE_TOP},
        {{96, 110}, 12, 0, EDGE_LEFT}, // zoomed out: handles cover more picture pixels
        {{98, 110}, 2, -1, 0},         // zoomed in: fewer
        {{301, 301}, 6, 1, 0},         // a tiny field keeps a body to grab
        {{303, 301}, 6, 1, EDGE_RIGHT},
    };
    for (const Case& c : cases) {
        Hit hit = HitTest(edit, c.point, c.handle);
        EXPECT_EQ(hit.field, c.field) << c.point.x << "," << c.point.y << " handle " << c.handle;
        EXPECT_EQ(hit.edges, c.edges) << c.point.x << "," << c.point.y << " handle " << c.handle;
    }
}

TEST(HitTest, TopmostFieldUnlessASelectedOnesHandleIsThere) {
    const FieldRect onTop{140, 100, 40, 20}; // covers A's right edge
    FormEdit edit = Form({A, onTop});
    EXPECT_EQ(HitTest(edit, {145, 110}, 6).field, 1);
    // A's right handle covers 149 too, but A is not selected, so the later field on top wins.
    EXPECT_EQ(HitTest(edit, {149, 110}, 6).field, 1);
    SelectOnly(edit, 0);
    // Selecting A lets its handle through; without this rule an edge covered by another field
    // could not be grabbed.
    Hit hit = HitTest(edit, {149, 110}, 6);
    EXPECT_EQ(hit.field, 0);
    EXPECT_EQ(hit.edges, static_cast<unsigned>(EDGE_RIGHT));
    EXPECT_EQ(HitTest(edit, {160, 110}, 6).field, 1) << "a selected field's body does not win";
}

// ---- Mouse

TEST(DrawByDrag, DrawsAMinimumBoxInsideThePicture) {
    struct Case {
        const char* label;
        PicturePoint from, to;
        bool drawn;
        FieldRect rect;
    };
    // Both sides must reach 4 pixels: 500 to 504 is drawn, 500 to 503 is not, however long the
    // other side. The box is cut at the picture, so 780 to 900 leaves 800 - 780 = 20, and a drag
    // up or left is turned round to a positive size.
    const Case cases[] = {
        {"down right", {500, 300}, {560, 330}, true, {500, 300, 60, 30}},
        {"up left", {560, 330}, {500, 300}, true, {500, 300, 60, 30}},
        {"smallest", {500, 300}, {504, 304}, true, {500, 300, 4, 4}},
        {"click", {500, 300}, {500, 300}, false, {}},
        {"inside the slop", {500, 300}, {502, 302}, false, {}},
        {"too thin", {500, 300}, {503, 350}, false, {}},
        {"too flat", {500, 300}, {580, 303}, false, {}},
        {"past the corner", {780, 580}, {900, 700}, true, {780, 580, 20, 20}},
        {"past the origin", {20, 20}, {-50, -50}, true, {0, 0, 20, 20}},
    };
    for (const Case& c : cases) {
        FormEdit edit = Form({A});
        // Gives the press a selection to clear, so that the check for an empty selection below
        // means something.
        SelectOnly(edit, 0);
        EXPECT_EQ(Drag(edit, c.from, c.to), c.drawn) << c.label;
        if (c.drawn) {
            ASSERT_EQ(edit.state.fields.size(), 2u) << c.label;
            // A drawn field is added at the end of the order and becomes the whole selection.
            EXPECT_EQ(edit.state.fields[1].rect, c.rect) << c.label;
            EXPECT_EQ(SelectedFields(edit), std::vector<int>{1}) << c.label;
        } else {
            EXPECT_EQ(edit.state.fields.size(), 1u) << c.label;
            EXPECT_TRUE(SelectedFields(edit).empty())
                << c.label << ": a click clears the selection";
            EXPECT_FALSE(CanUndo(edit)) << c.label;
            EXPECT_FALSE(IsChanged(edit)) << c.label;
        }
    }
}

TEST(DrawByDrag, ShowsTheBoxWhileDrawing) {
    FormEdit edit = Form({});
    BeginDrag(edit, {10, 10}, SIZES, false);
    DragTo(edit, {40, 30});
    EXPECT_EQ(edit.drag.kind, DragKind::Draw);
    EXPECT_TRUE(edit.drag.started);
    // The box lives in the drag until release, which is why CancelDrag has nothing to remove from
    // the fields.
    EXPECT_EQ(edit.drag.drawn, (FieldRect{10, 10, 30, 20}));
    EXPECT_TRUE(edit.state.fields.empty()) << "added only on release";
    CancelDrag(edit);
    EXPECT_EQ(edit.drag.kind, DragKind::None);
    EXPECT_TRUE(edit.state.fields.empty());
}

TEST(MoveByDrag, OneStepThatStopsAtThePictureEdges) {
    struct Case {
        const char* label;
        FieldRect field;
        PicturePoint by;
        FieldRect moved;
    };
    // A field stops where its far side meets the picture: 800 - 50 = 750 and 600 - 20 = 580. One
    // that already sticks out is not pulled in, but may not go further out; moved inward by 30
    // from -10 it lands on 20.
    const Case cases[] = {
        {"inside", A, {30, -40}, {130, 60, 50, 20}},
        {"past the right", A, {2000, 0}, {750, 100, 50, 20}},
        {"past the bottom", A, {0, 2000}, {100, 580, 50, 20}},
        {"past the origin", A, {-2000, -2000}, {0, 0, 50, 20}},
        {"already out, further out", {-10, 100, 50, 20}, {-30, 0}, {-10, 100, 50, 20}},
        {"already out, back in", {-10, 100, 50, 20}, {30, 0}, {20, 100, 50, 20}},
    };
    for (const Case& c : cases) {
        FormEdit edit = Form({c.field});
        // The middle of a 50 by 20 field, clear of the handles, so the press moves the field
        // rather than resizing it.
        PicturePoint grab{c.field.x + 25, c.field.y + 10};
        Drag(edit, grab, {grab.x + c.by.x, grab.y + c.by.y});
        EXPECT_EQ(edit.state.fields[0].rect, c.moved) << c.label;
        // At most one, because the field that cannot go further out may end without a step.
        EXPECT_LE(edit.undo.size(), 1u) << c.label;
    }
}

TEST(MoveByDrag, SlopThenTheWholeWay) {
    FormEdit edit = Form({A});
    BeginDrag(edit, {120, 110}, SIZES, false);
    DragTo(edit, {122, 108});
    EXPECT_EQ(edit.state.fields[0].rect, A) << "within the slop";
    DragTo(edit, {125, 110});
    // The offset is measured from the press, not from where the slop was left: 125 - 120 = 5, with
    // no 2 taken off.
    EXPECT_EQ(edit.state.fields[0].rect.x, A.x + 5);
    DragTo(edit, {121, 110});
    // At 121 the pointer is back within the slop, but the field follows it instead of jumping back
    // to its start.
    EXPECT_EQ(edit.state.fields[0].rect.x, A.x + 1) << "once started, every pixel counts";
    CancelDrag(edit);
    EXPECT_EQ(edit.state.fields[0].rect, A);
    // Cancelling puts the field back and leaves no step, although it had already moved.
    EXPECT_FALSE(CanUndo(edit));
}

TEST(MoveByDrag, MovesTheWholeSelectionAsFarAsEveryFieldMay) {
    FormEdit edit = Form({A, C, B});
    SelectOnly(edit, 0);
    // C is the second field here, so the selection becomes 0 and 1 while B stays out of it.
    BeginDrag(edit, {320, 110}, SIZES, true); // Shift+click adds C
    EndDrag(edit, {320, 110});
    ASSERT_EQ(SelectedFields(edit), (std::vector<int>{0, 1}));

    // A plain press on a selected field drags them all; C reaches the edge first.
    ASSERT_TRUE(Drag(edit, {120, 110}, {2120, 110}));
    EXPECT_EQ(FieldRects(edit),
              (std::vector<FieldRect>{{550, 100, 50, 20}, {750, 100, 50, 20}, B}));
    EXPECT_EQ(SelectedFields(edit), (std::vector<int>{0, 1}));
    EXPECT_EQ(edit.undo.size(), 1u);

    // A plain click on one of them, without moving, selects it alone.
    BeginDrag(edit, {560, 110}, SIZES, false);
    // The choice between dragging them all and selecting one can be made only at release: the
    // press alone must keep the selection, or the drag above would have moved one field.
    EXPECT_FALSE(EndDrag(edit, {561, 111}));
    EXPECT_EQ(SelectedFields(edit), std::vector<int>{0});

    // Shift+click on a selected field removes it and drags nothing.
    BeginDrag(edit, {560, 110}, SIZES, true);
    // The release is 40 pixels away, well past the slop, and still moves nothing, because the
    // press took the field out of the selection.
    EXPECT_FALSE(EndDrag(edit, {600, 150}));
    EXPECT_TRUE(SelectedFields(edit).empty());
    EXPECT_EQ(edit.undo.size(), 1u);
}

TEST(ResizeByDrag, EdgesAndCornersStopAtOnePixelAndThePicture) {
    struct Case {
        const char* label;
        PicturePoint press;
        unsigned edges;
        PicturePoint by;
        FieldRect resized;
    };
    // The side opposite the pressed one stays put. A's right side is at 150, so its left side
    // stops at 149, one pixel wide; likewise the top stops at 119. Outward the picture is the
    // limit: 800 - 100 = 700 wide. A side handle ignores movement along the edge.
    const Case cases[] = {
        {"right", {150, 110}, EDGE_RIGHT, {20, 0}, {100, 100, 70, 20}},
        {"left", {100, 110}, EDGE_LEFT, {-10, 0}, {90, 100, 60, 20}},
        {"top", {125, 100}, EDGE_TOP, {0, -5}, {100, 95, 50, 25}},
        {"bottom", {125, 120}, EDGE_BOTTOM, {0, 5}, {100, 100, 50, 25}},
        {"top left", {100, 100}, EDGE_LEFT | EDGE_TOP, {-5, -5}, {95, 95, 55, 25}},
        {"bottom right", {150, 120}, EDGE_RIGHT | EDGE_BOTTOM, {10, 10}, {100, 100, 60, 30}},
        {"right past left", {150, 110}, EDGE_RIGHT, {-200, 0}, {100, 100, 1, 20}},
        {"left past right", {100, 110}, EDGE_LEFT, {200, 0}, {149, 100, 1, 20}},
        {"bottom past top", {125, 120}, EDGE_BOTTOM, {0, -200}, {100, 100, 50, 1}},
        {"corner past both", {100, 100}, EDGE_LEFT | EDGE_TOP, {300, 300}, {149, 119, 1, 1}},
        {"right past the picture", {150, 110}, EDGE_RIGHT, {2000, 0}, {100, 100, 700, 20}},
        {"top past the picture", {125, 100}, EDGE_TOP, {0, -500}, {100, 0, 50, 120}},
        {"along the edge only", {150, 110}, EDGE_RIGHT, {10, 40}, {100, 100, 60, 20}},
    };
    for (const Case& c : cases) {
        FormEdit edit = Form({A});
        // Makes sure the press takes hold of the intended edge, so that a wrong hit is not
        // mistaken for a wrong resize.
        ASSERT_EQ(HitTest(edit, c.press, SIZES.handle).edges, c.edges) << c.label;
        ASSERT_TRUE(Drag(edit, c.press, {c.press.x + c.by.x, c.press.y + c.by.y})) << c.label;
        EXPECT_EQ(edit.state.fields[0].rect, c.resized) << c.label;
        EXPECT_EQ(edit.undo.size(), 1u) << c.label;
    }
}

TEST(ResizeByDrag, UndoDuringADragDropsTheDragFirst) {
    FormEdit edit = Form({A});
    ASSERT_TRUE(ChangePicture(edit, "other.png", 800, 600));
    BeginDrag(edit, {150, 110}, SIZES, false);
    DragTo(edit, {180, 110});
    // The unfinished resize is not a step yet. Undo throws it away and then takes back the picture
    // change, so A has its old width and the old picture is back.
    ASSERT_TRUE(Undo(edit));
    EXPECT_EQ(edit.state.fields[0].rect, A);
    EXPECT_EQ(edit.state.pictureName, "form.png");
    EXPECT_EQ(edit.drag.kind, DragKind::None);
}

// ---- Keys

TEST(Nudge, ARunOfPressesIsOneStep) {
    FormEdit edit = Form({A, B});
    EXPECT_FALSE(NudgeSelection(edit, 1, 0)) << "nothing selected";
    SelectOnly(edit, 0);
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(NudgeSelection(edit, 1, 0));
    }
    ASSERT_TRUE(NudgeSelection(edit, 0, -1));
    // Three to the right and one up are the same run: a change of direction does not start a new
    // step.
    EXPECT_EQ(edit.state.fields[0].rect, (FieldRect{103, 99, 50, 20}));
    EXPECT_EQ(edit.undo.size(), 1u);
    ASSERT_TRUE(ResizeSelection(edit, 1, 0));
    ASSERT_TRUE(ResizeSelection(edit, 1, 0));
    EXPECT_EQ(edit.undo.size(), 2u) << "resizing is a run of its own";
    // The field was selected already, but selecting it again still closes the run.
    SelectOnly(edit, 0);
    ASSERT_TRUE(NudgeSelection(edit, 1, 0));
    EXPECT_EQ(edit.undo.size(), 3u) << "a selection ends the run";
    MarkSaved(edit);
    // If this press joined the step made before saving, one Undo would jump past the saved state
    // and the file's version could not be reached.
    ASSERT_TRUE(NudgeSelection(edit, 1, 0));
    EXPECT_EQ(edit.undo.size(), 4u) << "saving ends the run";
    ASSERT_TRUE(Undo(edit));
    EXPECT_FALSE(IsChanged(edit));
    // After Undo, too, a press must start a new step. The list again holds four, and three undos
    // leave the first run of nudges; had the press joined the step before it, they would have gone
    // back to A.
    ASSERT_TRUE(NudgeSelection(edit, 1, 0));
    ASSERT_TRUE(Undo(edit));
    ASSERT_TRUE(Undo(edit));
    ASSERT_TRUE(Undo(edit));
    EXPECT_EQ(edit.state.fields[0].rect, (FieldRect{103, 99, 50, 20}));
}

TEST(Nudge, StopsAtThePictureAndAtOnePixel) {
    // Right edge at 750 + 50 = 800 and top at 0, so a move right or up has no room. Height 2
    // allows exactly one shrink before the one pixel minimum.
    FormEdit edit = Form({{750, 0, 50, 2}});
    SelectAll(edit);
    EXPECT_FALSE(NudgeSelection(edit, 1, 0));
    EXPECT_FALSE(NudgeSelection(edit, 0, -1));
    EXPECT_FALSE(ResizeSelection(edit, 1, 0)) << "its right edge is the picture's";
    ASSERT_TRUE(ResizeSelection(edit, 0, -1));
    EXPECT_FALSE(ResizeSelection(edit, 0, -1));
    EXPECT_EQ(edit.state.fields[0].rect, (FieldRect{750, 0, 50, 1}));
    EXPECT_FALSE(CanRedo(edit));
}

TEST(Tab, SelectsTheNextFieldAndWraps) {
    FormEdit empty = Form({});
    EXPECT_FALSE(SelectNextField(empty, false));

    FormEdit edit = Form({A, B, C});
    std::vector<int> seen;
    for (int i = 0; i < 4; ++i) {
        ASSERT_TRUE(SelectNextField(edit, false));
        seen.push_back(SelectedFields(edit).at(0));
    }
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 0}));
    // The loop ended on field 0, so going backwards wraps to the last one.
    ASSERT_TRUE(SelectNextField(edit, true));
    EXPECT_EQ(SelectedFields(edit), std::vector<int>{2});

    ClearSelection(edit);
    ASSERT_TRUE(SelectNextField(edit, true));
    EXPECT_EQ(SelectedFields(edit), std::vector<int>{2}) << "from none, Shift+Tab takes the last";
    BeginDrag(edit, {120, 205}, SIZES, false); // click on B
    EndDrag(edit, {120, 205});
    // Goes on from the field clicked with the mouse, B at 1, and not from the last one reached by
    // Tab.
    ASSERT_TRUE(SelectNextField(edit, false));
    EXPECT_EQ(SelectedFields(edit), std::vector<int>{2});
    // Changing the selection is never a step, neither by key nor by click.
    EXPECT_FALSE(CanUndo(edit));
}

TEST(MoveSelectionInOrder, MovesSelectedFieldsOnePlace) {
    struct Case {
        std::vector<int> selected;
        int step;
        std::string order; // fields of "ABCDE" after the move
    };
    // A selected field held at an end blocks those directly behind it, so they do not swap among
    // themselves. With A, B and D selected and a step of -1, A and B stay and D passes C, giving
    // ABDCE. B and C moving later pass D as a block: ADBCE.
    const Case cases[] = {
        {{2}, -1, "ACBDE"},    {{2}, +1, "ABDCE"},    {{0}, -1, "ABCDE"},
        {{4}, +1, "ABCDE"},    {{1, 3}, -1, "BADCE"}, {{0, 1, 3}, -1, "ABDCE"},
        {{1, 2}, +1, "ADBCE"}, {{3, 4}, +1, "ABCDE"}, {{}, -1, "ABCDE"},
    };
    for (const Case& c : cases) {
        std::vector<FieldRect> rects;
        for (int i = 0; i < 5; ++i) {
            // The x position stands for the letter: 20 is C. This lets the order be read back
            // after the move without using ids.
            rects.push_back(FieldRect{10 * i, 0, 5, 5});
        }
        FormEdit edit = Form(rects);
        for (int i : c.selected) {
            ToggleSelected(edit, i);
        }
        bool moved = MoveSelectionInOrder(edit, c.step);
        std::string order;
        for (const FieldRect& r : FieldRects(edit)) {
            order.push_back(static_cast<char>('A' + r.x / 10));
        }
        EXPECT_EQ(order, c.order);
        EXPECT_EQ(moved, c.order != "ABCDE");
        // A move that changes nothing must not leave an empty step behind.
        EXPECT_EQ(CanUndo(edit), moved);
        EXPECT_EQ(SelectedFields(edit).size(), c.selected.size()) << "selection goes along";
    }
}

TEST(DeleteSelected, RemovesTheSelectionAndUndoBringsTheSameFieldsBack) {
    FormEdit edit = Form({A, B, C});
    EXPECT_EQ(DeleteSelected(edit), 0);
    EXPECT_FALSE(CanUndo(edit));
    // With nothing selected this takes field 0; together with field 2 it makes a selection with a
    // gap, so B must survive between them.
    SelectNextField(edit, false);
    ToggleSelected(edit, 2);
    EXPECT_EQ(DeleteSelected(edit), 2);
    EXPECT_EQ(FieldRects(edit), std::vector<FieldRect>{B});
    ASSERT_TRUE(SelectNextField(edit, false));
    EXPECT_EQ(SelectedFields(edit), std::vector<int>{0}) << "Tab starts again after its field went";
    ASSERT_TRUE(Undo(edit));
    EXPECT_EQ(FieldRects(edit), (std::vector<FieldRect>{A, B, C}));
    // The returned fields have their old ids. With new ones the boxes would look right, yet the
    // order would count as changed.
    EXPECT_FALSE(OrderSinceFile(edit).changed);
}

// ---- Names

// Each field's name by its id, which stays through every step.
std::map<uint32_t, FieldName> NamesById(const FormEdit& edit) {
    std::map<uint32_t, FieldName> names;
    for (const MakerField& f : edit.state.fields) {
        names[f.id] = f.name;
    }
    return names;
}

TEST(Names, GoWithTheirFieldsThroughEveryStepItsUndoAndRedo) {
    // The last entry has a kind but no name, so the two parts must be carried separately.
    const std::vector<FieldName> names = {{"To", ""}, {"Sent", "date"}, {"", "number"}};
    struct Case {
        const char* label;
        std::function<bool(FormEdit&)> run;
    };
    const Case cases[] = {
        {"earlier in order",
         [](FormEdit& e) {
             SelectOnly(e, 2);
             return MoveSelectionInOrder(e, -1);
         }},
        {"later in order",
         [](FormEdit& e) {
             SelectOnly(e, 0);
             return MoveSelectionInOrder(e, +1);
         }},
        {"reading order", [](FormEdit& e) { return NumberInReadingOrder(e); }},
        {"delete",
         [](FormEdit& e) {
             SelectOnly(e, 1);
             return DeleteSelected(e) == 1;
         }},
        {"select all, move",
         [](FormEdit& e) {
             SelectAll(e);
             return NudgeSelection(e, 1, 0);
         }},
        {"find boxes",
         [](FormEdit& e) {
             return AddFields(e, {{500, 500, 40, 20}}) == 1;
         }},
        {"draw",
         [](FormEdit& e) {
             return Drag(e, {500, 300}, {560, 330});
         }},
    };
    for (const Case& c : cases) {
        FormEdit edit = OpenForm("form.png", 800, 600, {A, B, C}, names);
        const std::map<uint32_t, FieldName> opened = NamesById(edit);
        // Holds the current fields against the names at opening, found by id because places
        // change. An id not known at opening belongs to a field the step added, which must have no
        // name. The form is captured by reference, so each call sees its state at that moment.
        auto expectKept = [&](const char* when) {
            for (const MakerField& f : edit.state.fields) {
                auto was = opened.find(f.id);
                const FieldName expected = was == opened.end() ? FieldName{} : was->second;
                EXPECT_EQ(f.name.name, expected.name) << c.label << ", " << when;
                EXPECT_EQ(f.name.kind, expected.kind) << c.label << ", " << when;
            }
        };
        ASSERT_TRUE(c.run(edit)) << c.label;
        expectKept("done");
        ASSERT_TRUE(Undo(edit)) << c.label;
        // Guards the loop in expectKept, which would pass without complaint if fields were
        // missing.
        EXPECT_EQ(FieldNamesOf(edit).size(), 3u) << c.label;
        expectKept("undone");
        ASSERT_TRUE(Redo(edit)) << c.label;
        expectKept("redone");
    }
    // One name for two fields: the list may be shorter than the fields.
    EXPECT_EQ(FieldNamesOf(OpenForm("form.png", 800, 600, {A, B}, {{"Only", ""}}))[1].name, "")
        << "fields past the names are unnamed";
}

TEST(Names, ARenameIsOneStepAndTheSameNameNone) {
    FormEdit edit = OpenForm("form.png", 800, 600, {A, B}, {{"To", ""}});
    // A rename to the present name and an index past the last field are both refused, without a
    // step.
    EXPECT_FALSE(RenameField(edit, 0, FieldName{"To", ""}));
    EXPECT_FALSE(RenameField(edit, 2, FieldName{"Nowhere", ""}));
    EXPECT_FALSE(CanUndo(edit));

    SelectOnly(edit, 1);
    ASSERT_TRUE(NudgeSelection(edit, 1, 0));
    ASSERT_TRUE(RenameField(edit, 1, FieldName{"Subject", "callsign"}));
    ASSERT_TRUE(NudgeSelection(edit, 1, 0)); // a new run: the rename ended the last one
    // Nudge, rename, nudge. Two undos therefore take back the name and leave B one pixel to the
    // right.
    EXPECT_EQ(edit.undo.size(), 3u);
    EXPECT_TRUE(IsChanged(edit));
    ASSERT_TRUE(Undo(edit));
    ASSERT_TRUE(Undo(edit));
    EXPECT_EQ(FieldNamesOf(edit)[1].name, "");
    EXPECT_EQ(FieldRects(edit)[1].x, B.x + 1);
    ASSERT_TRUE(Redo(edit));
    EXPECT_EQ(FieldNamesOf(edit)[1].name, "Subject");
    EXPECT_EQ(FieldNamesOf(edit)[1].kind, "callsign");
    // Clears the name, and the next line saves it that way. Undo then brings "Subject" back, which
    // differs from the saved form although no box has moved.
    ASSERT_TRUE(RenameField(edit, 1, FieldName{}));
    MarkSaved(edit);
    ASSERT_TRUE(Undo(edit));
    EXPECT_TRUE(IsChanged(edit)) << "the saved form had no name there";
    EXPECT_FALSE(OrderSinceFile(edit).changed) << "a name changes no field's place";
}

TEST(AddFields, FoundBoxesJoinOnceAsOneStep) {
    FormEdit edit = Form({A});
    // A box is skipped if all four of its numbers are near those of a field already there,
    // including one added earlier in this call. Sizes of zero or less are no box. The result
    // counts what was really added.
    int added = AddFields(edit, {
                                    {102, 99, 49, 21},  // A within a few pixels
                                    {300, 300, 40, 20}, // new
                                    {301, 301, 40, 20}, // the one before, found twice
                                    {0, 0, 0, 0},       // no box
                                    {400, 400, 40, -5}, // no box
                                    {400, 400, 40, 20}, // new
                                });
    EXPECT_EQ(added, 2);
    EXPECT_EQ(FieldRects(edit),
              (std::vector<FieldRect>{A, {300, 300, 40, 20}, {400, 400, 40, 20}}));
    EXPECT_EQ(SelectedFields(edit), (std::vector<int>{1, 2}));
    EXPECT_EQ(edit.undo.size(), 1u);
    // The second box is 3 pixels off in x and in y and still counts as the same field. As nothing
    // is added, there is no step.
    EXPECT_EQ(AddFields(edit, {{100, 100, 50, 20}, {403, 397, 40, 20}}), 0);
    EXPECT_EQ(edit.undo.size(), 1u);
    // With a tolerance of 0, the box 2 pixels off that was skipped above is now a field of its
    // own.
    EXPECT_EQ(AddFields(edit, {{102, 99, 49, 21}}, 0), 1) << "no tolerance";
}

// ---- Reading order

std::vector<FieldRect> Shuffled(std::vector<FieldRect> rects, unsigned seed) {
    // Seeded by the caller, so a failing order can be repeated from the seed in the message.
    std::mt19937 random(seed);
    std::shuffle(rects.begin(), rects.end(), random);
    return rects;
}

TEST(NumberInReadingOrder, SampleFormsComeBackInTheirOrder) {
    int samples = 0;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::string(PALLIMOR_SAMPLE_DIR) + "/Templates")) {
        if (entry.path().extension() != ".defs") {
            continue;
        }
        ++samples;
        // The order in the sample file is taken as the right answer; after shuffling, the
        // positions alone must lead back to it.
        std::vector<FieldRect> fields =
            ParseDefinitions(ReadCappedText(entry.path().string()).text).fields;
        for (unsigned seed = 1; seed <= 5; ++seed) {
            // Opened with a picture size of 0 by 0: the order must come from the boxes, without
            // help from the picture.
            FormEdit edit = Form(Shuffled(fields, seed), 0, 0);
            NumberInReadingOrder(edit);
            EXPECT_EQ(FieldRects(edit), fields) << entry.path() << " seed " << seed;
        }
        FormEdit inOrder = Form(fields);
        // A form already in order reports no change and gets no step to undo.
        EXPECT_FALSE(NumberInReadingOrder(inOrder)) << entry.path();
        EXPECT_FALSE(CanUndo(inOrder));
    }
    // Without this the test would pass on a folder with no samples, since the loop would never
    // run.
    EXPECT_GE(samples, 4);
}

TEST(NumberInReadingOrder, RowsByOverlapNotByExactHeight) {
    struct Case {
        const char* label;
        std::vector<FieldRect> reading; // in reading order
    };
    // A plain sort by y fails these. In the first case the right box at 137 starts above its left
    // neighbour at 140, but they overlap and so form one row, read from the left. Rows that merely
    // touch, one ending at 351 and the next starting there, stay apart. The tall box must come
    // first without drawing the lines beside it into one row.
    const Case cases[] = {
        {"two columns a few pixels apart",
         {{20, 100, 300, 19},
          {400, 103, 300, 19},
          {20, 140, 300, 19},
          {400, 137, 300, 19},
          {20, 180, 300, 25},
          {400, 184, 300, 19}}},
        {"a line drifting down a tilted scan",
         {{20, 100, 100, 19},
          {170, 102, 100, 19},
          {320, 104, 100, 19},
          {470, 106, 100, 19},
          {620, 108, 100, 19}}},
        {"a table with a taller header and rows that touch",
         {{20, 300, 100, 30},
          {120, 300, 100, 30},
          {220, 300, 100, 30},
          {20, 331, 100, 20},
          {120, 331, 100, 20},
          {220, 331, 100, 20},
          {20, 351, 100, 20},
          {120, 351, 100, 20},
          {220, 351, 100, 20},
          {20, 371, 100, 20},
          {120, 371, 100, 20},
          {220, 371, 100, 20}}},
        {"a tall box beside a column of lines",
         {{20, 100, 300, 100},
          {400, 100, 100, 19},
          {400, 130, 100, 19},
          {400, 160, 100, 19},
          {20, 220, 480, 19}}},
    };
    for (const Case& c : cases) {
        for (unsigned seed = 1; seed <= 5; ++seed) {
            FormEdit edit = Form(Shuffled(c.reading, seed));
            NumberInReadingOrder(edit);
            EXPECT_EQ(FieldRects(edit), c.reading) << c.label << " seed " << seed;
        }
    }
}

// ---- A name for a new file

TEST(ProposeNewName, NumbersANameNotYetTaken) {
    struct Case {
        std::string path;
        std::set<std::string> taken;
        std::string proposed;
    };
    // A number at the end of the name counts on, so "Form 2" leads to "Form 3", but 2024 is kept
    // as part of the name and gets a 2 after it. A missing ".defs" is added. The dot in the folder
    // "forms.d" is not taken for an extension, and of "b.old.defs" only the last part is.
    const Case cases[] = {
        {"Situation_report.defs", {}, "Situation_report 2.defs"},
        {"Situation_report.defs", {"Situation_report 2.defs"}, "Situation_report 3.defs"},
        {"Templates\\Form 2.defs", {}, "Templates\\Form 3.defs"},
        {"Templates\\Form 2.defs", {"Templates\\Form 3.defs"}, "Templates\\Form 4.defs"},
        {"Report 2024.defs", {}, "Report 2024 2.defs"},
        {"note", {}, "note 2.defs"},
        {"C:\\forms.d\\note", {}, "C:\\forms.d\\note 2.defs"},
        {"a/b.old.defs", {}, "a/b.old 2.defs"},
    };
    for (const Case& c : cases) {
        // Asked with the folder included, as the taken names in the table show.
        auto exists = [&](const std::string& name) { return c.taken.count(name) > 0; };
        EXPECT_EQ(ProposeNewName(c.path, exists), c.proposed) << c.path;
    }
    // If each candidate is taken, the search gives up with an empty string instead of running on.
    EXPECT_EQ(ProposeNewName("Form.defs", [](const std::string&) { return true; }), "");
}

TEST(ProposeNewName, StaysAValidFileNameWhenLong) {
    auto none = [](const std::string&) { return false; };
    // Already at the limit with its extension, so the 2 characters of " 2" fit only if the name
    // itself is shortened.
    std::string longName = std::string(FILE_NAME_LIMIT - 5, 'a') + ".defs";
    std::string proposed = ProposeNewName(longName, none);
    EXPECT_EQ(CheckFileNameIn("C:", proposed, WesternCodePage()).problem, NameProblem::None)
        << proposed;
    // The cut must come out of the name: the number and the extension, 7 characters together, stay
    // whole.
    EXPECT_EQ(proposed.substr(proposed.size() - 7), " 2.defs");

    // A cut that would leave a blank at the end takes the blank too.
    std::string blank = std::string(FILE_NAME_LIMIT - 8, 'a') + " bbbbbbb.defs";
    // Room for the name is the limit less 7, which would keep the a's and the blank after them.
    // Dropping the blank makes the result one character shorter than allowed and avoids two blanks
    // before the number.
    EXPECT_EQ(ProposeNewName(blank, none), std::string(FILE_NAME_LIMIT - 8, 'a') + " 2.defs");

    // 3 + 230 + 1 = 234 characters of folder. Here the whole path is the tighter limit, not the
    // name: the name is cut until the path fits exactly, and the folder is left alone.
    std::string folder = "C:\\" + std::string(230, 'f') + "\\";
    proposed = ProposeNewName(folder + std::string(40, 'n') + ".defs", none);
    EXPECT_EQ(proposed.size(), FILE_PATH_LIMIT);
    EXPECT_EQ(proposed.compare(0, folder.size(), folder), 0);

    // Never half of a double-byte character.
    std::string wide = "a";
    // The single "a" in front puts the pairs at odd offsets. With 255 bytes for a name, 248 remain
    // before " 2.defs"; that would split a pair, so the cut goes back to 1 + 2 * 123 = 247.
    for (int i = 0; i < 125; ++i) {
        wide += "\x83\x41";
    }
    proposed = ProposeNewName(wide + ".defs", none, DoubleByteCodePage(932));
    EXPECT_EQ(proposed.size(), std::string("a").size() + 2 * 123 + 7)
        << "cut before a whole character";
    // The folder alone is longer than a path may be, so no shortening of the name can help and the
    // answer is empty.
    EXPECT_EQ(ProposeNewName(std::string(300, 'f') + "\\x.defs", none), "") << "no room at all";
}

} // namespace
