// zdgame: runs the game (or a demo scene) in a window, offscreen or headless.
#include "app/GameApp.h"

int main(int argc, char** argv) { return zdapp::Run(argc, argv); }
