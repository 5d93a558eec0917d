/*
 * Keeps the display options as text in the shared side settings and lets the operator edit them in
 * a dialog. An option can have a stored value, meant for the settings file, and a value for this
 * run. The functions that report how to display read the run's value, while the dialog shows the
 * stored one. Changes normally go to both; the scale and the declined routes are only stored.
 * Nothing here writes the file or redraws the display: after a change the caller has to do both,
 * as ConsoleWindow::ShowDisplayOptions does.
 */
#include "console/DisplayOptions.h"

#include "fare/StopNames.h"
#include "platform/SideSettings.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

namespace display_options {

namespace {
QString Key(const char* key) {
    return QLatin1String(key);
}
// The order is shared: an index here is also the index in TicketViews and the id of the dialog's
// radio button, and SwitchToLongRoutes uses entry 1 directly. Change them together.
const char* const TicketModes[] = {"off", "pages", "latest"};
constexpr fare::TicketView TicketViews[] = {fare::TicketView::First24, fare::TicketView::Pages,
                                            fare::TicketView::Latest};

// The mode's place in TicketModes; 0 ("off") for anything else.
int TicketModeIndex(const QString& mode) {
    for (int i = 0; i < int(std::size(TicketModes)); ++i) {
        // The comparison is exact and minds case: "latest" gives 2, "Latest" falls through to 0.
        if (mode == QLatin1String(TicketModes[i])) {
            return i;
        }
    }
    return 0;
}
// Only the steps the dialog offers. The stored scale may lie between them, and the dialog then
// adds it to its list.
constexpr double Scales[] = {1, 1.25, 1.5, 2, 3};
// The order has to follow the Style enumeration, because DisplayStyle casts the index to it, and
// the ids of the dialog's style buttons.
const char* const Styles[] = {"led", "lcd", "both"};
int StyleIndex(const QString& style) {
    for (int i = 0; i < int(std::size(Styles)); ++i) {
        if (style == QLatin1String(Styles[i])) {
            return i;
        }
    }
    return 0;
}
} // namespace

Style DisplayStyle() {
    return Style(StyleIndex(platform::RunSideSettings().Text(Key(StyleKey))));
}

// Tells a wrong word from a real "led", which StyleIndex cannot do because it gives 0 for both.
bool IsStyle(const QString& text) {
    return std::any_of(std::begin(Styles), std::end(Styles),
                       [&text](const char* s) { return text == QLatin1String(s); });
}

bool RoundDots() {
    return platform::RunSideSettings().Text(Key(DotsKey)) == QLatin1String("round");
}

// Tested by exclusion, here and in ShowsLcd, so that Both counts as yes in each.
bool ShowsLed(Style s) {
    return s != Style::Lcd;
}

bool ShowsLcd(Style s) {
    return s != Style::Led;
}

int FareDigits() {
    // Only the exact text "4" gives four digits; an empty or unknown value gives three.
    return platform::RunSideSettings().Text(Key(FaresKey)) == QLatin1String("4") ? 4 : 3;
}

fare::TicketView TicketMode() {
    return TicketViews[TicketModeIndex(platform::RunSideSettings().Text(Key(TicketsKey)))];
}

bool IsTicketMode(const QString& text) {
    return std::any_of(std::begin(TicketModes), std::end(TicketModes),
                       [&text](const char* m) { return text == QLatin1String(m); });
}

QStringList StripLanguages() {
    return fare::ParseLanguageList(platform::RunSideSettings().Text(Key(LanguagesKey)));
}

int PageSeconds() {
    // The dialog repeats the default of 3 and the limits 1 and 60 for its spin box, so they have
    // to change together. The console multiplies the result by 1000: 3 becomes a 3000 ms page
    // timer.
    return int(platform::RunSideSettings().Number(Key(PageSecondsKey), 3, 1, 60));
}

// Only switches on: a false flag leaves its option as it was.
void SwitchToLongRoutes(bool fourDigits, bool pages) {
    platform::SideSettings& side = platform::RunSideSettings();
    // With the stored value alone, FareDigits and TicketMode would go on reading the old value
    // until the next start.
    const auto both = [&](const char* key, const QString& value) {
        side.SetStored(Key(key), value);
        side.SetRunValue(Key(key), value);
    };
    if (fourDigits) {
        both(FaresKey, QStringLiteral("4"));
    }
    if (pages) {
        both(TicketsKey, QLatin1String(TicketModes[1]));
    }
}

namespace {
QStringList DeclinedRoutes() {
    // Skipping empty parts makes an unset value an empty list, not a list holding one empty name.
    return platform::RunSideSettings().Stored(Key(KeepDisplayKey)).split(u' ', Qt::SkipEmptyParts);
}
} // namespace

bool SwitchDeclined(const QString& route) {
    // Compares whole names: a refusal for "12" does not cover "120".
    return DeclinedRoutes().contains(route);
}

void DeclineSwitch(const QString& route) {
    QStringList routes = DeclinedRoutes();
    // Keeps each route in the list once. SwitchDeclined reads the same stored value, so the
    // refusal counts at once, even before the file is saved.
    if (!routes.contains(route)) {
        routes.append(route);
        platform::RunSideSettings().SetStored(Key(KeepDisplayKey), routes.join(u' '));
    }
}

} // namespace display_options

using namespace display_options;

DisplayOptionsDialog::DisplayOptionsDialog(QWidget* parent)
    // A modal box that could be minimised would leave the console locked with
    // nothing to close.
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("DisplayOptionsDialog"));
    setWindowTitle(QStringLiteral("表示オプション"));
    // The controls are filled from the stored values, so an option given for this run alone does
    // not show here, and Store replaces it once the dialog is accepted.
    const platform::SideSettings& side = platform::RunSideSettings();
    auto* layout = new QVBoxLayout(this);

    auto* fares = new QGroupBox(QStringLiteral("運賃の桁数"), this);
    auto* faresLayout = new QVBoxLayout(fares);
    m_fares = new QButtonGroup(this);
    // The id is what Store later reads back through checkedId. The button is made without a
    // parent; adding it to the layout gives it to the group box.
    const auto radio = [](QButtonGroup* group, QLayout* into, const QString& text, int id,
                          const QString& name) {
        auto* b = new QRadioButton(text);
        b->setObjectName(name);
        group->addButton(b, id);
        into->addWidget(b);
    };
    radio(m_fares, faresLayout, QStringLiteral("3桁（標準）"), 3, QStringLiteral("fares3Choice"));
    radio(m_fares, faresLayout, QStringLiteral("4桁（小さな数字で1000円以上も表示）"), 4,
          QStringLiteral("fares4Choice"));
    // The ids are the digit counts themselves, so Store can write the checked id as the value.
    m_fares->button(side.Stored(Key(FaresKey)) == QLatin1String("4") ? 4 : 3)->setChecked(true);
    layout->addWidget(fares);

    auto* tickets = new QGroupBox(QStringLiteral("整理券番号25以降"), this);
    auto* ticketsLayout = new QVBoxLayout(tickets);
    m_tickets = new QButtonGroup(this);
    radio(m_tickets, ticketsLayout, QStringLiteral("表示しない（1～24のみ）"), 0,
          QStringLiteral("ticketsOffChoice"));
    radio(m_tickets, ticketsLayout, QStringLiteral("24枠ずつ切り替えて表示"), 1,
          QStringLiteral("ticketPagesChoice"));
    radio(m_tickets, ticketsLayout, QStringLiteral("発行済みの大きい番号24枠を表示"), 2,
          QStringLiteral("ticketsLatestChoice"));
    // TicketModeIndex gives 0 to 2 for any text, so there is always a button with that id.
    m_tickets->button(TicketModeIndex(side.Stored(Key(TicketsKey))))->setChecked(true);
    auto* secondsRow = new QFormLayout;
    m_seconds = new QSpinBox(tickets);
    m_seconds->setObjectName(QStringLiteral("pageSecondsBox"));
    m_seconds->setRange(1, 60);
    m_seconds->setSuffix(QStringLiteral(" 秒"));
    m_seconds->setValue(int(side.StoredNumber(Key(PageSecondsKey), 3, 1, 60)));
    secondsRow->addRow(QStringLiteral("切り替え間隔："), m_seconds);
    ticketsLayout->addLayout(secondsRow);
    // The interval is that of the pages: with no pages it has nothing to set.
    QWidget* secondsLabel = secondsRow->labelForField(m_seconds);
    // Asks the group for the checked id instead of taking the signal's arguments, so that it can
    // also be called directly.
    const auto pagesOnly = [this, secondsLabel] {
        const bool pages = m_tickets->checkedId() == 1;
        m_seconds->setEnabled(pages);
        secondsLabel->setEnabled(pages);
    };
    // The stored mode was checked before the signal is connected, so the first state has to be set
    // by hand.
    pagesOnly();
    connect(m_tickets, &QButtonGroup::idToggled, this, pagesOnly);
    layout->addWidget(tickets);

    auto* scaleRow = new QFormLayout;
    m_scale = new QComboBox(this);
    m_scale->setObjectName(QStringLiteral("scaleList"));
    const double stored = side.StoredNumber(Key(ScaleKey), 1, 0.5, 4);
    bool offered = false;
    for (double s : Scales) {
        // The number travels as the item's data, and Store reads that, not the caption.
        m_scale->addItem(QStringLiteral("×%1").arg(s), s);
        // Compared with a tolerance, since the stored scale has been through text. With no match
        // the combo box would stay on its first item, ×1.
        if (qFuzzyCompare(s, stored)) {
            m_scale->setCurrentIndex(m_scale->count() - 1);
            offered = true;
        }
    }
    // A scale written into the file by hand is kept until another is chosen.
    if (!offered) {
        // A stored 1.75 matches none of the five steps, so it becomes a sixth item and is
        // selected. Without it, pressing OK would replace it with ×1.
        m_scale->addItem(QStringLiteral("×%1").arg(stored), stored);
        m_scale->setCurrentIndex(m_scale->count() - 1);
    }
    scaleRow->addRow(QStringLiteral("表示倍率（次回起動時から）："), m_scale);
    layout->addLayout(scaleRow);

    // The stop names in turn in the languages ticked, Japanese first.
    auto* languages = new QGroupBox(this);
    auto* languagesLayout = new QVBoxLayout(languages);
    m_languages = new QCheckBox(QStringLiteral("多言語表示"), languages);
    m_languages->setObjectName(QStringLiteral("languagesCheck"));
    languagesLayout->addWidget(m_languages);
    auto* choicesRow = new QHBoxLayout;
    const QStringList chosen = fare::ParseLanguageList(side.Stored(Key(LanguagesKey)));
    // The order here is also the order in which Store writes the ticked languages.
    const std::pair<const char*, const char*> captions[] = {
        {"ja", "日本語"}, {"en", "English"}, {"zh-Hans", "中文（简体）"},
        {"zh-TW", "中文（繁體）"}, {"ko", "한국어"}};
    for (const auto& [tag, caption] : captions) {
        auto* box = new QCheckBox(QString::fromUtf8(caption), languages);
        const QString language = QLatin1String(tag);
        // The object name takes underscores, so "zh-Hans" gives "language_zh_Hans". replace
        // changes the string it is called on, hence the copy: the tag itself has to keep its
        // hyphen.
        box->setObjectName(QStringLiteral("language_") + QString(language).replace(u'-', u'_'));
        // Store takes the tag from this property, as neither the caption nor the object name holds
        // it unchanged.
        box->setProperty("language", language);
        // Off, every language is offered ticked for when it is turned on.
        box->setChecked(chosen.isEmpty() || chosen.contains(language));
        choicesRow->addWidget(box);
        m_languageChoices.push_back(box);
    }
    languagesLayout->addLayout(choicesRow);
    // An empty list means the display in several languages is off, so no separate switch is
    // stored.
    m_languages->setChecked(!chosen.isEmpty());
    const auto choicesOn = [this] {
        for (QCheckBox* box : m_languageChoices) {
            box->setEnabled(m_languages->isChecked());
        }
    };
    // Called once by hand, because the box was set before its signal is connected.
    choicesOn();
    connect(m_languages, &QCheckBox::toggled, this, choicesOn);
    layout->addWidget(languages);
    auto* style = new QGroupBox(QStringLiteral("表示スタイル"), this);
    auto* styleLayout = new QVBoxLayout(style);
    m_style = new QButtonGroup(this);
    radio(m_style, styleLayout, QStringLiteral("LED（標準）"), 0, QStringLiteral("styleLedChoice"));
    radio(m_style, styleLayout, QStringLiteral("LCD（フルカラー液晶）"), 1,
          QStringLiteral("styleLcdChoice"));
    radio(m_style, styleLayout, QStringLiteral("LEDとLCDの両方"), 2, QStringLiteral("styleBothChoice"));
    m_style->button(StyleIndex(side.Stored(Key(StyleKey))))->setChecked(true);
    layout->addWidget(style);

    auto* dots = new QGroupBox(QStringLiteral("LEDのドット"), this);
    auto* dotsLayout = new QVBoxLayout(dots);
    m_dots = new QButtonGroup(this);
    radio(m_dots, dotsLayout, QStringLiteral("四角（標準）"), 0, QStringLiteral("dotsSquareChoice"));
    radio(m_dots, dotsLayout, QStringLiteral("丸（消灯のドットも表示）"), 1,
          QStringLiteral("dotsRoundChoice"));
    m_dots->button(side.Stored(Key(DotsKey)) == QLatin1String("round") ? 1 : 0)->setChecked(true);
    layout->addWidget(dots);

    auto* buttons =
        new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, Qt::Horizontal, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    // Neither button stores anything: the caller looks at the result of exec and calls Store only
    // when the dialog was accepted.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

// Writes every option, changed or not, to the settings in memory. The caller still has to save
// them and apply them to the display.
void DisplayOptionsDialog::Store() const {
    platform::SideSettings& side = platform::RunSideSettings();
    // What the operator chooses now also stands over this run's command line.
    const auto both = [&](const char* key, const QString& value) {
        side.SetStored(Key(key), value);
        side.SetRunValue(Key(key), value);
    };
    both(FaresKey, QString::number(m_fares->checkedId()));
    // checkedId is -1 when no button is checked; max turns that into 0, the standard choice, so
    // the array is not indexed below its start. The style is treated alike.
    both(TicketsKey, QLatin1String(TicketModes[std::max(0, m_tickets->checkedId())]));
    both(PageSecondsKey, QString::number(m_seconds->value()));
    QStringList languages;
    // With the main box off the list stays empty and the single ticks are not kept: the next
    // dialog offers every language ticked again. The main box on with no language ticked stores
    // the same empty list.
    if (m_languages->isChecked()) {
        for (const QCheckBox* box : m_languageChoices) {
            if (box->isChecked()) {
                languages << box->property("language").toString();
            }
        }
    }
    // Ticking Japanese and English gives "ja,en", the text that ParseLanguageList reads back.
    both(LanguagesKey, languages.join(u','));
    both(StyleKey, QLatin1String(Styles[std::max(0, m_style->checkedId())]));
    both(DotsKey, m_dots->checkedId() == 1 ? QStringLiteral("round") : QStringLiteral("square"));
    // The scale takes effect at the next start.
    side.SetStored(Key(ScaleKey), QString::number(m_scale->currentData().toDouble()));
}
