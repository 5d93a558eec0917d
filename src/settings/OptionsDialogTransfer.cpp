// The options value and the dialog's controls, one into the other. Until
// the pages are built the value stands in for them.

#include "settings/OptionsDialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <initializer_list>

namespace {

// Choosing a choice un-chooses the others of its frame; un-choosing one
// leaves the others as they are, so a group may end with none chosen.
void SetChoice(QRadioButton* r, bool chosen) {
    // An exclusive QButtonGroup unchecks its other buttons by itself, so checking this one is
    // enough.
    if (chosen) {
        r->setChecked(true);
        return;
    }
    // When ShowChoice has just checked an earlier button of the same group, this one is already
    // clear and the group needs no change.
    if (!r->isChecked()) {
        return;
    }
    // An exclusive group refuses to uncheck its checked button, so setChecked(false) would have no
    // effect while the group from groupChoices is exclusive. Exclusivity is lifted for that one
    // call.
    QButtonGroup* group = r->group();
    if (group) {
        group->setExclusive(false);
    }
    r->setChecked(false);
    // Turning exclusivity back on checks no button, so the group can stay empty, and the next
    // choice again clears the others.
    if (group) {
        group->setExclusive(true);
    }
}

// A group of choices shows one of an enum's values after its None, in the
// order of `buttons`; None leaves all of them unchosen.
template <class E> void ShowChoice(std::initializer_list<QRadioButton*> buttons, E chosen) {
    // Positions count from 1 because None has no button. With {p[7], p[6]} and a value of 2, p[7]
    // is compared with 1 and cleared, then p[6] is compared with 2 and checked. A value past the
    // end of the list matches no button and leaves the group empty.
    int i = 1;
    for (QRadioButton* b : buttons) {
        SetChoice(b, int(chosen) == i);
        ++i;
    }
}

// The inverse of ShowChoice: the position of the first checked button, from 1, becomes the enum
// value. It gives back what was shown only if both calls list the buttons in the same order;
// swapping two in one of them would swap their meanings. E occurs only in the return type, so
// callers must name it.
template <class E> E ChoiceOf(std::initializer_list<QRadioButton*> buttons) {
    int i = 1;
    for (QRadioButton* b : buttons) {
        if (b->isChecked()) {
            return E(i);
        }
        ++i;
    }
    // An empty group is a valid state that SetChoice can produce, and it reads back as None.
    return E::None;
}

} // namespace

// Makes one group for each of the nine choices that showValue passes to ShowChoice. SetChoice
// relies on these groups both to clear the neighbours and to find what to lift when it unchecks a
// button.
void OptionsDialog::groupChoices() {
    // The choices of one frame exclude one another, and only those: a frame
    // inside a frame has a group of its own.
    const auto group = [this](std::initializer_list<QRadioButton*> buttons) {
        // The dialog owns the group, which is exclusive by default. The group does not own its
        // buttons.
        auto* g = new QButtonGroup(this);
        for (QRadioButton* b : buttons) {
            g->addButton(b);
        }
    };
    const auto& pictures = m_panelPictureChoices;
    group({pictures[0], pictures[1]});
    group({pictures[7], pictures[6]});
    group({pictures[3], pictures[2]});
    group({pictures[4], pictures[5]});
    group({m_stepPlayChoices[0], m_stepPlayChoices[1]});
    // The sound source array serves two separate choices: 0 and 1 belong to the step chime, 2 and
    // 3 to the pre-broadcast chime. One group for all four would let a choice for one chime clear
    // the other's.
    group({m_soundSourceChoices[0], m_soundSourceChoices[1]});
    group({m_preBroadcastPlayChoices[0], m_preBroadcastPlayChoices[1]});
    group({m_soundSourceChoices[2], m_soundSourceChoices[3]});
    group({m_dateChoices[0], m_dateChoices[1], m_dateChoices[2]});
}

// Stores the value whether or not the pages exist. Before they are built value() hands this copy
// straight back; afterwards value() reads the controls instead, so they have to be filled here
// too.
void OptionsDialog::setValue(const settings::Options& value) {
    m_options = value;
    if (m_built) {
        showValue();
    }
    ShowPreviewColors();
}

// Fills the controls from m_options. It uses the page controls without checking them, so it may
// run only once they exist. Each line has its counterpart in value(), and the array indices must
// agree between the two; a new option needs a line in both.
void OptionsDialog::showValue() {
    const settings::Options& o = m_options;
    using namespace settings;
    m_folderEdits[0]->setText(o.FareDataFolder);
    m_folderEdits[1]->setText(o.BroadcastDataFolder);
    m_ticketNumbersCheck->setChecked(o.AutoTicketNumbers);
    for (size_t i = 0; i < 3; ++i) {
        // The buttons take a colour as its BGR number; value() turns it back with Color::FromBgr.
        m_ticketColorButtons[i]->setFaceColor(o.TicketNumberColor[i].bgr());
    }
    // List options are stored as the bare index of the entry, so reordering a list's entries
    // changes what stored settings mean. A list with nothing selected reads back as -1.
    m_ticketStyleList->setCurrentIndex(o.TicketNumberStyle);
    m_ticketZeroCheck->setChecked(o.PadTicketNumbers);
    const auto& p = m_panelPictureChoices;
    ShowChoice({p[0], p[1]}, o.PanelAssign);
    // The buttons are listed in enum order, which is not always index order: here p[7] stands for
    // 1 and p[6] for 2.
    ShowChoice({p[7], p[6]}, o.Panel[0].Source);
    ShowChoice({p[3], p[2]}, o.Panel[1].Source);
    ShowChoice({p[4], p[5]}, o.Panel[2].Source);
    for (size_t i = 0; i < 3; ++i) {
        m_pictureEdits[i]->setText(o.Panel[i].Path);
    }
    m_digitColorButtons[0]->setFaceColor(o.DigitBackColor.bgr());
    m_digitColorButtons[1]->setFaceColor(o.DigitBaseForeColor.bgr());
    m_digitColorButtons[2]->setFaceColor(o.DigitForeColor.bgr());
    const InfoDigits& info = o.Info;
    m_infoDigitChecks[0]->setChecked(info.ShowStopOrder);
    m_infoDigitLists[0]->setCurrentIndex(info.StopOrderFrame);
    // Check 4 belongs to the stop order, next to check 0, and not to a fifth kind of digit.
    m_infoDigitChecks[4]->setChecked(info.StopOrderFromZero);
    m_infoDigitChecks[1]->setChecked(info.ShowTicketNumber);
    m_infoDigitLists[1]->setCurrentIndex(info.TicketNumberFrame);
    m_infoDigitChecks[2]->setChecked(info.ShowRouteNumber);
    m_infoDigitLists[2]->setCurrentIndex(info.RouteNumberFrame);
    m_infoDigitChecks[3]->setChecked(info.ShowDataColumn);
    // The data column uses two lists: 4 picks the column and 3 the frame, so the list index does
    // not follow the check's index here.
    m_infoDigitLists[4]->setCurrentIndex(info.DataColumn);
    m_infoDigitLists[3]->setCurrentIndex(info.DataColumnFrame);
    const StopNameStyle& s = o.StopName;
    m_stripColorButtons[0]->setFaceColor(s.BackColor.bgr());
    m_stripColorButtons[1]->setFaceColor(s.ForeColor.bgr());
    m_nameFontList->setCurrentIndex(s.FontMode);
    m_nameBoldCheck->setChecked(s.FontBold);
    m_prefixModeList->setCurrentIndex(s.PrefixMode);
    m_stripColorButtons[2]->setFaceColor(s.PrefixColor.bgr());
    m_prefixFontList->setCurrentIndex(s.PrefixFontMode);
    m_prefixBoldCheck->setChecked(s.PrefixBold);
    m_soundEdits[0]->setText(o.RouteSetSound);
    m_soundEdits[1]->setText(o.ResetSound);
    ShowChoice({m_stepPlayChoices[0], m_stepPlayChoices[1]}, o.Step.Play);
    ShowChoice({m_soundSourceChoices[0], m_soundSourceChoices[1]}, o.Step.Choice);
    // The sound boxes are not numbered in the order used here: 7 to 10 hold the step chime's files
    // and 3 to 6 the pre-broadcast chime's.
    m_soundEdits[7]->setText(o.Step.File);
    m_fareColumnList->setCurrentIndex(o.Step.Column);
    m_soundEdits[8]->setText(o.Step.File1);
    m_soundEdits[9]->setText(o.Step.File2);
    m_soundEdits[10]->setText(o.Step.File3);
    ShowChoice({m_preBroadcastPlayChoices[0], m_preBroadcastPlayChoices[1]}, o.PreBroadcast.Play);
    ShowChoice({m_soundSourceChoices[2], m_soundSourceChoices[3]}, o.PreBroadcast.Choice);
    m_soundEdits[3]->setText(o.PreBroadcast.File);
    m_soundEdits[4]->setText(o.PreBroadcast.File1);
    m_soundEdits[5]->setText(o.PreBroadcast.File2);
    m_soundEdits[6]->setText(o.PreBroadcast.File3);
    m_ticketPreviewCheck->setChecked(o.UseTicketPreview);
    m_pluginEdit->setText(o.TicketPluginPath);
    ShowChoice({m_dateChoices[0], m_dateChoices[1], m_dateChoices[2]}, o.DateMode);
    // The label is the date's store while the pages exist, since value() takes the date back from
    // its text. Any decoration added to the label would end up in the option.
    m_fixedDateLabel->setText(o.TicketFixedDate);
}

// Gives the options as they stand, including edits made in the controls since the last setValue.
// It leaves m_options untouched.
settings::Options OptionsDialog::value() const {
    if (!m_built) {
        return m_options;
    }
    using namespace settings;
    // Starts from default options and not from m_options, so a field that is not copied below
    // would come back as its default.
    settings::Options o;
    o.FareDataFolder = m_folderEdits[0]->text();
    o.BroadcastDataFolder = m_folderEdits[1]->text();
    o.AutoTicketNumbers = m_ticketNumbersCheck->isChecked();
    for (size_t i = 0; i < 3; ++i) {
        o.TicketNumberColor[i] = Color::FromBgr(m_ticketColorButtons[i]->FaceColor());
    }
    o.TicketNumberStyle = m_ticketStyleList->currentIndex();
    o.PadTicketNumbers = m_ticketZeroCheck->isChecked();
    const auto& p = m_panelPictureChoices;
    o.PanelAssign = ChoiceOf<PanelAssignment>({p[0], p[1]});
    // Same button order as in showValue: p[6] checked gives position 2, and so the enum's value 2.
    o.Panel[0].Source = ChoiceOf<PictureSource>({p[7], p[6]});
    o.Panel[1].Source = ChoiceOf<PictureSource>({p[3], p[2]});
    o.Panel[2].Source = ChoiceOf<PictureSource>({p[4], p[5]});
    for (size_t i = 0; i < 3; ++i) {
        o.Panel[i].Path = m_pictureEdits[i]->text();
    }
    o.DigitBackColor = Color::FromBgr(m_digitColorButtons[0]->FaceColor());
    o.DigitBaseForeColor = Color::FromBgr(m_digitColorButtons[1]->FaceColor());
    o.DigitForeColor = Color::FromBgr(m_digitColorButtons[2]->FaceColor());
    InfoDigits& info = o.Info;
    info.ShowStopOrder = m_infoDigitChecks[0]->isChecked();
    info.StopOrderFrame = m_infoDigitLists[0]->currentIndex();
    info.StopOrderFromZero = m_infoDigitChecks[4]->isChecked();
    info.ShowTicketNumber = m_infoDigitChecks[1]->isChecked();
    info.TicketNumberFrame = m_infoDigitLists[1]->currentIndex();
    info.ShowRouteNumber = m_infoDigitChecks[2]->isChecked();
    info.RouteNumberFrame = m_infoDigitLists[2]->currentIndex();
    info.ShowDataColumn = m_infoDigitChecks[3]->isChecked();
    // Crossed as in showValue: list 4 is the column, list 3 its frame.
    info.DataColumn = m_infoDigitLists[4]->currentIndex();
    info.DataColumnFrame = m_infoDigitLists[3]->currentIndex();
    StopNameStyle& s = o.StopName;
    s.BackColor = Color::FromBgr(m_stripColorButtons[0]->FaceColor());
    s.ForeColor = Color::FromBgr(m_stripColorButtons[1]->FaceColor());
    s.FontMode = m_nameFontList->currentIndex();
    s.FontBold = m_nameBoldCheck->isChecked();
    s.PrefixMode = m_prefixModeList->currentIndex();
    s.PrefixColor = Color::FromBgr(m_stripColorButtons[2]->FaceColor());
    s.PrefixFontMode = m_prefixFontList->currentIndex();
    s.PrefixBold = m_prefixBoldCheck->isChecked();
    o.RouteSetSound = m_soundEdits[0]->text();
    o.ResetSound = m_soundEdits[1]->text();
    o.Step.Play = ChoiceOf<Playing>({m_stepPlayChoices[0], m_stepPlayChoices[1]});
    o.Step.Choice = ChoiceOf<StepChimeChoice>({m_soundSourceChoices[0], m_soundSourceChoices[1]});
    o.Step.File = m_soundEdits[7]->text();
    o.Step.Column = m_fareColumnList->currentIndex();
    o.Step.File1 = m_soundEdits[8]->text();
    o.Step.File2 = m_soundEdits[9]->text();
    o.Step.File3 = m_soundEdits[10]->text();
    o.PreBroadcast.Play =
        ChoiceOf<Playing>({m_preBroadcastPlayChoices[0], m_preBroadcastPlayChoices[1]});
    // Buttons 2 and 3 of the shared array count as positions 1 and 2 here, because ChoiceOf counts
    // within the list it is given.
    o.PreBroadcast.Choice =
        ChoiceOf<PreChimeChoice>({m_soundSourceChoices[2], m_soundSourceChoices[3]});
    o.PreBroadcast.File = m_soundEdits[3]->text();
    o.PreBroadcast.File1 = m_soundEdits[4]->text();
    o.PreBroadcast.File2 = m_soundEdits[5]->text();
    o.PreBroadcast.File3 = m_soundEdits[6]->text();
    o.UseTicketPreview = m_ticketPreviewCheck->isChecked();
    o.TicketPluginPath = m_pluginEdit->text();
    o.DateMode = ChoiceOf<TicketDate>({m_dateChoices[0], m_dateChoices[1], m_dateChoices[2]});
    o.TicketFixedDate = m_fixedDateLabel->text();
    return o;
}
