#pragma once
// The options dialog as the settings tests drive it: its controls found by
// name, the console's side answered by a stand-in, the plug-in loads counted,
// the options chosen applied to the panel as the application applies them.
// Asking for a control builds the dialog's pages, as showing it would; what
// a test does before that runs on the dialog as start-up leaves it.

#include "display/DisplayController.h"
#include "panel/FareDisplayWindow.h"
#include "platform/ControlName.h"
#include "records/OptionNames.h"
#include "settings/OptionsDialog.h"
#include "support/Controls.h"
#include "support/Fakes.h"
#include "support/ScriptedDialogs.h"

#include <QComboBox>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <vector>

// Texts in failure messages as text.
inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace options_test {

// What the options tests need of the controller's services: nothing.
class QuietServices : public display::ControllerServices {
public:
    void play(const QString&, display::Channel, bool, std::function<void()> then) override {
        if (then)
            then();
    }
    bool loadTape(const QString&, const QString&, const QString&) override { return false; }
    void tapeForward(const settings::PreBroadcastSound&, std::function<void()> then) override {
        then();
    }
    void tapeBack(const settings::PreBroadcastSound&, std::function<void()> then) override {
        then();
    }
    bool tapeAsksForStep() const override { return false; }
    void showMessage(const QString&) override {}
    void after(int, std::function<void()> then) override { then(); }
    QDateTime now() const override { return {}; }
    void drawTicket(const std::optional<fare::TicketRequest>&) override {}
};

// What the dialog asks of the console, as the application passes it on; the
// backlight switch gives its state to the controller, where there is one, as
// the console's does.
class FakeConsole {
public:
    explicit FakeConsole(display::DisplayController* controller = nullptr)
        : m_controller(controller) {}
    int BacklightIndex() const { return backlight; }
    void onBacklightChosen(int index) {
        switches.push_back(index);
        if (m_controller)
            m_controller->setBacklight(settings::Backlight(index));
    }
    void SetPreviewSize(int width, int height) { previewSize = QSize(width, height); }
    void SetCompanies(const QStringList& names) { companies = names; }
    void listenTo(OptionsDialog& dialog) {
        QObject::connect(&dialog, &OptionsDialog::previewSizeChanged, &dialog,
                         [this](int w, int h) { SetPreviewSize(w, h); });
        QObject::connect(&dialog, &OptionsDialog::companiesChanged, &dialog,
                         [this](const QStringList& names) { SetCompanies(names); });
    }

    int backlight = 0;
    std::vector<int> switches;
    QSize previewSize;
    QStringList companies;

private:
    display::DisplayController* m_controller;
};

// The options in force applied as the application applies them: through
// the controller, then the backlight switched again.
inline void ApplyOptions(display::DisplayController& controller, FakeConsole& console,
                         const settings::Options& o) {
    controller.takeOptions(o);
    controller.applyOptions();
    console.onBacklightChosen(console.BacklightIndex());
}

class CountingOption : public OptionsDialog {
public:
    int32_t LoadPlugin(const QString& path) override {
        plugins.push_back(path);
        return OptionsDialog::LoadPlugin(path);
    }
    std::vector<QString> plugins;
};

class OptionFixture : public ::testing::Test {
protected:
    OptionFixture() {
        console.listenTo(dialog);
        // The options chosen go to the panel, as the application applies them.
        QObject::connect(&dialog, &QDialog::accepted, &dialog,
                         [this] { ApplyOptions(controller, console, dialog.value()); });
    }

    template <class T = QWidget> T* ctl(const QString& name) const {
        dialog.EnsureBuilt();
        return testing_support::Ctl<T>(dialog, name);
    }
    template <class T = QWidget> T* ctl(QLatin1StringView name, int index) const {
        return ctl<T>(platform::ControlName(name, index));
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2)); }
    settings::Options opt() const { return dialog.value(); }
    // The value as it stands, changed, given to the dialog with its plug-in,
    // as a load of the settings gives it.
    void load(const std::function<void(settings::Options&)>& change) {
        settings::Options o = dialog.value();
        change(o);
        dialog.setValue(o);
        dialog.LoadPlugin(o.TicketPluginPath);
    }

    testing_support::VirtualClock clock{QDateTime(QDate(2026, 12, 20), QTime(9, 5, 0))};
    testing_support::ScriptedDialogs dialogs;
    FareDisplayWindow panel;
    QuietServices services;
    display::DisplayController controller{panel.model(), services};
    FakeConsole console{&controller};
    // Finding a control may build the pages.
    mutable CountingOption dialog;
};

} // namespace options_test
