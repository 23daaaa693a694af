#include "support/ManualClock.h"

#include <QAnimationDriver>
#include <QCoreApplication>

#include "platform/Dispatch.h"
#include "support/TestSupport.h"

namespace testsupport {

namespace {
// Animations advance in steps of one screen refresh, as Qt's own driver moves them.
constexpr std::chrono::milliseconds kFrame(16);
}  // namespace

// Qt's animations read their time from the installed driver: this one reads the manual clock, and the clock calls
// advance() on each step.
class ManualClock::AnimationDriver : public QAnimationDriver {
public:
    explicit AnimationDriver(const ManualClock& clock) : clock_(clock) {}

    qint64 elapsed() const override {
        if (!isRunning()) return 0;
        return std::chrono::duration_cast<std::chrono::milliseconds>(clock_.now() - startedAt_).count();
    }

protected:
    void start() override {
        startedAt_ = clock_.now();
        QAnimationDriver::start();
    }

private:
    const ManualClock& clock_;
    TimePoint startedAt_;
};

ManualClock::ManualClock()
    : now_(std::chrono::time_point_cast<Duration>(std::chrono::system_clock::now())),
      driver_(std::make_unique<AnimationDriver>(*this)) {
    dispatch::assert_main_thread("ManualClock");
    driver_->install();
    platform::installClock(this);
}

ManualClock::~ManualClock() {
    platform::installClock(nullptr);
    driver_->uninstall();
}

ManualClock::TimePoint ManualClock::now() const {
    std::lock_guard lock(mutex_);
    return now_;
}

void ManualClock::setNow(TimePoint t) {
    std::lock_guard lock(mutex_);
    now_ = t;
}

void ManualClock::schedule(Duration delay, Task task) {
    if (delay <= Duration::zero()) {
        dispatch::main_async(std::move(task));
        return;
    }
    std::lock_guard lock(mutex_);
    tasks_.emplace(now_ + delay, std::move(task));
}

void ManualClock::runDueTasks() {
    for (;;) {
        Task task;
        {
            std::lock_guard lock(mutex_);
            if (tasks_.empty() || tasks_.begin()->first > now_) return;
            task = std::move(tasks_.begin()->second);
            tasks_.erase(tasks_.begin());
        }
        task();
    }
}

void ManualClock::advance(Duration by) {
    dispatch::assert_main_thread("ManualClock::advance");
    auto runReadyWork = [] {
        // Work posted while posted work runs waits for the next pass: two passes also start the animations that
        // were asked for just before this step (Qt starts them through queued calls).
        for (int pass = 0; pass < 2; ++pass) {
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            QCoreApplication::sendPostedEvents();
        }
    };
    const TimePoint until = now() + by;
    runReadyWork();
    for (TimePoint t = now(); t < until;) {
        // From task to task, in frames while an animation runs.
        t = driver_->isRunning() ? std::min(until, t + kFrame) : until;
        {
            std::lock_guard lock(mutex_);
            if (!tasks_.empty() && tasks_.begin()->first < t) t = std::max(now_, tasks_.begin()->first);
        }
        setNow(t);
        runDueTasks();
        if (driver_->isRunning()) driver_->advance();
        runReadyWork();
    }
}

bool ManualClock::settleWork(std::chrono::milliseconds timeout) {
    do {
        if (!waitUntil([] { return dispatch::pending_worker_tasks() == 0; }, timeout)) return false;
        settle();  // which may hand the workers more
    } while (dispatch::pending_worker_tasks() != 0);
    return true;
}

}  // namespace testsupport
