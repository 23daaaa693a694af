#pragma once
// The repeating one-second timer the verification countdown runs on, behind a seam so that tests advance it
// instead of waiting: the app gets a Qt timer on the main thread; a test installs a factory of its own. This is
// the only place the countdown learns about time.

#include <functional>
#include <memory>

namespace account {

class SecondTicker {
public:
    virtual ~SecondTicker() = default;
    // Calls the tick every second, the first one a second from now, until paused. Resuming a running ticker
    // starts its second afresh.
    virtual void resume() = 0;
    virtual void pause() = 0;
    virtual bool isRunning() const = 0;
};

using SecondTickerFactory = std::function<std::unique_ptr<SecondTicker>(std::function<void()> tick)>;

// A paused ticker that calls `tick` on the main thread once resumed.
std::unique_ptr<SecondTicker> makeSecondTicker(std::function<void()> tick);
// Replaces how tickers are made (tests); an empty factory brings the Qt timer back.
void setSecondTickerFactory(SecondTickerFactory factory);

}  // namespace account
