#pragma once
// The saved progress in one line, for the log: the level and stage, the cash, the bank's coins and
// the town's purchases, read from the saved values alone. Every save logs it when it starts
// ("save #N: ...") and the boot logs what it found ("loaded: ..."), so a crash test can compare
// what a restart resumes with what was reported saved.
#include <string>

namespace ZDCore::SaveData {
class SaveDataManager;
}

namespace SavedProgress {

/// "level=L stage=S cash=C coins=K shop=SPEED:a,SPIKES:b,MASS:c".
std::string Describe(const ZDCore::SaveData::SaveDataManager& store);

}  // namespace SavedProgress
