#pragma once
// The options dialog as the settings tests drive it: its controls found by
// name, the console's side answered by a stand-in, the plug-in loads counted.
// Asking for a control builds the dialog's pages, as showing it would; what
// a test does before that runs on the dialog as start-up leaves it.

#include "panel/FareDisplayWindow.h"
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

class FakeConsole : public OptionConsole {
public:
    int BacklightIndex() const override { return backlight; }
    void onBacklightChosen(int index) override { switches.push_back(index); }
    void SetPreviewSize(int width, int height) override { previewSize = QSize(width, height); }
    void SetCompanies(const QStringList& names) override { companies = names; }

    int backlight = 0;
    std::vector<int> switches;
    QSize previewSize;
    QStringList companies;
};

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
        dialog.SetPanel(&panel);
        dialog.SetConsole(&console);
    }

    template <class T = QWidget> T* ctl(const QString& name) const {
        dialog.EnsureBuilt();
        return testing_support::Ctl<T>(dialog, name);
    }
    template <class T = QWidget> T* ctl(const char* name, int index) const {
        return ctl<T>(QStringLiteral("%1(%2)").arg(QLatin1String(name)).arg(index));
    }
    void click(QWidget* w) { QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(4, w->height() / 2)); }
    const Options& opt() const { return dialog.options(); }
    // The record as it stands, changed, loaded into the dialog.
    void load(const std::function<void(Options&)>& change) {
        Options o = dialog.options();
        change(o);
        dialog.SetOptionInfo(o);
    }

    testing_support::FixedClock clock{QDateTime(QDate(2026, 12, 20), QTime(9, 5, 0))};
    testing_support::ScriptedDialogs dialogs;
    FareDisplayWindow panel;
    FakeConsole console;
    // Finding a control may build the pages.
    mutable CountingOption dialog;
};

} // namespace options_test
