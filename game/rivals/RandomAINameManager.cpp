/*
 * Hands out rival names by walking through shuffled tables instead of drawing one at random per
 * call. Two constant tables keep the first order, and Live holds a working copy of each that
 * ShuffleList reorders in place. Both getters go through Take, which reads the name at the shared
 * cursor and moves it on. Variety between sessions therefore comes from calling ShuffleList before
 * names are taken; without it the names come in the order written here.
 */
#include "game/rivals/RandomAINameManager.h"

#include <algorithm>

#include "engine/base/Random.h"
#include "game/util/ListExtensions.h"

namespace {

// Built on the first call and never changed afterwards, so it can restore the working copy. Some
// entries occur twice, "Jordan" for one, so a full pass can give the same name to two rivals. The
// names in other scripts take several bytes per character, so a string's size() is not its number
// of letters.
const std::vector<std::string>& FirstNameList() {
    static const std::vector<std::string> table = {
        "Aiden", "Alex", "Alexander", "Andrew", "Angel", "Anthony", "Austin", "Benjamin", "Brandon",
        "Brayden", "Caden", "Caleb", "Cameron", "Carter", "Christian", "Chris", "Connor", "Daniel", "David",
        "Dylan", "Elijah", "Ethan", "Evan", "Gabriel", "Gavin", "Hunter", "Isaac", "Isaiah", "Jamie", "Jack",
        "Jackson", "Jacob", "James", "Jayden", "John", "Johnny", "Jordan", "Joseph", "Joshua", "Justin",
        "Landon", "Leo", "Liam", "Logan", "Lucas", "Luke", "Mason", "Matthew", "Michael", "Nathan",
        "Nicholas", "Noah", "Owen", "Raphael", "Ryan", "Samuel", "Sean", "Orrin", "Tom", "Tyler", "Will",
        "Zach", "张伟", "王伟", "李伟", "刘伟", "李强", "王磊", "李军 ", "王勇", "张勇", "李杰", "张磊", "王强", "王军", "张杰", "张涛",
        "王涛", "李明", "王超", "李勇", "刘杰", "はると", "りく", "はる", "ひなた", "かいと", "あさひ", "そら", "れお", "ゆうと", "とうま", "いつき",
        "민준", "지훈", "현우", "준서", "우진", "건우", "예준", "현준", "도현", "동현", "Baller", "Bird", "Blade", "Boomer",
        "Boss", "Buster", "Buzz", "Crusher", "Doc", "Frog", "Frosty", "Ghost", "Ice", "Outlaw", "Pants",
        "Phantom", "Playa", "Red", "Rob", "Rubble", "Spike", "Subzero", "Viper", "Wiz", "Abigail", "Addison",
        "Allison", "Alyssa", "Amelia", "Anna", "Arianna", "Ashley", "Aubrey", "Ava", "Avery", "Bella",
        "Brianna", "Brooklyn", "Charlotte", "Chloe", "Liz", "Ella", "Eva", "Emily", "Emma", "Evelyn",
        "Gabriella", "Grace", "Hailey", "Hannah", "Isabella", "Jasmine", "Jordan", "Julia", "Juliet",
        "Kaitlyn", "Kath", "Kayla", "Kaylee", "Kylie", "Lauren", "Layla", "Leah", "Lillian", "Lily",
        "Mackenzie", "Madeline", "Madison", "Maya", "Megan", "Mia", "Morgan", "Natalie", "Olivia", "Rachel",
        "Riley", "Samantha", "Sara", "Sarah", "Savannah", "Sofia", "Sydney", "Taylor", "Victoria", "Zoe",
        "王芳", "王秀英", "李秀英", "李娜", "张秀英", "张敏", "李静", "张丽", "王静", "王丽", "张静", "李敏", "王敏", "刘洋", "李娟", "张艳",
        "李艳", "王娟", "王秀兰", "王秀兰", "はな", "ひまり", "あかり", "いちか", "さら", "ゆい", "あおい", "にこ", "ひなた", "かんな", "さな",
        "서연", "민서", "지민", "서현", "서윤", "예은", "하은", "지우", "수빈", "윤서", "Blaze", "Blueberry", "Bonbon",
        "Butterfly", "Claws", "Crystal", "Daisy", "Firefly", "Kat", "Lucky", "Luna", "Missy", "Moonstone",
        "Peach", "Queen", "Radar", "Sam", "Shadow", "Snowflake", "Sphinx", "Sugar", "Trinity", "Twister",
        "Venus", "Manuel", "Haruto",
    };
    return table;
}

// A separate list and not a filtered view of the main one: it has entries of its own, such as
// "Jellybean", so a name added to one table does not appear in the other. Repeated entries occur
// here too.
const std::vector<std::string>& FirstNameListRestricted() {
    static const std::vector<std::string> table = {
        "Aiden", "Alex", "Alexander", "Andrew", "Angel", "Anthony", "Austin", "Benjamin", "Brandon",
        "Brayden", "Caden", "Caleb", "Cameron", "Carter", "Christian", "Chris", "Connor", "Daniel", "David",
        "Dylan", "Elijah", "Ethan", "Evan", "Gabriel", "Gavin", "Hunter", "Isaac", "Isaiah", "Jamie", "Jack",
        "Jackson", "Jacob", "James", "Jayden", "John", "Johnny", "Jordan", "Joseph", "Joshua", "Justin",
        "Landon", "Leo", "Liam", "Logan", "Lucas", "Luke", "Mason", "Matthew", "Michael", "Nathan",
        "Nicholas", "Noah", "Owen", "Raphael", "Ryan", "Samuel", "Sean", "Orrin", "Tom", "Tyler", "Will",
        "Zach", "Boomer", "Boss", "Buster", "Buzz", "Crusher", "Doc", "Frog", "Frosty", "Ghost", "Ice",
        "Outlaw", "Pants", "Phantom", "Playa", "Red", "Rob", "Rubble", "Spike", "Subzero", "Viper", "Wiz",
        "Abigail", "Addison", "Allison", "Alyssa", "Amelia", "Anna", "Arianna", "Ashley", "Aubrey", "Ava",
        "Avery", "Bella", "Brianna", "Brooklyn", "Charlotte", "Chloe", "Liz", "Ella", "Eva", "Emily", "Emma",
        "Evelyn", "Gabriella", "Grace", "Hailey", "Hannah", "Isabella", "Jasmine", "Jordan", "Julia",
        "Juliet", "Kaitlyn", "Kath", "Kayla", "Kaylee", "Kylie", "Lauren", "Layla", "Leah", "Lillian", "Lily",
        "Mackenzie", "Madeline", "Madison", "Maya", "Megan", "Mia", "Morgan", "Natalie", "Olivia", "Rachel",
        "Riley", "Samantha", "Sara", "Sarah", "Savannah", "Sofia", "Sydney", "Taylor", "Victoria", "Zoe",
        "Blaze", "Blueberry", "Bonbon", "Butterfly", "Claws", "Crystal", "Daisy", "Firefly", "Kat", "Lucky",
        "Luna", "Missy", "Moonstone", "Peach", "Queen", "Radar", "Sam", "Shadow", "Snowflake", "Sphinx",
        "Sugar", "Trinity", "Twister", "Venus", "Manuel", "Haruto", "Jay", "Yeet", "Jellybean", "Mr. 33",
        "June", "Danger", "Player", "Flint", "Charms", "Daz", "R", "K", "Angelic", "Asymettry", "Flip",
        "DarkQueen", "xKaryx", "FireLady", "Man", "BlueSnake", "Aurora", "FlowerFairy", "Fireman",
        "Firefighter", "Aquarius", "Sythe70", "Apollo1994", "Grump", "Alx", "DoubleDip", "AquaCool", "Zone",
        "Magnus", "Potato", "DesertX2354", "GeishaGirl", "Fiji", "SlyOtter", "InkKidz", "Darknite", "Wicked",
        "Team", "Shark", "Target", "Pumpkin", "Strawb3rry,", "AgarAgar,", "Waterkiller", "TallShort", "Texas",
        "Diva", "Kai", "Destroyerr", "ParisBird", "GadgetGO", "Whiskers", "Venom45", "Banana", "Swan7",
        "V3rtexx", "CaptainMoss", "SunnyDune", "Woodlandz", "CuteKat", "Sweeets", "Sunbolt", "FoxFly",
        "fghaerg", "JJ", "JOker", "WoW", "StarDrifter", "ToxicNewt", "WebWeaver", "Pearl", "RawR", "Dr.Squid",
        "BugLife", "Bonfire366", "CustardSun", "FogLantern", "Goose", "RustyBolt", "WinterDragon", "Jerry",
        "ShibaInu", "Lit", "Alexx", "DaFire", "Alias77", "Mikel.S", "Ned.P", "Ilse.R", "Glenn.T", "Orrin.V",
        "Ada.N", "Bert.K", "Desmond", "Bert.J", "Mira.H", "Oscar.L",
    };
    return table;
}

// Returns a reference so that shuffling and resetting change the stored copy itself. Both copies
// are made on the first call, whichever table is asked for, and then last for the whole program.
std::vector<std::string>& Live(bool restricted) {
    static std::vector<std::string> main = FirstNameList(), latin = FirstNameListRestricted();
    return restricted ? latin : main;
}

}  // namespace

// Needs a table with at least one name, since index 0 is read without a further test. With three
// names and the cursor at 2 it returns the third and leaves the cursor at 0.
std::string RandomAINameManager::Take(std::vector<std::string>& table) {
    // The cursor is shared: a value the longer table left beyond this one's end starts it over.
    if (m_currentIndex < 0 || m_currentIndex >= static_cast<int>(table.size())) m_currentIndex = 0;
    // Copied out, so the caller's name does not change when the table is shuffled or reset later.
    std::string name = table[static_cast<size_t>(m_currentIndex)];
    // Wrapping here, and not only at the next call, keeps CurrentIndex() within the table just
    // used.
    if (++m_currentIndex >= static_cast<int>(table.size())) m_currentIndex = 0;
    return name;
}

// Also moves the position for the restricted table: from a cursor of 0, two calls here make
// GetRandomNameRestricted return its third entry, and its first two are passed over.
std::string RandomAINameManager::GetRandomName() {
    return Take(Live(false));
}

std::string RandomAINameManager::GetRandomNameRestricted() {
    return Take(Live(true));
}

// Shuffles from the order the tables have now, not from the first order, so a seed settles the
// result only together with what earlier shuffles left.
void RandomAINameManager::ShuffleList(int newSeed) {
    // Zero or a negative seed leaves the generator in its present state. A positive one reseeds
    // the engine's shared generator, which also affects other code that draws from it afterwards.
    if (newSeed > 0) eng::Random::InitState(static_cast<uint32_t>(newSeed));
    ListExtensions::Shuffle(Live(false));
    ListExtensions::Shuffle(Live(true));
}

// The live table in its present order, not a copy: a caller that keeps the reference sees later
// shuffles.
const std::vector<std::string>& RandomAINameManager::NameList() {
    return Live(false);
}

const std::vector<std::string>& RandomAINameManager::NameListRestricted() {
    return Live(true);
}

// Assigns fresh copies over the working tables, so references from NameList show the first order
// again. The next name is then "Aiden" from either table. The random generator is not reset, so a
// test that shuffles needs a positive seed to be repeatable.
void RandomAINameManager::ResetForTests() {
    Live(false) = FirstNameList();
    Live(true) = FirstNameListRestricted();
    m_currentIndex = 0;
}
