#include "dialogs/RealDialogs.h"

#include "platform/Clock.h"
#include "platform/MessageBox.h"
#include "platform/Bgr.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCalendarWidget>
#include <QColorDialog>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <algorithm>

namespace dialogs {
namespace {

// The toolkit's own parts of the dialogs (file lists, colour fields, context
// menus) speak Japanese like the rest of the program once its translation is
// loaded; without the translation they stay in English and still work.
void LoadToolkitTranslation() {
    static bool tried = false;
    if (tried || !QCoreApplication::instance())
        return;
    tried = true;
    auto* translator = new QTranslator(QCoreApplication::instance());
    if (translator->load(QLocale(QLocale::Japanese, QLocale::Japan), QStringLiteral("qtbase"),
                         QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
    else
        delete translator;
}

QWidget* OwnerOrActive(QWidget* owner) {
    return owner ? owner : QApplication::activeWindow();
}

QPushButton* AddButton(QDialogButtonBox* box, const QString& caption,
                       QDialogButtonBox::ButtonRole role, const char* name) {
    QPushButton* button = box->addButton(caption, role);
    button->setObjectName(QLatin1String(name));
    return button;
}

QDialogButtonBox* OkCancelButtons(QDialog* dialog) {
    auto* box = new QDialogButtonBox(dialog);
    AddButton(box, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, "okButton")
        ->setDefault(true);
    AddButton(box, QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole, "cancelButton");
    QObject::connect(box, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
    QObject::connect(box, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    return box;
}

// What the values 0, -1 and the empty text show under each zero mode.
const char16_t* const kZeroModeTexts[4] = {
    u"0と空欄は消灯、-1はそのまま表示",
    u"0と空欄は「0」と表示、-1はそのまま表示",
    u"0と空欄は消灯、-1は「0」と表示",
    u"0、-1、空欄はすべて「0」と表示",
};

QSpinBox* DigitCountBox(QWidget* parent, const char* name, int maximum, int value) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(0, std::max(maximum, 0));
    box->setSuffix(QStringLiteral(" 桁"));
    box->setSpecialValueText(QStringLiteral("なし"));
    box->setValue(std::clamp(value, box->minimum(), box->maximum()));
    return box;
}

void SetFileDialogLabels(QFileDialog& dialog, const QString& accept, const QString& name) {
    dialog.setLabelText(QFileDialog::LookIn, QStringLiteral("場所:"));
    dialog.setLabelText(QFileDialog::FileName, name);
    dialog.setLabelText(QFileDialog::FileType, QStringLiteral("ファイルの種類:"));
    dialog.setLabelText(QFileDialog::Accept, accept);
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("キャンセル"));
}

QString FirstSelected(QFileDialog& dialog) {
    if (dialog.exec() != QDialog::Accepted)
        return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

constexpr int kCustomCount = int(std::tuple_size_v<CustomColorTable>);

// The toolkit's colour dialog keeps 16 custom colours of its own for the
// whole process. Its custom well, the well's label and the add button below
// it are hidden so that only our row of the table's 17 colours is offered.
// Should the dialog ever be built differently, they simply stay visible.
void HideToolkitCustomColors(QColorDialog* picker) {
    QList<QWidget*> wells;
    for (QWidget* w : picker->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (qstrcmp(w->metaObject()->className(), "QWellArray") == 0)
            wells << w;
    }
    if (wells.size() != 2)
        return;
    QWidget* custom = wells[1]; // the basic colours come first
    for (QLabel* label : picker->findChildren<QLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->buddy() == custom)
            label->hide();
    }
    for (QLayout* layout : picker->findChildren<QLayout*>()) {
        const int at = layout->indexOf(custom);
        if (at < 0)
            continue;
        if (QLayoutItem* next = layout->itemAt(at + 1)) {
            if (auto* add = qobject_cast<QPushButton*>(next->widget()))
                add->hide();
        }
        break;
    }
    custom->hide();
}

// A colour dialog whose custom row holds all 17 colours of the table.
class ColorChooser : public QDialog {
public:
    ColorChooser(QWidget* parent, uint32_t color, const CustomColorTable& custom)
        : QDialog(parent), m_table(custom) {
        setObjectName(QStringLiteral("colorDialog"));
        setWindowTitle(QStringLiteral("色の選択"));

        m_picker = new QColorDialog(this);
        m_picker->setObjectName(QStringLiteral("colorPicker"));
        m_picker->setWindowFlags(Qt::Widget);
        m_picker->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
        m_picker->setCurrentColor(platform::FromBgr(color));
        HideToolkitCustomColors(m_picker);
        // The embedded dialog would close itself on Escape and press its own
        // buttons on Enter; those keys belong to this dialog.
        m_picker->installEventFilter(this);

        auto* group = new QGroupBox(QStringLiteral("作成した色"), this);
        group->setObjectName(QStringLiteral("customColorGroup"));
        auto* row = new QHBoxLayout;
        row->setSpacing(2);
        auto* places = new QButtonGroup(this);
        for (int i = 0; i < kCustomCount; ++i) {
            auto* swatch = new QToolButton(group);
            swatch->setObjectName(QStringLiteral("customColor%1").arg(i));
            swatch->setCheckable(true);
            swatch->setIconSize(QSize(18, 14));
            places->addButton(swatch, i);
            row->addWidget(swatch);
            m_swatches[size_t(i)] = swatch;
            paintSwatch(i);
            connect(swatch, &QToolButton::clicked, this, [this, i] { pickSlot(i); });
        }
        row->addStretch();
        auto* add = new QPushButton(QStringLiteral("作成した色に追加"), group);
        add->setObjectName(QStringLiteral("addCustomColor"));
        add->setAutoDefault(false);
        connect(add, &QPushButton::clicked, this, [this] { addCustomColor(); });
        auto* addRow = new QHBoxLayout;
        addRow->addStretch();
        addRow->addWidget(add);
        auto* groupLayout = new QVBoxLayout(group);
        groupLayout->addLayout(row);
        groupLayout->addLayout(addRow);
        m_swatches[0]->setChecked(true);

        auto* layout = new QVBoxLayout(this);
        layout->addWidget(m_picker);
        layout->addWidget(group);
        layout->addWidget(OkCancelButtons(this));
    }

    uint32_t chosen() const { return platform::ToBgr(m_picker->currentColor()); }
    const CustomColorTable& table() const { return m_table; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_picker && event->type() == QEvent::KeyPress) {
            switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Escape:
                reject();
                return true;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                accept();
                return true;
            default:
                break;
            }
        }
        return QDialog::eventFilter(watched, event);
    }

private:
    void paintSwatch(int i) {
        QPixmap face(18, 14);
        face.fill(platform::FromBgr(m_table[size_t(i)]));
        QPainter p(&face);
        p.setPen(Qt::darkGray);
        p.drawRect(face.rect().adjusted(0, 0, -1, -1));
        p.end();
        m_swatches[size_t(i)]->setIcon(face);
        m_swatches[size_t(i)]->setToolTip(
            platform::FromBgr(m_table[size_t(i)]).name().toUpper());
    }

    // A click on a custom colour chooses it and makes its place the one that
    // the add button fills.
    void pickSlot(int i) {
        m_slot = i;
        m_picker->setCurrentColor(platform::FromBgr(m_table[size_t(i)]));
    }

    // The colour goes into the chosen place, and the next place is chosen,
    // so that repeated adds fill the row from left to right.
    void addCustomColor() {
        m_table[size_t(m_slot)] = platform::ToBgr(m_picker->currentColor());
        paintSwatch(m_slot);
        m_slot = (m_slot + 1) % kCustomCount;
        m_swatches[size_t(m_slot)]->setChecked(true);
    }

    QColorDialog* m_picker = nullptr;
    std::array<QToolButton*, kCustomCount> m_swatches{};
    CustomColorTable m_table;
    int m_slot = 0;
};

} // namespace

int RealDialogs::formatDigit(QWidget* owner, int16_t keta, int16_t& zeroMode, int16_t& shift,
                             int16_t& fillZero) {
    LoadToolkitTranslation();
    QDialog dialog(OwnerOrActive(owner));
    dialog.setObjectName(QStringLiteral("digitFormatDialog"));
    dialog.setWindowTitle(QStringLiteral("表示形式の設定"));

    auto* group = new QGroupBox(QStringLiteral("ゼロの表示"), &dialog);
    group->setObjectName(QStringLiteral("zeroModeGroup"));
    auto* modes = new QButtonGroup(&dialog);
    auto* modeLayout = new QVBoxLayout(group);
    for (int i = 0; i < 4; ++i) {
        auto* choice = new QRadioButton(QString::fromUtf16(kZeroModeTexts[i]), group);
        choice->setObjectName(QStringLiteral("zeroMode%1").arg(i));
        modes->addButton(choice, i);
        modeLayout->addWidget(choice);
    }
    // A mode that has no choice here is shown as the first one, which is
    // what the digit itself makes of a mode of 4 or more.
    modes->button(zeroMode >= 0 && zeroMode < 4 ? zeroMode : 0)->setChecked(true);

    QSpinBox* shiftBox = DigitCountBox(&dialog, "shift", keta - 1, shift);
    QSpinBox* fillBox = DigitCountBox(&dialog, "fillZero", keta, fillZero);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("右端を空ける桁数:"), shiftBox);
    form->addRow(QStringLiteral("ゼロ埋めの桁数:"), fillBox);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(group);
    layout->addLayout(form);
    layout->addWidget(OkCancelButtons(&dialog));

    if (dialog.exec() != QDialog::Accepted)
        return 0;
    zeroMode = int16_t(modes->checkedId());
    shift = int16_t(shiftBox->value());
    fillZero = int16_t(fillBox->value());
    return 1;
}

void RealDialogs::showText(QWidget* owner, int mode, const QString& text) {
    LoadToolkitTranslation();
    QDialog dialog(OwnerOrActive(owner));
    dialog.setObjectName(QStringLiteral("textDialog"));
    // Mode 1 is the version box, the only text box the program opens.
    dialog.setWindowTitle(mode == 1 ? QStringLiteral("バージョン情報") : platform::AppTitle());

    auto* icon = new QLabel(&dialog);
    icon->setPixmap(dialog.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(32));
    icon->setAlignment(Qt::AlignTop);

    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Every line ends in a break; the last one would only add an empty line.
    while (shown.endsWith(u'\n'))
        shown.chop(1);
    auto* label = new QLabel(shown, &dialog);
    label->setObjectName(QStringLiteral("text"));
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(&dialog);
    AddButton(buttons, QStringLiteral("OK"), QDialogButtonBox::AcceptRole, "okButton")
        ->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);

    auto* body = new QHBoxLayout;
    body->setSpacing(16);
    body->addWidget(icon);
    body->addWidget(label, 1);
    auto* layout = new QVBoxLayout(&dialog);
    layout->addLayout(body);
    layout->addWidget(buttons);
    dialog.exec();
}

int RealDialogs::pickDate(QWidget* owner, SystemTimeRecord& date) {
    LoadToolkitTranslation();
    QDialog dialog(OwnerOrActive(owner));
    dialog.setObjectName(QStringLiteral("dateDialog"));
    dialog.setWindowTitle(QStringLiteral("日付の選択"));

    auto* calendar = new QCalendarWidget(&dialog);
    calendar->setObjectName(QStringLiteral("calendar"));
    calendar->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    calendar->setFirstDayOfWeek(Qt::Sunday);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setGridVisible(true);
    // The record normally comes in zeroed; then the picker starts at today.
    const QDate given(date.Year, date.Month, date.Day);
    calendar->setSelectedDate(given.isValid() ? given : platform::Now().date());
    // A double click or Enter on a day takes it.
    QObject::connect(calendar, &QCalendarWidget::activated, &dialog, &QDialog::accept);

    auto* layout = new QVBoxLayout(&dialog);
    layout->addWidget(calendar);
    layout->addWidget(OkCancelButtons(&dialog));

    if (dialog.exec() != QDialog::Accepted)
        return 0;
    const QDate chosen = calendar->selectedDate();
    date.Year = int16_t(chosen.year());
    date.Month = int16_t(chosen.month());
    date.Day = int16_t(chosen.day());
    // The time record counts the days of the week from Sunday = 0.
    date.DayOfWeek = int16_t(chosen.dayOfWeek() % 7);
    return 1;
}

QString RealDialogs::openFile(QWidget* owner, const QString& qtFilter, const QString& initialName,
                              const QString& title) {
    LoadToolkitTranslation();
    QFileDialog dialog(OwnerOrActive(owner), title);
    dialog.setObjectName(QStringLiteral("fileDialog"));
    // The toolkit's own dialog matches the patterns regardless of case, as the
    // system's pickers do ("*.4SP" lists "bus.4sp"); a desktop's native dialog
    // may not.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (!qtFilter.isEmpty())
        dialog.setNameFilters(qtFilter.split(QStringLiteral(";;")));
    if (!initialName.isEmpty())
        dialog.selectFile(initialName);
    SetFileDialogLabels(dialog, QStringLiteral("開く"), QStringLiteral("ファイル名:"));
    return FirstSelected(dialog);
}

QString RealDialogs::saveFile(QWidget* owner, const QString& qtFilter, const QString& initialName,
                              const QString& title) {
    LoadToolkitTranslation();
    QFileDialog dialog(OwnerOrActive(owner), title);
    dialog.setObjectName(QStringLiteral("saveDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!qtFilter.isEmpty())
        dialog.setNameFilters(qtFilter.split(QStringLiteral(";;")));
    if (!initialName.isEmpty())
        dialog.selectFile(initialName);
    SetFileDialogLabels(dialog, QStringLiteral("保存"), QStringLiteral("ファイル名:"));
    return FirstSelected(dialog);
}

QString RealDialogs::chooseFolder(QWidget* owner, const QString& prompt) {
    LoadToolkitTranslation();
    QFileDialog dialog(OwnerOrActive(owner), prompt);
    dialog.setObjectName(QStringLiteral("folderDialog"));
    // Same look as the file picker.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    SetFileDialogLabels(dialog, QStringLiteral("選択"), QStringLiteral("フォルダー:"));
    return FirstSelected(dialog);
}

int RealDialogs::chooseColor(QWidget* owner, uint32_t& color, CustomColorTable& custom) {
    LoadToolkitTranslation();
    ColorChooser dialog(OwnerOrActive(owner), color, custom);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    // Colours added to the custom row stay even when the choice itself is
    // cancelled, as in any colour dialog: adding one was a deliberate act.
    custom = dialog.table();
    if (!confirmed)
        return 0;
    color = dialog.chosen();
    return 1;
}

} // namespace dialogs
