// Where the windows stand on a real X server of 1920 × 1080, with a window
// manager (openbox) and without one: the places the operator sees, read from
// the server, across restarts, at the toolkit's scales, under a quick drag and
// a minimise. The test starts the servers itself and is skipped where Xvfb,
// openbox or xdotool is missing.

#include "records/SettingsFile.h"
#include "support/SoundFiles.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRect>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <xcb/xcb.h>

namespace {

// The same size as the screen given to Xvfb below; the two must change together. QRect counts
// inclusively, so right() is 1919 and bottom() is 1079.
constexpr QRect Screen(0, 0, 1920, 1080);

bool Have(const char* program) {
    return !QStandardPaths::findExecutable(QLatin1String(program)).isEmpty();
}

// Blocks the thread. That does no harm here, as the processes are driven through QProcess's
// waitFor calls and not through an event loop.
void Wait(int ms) {
    QThread::msleep(static_cast<unsigned long>(ms));
}

// One X server, with or without a window manager.
class XServer {
public:
    // Brings up the server, then the connection, then the window manager. Each step needs the one
    // before, and any early return leaves m_ok false, which makes the tests skip.
    explicit XServer(bool withWindowManager) {
        // With -displayfd the server picks a free display number itself and writes it to its
        // standard output, so test runs side by side do not fight over a number.
        m_server.start(QStringLiteral("Xvfb"),
                       {QStringLiteral("-displayfd"), QStringLiteral("1"),
                        QStringLiteral("-screen"), QStringLiteral("0"),
                        QStringLiteral("1920x1080x24"), QStringLiteral("-nolisten"),
                        QStringLiteral("tcp")});
        QElapsedTimer t;
        t.start();
        QByteArray number;
        while (!number.contains('\n') && t.elapsed() < 10000 && m_server.waitForReadyRead(200)) {
            number += m_server.readAllStandardOutput();
        }
        // The newline marks the number as complete. Without this check a piece of it could be
        // taken for the whole, such as 1 for 12.
        if (!number.contains('\n')) {
            return;
        }
        // An output of "12" and a newline becomes ":12".
        display = QStringLiteral(":") + QString::fromLatin1(number.trimmed());
        m_connection = xcb_connect(display.toLatin1().constData(), nullptr);
        // xcb_connect() returns an object even when it fails, so the error is asked for here and
        // the pointer is not tested.
        if (xcb_connection_has_error(m_connection)) {
            return;
        }
        if (withWindowManager) {
            // The display must be known by now, since this environment is what leads the window
            // manager to this server.
            m_wm.setProcessEnvironment(environment());
            m_wm.start(QStringLiteral("openbox"), {});
            t.restart();
            // A started process is not yet a working manager: windows opened before it has
            // announced itself would be placed as on a bare server.
            while (!windowManagerRuns() && t.elapsed() < 10000) {
                Wait(50);
            }
            if (!windowManagerRuns()) {
                return;
            }
        }
        m_ok = true;
    }
    ~XServer() {
        // Tests the pointer and not m_ok, because a connection that failed still has to be
        // released.
        if (m_connection) {
            xcb_disconnect(m_connection);
        }
        // The window manager goes first, while its server is still there. Each process gets three
        // seconds to end by itself before it is killed.
        for (QProcess* p : {&m_wm, &m_server}) {
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(3000)) {
                    p->kill();
                    p->waitForFinished(3000);
                }
            }
        }
    }
    // The object owns a connection and two processes; a copy would release them a second time.
    XServer(const XServer&) = delete;
    XServer& operator=(const XServer&) = delete;

    bool ok() const { return m_ok; }
    QString display;

    QProcessEnvironment environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display);
        // Keeps programs from choosing the Wayland session of the desktop the test may be run
        // from.
        env.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return env;
    }

    // The window's outer rectangle on the screen: its window manager's
    // frame, or the window itself where it has none.
    QRect frame(uint32_t window) const {
        xcb_window_t top = window;
        // Climbs until the parent is the root. Under a window manager the path is window, frame,
        // root, and the frame is measured; on a bare server the first parent is already the root
        // and the window itself is measured.
        for (;;) {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, top), nullptr);
            // No reply, for example because the window has gone, gives an empty rectangle, which
            // callers can test with isEmpty().
            if (!tree) {
                return {};
            }
            const xcb_window_t parent = tree->parent;
            const xcb_window_t root = tree->root;
            // Both ids are copied out first, since they live in the reply that is freed here.
            std::free(tree);
            if (parent == root || parent == XCB_WINDOW_NONE) {
                break;
            }
            top = parent;
        }
        xcb_get_geometry_reply_t* g =
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, top), nullptr);
        if (!g) {
            return {};
        }
        // The window measured is a child of the root, so x and y are screen positions. X leaves
        // the border out of the width and height, so it is added on both sides: 600 wide with a
        // border of 1 gives 602.
        const QRect r(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
        std::free(g);
        return r;
    }

    // ICCCM's WM_STATE of a window: 1 normal, 3 iconic; 0 when unset.
    uint32_t wmState(uint32_t window) const {
        const uint32_t state = atom("WM_STATE");
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            m_connection, xcb_get_property(m_connection, 0, window, state, state, 0, 2), nullptr);
        uint32_t value = 0;
        // The length is in bytes, and the state is the first 32-bit word. An unset property has
        // length 0 and leaves the value at 0.
        if (p && xcb_get_property_value_length(p) >= 4) {
            value = *static_cast<const uint32_t*>(xcb_get_property_value(p));
        }
        std::free(p);
        return value;
    }

    bool viewable(uint32_t window) const {
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr);
        // Viewable means that the window and all its ancestors are mapped, so a window inside a
        // hidden frame does not count.
        const bool v = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        std::free(a);
        return v;
    }

    int xdotool(const QStringList& args) const {
        QProcess p;
        p.setProcessEnvironment(environment());
        p.start(QStringLiteral("xdotool"), args);
        // Gives -1 when the tool could not start or did not finish in ten seconds, so comparing
        // the result with 0 catches that too.
        return p.waitForFinished(10000) ? p.exitCode() : -1;
    }

private:
    uint32_t atom(const char* name) const {
        xcb_intern_atom_reply_t* r = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, uint16_t(strlen(name)), name), nullptr);
        // The request creates an unknown name instead of refusing it, so XCB_ATOM_NONE here means
        // that no reply came.
        const uint32_t a = r ? r->atom : uint32_t(XCB_ATOM_NONE);
        std::free(r);
        return a;
    }
    bool windowManagerRuns() const {
        const xcb_setup_t* setup = xcb_get_setup(m_connection);
        const xcb_window_t root = xcb_setup_roots_iterator(setup).data->root;
        xcb_get_property_reply_t* p = xcb_get_property_reply(
            m_connection,
            xcb_get_property(m_connection, 0, root, atom("_NET_SUPPORTING_WM_CHECK"),
                             XCB_ATOM_WINDOW, 0, 1),
            nullptr);
        const bool runs = p && xcb_get_property_value_length(p) >= 4;
        std::free(p);
        return runs;
    }

    QProcess m_server;
    QProcess m_wm;
    xcb_connection_t* m_connection = nullptr;
    // Set as the last step of the constructor, so true means that the whole chain came up.
    bool m_ok = false;
};

// One run of the program in the probe, its settings in `folder`.
class ProgramRun {
public:
    ProgramRun(const XServer& x, const QString& folder, const QString& scale = QStringLiteral("1"))
        : m_x(x) {
        QProcessEnvironment env = x.environment();
        // Forces the X backend, so that the window ids the probe prints are X ids this test can
        // look up on its own connection.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("QT_SCALE_FACTOR"), scale);
        // Lets the program open a sound output on machines without a sound device.
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
        m_probe.setProcessEnvironment(env);
        m_probe.setStandardErrorFile(QProcess::nullDevice());
        m_probe.start(QStringLiteral(KOBRELA_WINDOW_PROBE), {folder});
        // The reply is "ready <console> <panel>", three parts. If the probe ends or stays silent,
        // the line is empty, both ids stay 0 and started() is false.
        const QList<QByteArray> ready = line("ready").split(' ');
        if (ready.size() == 3) {
            console = ready[1].toUInt();
            panel = ready[2].toUInt();
            settle();
        }
    }
    // Kills a probe that was not asked to quit, as after a failed ASSERT. Such a run does not go
    // through the exit that saves the settings.
    ~ProgramRun() {
        if (m_probe.state() != QProcess::NotRunning) {
            m_probe.kill();
            m_probe.waitForFinished(5000);
        }
    }

    bool started() const { return console != 0 && panel != 0; }
    void send(const char* command) {
        // The newline completes the command for the probe. The wait does the actual writing, as no
        // event loop runs here to do it later.
        m_probe.write(QByteArray(command) + '\n');
        m_probe.waitForBytesWritten(1000);
    }
    // The next line of the probe that starts with `word`.
    QByteArray line(const char* word) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 30000) {
            while (m_probe.canReadLine()) {
                const QByteArray l = m_probe.readLine().trimmed();
                // Lines that do not match are read and dropped, so answers must be asked for in
                // the order in which the probe prints them.
                if (l.startsWith(word)) {
                    return l;
                }
            }
            // Ends the wait early once the probe has gone and has nothing more to say; otherwise
            // it goes on for up to 30 seconds.
            if (!m_probe.waitForReadyRead(200) && m_probe.state() == QProcess::NotRunning) {
                break;
            }
        }
        return {};
    }
    // Waits until neither window has moved or changed size for a while.
    void settle() {
        QRect c = m_x.frame(console);
        QRect p = m_x.frame(panel);
        QElapsedTimer t;
        t.start();
        int still = 0;
        // Six equal readings in a row, 50 ms apart, mean about 300 ms of rest, and any change
        // starts the count again. After five seconds it returns anyway and leaves the verdict to
        // the caller's checks.
        while (still < 6 && t.elapsed() < 5000) {
            Wait(50);
            const QRect c2 = m_x.frame(console);
            const QRect p2 = m_x.frame(panel);
            still = c2 == c && p2 == p ? still + 1 : 0;
            c = c2;
            p = p2;
        }
    }
    bool quit() {
        send("quit");
        // An exit code of 0 is required, so a crash while closing counts as a failure too.
        return m_probe.waitForFinished(15000) && m_probe.exitCode() == 0;
    }

    uint32_t console = 0;
    uint32_t panel = 0;

private:
    // A reference, so the server has to outlive the run; the servers belong to the suite and the
    // runs to single tests.
    const XServer& m_x;
    QProcess m_probe;
};

// Holds two servers, started once per suite because that is slow, and a fresh settings folder for
// each test. The tests of a suite share the servers, and a program left running by one test is
// killed by ProgramRun before the next begins.
class OnX : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!Have("Xvfb") || !Have("openbox") || !Have("xdotool")) {
            return;
        }
        withManager = std::make_unique<XServer>(true);
        bare = std::make_unique<XServer>(false);
    }
    static void TearDownTestSuite() {
        withManager.reset();
        bare.reset();
    }
    void SetUp() override {
        // Both servers are created together, so once the first pointer is known to be set the
        // second may be used without a check.
        if (!withManager || !withManager->ok() || !bare->ok()) {
            GTEST_SKIP() << "needs Xvfb, openbox and xdotool";
        }
    }
    XServer& x() const { return managed ? *withManager : *bare; }
    QString settingsFile() const { return dir.filePath(QStringLiteral("kobrela.in4")); }
    // Reads the file a run writes while closing, so call it after quit().
    settings_file::SettingsData stored() const {
        return settings_file::Read(testing_support::ReadFile(settingsFile()));
    }
    // To be called between runs: a program still open would write over the file when it closes.
    void store(const settings_file::SettingsData& d) const {
        ASSERT_TRUE(testing_support::WriteFile(settingsFile(), *settings_file::Write(d)));
    }
    // A settings file as a first run leaves it.
    void firstRun() const {
        ProgramRun run(x(), dir.path());
        ASSERT_TRUE(run.started());
        ASSERT_TRUE(run.quit());
    }

    static std::unique_ptr<XServer> withManager;
    static std::unique_ptr<XServer> bare;
    // Picks the server x() returns. It stays true unless a fixture changes it in its constructor,
    // before the test body asks for the server.
    bool managed = true;
    QTemporaryDir dir;
};

std::unique_ptr<XServer> OnX::withManager;
std::unique_ptr<XServer> OnX::bare;

// The parameter is true for the server with a window manager and false for the bare one.
class WindowsOnX : public OnX, public ::testing::WithParamInterface<bool> {
protected:
    WindowsOnX() { managed = GetParam(); }
};

// The parameter is the scale as text, handed to the toolkit unchanged. These tests run under the
// window manager.
class WindowsAtScale : public OnX, public ::testing::WithParamInterface<const char*> {};

// Keeps the default server, since minimising is a request that a window manager has to answer.
class OptionsOnX : public OnX {};

} // namespace

TEST_P(WindowsOnX, APlaceSurvivesRestartsExactly) {
    // Gives a complete file to start from, so the test changes places in it and leaves the rest as
    // the program wrote it.
    firstRun();
    settings_file::SettingsData d = stored();
    // The file counts 15 units to a pixel, so 600 pixels are stored as 9000.
    d.console.ConsoleLeft = 600 * 15;
    d.console.ConsoleTop = 400 * 15;
    d.console.PreviewOpen = 1;
    d.panel.PanelLeft = 100 * 15;
    d.panel.PanelTop = 50 * 15;
    store(d);
    // Repeated because an error the size of the frame's border or title bar, made in saving or
    // restoring, would push the window a little further at each restart.
    for (int restart = 0; restart < 3; ++restart) {
        ProgramRun run(x(), dir.path());
        ASSERT_TRUE(run.started());
        // The opened pane's width is the window's.
        EXPECT_EQ(x().frame(run.console), QRect(600, 400, 600, x().frame(run.console).height()))
            << restart;
        EXPECT_EQ(x().frame(run.panel).topLeft(), QPoint(100, 50)) << restart;
        ASSERT_TRUE(run.quit());
        const settings_file::SettingsData after = stored();
        EXPECT_EQ(after.console.ConsoleLeft, 600 * 15) << restart;
        EXPECT_EQ(after.console.ConsoleTop, 400 * 15) << restart;
        EXPECT_EQ(after.panel, d.panel) << restart;
    }
    ProgramRun run(x(), dir.path());
    ASSERT_TRUE(run.started());
    // The stored state has the pane open, so this click closes it. The width then is 5385 / 15 =
    // 359 pixels, and the top left corner stays put.
    run.send("pane");
    run.settle();
    EXPECT_EQ(x().frame(run.console).width() * 15, 5385);
    EXPECT_EQ(x().frame(run.console).topLeft(), QPoint(600, 400));
}

TEST_P(WindowsOnX, ThePanelFollowsAQuickDrag) {
    ProgramRun run(x(), dir.path());
    ASSERT_TRUE(run.started());
    ASSERT_EQ(x().frame(run.panel).topLeft(), QPoint(0, 0));
    // Press, motion and release as a mouse sends them, with no pause between.
    ASSERT_EQ(x().xdotool({QStringLiteral("mousemove"), QStringLiteral("20"), QStringLiteral("140"),
                           QStringLiteral("mousedown"), QStringLiteral("1"),
                           QStringLiteral("mousemove"), QStringLiteral("320"),
                           QStringLiteral("290"), QStringLiteral("mouseup"), QStringLiteral("1")}),
              0);
    run.settle();
    // The pointer went from 20,140 to 320,290, so a panel that began at 0,0 has to end at 300,150,
    // even though the release followed the motion at once.
    EXPECT_EQ(x().frame(run.panel).topLeft(), QPoint(300, 150));
}

// Gives the two variants readable names in place of the numbers GoogleTest would use.
INSTANTIATE_TEST_SUITE_P(, WindowsOnX, ::testing::Values(true, false), [](const auto& p) {
    return std::string(p.param ? "WithWindowManager" : "Bare");
});

std::string Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// How far short of the screen's edge a scaled frame may stop: the toolkit
// rounds the frame's edges to whole logical pixels, so on a scaled screen a
// frame is kept a logical pixel clear of the edge rather than cut off.
int EdgeSlack(const char* scale) {
    const double s = QByteArray(scale).toDouble();
    // At 1.5 this allows 3 pixels, at 2.25 it rounds 4.5 up to 5, and at 3 it allows 6.
    return s == 1.0 ? 2 : int(std::ceil(2 * s));
}

TEST_P(WindowsAtScale, StartWhollyOnTheScreenAndKeepThePaneOnIt) {
    const QString scale = QString::fromLatin1(GetParam());
    const int slack = EdgeSlack(GetParam());
    // The corners of a first run; then places far off every screen, as the
    // sample settings give the console.
    for (int start = 0; start < 2; ++start) {
        ProgramRun run(x(), dir.path(), scale);
        ASSERT_TRUE(run.started());
        const QRect console = x().frame(run.console);
        const QRect panel = x().frame(run.panel);
        EXPECT_TRUE(Screen.contains(console)) << start << ": " << Text(console);
        EXPECT_TRUE(Screen.contains(panel)) << start << ": " << Text(panel);
        EXPECT_LE(Screen.right() - console.right(), slack) << start;
        EXPECT_LE(Screen.bottom() - console.bottom(), slack) << start;
        EXPECT_EQ(panel.topLeft(), QPoint(0, 0)) << start;
        // The run must have closed before the file is edited, or its own save would replace the
        // places stored below.
        ASSERT_TRUE(run.quit());
        settings_file::SettingsData d = stored();
        // At 15 units a pixel this is 100000 pixels to the right of and below the origin, and the
        // panel goes as far the other way. The next start has to bring both back to the corners of
        // a first run.
        d.console.ConsoleLeft = 1500000;
        d.console.ConsoleTop = 1500000;
        d.panel.PanelLeft = -1500000;
        d.panel.PanelTop = -1500000;
        store(d);
    }
    // ">>" at the screen's right edge: the console moves left just enough.
    ProgramRun run(x(), dir.path(), scale);
    ASSERT_TRUE(run.started());
    // The last pass stored the far places again, so this run too starts with the console against
    // the right edge, where a wider window has no room unless it moves left.
    const QRect closed = x().frame(run.console);
    run.send("pane");
    run.settle();
    const QRect open = x().frame(run.console);
    EXPECT_GT(open.width(), closed.width());
    EXPECT_TRUE(Screen.contains(open));
    EXPECT_LE(Screen.right() - open.right(), slack);
    EXPECT_EQ(open.top(), closed.top());
}

TEST_P(WindowsAtScale, AStoredPlaceKeepsItsSpotOnTheScreen) {
    const QString scale = QString::fromLatin1(GetParam());
    firstRun();
    // Places of a run at scale 1, in the screen's pixels.
    settings_file::SettingsData d = stored();
    d.console.ConsoleLeft = 900 * 15;
    d.console.ConsoleTop = 500 * 15;
    d.panel.PanelLeft = 100 * 15;
    d.panel.PanelTop = 50 * 15;
    store(d);
    // The second start reads what the first scaled run saved, so rounding that adds up from run to
    // run would show here.
    for (int restart = 0; restart < 2; ++restart) {
        ProgramRun run(x(), dir.path(), scale);
        ASSERT_TRUE(run.started());
        const QRect console = x().frame(run.console);
        const QRect panel = x().frame(run.panel);
        // Within the rounding of a scaled place.
        EXPECT_LE((panel.topLeft() - QPoint(100, 50)).manhattanLength(), 2) << restart;
        EXPECT_TRUE(Screen.contains(console)) << restart;
        // The exact spot is required only if the console fits there: at most 1920 - 900 = 1020
        // pixels wide and 1080 - 500 = 580 high. A larger one has to be moved to stay on the
        // screen.
        if (console.width() <= Screen.right() + 1 - 900 &&
            console.height() <= Screen.bottom() + 1 - 500) {
            EXPECT_LE((console.topLeft() - QPoint(900, 500)).manhattanLength(), 2) << restart;
        }
        ASSERT_TRUE(run.quit());
    }
}

TEST_P(WindowsAtScale, TheRideWindowOpensClearOfBothWindows) {
    const QString scale = QString::fromLatin1(GetParam());
    ProgramRun run(x(), dir.path(), scale);
    ASSERT_TRUE(run.started());
    run.send("ride");
    const QList<QByteArray> shown = run.line("ride").split(' ');
    ASSERT_EQ(shown.size(), 2);
    const uint32_t ride = shown[1].toUInt();
    run.settle();
    // settle() watches the console and the panel but not the ride window, which gets this extra
    // time to reach its place.
    Wait(300);
    const QRect frame = x().frame(ride);
    ASSERT_FALSE(frame.isEmpty());
    EXPECT_TRUE(Screen.contains(frame)) << frame.x() << "," << frame.y();
    // At 3 the panel and the console leave no room for it on this screen.
    if (std::string(GetParam()) != "3") {
        EXPECT_FALSE(frame.intersects(x().frame(run.console)));
        EXPECT_FALSE(frame.intersects(x().frame(run.panel)));
    }
}

// At 2.25 the only room for the ride window is beside the console, below
// the panel.
INSTANTIATE_TEST_SUITE_P(, WindowsAtScale, ::testing::Values("1", "1.5", "2", "2.25", "3"),
                         [](const auto& p) {
                             std::string name = std::string("Scale") + p.param;
                             // GoogleTest allows letters, digits and underscores in these names,
                             // so "2.25" becomes Scale2_25.
                             std::replace(name.begin(), name.end(), '.', '_');
                             return name;
                         });

TEST_F(OptionsOnX, TheOptionsDialogCannotBeMinimisedAway) {
    ProgramRun run(x(), dir.path());
    ASSERT_TRUE(run.started());
    run.send("options");
    const QList<QByteArray> shown = run.line("options").split(' ');
    // The probe prints this line from a timer while the dialog is open, so the id is that of a
    // visible dialog.
    ASSERT_EQ(shown.size(), 2);
    const uint32_t dialog = shown[1].toUInt();
    // An exit code of 0 shows that the request went out, not what came of it; the state is read
    // from the server below.
    ASSERT_EQ(x().xdotool({QStringLiteral("windowminimize"), QString::number(dialog)}), 0);
    // Leaves time for a minimise to take effect, as checking at once could pass before the window
    // manager has acted.
    Wait(500);
    run.settle();
    EXPECT_EQ(x().wmState(dialog), 1u);
    EXPECT_TRUE(x().viewable(dialog));
    // The console is checked as well, because a window manager may minimise a dialog together with
    // the window it belongs to.
    EXPECT_TRUE(x().viewable(run.console));
}
