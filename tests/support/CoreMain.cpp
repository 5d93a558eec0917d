// The tests of the core run without a window system: an event loop of Qt
// Core and nothing above it.

#include "support/CoreFakes.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    const testing_support::TemporaryConfigFolder config;
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
