#pragma once
// Takes the operator's intents (a reset with a route and section, a step
// back or forward, the display clear, the backlight, the tape's two
// buttons) and carries them out: it asks the fare rules what follows, plays
// the chimes and moves the tape through its services, and puts on the
// display model what the panel is to show. The console, the keys and a
// ride send it intents; the windows draw the model.

#include "display/DisplayModel.h"
#include "fare/FareEngine.h"
#include "records/Settings.h"

#include <QDateTime>
#include <QObject>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace display {

// The sound channels.
enum class Channel { S1 = 1, S2, S3, S4 };

// What the controller reaches beyond the fare rules. The application gives
// the real sound, tape, plug-in and message box; tests record.
class ControllerServices {
public:
    virtual ~ControllerServices() = default;

    // Plays a sound file, then calls then: once a synchronous sound has
    // ended, at once after an asynchronous one or when nothing sounds.
    virtual void play(const QString& file, Channel channel, bool sync,
                      std::function<void()> then) = 0;
    // Reads the route's announcement file; whether the tape can be used.
    virtual bool loadTape(const QString& broadcastFolder, const QString& route,
                          const QString& fareFolder) = 0;
    // The tape one entry on or back, with its chime before the announcement;
    // then runs once the entry is being said (after a synchronous chime, when
    // it has ended; otherwise at once).
    virtual void tapeForward(const settings::PreBroadcastSound& chimes,
                             std::function<void()> then) = 0;
    virtual void tapeBack(const settings::PreBroadcastSound& chimes,
                          std::function<void()> then) = 0;
    // Whether the tape's entry now asks for a step of the display.
    virtual bool tapeAsksForStep() const = 0;
    // The operator's message box.
    virtual void showMessage(const QString& text) = 0;
    // Runs then once, ms milliseconds from now.
    virtual void after(int ms, std::function<void()> then) = 0;
    virtual QDateTime now() const = 0;

    // Read at each display update: the late-night switch, the company chosen
    // for the ticket (-1 none), how long routes meet the 24 frames. Before
    // it, a ticket plug-in changed on disk may be taken again.
    virtual void beforeDisplay() {}
    virtual bool lateNight() const { return false; }
    virtual int company() const { return -1; }
    // For the route's header at a reset: the tape's first line, which may
    // name the destination, and the company chosen.
    virtual QString tapeWelcome() const { return {}; }
    virtual QString companyName() const { return {}; }
    virtual fare::TicketView ticketView() const { return fare::TicketView::First24; }
    // The ticket to draw into the preview, or none to clear it.
    virtual void drawTicket(const std::optional<fare::TicketRequest>& ticket) = 0;
};

class DisplayController : public QObject {
    Q_OBJECT
public:
    // The unit's pause between the lamp test and the first stop.
    static constexpr int ResetPauseMs = 3000;
    enum class Direction { Back = 0, Forward = 1 };

    // The model stays as it is until the first options or intent.
    DisplayController(DisplayModel& model, ControllerServices& services,
                      QObject* parent = nullptr);

    DisplayModel& model() { return m_model; }
    const fare::FareEngine& fare() const { return m_fare; }

    // The settings in force. Taken, the fare rules and the chimes read them
    // from now on and the display stays as it is; applied, the ticket labels
    // (in the colour of the model's backlight state), the digits' and the
    // clock's colours and the strip's style and prefix mode show them.
    const settings::Options& options() const { return m_options; }
    void takeOptions(const settings::Options& options) { m_options = options; }
    void applyOptions();

    // "リセット" with the route and section entered: the route-setting
    // chime, the tape and the fare file of the route; on failure the box
    // and nothing else. Then the notice "系統選別中" and every segment lit,
    // after the pause all frames 0 and the first stop.
    void reset(const QString& route, const QString& section);
    // A reset is between its lamp test and its first stop.
    bool resetting() const { return m_resetting; }
    // An intent is under way that what the operator presses waits for: the
    // reset's pause, a synchronous chime and what follows it.
    bool busy() const { return m_holds > 0; }
    // Intents (and other presses given to whenFree) waiting for the end of
    // what holds the controller.
    int waiting() const { return int(m_waiting.size()); }
    // Runs op now, or once what holds the controller is done, in its place
    // among the intents that wait: presses of the console that are no intent
    // keep their order with the ones that are.
    void whenFree(std::function<void()> op);
    // Whether the last reset set its route; stepping is possible from then.
    bool routeSet() const { return m_routeSet; }

    // The intents below that come while the controller is busy run when it
    // is done, in the order they came.
    //
    // "データ戻し" / "データ送り": one stop, its chime, the display; nothing at
    // either end of the route.
    void step(Direction d);
    // The tape's "戻し" / "送り"; the entry reached may step the display.
    void tapeBack();
    void tapeForward();
    // "表示消去" on blanks the strip, the frames and the clock; off shows the
    // stop again.
    void setCleared(bool on);
    bool cleared() const { return m_model.cleared(); }
    // The backlight state: the model's state and the labels' colour. A
    // state outside the switch blackens the labels and changes nothing else.
    void setBacklight(settings::Backlight state);

    // The strip's scroll: its speed and the pause before each pass.
    void setScroll(int speed, int startWaitMs) { m_model.setScroll({speed, startWaitMs}); }
    // Fare digits of 3 positions, or 4 for long routes' fares.
    void setFareDigits(int positions) { m_model.setFareDigits(positions); }
    // The strip drawn again in the style in force: blanked, then the name of
    // the stop at the route's cursor in the mode the strip keeps.
    void redrawStopName();

    // The stop now shown, again: after a change of settings or of how long
    // routes are shown.
    void showRow();
    // Row n (1-based) of a route that is not set, as it would show were that
    // route set at section 1: a look at a route being edited. The route set
    // stays in force; the next step, reset or showRow shows it again. False,
    // showing nothing, while the display is cleared or for a row outside.
    bool showUnsetRoute(const QString& route, const std::vector<FareRow>& rows, int n);
    // The next page of ticket columns of a long route (frames and labels
    // only); false when the row has no other page.
    bool nextPage();
    // The pages the row shown has (1 unless long routes are paged).
    int pageCount() const { return m_pageCount; }

signals:
    // A stop was shown; the console starts turning pages when it has more than one.
    void rowShown(int pageCount);
    // A reset loaded its route and its pause has begun.
    void resetStarted();
    // The reset's pause is over and the first stop shown.
    void resetFinished();
    void tapeLoaded(bool usable);

private:
    void hold();
    void release();
    void startReset(const QString& route, const QString& section);
    void stepNow(Direction d);
    void tapeNow(Direction d);
    void clearNow(bool on);

    fare::DisplayContext context();
    void finishReset(int keptMode);
    // The row shown of the route set or of the route looked at.
    const fare::FareEngine& shown() const { return m_unsetRoute ? *m_unsetRoute : m_fare; }
    void showFrom(const fare::FareEngine& engine);
    void showUpdate(const fare::PanelUpdate& u);
    void showFrames(const fare::PanelUpdate& u);

    DisplayModel& m_model;
    ControllerServices& m_services;
    fare::FareEngine m_fare;
    std::unique_ptr<fare::FareEngine> m_unsetRoute;
    settings::Options m_options;
    bool m_resetting = false;
    bool m_routeSet = false;
    int m_page = 0;
    int m_pageCount = 1;
    // Holds under way: a tape's chime, then the step its entry asks for.
    int m_holds = 0;
    std::deque<std::function<void()>> m_waiting;
};

} // namespace display
