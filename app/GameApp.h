#pragma once
namespace zdapp {
/// The whole run of zdgame: flags, engine, the frame loop and the report. Returns the exit code.
int Run(int argc, char** argv);
}  // namespace zdapp
