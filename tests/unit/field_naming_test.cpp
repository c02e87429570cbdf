/*
 * Checks the logic behind naming a field: the list of kinds offered for it, and the cleaning and
 * checking of a typed name. A kind outside the usual list is added at its end, so accepting the
 * choice unchanged does not lose it. A refused name comes back with a reason, and its kind is kept
 * either way.
 */
#include "maker/field_naming.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(FieldNaming, KindsOfferNoneTheFiveAndKeepTheFieldsOwnSpelling) {
    struct Case {
        const char* kind;
        // Index into the choices: 0 is none, 1 to 5 the usual kinds, and 6 the field's own kind
        // when it is not among them.
        int selected;
        const char* chosenKind; // what OK alone keeps
        std::size_t count;
    } cases[] = {
        {"", 0, "", 6},
        {"date", 1, "date", 6},
        {"CallSign", 3, "CallSign", 6},
        {"frequency", 6, "frequency", 7},
    };
    for (const Case& c : cases) {
        KindChoices kinds = KindChoicesFor(c.kind);
        ASSERT_EQ(kinds.choices.size(), c.count) << c.kind;
        EXPECT_EQ(kinds.selected, c.selected) << c.kind;
        EXPECT_EQ(kinds.choices[static_cast<std::size_t>(kinds.selected)].kind, c.chosenKind)
            << c.kind;
        std::vector<std::string> shown;
        for (const KindChoice& choice : kinds.choices) {
            shown.push_back(choice.shown);
        }
        // Drops a seventh entry, so the same six can be compared in each case.
        shown.resize(6);
        EXPECT_EQ(shown, (std::vector<std::string>{"(none)", "date", "time", "callsign", "operator",
                                                   "number"}))
            << c.kind;
    }
    EXPECT_EQ(KindChoicesFor("frequency").choices[6].shown, "frequency");
    EXPECT_EQ(KindChoicesFor("date").choices[0].kind, "") << "none takes the kind away";
}

TEST(FieldNaming, ANameIsTrimmedAndRefusedWithItsReason) {
    const CodePage western = WesternCodePage();
    struct Case {
        std::string typed;
        // An empty string here skips the comparison of names.
        const char* name;
        const char* problem; // part of it; empty when kept
    } cases[] = {
        {"  Subject ", "Subject", ""},
        {"   ", "", ""},
        {"Sub\tject", "Sub\tject", "tab"},
        {"Two\r\nlines", "Two\r\nlines", "one line"},
        {std::string(FIELD_NAME_LIMIT, 'x'), "", ""},
        {std::string(FIELD_NAME_LIMIT + 1, 'x'), "", "at most 60"},
    };
    for (const Case& c : cases) {
        NameEntry entry = EnterFieldName(c.typed, "date", western);
        if (*c.name != '\0') {
            EXPECT_EQ(entry.name.name, c.name) << c.typed;
        }
        EXPECT_EQ(entry.name.kind, "date") << c.typed;
        EXPECT_EQ(entry.problem.empty(), *c.problem == '\0') << c.typed << ": " << entry.problem;
        // Finding an empty string succeeds at once, so for kept names the check above does the
        // work.
        EXPECT_NE(entry.problem.find(c.problem), std::string::npos) << entry.problem;
    }
    EXPECT_EQ(FieldNamePrompt(3), "&Name of field 3:");
}

} // namespace
