/*
 * Checks app::lifecycleEvents against a table of state changes. Each pair of from and to states
 * must give exactly the listed callbacks, in that order. Leaving Active starts with
 * WillResignActive, leaving Background starts with WillEnterForeground, and Active to Active gives
 * none.
 */
#include <gtest/gtest.h>

#include "app/ApplicationStateTracker.h"

using platform::application::State;
using E = app::LifecycleEvent;

TEST(Lifecycle, EachChangeOfStateRunsTheHandsetsCallbacksInOrder) {
    struct Case {
        State from, to;
        std::vector<E> events;
    };
    const std::vector<Case> cases{
        {State::Active, State::Background, {E::WillResignActive, E::DidEnterBackground}},
        {State::Active, State::Inactive, {E::WillResignActive}},
        {State::Inactive, State::Active, {E::DidBecomeActive}},
        {State::Inactive, State::Background, {E::DidEnterBackground}},
        {State::Background, State::Active, {E::WillEnterForeground, E::DidBecomeActive}},
        {State::Background, State::Inactive, {E::WillEnterForeground}},
        {State::Active, State::Active, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(app::lifecycleEvents(c.from, c.to), c.events);
}
