/*
 * Checks how competitors get their names, their order and their place on screen. A RankedPlayer
 * enters a ranking shared by the whole program; changed points only ask for a new order, which the
 * next engine step works out and announces once through RankingChanged. So the tests set points,
 * step, and then look at the order or at the widgets that follow it. Names come from two tables
 * read through one shared cursor. Both stores outlive a test, hence the resets.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/GameObject.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIImage.h"
#include "game/rivals/RandomAINameManager.h"
#include "game/rivals/Ranking.h"
#include "game/rivals/RankingWidgets.h"
#include "game/rivals/RivalsBoard.h"
#include "harness/TestEngine.h"

using namespace ZDGameplay;

namespace {

TEST(RandomAINameManagerTest, NamesComeInTableOrderAndWrapRound) {
    RandomAINameManager::ResetForTests();
    ASSERT_EQ(RandomAINameManager::NameList().size(), 255u);
    ASSERT_EQ(RandomAINameManager::NameListRestricted().size(), 271u);
    EXPECT_EQ(RandomAINameManager::NameList()[68], "李军 ") << "the trailing space is kept";
    EXPECT_EQ(RandomAINameManager::NameListRestricted()[62], "Boomer");
    EXPECT_EQ(RandomAINameManager::NameListRestricted()[215], "Strawb3rry,");
    std::string last;
    // 255 calls use up the table: the last name is its final entry, and the next call starts again
    // at Aiden.
    for (int i = 0; i < 255; ++i) last = RandomAINameManager::GetRandomName();
    EXPECT_EQ(last, "Haruto");
    EXPECT_EQ(RandomAINameManager::GetRandomName(), "Aiden");
    // The cursor stands at 1 after Aiden, so the other table gives its second name and the cursor
    // goes on to 2.
    EXPECT_EQ(RandomAINameManager::GetRandomNameRestricted(), "Alex") << "one cursor for both tables";

    RandomAINameManager::ShuffleList(7);
    EXPECT_EQ(RandomAINameManager::CurrentIndex(), 2) << "a shuffle leaves the cursor";
    auto shuffled = RandomAINameManager::NameList();
    // The reset must put the table back in order first, or the second shuffle would start from the
    // shuffled one.
    RandomAINameManager::ResetForTests();
    RandomAINameManager::ShuffleList(7);
    EXPECT_EQ(RandomAINameManager::NameList(), shuffled) << "the same seed, the same order";
    EXPECT_NE(shuffled, RandomAINameManager::NameListRestricted());
    RandomAINameManager::ResetForTests();
}

class RankingTest : public ::testing::Test {
protected:
    void SetUp() override { Ranking::ResetForTests(); }
    // Runs while the engine member still lives, so the ranking is emptied before the engine and
    // its objects go.
    void TearDown() override { Ranking::ResetForTests(); }
    RankedPlayer* Add(const std::string& name, int points, bool local = false) {
        auto* p = eng::GameObject::Create(name)->AddComponent<RankedPlayer>();
        p->Init(name, local);
        p->SetPoints(points);
        return p;
    }
    std::vector<std::string> Order() {
        std::vector<std::string> names;
        for (auto* p : Ranking::RankedPlayers()) names.push_back(p->Name());
        return names;
    }
    // A row with name, points, position texts and an icon.
    RankingCell* Cell(const std::string& name) {
        eng::GameObject* row = eng::GameObject::Create(name);
        auto* cell = row->AddComponent<RankingCell>();
        auto child = [&](const char* n) { auto* g = eng::GameObject::Create(n); g->GetTransform()->SetParent(row->GetTransform()); return g; };
        cell->m_nameText = child("Name")->AddComponent<eng::Text>();
        cell->m_pointsText = child("Points")->AddComponent<eng::Text>();
        cell->m_positionText = child("Position")->AddComponent<eng::Text>();
        cell->m_icon = child("Icon")->AddComponent<eng::UIImage>();
        return cell;
    }
    zdtest::TestEngine engine{0.02f, false};
    int changes = 0;
};

TEST_F(RankingTest, RanksByPointsThenTheLocalPlayerThenNamesDescending) {
    // Kept in a variable because the same delegate is needed to unsubscribe: it holds this
    // fixture, and the shared event could otherwise call it after the test.
    eng::Delegate<> count = [this] { ++changes; };
    Ranking::RankingChanged += count;
    Add("Abigail", 5);
    Add("Zoe", 5);
    RankedPlayer* me = Add("Me", 5, true);
    RankedPlayer* top = Add("Boss", 9);
    engine.Step();
    EXPECT_EQ(Order(), (std::vector<std::string>{"Boss", "Me", "Zoe", "Abigail"}));
    EXPECT_EQ(changes, 1);
    // 5 + 3 x 2 = 11, past Boss with 9.
    for (int i = 0; i < 3; ++i) me->AddPoints(2);
    engine.Step();
    EXPECT_EQ(changes, 2) << "three changes in a frame: one sort, one broadcast";
    EXPECT_EQ(Ranking::PositionOf(me), 0);
    engine.Step();
    EXPECT_EQ(changes, 2) << "no change, no broadcast";
    top->Reset();
    engine.Step();
    EXPECT_EQ(changes, 2) << "Reset does not ask for a re-sort";
    // A destroyed player leaves the ranking at once, without waiting for a step.
    eng::Object::DestroyImmediate(top->GetGameObject());
    EXPECT_EQ(Ranking::RankedPlayers().size(), 3u);
    Ranking::RankingChanged -= count;
}

TEST_F(RankingTest, ACellShowsItsCompetitorAndColoursTheWinningPlaces) {
    RankedPlayer* p = Add("Luna", 120);
    RankingCell* cell = Cell("Row");
    // Places count from 0, the text from 1.
    cell->Init(p, 0);
    EXPECT_EQ(cell->m_nameText->GetText(), "Luna");
    EXPECT_EQ(cell->m_pointsText->GetText(), "120pts");
    EXPECT_EQ(cell->m_positionText->GetText(), "1");
    EXPECT_EQ(cell->m_icon->GetColor(), eng::Color::yellow());
    cell->Init(p, 3);
    EXPECT_EQ(cell->m_icon->GetColor(), eng::Color::black());
    EXPECT_EQ(cell->m_positionText->GetText(), "4");
}

TEST_F(RankingTest, TheLiveBoardShowsAnExtraRowForALocalPlayerBelowIt) {
    RankedPlayer* me = Add("Me", 1, true);
    // The rivals get 10 to 13, so the order is Rival3, Rival2, Rival1, Rival0, Me: fifth on a
    // board of three rows.
    for (int i = 0; i < 4; ++i) Add("Rival" + std::to_string(i), 10 + i);
    engine.Step();
    eng::GameObject* boardObject = eng::GameObject::Create("Board");
    // The board fills itself as it wakes, so its rows have to be in place before it is activated.
    boardObject->SetActive(false);
    auto* board = boardObject->AddComponent<RealTimeRankingWidget>();
    for (int i = 0; i < 3; ++i) board->m_elements.push_back(Cell("Row" + std::to_string(i)));
    board->m_extraElement = Cell("Extra");
    boardObject->SetActive(true);  // wakes: fills at once
    EXPECT_EQ(board->m_elements[0]->m_nameText->GetText(), "Rival3");
    EXPECT_EQ(board->m_elements[2]->m_positionText->GetText(), "3");
    EXPECT_TRUE(board->m_extraElement->GetGameObject()->ActiveSelf());
    EXPECT_EQ(board->m_extraElement->m_positionText->GetText(), "5");
    EXPECT_EQ(board->m_extraElement->Shown(), me);

    me->SetPoints(12);  // second: level with Rival2, and the local player goes first
    engine.Step();
    EXPECT_EQ(board->m_elements[1]->Shown(), me);
    EXPECT_FALSE(board->m_extraElement->GetGameObject()->ActiveSelf());
}

}  // namespace

namespace {

TEST_F(RankingTest, TheBoardPopsWhenThePlayerOvertakesSomeoneWithPoints) {
    RankedPlayer* me = Add("YOU", 0, true);
    Add("Luna", 5);
    // Level with YOU at 0, but the local player goes first among equals, so the order starts as
    // Luna, YOU, Kai.
    Add("Kai", 0);
    engine.Step();
    eng::GameObject* boardObject = eng::GameObject::Create("Board");
    boardObject->SetActive(false);
    auto* board = boardObject->AddComponent<RivalsBoard>();
    eng::GameObject* pop = eng::GameObject::Create("Pop");
    pop->GetTransform()->SetParent(boardObject->GetTransform());
    board->m_pop = pop;
    board->m_popText = pop->AddComponent<eng::Text>();
    boardObject->SetActive(true);
    board->SetLocal(me);
    EXPECT_EQ(board->PopShowing(), "");
    me->SetPoints(3);  // past Kai, who has nothing: no pop
    engine.Step();
    EXPECT_EQ(board->PopShowing(), "");
    // 6 beats Luna's 5, and she has points, so this overtaking pops.
    me->SetPoints(6);
    engine.Step();
    EXPECT_EQ(board->PopShowing(), "You passed Luna!");
    EXPECT_TRUE(pop->ActiveSelf());
    // A little past the end, so that the step which hides the pop has run.
    engine.StepSeconds(RivalsBoard::POP_SECONDS + 0.1f);
    EXPECT_EQ(board->PopShowing(), "");
    EXPECT_FALSE(pop->ActiveSelf());
    EXPECT_EQ(board->Overtakes(), 1);
}

}  // namespace
