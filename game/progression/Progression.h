#pragma once
// Sets up what a player keeps between towns (score and experience, skins, the reward bar and the
// wardrobe) and adds it to the run report.
namespace Progression {

/// Makes the managers and the town-run rules once; later calls do nothing.
void Install();

}  // namespace Progression
