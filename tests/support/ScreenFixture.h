#pragma once
// A shown, active window of the default screen size with one full-screen view to put widgets in.

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include "ui/View.h"
#include "ui/Window.h"

namespace testsupport {

struct ScreenFixture : ::testing::Test {
    ui::Window window{ui::Size{375, 667}};
    ui::View* root = nullptr;

    void SetUp() override {
        window.makeKeyAndVisible();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        root = new ui::View(ui::Rect{0, 0, 375, 667}, &window);
        root->show();
        QApplication::setActiveWindow(&window);
    }
};

}  // namespace testsupport
