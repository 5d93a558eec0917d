#include "OptionTesting.h"
#include "records/DistinctSettings.h"
#include "settings/RefusedValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

using options_test::OptionFixture;

namespace {

Options Loaded() {
    return testing_support::DistinctSettings().options;
}

// Every control's value and state, to compare a dialog with itself.
QStringList Snapshot(const QWidget& dialog) {
    QStringList lines;
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        if (w->objectName().isEmpty())
            continue;
        QString value;
        if (const auto* e = qobject_cast<const QLineEdit*>(w))
            value = e->text();
        else if (const auto* c = qobject_cast<const ColorButton*>(w))
            value = QString::number(c->FaceColor(), 16);
        else if (const auto* b = qobject_cast<const QAbstractButton*>(w))
            value = b->isChecked() ? QStringLiteral("on") : QStringLiteral("off");
        else if (const auto* l = qobject_cast<const QComboBox*>(w))
            value = QString::number(l->currentIndex());
        else if (const auto* t = qobject_cast<const QLabel*>(w))
            value = t->text();
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(w->objectName(), value)
                     .arg(w->isEnabled())
                     .arg(w->isHidden());
    }
    return lines;
}

class OptionTransferTest : public OptionFixture {
protected:
    QString text(const QString& name) const {
        if (auto* e = qobject_cast<QLineEdit*>(ctl(name)))
            return e->text();
        return ctl<QLabel>(name)->text();
    }
    int index(const QString& name) const { return ctl<QComboBox>(name)->currentIndex(); }
    bool on(const QString& name) const { return ctl<QAbstractButton>(name)->isChecked(); }
    uint32_t face(const QString& name) const { return ctl<ColorButton>(name)->FaceColor(); }
};

} // namespace

TEST_F(OptionTransferTest, EveryFieldReachesItsOwnControlAndComesBack) {
    const Options loaded = Loaded();
    dialog.SetOptionInfo(loaded);

    const std::pair<const char*, QString> texts[] = {
        {"Text2(0)", loaded.FareDataFolder},
        {"Text2(1)", loaded.BroadcastDataFolder},
        {"txtSelectPanel(0)", loaded.PanelImage[BacklightOff].Path},
        {"txtSelectPanel(2)", loaded.PanelImage[BacklightOn2].Path},
        {"txtSelectSound(0)", loaded.RouteSetSound},
        {"txtSelectSound(1)", loaded.ResetSound},
        {"txtSelectSound(7)", loaded.StepSound.File},
        {"txtSelectSound(10)", loaded.StepSound.File3},
        {"txtSelectSound(3)", loaded.PreBroadcastSound.File},
        {"txtSelectSound(4)", loaded.PreBroadcastSound.File1},
        {"txtSeiriPlgDir", loaded.TicketPluginPath},
        {"Label10", loaded.TicketFixedDate},
    };
    for (const auto& [name, value] : texts)
        EXPECT_EQ(text(QLatin1String(name)), value) << name;
    const InfoDigitsSetting& info = loaded.InfoDigits;
    const StopNameStyleSetting& style = loaded.StopNameStyle;
    const std::pair<const char*, int> indexes[] = {
        {"Combo2", loaded.TicketNumberStyle},  {"Combo4(0)", info.StopOrderFrame},
        {"Combo4(1)", info.TicketNumberFrame}, {"Combo4(2)", info.RouteNumberFrame},
        {"Combo4(4)", info.DataColumn},        {"Combo4(3)", info.DataColumnFrame},
        {"Combo3", style.FontMode},            {"Combo6", style.PrefixMode},
        {"Combo5", style.PrefixFontMode},     {"Combo1", loaded.StepSound.Column},
    };
    for (const auto& [name, value] : indexes)
        EXPECT_EQ(index(QLatin1String(name)), value) << name;
    const std::pair<const char*, uint32_t> faces[] = {
        {"Command5(2)", loaded.TicketNumberColor[2]}, {"Command8(0)", loaded.DigitBackColor},
        {"Command8(2)", loaded.DigitForeColor},       {"Command9(1)", style.ForeColor},
        {"Command9(2)", style.PrefixColor},
    };
    for (const auto& [name, value] : faces)
        EXPECT_EQ(face(QLatin1String(name)), value) << name;
    for (const char* name : {"Check2", "Check3(2)", "Check3(4)", "Check4", "Check5",
                             "chkUseSeiriPrev", "Option3(1)", "Option3(7)", "Option3(2)",
                             "Option3(5)", "Option6(0)", "Option2(1)", "Option7(1)", "Option2(3)",
                             "Option4(2)"})
        EXPECT_TRUE(on(QLatin1String(name))) << name;
    for (const char* name : {"Check1", "Option3(0)", "Option3(6)", "Option3(3)", "Option6(1)",
                             "Option2(0)", "Option7(0)", "Option4(0)"})
        EXPECT_FALSE(on(QLatin1String(name))) << name;

    // The record followed the controls, and reading them keeps it.
    EXPECT_TRUE(opt() == loaded);
    dialog.GetOptionInfo();
    EXPECT_TRUE(opt() == loaded);
}

TEST_F(OptionTransferTest, GetThenSetLeavesEveryControlAsItWas) {
    dialog.SetOptionInfo(Loaded());
    dialog.EnsureBuilt();
    const QStringList before = Snapshot(dialog);
    console.switches.clear();
    dialog.plugins.clear();

    dialog.GetOptionInfo();
    dialog.SetOptionInfo(opt());
    EXPECT_EQ(Snapshot(dialog), before);
    EXPECT_EQ(console.switches.size(), 1u);
    EXPECT_EQ(dialog.plugins, std::vector<QString>{Loaded().TicketPluginPath});
}

TEST_F(OptionTransferTest, LoadedValuesRunTheEnablingRules) {
    // A list chosen by the operator loses its selection to a stored -1.
    ctl<QComboBox>(QStringLiteral("Combo3"))->setCurrentIndex(2);
    ctl<QComboBox>(QStringLiteral("Combo6"))->setCurrentIndex(1);
    load([](Options& o) {
        o.AutoTicketNumbers = 0;
        o.InfoDigits.ShowDataColumn = 1;
        o.PanelAssignAuto = NotChosen;
        o.PanelAssignIndividual = Chosen;
        o.UseTicketPreview = 1;
        o.StopNameStyle.FontMode = -1;
        o.StopNameStyle.PrefixMode = -1;
    });

    EXPECT_FALSE(ctl(QStringLiteral("Frame3"))->isEnabled());
    EXPECT_TRUE(ctl("Combo4", 3)->isEnabled());
    EXPECT_TRUE(ctl("Combo4", 4)->isEnabled());
    EXPECT_FALSE(ctl("Combo4", 0)->isEnabled());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(ctl("Frame6", i)->isHidden()) << i;
        EXPECT_TRUE(ctl("Frame6", i)->isEnabled()) << i;
    }
    EXPECT_FALSE(ctl(QStringLiteral("Frame10"))->isHidden());
    EXPECT_TRUE(ctl(QStringLiteral("Frame7"))->isEnabled());
    EXPECT_EQ(index(QStringLiteral("Combo3")), -1);
    EXPECT_EQ(index(QStringLiteral("Combo6")), -1);
    EXPECT_EQ(opt().StopNameStyle.FontMode, -1);

    // Loading the defaults back switches every rule back.
    dialog.SetOptionInfo(Options());
    EXPECT_TRUE(ctl(QStringLiteral("Frame3"))->isEnabled());
    EXPECT_FALSE(ctl("Combo4", 3)->isEnabled());
    EXPECT_TRUE(ctl("Frame6", 0)->isHidden());
    EXPECT_TRUE(ctl(QStringLiteral("Frame7"))->isHidden());
}

TEST_F(OptionTransferTest, BacklightAndPreviewFollowAtTheirPointsOfTheOrder) {
    struct Seen {
        QString on2Path;
        uint32_t digitBack;
        QString routeSound;
        uint32_t recordColor;
    };
    std::vector<Seen> seen;
    class Console : public options_test::FakeConsole {
    public:
        std::function<void()> onSwitch;
        void onBacklightChosen(int index) override {
            FakeConsole::onBacklightChosen(index);
            onSwitch();
        }
    } spy;
    spy.backlight = 2;
    spy.onSwitch = [&] {
        seen.push_back({text(QStringLiteral("txtSelectPanel(2)")),
                        face(QStringLiteral("Command8(0)")),
                        text(QStringLiteral("txtSelectSound(0)")), opt().TicketNumberColor[2]});
    };
    dialog.SetConsole(&spy);

    dialog.SetOptionInfo(Loaded());
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(spy.switches, std::vector<int>{2});
    // Right after the last panel picture: the panel settings are in, the
    // digit colours and the sounds not yet.
    const Options loaded = Loaded();
    EXPECT_EQ(seen[0].on2Path, loaded.PanelImage[BacklightOn2].Path);
    EXPECT_EQ(seen[0].digitBack, Options().DigitBackColor);
    EXPECT_EQ(seen[0].routeSound, QString());
    EXPECT_EQ(seen[0].recordColor, loaded.TicketNumberColor[2]);

    const auto* preview = ctl<DigitDisplay>(QStringLiteral("Q_Degit1"));
    EXPECT_EQ(preview->BackColor(), loaded.DigitBackColor);
    EXPECT_EQ(preview->BaseForeColor(), loaded.DigitBaseForeColor);
    EXPECT_EQ(preview->DigitForeColor(), loaded.DigitForeColor);
}

TEST_F(OptionTransferTest, ARefusedValueStopsTheTransferWhereItStands) {
    struct Case {
        const char* what;
        std::function<void(Options&)> spoil;
    };
    const Case cases[] = {
        {"style beyond the list", [](Options& o) { o.TicketNumberStyle = 12; }},
        {"index below -1", [](Options& o) { o.InfoDigits.DataColumn = -2; }},
        {"column beyond 150", [](Options& o) { o.StepSound.Column = 150; }},
        {"font beyond the list", [](Options& o) { o.StopNameStyle.PrefixFontMode = 4; }},
        {"check value 2", [](Options& o) { o.StopNameStyle.FontBold = 2; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        options_test::CountingOption fresh;
        fresh.SetConsole(&console);
        Options loaded = Loaded();
        c.spoil(loaded);
        bool refused = false;
        try {
            fresh.SetOptionInfo(loaded);
        } catch (const RefusedValue& e) {
            refused = true;
            EXPECT_EQ(e.Number, 380);
            EXPECT_FALSE(e.Description.isEmpty());
        }
        EXPECT_TRUE(refused);
        EXPECT_TRUE(fresh.plugins.empty());
        fresh.EnsureBuilt();
        // What came before the refused value is in, what follows it is not,
        // and the record holds what the controls hold.
        EXPECT_EQ(testing_support::Ctl<QLineEdit>(fresh, QStringLiteral("Text2(0)"))->text(),
                  loaded.FareDataFolder);
        EXPECT_EQ(testing_support::Ctl<QLabel>(fresh, QStringLiteral("Label10"))->text(),
                  QStringLiteral("2026/12/20"));
        const Options held = fresh.options();
        fresh.GetOptionInfo();
        EXPECT_TRUE(fresh.options() == held);
        EXPECT_EQ(held.FareDataFolder, loaded.FareDataFolder);
        EXPECT_EQ(held.TicketFixedDate, QStringLiteral("2026/12/20"));
    }
}

TEST_F(OptionTransferTest, AChoiceSetToNotChosenLeavesItsGroupAsItIs) {
    // Neither flag of a group chosen: neither choice is.
    load([](Options& o) {
        o.PanelAssignAuto = NotChosen;
        o.PanelAssignIndividual = NotChosen;
        // Both chosen: the later one wins and the record follows the controls.
        o.StepSound.Always = Chosen;
        o.StepSound.ByColumn = Chosen;
    });
    EXPECT_FALSE(on(QStringLiteral("Option3(0)")));
    EXPECT_FALSE(on(QStringLiteral("Option3(1)")));
    EXPECT_EQ(opt().PanelAssignAuto, NotChosen);
    EXPECT_FALSE(on(QStringLiteral("Option2(0)")));
    EXPECT_TRUE(on(QStringLiteral("Option2(1)")));
    EXPECT_EQ(opt().StepSound.Always, NotChosen);
    EXPECT_EQ(opt().StepSound.ByColumn, Chosen);
}

TEST_F(OptionTransferTest, OperatorEditsWriteTheRecordAtOnce) {
    QTest::keyClicks(ctl("Text2", 0), QStringLiteral("/fares"));
    EXPECT_EQ(opt().FareDataFolder, QStringLiteral("/fares"));
    ctl<QComboBox>(QStringLiteral("Combo5"))->setCurrentIndex(1);
    EXPECT_EQ(opt().StopNameStyle.PrefixFontMode, 1);
    click(ctl("Option1", 4));
    click(ctl("Option6", 0));
    EXPECT_EQ(opt().StepSound.Sync, Chosen);
    EXPECT_EQ(opt().StepSound.Async, NotChosen);
    // A choice outside the frame of play modes is a group of its own.
    click(ctl("Option2", 1));
    EXPECT_EQ(opt().StepSound.ByColumn, Chosen);
    EXPECT_EQ(opt().StepSound.Always, NotChosen);
    EXPECT_EQ(opt().StepSound.Sync, Chosen);
    click(ctl("Option5", 0));
    click(ctl("Option7", 1));
    EXPECT_EQ(opt().PreBroadcastSound.Async, Chosen);
    EXPECT_EQ(opt().PreBroadcastSound.Sync, NotChosen);
    click(ctl("Option1", 1));
    click(ctl(QStringLiteral("Check2")));
    EXPECT_EQ(opt().PadTicketNumbers, 1);
}

namespace {

// A console that keeps the record as it stood at each backlight switch.
class RecordingConsole : public options_test::FakeConsole {
public:
    const OptionsDialog* dialog = nullptr;
    std::vector<Options> seen;
    void onBacklightChosen(int index) override {
        FakeConsole::onBacklightChosen(index);
        seen.push_back(dialog->options());
    }
};

// What a dialog holds and shows after a series of loads.
struct Outcome {
    QStringList controls;
    Options record;
    std::vector<bool> refused;
    std::vector<int> switches;
    std::vector<Options> seenAtSwitches;
    std::vector<QString> plugins;
    QSize previewSize;
    QStringList companies;
    QStringList pluginLines;
    QString notes;
    std::array<uint32_t, 3> preview;
};

Outcome LoadInTurn(const std::vector<Options>& loads, bool buildFirst) {
    RecordingConsole console;
    options_test::CountingOption dialog;
    console.dialog = &dialog;
    dialog.SetConsole(&console);
    if (buildFirst)
        dialog.EnsureBuilt();
    Outcome out;
    for (const Options& stored : loads) {
        bool refused = false;
        try {
            dialog.SetOptionInfo(stored);
        } catch (const RefusedValue&) {
            refused = true;
        }
        out.refused.push_back(refused);
    }
    // Nothing but a request builds the pages.
    EXPECT_EQ(dialog.PagesBuilt(), buildFirst);
    dialog.EnsureBuilt();
    out.controls = Snapshot(dialog);
    out.record = dialog.options();
    out.switches = console.switches;
    out.seenAtSwitches = console.seen;
    out.plugins = dialog.plugins;
    out.previewSize = console.previewSize;
    out.companies = console.companies;
    const auto* list = testing_support::Ctl<QListWidget>(dialog, QStringLiteral("List1"));
    for (int i = 0; i < list->count(); ++i)
        out.pluginLines << list->item(i)->text();
    out.notes = testing_support::Ctl<QPlainTextEdit>(dialog, QStringLiteral("txtPlginComment"))
                    ->toPlainText();
    const auto* digit = testing_support::Ctl<DigitDisplay>(dialog, QStringLiteral("Q_Degit1"));
    out.preview = {digit->BackColor(), digit->BaseForeColor(), digit->DigitForeColor()};
    return out;
}

Options WithSamplePlugin() {
    Options o = Loaded();
    o.TicketPluginPath = QStringLiteral(KOBRELA_SOURCE_DIR "/samples/plugins/barcode.4SP");
    return o;
}

} // namespace

TEST_F(OptionTransferTest, PagesBuiltLaterShowWhatPagesBuiltFirstShow) {
    Options refusedLate;
    refusedLate.StopNameStyle.PrefixFontMode = 4;
    Options refusedEarly = Loaded();
    refusedEarly.AutoTicketNumbers = 2;
    // Values only a control's own limits shape: a folder longer than a line
    // edit holds, with a line break in it; a flag that is neither 0 nor -1;
    // a group with no choice chosen and one with both.
    Options odd = Loaded();
    odd.FareDataFolder = QString(40000, QLatin1Char('a')) + QStringLiteral("\n/運賃");
    odd.PanelImage[BacklightOn1] = {5, NotChosen, QString()};
    odd.PanelAssignAuto = NotChosen;
    odd.PanelAssignIndividual = NotChosen;
    odd.TicketDateModeFlags = {Chosen, Chosen, Chosen};

    struct Case {
        const char* what;
        std::vector<Options> loads;
    };
    const Case cases[] = {
        {"one load with a plug-in", {WithSamplePlugin()}},
        {"a load refused late after one that took", {WithSamplePlugin(), refusedLate}},
        {"a load refused early", {refusedEarly}},
        {"odd values", {odd}},
        {"defaults back over a load", {Loaded(), Options()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome first = LoadInTurn(c.loads, true);
        const Outcome later = LoadInTurn(c.loads, false);
        EXPECT_EQ(later.controls, first.controls);
        EXPECT_TRUE(later.record == first.record);
        EXPECT_EQ(later.refused, first.refused);
        EXPECT_EQ(later.switches, first.switches);
        EXPECT_TRUE(later.seenAtSwitches == first.seenAtSwitches);
        EXPECT_EQ(later.plugins, first.plugins);
        EXPECT_EQ(later.previewSize, first.previewSize);
        EXPECT_EQ(later.companies, first.companies);
        EXPECT_EQ(later.pluginLines, first.pluginLines);
        EXPECT_EQ(later.notes, first.notes);
        EXPECT_EQ(later.preview, first.preview);
    }
}
