// Input's share of a frame: applying a typical burst of queued events (two fingers moving, a key
// going down or up, some text) and reading the state back, against a frame with nothing queued.
#include <benchmark/benchmark.h>

#include "engine/input/Input.h"
#include "engine/input/InputInjector.h"

using namespace eng;

namespace {

void BM_InputPoll(benchmark::State& state) {
    const bool busy = state.range(0) != 0;
    Input::Reset();
    InputInjector::Press(1, {10, 10});
    InputInjector::Press(2, {20, 20});
    Input::Poll();
    float x = 0;
    for (auto _ : state) {
        if (busy) {
            x += 1.0f;
            for (int i = 0; i < 4; ++i) {
                InputInjector::Move(1, {10 + x, 10 + i * 1.0f});
                InputInjector::Move(2, {20 - x, 20 + i * 1.0f});
            }
            if (static_cast<int>(x) % 2)
                InputInjector::KeyDown(KeyCode::Space);
            else
                InputInjector::KeyUp(KeyCode::Space);
            InputInjector::Type("a");
        }
        Input::Poll();
        benchmark::DoNotOptimize(Input::GetTouch(0));
        benchmark::DoNotOptimize(Input::GetMouseButtonDown(0));
        benchmark::DoNotOptimize(Input::GetKeyDown(KeyCode::Space));
    }
    Input::Reset();
}
BENCHMARK(BM_InputPoll)->Arg(0)->Arg(1);

}  // namespace
