// SPDX-License-Identifier: GPL-3.0-or-later
// The online tests run on a Qt event loop: the transport's web client and the loopback server need one.
#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
