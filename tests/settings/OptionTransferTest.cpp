/*
 * Checks that an options record passes through the dialog unharmed: setValue() spreads it over the
 * controls, and opt() reads it back. Early tests compare single controls with the record's fields,
 * then check the enabling rules and operator edits. The last test runs the same loads on two new
 * dialogs, one with its pages built beforehand and one built afterwards, and expects both to show
 * the same. Whether pages exist yet matters throughout: ctl() and EnsureBuilt() build them, while
 * setValue() and LoadPlugin() must not.
 */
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
using platform::ControlName;

namespace {

// Each call makes a new record from the same stored settings, so a caller may change its own copy,
// as the tests further down do.
settings::Options Loaded() {
    return settings_file::TypedOptions(testing_support::DistinctSettings().options);
}

// Every control's value and state, to compare a dialog with itself.
QStringList Snapshot(const QWidget& dialog) {
    // Lines follow the order of the widget tree, so two snapshots match only if the same controls
    // stand in the same order.
    QStringList lines;
    for (const QWidget* w : dialog.findChildren<QWidget*>()) {
        // Widgets without a name are left out, as a line for one could not be traced back to a
        // control.
        if (w->objectName().isEmpty())
            continue;
        QString value;
        // The first matching type decides, so a colour button is recorded by its colour in hex
        // before the general button case is tried. A widget of none of these types gets an empty
        // value but still has its enabled and hidden states recorded.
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
        // The two states are written as 1 or 0, so a list at index 3 that is enabled and not
        // hidden ends in "3 1 0".
        lines << QStringLiteral("%1 %2 %3 %4")
                     .arg(w->objectName(), value)
                     .arg(w->isEnabled())
                     .arg(w->isHidden());
    }
    return lines;
}

class OptionTransferTest : public OptionFixture {
protected:
    // Takes a line edit or a label, so that one table can hold both; the fixed date is shown in a
    // label.
    QString text(const QString& name) const {
        if (auto* e = qobject_cast<QLineEdit*>(ctl(name)))
            return e->text();
        return ctl<QLabel>(name)->text();
    }
    int index(const QString& name) const { return ctl<QComboBox>(name)->currentIndex(); }
    // Check boxes and radio buttons share this base class, so one helper reads both.
    bool on(const QString& name) const { return ctl<QAbstractButton>(name)->isChecked(); }
    uint32_t face(const QString& name) const { return ctl<ColorButton>(name)->FaceColor(); }
};

} // namespace

TEST_F(OptionTransferTest, EveryFieldReachesItsOwnControlAndComesBack) {
    const settings::Options loaded = Loaded();
    // The record is given before any control is looked up. The first text() call below builds the
    // pages, so this also tests that controls made later pick up a value set earlier.
    dialog.setValue(loaded);

    // The sound edits are numbered through the groups: 0 and 1 are single sounds, 3 starts the
    // pre-broadcast files and 7 the step files.
    const std::pair<QString, QString> texts[] = {
        {ControlName(option_names::folderEdit, 0), loaded.FareDataFolder},
        {ControlName(option_names::folderEdit, 1), loaded.BroadcastDataFolder},
        {ControlName(option_names::pictureEdit, 0), loaded.Panel[0].Path},
        {ControlName(option_names::pictureEdit, 2), loaded.Panel[2].Path},
        {ControlName(option_names::soundEdit, 0), loaded.RouteSetSound},
        {ControlName(option_names::soundEdit, 1), loaded.ResetSound},
        {ControlName(option_names::soundEdit, 7), loaded.Step.File},
        {ControlName(option_names::soundEdit, 10), loaded.Step.File3},
        {ControlName(option_names::soundEdit, 3), loaded.PreBroadcast.File},
        {ControlName(option_names::soundEdit, 4), loaded.PreBroadcast.File1},
        {option_names::pluginEdit, loaded.TicketPluginPath},
        {option_names::fixedDateLabel, loaded.TicketFixedDate},
    };
    for (const auto& [name, value] : texts)
        EXPECT_EQ(text(name), value) << name.toStdString();
    const settings::InfoDigits& info = loaded.Info;
    const settings::StopNameStyle& style = loaded.StopName;
    // The last two info lists are easy to swap: list 3 holds DataColumnFrame and list 4 holds
    // DataColumn. List 4 is the one with 150 entries.
    const std::pair<QString, int> indexes[] = {
        {option_names::ticketStyleList, loaded.TicketNumberStyle},
        {ControlName(option_names::infoDigitList, 0), info.StopOrderFrame},
        {ControlName(option_names::infoDigitList, 1), info.TicketNumberFrame},
        {ControlName(option_names::infoDigitList, 2), info.RouteNumberFrame},
        {ControlName(option_names::infoDigitList, 4), info.DataColumn},
        {ControlName(option_names::infoDigitList, 3), info.DataColumnFrame},
        {option_names::nameFontList, style.FontMode},
        {option_names::prefixModeList, style.PrefixMode},
        {option_names::prefixFontList, style.PrefixFontMode},
        {option_names::fareColumnList, loaded.Step.Column},
    };
    for (const auto& [name, value] : indexes)
        EXPECT_EQ(index(name), value) << name.toStdString();
    // The record's colours are compared through bgr(), the byte order that FaceColor() also uses.
    const std::pair<QString, uint32_t> faces[] = {
        {ControlName(option_names::ticketColorButton, 2), loaded.TicketNumberColor[2].bgr()},
        {ControlName(option_names::digitColorButton, 0), loaded.DigitBackColor.bgr()},
        {ControlName(option_names::digitColorButton, 2), loaded.DigitForeColor.bgr()},
        {ControlName(option_names::stripColorButton, 1), style.ForeColor.bgr()},
        {ControlName(option_names::stripColorButton, 2), style.PrefixColor.bgr()},
    };
    for (const auto& [name, value] : faces)
        EXPECT_EQ(face(name), value) << name.toStdString();
    for (const QString& name :
         QStringList{option_names::ticketZeroCheck, ControlName(option_names::infoDigitCheck, 2),
                     ControlName(option_names::infoDigitCheck, 4), option_names::nameBoldCheck,
                     option_names::prefixBoldCheck, option_names::ticketPreviewCheck,
                     ControlName(option_names::panelPictureChoice, 1),
                     ControlName(option_names::panelPictureChoice, 7),
                     ControlName(option_names::panelPictureChoice, 2),
                     ControlName(option_names::panelPictureChoice, 5),
                     ControlName(option_names::stepPlayChoice, 0),
                     ControlName(option_names::soundSourceChoice, 1),
                     ControlName(option_names::preBroadcastPlayChoice, 1),
                     ControlName(option_names::soundSourceChoice, 3),
                     ControlName(option_names::dateChoice, 2)})
        EXPECT_TRUE(on(name)) << name.toStdString();
    // These must be off, and most are the counterparts of choices checked above, such as picture
    // choice 0 against 1. Without them, a button that was on whatever the record said would pass.
    for (const QString& name : QStringList{option_names::ticketNumbersCheck,
                                           ControlName(option_names::panelPictureChoice, 0),
                                           ControlName(option_names::panelPictureChoice, 6),
                                           ControlName(option_names::panelPictureChoice, 3),
                                           ControlName(option_names::stepPlayChoice, 1),
                                           ControlName(option_names::soundSourceChoice, 0),
                                           ControlName(option_names::preBroadcastPlayChoice, 0),
                                           ControlName(option_names::dateChoice, 0)})
        EXPECT_FALSE(on(name)) << name.toStdString();

    // The controls give back the value they were given.
    EXPECT_TRUE(opt() == loaded);
}

TEST_F(OptionTransferTest, GetThenSetLeavesEveryControlAsItWas) {
    dialog.setValue(Loaded());
    // The pages must exist before the first snapshot. This test never calls ctl(), so without this
    // line both snapshots would lack the page controls and match without proving anything.
    dialog.EnsureBuilt();
    const QStringList before = Snapshot(dialog);
    // The dialog is given its own value again, which must change nothing; any difference means a
    // setter has a side effect or a getter loses something.
    dialog.setValue(dialog.value());
    EXPECT_EQ(Snapshot(dialog), before);
}

TEST_F(OptionTransferTest, GivenValuesRunTheEnablingRules) {
    // A list chosen by the operator loses its selection to a value of -1.
    ctl<QComboBox>(option_names::nameFontList)->setCurrentIndex(2);
    // These lookups build the pages, so the load below changes controls that already exist and
    // have a selection.
    ctl<QComboBox>(option_names::prefixModeList)->setCurrentIndex(1);
    // load() starts from the dialog's present value, so fields not named here keep their state. It
    // also passes the plug-in path on, as a real load of the settings does.
    load([](settings::Options& o) {
        o.AutoTicketNumbers = false;
        o.Info.ShowDataColumn = true;
        o.PanelAssign = settings::PanelAssignment::Individual;
        o.UseTicketPreview = true;
        o.StopName.FontMode = -1;
        o.StopName.PrefixMode = -1;
    });

    EXPECT_FALSE(ctl(option_names::ticketNumberFrame)->isEnabled());
    EXPECT_TRUE(ctl(option_names::infoDigitList, 3)->isEnabled());
    EXPECT_TRUE(ctl(option_names::infoDigitList, 4)->isEnabled());
    // List 0 depends on a different check box, which the load left off, so it must stay disabled
    // while lists 3 and 4 are enabled.
    EXPECT_FALSE(ctl(option_names::infoDigitList, 0)->isEnabled());
    for (int i = 0; i < 3; ++i) {
        EXPECT_FALSE(ctl(option_names::pictureFrame, i)->isHidden()) << i;
        EXPECT_TRUE(ctl(option_names::pictureFrame, i)->isEnabled()) << i;
    }
    EXPECT_FALSE(ctl(option_names::pluginFrame)->isHidden());
    EXPECT_TRUE(ctl(option_names::dateFrame)->isEnabled());
    EXPECT_EQ(index(option_names::nameFontList), -1);
    EXPECT_EQ(index(option_names::prefixModeList), -1);
    // The missing selection comes back as -1 and is not turned into the first entry, 0.
    EXPECT_EQ(opt().StopName.FontMode, -1);

    // The defaults back switch every rule back.
    dialog.setValue(settings::Options());
    // Going back to the defaults must run each rule in the other direction too: ticket numbers are
    // enabled again, and the frames opened by the load are hidden.
    EXPECT_TRUE(ctl(option_names::ticketNumberFrame)->isEnabled());
    EXPECT_FALSE(ctl(option_names::infoDigitList, 3)->isEnabled());
    EXPECT_TRUE(ctl(option_names::pictureFrame, 0)->isHidden());
    EXPECT_TRUE(ctl(option_names::dateFrame)->isHidden());
}

TEST_F(OptionTransferTest, ThePreviewDigitTakesTheDigitColoursGiven) {
    const settings::Options loaded = Loaded();
    // Nothing is clicked here, so the preview must take its colours from the record itself and not
    // only from a colour button.
    dialog.setValue(loaded);
    const auto* preview = ctl<DigitDisplay>(option_names::digitPreview);
    EXPECT_EQ(preview->BackColor(), loaded.DigitBackColor.bgr());
    EXPECT_EQ(preview->BaseForeColor(), loaded.DigitBaseForeColor.bgr());
    EXPECT_EQ(preview->DigitForeColor(), loaded.DigitForeColor.bgr());
}

TEST_F(OptionTransferTest, AGroupWithNoneChosenShowsNoChoice) {
    // A record can hold None for a group of radio buttons. Both buttons must then be off, and
    // reading the value must give None back instead of the nearest choice.
    load([](settings::Options& o) {
        o.PanelAssign = settings::PanelAssignment::None;
        o.Step.Choice = settings::StepChimeChoice::ByColumn;
    });
    EXPECT_FALSE(on(ControlName(option_names::panelPictureChoice, 0)));
    EXPECT_FALSE(on(ControlName(option_names::panelPictureChoice, 1)));
    EXPECT_EQ(opt().PanelAssign, settings::PanelAssignment::None);
    EXPECT_FALSE(on(ControlName(option_names::soundSourceChoice, 0)));
    // ByColumn is the second button of its pair, so this group shows a choice while the picture
    // group beside it shows none.
    EXPECT_TRUE(on(ControlName(option_names::soundSourceChoice, 1)));
    EXPECT_EQ(opt().Step.Choice, settings::StepChimeChoice::ByColumn);
}

TEST_F(OptionTransferTest, OperatorEditsShowInTheValue) {
    // The keys are added to whatever the box holds, so the expected text also relies on the folder
    // being empty in a new dialog.
    QTest::keyClicks(ctl(option_names::folderEdit, 0), QStringLiteral("/fares"));
    EXPECT_EQ(opt().FareDataFolder, QStringLiteral("/fares"));
    ctl<QComboBox>(option_names::prefixFontList)->setCurrentIndex(1);
    EXPECT_EQ(opt().StopName.PrefixFontMode, 1);
    click(ctl(option_names::pageButton, 4));
    click(ctl(option_names::stepPlayChoice, 0));
    EXPECT_EQ(opt().Step.Play, settings::Playing::Sync);
    // A choice outside the frame of play modes is a group of its own.
    click(ctl(option_names::soundSourceChoice, 1));
    EXPECT_EQ(opt().Step.Choice, settings::StepChimeChoice::ByColumn);
    // The play mode chosen just before must survive. In a shared group, the click on the source
    // choice would have released it.
    EXPECT_EQ(opt().Step.Play, settings::Playing::Sync);
    click(ctl(option_names::soundPageButton, 0));
    click(ctl(option_names::preBroadcastPlayChoice, 1));
    EXPECT_EQ(opt().PreBroadcast.Play, settings::Playing::Async);
    click(ctl(option_names::pageButton, 1));
    click(ctl(option_names::ticketZeroCheck));
    EXPECT_TRUE(opt().PadTicketNumbers);
}

namespace {

// What a dialog holds and shows after a series of values given with their
// plug-ins, as loads give them.
struct Outcome {
    QStringList controls;
    settings::Options value;
    // The paths handed to LoadPlugin(), in order. A plug-in loaded once more while pages are built
    // would show as an extra entry.
    std::vector<QString> plugins;
    // The last size the dialog announced. It stays an invalid QSize if no announcement was made.
    QSize previewSize;
    QStringList companies;
    // The property lines and the notes are kept apart because Snapshot() records no text for a
    // list widget or a plain text box.
    QStringList pluginLines;
    QString notes;
    // In the order back colour, base fore colour, digit fore colour.
    std::array<uint32_t, 3> preview;
};

// Uses a dialog and console of its own instead of the fixture's, so that one run leaves nothing
// behind for the next. buildFirst decides only when the pages are made; the loads are the same.
Outcome LoadInTurn(const std::vector<settings::Options>& loads, bool buildFirst) {
    // Declared before the dialog so that it is destroyed after it, since the dialog's connections
    // hold a pointer to the console. It has no controller, so nothing reaches a panel.
    options_test::FakeConsole console;
    options_test::CountingOption dialog;
    // Connected before the first load, because an announcement made earlier would be missed and
    // not repeated.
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
    // In the run that built first, this call finds the pages ready. In the other run they are made
    // here, from whatever the loads left in the dialog, and everything collected below depends on
    // that.
    dialog.EnsureBuilt();
    out.controls = Snapshot(dialog);
    out.value = dialog.value();
    out.plugins = dialog.plugins;
    out.previewSize = console.previewSize;
    out.companies = console.companies;
    const auto* list = testing_support::Ctl<QListWidget>(dialog, option_names::pluginPropertyList);
    for (int i = 0; i < list->count(); ++i)
        out.pluginLines << list->item(i)->text();
    out.notes =
        testing_support::Ctl<QPlainTextEdit>(dialog, option_names::pluginNotes)->toPlainText();
    const auto* digit = testing_support::Ctl<DigitDisplay>(dialog, option_names::digitPreview);
    out.preview = {digit->BackColor(), digit->BaseForeColor(), digit->DigitForeColor()};
    return out;
}

// The build supplies the source folder as a string literal, which the compiler joins to the rest
// of the path. The test therefore finds the sample from any working directory.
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
    // The text is 40,004 characters long, while a QLineEdit holds 32,767 by default. The control
    // has to shorten it, and must do so alike whether the text arrives before or after the pages
    // are built.
    odd.FareDataFolder = QString(40000, QLatin1Char('a')) + QStringLiteral("\n/運賃");
    odd.Panel[1].Source = settings::PictureSource::None;
    odd.PanelAssign = settings::PanelAssignment::None;
    odd.DateMode = settings::TicketDate::None;

    struct Case {
        const char* what;
        std::vector<settings::Options> loads;
    };
    // The last case gives two records in turn. With pages built later, both arrive before any
    // control exists, and nothing of the first may show once the defaults have replaced it.
    const Case cases[] = {
        {"one load with a plug-in", {WithSamplePlugin()}},
        {"odd values", {odd}},
        {"defaults back over a load", {Loaded(), settings::Options()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The run with pages built first serves as the reference, so a difference below points to
        // something lost or repeated when building was put off.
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
