// The level-complete card says what became of the town.
#include <gtest/gtest.h>

#include <string>

#include "game/core/screens/LevelCompleteScreen.h"

namespace {

// A share of 0.95 already earns the words for the whole town, while 0.9 is spelled out as 90%.
// Zero and the negative -1 both read as a town still standing, so a share below zero never prints
// as a percentage.
TEST(LevelCompleteWords, TheWholeTownIsRubbleOnlyWhenItIs) {
    struct Case {
        float share;
        const char* words;
    };
    for (const Case c : {Case{1.0f, "The whole town is rubble.\nA new town awaits."},
                         Case{0.95f, "The whole town is rubble.\nA new town awaits."},
                         Case{0.9f, "90% of the town is rubble.\nA new town awaits."},
                         Case{0.03f, "3% of the town is rubble.\nA new town awaits."},
                         Case{0.0f, "The town still stands.\nA new town awaits."},
                         Case{-1.0f, "The town still stands.\nA new town awaits."}})
        EXPECT_EQ(LevelCompleteScreen::MessageFor(c.share), c.words) << c.share;
}

}  // namespace
