// The transfer between the options record and the dialog's controls. Each
// control is bound to one field; the bindings stand in the transfer order.
// Before the pages are built, the record itself stands in for the controls
// and takes each value as the control would.

#include "records/RefusedValue.h"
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
        text("folderEdit(0)", FIELD(FareDataFolder)),
        text("folderEdit(1)", FIELD(BroadcastDataFolder)),
        check("ticketNumbersCheck", FIELD(AutoTicketNumbers)),
        color("ticketColorButton(0)", FIELD(TicketNumberColor[0])),
        color("ticketColorButton(1)", FIELD(TicketNumberColor[1])),
        color("ticketColorButton(2)", FIELD(TicketNumberColor[2])),
        list("ticketStyleList", Styles, FIELD(TicketNumberStyle)),
        check("ticketZeroCheck", FIELD(PadTicketNumbers)),
        choice("panelPictureChoice(0)", PanelAssign, FIELD(PanelAssignAuto)),
        choice("panelPictureChoice(1)", PanelAssign, FIELD(PanelAssignIndividual)),
        choice("panelPictureChoice(7)", PictureOff, FIELD(PanelImage[BacklightOff].BuiltIn)),
        choice("panelPictureChoice(6)", PictureOff, FIELD(PanelImage[BacklightOff].User)),
        choice("panelPictureChoice(3)", PictureOn1, FIELD(PanelImage[BacklightOn1].BuiltIn)),
        choice("panelPictureChoice(2)", PictureOn1, FIELD(PanelImage[BacklightOn1].User)),
        choice("panelPictureChoice(4)", PictureOn2, FIELD(PanelImage[BacklightOn2].BuiltIn)),
        choice("panelPictureChoice(5)", PictureOn2, FIELD(PanelImage[BacklightOn2].User)),
        text("pictureEdit(0)", FIELD(PanelImage[BacklightOff].Path)),
        text("pictureEdit(1)", FIELD(PanelImage[BacklightOn1].Path)),
        // The panel picture follows the panel settings just loaded.
        text("pictureEdit(2)", FIELD(PanelImage[BacklightOn2].Path), After::Backlight),
        color("digitColorButton(0)", FIELD(DigitBackColor)),
        color("digitColorButton(1)", FIELD(DigitBaseForeColor)),
        color("digitColorButton(2)", FIELD(DigitForeColor)),
        check("infoDigitCheck(0)", FIELD(InfoDigits.ShowStopOrder)),
        list("infoDigitList(0)", Frames, FIELD(InfoDigits.StopOrderFrame)),
        check("infoDigitCheck(4)", FIELD(InfoDigits.StopOrderFromZero)),
        check("infoDigitCheck(1)", FIELD(InfoDigits.ShowTicketNumber)),
        list("infoDigitList(1)", Frames, FIELD(InfoDigits.TicketNumberFrame)),
        check("infoDigitCheck(2)", FIELD(InfoDigits.ShowRouteNumber)),
        list("infoDigitList(2)", Frames, FIELD(InfoDigits.RouteNumberFrame)),
        check("infoDigitCheck(3)", FIELD(InfoDigits.ShowDataColumn)),
        list("infoDigitList(4)", Columns, FIELD(InfoDigits.DataColumn)),
        list("infoDigitList(3)", Frames, FIELD(InfoDigits.DataColumnFrame), After::PreviewColors),
        color("stripColorButton(0)", FIELD(StopNameStyle.BackColor)),
        color("stripColorButton(1)", FIELD(StopNameStyle.ForeColor)),
        list("nameFontList", FontModes, FIELD(StopNameStyle.FontMode)),
        check("nameBoldCheck", FIELD(StopNameStyle.FontBold)),
        list("prefixModeList", PrefixModes, FIELD(StopNameStyle.PrefixMode)),
        color("stripColorButton(2)", FIELD(StopNameStyle.PrefixColor)),
        list("prefixFontList", PrefixFontModes, FIELD(StopNameStyle.PrefixFontMode)),
        check("prefixBoldCheck", FIELD(StopNameStyle.PrefixBold)),
        text("soundEdit(0)", FIELD(RouteSetSound)),
        text("soundEdit(1)", FIELD(ResetSound)),
        choice("stepPlayChoice(0)", StepPlay, FIELD(StepSound.Sync)),
        choice("stepPlayChoice(1)", StepPlay, FIELD(StepSound.Async)),
        choice("soundSourceChoice(0)", StepChoice, FIELD(StepSound.Always)),
        choice("soundSourceChoice(1)", StepChoice, FIELD(StepSound.ByColumn)),
        text("soundEdit(7)", FIELD(StepSound.File)),
        list("fareColumnList", Columns, FIELD(StepSound.Column)),
        text("soundEdit(8)", FIELD(StepSound.File1)),
        text("soundEdit(9)", FIELD(StepSound.File2)),
        text("soundEdit(10)", FIELD(StepSound.File3)),
        choice("announcePlayChoice(0)", PrePlay, FIELD(PreBroadcastSound.Sync)),
        choice("announcePlayChoice(1)", PrePlay, FIELD(PreBroadcastSound.Async)),
        choice("soundSourceChoice(2)", PreChoice, FIELD(PreBroadcastSound.Always)),
        choice("soundSourceChoice(3)", PreChoice, FIELD(PreBroadcastSound.ByFlag)),
        text("soundEdit(3)", FIELD(PreBroadcastSound.File)),
        text("soundEdit(4)", FIELD(PreBroadcastSound.File1)),
        text("soundEdit(5)", FIELD(PreBroadcastSound.File2)),
        text("soundEdit(6)", FIELD(PreBroadcastSound.File3)),
        check("ticketPreviewCheck", FIELD(UseTicketPreview)),
        text("pluginEdit", FIELD(TicketPluginPath)),
        choice("dateChoice(0)", DateMode, FIELD(TicketDateModeFlags[0])),
        choice("dateChoice(1)", DateMode, FIELD(TicketDateModeFlags[1])),
        choice("dateChoice(2)", DateMode, FIELD(TicketDateModeFlags[2])),
        // The fixed date is the label's caption; only the date picker changes it.
        Binding{Kind::Caption, "fixedDateLabel", FIELD(TicketFixedDate), nullptr, nullptr, 0, -1,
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
