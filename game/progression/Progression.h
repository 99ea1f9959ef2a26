#pragma once
// Sets up what a player keeps between towns (score and experience, skins, the reward bar and the
// wardrobe) and adds it to the run report.
namespace Progression {

/// Makes the managers and the town-run rules once; later calls do nothing.
void Install();
/// Tests only: forgets the progression's managers, as a new process would (a test that makes one
/// engine after another must, since the managers are kept across scene loads by class-wide handles).
void ResetForTests();

}  // namespace Progression
