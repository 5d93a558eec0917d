#include "app/Kobrela.h"

#include "audio/LibraryLoading.h"
#include "console/ConsoleKeys.h"
#include "console/ConsoleRide.h"
#include "console/ConsoleWindow.h"
#include "console/ControlNames.h"
#include "console/DisplayOptions.h"
#include "console/RideWindow.h"
#include "lcd/LcdWindow.h"
#include "panel/DigitFormatEdit.h"
#include "panel/FareDisplayWindow.h"
#include "platform/Clock.h"
#include "platform/AppInfo.h"
#include "platform/MessageBox.h"
#include "platform/SideSettings.h"
#include "platform/WindowPlace.h"
#include "routeedit/RouteFiles.h"
#include "routeeditor/EditorHost.h"
#include "routeeditor/RouteEditorWindow.h"
#include "settings/OptionsDialog.h"
#include "settings/SettingsIo.h"
#include "sound/SoundChannels.h"
#include "sound/Tape.h"
#include "speech/Readings.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QTimer>
#include <initializer_list>

namespace {

// A stop's reading as the LCD shows it, small above the name: the readings
// in force in hiragana, where they spell the whole name.
QString ShownReading(const QString& written) {
    const QString said = Tape::SpeechText(written);
    if (said == written) {
        return {};
    }
    QString out;
    for (QChar c : said) {
        const char16_t u = c.unicode();
        if (u >= 0x4E00 && u <= 0x9FFF) {
            return {};
        }
        // Katakana ァ to ヶ have their hiragana 0x60 below.
        out += u >= 0x30A1 && u <= 0x30F6 ? QChar(char16_t(u - 0x60)) : c;
    }
    return out;
}

// The settings module's view of the three windows.
class AppSettingsWindows final : public SettingsIo::SettingsWindows {
public:
    explicit AppSettingsWindows(Kobrela& app) : m_app(app) {}

    settings::Value InForce() override {
        settings::Value v;
        v.options = m_app.Options();
        v.console = m_app.console()->State();
        v.panel = m_app.panel().State();
        v.digitFormats = m_app.model().formats();
        return v;
    }

    void SetDigits(const settings::DigitFormats& formats, settings::Color back,
                   settings::Color unlit, settings::Color lit) override {
        FareDisplayWindow& panel = m_app.panel();
        for (int k = 1; k <= 24; ++k) {
            panel.SetFareDigitFormat(k, formats[size_t(k - 1)]);
        }
        panel.SetFareDigitColors(back.bgr(), unlit.bgr(), lit.bgr());
        for (int k = 1; k <= 24; ++k) {
            panel.SetFareValue(k, QStringLiteral(" "));
        }
    }
    void SetClockColors(settings::Color back, settings::Color unlit, settings::Color lit) override {
        m_app.panel().SetClockColors(back.bgr(), unlit.bgr(), lit.bgr());
    }
    void SetStripStyle(const settings::StopNameStyle& style) override {
        m_app.panel().SetStopNameStyle(style);
    }
    void SetOptions(const settings::Options& options, bool picturesReached,
                    bool complete) override {
        m_app.TakeOptions(options);
        ConsoleWindow& console = *m_app.console();
        // The panel picture follows the panel settings just loaded.
        if (picturesReached) {
            console.onBacklightChosen(console.BacklightIndex());
        }
        if (complete) {
            m_app.option().LoadPlugin(options.TicketPluginPath);
        }
    }
    void ApplyConsoleState(const settings::ConsoleState& state, bool complete) override {
        m_app.console()->ApplyConsoleState(state, complete);
    }
    void ApplyPanelState(const settings::PanelState& state) override {
        m_app.panel().ApplyPanelState(state);
    }
    void ApplyOptions() override { m_app.ApplyOptions(); }

private:
    Kobrela& m_app;
};

// What the route editor asks of the program: the options' folders, the
// display options, the console's look at a stop and the tape's voice.
class AppEditorHost final : public routeeditor::EditorHost {
public:
    AppEditorHost(ConsoleWindow& console, OptionsDialog& options)
        : m_console(console), m_options(options) {}

    QString FareFolder() const override { return m_options.value().FareDataFolder; }
    QString TapeFolder() const override { return m_options.value().BroadcastDataFolder; }
    QStringList ReadingsFiles() const override {
        return speech::ReadingsFileCandidates(FareFolder());
    }
    routeedit::PanelShape Shape() const override {
        return {display_options::FareDigits(), display_options::TicketMode()};
    }
    void ApplyFix(routeedit::Fix fix) override {
        const auto choose = [](const char* key, const QString& value) {
            platform::SideSettings& side = platform::RunSideSettings();
            side.SetStored(QLatin1String(key), value);
            side.SetRunValue(QLatin1String(key), value);
        };
        if (fix == routeedit::Fix::FourDigitFares) {
            choose(display_options::FaresKey, QStringLiteral("4"));
        } else if (fix == routeedit::Fix::TicketPages) {
            choose(display_options::TicketsKey, QStringLiteral("pages"));
        } else {
            return;
        }
        QString problem;
        if (!platform::SaveSideSettings(&problem)) {
            platform::MsgBox(QStringLiteral("表示オプションを保存できませんでした。\n") + problem,
                             platform::MsgButtons::Ok, platform::MsgIcon::Exclamation);
        }
        m_console.ApplyDisplayOptions();
    }
    bool ShowOnPanel(const QString& route, const std::vector<FareRow>& rows, int row) override {
        return m_console.ShowUnsetRoute(route, rows, int16_t(row + 1));
    }
    bool CanSay() const override { return Tape::TapeAvailable(); }
    void Say(const QString& text) override { Tape::Say(text); }

private:
    ConsoleWindow& m_console;
    OptionsDialog& m_options;
};

// Calls `then` once, soon after every watched window has had its first
// paint: from the event loop, once the paint is on the screen.
class FirstPaintWatch final : public QObject {
public:
    FirstPaintWatch(std::initializer_list<QWidget*> windows, std::function<void()> then)
        : m_then(std::move(then)) {
        for (QWidget* w : windows) {
            m_waiting.insert(w);
            w->installEventFilter(this);
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (e->type() == QEvent::Paint && m_waiting.remove(watched)) {
            watched->removeEventFilter(this);
            if (m_waiting.isEmpty()) {
                QTimer::singleShot(0, this, m_then);
            }
        }
        return false;
    }

private:
    QSet<QObject*> m_waiting;
    std::function<void()> m_then;
};

} // namespace

Kobrela::Kobrela() : m_panel(std::make_unique<FareDisplayWindow>(&m_model)) {
    // Once the settings are saved the program leaves its event loop; what
    // was still waiting (a reset's pause, the end of a chime) goes with the
    // windows, which are destroyed after it in order.
    Terminate = [] { QCoreApplication::exit(0); };

    // The console exists from the start, so that applying the options can
    // reach its backlight switch; it is prepared and shown by start-up.
    m_console = std::make_unique<ConsoleWindow>(*m_panel, option());
    m_console->QueryUnload = [this] { return ConfirmQuit(); };
    m_panel->setConsoleWindow(m_console.get());
    m_consoleRide = std::make_unique<ConsoleRide>(*m_console);
    QObject::connect(m_panel.get(), &FareDisplayWindow::fareDigitFormatRequested, m_panel.get(),
                     [this](int n) { EditFareDigitFormat(*m_panel, n); });
    // The options in force start as a first run ends up: the defaults and
    // today's date as the fixed ticket date.
    m_settings.TicketFixedDate = platform::DateYyyyMmDd();
    TakeOptions(m_settings);
    // What a ticket plug-in asks of the preview, and the options chosen in
    // the dialog.
    QObject::connect(&option(), &OptionsDialog::previewSizeChanged, m_console.get(),
                     [this](int w, int h) { m_console->SetPreviewSize(w, h); });
    QObject::connect(&option(), &OptionsDialog::companiesChanged, m_console.get(),
                     [this](const QStringList& names) { m_console->SetCompanies(names); });
    QObject::connect(m_console.get(), &ConsoleWindow::optionsChosen, m_console.get(),
                     [this](const settings::Options& o) {
                         TakeOptions(o);
                         ApplyOptions();
                     });
    QObject::connect(m_panel.get(), &FareDisplayWindow::closeRequested, m_panel.get(),
                     [this] { m_console->close(); });
    QAction* rideEntry = m_console->ConsoleMenu()->addAction(QStringLiteral("運行(&T)..."));
    rideEntry->setObjectName(console_names::rideMenuEntry);
    QObject::connect(rideEntry, &QAction::triggered, m_console.get(), [this] { ShowRide(); });
    m_console->Keys().AddKey(Qt::Key_T, [this] { ShowRide(); });
    QAction* editorEntry = m_console->ConsoleMenu()->addAction(QStringLiteral("路線エディタ(&E)..."));
    editorEntry->setObjectName(console_names::editorMenuEntry);
    QObject::connect(editorEntry, &QAction::triggered, m_console.get(), [this] { ShowEditor(); });
    m_console->Keys().AddKey(Qt::Key_E, [this] { ShowEditor(); });
    // The LCD view draws the same model; its keys drive the console as the panel's do.
    m_lcd = std::make_unique<LcdWindow>(m_model);
    m_console->Keys().AddDisplayWindow(*m_lcd);
    QObject::connect(m_lcd.get(), &LcdWindow::closeRequested, m_lcd.get(),
                     [this] { m_console->close(); });
    m_lcd->setReadingSource([](const QString& written) { return ShownReading(written); });
    QObject::connect(m_console.get(), &ConsoleWindow::displayOptionsApplied, m_console.get(),
                     [this] { ApplyStyle(); });
    // Start-up waits for the fare display window that will be shown.
    QWidget* display = display_options::ShowsLed(display_options::DisplayStyle())
                           ? static_cast<QWidget*>(m_panel.get())
                           : m_lcd.get();
    m_firstPaint = std::make_unique<FirstPaintWatch>(
        std::initializer_list<QWidget*>{display, m_console.get()}, [this] { afterFirstPaint(); });
}

LcdWindow& Kobrela::lcd() {
    return *m_lcd;
}

void Kobrela::ShowDisplayWindows() {
    m_displaysShown = true;
    ApplyStyle();
}

void Kobrela::ApplyStyle() {
    const display_options::Style style = display_options::DisplayStyle();
    // Without the panel on the screen, the LCD turns the names' languages.
    m_lcd->setTurnsPasses(!display_options::ShowsLed(style));
    m_panel->SetRoundDots(display_options::RoundDots());
    if (!m_displaysShown) {
        return;
    }
    m_panel->setVisible(display_options::ShowsLed(style));
    m_lcd->setVisible(display_options::ShowsLcd(style));
}

Kobrela::~Kobrela() = default;

OptionsDialog& Kobrela::option() {
    if (!m_option) {
        m_option = std::make_unique<OptionsDialog>();
        m_option->hide();
    }
    return *m_option;
}

display::RideController& Kobrela::rideController() {
    return m_consoleRide->controller();
}

RideWindow& Kobrela::ride() {
    if (!m_ride) {
        m_ride = std::make_unique<RideWindow>(*m_consoleRide);
    }
    return *m_ride;
}

void Kobrela::ShowRide() {
    const bool first = !m_ride;
    RideWindow& r = ride();
    const QString route = m_console->Fare().CurrentRoute;
    const auto state = rideController().state();
    if (state != display::RideController::State::Running &&
        state != display::RideController::State::Paused && !route.isEmpty()) {
        r.SetRoute(route);
    }
    if (first) {
        // Beside the console, above its left end where there is room, on
        // the console's screen and clear of both windows. Until the window
        // manager has framed it, its frame is taken to be the console's.
        r.adjustSize();
        const QRect console = platform::FrameRect(m_console.get());
        const QSize frame = r.size() + console.size() - m_console->size();
        const QRect area = platform::NearestAvailableArea(console);
        platform::PlaceInside(
            &r, area,
            platform::ClearSpot(frame, area, {console, platform::FrameRect(m_panel.get())}, 8));
    }
    r.show();
    r.raise();
    r.activateWindow();
}

routeeditor::RouteEditorWindow& Kobrela::editor() {
    if (!m_editor) {
        m_editorHost = std::make_unique<AppEditorHost>(*m_console, option());
        m_editor = std::make_unique<routeeditor::RouteEditorWindow>(*m_editorHost);
    }
    return *m_editor;
}

void Kobrela::ShowEditor(const QString& route) {
    const bool first = !m_editor;
    routeeditor::RouteEditorWindow& e = editor();
    if (!route.isEmpty()) {
        QString name;
        const bool exists = routeedit::RouteName(route, name) &&
                            QFileInfo(routeedit::RoutePlace{option().value().FareDataFolder, {}, name}
                                          .RoutePath())
                                .isFile();
        if (!exists) {
            e.NewRoute(route);
        } else {
            e.OpenRoute(route);
        }
    } else if (first && !m_console->Fare().CurrentRoute.isEmpty()) {
        // The route set on the console is the one most likely to be edited.
        e.OpenRoute(m_console->Fare().RouteName());
    }
    if (first) {
        // Clear of the panel and the console where there is room, so that
        // 表示 is seen beside it.
        const QRect console = platform::FrameRect(m_console.get());
        const QSize frame = e.size() + console.size() - m_console->size();
        const QRect area = platform::NearestAvailableArea(console);
        platform::PlaceInside(
            &e, area,
            platform::ClearSpot(frame, area, {console, platform::FrameRect(m_panel.get())}, 8));
    }
    e.show();
    e.raise();
    e.activateWindow();
}

void Kobrela::EditAtStart(const QString& route) {
    m_editAtStart = route;
}

void Kobrela::RideAtStart(const QString& route, int speed) {
    m_rideAtStart = route;
    m_rideSpeed = speed;
}

void Kobrela::LoadPanel() {
    FareDisplayWindow& panel = *m_panel;

    SoundChannels::CloseAllSounds();

    for (int k = 1; k <= 24; ++k) {
        panel.SetFareValue(k, 0);
    }

    // The options start with automatic ticket numbers, white with the
    // backlight off and pale green with it on, which ApplyOptions shows below.
    // The built-in picture may still be being drawn: the window and the
    // holders take it when it is first needed, at the latest when the panel
    // paints. Each holder keeps a copy of its own; the pixels are shared
    // until one of them is given another picture.
    panel.ShowBacklightPicture(0);
    panel.CopyBacklightPicture(0, 1);
    panel.CopyBacklightPicture(0, 2);
    ApplyOptions();

    if (!m_consoleLoaded) {
        m_consoleLoaded = true;
        LoadConsole();
    }
    // The corners of the primary screen's area left to windows, in its
    // logical pixels: both windows stand wholly on it at any scale.
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->availableGeometry();
        platform::PlaceInside(&panel, s, s.topLeft());
        platform::PlaceInside(m_console.get(), s, s.bottomRight() + QPoint(1, 1));
    } else {
        panel.move(0, 0);
    }

    placeLcd();
    panel.setMask(QRegion(panel.rect()));
    panel.update();

    AppSettingsWindows windows(*this);
    SettingsIo::LoadSettings(windows);
    m_console->ApplyDisplayOptions();
    // The console goes on the screen, in front, once its place is final,
    // which nothing sees happen later than the load: a window manager that
    // is still taking the window on may drop the places given to it
    // meanwhile, and the console would stand where it was first shown.
    m_console->show();
    m_console->raise();
    m_console->activateWindow();
    // The chimes just loaded are decoded ahead, away from the first press.
    m_console->PrepareSounds();
}

void Kobrela::placeLcd() {
    const QString stored =
        platform::RunSideSettings().Stored(QLatin1String(display_options::LcdPlaceKey));
    if (!stored.isEmpty()) {
        m_lcd->ApplyPlaceText(stored);
        return;
    }
    // Alone, where the panel would stand; beside it, below it where there is
    // room, clear of the console.
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen) {
        return;
    }
    const QRect area = screen->availableGeometry();
    if (!display_options::ShowsLed(display_options::DisplayStyle())) {
        platform::PlaceInside(m_lcd.get(), area, area.topLeft());
        return;
    }
    platform::PlaceInside(
        m_lcd.get(), area,
        platform::ClearSpot(m_lcd->size(), area,
                            {platform::FrameRect(m_panel.get()), platform::FrameRect(m_console.get())},
                            8));
}

void Kobrela::afterFirstPaint() {
    m_console->EnsureLists();
    audio::ReleaseLibraryLoading();
    option().TakePluginNotes();
    if (m_editAtStart) {
        const QString route = *m_editAtStart;
        m_editAtStart.reset();
        ShowEditor(route);
    }
    if (m_rideAtStart) {
        const QString route = *m_rideAtStart;
        m_rideAtStart.reset();
        ShowRide();
        ride().SetRoute(route);
        ride().SetSpeed(m_rideSpeed);
        ride().onStartClicked();
    }
}

void Kobrela::LoadConsole() {
    ConsoleWindow& console = *m_console;
    m_panel->setWindowTitle(QStringLiteral("Kobrela - 型番:") + platform::ExeBaseName());
    m_lcd->setWindowTitle(m_panel->windowTitle() + QStringLiteral("（LCD）"));

    console.ShapeKeypadKeys();

    const bool tape = Tape::TapeInit();
    console.SetTapeAvailable(tape, Tape::TapeMissingPartHint());
}

bool Kobrela::ConfirmQuit() {
    const auto answer = platform::MsgBox(QStringLiteral("Kobrelaを終了しますか？"),
                                         platform::MsgButtons::YesNo, platform::MsgIcon::Question,
                                         QStringLiteral("Kobrelaの終了確認"), m_console.get());
    if (answer != platform::MsgResult::Yes) {
        return true;
    }
    m_panel->ShowStopName(QString());
    SoundChannels::CloseAllSounds();
    Tape::TapeRelease();
    AppSettingsWindows windows(*this);
    SettingsIo::SaveSettings(windows);
    // The LCD window's place and size, once it has been shown.
    if (m_lcd->isVisible()) {
        platform::RunSideSettings().SetStored(QLatin1String(display_options::LcdPlaceKey),
                                              m_lcd->PlaceText());
        platform::SaveSideSettings();
    }
    if (Terminate) {
        Terminate();
    }
    return false;
}

void Kobrela::TakeOptions(const settings::Options& options) {
    m_settings = options;
    m_console->TakeOptions(options);
    option().setValue(options);
}

void Kobrela::ApplyOptions() {
    // TakeOptions gave the console's controller the options in force; it
    // shows them on the model.
    ConsoleWindow& console = *m_console;
    console.Controller().applyOptions();
    // The backlight switched again: its picture follows the options, and
    // the labels take its colour (black for no state of the switch).
    console.onBacklightChosen(console.BacklightIndex());
}
