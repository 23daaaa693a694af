/*
 * Makes the one-second tickers. By default each is a QTimer with a 1000 ms interval and precise
 * timing; a factory installed through setSecondTickerFactory takes over instead. Both entry points
 * assert that they run on the main thread.
 */
#include "account/SecondTicker.h"

#include <QTimer>

#include "platform/Dispatch.h"

namespace account {
namespace {

class QtSecondTicker : public SecondTicker {
public:
    explicit QtSecondTicker(std::function<void()> tick) {
        timer_.setInterval(1000);
        timer_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&timer_, &QTimer::timeout, [tick = std::move(tick)] { tick(); });
    }
    // QTimer::start on a timer that is already active restarts its interval.
    void resume() override { timer_.start(); }
    void pause() override { timer_.stop(); }
    bool isRunning() const override { return timer_.isActive(); }

private:
    // The timer is a member, so destroying the ticker also stops it.
    QTimer timer_;
};

// A function-local static, built on first use and empty until a test installs a factory.
SecondTickerFactory& factory() {
    static SecondTickerFactory f;
    return f;
}

}  // namespace

std::unique_ptr<SecondTicker> makeSecondTicker(std::function<void()> tick) {
    dispatch::assert_main_thread("account::makeSecondTicker");
    if (factory()) return factory()(std::move(tick));
    return std::make_unique<QtSecondTicker>(std::move(tick));
}

void setSecondTickerFactory(SecondTickerFactory f) {
    dispatch::assert_main_thread("account::setSecondTickerFactory");
    factory() = std::move(f);
}

}  // namespace account
