#pragma once
// The panel, the options and the console, as the console tests drive them:
// through the console's controls, found by their names.

#include "RouteFiles.h"
#include "console/ConsoleWindow.h"
#include "console/ControlNames.h"
#include "panel/FareDisplayWindow.h"
#include "platform/ControlName.h"
#include "settings/OptionsDialog.h"
#include "support/Controls.h"
#include "support/Fakes.h"
#include "platform/AppInfo.h"
#include "platform/SideSettings.h"

#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

class ConsoleFixture : public ::testing::Test {
protected:
    ConsoleFixture() : console(panel, options) {
        setOptions([&](settings::Options& o) { o.FareDataFolder = dir.path(); });
        // The side settings the console saves stay in the test's folder.
        platform::SetExecutablePath(dir.filePath(QStringLiteral("kobrela")));
        platform::ReloadSideSettings();
    }
    ~ConsoleFixture() override {
        platform::SetExecutablePath(QString());
        platform::ReloadSideSettings();
    }

    template <class T = QWidget> T* ctl(const QString& name) const {
        return testing_support::Ctl<T>(console, name);
    }
    template <class T = QWidget> T* ctl(QLatin1StringView name, int index) const {
        return ctl<T>(platform::ControlName(name, index));
    }
    const settings::Options& opt() const { return console.Options(); }
    // The options in force, changed.
    void setOptions(const std::function<void(settings::Options&)>& change) {
        settings::Options o = console.Options();
        change(o);
        console.TakeOptions(o);
        options.setValue(o);
    }

    // What a plug-in the dialog takes asks of the console's preview reaches
    // it, as the application connects them.
    void connectDialog() {
        QObject::connect(&options, &OptionsDialog::previewSizeChanged, &console,
                         &ConsoleWindow::SetPreviewSize);
        QObject::connect(&options, &OptionsDialog::companiesChanged, &console,
                         &ConsoleWindow::SetCompanies);
    }

    // Keypad keys, pressed where a key's rounded face shows.
    void keys(const std::vector<int>& ks) {
        for (int k : ks)
            QTest::mouseClick(ctl<QPushButton>(console_names::keypadKey, k), Qt::LeftButton, {},
                              QPoint(14, 12));
    }
    // Types the route and the section on the keypad and presses its "リセット".
    void resetFromKeypad(const QString& route, const QString& section) {
        keys({10});
        for (QChar c : route)
            keys({c.digitValue()});
        keys({11});
        for (QChar c : section)
            keys({c.digitValue()});
        resetFromKeypad();
    }
    // Presses the keypad's "リセット" and lets the unit's pause pass.
    void resetFromKeypad() {
        QTest::mouseClick(ctl<QPushButton>(console_names::keypadResetButton), Qt::LeftButton);
        clock.advance(ResetPauseMs);
    }
    void forward() {
        QTest::mouseClick(ctl<QPushButton>(console_names::stepForwardButton), Qt::LeftButton);
    }
    void back() {
        QTest::mouseClick(ctl<QPushButton>(console_names::stepBackButton), Qt::LeftButton);
    }
    int row() const { return console.Fare().ShownRow(); }

    testing_support::RecordingMessages messages;
    static constexpr int ResetPauseMs = 3000;

    testing_support::VirtualClock clock{QDateTime(QDate(2026, 12, 20), QTime(9, 5, 0))};
    QTemporaryDir dir;
    FareDisplayWindow panel;
    OptionsDialog options;
    ConsoleWindow console;
};
