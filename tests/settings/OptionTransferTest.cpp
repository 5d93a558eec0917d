#include "OptionTesting.h"
#include "records/DistinctSettings.h"
#include "records/RefusedValue.h"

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
        {"folderEdit(0)", loaded.FareDataFolder},
        {"folderEdit(1)", loaded.BroadcastDataFolder},
        {"pictureEdit(0)", loaded.PanelImage[BacklightOff].Path},
        {"pictureEdit(2)", loaded.PanelImage[BacklightOn2].Path},
        {"soundEdit(0)", loaded.RouteSetSound},
        {"soundEdit(1)", loaded.ResetSound},
        {"soundEdit(7)", loaded.StepSound.File},
        {"soundEdit(10)", loaded.StepSound.File3},
        {"soundEdit(3)", loaded.PreBroadcastSound.File},
        {"soundEdit(4)", loaded.PreBroadcastSound.File1},
        {"pluginEdit", loaded.TicketPluginPath},
        {"fixedDateLabel", loaded.TicketFixedDate},
    };
    for (const auto& [name, value] : texts)
        EXPECT_EQ(text(QLatin1String(name)), value) << name;
    const InfoDigitsSetting& info = loaded.InfoDigits;
    const StopNameStyleSetting& style = loaded.StopNameStyle;
    const std::pair<const char*, int> indexes[] = {
        {"ticketStyleList", loaded.TicketNumberStyle},  {"infoDigitList(0)", info.StopOrderFrame},
        {"infoDigitList(1)", info.TicketNumberFrame}, {"infoDigitList(2)", info.RouteNumberFrame},
        {"infoDigitList(4)", info.DataColumn},        {"infoDigitList(3)", info.DataColumnFrame},
        {"nameFontList", style.FontMode},            {"prefixModeList", style.PrefixMode},
        {"prefixFontList", style.PrefixFontMode},     {"fareColumnList", loaded.StepSound.Column},
    };
    for (const auto& [name, value] : indexes)
        EXPECT_EQ(index(QLatin1String(name)), value) << name;
    const std::pair<const char*, uint32_t> faces[] = {
        {"ticketColorButton(2)", loaded.TicketNumberColor[2]}, {"digitColorButton(0)", loaded.DigitBackColor},
        {"digitColorButton(2)", loaded.DigitForeColor},       {"stripColorButton(1)", style.ForeColor},
        {"stripColorButton(2)", style.PrefixColor},
    };
    for (const auto& [name, value] : faces)
        EXPECT_EQ(face(QLatin1String(name)), value) << name;
    for (const char* name : {"ticketZeroCheck", "infoDigitCheck(2)", "infoDigitCheck(4)", "nameBoldCheck", "prefixBoldCheck",
                             "ticketPreviewCheck", "panelPictureChoice(1)", "panelPictureChoice(7)", "panelPictureChoice(2)",
                             "panelPictureChoice(5)", "stepPlayChoice(0)", "soundSourceChoice(1)", "announcePlayChoice(1)", "soundSourceChoice(3)",
                             "dateChoice(2)"})
        EXPECT_TRUE(on(QLatin1String(name))) << name;
    for (const char* name : {"ticketNumbersCheck", "panelPictureChoice(0)", "panelPictureChoice(6)", "panelPictureChoice(3)", "stepPlayChoice(1)",
                             "soundSourceChoice(0)", "announcePlayChoice(0)", "dateChoice(0)"})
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
    ctl<QComboBox>(QStringLiteral("nameFontList"))->setCurrentIndex(2);
    ctl<QComboBox>(QStringLiteral("prefixModeList"))->setCurrentIndex(1);
    load([](Options& o) {
        o.AutoTicketNumbers = 0;
        o.InfoDigits.ShowDataColumn = 1;
        o.PanelAssignAuto = NotChosen;
        o.PanelAssignIndividual = Chosen;
        o.UseTicketPreview = 1;
        o.StopNameStyle.FontMode = -1;
        o.StopNameStyle.PrefixMode = -1;
    });

    EXPECT_FALSE(ctl(QStringLiteral("ticketNumberFrame"))->isEnabled());
    EXPECT_TRUE(ctl("infoDigitList", 3)->isEnabled());
    EXPECT_TRUE(ctl("infoDigitList", 4)->isEnabled());
    EXPECT_FALSE(ctl("infoDigitList", 0)->isEnabled());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(ctl("pictureFrame", i)->isHidden()) << i;
        EXPECT_TRUE(ctl("pictureFrame", i)->isEnabled()) << i;
    }
    EXPECT_FALSE(ctl(QStringLiteral("pluginFrame"))->isHidden());
    EXPECT_TRUE(ctl(QStringLiteral("dateFrame"))->isEnabled());
    EXPECT_EQ(index(QStringLiteral("nameFontList")), -1);
    EXPECT_EQ(index(QStringLiteral("prefixModeList")), -1);
    EXPECT_EQ(opt().StopNameStyle.FontMode, -1);

    // Loading the defaults back switches every rule back.
    dialog.SetOptionInfo(Options());
    EXPECT_TRUE(ctl(QStringLiteral("ticketNumberFrame"))->isEnabled());
    EXPECT_FALSE(ctl("infoDigitList", 3)->isEnabled());
    EXPECT_TRUE(ctl("pictureFrame", 0)->isHidden());
    EXPECT_TRUE(ctl(QStringLiteral("dateFrame"))->isHidden());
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
        seen.push_back({text(QStringLiteral("pictureEdit(2)")),
                        face(QStringLiteral("digitColorButton(0)")),
                        text(QStringLiteral("soundEdit(0)")), opt().TicketNumberColor[2]});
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

    const auto* preview = ctl<DigitDisplay>(QStringLiteral("digitPreview"));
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
        EXPECT_EQ(testing_support::Ctl<QLineEdit>(fresh, QStringLiteral("folderEdit(0)"))->text(),
                  loaded.FareDataFolder);
        EXPECT_EQ(testing_support::Ctl<QLabel>(fresh, QStringLiteral("fixedDateLabel"))->text(),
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
    EXPECT_FALSE(on(QStringLiteral("panelPictureChoice(0)")));
    EXPECT_FALSE(on(QStringLiteral("panelPictureChoice(1)")));
    EXPECT_EQ(opt().PanelAssignAuto, NotChosen);
    EXPECT_FALSE(on(QStringLiteral("soundSourceChoice(0)")));
    EXPECT_TRUE(on(QStringLiteral("soundSourceChoice(1)")));
    EXPECT_EQ(opt().StepSound.Always, NotChosen);
    EXPECT_EQ(opt().StepSound.ByColumn, Chosen);
}

TEST_F(OptionTransferTest, OperatorEditsWriteTheRecordAtOnce) {
    QTest::keyClicks(ctl("folderEdit", 0), QStringLiteral("/fares"));
    EXPECT_EQ(opt().FareDataFolder, QStringLiteral("/fares"));
    ctl<QComboBox>(QStringLiteral("prefixFontList"))->setCurrentIndex(1);
    EXPECT_EQ(opt().StopNameStyle.PrefixFontMode, 1);
    click(ctl("pageButton", 4));
    click(ctl("stepPlayChoice", 0));
    EXPECT_EQ(opt().StepSound.Sync, Chosen);
    EXPECT_EQ(opt().StepSound.Async, NotChosen);
    // A choice outside the frame of play modes is a group of its own.
    click(ctl("soundSourceChoice", 1));
    EXPECT_EQ(opt().StepSound.ByColumn, Chosen);
    EXPECT_EQ(opt().StepSound.Always, NotChosen);
    EXPECT_EQ(opt().StepSound.Sync, Chosen);
    click(ctl("soundPageButton", 0));
    click(ctl("announcePlayChoice", 1));
    EXPECT_EQ(opt().PreBroadcastSound.Async, Chosen);
    EXPECT_EQ(opt().PreBroadcastSound.Sync, NotChosen);
    click(ctl("pageButton", 1));
    click(ctl(QStringLiteral("ticketZeroCheck")));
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
    const auto* list = testing_support::Ctl<QListWidget>(dialog, QStringLiteral("pluginPropertyList"));
    for (int i = 0; i < list->count(); ++i)
        out.pluginLines << list->item(i)->text();
    out.notes = testing_support::Ctl<QPlainTextEdit>(dialog, QStringLiteral("pluginNotes"))
                    ->toPlainText();
    const auto* digit = testing_support::Ctl<DigitDisplay>(dialog, QStringLiteral("digitPreview"));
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
