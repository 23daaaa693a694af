/*
 * AudioSession is a shared instance that picks a route from the category and options given to
 * setCategory, with Speaker only for PlayAndRecord together with DefaultToSpeaker. An installed
 * route handler is called with each chosen route, and its return value becomes routeApplied; with
 * no handler installed the route is only kept.
 */
#include "platform/AudioSession.h"

#include <gtest/gtest.h>

#include <vector>

using platform::AudioSession;

TEST(AudioSession, SpeakerOptionRoutesToTheLoudspeakerThroughTheHandlerOrIsOnlyKept) {
    AudioSession& session = AudioSession::sharedInstance();
    // The instance is shared across tests, so the handler is cleared both here and at the end.
    session.setRouteHandler({});
    session.setCategory(AudioSession::Category::PlayAndRecord, AudioSession::DefaultToSpeaker);
    EXPECT_EQ(session.currentRoute(), AudioSession::Route::Speaker);
    EXPECT_FALSE(session.routeApplied()) << "no device to switch: the choice is only kept";

    std::vector<AudioSession::Route> asked;
    bool machineHasSpeaker = true;
    // Installing a handler calls it at once with the current route, Speaker, before any further
    // setCategory.
    session.setRouteHandler([&](AudioSession::Route route) {
        asked.push_back(route);
        return machineHasSpeaker;
    });
    EXPECT_EQ(asked, std::vector<AudioSession::Route>{AudioSession::Route::Speaker}) << "applied at once";
    EXPECT_TRUE(session.routeApplied());

    const struct {
        AudioSession::Category category;
        unsigned options;
        AudioSession::Route route;
    } cases[] = {
        {AudioSession::Category::PlayAndRecord, AudioSession::DuckOthers, AudioSession::Route::Default},
        {AudioSession::Category::PlayAndRecord, 0, AudioSession::Route::Default},
        {AudioSession::Category::Playback, AudioSession::DefaultToSpeaker, AudioSession::Route::Default},
        {AudioSession::Category::PlayAndRecord, AudioSession::DefaultToSpeaker | AudioSession::DuckOthers,
         AudioSession::Route::Speaker},
    };
    // DuckOthers has no effect on the route, and Playback with DefaultToSpeaker still gives
    // Default. Each setCategory calls the handler, which asked.back() checks.
    for (const auto& c : cases) {
        session.setCategory(c.category, c.options);
        EXPECT_EQ(session.currentRoute(), c.route) << c.options;
        EXPECT_EQ(asked.back(), c.route) << c.options;
    }

    // When the handler reports no speaker, routeApplied turns false while the route stays chosen.
    machineHasSpeaker = false;
    session.setCategory(AudioSession::Category::PlayAndRecord, AudioSession::DefaultToSpeaker);
    EXPECT_FALSE(session.routeApplied());
    session.setRouteHandler({});
}
