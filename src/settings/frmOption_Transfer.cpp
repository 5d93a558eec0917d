// The transfer between the options record and the dialog's controls. Each
// control is bound to one field; the bindings stand in the transfer order.

#include "settings/RefusedValue.h"
#include "settings/frmOption.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Choosing a choice un-chooses the others of its frame; un-choosing one
// leaves the others as they are, so a group may end with none chosen.
void SetChoice(QRadioButton* r, bool chosen) {
    if (chosen) {
        r->setChecked(true);
        return;
    }
    // A button that is already off returns here, before its group is touched.
    if (!r->isChecked()) {
        return;
    }
    // Qt ignores setChecked(false) on the checked button of an exclusive group, so exclusivity is
    // lifted for this one call. It has to come back afterwards, or a later choice would no longer
    // un-choose its neighbours.
    QButtonGroup* group = r->group();
    if (group) {
        group->setExclusive(false);
    }
    r->setChecked(false);
    if (group) {
        group->setExclusive(true);
    }
}

RefusedValue Refused(const QObject* control) {
    return RefusedValue::InvalidPropertyValue(control->objectName());
}

} // namespace

// Makes a captureless accessor that returns a reference into whichever Options it is given. One
// accessor can therefore read the loaded copy in a write and assign to m_options in a read. Nested
// members and array elements work too, as in FIELD(PanelImage[BacklightOff].Path).
#define FIELD(member)                                                                              \
    [](Options & o) -> auto& {                                                                     \
        return o.member;                                                                           \
    }

// Pairs a write with a read for each control and connects the change signals to the same read, so
// that an edit reaches m_options at once. The controls must exist by now, and a second call would
// append the bindings and connect the signals again. The helper lambdas capture by reference
// because they end with this call; the closures they store capture pointers and accessors by value
// because they outlive it.
void frmOption::buildBindings() {
    const auto add = [this](std::function<void(Options&)> write, std::function<void()> read,
                            After after) {
        m_bindings.push_back({Binding{std::move(write), std::move(read)}, after});
    };
    const auto text = [&](QLineEdit* e, auto field, After after = After::Nothing) {
        const auto read = [this, e, field] { field(m_options) = e->text(); };
        add([e, field](Options& o) { e->setText(field(o)); }, read, after);
        connect(e, &QLineEdit::textChanged, this, read);
    };
    const auto check = [&](QCheckBox* c, auto field) {
        const auto read = [this, c, field] {
            field(m_options) = CheckValue(c->isChecked() ? 1 : 0);
        };
        add(
            [c, field](Options& o) {
                const CheckValue v = field(o);
                // The box is loaded only with 0 or 1. A stored 2 throws before setChecked, so the
                // box keeps its former state.
                if (v != 0 && v != 1) {
                    throw Refused(c);
                }
                c->setChecked(v == 1);
            },
            read, After::Nothing);
        connect(c, &QCheckBox::toggled, this, read);
    };
    const auto choice = [&](QRadioButton* r, auto field) {
        const auto read = [this, r, field] {
            field(m_options) = Flag(r->isChecked() ? Chosen : NotChosen);
        };
        // Any value but NotChosen counts as chosen here, while the read stores exactly Chosen or
        // NotChosen, so a load also normalises the flag.
        add([r, field](Options& o) { SetChoice(r, field(o) != NotChosen); }, read, After::Nothing);
        connect(r, &QRadioButton::toggled, this, read);
    };
    const auto list = [&](QComboBox* c, auto field, After after = After::Nothing) {
        const auto read = [this, c, field] { field(m_options) = ListIndex(c->currentIndex()); };
        add(
            [c, field](Options& o) {
                // The list must be filled before a load, because the range is checked against its
                // current count: with 3 items, -1 to 2 pass and 3 is refused.
                const int index = field(o);
                // -1 leaves the list without a selection.
                if (index < -1 || index >= c->count()) {
                    throw Refused(c);
                }
                c->setCurrentIndex(index);
            },
            read, after);
        connect(c, &QComboBox::currentIndexChanged, this, read);
    };
    const auto color = [&](ColorButton* b, auto field) {
        const auto read = [this, b, field] { field(m_options) = b->FaceColor(); };
        add([b, field](Options& o) { b->setFaceColor(field(o)); }, read, After::Nothing);
        connect(b, &ColorButton::FaceColorChanged, this, read);
    };

    text(Text2[0], FIELD(FareDataFolder));
    text(Text2[1], FIELD(BroadcastDataFolder));
    check(Check1, FIELD(AutoTicketNumbers));
    color(Command5[0], FIELD(TicketNumberColor[0]));
    color(Command5[1], FIELD(TicketNumberColor[1]));
    color(Command5[2], FIELD(TicketNumberColor[2]));
    list(Combo2, FIELD(TicketNumberStyle));
    check(Check2, FIELD(PadTicketNumbers));
    choice(Option3[0], FIELD(PanelAssignAuto));
    choice(Option3[1], FIELD(PanelAssignIndividual));
    // The button indices follow no pattern: the built-in choices are 7, 3 and 4, the user ones 6,
    // 2 and 5. Pair them by field, not by number.
    choice(Option3[7], FIELD(PanelImage[BacklightOff].BuiltIn));
    choice(Option3[6], FIELD(PanelImage[BacklightOff].User));
    choice(Option3[3], FIELD(PanelImage[BacklightOn1].BuiltIn));
    choice(Option3[2], FIELD(PanelImage[BacklightOn1].User));
    choice(Option3[4], FIELD(PanelImage[BacklightOn2].BuiltIn));
    choice(Option3[5], FIELD(PanelImage[BacklightOn2].User));
    text(txtSelectPanel[0], FIELD(PanelImage[BacklightOff].Path));
    text(txtSelectPanel[1], FIELD(PanelImage[BacklightOn1].Path));
    // The panel picture follows the panel settings just loaded.
    text(txtSelectPanel[2], FIELD(PanelImage[BacklightOn2].Path), After::Backlight);
    color(Command8[0], FIELD(DigitBackColor));
    color(Command8[1], FIELD(DigitBaseForeColor));
    color(Command8[2], FIELD(DigitForeColor));
    check(Check3[0], FIELD(InfoDigits.ShowStopOrder));
    list(Combo4[0], FIELD(InfoDigits.StopOrderFrame));
    check(Check3[4], FIELD(InfoDigits.StopOrderFromZero));
    check(Check3[1], FIELD(InfoDigits.ShowTicketNumber));
    list(Combo4[1], FIELD(InfoDigits.TicketNumberFrame));
    check(Check3[2], FIELD(InfoDigits.ShowRouteNumber));
    list(Combo4[2], FIELD(InfoDigits.RouteNumberFrame));
    check(Check3[3], FIELD(InfoDigits.ShowDataColumn));
    list(Combo4[4], FIELD(InfoDigits.DataColumn));
    // The preview is refreshed here, once the digit colours and the information digits are loaded
    // but before the stop name style is.
    list(Combo4[3], FIELD(InfoDigits.DataColumnFrame), After::PreviewColors);
    color(Command9[0], FIELD(StopNameStyle.BackColor));
    color(Command9[1], FIELD(StopNameStyle.ForeColor));
    list(Combo3, FIELD(StopNameStyle.FontMode));
    check(Check4, FIELD(StopNameStyle.FontBold));
    list(Combo6, FIELD(StopNameStyle.TsugiwaMode));
    color(Command9[2], FIELD(StopNameStyle.TsugiwaColor));
    list(Combo5, FIELD(StopNameStyle.TsugiwaFontMode));
    check(Check5, FIELD(StopNameStyle.TsugiwaBold));
    text(txtSelectSound[0], FIELD(RouteSetSound));
    text(txtSelectSound[1], FIELD(ResetSound));
    choice(Option6[0], FIELD(StepSound.Sync));
    choice(Option6[1], FIELD(StepSound.Async));
    choice(Option2[0], FIELD(StepSound.Always));
    choice(Option2[1], FIELD(StepSound.ByColumn));
    text(txtSelectSound[7], FIELD(StepSound.File));
    list(Combo1, FIELD(StepSound.Column));
    text(txtSelectSound[8], FIELD(StepSound.File1));
    text(txtSelectSound[9], FIELD(StepSound.File2));
    text(txtSelectSound[10], FIELD(StepSound.File3));
    choice(Option7[0], FIELD(PreBroadcastSound.Sync));
    choice(Option7[1], FIELD(PreBroadcastSound.Async));
    choice(Option2[2], FIELD(PreBroadcastSound.Always));
    choice(Option2[3], FIELD(PreBroadcastSound.ByFlag));
    text(txtSelectSound[3], FIELD(PreBroadcastSound.File));
    text(txtSelectSound[4], FIELD(PreBroadcastSound.File1));
    text(txtSelectSound[5], FIELD(PreBroadcastSound.File2));
    text(txtSelectSound[6], FIELD(PreBroadcastSound.File3));
    check(chkUseSeiriPrev, FIELD(UseTicketPreview));
    text(txtSeiriPlgDir, FIELD(TicketPluginPath));
    choice(Option4[0], FIELD(TicketDateModeFlags[0]));
    choice(Option4[1], FIELD(TicketDateModeFlags[1]));
    choice(Option4[2], FIELD(TicketDateModeFlags[2]));
    // The fixed date is the label's caption; only the date picker changes it.
    add([this](Options& o) { Label10->setText(o.TicketFixedDate); },
        [this] { m_options.TicketFixedDate = Label10->text(); }, After::Nothing);
}

#undef FIELD

// Runs the read half of the bindings and skips their After steps, so only m_options changes.
void frmOption::GetOptionInfo() {
    for (auto& [binding, after] : m_bindings) {
        binding.read();
    }
}

void frmOption::SetOptionInfo() {
    // The controls take the record as it stands now; while they do, their
    // own edits keep the live record in step with them.
    Options loaded = m_options;
    try {
        for (auto& [binding, after] : m_bindings) {
            // Writing from the copy matters for the choices: choosing one button switches another
            // of its group off, whose toggled signal at once overwrites that field in m_options.
            // The copy still holds the stored value when the other button's turn comes. If two of
            // a group are stored as chosen, the later one wins.
            binding.write(loaded);
            // Change signals stay silent when a control already shows the value, so the record is
            // read back explicitly. It happens before the After step, so that the step finds the
            // new value in the live record.
            binding.read();
            if (after == After::Backlight && m_console) {
                m_console->Option4_Click(m_console->BacklightIndex());
            } else if (after == After::PreviewColors) {
                ShowPreviewColors();
            }
        }
    } catch (const RefusedValue&) {
        // What was not written keeps the value in force before the load.
        GetOptionInfo();
        // Bindings before the refused one stay loaded; the After steps not yet reached and the
        // SetPlgin call below are skipped.
        throw;
    }
    SetPlgin(txtSeiriPlgDir->text());
}
