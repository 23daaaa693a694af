// What the account-server client asks to show reaches the key window as alerts, messages and the loading overlay.
#include "screens/NetPresenter.h"

#include <gtest/gtest.h>

#include <thread>

#include "support/TestSupport.h"
#include "ui/AlertView.h"
#include "ui/Toast.h"
#include "ui/Window.h"

using namespace std::chrono_literals;

namespace {

struct NetPresenter : ::testing::Test {
    ui::Window window{ui::Size{375, 667}};
    // The presenter under test, taken from netPresenter afresh for each test.
    NetManager::Presenter presenter = screens::netPresenter();
    void SetUp() override { window.makeKeyAndVisible(); }
};

}  // namespace

TEST_F(NetPresenter, AlertHasNoTitleAndOneButtonThatOnlyClosesIt) {
    // The alert call is made from a separate thread that has already been joined when the wait
    // starts, so the alert can appear only because the presenter handed the work on to the UI.
    std::thread([this] { presenter.alert("您的app业务已关闭，请联系企业管理员", "确定"); }).join();
    ASSERT_TRUE(testsupport::waitUntil([] { return ui::AlertView::visibleAlerts().size() == 1; }));
    ui::AlertView* alert = ui::AlertView::visibleAlerts().front();
    EXPECT_EQ(alert->title(), "");
    EXPECT_EQ(alert->message(), "您的app业务已关闭，请联系企业管理员");
    EXPECT_EQ(alert->buttonTitles(), std::vector<std::string>{"确定"});
    alert->pressButton(0);
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(NetPresenter, MessageStaysItsTimeThenGoes) {
    // Timing starts before the call, so the 300 ms lower bound covers the message's whole stay,
    // and the 3 s wait bounds its departure.
    const auto started = std::chrono::steady_clock::now();
    std::thread([this] { presenter.message("网络异常", 0.3); }).join();
    ASSERT_TRUE(testsupport::waitUntil([] { return ui::visibleMessages() == std::vector<std::string>{"网络异常"}; }));
    ASSERT_TRUE(testsupport::waitUntil([] { return ui::visibleMessages().empty(); }, 3s));
    EXPECT_GE(std::chrono::steady_clock::now() - started, 300ms);
}

TEST_F(NetPresenter, LoadingOverlayStaysUntilItsRemovalFromAnyThread) {
    // showLoading returns the remover. After 100 ms of spinning shows that the overlay does not
    // leave on its own, the remover is called from another thread.
    std::function<void()> remove = presenter.showLoading();
    ASSERT_TRUE(testsupport::waitUntil([] { return ui::isLoadingShown(); }));
    testsupport::spin(100ms);
    EXPECT_TRUE(ui::isLoadingShown());
    std::thread(remove).join();
    EXPECT_TRUE(testsupport::waitUntil([] { return !ui::isLoadingShown(); }));
}
