// Every test program runs the real widgets on Qt's offscreen platform.

#include "platform/Fonts.h"
#include "speech/Announcer.h"
#include "support/CoreFakes.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    // No test opens a sound card: the engine falls back to its silent output,
    // and the tests that listen install the capture output.
    if (qEnvironmentVariableIsEmpty("SDL_AUDIODRIVER")) {
        qputenv("SDL_AUDIODRIVER", "dummy");
    }
    // Nor does any run the synthesiser unless it asks for it: without a fake
    // installed, the tape finds no speech component.
    speech::InstallAnnouncerFactory([](QString* problem) -> std::unique_ptr<speech::Announcer> {
        if (problem) {
            *problem = QStringLiteral("no speech component in the tests");
        }
        return nullptr;
    });
    const testing_support::TemporaryConfigFolder config;
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    platform::InstallFontSubstitutions();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
