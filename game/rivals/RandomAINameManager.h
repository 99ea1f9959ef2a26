#pragma once
// Display names for AI rivals, handed out in turn from two fixed tables (the main one in every
// script, the restricted one in Latin script only) with one shared cursor.
#include <string>
#include <vector>

class RandomAINameManager {
public:
    static std::string GetRandomName();
    static std::string GetRandomNameRestricted();
    /// Seeds the engine's generator with `newSeed` when it is positive, then shuffles both tables
    /// (the main one first). The cursor stays where it was.
    static void ShuffleList(int newSeed);

    static const std::vector<std::string>& NameList();
    static const std::vector<std::string>& NameListRestricted();
    static int CurrentIndex() { return m_currentIndex; }
    /// Tests: the tables back in their first order and the cursor at 0.
    static void ResetForTests();

private:
    static std::string Take(std::vector<std::string>& table);
    static inline int m_currentIndex = 0;
};
