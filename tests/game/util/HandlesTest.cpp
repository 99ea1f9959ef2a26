/*
 * Checks two helpers that keep code from reaching something already gone: a holder that detaches
 * its event handlers when cleared or destroyed, and an interface reference that turns null when
 * the engine component behind it is destroyed.
 */
#include <gtest/gtest.h>

#include <optional>

#include "engine/base/Event.h"
#include "engine/object/Behaviour.h"
#include "engine/object/GameObject.h"
#include "game/util/InterfaceRef.h"
#include "game/util/Subscriptions.h"
#include "harness/TestEngine.h"

namespace {

struct Pokeable {
    virtual ~Pokeable() = default;
    virtual void Poke() = 0;
};
// Joins an engine component and a plain interface, so the reference has to find the engine object
// from a Pokeable pointer.
struct PokedComponent : eng::Behaviour, Pokeable {
    int pokes = 0;
    void Poke() override { ++pokes; }
};
struct PlainPokeable : Pokeable {
    void Poke() override {}
};

TEST(Subscriptions, EveryHandlerComesOffTogetherAndWhenTheHolderGoes) {
    eng::Event<int> changed;
    eng::Event<> started;
    int sum = 0, starts = 0;
    {
        ZDGameplay::Subscriptions subs;
        subs.Add(changed, [&](int v) { sum += v; });
        subs.Add(started, [&] { ++starts; });
        subs.Add(changed, [&](int v) { sum += 10 * v; });
        changed.Send(1);
        started.Send();
        // Both handlers on the same event ran: 1 + 10 x 1 = 11.
        EXPECT_EQ(sum, 11);
        EXPECT_EQ(subs.Count(), 3u);
        subs.Clear();
        changed.Send(1);
        EXPECT_EQ(sum, 11) << "cleared: nothing hears";
        EXPECT_TRUE(subs.Empty());
        // A cleared holder can be used again; this handler is left for the destructor to remove.
        subs.Add(started, [&] { ++starts; });
    }
    started.Send();
    EXPECT_EQ(starts, 1) << "the holder went: its handler with it";
    EXPECT_EQ(started.Count(), 0u);
}

TEST(InterfaceRef, ReadsNullOnceTheComponentBehindItIsDestroyed) {
    zdtest::TestEngine engine;
    eng::GameObject* go = eng::GameObject::Create("Pokeable");
    auto* component = go->AddComponent<PokedComponent>();
    ZDGameplay::InterfaceRef<Pokeable> ref = component;
    ASSERT_EQ(ref.Get(), component);
    ref->Poke();
    EXPECT_EQ(component->pokes, 1);
    // `component` dangles from here on, so only `ref` is read.
    eng::Object::DestroyImmediate(go);
    EXPECT_EQ(ref.Get(), nullptr);
    EXPECT_FALSE(ref);

    PlainPokeable plain;  // no engine object: held as given
    ref = &plain;
    EXPECT_EQ(ref.Get(), &plain);
    ref.Reset();
    EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
