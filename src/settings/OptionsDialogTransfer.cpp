// The transfer between the options record and the dialog's controls. Each
// control is bound to one field; the bindings stand in the transfer order.
// Before the pages are built, the record itself stands in for the controls
// and takes each value as the control would.

#include "settings/RefusedValue.h"
#include "settings/OptionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <map>

namespace {

// A line edit keeps no more than this many characters of a text it is given.
constexpr qsizetype LineEditMaxLength = 32767;

// Choosing a choice un-chooses the others of its frame; un-choosing one
// leaves the others as they are, so a group may end with none chosen.
void SetChoice(QRadioButton* r, bool chosen) {
    if (chosen) {
        r->setChecked(true);
        return;
    }
    if (!r->isChecked()) {
        return;
    }
    QButtonGroup* group = r->group();
    if (group) {
        group->setExclusive(false);
    }
    r->setChecked(false);
    if (group) {
        group->setExclusive(true);
    }
}

RefusedValue Refused(const char* control) {
    return RefusedValue::InvalidPropertyValue(QLatin1String(control));
}

} // namespace

#define FIELD(member)                                                                              \
    [](Options & o) -> auto& {                                                                     \
        return o.member;                                                                           \
    }

const std::vector<OptionsDialog::Binding>& OptionsDialog::Bindings() {
    using Kind = Binding::Kind;
    const auto text = [](const char* name, QString& (*field)(Options&),
                         After after = After::Nothing) {
        return Binding{Kind::Text, name, field, nullptr, nullptr, 0, -1, after};
    };
    const auto check = [](const char* name, int16_t& (*field)(Options&)) {
        return Binding{Kind::Check, name, nullptr, field, nullptr, 0, -1, After::Nothing};
    };
    const auto choice = [](const char* name, int group, int16_t& (*field)(Options&)) {
        return Binding{Kind::Choice, name, nullptr, field, nullptr, 0, group, After::Nothing};
    };
    const auto list = [](const char* name, int entries, int16_t& (*field)(Options&),
                         After after = After::Nothing) {
        return Binding{Kind::List, name, nullptr, field, nullptr, entries, -1, after};
    };
    const auto color = [](const char* name, uint32_t& (*field)(Options&)) {
        return Binding{Kind::Color, name, nullptr, nullptr, field, 0, -1, After::Nothing};
    };
    // The lists' entries: the numbering styles, the 24 frames, the 150 data
    // columns, and the stop-name page's three lists.
    constexpr int Styles = 12, Frames = 24, Columns = 150;
    constexpr int FontModes = 5, PrefixModes = 3, PrefixFontModes = 4;
    // The groups of exclusive choices, one for each frame that holds choices.
    enum { PanelAssign, PictureOff, PictureOn1, PictureOn2, StepPlay, StepChoice, PrePlay,
           PreChoice, DateMode };

    static const std::vector<Binding> bindings = {
        text("Text2(0)", FIELD(FareDataFolder)),
        text("Text2(1)", FIELD(BroadcastDataFolder)),
        check("Check1", FIELD(AutoTicketNumbers)),
        color("Command5(0)", FIELD(TicketNumberColor[0])),
        color("Command5(1)", FIELD(TicketNumberColor[1])),
        color("Command5(2)", FIELD(TicketNumberColor[2])),
        list("Combo2", Styles, FIELD(TicketNumberStyle)),
        check("Check2", FIELD(PadTicketNumbers)),
        choice("Option3(0)", PanelAssign, FIELD(PanelAssignAuto)),
        choice("Option3(1)", PanelAssign, FIELD(PanelAssignIndividual)),
        choice("Option3(7)", PictureOff, FIELD(PanelImage[BacklightOff].BuiltIn)),
        choice("Option3(6)", PictureOff, FIELD(PanelImage[BacklightOff].User)),
        choice("Option3(3)", PictureOn1, FIELD(PanelImage[BacklightOn1].BuiltIn)),
        choice("Option3(2)", PictureOn1, FIELD(PanelImage[BacklightOn1].User)),
        choice("Option3(4)", PictureOn2, FIELD(PanelImage[BacklightOn2].BuiltIn)),
        choice("Option3(5)", PictureOn2, FIELD(PanelImage[BacklightOn2].User)),
        text("txtSelectPanel(0)", FIELD(PanelImage[BacklightOff].Path)),
        text("txtSelectPanel(1)", FIELD(PanelImage[BacklightOn1].Path)),
        // The panel picture follows the panel settings just loaded.
        text("txtSelectPanel(2)", FIELD(PanelImage[BacklightOn2].Path), After::Backlight),
        color("Command8(0)", FIELD(DigitBackColor)),
        color("Command8(1)", FIELD(DigitBaseForeColor)),
        color("Command8(2)", FIELD(DigitForeColor)),
        check("Check3(0)", FIELD(InfoDigits.ShowStopOrder)),
        list("Combo4(0)", Frames, FIELD(InfoDigits.StopOrderFrame)),
        check("Check3(4)", FIELD(InfoDigits.StopOrderFromZero)),
        check("Check3(1)", FIELD(InfoDigits.ShowTicketNumber)),
        list("Combo4(1)", Frames, FIELD(InfoDigits.TicketNumberFrame)),
        check("Check3(2)", FIELD(InfoDigits.ShowRouteNumber)),
        list("Combo4(2)", Frames, FIELD(InfoDigits.RouteNumberFrame)),
        check("Check3(3)", FIELD(InfoDigits.ShowDataColumn)),
        list("Combo4(4)", Columns, FIELD(InfoDigits.DataColumn)),
        list("Combo4(3)", Frames, FIELD(InfoDigits.DataColumnFrame), After::PreviewColors),
        color("Command9(0)", FIELD(StopNameStyle.BackColor)),
        color("Command9(1)", FIELD(StopNameStyle.ForeColor)),
        list("Combo3", FontModes, FIELD(StopNameStyle.FontMode)),
        check("Check4", FIELD(StopNameStyle.FontBold)),
        list("Combo6", PrefixModes, FIELD(StopNameStyle.PrefixMode)),
        color("Command9(2)", FIELD(StopNameStyle.PrefixColor)),
        list("Combo5", PrefixFontModes, FIELD(StopNameStyle.PrefixFontMode)),
        check("Check5", FIELD(StopNameStyle.PrefixBold)),
        text("txtSelectSound(0)", FIELD(RouteSetSound)),
        text("txtSelectSound(1)", FIELD(ResetSound)),
        choice("Option6(0)", StepPlay, FIELD(StepSound.Sync)),
        choice("Option6(1)", StepPlay, FIELD(StepSound.Async)),
        choice("Option2(0)", StepChoice, FIELD(StepSound.Always)),
        choice("Option2(1)", StepChoice, FIELD(StepSound.ByColumn)),
        text("txtSelectSound(7)", FIELD(StepSound.File)),
        list("Combo1", Columns, FIELD(StepSound.Column)),
        text("txtSelectSound(8)", FIELD(StepSound.File1)),
        text("txtSelectSound(9)", FIELD(StepSound.File2)),
        text("txtSelectSound(10)", FIELD(StepSound.File3)),
        choice("Option7(0)", PrePlay, FIELD(PreBroadcastSound.Sync)),
        choice("Option7(1)", PrePlay, FIELD(PreBroadcastSound.Async)),
        choice("Option2(2)", PreChoice, FIELD(PreBroadcastSound.Always)),
        choice("Option2(3)", PreChoice, FIELD(PreBroadcastSound.ByFlag)),
        text("txtSelectSound(3)", FIELD(PreBroadcastSound.File)),
        text("txtSelectSound(4)", FIELD(PreBroadcastSound.File1)),
        text("txtSelectSound(5)", FIELD(PreBroadcastSound.File2)),
        text("txtSelectSound(6)", FIELD(PreBroadcastSound.File3)),
        check("chkUseSeiriPrev", FIELD(UseTicketPreview)),
        text("txtSeiriPlgDir", FIELD(TicketPluginPath)),
        choice("Option4(0)", DateMode, FIELD(TicketDateModeFlags[0])),
        choice("Option4(1)", DateMode, FIELD(TicketDateModeFlags[1])),
        choice("Option4(2)", DateMode, FIELD(TicketDateModeFlags[2])),
        // The fixed date is the label's caption; only the date picker changes it.
        Binding{Kind::Caption, "Label10", FIELD(TicketFixedDate), nullptr, nullptr, 0, -1,
                After::Nothing},
    };
    return bindings;
}

#undef FIELD

void OptionsDialog::writeControl(size_t i, Options& from) {
    const Binding& b = Bindings()[i];
    QWidget* control = m_built ? m_controls[i] : nullptr;
    switch (b.kind) {
    case Binding::Kind::Text:
        if (control) {
            static_cast<QLineEdit*>(control)->setText(b.text(from));
        } else {
            b.text(m_options) = b.text(from).left(LineEditMaxLength);
        }
        break;
    case Binding::Kind::Caption:
        if (control) {
            static_cast<QLabel*>(control)->setText(b.text(from));
        } else {
            b.text(m_options) = b.text(from);
        }
        break;
    case Binding::Kind::Check: {
        const CheckValue v = b.value(from);
        if (v != 0 && v != 1) {
            throw Refused(b.name);
        }
        if (control) {
            static_cast<QCheckBox*>(control)->setChecked(v == 1);
        } else {
            b.value(m_options) = v;
        }
        break;
    }
    case Binding::Kind::Choice: {
        const bool chosen = b.value(from) != NotChosen;
        if (control) {
            SetChoice(static_cast<QRadioButton*>(control), chosen);
            break;
        }
        if (chosen) {
            for (const Binding& other : Bindings()) {
                if (other.kind == Binding::Kind::Choice && other.group == b.group) {
                    other.value(m_options) = NotChosen;
                }
            }
        }
        b.value(m_options) = chosen ? Chosen : NotChosen;
        break;
    }
    case Binding::Kind::List: {
        const int index = b.value(from);
        const int entries = control ? static_cast<QComboBox*>(control)->count() : b.entries;
        // -1 leaves the list without a selection.
        if (index < -1 || index >= entries) {
            throw Refused(b.name);
        }
        if (control) {
            static_cast<QComboBox*>(control)->setCurrentIndex(index);
        } else {
            b.value(m_options) = ListIndex(index);
        }
        break;
    }
    case Binding::Kind::Color:
        if (control) {
            static_cast<ColorButton*>(control)->setFaceColor(b.color(from));
        } else {
            b.color(m_options) = b.color(from);
        }
        break;
    }
}

void OptionsDialog::readControl(size_t i) {
    // Until the pages stand, the record is what the controls would hold.
    if (!m_built) {
        return;
    }
    const Binding& b = Bindings()[i];
    QWidget* control = m_controls[i];
    switch (b.kind) {
    case Binding::Kind::Text:
        b.text(m_options) = static_cast<QLineEdit*>(control)->text();
        break;
    case Binding::Kind::Caption:
        b.text(m_options) = static_cast<QLabel*>(control)->text();
        break;
    case Binding::Kind::Check:
        b.value(m_options) = CheckValue(static_cast<QCheckBox*>(control)->isChecked() ? 1 : 0);
        break;
    case Binding::Kind::Choice:
        b.value(m_options) =
            Flag(static_cast<QRadioButton*>(control)->isChecked() ? Chosen : NotChosen);
        break;
    case Binding::Kind::List:
        b.value(m_options) = ListIndex(static_cast<QComboBox*>(control)->currentIndex());
        break;
    case Binding::Kind::Color:
        b.color(m_options) = static_cast<ColorButton*>(control)->FaceColor();
        break;
    }
}

void OptionsDialog::resolveBindings() {
    const std::vector<Binding>& bindings = Bindings();
    m_controls.clear();
    std::map<int, QButtonGroup*> groups;
    for (const Binding& b : bindings) {
        QWidget* control = findChild<QWidget*>(QLatin1String(b.name));
        Q_ASSERT(control);
        m_controls.push_back(control);
        // The choices of one frame exclude one another, and only those: a
        // frame inside a frame has a group of its own.
        if (b.kind == Binding::Kind::Choice) {
            QButtonGroup*& group = groups[b.group];
            if (!group) {
                group = new QButtonGroup(this);
            }
            group->addButton(static_cast<QRadioButton*>(control));
        }
    }
}

void OptionsDialog::connectBindings() {
    for (size_t i = 0; i < m_controls.size(); ++i) {
        QWidget* control = m_controls[i];
        const auto read = [this, i] { readControl(i); };
        switch (Bindings()[i].kind) {
        case Binding::Kind::Text:
            connect(static_cast<QLineEdit*>(control), &QLineEdit::textChanged, this, read);
            break;
        case Binding::Kind::Check:
            connect(static_cast<QCheckBox*>(control), &QCheckBox::toggled, this, read);
            break;
        case Binding::Kind::Choice:
            connect(static_cast<QRadioButton*>(control), &QRadioButton::toggled, this, read);
            break;
        case Binding::Kind::List:
            connect(static_cast<QComboBox*>(control), &QComboBox::currentIndexChanged, this, read);
            break;
        case Binding::Kind::Color:
            connect(static_cast<ColorButton*>(control), &ColorButton::FaceColorChanged, this, read);
            break;
        case Binding::Kind::Caption:
            // Only the date picker changes it, and writes the record itself.
            break;
        }
    }
}

void OptionsDialog::GetOptionInfo() {
    for (size_t i = 0; i < Bindings().size(); ++i) {
        readControl(i);
    }
}

void OptionsDialog::SetOptionInfo(Options loaded) {
    // The controls take the loaded record in order; as each takes its value,
    // the record follows it.
    for (size_t i = 0; i < Bindings().size(); ++i) {
        // A refused value leaves the controls written before it with their
        // new values, and the rest, and so the record, as they were.
        writeControl(i, loaded);
        readControl(i);
        const After after = Bindings()[i].after;
        if (after == After::Backlight && m_console) {
            m_console->onBacklightChosen(m_console->BacklightIndex());
        } else if (after == After::PreviewColors) {
            ShowPreviewColors();
        }
    }
    LoadPlugin(m_options.TicketPluginPath);
}
