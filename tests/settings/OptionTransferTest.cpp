#include "OptionTesting.h"
#include "records/DistinctSettings.h"
#include "records/SettingsValue.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

using options_test::OptionFixture;

namespace {

settings::Options Loaded() {
    return settings_file::TypedOptions(testing_support::DistinctSettings().options);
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
    const settings::Options loaded = Loaded();
    dialog.setValue(loaded);

    const std::pair<const char*, QString> texts[] = {
        {"folderEdit(0)", loaded.FareDataFolder},
        {"folderEdit(1)", loaded.BroadcastDataFolder},
        {"pictureEdit(0)", loaded.Panel[0].Path},
        {"pictureEdit(2)", loaded.Panel[2].Path},
        {"soundEdit(0)", loaded.RouteSetSound},
        {"soundEdit(1)", loaded.ResetSound},
        {"soundEdit(7)", loaded.Step.File},
        {"soundEdit(10)", loaded.Step.File3},
        {"soundEdit(3)", loaded.PreBroadcast.File},
        {"soundEdit(4)", loaded.PreBroadcast.File1},
        {"pluginEdit", loaded.TicketPluginPath},
        {"fixedDateLabel", loaded.TicketFixedDate},
    };
    for (const auto& [name, value] : texts)
        EXPECT_EQ(text(QLatin1String(name)), value) << name;
    const settings::InfoDigits& info = loaded.Info;
    const settings::StopNameStyle& style = loaded.StopName;
    const std::pair<const char*, int> indexes[] = {
        {"ticketStyleList", loaded.TicketNumberStyle},  {"infoDigitList(0)", info.StopOrderFrame},
        {"infoDigitList(1)", info.TicketNumberFrame}, {"infoDigitList(2)", info.RouteNumberFrame},
        {"infoDigitList(4)", info.DataColumn},        {"infoDigitList(3)", info.DataColumnFrame},
        {"nameFontList", style.FontMode},            {"prefixModeList", style.PrefixMode},
        {"prefixFontList", style.PrefixFontMode},     {"fareColumnList", loaded.Step.Column},
    };
    for (const auto& [name, value] : indexes)
        EXPECT_EQ(index(QLatin1String(name)), value) << name;
    const std::pair<const char*, uint32_t> faces[] = {
        {"ticketColorButton(2)", loaded.TicketNumberColor[2].bgr()},
        {"digitColorButton(0)", loaded.DigitBackColor.bgr()},
        {"digitColorButton(2)", loaded.DigitForeColor.bgr()},
        {"stripColorButton(1)", style.ForeColor.bgr()},
        {"stripColorButton(2)", style.PrefixColor.bgr()},
    };
    for (const auto& [name, value] : faces)
        EXPECT_EQ(face(QLatin1String(name)), value) << name;
    for (const char* name :
         {"ticketZeroCheck", "infoDigitCheck(2)", "infoDigitCheck(4)", "nameBoldCheck",
          "prefixBoldCheck", "ticketPreviewCheck", "panelPictureChoice(1)", "panelPictureChoice(7)",
          "panelPictureChoice(2)", "panelPictureChoice(5)", "stepPlayChoice(0)",
          "soundSourceChoice(1)", "preBroadcastPlayChoice(1)", "soundSourceChoice(3)",
          "dateChoice(2)"})
        EXPECT_TRUE(on(QLatin1String(name))) << name;
    for (const char* name : {"ticketNumbersCheck", "panelPictureChoice(0)", "panelPictureChoice(6)",
                             "panelPictureChoice(3)", "stepPlayChoice(1)", "soundSourceChoice(0)",
                             "preBroadcastPlayChoice(0)", "dateChoice(0)"})
        EXPECT_FALSE(on(QLatin1String(name))) << name;

    // The controls give back the value they were given.
    EXPECT_TRUE(opt() == loaded);
}

TEST_F(OptionTransferTest, GetThenSetLeavesEveryControlAsItWas) {
    dialog.setValue(Loaded());
    dialog.EnsureBuilt();
    const QStringList before = Snapshot(dialog);
    dialog.setValue(dialog.value());
    EXPECT_EQ(Snapshot(dialog), before);
}

TEST_F(OptionTransferTest, GivenValuesRunTheEnablingRules) {
    // A list chosen by the operator loses its selection to a value of -1.
    ctl<QComboBox>(QStringLiteral("nameFontList"))->setCurrentIndex(2);
    ctl<QComboBox>(QStringLiteral("prefixModeList"))->setCurrentIndex(1);
    load([](settings::Options& o) {
        o.AutoTicketNumbers = false;
        o.Info.ShowDataColumn = true;
        o.PanelAssign = settings::PanelAssignment::Individual;
        o.UseTicketPreview = true;
        o.StopName.FontMode = -1;
        o.StopName.PrefixMode = -1;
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
    EXPECT_EQ(opt().StopName.FontMode, -1);

    // The defaults back switch every rule back.
    dialog.setValue(settings::Options());
    EXPECT_TRUE(ctl(QStringLiteral("ticketNumberFrame"))->isEnabled());
    EXPECT_FALSE(ctl("infoDigitList", 3)->isEnabled());
    EXPECT_TRUE(ctl("pictureFrame", 0)->isHidden());
    EXPECT_TRUE(ctl(QStringLiteral("dateFrame"))->isHidden());
}

TEST_F(OptionTransferTest, ThePreviewDigitTakesTheDigitColoursGiven) {
    const settings::Options loaded = Loaded();
    dialog.setValue(loaded);
    const auto* preview = ctl<DigitDisplay>(QStringLiteral("digitPreview"));
    EXPECT_EQ(preview->BackColor(), loaded.DigitBackColor.bgr());
    EXPECT_EQ(preview->BaseForeColor(), loaded.DigitBaseForeColor.bgr());
    EXPECT_EQ(preview->DigitForeColor(), loaded.DigitForeColor.bgr());
}

TEST_F(OptionTransferTest, AGroupWithNoneChosenShowsNoChoice) {
    load([](settings::Options& o) {
        o.PanelAssign = settings::PanelAssignment::None;
        o.Step.Choice = settings::StepChimeChoice::ByColumn;
    });
    EXPECT_FALSE(on(QStringLiteral("panelPictureChoice(0)")));
    EXPECT_FALSE(on(QStringLiteral("panelPictureChoice(1)")));
    EXPECT_EQ(opt().PanelAssign, settings::PanelAssignment::None);
    EXPECT_FALSE(on(QStringLiteral("soundSourceChoice(0)")));
    EXPECT_TRUE(on(QStringLiteral("soundSourceChoice(1)")));
    EXPECT_EQ(opt().Step.Choice, settings::StepChimeChoice::ByColumn);
}

TEST_F(OptionTransferTest, OperatorEditsShowInTheValue) {
    QTest::keyClicks(ctl("folderEdit", 0), QStringLiteral("/fares"));
    EXPECT_EQ(opt().FareDataFolder, QStringLiteral("/fares"));
    ctl<QComboBox>(QStringLiteral("prefixFontList"))->setCurrentIndex(1);
    EXPECT_EQ(opt().StopName.PrefixFontMode, 1);
    click(ctl("pageButton", 4));
    click(ctl("stepPlayChoice", 0));
    EXPECT_EQ(opt().Step.Play, settings::Playing::Sync);
    // A choice outside the frame of play modes is a group of its own.
    click(ctl("soundSourceChoice", 1));
    EXPECT_EQ(opt().Step.Choice, settings::StepChimeChoice::ByColumn);
    EXPECT_EQ(opt().Step.Play, settings::Playing::Sync);
    click(ctl("soundPageButton", 0));
    click(ctl("preBroadcastPlayChoice", 1));
    EXPECT_EQ(opt().PreBroadcast.Play, settings::Playing::Async);
    click(ctl("pageButton", 1));
    click(ctl(QStringLiteral("ticketZeroCheck")));
    EXPECT_TRUE(opt().PadTicketNumbers);
}

namespace {

// What a dialog holds and shows after a series of values given with their
// plug-ins, as loads give them.
struct Outcome {
    QStringList controls;
    settings::Options value;
    std::vector<QString> plugins;
    QSize previewSize;
    QStringList companies;
    QStringList pluginLines;
    QString notes;
    std::array<uint32_t, 3> preview;
};

Outcome LoadInTurn(const std::vector<settings::Options>& loads, bool buildFirst) {
    options_test::FakeConsole console;
    options_test::CountingOption dialog;
    console.listenTo(dialog);
    if (buildFirst)
        dialog.EnsureBuilt();
    Outcome out;
    for (const settings::Options& stored : loads) {
        dialog.setValue(stored);
        dialog.LoadPlugin(stored.TicketPluginPath);
    }
    // Nothing but a request builds the pages.
    EXPECT_EQ(dialog.PagesBuilt(), buildFirst);
    dialog.EnsureBuilt();
    out.controls = Snapshot(dialog);
    out.value = dialog.value();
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

settings::Options WithSamplePlugin() {
    settings::Options o = Loaded();
    o.TicketPluginPath = QStringLiteral(KOBRELA_SOURCE_DIR "/samples/plugins/barcode.4SP");
    return o;
}

} // namespace

TEST_F(OptionTransferTest, PagesBuiltLaterShowWhatPagesBuiltFirstShow) {
    // Values only a control's own limits shape: a folder longer than a line
    // edit holds, with a line break in it; groups with no choice chosen.
    settings::Options odd = Loaded();
    odd.FareDataFolder = QString(40000, QLatin1Char('a')) + QStringLiteral("\n/運賃");
    odd.Panel[1].Source = settings::PictureSource::None;
    odd.PanelAssign = settings::PanelAssignment::None;
    odd.DateMode = settings::TicketDate::None;

    struct Case {
        const char* what;
        std::vector<settings::Options> loads;
    };
    const Case cases[] = {
        {"one load with a plug-in", {WithSamplePlugin()}},
        {"odd values", {odd}},
        {"defaults back over a load", {Loaded(), settings::Options()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Outcome first = LoadInTurn(c.loads, true);
        const Outcome later = LoadInTurn(c.loads, false);
        EXPECT_EQ(later.controls, first.controls);
        EXPECT_EQ(later.plugins, first.plugins);
        EXPECT_EQ(later.previewSize, first.previewSize);
        EXPECT_EQ(later.companies, first.companies);
        EXPECT_EQ(later.pluginLines, first.pluginLines);
        EXPECT_EQ(later.notes, first.notes);
        EXPECT_EQ(later.preview, first.preview);
    }
}
